#pragma once
// An application on the headless host with a toy objective behind MODEL, a
// parameter set as after initialisation and algorithm data, and the
// minimisers' state at hand.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/wiring.h"
#include "framework/frmMain.h"
#include "framework/frmMenu.h"
#include "framework/fuses.h"
#include "minimisers/frmSimplex.h"
#include "minimisers/install.h"
#include "minimisers/simplex.h"
#include "platform/testing/scripted_ports.h"
#include "tests/support/service_hooks.h"

namespace ostrivel::testing {

using rt::testing::ScriptedPorts;

// Toy objectives of the full parameter vector (elements 1..NPar).
using Objective = std::function<double(const rt::Array<double>& P)>;

inline double Bowl(const rt::Array<double>& P) {
  // Centre (1, -2, 3, -4, ...), unequal curvatures.
  double f = 0;
  for (long i = 1; i <= P.UBound(); ++i) {
    const double c = (i % 2 ? 1.0 : -1.0) * static_cast<double>(i);
    const double d = P(i) - c;
    f += static_cast<double>(i) * d * d;
  }
  return f;
}

inline double Rosenbrock(const rt::Array<double>& P) {
  const double a = 1 - P(1), b = P(2) - P(1) * P(1);
  return a * a + 100 * b * b;
}

class MinimiserFixture : public ::testing::Test {
 protected:
  MinimiserFixture() {
    Wire(app);
    state = std::make_shared<MinimiserState>();
    Install_Minimisers(app, state);
    Hook<LikelihoodHook>(app).on.Evaluate_Model = [this](const ModelTask& t) {
      ++evaluations;
      nfs.push_back(t.NF);
      if (keepVectors) vectors.push_back(t.P.vec());
      t.Objective = objective ? objective(t.P) : 0;
    };
    app.Form<frmMain>().Load();
  }

  // A parameter set as the initialisation window and the algorithm data
  // leave it: values, steps (0 = fixed) and options; fuse groups and the
  // adjustable list rebuilt, simplex arrays sized as the Simplex command does.
  void Parameters(const std::vector<double>& values, const std::vector<double>& steps) {
    auto& fw = app.fw;
    const long n = static_cast<long>(values.size());
    fw.NPar = static_cast<int16_t>(n);
    for (auto* a : {&fw.ParValue, &fw.ParStep, &fw.AdjValues, &fw.AdjSteps, &fw.WorkParams,
                    &fw.TrialVertex, &fw.ExpansionVertex, &fw.Prior1, &fw.Prior2,
                    &fw.ParPenalty})
      a->ReDim(0, n);
    fw.SimplexY.ReDim(0, n + 1);
    fw.AdjMap.ReDim(0, n);
    if (fw.ParFuse.UBound() != n) fw.ParFuse.ReDim(0, n, "~~");
    fw.ParDescription.ReDim(0, n);
    fw.PriorType.ReDim(0, n, "U");
    fw.Prior3.ReDim(0, n, "Unused");
    fw.Prior4.ReDim(0, n, "Unused");
    for (long i = 1; i <= n; ++i) {
      fw.ParValue(i) = values[static_cast<std::size_t>(i - 1)];
      fw.ParStep(i) = steps[static_cast<std::size_t>(i - 1)];
      fw.ParDescription(i) = "Parameter " + std::to_string(i);
    }
    fw.ConvergenceTC = 1e-8;
    fw.MaxIterations = 9999;
    fw.TerminalFreq = 1;
    fw.FileFreq = 0;
    fw.StepReductionFraction = 0.1;
    fw.BayesPriorsOn = "off";
    Setup_Fuses(app);
    Pack_Adjustable(app);
    fw.SimplexP.ReDim(0, fw.NPar, 0, fw.NPar + 2);
    fw.MinArraysReady = 0;
  }

  SearchOutcome Run() {
    app.fw.SimplexRunning = true;
    const SearchOutcome outcome = Run_Simplex(app, *state);
    app.fw.SimplexRunning = false;
    return outcome;
  }

  std::string Panel(int i) { return app.Form<frmMain>().stbMain5.Props().panels[i - 1]; }
  frmSimplex& simplex() { return app.Form<frmSimplex>(); }

  ScriptedPorts ports;
  rt::HeadlessHost host;
  Application app{ports, host};
  std::shared_ptr<MinimiserState> state;
  Objective objective;
  long evaluations = 0;
  std::vector<int32_t> nfs;
  bool keepVectors = false;
  std::vector<std::vector<double>> vectors;
};

}  // namespace ostrivel::testing
