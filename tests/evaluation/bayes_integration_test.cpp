// The Bayesian evaluation's integration: profile and grid values and their
// order, the weights and the bivariate arrays, the mode and its reversal,
// progress texts, interrupts and the time estimate.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/evaluation/bayes_fixture.h"

namespace ostrivel::testing {
namespace {

class BayesIntegration : public BayesFixture {
 protected:
  BayesIntegration() { keepVectors = true; }
  // The dialogue of a run that integrates (grid question when g is given),
  // with the answers after the plots.
  void Run(const std::string& p, const std::string& n, const std::string& g = "",
           int bivariate = -1) {
    Dialogue(p, n, g);
    if (bivariate >= 0) ports.Msg("Bivariate plot", bivariate);
    Reminder();
    Evaluate();
    EXPECT_TRUE(ports.Done());
  }
};

TEST_F(BayesIntegration, ProfileOnlyEvaluatesEachPointOnce) {
  // f = objective / CovConstant (2), the profiled parameter at
  // centre + (k - 2) x step.
  objective = [](const rt::Array<double>& P) { return 2 * (P(1) - 0.9) * (P(1) - 0.9) + P(2); };
  Parameters({1, 7}, {0.25, 0});
  std::vector<std::string> panel4;
  ports.onYield = [&] {
    if (panel4.empty() && be.CallsMade == 1) {
      clock += 0;  // the clock stands still: no time remains
      panel4.push_back(Panel(main().stbMain4, 1));
      panel4.push_back(Panel(main().stbMain4, 2));
      panel4.push_back(Panel(main().stbMain5, 1));
    }
  };
  std::string atPlot = "none";
  plots->onDist = [&] { atPlot = Panel(main().stbMain5, 1); };
  Run("1", "3");
  // No integrated parameter: no "Integrations completed" text.
  EXPECT_EQ(atPlot.rfind("Integrations completed at ", 0), std::string::npos) << atPlot;
  ASSERT_EQ(vectors.size(), 3u);
  for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(vectors[k][1], 1 + (k - 1) * 0.25);
  EXPECT_EQ(nfs, (std::vector<int32_t>{1, 1, 1}));
  EXPECT_EQ(app.fw.FunctionCalls, 0);
  ASSERT_EQ(panel4.size(), 3u);
  EXPECT_EQ(panel4[0], "Function calls remaining:  2");
  EXPECT_EQ(panel4[1], "Estimated time remaining (m:s): 0:00");
  EXPECT_EQ(panel4[2],
            "Calculating profile point 1 of 3, Value of parameter # 1 which is being "
            "profiled is: 7.5000E-01");
  // The completion made the profile relative to its mode (point 2, x = 1).
  EXPECT_EQ(be.ModeIndex, 2);
  EXPECT_DOUBLE_EQ(app.fw.ProfiledEstimate, 1.0);
  EXPECT_EQ(plots->distPlots, 1);
  EXPECT_EQ(plots->bayesMode, "on");
  EXPECT_EQ(tables, 1);
  EXPECT_EQ(Panel(main().stbMain5, 1), "");
  EXPECT_EQ(app.fw.LastEvalKind, "BP");
  EXPECT_EQ(app.fw.LastEvalValid, 1);
}

TEST_F(BayesIntegration, TwoIntegratedParametersWalkTheDeepestFastest) {
  objective = [](const rt::Array<double>& P) { return P(1) * P(1) + P(2) * P(2) + P(3) * P(3); };
  Parameters({0, 10, 20}, {1, 0.5, 2});
  std::string required, started, profiled;
  std::vector<std::string> level;
  ports.onYield = [&] {
    if (required.empty() && !Panel(main().stbMain2, 1).empty()) {
      required = Panel(main().stbMain2, 1);
      started = Panel(main().stbMain2, 2);
      profiled = Panel(main().stbMain2, 3);
    }
    if (be.CallsMade == 4 && level.empty()) {
      level.push_back(Panel(main().stbMain3, 1));
      level.push_back(Panel(main().stbMain3, 2));
      level.push_back(Panel(main().stbMain5, 1));
      level.push_back(Panel(main().stbMain4, 1));
    }
  };
  std::string atPlot;
  plots->onDist = [&] { atPlot = Panel(main().stbMain5, 1); };
  Run("1", "5", "3");
  EXPECT_EQ(atPlot, "Integrations completed at 09:05:00");
  ASSERT_EQ(vectors.size(), 1u + 45u);
  // The reference at the centre, then points 1..5, each over 3 x 3.
  EXPECT_EQ(vectors[0], (std::vector<double>{0, 0, 10, 20}));
  std::size_t i = 1;
  for (int k = 1; k <= 5; ++k)
    for (int a = 1; a <= 3; ++a)
      for (int b = 1; b <= 3; ++b, ++i) {
        EXPECT_DOUBLE_EQ(vectors[i][1], (k - 3) * 1.0);
        EXPECT_DOUBLE_EQ(vectors[i][2], 10 + (a - 2) * 0.5);
        EXPECT_DOUBLE_EQ(vectors[i][3], 20 + (b - 2) * 2.0);
      }
  EXPECT_EQ(required, "45 function calls required");
  EXPECT_EQ(started, "Started at 09:05:00");
  EXPECT_EQ(profiled, "Integrating probabilities for profile parameter #1");
  ASSERT_EQ(level.size(), 4u);
  EXPECT_EQ(level[0], "Parameter #2 (point 2 of 3)");
  EXPECT_EQ(level[1], "Parameter #3 (point 1 of 3)");
  EXPECT_EQ(level[2], "Value of parameter being profiled: -2.0000E+00 (point 1 of 5)");
  EXPECT_EQ(level[3], "Function calls remaining:  41");
  // No bivariate question with two integrated parameters.
  EXPECT_EQ(plots->bivariatePlots, 0);
  EXPECT_EQ(plots->distPlots, 1);
}

TEST_F(BayesIntegration, OneIntegratedParameterFillsTheBivariateArrays) {
  // f = ((x - 1)^2 + (y - 2)^2) / 2; the grid of y is 1, 2, 3.
  objective = [](const rt::Array<double>& P) {
    return (P(1) - 1) * (P(1) - 1) + (P(2) - 2) * (P(2) - 2);
  };
  Parameters({1, 2}, {0.5, 1});
  Run("1", "3", "3", rt::vbYes);
  EXPECT_DOUBLE_EQ(be.RefMinF, 0);
  ASSERT_EQ(be.BivarDensity.UBound(1), 3);
  ASSERT_EQ(be.BivarDensity.UBound(2), 3);
  for (int k = 1; k <= 3; ++k) {
    const double x = 1 + (k - 2) * 0.5;
    EXPECT_DOUBLE_EQ(be.BivarX(k), x);
    for (int i = 1; i <= 3; ++i) {
      const double y = 2 + (i - 2);
      EXPECT_DOUBLE_EQ(be.BivarY(i), y);
      EXPECT_DOUBLE_EQ(be.BivarDensity(k, i),
                       std::exp(-((x - 1) * (x - 1) + (y - 2) * (y - 2)) / 2));
    }
  }
  EXPECT_DOUBLE_EQ(be.MaxW, 1);
  EXPECT_DOUBLE_EQ(be.PeakX, 1);
  EXPECT_DOUBLE_EQ(be.PeakY, 2);
  // Each point's value: -ln of its summed weights (relative to the mode
  // after the completion).
  const double s1 = std::exp(-0.125) * (1 + 2 * std::exp(-0.5));
  const double s2 = 1 + 2 * std::exp(-0.5);
  EXPECT_NEAR(app.fw.ProfileLikelihood(1), -std::log(s1) + std::log(s2), 1e-14);
  EXPECT_NEAR(app.fw.ProfileLikelihood(2), 0, 1e-14);
  // The bivariate question named both parameters; Yes: the plot, then the
  // grid file, then the table.
  EXPECT_EQ(ports.transcript[ports.transcript.size() - 2].text,
            "Do you want to view a bivariate plot of parameters 1 and 2?");
  EXPECT_EQ(ports.transcript[ports.transcript.size() - 2].style, 36);
  EXPECT_EQ(plots->order, (std::vector<std::string>{"dist", "bivariate", "grid", "table"}));
  EXPECT_EQ(plots->first, 1);
  EXPECT_EQ(plots->second, 2);
  EXPECT_EQ(plots->nx, 3);
  EXPECT_EQ(plots->ny, 3);
}

TEST_F(BayesIntegration, NoToTheBivariateQuestionGoesStraightToTheTable) {
  objective = [](const rt::Array<double>& P) { return P(1) * P(1) + P(2) * P(2); };
  Parameters({0, 0}, {0.5, 1});
  Run("2", "3", "3", rt::vbNo);
  EXPECT_EQ(ports.transcript[ports.transcript.size() - 2].text,
            "Do you want to view a bivariate plot of parameters 2 and 1?");
  EXPECT_EQ(plots->order, (std::vector<std::string>{"dist", "table"}));
  EXPECT_EQ(gridFiles, 0);
}

TEST_F(BayesIntegration, ThePeakIsTheFirstLargestWeightAndTheModeTheFirstSmallestValue) {
  // Flat in y, and x = -0.5 and x = 0.5 equally good.
  objective = [](const rt::Array<double>& P) { return std::fabs(std::fabs(P(1)) - 0.5); };
  Parameters({0, 0}, {0.5, 1});
  Run("1", "5", "3", rt::vbNo);
  EXPECT_EQ(be.ModeIndex, 2);
  EXPECT_DOUBLE_EQ(app.fw.ProfiledEstimate, -0.5);
  EXPECT_DOUBLE_EQ(be.PeakX, -0.5);
  EXPECT_DOUBLE_EQ(be.PeakY, -1);
}

TEST_F(BayesIntegration, ANegativeStepReversesTheProfile) {
  // The mode at x = 1.2: with the step -0.4 it is reached at point 2 and
  // lies at point 4 of 5 once the profile ascends.
  objective = [](const rt::Array<double>& P) { return (P(1) - 1.2) * (P(1) - 1.2); };
  Parameters({1, 3}, {-0.2, 0});
  edits = [this] { app.fw.ParStep(1) = -0.2; };
  std::vector<double> before;
  Run("1", "5");
  EXPECT_EQ(Xs(), (std::vector<double>{1 - 0.4, 1 - 0.2, 1, 1 + 0.2, 1 + 0.4}));
  EXPECT_EQ(be.ModeIndex, 4);
  EXPECT_DOUBLE_EQ(app.fw.ProfiledEstimate, 1.2);
  EXPECT_DOUBLE_EQ(be.ProfileStep, 0.2);
  EXPECT_EQ(app.fw.ProfileParValues(0), 0);
  EXPECT_EQ(app.fw.ProfileLikelihood(0), 0);
  EXPECT_DOUBLE_EQ(app.fw.ParStep(1), -0.2);  // the step is given back as it was
  EXPECT_EQ(app.fw.ParValue(1), 1);
  // Values ascend with the parameter; the likelihood column went with them.
  for (int k = 1; k <= 5; ++k)
    EXPECT_NEAR(app.fw.ProfileLikelihood(k), std::pow(Xs()[k - 1] - 1.2, 2) / 2, 1e-12);
}

TEST_F(BayesIntegration, AnsweringNoToTheInterruptChangesNothing) {
  objective = [](const rt::Array<double>& P) { return P(1) * P(1) + P(2) * P(2); };
  Parameters({0, 0}, {0.5, 1});
  long calls = 0;
  Hook<LikelihoodHook>(app).on.Evaluate_Model = [&](const ModelTask& t) {
    if (++calls == 5) app.fw.InterruptBayes = true;
    t.Objective = objective(t.P);
  };
  Dialogue("1", "5", "3");
  ports.Msg("Bayesian calculations", "Interrupt received.  Quit calculations?", rt::vbNo);
  ports.Msg("Bivariate plot", rt::vbNo);
  Reminder();
  Evaluate();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(calls, 1 + 15);
  EXPECT_EQ(app.fw.NProfilePoints, 5);
  EXPECT_FALSE(app.fw.InterruptBayes);
  EXPECT_EQ(tables, 1);
}

TEST_F(BayesIntegration, InterruptsKeepThePointsBeforeThePreviousOne) {
  // Yes at point q of 25 keeps points 1..q - 2; at points 1 to 4 nothing is
  // left for the completion.
  struct Case {
    int point;
    int16_t kept;
  };
  for (const Case c : {Case{9, 7}, Case{4, 0}, Case{1, 0}, Case{25, 23}}) {
    SCOPED_TRACE(c.point);
    objective = [](const rt::Array<double>& P) { return P(1) * P(1); };
    Parameters({0, 0}, {0.1, 0});
    plots->distPlots = 0;
    tables = 0;
    long calls = 0;
    Hook<LikelihoodHook>(app).on.Evaluate_Model = [&](const ModelTask& t) {
      if (++calls == c.point) app.fw.InterruptBayes = true;
      t.Objective = objective(t.P);
    };
    Dialogue("1", "25");
    ports.Msg("Bayesian calculations", rt::vbYes);
    Reminder();
    Evaluate();
    EXPECT_TRUE(ports.Done());
    EXPECT_EQ(calls, c.point);
    EXPECT_EQ(app.fw.InterruptedPoint, c.point);
    EXPECT_EQ(app.fw.NProfilePoints, c.kept);
    EXPECT_EQ(plots->distPlots, c.kept ? 1 : 0);
    EXPECT_EQ(tables, c.kept ? 1 : 0);
    EXPECT_EQ(app.fw.ParValue(1), 0);
    EXPECT_EQ(app.fw.ParStep(1), 0.1);
    EXPECT_FALSE(main().mnuBayesianInt.Visible());
    // No progress of the run that ended stays on the status bars.
    for (rt::Control* bar : {&main().stbMain2, &main().stbMain3, &main().stbMain4,
                             &main().stbMain5})
      for (int i = 1; i <= bar->PanelCount(); ++i)
        EXPECT_EQ(Panel(*bar, i), "") << bar->Name() << " " << i;
  }
}

TEST_F(BayesIntegration, AnInterruptInsideTheGridLevels) {
  // Two integrated parameters: the interrupt is polled at every level step.
  objective = [](const rt::Array<double>& P) { return P(1) * P(1) + P(2) * P(2) + P(3) * P(3); };
  Parameters({0, 0, 0}, {0.5, 1, 1});
  long calls = 0;
  Hook<LikelihoodHook>(app).on.Evaluate_Model = [&](const ModelTask& t) {
    // Point 4, its second grid point of the outer level.
    if (++calls == 1 + 3 * 9 + 4) app.fw.InterruptBayes = true;
    t.Objective = objective(t.P);
  };
  Dialogue("1", "7", "3");
  ports.Msg("Bayesian calculations", rt::vbYes);
  Reminder();
  Evaluate();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(calls, 1 + 3 * 9 + 4);  // nothing evaluated after the Yes
  EXPECT_EQ(app.fw.InterruptedPoint, 4);
  EXPECT_EQ(app.fw.NProfilePoints, 0);
  EXPECT_EQ(plots->distPlots, 0);
}

TEST_F(BayesIntegration, AModeOnADroppedPointIsSoughtAgainAmongThePointsKept) {
  // The values fall to point 7 and the user quits at point 8: the mode of
  // the loop lay on point 7, which is dropped; the completion works on the
  // lowest of points 1..6. With a negative step the same holds.
  for (const double step : {0.1, -0.1}) {
    SCOPED_TRACE(step);
    objective = [step](const rt::Array<double>& P) { return -P(1) / step; };
    Parameters({1, 0}, {step, 0});
    long calls = 0;
    Hook<LikelihoodHook>(app).on.Evaluate_Model = [&](const ModelTask& t) {
      if (++calls == 8) app.fw.InterruptBayes = true;
      t.Objective = objective(t.P);
    };
    tables = 0;
    Dialogue("1", "11");
    ports.Msg("Bayesian calculations", rt::vbYes);
    Reminder();
    Evaluate();
    EXPECT_TRUE(ports.Done());
    EXPECT_EQ(app.fw.NProfilePoints, 6);
    ASSERT_EQ(tables, 1);
    // Point 6 in loop order, the centre: x = 1.
    EXPECT_DOUBLE_EQ(app.fw.ProfiledEstimate, 1);
    EXPECT_EQ(be.ModeIndex, step > 0 ? 6 : 1);
    EXPECT_GE(be.ModeIndex, 1);
    EXPECT_LE(be.ModeIndex, 6);
    EXPECT_DOUBLE_EQ(app.fw.ProfileParValues(be.ModeIndex), app.fw.ProfiledEstimate);
  }
}

TEST_F(BayesIntegration, AModelFailureEndsTheProfileAtThatPoint) {
  objective = [](const rt::Array<double>& P) { return P(1) * P(1); };
  Parameters({0, 0}, {0.1, 0});
  long calls = 0;
  Hook<LikelihoodHook>(app).on.Evaluate_Model = [&](const ModelTask& t) {
    if (++calls == 8) throw rt::RuntimeError(6, "Overflow");
    t.Objective = objective(t.P);
  };
  Dialogue("1", "11");
  ports.Msg("Bayesian calculations", rt::vbOK);
  Reminder();
  Evaluate();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(app.fw.NProfilePoints, 6);
  EXPECT_EQ(app.fw.ParValue(1), 0);
  EXPECT_EQ(app.fw.ParStep(1), 0.1);
  EXPECT_EQ(tables, 1);
}

TEST_F(BayesIntegration, AFusedFollowerTakesTheProfiledValueAtEveryPoint) {
  // Parameters 1 and 3 share a fuse code: 3 follows 1, also while 1 is
  // fixed at each profile point; parameter 2 is integrated.
  objective = [](const rt::Array<double>& P) { return P(1) * P(1) + P(2) * P(2); };
  app.fw.ParFuse.ReDim(0, 3, "~~");
  app.fw.ParFuse(1) = "AA";
  app.fw.ParFuse(3) = "AA";
  Parameters({0.5, 0, 9}, {0.25, 1, 0.3});
  EXPECT_EQ(app.fw.ParStep(3), 0);
  Run("1", "3", "3", rt::vbNo);
  ASSERT_EQ(vectors.size(), 1u + 9u);
  for (const auto& v : vectors) EXPECT_DOUBLE_EQ(v[3], v[1]);
  EXPECT_DOUBLE_EQ(vectors[1][1], 0.25);
  EXPECT_DOUBLE_EQ(vectors[9][1], 0.75);
}

// However the evaluation ends, every value, step and fuse code is what it
// was before it began: the centre and steps given in the editor, the fixing
// of the profiled parameter and its points do not stay in the user's fit.
TEST_F(BayesIntegration, EveryEndingGivesTheParameterSetBack) {
  enum class End { Completed, Interrupted, ModelFailure };
  for (End end : {End::Completed, End::Interrupted, End::ModelFailure}) {
    SCOPED_TRACE(static_cast<int>(end));
    objective = [](const rt::Array<double>& P) { return P(1) * P(1) + P(2) * P(2); };
    app.fw.ParFuse.ReDim(0, 3, "~~");
    app.fw.ParFuse(2) = app.fw.ParFuse(3) = "C";
    Parameters({0.5, 0.25, 0.25}, {0.25, 1, 0});
    const auto values = app.fw.ParValue.vec(), steps = app.fw.ParStep.vec();
    const auto fuses = app.fw.ParFuse.vec();
    long calls = 0;
    Hook<LikelihoodHook>(app).on.Evaluate_Model = [&](const ModelTask& t) {
      ++calls;
      if (end == End::Interrupted && calls == 6) app.fw.InterruptBayes = true;
      if (end == End::ModelFailure && calls == 6) throw rt::RuntimeError(6, "Overflow");
      t.Objective = objective(t.P);
    };
    edits = [this] {
      app.fw.ParValue(1) = 0.75;
      app.fw.ParStep(2) = 0.5;
      app.fw.ParFuse(3) = "~~";
    };
    tables = 0;
    Dialogue("1", "5", "3");
    if (end == End::Interrupted) ports.Msg("Bayesian calculations", rt::vbYes);
    if (end == End::ModelFailure) ports.Msg("Bayesian calculations", rt::vbOK);
    ports.AnswerDefaults();
    Evaluate();
    ports.AnswerDefaults(false);
    EXPECT_GT(calls, 0);
    EXPECT_EQ(app.fw.ParValue.vec(), values);
    EXPECT_EQ(app.fw.ParStep.vec(), steps);
    EXPECT_EQ(app.fw.ParFuse.vec(), fuses);
    EXPECT_EQ(app.fw.HeldParameters, nullptr);
    EXPECT_EQ(app.fw.BayesModeOn, "off");
  }
}

TEST_F(BayesIntegration, TheTimeLeftText) {
  struct Case {
    double elapsed, calls, total;
    std::string minutes, seconds;
  };
  const Case cases[] = {
      {65, 1, 2, "1", "05"},    {600, 1, 2, "10", "00"},   {7, 1, 2, "0", "07"},
      {1, 1, 1, "0", "00"},     {-50000, 3, 9, "0", "00"},  // a clock that went back
      {1e9, 1, 1e12, "35791394", "07"},                    // clamped at the Long's limit
      {0.5, 2, 5, "0", "01"},  // 0.75 s rounds to 1
  };
  for (const auto& c : cases) {
    Bayes_TimeLeft(be, c.elapsed, c.calls, c.total);
    EXPECT_EQ(be.MinutesText, c.minutes) << c.elapsed;
    EXPECT_EQ(be.SecondsText, c.seconds) << c.elapsed;
  }
}

TEST_F(BayesIntegration, TheEstimateUsesTheMonotonicClockNotTheTimeOfDay) {
  objective = [](const rt::Array<double>& P) { return P(1) * P(1); };
  Parameters({0, 0}, {0.1, 0});
  ports.timer = 86399;  // one second to midnight: the time of day plays no part
  std::string text;
  long calls = 0;
  Hook<LikelihoodHook>(app).on.Evaluate_Model = [&](const ModelTask& t) {
    ++calls;
    clock += 10;
    ports.timer = calls == 1 ? 86399.5 : 0.5;
    t.Objective = objective(t.P);
  };
  ports.onYield = [&] {
    if (be.CallsMade == 2 && text.empty()) text = Panel(main().stbMain4, 2);
  };
  Run("1", "5");
  EXPECT_EQ(text, "Estimated time remaining (m:s): 0:30");
}

}  // namespace
}  // namespace ostrivel::testing
