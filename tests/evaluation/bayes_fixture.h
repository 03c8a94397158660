#pragma once
// An application with a toy objective behind MODEL (the minimisers'
// fixture), the Bayesian evaluation's kept values at hand, plots that
// record what they were given, a stand-in editor that applies the
// test's edits and closes at once, and helpers that script the dialogue.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../minimisers/fixture.h"
#include "evaluation/bayes_evaluation.h"

namespace ostrivel::testing {

inline constexpr const char* kBP = "Bayesian parameter estimate evaluation";

// The plots' interface, recording its calls.
struct RecordingPlots final : PlotsService {
  int distPlots = 0, bivariatePlots = 0;
  std::vector<std::string> order;  // "dist", "bivariate"
  std::string bayesMode;
  std::function<void()> onDist;  // runs while the distribution plot is up
  double ev = 0, se = 0, estimate = 0, zmax = 0, xpeak = 0, ypeak = 0;
  int16_t n = 0, first = 0, second = 0, nx = 0, ny = 0;
  void Setup_DistPlot(const rt::Array<double>&, double ev_, double, double estimate_, double se_,
                      int16_t n_, const rt::Array<double>&, const rt::Array<double>&,
                      const rt::Array<double>&, const rt::Array<double>&,
                      const rt::Array<double>&, const rt::Array<double>&, const std::string&,
                      const std::string& BayesModeOn, const std::string&) override {
    ++distPlots;
    order.push_back("dist");
    if (onDist) onDist();
    ev = ev_;
    se = se_;
    estimate = estimate_;
    n = n_;
    bayesMode = BayesModeOn;
  }
  bool Show_XYPlot(const rt::Array2<double>&, const rt::Array<double>&, const rt::Array<double>&,
                   const std::string&, const rt::Array<std::string>&, double&, double&, double,
                   const std::string&, double&, double&) override {
    return true;
  }
  void Plot_Bivariate(const rt::Array<double>&, const rt::Array<double>&,
                      const rt::Array2<double>&, double zmax_, int16_t first_, int16_t second_,
                      int16_t nx_, int16_t ny_, double xpeak_, double ypeak_) override {
    ++bivariatePlots;
    order.push_back("bivariate");
    zmax = zmax_;
    first = first_;
    second = second_;
    nx = nx_;
    ny = ny_;
    xpeak = xpeak_;
    ypeak = ypeak_;
  }
};

class BayesFixture : public MinimiserFixture {
 protected:
  BayesFixture() {
    auto p = std::make_unique<RecordingPlots>();
    plots = p.get();
    app.services.plots = std::move(p);
    Hook<EditorHook>(app).on.Show_AlgoEditor = [this] {
      ++editorShows;
      if (edits) edits();
      app.fw.WaitFormClosed = true;
    };
    app.fw.ModelCovConstant = 0.5f;
    app.fw.NResiduals = 0;
    app.fw.CovResultsOn = "off";
    app.fw.LastEvalKind = "";
    be.Clock = [this] { return clock; };
    be.ShowPosteriorTable = [this](double& m, double& e, double& d, double& s) {
      ++tables;
      order().push_back("table");
      tableMean = m;
      tableEstimate = e;
      tableDiff = d;
      tableSE = s;
    };
    be.SaveGridFile = [this] {
      ++gridFiles;
      order().push_back("grid");
    };
  }

  std::vector<std::string>& order() { return plots->order; }

  // Introduction, Yes to go on, (the offer), the covariance constant 0.5.
  void Opening(bool offered = false, int offerAnswer = rt::vbYes) {
    ports.Msg(kBP, rt::vbOK).Msg(kBP, rt::vbYes);
    if (offered) ports.Msg(kBP, offerAnswer);
    if (!offered || offerAnswer == rt::vbYes) ports.Input("Enter constant", "0.5");
  }
  // The whole dialogue: parameter, points, grid points (when asked).
  void Dialogue(const std::string& p, const std::string& n, const std::string& g = "") {
    Opening();
    ports.Input(kBP, p).Input(kBP, n);
    if (!g.empty()) ports.Input(kBP, g);
  }
  void Reminder() {
    ports.Msg("A friendly reminder", "Your algorithm file may have been automatically edited",
              rt::vbOK);
  }
  void Evaluate() { Evaluate_Bayes(app, be); }

  std::vector<double> Xs() {
    std::vector<double> v;
    for (long k = 1; k <= app.fw.NProfilePoints; ++k) v.push_back(app.fw.ProfileParValues(k));
    return v;
  }
  std::vector<double> Ls() {
    std::vector<double> v;
    for (long k = 1; k <= app.fw.NProfilePoints; ++k) v.push_back(app.fw.ProfileLikelihood(k));
    return v;
  }
  frmMain& main() { return app.Form<frmMain>(); }
  std::string Panel(rt::Control& bar, int i) { return bar.Props().panels[i - 1]; }
  // A normal prior N(mean, sd) on parameter p, priors on.
  void NormalPrior(long p, double mean, double sd) {
    app.fw.PriorType(p) = "N";
    app.fw.Prior1(p) = mean;
    app.fw.Prior2(p) = sd;
    app.fw.BayesPriorsOn = "on";
  }

  BayesEvaluation be;
  RecordingPlots* plots = nullptr;
  double clock = 1000;
  int editorShows = 0, tables = 0, gridFiles = 0;
  double tableMean = 0, tableEstimate = 0, tableDiff = 0, tableSE = 0;
  std::function<void()> edits;
};

// A correlated bivariate normal -2 ln L of parameters 1 and 2 (with the
// covariance constant 0.5 the evaluation sees -ln L): means m1, m2,
// standard deviations s1, s2, correlation r.
struct Normal2 {
  double m1, m2, s1, s2, r;
  double operator()(const rt::Array<double>& P) const {
    const double a = (P(1) - m1) / s1, b = (P(2) - m2) / s2;
    return (a * a - 2 * r * a * b + b * b) / (1 - r * r);
  }
};

}  // namespace ostrivel::testing
