// The Bayesian evaluation's results: posteriors known in closed form, the
// prior term, large objectives, the replay of the last results and the
// allocation error path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "evaluation/frmBayesian.h"
#include "evaluation/frmParEvals.h"
#include "platform/runtime/textfile.h"
#include "tests/evaluation/bayes_fixture.h"

namespace ostrivel::testing {
namespace {

class BayesPosterior : public BayesFixture {
 protected:
  void Run(const std::string& p, const std::string& n, const std::string& g = "",
           int bivariate = -1) {
    Dialogue(p, n, g);
    if (bivariate >= 0) ports.Msg("Bivariate plot", bivariate);
    Reminder();
    Evaluate();
    EXPECT_TRUE(ports.Done());
  }
};

TEST_F(BayesPosterior, CorrelatedQuadraticWithOneIntegratedParameter) {
  // -ln L of a bivariate normal: the posterior of parameter 1 with
  // parameter 2 integrated out is its marginal N(m1, s1).
  const Normal2 q{1.5, -2.0, 0.3, 2.0, 0.8};
  objective = q;
  // The profile spans +-6 s1 (61 points), the grid +-10 s2 (101 points).
  Parameters({1.5, -2.0}, {12 * 0.3 / 60, 20 * 2.0 / 100});
  Run("1", "61", "101", rt::vbNo);
  EXPECT_NEAR(be.PosteriorMean, 1.5, 1e-9);
  EXPECT_NEAR(be.EstimatedSE, 0.3, 1e-5);
  EXPECT_NEAR(tableMean, 1.5, 1e-9);
  EXPECT_NEAR(tableSE, 0.3, 1e-5);
  EXPECT_DOUBLE_EQ(tableEstimate, 1.5);
  EXPECT_NEAR(plots->ev, 1.5, 1e-9);
  // The profile is -ln of the marginal density, relative to its mode.
  for (long k = 1; k <= 61; ++k) {
    const double z = (app.fw.ProfileParValues(k) - 1.5) / 0.3;
    EXPECT_NEAR(app.fw.ProfileLikelihood(k), 0.5 * z * z, 1e-9) << k;
  }
}

TEST_F(BayesPosterior, CorrelatedQuadraticWithTheOtherParameterFixed) {
  // Parameter 2 fixed at m2 + 0.5 s2: the conditional N(m1 + r s1 / s2 x
  // 0.5 s2, s1 sqrt(1 - r^2)).
  const Normal2 q{1.5, -2.0, 0.3, 2.0, 0.8};
  objective = q;
  const double mean = 1.5 + 0.8 * 0.3 * 0.5, sd = 0.3 * std::sqrt(1 - 0.64);
  Parameters({mean, -2.0 + 0.5 * 2.0}, {12 * sd / 60, 0});
  Run("1", "61");
  EXPECT_NEAR(be.PosteriorMean, mean, 1e-9);
  EXPECT_NEAR(be.EstimatedSE, sd, 1e-5);
}

TEST_F(BayesPosterior, ANormalPriorTimesAQuadraticLikelihood) {
  // Likelihood N(1, 0.5), prior N(2, 1): the posterior is N(1.2, 1 / sqrt(5)).
  // Were the prior added after the division by the constant, it would count
  // twice and the mean would be 1.333.
  objective = [](const rt::Array<double>& P) { return std::pow((P(1) - 1) / 0.5, 2); };
  const double sd = 1 / std::sqrt(5.0);
  Parameters({1.2, 0}, {16 * sd / 80, 0});
  NormalPrior(1, 2.0, 1.0);
  Run("1", "81");
  EXPECT_NEAR(be.PosteriorMean, 1.2, 1e-9);
  EXPECT_NEAR(be.EstimatedSE, sd, 1e-6);
}

TEST_F(BayesPosterior, APriorOnTheIntegratedParameter) {
  // Likelihood N(0, 1) in each of two independent parameters, a prior
  // N(1, 1) on the integrated one and none on the profiled one: the
  // posterior of parameter 1 stays N(0, 1), the reference included the prior.
  objective = [](const rt::Array<double>& P) { return P(1) * P(1) + P(2) * P(2); };
  Parameters({0, 0.5}, {12.0 / 60, 16.0 / 100});
  NormalPrior(2, 1.0, 1.0);
  Run("1", "61", "101", rt::vbNo);
  EXPECT_NEAR(be.PosteriorMean, 0, 1e-9);
  EXPECT_NEAR(be.EstimatedSE, 1, 1e-5);
  // f at the centre: 0.25 / 2 ... the likelihood's 0.5^2 / 2 and the prior's 0.5^2 / 2.
  EXPECT_NEAR(be.RefMinF, 0.125 + 0.125, 1e-12);
}

TEST_F(BayesPosterior, ALargeObjectiveIntegratedOverTwoParametersIsAProperPosterior) {
  // -2 ln L of a few thousand, as the model gives on real data: no weight
  // may underflow into a flat posterior.
  objective = [](const rt::Array<double>& P) {
    const double a = (P(1) - 0.4) / 0.05, b = (P(2) - 3) / 0.5, c = (P(3) + 1) / 0.2;
    return 4321.5 + (a * a - 1.2 * a * b + b * b) / (1 - 0.36) + c * c;
  };
  Parameters({0.4, 3, -1}, {12 * 0.05 / 40, 14 * 0.5 / 40, 14 * 0.2 / 40});
  Run("1", "41", "41");
  for (long k = 1; k <= 41; ++k) EXPECT_LT(app.fw.ProfileLikelihood(k), 1E+19) << k;
  EXPECT_NEAR(be.PosteriorMean, 0.4, 1e-6);
  EXPECT_NEAR(be.EstimatedSE, 0.05, 1e-3);
  // The point values are -ln of the mass relative to the centre's f.
  EXPECT_NEAR(be.RefMinF, 4321.5 / 2, 1e-9);
}

TEST_F(BayesPosterior, FarPointsKeepFiniteValues) {
  // A point whose every weight is below exp(-745) relative to the reference
  // still gets its -ln mass, not 1E+20.
  objective = [](const rt::Array<double>& P) { return 4000 * P(1) * P(1) + P(2) * P(2); };
  Parameters({0, 0}, {0.5, 1});
  Run("1", "5", "3", rt::vbNo);
  // Point 1 lies at x = -1: f - RefMinF = 2000 at every grid point's x term.
  EXPECT_NEAR(app.fw.ProfileLikelihood(1), 2000.0, 1e-9 * 2000);
  EXPECT_NEAR(app.fw.ProfileLikelihood(1) - app.fw.ProfileLikelihood(3), 2000, 1e-9);
  EXPECT_NEAR(app.fw.ProfileLikelihood(3), 0, 1e-12);
}

TEST_F(BayesPosterior, ReplayShowsTheLastResultsWithoutAModelCall) {
  const Normal2 q{1.5, -2.0, 0.3, 2.0, 0.8};
  objective = q;
  Parameters({1.5, -2.0}, {12 * 0.3 / 20, 20 * 2.0 / 20});
  Run("1", "21", "21", rt::vbNo);
  const double mean = be.PosteriorMean, se = be.EstimatedSE;
  const auto xs = Xs(), ls = Ls();
  const long before = evaluations;
  ASSERT_EQ(app.fw.LastEvalKind, "BP");
  ASSERT_EQ(app.fw.LastEvalValid, 1);
  app.fw.ProfiledEstimate = 99;  // whatever another routine left there
  const std::size_t first = ports.transcript.size();

  std::string atPlot = "none";
  plots->onDist = [&] { atPlot = Panel(main().stbMain5, 1); };
  Opening(true, rt::vbNo);
  ports.Msg("Bivariate plot", rt::vbYes);
  Evaluate();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(atPlot, "");  // no status text
  EXPECT_EQ(evaluations, before);
  EXPECT_EQ(ports.transcript[first + 2].text,
            "Do you want to perform integrations now?\r\n\r\nChoosing 'NO' will give you the "
            "previous BP plots");
  EXPECT_EQ(plots->distPlots, 2);
  EXPECT_EQ(plots->bivariatePlots, 1);
  EXPECT_EQ(gridFiles, 1);
  EXPECT_EQ(tables, 2);
  EXPECT_DOUBLE_EQ(be.PosteriorMean, mean);
  EXPECT_DOUBLE_EQ(be.EstimatedSE, se);
  EXPECT_DOUBLE_EQ(app.fw.ProfiledEstimate, 1.5);
  EXPECT_EQ(Xs(), xs);
  EXPECT_EQ(Ls(), ls);
  // No status text, no reminder; the step is what it was.
  EXPECT_EQ(app.fw.ParStep(1), 12 * 0.3 / 20);
  EXPECT_EQ(app.fw.NAdj, 2);
  EXPECT_EQ(app.fw.BayesModeOn, "off");
  EXPECT_FALSE(main().mnuBayesianInt.Visible());
  // And again.
  Opening(true, rt::vbNo);
  ports.Msg("Bivariate plot", rt::vbNo);
  Evaluate();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(tables, 3);
}

TEST_F(BayesPosterior, ReplayIsNotOfferedForArraysThatHoldOtherResults) {
  objective = [](const rt::Array<double>& P) { return P(1) * P(1); };
  Parameters({0, 0}, {0.5, 0});
  Run("1", "5");
  ASSERT_TRUE(Bayes_ReplayPossible(app.fw, be));
  struct Case {
    std::string what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"another profile in the arrays", [&] { app.fw.ProfileLikelihood(2) = 0.3; }},
      {"a maximum-likelihood evaluation", [&] { app.fw.LastEvalKind = "ML"; }},
      {"a repack", [&] { Pack_Adjustable(app); }},
      {"more points than the arrays hold", [&] { app.fw.NProfilePoints = 9; }},
      {"arrays of another size", [&] { app.fw.ProfileParValues.ReDim(0, 3); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string kind = app.fw.LastEvalKind;
    const int16_t n = app.fw.NProfilePoints;
    const auto x = app.fw.ProfileParValues;
    const auto l = app.fw.ProfileLikelihood;
    c.change();
    EXPECT_FALSE(Bayes_ReplayPossible(app.fw, be));
    // The evaluation asks its dialogue instead of offering the replay.
    Opening();
    ports.Input(kBP, "");
    Evaluate();
    EXPECT_TRUE(ports.Done());
    app.fw.LastEvalKind = kind;
    app.fw.LastEvalValid = 1;
    app.fw.NProfilePoints = n;
    app.fw.ProfileParValues = x;
    app.fw.ProfileLikelihood = l;
    EXPECT_TRUE(Bayes_ReplayPossible(app.fw, be));
  }
}

TEST_F(BayesPosterior, AQuitBeforeTheFixingKeepsTheOffer) {
  objective = [](const rt::Array<double>& P) { return P(1) * P(1); };
  Parameters({0, 0}, {0.5, 0});
  Run("1", "5");
  Opening(true, rt::vbYes);
  ports.Input(kBP, "");
  Evaluate();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(app.fw.LastEvalKind, "BP");
  EXPECT_EQ(app.fw.LastEvalValid, 1);
  EXPECT_TRUE(Bayes_ReplayPossible(app.fw, be));
}

TEST_F(BayesPosterior, AnEvaluationThatEndsEarlyLeavesNoResultsToOffer) {
  objective = [](const rt::Array<double>& P) { return P(1) * P(1); };
  Parameters({0, 0}, {0.5, 0});
  Run("1", "5");
  // The next one re-creates the arrays and is interrupted at point 2.
  long calls = 0;
  Hook<LikelihoodHook>(app).on.Evaluate_Model = [&](const ModelTask& t) {
    if (++calls == 2) app.fw.InterruptBayes = true;
    t.Objective = objective(t.P);
  };
  Opening(true, rt::vbYes);
  ports.Input(kBP, "1").Input(kBP, "7");
  ports.Msg("Bayesian calculations", rt::vbYes);
  Reminder();
  Evaluate();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(app.fw.NProfilePoints, 0);
  EXPECT_EQ(app.fw.LastEvalValid, 0);
  EXPECT_FALSE(Bayes_ReplayPossible(app.fw, be));
}

TEST_F(BayesPosterior, TheAllocationErrorStartsTheEvaluationOver) {
  objective = [](const rt::Array<double>& P) { return P(1) * P(1) + P(2) * P(2); };
  Parameters({0, 0}, {0.5, 1});
  int sizings = 0;
  be.SizeBivariate = [&](BayesEvaluation& b, long n, long g) {
    if (++sizings == 1) throw std::bad_alloc();
    b.BivarDensity.ReDim(0, n, 0, g);
    b.BivarX.ReDim(0, n);
    b.BivarY.ReDim(0, g);
  };
  double stepSeen = -1;
  Dialogue("1", "5", "3");
  ports.Msg("Error message", "Bivariate array is probably too large; reduce grid size", rt::vbOK);
  // The second pass: both introductions again, the whole dialogue; the
  // user quits at the parameter question.
  ports.onPrompt = [&] {
    if (ports.transcript.size() == 7) stepSeen = app.fw.ParStep(1);  // the new introduction
  };
  Opening();
  ports.Input(kBP, "");
  Evaluate();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(sizings, 1);
  EXPECT_EQ(ports.transcript[7].style, 64);
  EXPECT_EQ(stepSeen, 0.5);  // the step was restored before the new pass
  EXPECT_EQ(app.fw.ParStep(1), 0.5);
  EXPECT_EQ(evaluations, 1);  // the reference only
  EXPECT_EQ(plots->distPlots, 0);
  // The abandoned pass ran no end of its own (no reminder, though it had
  // shown the editor); the second pass quit before the editor.
  EXPECT_EQ(editorShows, 1);
  EXPECT_FALSE(main().mnuBayesianInt.Visible());
  EXPECT_EQ(app.fw.BayesModeOn, "off");
}

TEST_F(BayesPosterior, AModelErrorAtTheReferenceTakesTheSamePath) {
  objective = [](const rt::Array<double>& P) { return P(1) * P(1) + P(2) * P(2); };
  Parameters({0, 0}, {0.5, 1});
  long calls = 0;
  Hook<LikelihoodHook>(app).on.Evaluate_Model = [&](const ModelTask& t) {
    if (++calls == 1) throw rt::RuntimeError(6, "Overflow");
    t.Objective = objective(t.P);
  };
  Dialogue("1", "3", "3");
  ports.Msg("Error message", rt::vbOK);
  Opening();
  ports.Input(kBP, "1").Input(kBP, "3").Input(kBP, "3");
  ports.Msg("Bivariate plot", rt::vbNo);
  Reminder();
  Evaluate();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(calls, 1 + 1 + 9);
  EXPECT_EQ(tables, 1);
  EXPECT_EQ(app.fw.ParStep(1), 0.5);
}

}  // namespace
}  // namespace ostrivel::testing

namespace ostrivel::testing {
namespace {

// The chooser's button with the evaluation's own neighbours: the posterior
// table window and the grid file.
class BayesFromTheChooser : public BayesFixture {};

TEST_F(BayesFromTheChooser, TheButtonRunsToTheTableAndTheGridFile) {
  objective = [](const rt::Array<double>& P) {
    return (P(1) - 1) * (P(1) - 1) + (P(2) - 2) * (P(2) - 2);
  };
  Parameters({1, 2}, {0.5, 1});
  const std::string path = ::testing::TempDir() + "bayes_chooser.grd";
  std::remove(path.c_str());
  app.Form<frmMenu>().cmdParEstimate.Click();
  Dialogue("1", "3", "3");
  ports.Msg("Bivariate plot", rt::vbYes);
  ports.Save(path);
  Reminder();
  app.Form<frmParEvals>().cmdBP.Click();
  EXPECT_TRUE(ports.Done());
  ASSERT_TRUE(app.IsLoaded<frmBayesian>());
  EXPECT_NE(app.fw.ReportText.find("Bayesian posterior distribution data"), std::string::npos);
  EXPECT_NE(app.Form<frmBayesian>().rtbBayesian.Text().find("Bayesian posterior"),
            std::string::npos);
  EXPECT_EQ(plots->distPlots, 1);
  EXPECT_EQ(plots->bivariatePlots, 1);
  rt::TextFile f;
  f.OpenInput(path);
  std::vector<std::string> lines;
  while (!f.AtEOF()) lines.push_back(f.LineInput());
  f.Close();
  ASSERT_EQ(lines.size(), 2u + 9u);
  EXPECT_EQ(lines[0], "Bivariate plot data for parameters 1 and 2 ");
  // x = 0.5, y = 1: exp(-(0.25 + 1) / 2) = 0.53526.
  EXPECT_EQ(lines[2], "    5.0000E-001     1.0000E+000    5.3526E-001");
  EXPECT_TRUE(app.Form<frmMain>().mnuApplication.Enabled());
  EXPECT_EQ(app.fw.ParStep(1), 0.5);
}

}  // namespace
}  // namespace ostrivel::testing
