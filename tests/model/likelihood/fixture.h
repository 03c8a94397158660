#pragma once
// A wired application with scripted ports and a small nest-visit data set
// built directly in the model's arrays, as the data reader would leave them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/application.h"
#include "app/wiring.h"
#include "model/data/model_data.h"
#include "model/likelihood/likelihood.h"
#include "platform/testing/scripted_ports.h"

namespace ostrivel::testing {

using rt::testing::ScriptedPorts;

// A visit of known age (negative: eggs; 0 counts as a juvenile visit).
struct Visit {
  double age;
  int count;
};
// A visit of unknown age: its stage (-1 eggs, +1 juveniles) and day of year.
struct Unknown {
  int stage;
  int day;
  int count;
};

class LikelihoodFixture : public ::testing::Test {
 protected:
  LikelihoodFixture() { Wire(app); }

  // Sizes an empty data set: broods a year, visits a brood, covariates, years.
  // The parameter set gets NPar = 34 + 12 NCov parameters, all 0.
  void Data(int maxBroods, int maxVisits, int nCov = 0, int firstYear = 2000, int lastYear = 2000) {
    m.FirstYear = static_cast<int16_t>(firstYear);
    m.LastYear = static_cast<int16_t>(lastYear);
    m.MaxBroods = static_cast<int16_t>(maxBroods);
    m.MaxVisits = static_cast<int16_t>(maxVisits);
    m.NCov = static_cast<int16_t>(nCov);
    m.NMainPar = static_cast<int16_t>(30 + 4 * nCov);
    Dim_DataArrays(app);
    // The reader's starting state before it stores the records.
    for (auto* a : {&m.VisitYear, &m.VisitDay, &m.ObsCount}) a->Fill(-999);
    m.VisitAge.Fill(-999);
    m.ClutchAgeKnown.Fill(1);
    m.BroodAgeKnown.Fill(1);
    m.CovValue.Fill(-999);
    m.NBroodsInYear.Fill(0);
    for (int k = 1; k <= nCov; ++k) m.CovName(k) = "Cov" + std::to_string(k);
    const int n = 34 + 12 * nCov;
    fw.NPar = static_cast<int16_t>(n);
    fw.ParValue.ReDim(0, n);
    fw.ParStep.ReDim(0, n);
    fw.ParFuse.ReDim(0, n, "~~");
    fw.ParDescription.ReDim(0, n);
    m.BestParams.ReDim(0, n);
  }

  // Adds a brood of known ages; returns its number in the year.
  long Brood(const std::vector<Visit>& visits, int year = 2000, int hatchDay = 150) {
    const long b = ++m.NBroodsInYear(year);
    m.BroodHatchDay(b, year) = static_cast<int16_t>(hatchDay);
    long v = 0;
    for (const Visit& x : visits) {
      ++v;
      m.VisitYear(b, v, year) = static_cast<int16_t>(year);
      m.VisitDay(b, v, year) = static_cast<int16_t>(hatchDay + x.age);
      m.VisitAge(b, v, year) = x.age;
      m.Stage(b, v, year) = x.age < 0 ? -1 : 1;
      m.ObsCount(b, v, year) = static_cast<int16_t>(x.count);
    }
    Data_Changed(m);  // as every writer of the data
    return b;
  }

  long UnknownBrood(const std::vector<Unknown>& visits, int year = 2000) {
    const long b = ++m.NBroodsInYear(year);
    m.BroodHatchDay(b, year) = 0;
    long v = 0;
    for (const Unknown& x : visits) {
      ++v;
      m.VisitYear(b, v, year) = static_cast<int16_t>(year);
      m.VisitDay(b, v, year) = static_cast<int16_t>(x.day);
      m.Stage(b, v, year) = static_cast<int16_t>(x.stage);
      m.ObsCount(b, v, year) = static_cast<int16_t>(x.count);
      if (x.stage < 0) {
        m.ClutchAgeKnown(b, year) = 0;
        m.ClutchAgesAvailable = false;
      } else {
        m.BroodAgeKnown(b, year) = 0;
        m.BroodAgesAvailable = false;
      }
    }
    Data_Changed(m);
    return b;
  }

  // The parameters of the worked brood example (oracle.py, brood_example):
  // binomial random and beta-binomial correlated mortality, laying at -25,
  // no fledging age.
  void ExampleParameters(rt::Array<double>& P) {
    const double values[] = {0,   1,   1,    2,    2,   0.2,  0.05, 0.3,  0.02, 25,   0,  0.3,
                             0.1, 0.2, 0.05, 0.02, 1.2, 0.03, 0.9,  0.05, 1,    0.04, 1.1};
    for (long i = 1; i <= 22; ++i) P(i) = values[i];
  }

  // The state the likelihood's routines take, as the evaluation passes it.
  LikelihoodState State() {
    return {app.tal, Likelihood_Options(app.fw), app.ports, app.ModelMsg()};
  }

  // One evaluation of MODEL's task NF at P with the framework's other arguments.
  // The series are left as the evaluation leaves them (a class-wise call
  // forms neither its working series nor a new best's): a routine that reads
  // them must ask for them to be formed, as Formed() does for a test.
  double Evaluate(rt::Array<double>& P, int32_t NF) {
    double objective = 0;
    int32_t nf = NF;
    Evaluate_Model(app, objective, P, fw.ParStep, fw.ParDescription, fw.ParFuse, fw.NPar, nf,
                   fw.NResiduals, fw.NObs);
    return objective;
  }

  // The best-so-far and working series formed, as a reader asks for them.
  void Formed() {
    Form_BestSeries(State());
    Form_LikelihoodSeries(State());
  }

  ScriptedPorts ports;
  // Records the windows loaded (a computation's core loads none).
  struct RecordingHost final : rt::HeadlessHost {
    void OnLoad(rt::Form& f) override { loaded.push_back(f.Name()); }
    std::vector<std::string> loaded;
  } host;
  Application app{ports, host};
  modTALIV& m = app.tal;
  modOstrivel& fw = app.fw;
};

}  // namespace ostrivel::testing
