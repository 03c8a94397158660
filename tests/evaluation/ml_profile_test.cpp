// The maximum-likelihood evaluation's profile, display and way out: point
// values, the single-evaluation path with priors and the interrupt menu, the
// Simplex and Marquardt paths with their quits, reversal of a negative step,
// the replay, and what the evaluation leaves behind.
#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "evaluation/frmMaxLike.h"
#include "ml_fixture.h"
#include "priors/frmSetPriors.h"
#include "platform/runtime/format.h"

namespace ostrivel::testing {
namespace {

class MLProfileTest : public MLFixture {
 protected:
  MLProfileTest() {
    // Only parameter 1 adjustable: one evaluation per point.
    objective = [](const rt::Array<double>& P) { return (P(1) - 1) * (P(1) - 1) * 8; };
    Parameters({1, 2}, {0.1, 0});
  }
  std::vector<double> Expected(double centre, double step, long n) {
    std::vector<double> v;
    const double c = static_cast<double>((n - 1) / 2 + 1);
    for (long k = 1; k <= n; ++k) v.push_back(centre - (c - static_cast<double>(k)) * step);
    return v;
  }
};

TEST_F(MLProfileTest, PointValuesAroundTheCentre) {
  struct Case {
    double centre, step;
    int n;
  } cases[] = {{1, 0.1, 25}, {1, 0.1, 3}, {0.5, 0.25, 5}, {-3, 1e-3, 101}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    ports.transcript.clear();
    app.fw.LastEvalValid = 0;
    app.fw.ParValue(1) = c.centre;
    app.fw.ParStep(1) = c.step;
    Dialogue("1", std::to_string(c.n));
    Reminder();
    Evaluate();
    EXPECT_EQ(Xs(), Expected(c.centre, c.step, c.n));
    EXPECT_TRUE(ports.Done());
  }
  // 25 points from centre 1 and step 0.1: -0.2, ..., 1 (point 13), ..., 2.2.
  app.fw.ParValue(1) = 1;
  app.fw.ParStep(1) = 0.1;
  app.fw.LastEvalValid = 0;
  Dialogue("1", "25");
  Reminder();
  Evaluate();
  EXPECT_NEAR(app.fw.ProfileParValues(1), -0.2, 1e-15);
  EXPECT_EQ(app.fw.ProfileParValues(13), 1);
  EXPECT_NEAR(app.fw.ProfileParValues(25), 2.2, 1e-15);
  EXPECT_EQ(ml->CentreIndex, 13);
}

TEST_F(MLProfileTest, NegativeStepIsComputedDownwardsThenReversed) {
  // Points computed from 1.5 down to 0.5; equal lowest values at 1.25 and
  // 0.75: the first computed wins, which after the reversal is the higher value.
  objective = [](const rt::Array<double>& P) { return std::fabs(std::fabs(P(1) - 1) - 0.25) * 10; };
  app.fw.ParValue(1) = 1;
  app.fw.ParStep(1) = -0.25;
  std::vector<double> computed;
  objective = [&, f = objective](const rt::Array<double>& P) {
    computed.push_back(P(1));
    return f(P);
  };
  Dialogue("1", "5");
  Reminder();
  Evaluate();
  EXPECT_EQ(computed, (std::vector<double>{1.5, 1.25, 1, 0.75, 0.5}));
  EXPECT_EQ(Xs(), (std::vector<double>{0.5, 0.75, 1, 1.25, 1.5}));
  EXPECT_EQ(Ls(), (std::vector<double>{1.25, 0, 1.25, 0, 1.25}));  // objective / 2
  // Computed at point 2 (1.25, the first of the tie), mirrored to point 4.
  EXPECT_EQ(ml->LowestIndex, 4);
  EXPECT_EQ(app.fw.ProfiledEstimate, 1.25);
  EXPECT_EQ(ml->ProfileStep, 0.25);
  EXPECT_EQ(app.fw.ParStep(1), -0.25);  // the parameter keeps its negative step
  EXPECT_EQ(app.fw.ParValue(1), 1);
  EXPECT_EQ(app.fw.ProfileLikelihood(0), 0);
}

TEST_F(MLProfileTest, SingleEvaluationsWithPriorsAndTheirProgress) {
  objective = [](const rt::Array<double>&) { return 10.0; };
  app.fw.BayesPriorsOn = "on";
  Hook<PriorsHook>(app).on.Calc_PriorPenalty = [this](const rt::Array<double>&) {
    app.fw.PriorPenalty = 3;
    return 3.0;
  };
  app.fw.ParValue(1) = 0.125;
  app.fw.ParStep(1) = 0.0625;
  std::vector<std::string> s1;
  bool menuVisible = false, barVisible = false;
  ports.onYield = [&] {
    const auto& p = app.Form<frmMain>().stbMain5.Props().panels[0];
    if (!p.empty() && (s1.empty() || s1.back() != p)) s1.push_back(p);
    menuVisible = menuVisible || app.Form<frmMain>().mnuMLInt.Props().visible;
    barVisible = barVisible || app.Form<frmMain>().stbMain4.Props().visible;
  };
  Dialogue("1", "5");
  Reminder();
  Evaluate();
  // (objective + prior penalty) / CovConstant = (10 + 3) / 2.
  EXPECT_EQ(Ls(), std::vector<double>(5, 0.0));  // rebased by the integration
  EXPECT_EQ(ml->LowestValue, 6.5);
  EXPECT_EQ(evaluations, 5);
  EXPECT_EQ(nfs, std::vector<int32_t>(5, 1));
  EXPECT_EQ(app.fw.FunctionCalls, 0);
  ASSERT_EQ(s1.size(), 5u);
  EXPECT_EQ(s1[2], "Calculating profile point 3 of 5, Value of parameter # 1 which is being "
                   "profiled is: 1.2500E-01");
  EXPECT_TRUE(menuVisible);
  EXPECT_TRUE(barVisible);
  EXPECT_FALSE(app.Form<frmMain>().mnuMLInt.Props().visible);
  EXPECT_FALSE(app.Form<frmMain>().stbMain4.Props().visible);
  EXPECT_EQ(Panel(1), "");
  EXPECT_EQ(Panel4(1), "");
  EXPECT_EQ(Panel4(2), "");
}

TEST_F(MLProfileTest, RemainingPointsAndTime) {
  MLEvaluation m;
  ML_TimeLeft(m, 50, 5, 25);
  EXPECT_EQ(m.SecondsLeft, 200);
  EXPECT_EQ(m.MinutesText + ":" + m.SecondsText, "3:20");
  ML_TimeLeft(m, 125, 1, 2);
  EXPECT_EQ(m.MinutesText + ":" + m.SecondsText, "2:05");
  ML_TimeLeft(m, 2.5, 1, 2);  // a half rounds to even
  EXPECT_EQ(m.SecondsLeft, 2);

  std::vector<std::string> texts;
  ports.onYield = [&] {
    const std::string t = Panel4(1) + "|" + Panel4(2);
    if (t != "|" && (texts.empty() || texts.back() != t)) texts.push_back(t);
    ports.timer += 10;  // ten seconds between yields
  };
  Dialogue("1", "3");
  Reminder();
  Evaluate();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "Minimizations remaining:  2|Estimated time remaining (m:s): 0:40");
  EXPECT_EQ(texts[2], "Minimizations remaining:  0|Estimated time remaining (m:s): 0:00");
}

TEST_F(MLProfileTest, InterruptAtSeveralPoints) {
  struct Case {
    int at;
    int answer;
    int kept;  // points integrated
  } cases[] = {
      {10, rt::vbYes, 7},   // 8 left, trimmed to an odd count
      {13, rt::vbYes, 11},  // 11 left
      {4, rt::vbYes, 0},    // 2 left: nothing to show
      {3, rt::vbYes, 0},    // 1 left
      {1, rt::vbYes, 0},    // -1 left
      {6, rt::vbNo, 25},    // the point counts and the profile goes on
  };
  // The lowest value at 0, point 3 (1 - 10 x 0.1), among every count kept.
  objective = [](const rt::Array<double>& P) { return P(1) * P(1) + 1; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    ports.transcript.clear();
    app.UnloadForm<frmMaxLike>();
    plots = 0;
    app.fw.ParValue(1) = 1;
    app.fw.ParStep(1) = 0.1;
    app.fw.LastEvalValid = 0;
    ports.onYield = [&] {
      if (app.fw.ProfilePoint == c.at && app.Form<frmMain>().stbMain5.Props().panels[0].size() > 0 &&
          !app.fw.InterruptML && ports.transcript.back().title != "Maximum-likelihood calculations")
        app.Form<frmMain>().mnuInterruptML.Click();
    };
    Dialogue("1", "25");
    ports.Msg("Maximum-likelihood calculations", "Interrupt received.  Quit calculations?", c.answer);
    Reminder();
    Evaluate();
    EXPECT_EQ(app.fw.NProfilePoints, c.kept);
    EXPECT_EQ(plots, c.kept ? 1 : 0);
    EXPECT_EQ(TableShown(), c.kept > 0);
    EXPECT_EQ(app.fw.LastEvalValid, c.kept ? 1 : 0);
    EXPECT_FALSE(app.fw.InterruptML);
    if (c.kept) {
      EXPECT_EQ(app.Form<frmMaxLike>().rtbMaxLike.Props().text.find(" " + std::to_string(c.kept + 1) + "    "),
                std::string::npos);
      // Every region value lies in 0..1 (an even count gave negative ones).
      for (long k = 1; k <= c.kept; ++k) {
        EXPECT_GE(app.fw.ProfileModeRegion(k), 0);
        EXPECT_LE(app.fw.ProfileModeRegion(k), 1 + 1e-12);
      }
      EXPECT_NEAR(app.fw.ProfileCumulative(c.kept), 1, 1e-12);
    }
    EXPECT_EQ(app.fw.ParValue(1), 1);
    EXPECT_EQ(app.fw.ParStep(1), 0.1);
    // No progress of the run that ended stays on the status bars.
    auto& m = app.Form<frmMain>();
    for (rt::Control* bar : {&m.stbMain2, &m.stbMain3, &m.stbMain4, &m.stbMain5})
      for (int i = 1; i <= bar->PanelCount(); ++i)
        EXPECT_EQ(bar->Props().panels[static_cast<std::size_t>(i - 1)], "")
            << bar->Name() << " " << i;
    EXPECT_TRUE(ports.Done());
  }
}

TEST_F(MLProfileTest, EvenCountKeepsItsLowestPoint) {
  // The lowest value at point 8 (x = 1 - 5 x 0.1); a quit at point 10 keeps
  // 8 points, and the odd count drops the first so that point 8 stays.
  objective = [](const rt::Array<double>& P) { return (P(1) - 0.5) * (P(1) - 0.5) + 1; };
  ports.onYield = [&] {
    if (app.fw.ProfilePoint == 10 && !app.fw.InterruptML &&
        ports.transcript.back().title != "Maximum-likelihood calculations")
      app.Form<frmMain>().mnuInterruptML.Click();
  };
  Dialogue("1", "25");
  ports.Msg("Maximum-likelihood calculations", rt::vbYes);
  Reminder();
  Evaluate();
  ASSERT_EQ(app.fw.NProfilePoints, 7);
  EXPECT_NEAR(app.fw.ProfileParValues(1), -0.1, 1e-12);  // point 2 of the run
  EXPECT_NEAR(app.fw.ProfileParValues(7), 0.5, 1e-12);   // point 8 of the run
  EXPECT_EQ(ml->LowestIndex, 7);
  EXPECT_EQ(app.fw.ProfileParValues(8), 0);
  EXPECT_EQ(plots, 1);
  EXPECT_TRUE(TableShown());
  EXPECT_TRUE(ports.Done());
}

TEST_F(MLProfileTest, WayOutRestoresValueStepAndCount) {
  // Parameters 1 and 2 adjustable: the Simplex runs at each point.
  objective = [](const rt::Array<double>& P) {
    return (P(1) - 1) * (P(1) - 1) * 8 + (P(2) - 2) * (P(2) - 2);
  };
  Parameters({1, 2}, {0.1, 0.5});
  ASSERT_EQ(app.fw.NAdj, 2);
  Dialogue("1", "3");
  Reminder();
  Evaluate();
  const auto& fw = app.fw;
  EXPECT_EQ(fw.ParValue(1), 1);
  EXPECT_EQ(fw.ParStep(1), 0.1);
  EXPECT_EQ(fw.NAdj, 2);
  EXPECT_EQ(fw.MinArraysReady, 0);
  EXPECT_EQ(fw.MLModeOn, "off");
  EXPECT_EQ(fw.CovResultsOn, "off");
  EXPECT_EQ(fw.CovResults.UBound(1), 1);
  EXPECT_EQ(fw.ParValue(2), 2);  // the fit as it was, not where the minimiser left it
  EXPECT_EQ(fw.LastEvalKind, "ML");
  EXPECT_EQ(fw.LastEvalValid, 1);
  EXPECT_TRUE(app.Form<frmMenu>().VisibleState());
  EXPECT_TRUE(TableShown());
  EXPECT_EQ(plots, 1);
  // L(k) = objective at the conditional minimum / CovConstant: 8 x 0.01 / 2 either side.
  EXPECT_NEAR(fw.ProfileLikelihood(1), 0.04, 1e-6);
  EXPECT_EQ(fw.ProfileLikelihood(2), 0);
  EXPECT_EQ(ports.transcript.back().title, "A friendly reminder");
  EXPECT_EQ(ports.transcript.back().style, 48);
}

TEST_F(MLProfileTest, EndingsOfTheDialogueChangeNothingAndOfferNoReplay) {
  // A completed Bayesian profile in the arrays.
  auto& fw = app.fw;
  fw.LastEvalKind = "BP";
  fw.LastEvalValid = 1;
  fw.NProfilePoints = 3;
  fw.ProfileParValues.ReDim(0, 3);
  fw.ProfileParValues(3) = 1;
  ports.Msg(kML, rt::vbOK).Msg(kML, rt::vbNo);
  Evaluate();
  EXPECT_EQ(fw.LastEvalKind, "BP");  // not relabelled as a maximum-likelihood profile
  EXPECT_EQ(fw.LastEvalValid, 1);
  EXPECT_EQ(fw.MLModeOn, "off");
  EXPECT_EQ(fw.NAdj, 1);
  EXPECT_EQ(ports.transcript.size(), 2u);  // no reminder before the editor

  Opening();
  ports.Input(kML, "");
  Evaluate();
  EXPECT_EQ(fw.LastEvalKind, "BP");
  EXPECT_TRUE(ports.Done());
}

// Cancel at the constant and at the number of points ends the evaluation,
// as Cancel at the parameter does: nothing is profiled, no editor shown.
TEST_F(MLProfileTest, CancelAtTheConstantOrThePointsEndsTheEvaluation) {
  for (int at : {0, 1}) {
    SCOPED_TRACE(at);
    ports.Msg(kML, rt::vbOK).Msg(kML, rt::vbYes);
    if (at == 0) {
      ports.Input("Enter constant", "");
    } else {
      ports.Input("Enter constant", "0.5").Input(kML, "1").Input(kML, "");
    }
    Evaluate();
    EXPECT_TRUE(ports.Done());
    EXPECT_EQ(editorShows, 0);
    EXPECT_EQ(plots, 0);
    EXPECT_EQ(app.fw.MLModeOn, "off");
    EXPECT_TRUE(app.Form<frmMenu>().VisibleState());
  }
}

TEST_F(MLProfileTest, ReminderFollowsTheEditorEvenAfterTheZeroStepMessage) {
  edits = [this] { app.fw.ParStep(1) = 0; };
  Dialogue("1", "5");
  ports.Msg(kML, "The parameter chosen has a step size of zero; please try again", rt::vbOK);
  Reminder();
  Evaluate();
  EXPECT_EQ(app.fw.NProfilePoints, 0);
  EXPECT_EQ(app.fw.ParStep(1), 0.1);  // the step as it was before the evaluation
  EXPECT_TRUE(ports.Done());
}

TEST_F(MLProfileTest, ReplayShowsThePreviousProfileWithoutEvaluating) {
  app.fw.ParValue(1) = 1;
  app.fw.ParStep(1) = 0.1;
  Dialogue("1", "5");
  Reminder();
  Evaluate();
  const std::string table = app.Form<frmMaxLike>().rtbMaxLike.Props().text;
  app.UnloadForm<frmMaxLike>();
  evaluations = 0;
  app.fw.ParValue(1) = 7;
  ports.transcript.clear();
  Opening(true, rt::vbNo);
  Evaluate();
  EXPECT_EQ(evaluations, 0);
  EXPECT_EQ(plots, 2);
  EXPECT_EQ(ports.beeps, 1);  // only the profile beeped
  EXPECT_EQ(app.fw.ParValue(1), 7);
  EXPECT_EQ(app.Form<frmMaxLike>().rtbMaxLike.Props().text, table);
  EXPECT_EQ(ports.transcript.size(), 3u);  // no constant, no reminder
  EXPECT_TRUE(ports.Done());

  // Any repacking withdraws the offer.
  Pack_Adjustable(app);
  Opening();
  ports.Input(kML, "");
  Evaluate();
  EXPECT_TRUE(ports.Done());
}

TEST_F(MLProfileTest, PriorProfileWithdrawsTheReplay) {
  Dialogue("1", "5");
  Reminder();
  Evaluate();
  ASSERT_TRUE(ML_ReplayPossible(app.fw));
  // The prior profile fills the same arrays and integrates them.
  double e = 0, d = 0, s = 0;
  app.Form<frmSetPriors>().IntegrateProfile(e, d, s, ml->LowestIndex, ml->ProfileStep);
  EXPECT_EQ(app.fw.LastEvalValid, 0);
  EXPECT_FALSE(ML_ReplayPossible(app.fw));
}

TEST_F(MLProfileTest, MarquardtPathAndItsCancelledDerivativeQuestion) {
  // Parameter 2 minimised "by Marquardt": a stand-in that puts it at its
  // conditional minimum 2 - x / 4 for the point's x.
  objective = [](const rt::Array<double>& P) {
    return (P(1) - 1) * (P(1) - 1) * 8 + 4 * (P(2) - 2 + (P(1) - 1) / 4) * (P(2) - 2 + (P(1) - 1) / 4);
  };
  Parameters({1, 2}, {0.1, 0.5});
  int runs = 0;
  auto& minimisers = Hook<MinimisersHook>(app);
  minimisers.on.Choose_Derivatives = [this] {
    app.fw.DerivMode = "N";
    return DerivativeChoice::Numerical;
  };
  minimisers.on.Run_Marquardt = [&] {
    ++runs;
    app.fw.ParValue(2) = 2 - (app.fw.ParValue(1) - 1) / 4;
    return SearchOutcome::Minimum;
  };
  Dialogue("1", "3", false);
  Reminder();
  Evaluate();
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(app.fw.GridValues.UBound(3), 2);
  EXPECT_DOUBLE_EQ(app.fw.ProfileLikelihood(1), 0.04);
  EXPECT_EQ(app.fw.NProfilePoints, 3);

  minimisers.on.Choose_Derivatives = [this] {
    app.fw.DerivMode = "";
    return DerivativeChoice::Cancelled;
  };
  app.fw.ParValue(1) = 1.5;
  app.fw.LastEvalValid = 0;
  Dialogue("1", "3", false);
  Reminder();
  Evaluate();
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(app.fw.ParValue(1), 1.5);
  EXPECT_EQ(app.fw.ParStep(1), 0.1);
  EXPECT_EQ(app.fw.NAdj, 2);
  EXPECT_EQ(app.fw.MLModeOn, "off");
  EXPECT_TRUE(ports.Done());
}

TEST_F(MLProfileTest, QuitInsideTheSimplexAtSeveralPoints) {
  objective = [](const rt::Array<double>& P) {
    return (P(1) - 1) * (P(1) - 1) * 8 + (P(2) - 2) * (P(2) - 2);
  };
  for (int at : {2, 6, 7}) {
    SCOPED_TRACE(at);
    Parameters({1, 2}, {0.1, 0.5});
    ports.transcript.clear();
    bool stopped = false;
    ports.onYield = [&] {
      if (app.fw.ProfilePoint == at && !stopped && app.IsLoaded<frmSimplex>() && state->Iterations == 2) {
        stopped = true;
        simplex().cmdStop.Click();
      }
    };
    Dialogue("1", "9");
    ports.Msg("Simplex interrupt", "Interrupt received. Do you want to quit the ML procedure?", rt::vbYes);
    Reminder();
    Evaluate();
    const int left = at - 2;
    EXPECT_EQ(app.fw.NProfilePoints, left < 3 ? 0 : left % 2 ? left : left - 1);
    EXPECT_EQ(app.fw.ParValue(1), 1);
    EXPECT_EQ(app.fw.ParStep(1), 0.1);
    EXPECT_EQ(app.fw.NAdj, 2);
    EXPECT_TRUE(ports.Done());
  }
}

TEST_F(MLProfileTest, ModelErrorEndsTheProfileAsAQuitAndRestoresTheParameter) {
  objective = [this](const rt::Array<double>& P) -> double {
    if (evaluations == 6) throw rt::RuntimeError(6, "Overflow");
    return P(1) * P(1);
  };
  Dialogue("1", "9");
  ports.Msg("Maximum-likelihood calculations", rt::vbOK);
  Reminder();
  Evaluate();
  EXPECT_EQ(app.fw.NProfilePoints, 3);  // points 1 to 4 kept, trimmed to 3
  EXPECT_EQ(app.fw.ParValue(1), 1);
  EXPECT_EQ(app.fw.ParStep(1), 0.1);
  EXPECT_EQ(app.fw.MLModeOn, "off");
  EXPECT_TRUE(ports.Done());
}

// The profile of one parameter of a correlated quadratic with the other
// re-minimised by the Simplex at every point. With the objective
// -2 ln L = a x^2 + 2 b x y + c y^2 the conditional minimum over y is
// (a - b^2 / c) x^2, so the profile is a normal distribution with
// SD = 1 / sqrt(a - b^2 / c) (a = 3, b = 1.2, c = 0.8: 1 / sqrt(1.2)).
TEST_F(MLProfileTest, CorrelatedQuadraticGivesTheConditionalStandardError) {
  const double a = 3, b = 1.2, c = 0.8;
  const double sd = 1 / std::sqrt(a - b * b / c);
  objective = [=](const rt::Array<double>& P) {
    const double x = P(1), y = P(2);
    return a * x * x + 2 * b * x * y + c * y * y;
  };
  Parameters({0, 0}, {sd * 12 / 100, 0.5});  // 101 points over +- 6 SD
  app.fw.ConvergenceTC = 1e-12;
  Dialogue("1", "101");
  Reminder();
  Evaluate();
  EXPECT_NEAR(ml->EstimatedSE, sd, 1e-4);
  EXPECT_NEAR(ml->ExpectedValue, 0, 1e-4);
  EXPECT_EQ(app.fw.ProfiledEstimate, 0);
  // The marginal SD (from the inverse Hessian) is the same number: the
  // profile of a quadratic is exact. The unconditional SD with y held at 0
  // would be 1 / sqrt(a) = 0.577, far from it.
  EXPECT_GT(std::fabs(ml->EstimatedSE - 1 / std::sqrt(a)), 0.3);
}

}  // namespace
}  // namespace ostrivel::testing

namespace ostrivel::testing {
namespace {

// However the profile ends, every value, step and fuse code is what it was
// before the evaluation began: the profile's minimisations, the dialogue's
// editor and a quit do not leave their points in the user's fit.
class MLHeldSetTest : public MLProfileTest {
 protected:
  MLHeldSetTest() {
    objective = [](const rt::Array<double>& P) {
      return (P(1) - 1) * (P(1) - 1) * 8 + (P(2) - 2) * (P(2) - 2) + (P(3) - 3) * (P(3) - 3) +
             (P(4) - 3) * (P(4) - 3);
    };
    Start();
    before = {app.fw.ParValue.vec(), app.fw.ParStep.vec()};
    fuses = app.fw.ParFuse.vec();
  }
  // Parameters 2 and 3 away from their conditional minimum, so that any
  // point's minimisation moves them; 3 and 4 fused.
  void Start() {
    app.fw.ParFuse.ReDim(0, 4, "~~");
    app.fw.ParFuse(3) = app.fw.ParFuse(4) = "B";
    Parameters({1, 2.25, 3.5, 3.5}, {0.1, 0.5, 0.25, 0.25});
  }
  void ExpectTheSetAsBefore() {
    EXPECT_EQ(app.fw.ParValue.vec(), before.first);
    EXPECT_EQ(app.fw.ParStep.vec(), before.second);
    EXPECT_EQ(app.fw.ParFuse.vec(), fuses);
    EXPECT_EQ(app.fw.HeldParameters, nullptr);
  }
  std::pair<std::vector<double>, std::vector<double>> before;
  std::vector<std::string> fuses;
};

TEST_F(MLHeldSetTest, EveryEndingGivesTheFitBack) {
  enum class End { Completed, Marquardt, QuitInSimplex, ModelError, ZeroStepAfterEdits };
  for (End end : {End::Completed, End::Marquardt, End::QuitInSimplex, End::ModelError,
                  End::ZeroStepAfterEdits}) {
    SCOPED_TRACE(static_cast<int>(end));
    Start();
    ports.transcript.clear();
    edits = [this, end] {
      // The user moves the centre, a step and a fuse code in the editor.
      app.fw.ParValue(1) = 1.05;
      app.fw.ParStep(2) = 0.3;
      app.fw.ParFuse(4) = "~~";
      if (end == End::ZeroStepAfterEdits) app.fw.ParStep(1) = 0;
    };
    int calls = 0;
    const Objective bowl = objective;
    if (end == End::ModelError)
      objective = [&calls, bowl](const rt::Array<double>& P) -> double {
        if (++calls == 40) throw rt::RuntimeError(6, "Overflow");
        return bowl(P);
      };
    bool stopped = false;
    ports.onYield = [&] {
      if (end == End::QuitInSimplex && app.fw.ProfilePoint == 4 && !stopped &&
          app.IsLoaded<frmSimplex>() && state->Iterations == 2) {
        stopped = true;
        simplex().cmdStop.Click();
      }
    };
    Dialogue("1", "7", end != End::Marquardt);
    if (end == End::Marquardt)
      ports.Msg("Marquardt minimization", rt::vbNo)
          .Msg("Marquardt minimization", rt::vbOK)
          .Msg("Marquardt minimization", rt::vbNo);
    if (end == End::QuitInSimplex)
      ports.Msg("Simplex interrupt", "Interrupt received. Do you want to quit the ML procedure?",
                rt::vbYes);
    if (end == End::ModelError) ports.Msg("Simplex error", rt::vbOK);
    if (end == End::ZeroStepAfterEdits) ports.Msg(kML, rt::vbOK);
    ports.AnswerDefaults();
    Evaluate();
    ports.AnswerDefaults(false);
    ports.onYield = nullptr;
    objective = bowl;
    if (end != End::ZeroStepAfterEdits) EXPECT_GT(evaluations, 20);
    ExpectTheSetAsBefore();
    EXPECT_EQ(app.fw.MLModeOn, "off");
  }
}

// Quitting the program in the middle of a profile and saving the algorithm
// data writes the fit as it was, not a profile point with its step 0; the
// running profile is not disturbed by the save.
TEST_F(MLHeldSetTest, ASaveOfferedDuringTheProfileWritesTheFit) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("ostrivel_mlquit_" + std::to_string(::getpid()) + ".alg"))
                               .string();
  std::vector<double> running;
  ports.onYield = [&] {
    if (app.fw.ProfilePoint != 3 || !running.empty() || !app.IsLoaded<frmSimplex>()) return;
    running = app.fw.ParValue.vec();
    ports.Msg("Exit Ostrivel", rt::vbYes).Msg("What about algorithm data?", rt::vbYes).Save(path);
    Run_QuitDialogue(app);
  };
  Dialogue("1", "7");
  EXPECT_THROW(Evaluate(), rt::testing::ProgramEnded);
  ports.onYield = nullptr;
  ASSERT_FALSE(running.empty());
  ASSERT_NE(running[1], before.first[1]);  // the profile had moved parameter 1
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  std::vector<std::string> lines;
  for (int i = 0; i < 4 && std::getline(in, line); ++i) lines.push_back(line);
  std::filesystem::remove(path);
  ASSERT_EQ(lines.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(std::stod(lines[i].substr(0, 14)), before.first[i + 1], 1e-12) << lines[i];
    EXPECT_NEAR(std::stod(lines[i].substr(14, 16)), before.second[i + 1], 1e-12) << lines[i];
  }
  // The hold ended with the evaluation, which put the fit back.
  ExpectTheSetAsBefore();
}

}  // namespace
}  // namespace ostrivel::testing
