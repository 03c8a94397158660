// The Marquardt search driver end to end on toy objectives: pinned counts and
// results, the Lambda schedule and its two ways to frustration, the iteration
// limit, the stop dialogue in both modes, the bootstrap's silences, the
// maximum-likelihood profile storage and the failures of the solve.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "marquardt_fixture.h"
#include "minimisers/min_log.h"

namespace ostrivel::testing {
namespace {

std::string Text17(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}

const std::string kFrustration =
    "Consider that:\r\n"
    "      (1) you're already at an acceptable minimum,\r\n"
    "      (2) at least one parameter is too near a boundary,\r\n"
    "      (3) at least one parameter is dead wrt the likelihood function,\r\n"
    "      (4) a penalty function is affecting performance of the derivatives or parameter "
    "improvements,\r\n"
    "      (5) there are numerical inaccuracies near the current minimum, or\r\n"
    "      (6) the model, or its implementation, is flawed";
const std::string kStopped = "Maximum number of iterations reached or an interrupt was received";

class MarquardtRunTest : public MarquardtFixture {
 protected:
  std::vector<double> Values() {
    std::vector<double> v;
    for (long i = 1; i <= app.fw.NPar; ++i) v.push_back(app.fw.ParValue(i));
    return v;
  }
  // Trial evaluations after the initial one, counted by the objective.
  long trials = 0;
  long CountTrial(const rt::Array<double>&) {
    if (IsTrial()) ++trials;
    return trials;
  }
};

TEST_F(MarquardtRunTest, ToyObjectivesReachTheirMinimaWithPinnedCounts) {
  struct Case {
    const char* name;
    Objective f;
    std::vector<double> values, steps;
    double tc;
    int iterations, calls, verifications;
    std::vector<double> best;
    std::vector<double> exact;  // the true minimum
    double tolerance;
  } cases[] = {
      // The quadratic's minimum by hand (exact fractions): -C^-1 b = (-149/332, 135/166, -3/83).
      {"quadratic", Quadratic{}, {0, 0, 0}, {1, 1, 1}, 1e-8, 3, 40, 1,
       {-0.448795180719881, 0.81325301204474532, -0.036144578320237299},
       {-149.0 / 332, 135.0 / 166, -3.0 / 83}, 1e-10},
      {"Rosenbrock", Rosenbrock, {-1.2, 1}, {0.1, 0.1}, 1e-10, 22, 187, 1,
       {0.99980013530499701, 0.99960030896448238}, {1, 1}, 1e-3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    objective = c.f;
    Marquardt(c.values, c.steps);
    app.fw.ConvergenceTC = c.tc;
    nfs.clear();
    evaluations = 0;
    ports.Msg("Marquardt minimum", "Minimum found using Marquardt!", rt::vbOK);
    RunMarquardt();
    EXPECT_TRUE(ports.Done());
    EXPECT_EQ(mq().Ending, MarquardtEnding::Converged);
    EXPECT_EQ(mq().Iterations, c.iterations);
    EXPECT_EQ(app.fw.FunctionCalls, c.calls);
    EXPECT_EQ(mq().VerifyCount, c.verifications);
    std::string got;
    for (double v : Values()) got += Text17(v) + ", ";
    EXPECT_EQ(Values(), c.best) << got;
    for (std::size_t i = 0; i < c.exact.size(); ++i)
      EXPECT_NEAR(Values()[i], c.exact[i], c.tolerance);
    EXPECT_EQ(mq().Objective, c.f(app.fw.ParValue));  // the final evaluation's
    // Every counted call has the running count as its task code; the probes
    // of each verification and the final evaluation have 1 and are not counted.
    const long n = app.fw.NAdj;
    ASSERT_EQ(static_cast<long>(nfs.size()), c.calls + 2 * n * c.verifications + 1);
    for (int k = 0; k < c.calls; ++k) EXPECT_EQ(nfs[static_cast<std::size_t>(k)], k + 1);
    for (std::size_t k = static_cast<std::size_t>(c.calls); k < nfs.size(); ++k)
      EXPECT_EQ(nfs[k], 1);
    EXPECT_TRUE(window().IsLoaded());
    EXPECT_FALSE(window().cmdStop.Enabled());
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(Panel(i), "") << i;
    EXPECT_NE(window().rtbMarquardt.Props().text.find(
                  "This result required " + std::to_string(c.iterations) + " iterations and " +
                  std::to_string(c.calls) + " function calls\r\n"),
              std::string::npos);
  }
}

// Every trial after the start is rejected: Lambda rises tenfold each time from
// 0.001, and the 24th rejection takes it above 1E+20 before a 25th trial.
// After the search every member of a fuse group holds the group's estimate.
TEST_F(MarquardtRunTest, FusedFollowersHoldTheirGroupsEstimate) {
  objective = [](const rt::Array<double>& P) {
    const double a = P(1) - 1, b = P(2) + P(3) - 3;  // minimum with P(2) = P(3) = 1.5
    return a * a + b * b;
  };
  app.fw.ParFuse.ReDim(0, 3, "~~");
  app.fw.ParFuse(2) = app.fw.ParFuse(3) = "A";
  Marquardt({0, 0, 0}, {0.5, 0.5, 0.5});
  ports.AnswerDefaults();
  RunMarquardt();
  EXPECT_NEAR(app.fw.ParValue(2), 1.5, 1e-3);
  EXPECT_EQ(app.fw.ParValue(3), app.fw.ParValue(2));
}

TEST_F(MarquardtRunTest, FrustrationAfterTwentyFourRejections) {
  objective = [&](const rt::Array<double>& P) { return CountTrial(P) ? 1e6 : Quadratic{}(P); };
  Marquardt({0, 0, 0}, {1, 1, 1});
  ports.Msg("Marquardt quits in frustration", kFrustration, rt::vbOK);
  RunMarquardt();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(ports.transcript.back().style, 64);
  EXPECT_EQ(trials, 24);
  EXPECT_EQ(mq().Lambda, 1e21);
  EXPECT_EQ(mq().Iterations, 0);
  EXPECT_EQ(mq().VerifyCount, 0);
  EXPECT_EQ(mq().Ending, MarquardtEnding::Frustrated);
  EXPECT_EQ(Values(), (std::vector<double>{0, 0, 0}));
  EXPECT_FALSE(window().IsLoaded());
  EXPECT_EQ(app.fw.FunctionCalls, 1 + 12 + 24);
}

// After two accepted steps Lambda stands at 1E-05, so 25 rejections leave it
// at 1E+20: the 26th solved point is not evaluated, the current point is
// verified instead, and a verification that finds nothing better frustrates.
TEST_F(MarquardtRunTest, TwentyFiveRejectionsLeadToTheVerification) {
  // The accepted trials fall by 100 each, so the tolerance test never passes.
  objective = [&](const rt::Array<double>& P) {
    const long t = CountTrial(P);
    if (t == 0) return Quadratic{}(P);
    if (t <= 2 && IsTrial()) return Quadratic{}(P) - 100.0 * static_cast<double>(t);
    return IsTrial() ? 1e6 : Quadratic{}(P);
  };
  Marquardt({0, 0, 0}, {1, 1, 1});
  std::vector<std::string> panels;
  ports.onYield = [&] {
    if (panels.empty() && Panel(3).rfind("Axial function call", 0) == 0)
      panels.push_back(Panel(1));
  };
  ports.Msg("Marquardt quits in frustration", kFrustration, rt::vbOK);
  keepVectors = true;
  RunMarquardt();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(trials, 27);
  EXPECT_EQ(mq().Iterations, 2);
  EXPECT_EQ(mq().VerifyCount, 1);
  EXPECT_EQ(mq().Lambda, 1e20);
  EXPECT_EQ(panels, (std::vector<std::string>{"Verifying convergence by performing an axial search"}));
  // The last six evaluations are the probes around the current point, task code 1.
  ASSERT_GE(nfs.size(), 6u);
  for (std::size_t k = nfs.size() - 6; k < nfs.size(); ++k) EXPECT_EQ(nfs[k], 1);
  EXPECT_EQ(mq().Ending, MarquardtEnding::Frustrated);
  EXPECT_FALSE(window().IsLoaded());
}

// The same, but one probe is better: the search restarts from it with fresh
// derivatives and Lambda back at 0.001, and the next accepted step reaches
// the iteration limit.
TEST_F(MarquardtRunTest, ABetterProbeAfterTheRejectionsRestartsTheSearch) {
  bool restarted = false;
  long stencilAfterRestart = 0;
  double before = 0;
  std::vector<double> restartPoint;
  objective = [&](const rt::Array<double>& P) {
    const long t = CountTrial(P);
    if (restarted && IsStencil()) {
      if (restartPoint.empty()) restartPoint = Values();
      ++stencilAfterRestart;
    }
    if (t == 0) return Quadratic{}(P);
    if (IsProbe()) {
      if (P(2) > app.fw.MarquardtTrial(2)) {  // parameter 2's plus probe
        restarted = true;
        before = app.fw.MarquardtTrial(2);
        return -5000.0;
      }
      return Quadratic{}(P);
    }
    if (restarted) return -1e9;
    if (t <= 2 && IsTrial()) return Quadratic{}(P) - 100.0 * static_cast<double>(t);
    return IsTrial() ? 1e6 : Quadratic{}(P);
  };
  Marquardt({0, 0, 0}, {1, 2, 1});
  app.fw.MaxIterations = 3;
  ports.Msg("Marquart minimization stopped", kStopped, rt::vbOK);
  RunMarquardt();
  EXPECT_TRUE(ports.Done());
  EXPECT_TRUE(restarted);
  EXPECT_EQ(stencilAfterRestart, 12);  // fresh derivatives at the better point
  EXPECT_EQ(mq().VerifyCount, 1);
  EXPECT_EQ(mq().Iterations, 3);
  EXPECT_EQ(mq().Ending, MarquardtEnding::Stopped);
  // Lambda from 0.001 at the restart: one accepted step ending the run leaves it there.
  EXPECT_EQ(mq().Lambda, 0.001);
  EXPECT_TRUE(window().IsLoaded());
  EXPECT_TRUE(window().cmdStop.Enabled());
  // Parameter 2 moved by the step reduction fraction times its step.
  ASSERT_FALSE(restartPoint.empty());
  EXPECT_EQ(restartPoint[1], before + 0.1 * 2);
}

// The iteration limit is a ceiling: after a restart past it the next step
// that does not converge stops the run. Two basins: the first step converges
// in the near one (d < 2), the probe 10 to the right finds the far one, and
// the step there falls by 9.
TEST_F(MarquardtRunTest, TheIterationLimitStopsARunThatRestartedPastIt) {
  objective = [](const rt::Array<double>& P) {
    const double x = P(1);
    return std::min((x - 10) * (x - 10), (x - 23) * (x - 23) - 20);
  };
  Marquardt({9}, {100});
  app.fw.ConvergenceTC = 2;
  app.fw.MaxIterations = 1;
  ports.Msg("Marquart minimization stopped", kStopped, rt::vbOK);
  RunMarquardt();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(mq().Ending, MarquardtEnding::Stopped);
  EXPECT_EQ(mq().Iterations, 2);
  EXPECT_EQ(mq().VerifyCount, 1);
  EXPECT_NEAR(app.fw.ParValue(1), 23, 0.01);
}

TEST_F(MarquardtRunTest, IterationLimitAndToleranceZero) {
  // A tolerance of 0 never passes: the limit stops the run.
  objective = Rosenbrock;
  Marquardt({-1.2, 1}, {0.1, 0.1});
  app.fw.ConvergenceTC = 0;
  app.fw.MaxIterations = 3;
  ports.Msg("Marquart minimization stopped", kStopped, rt::vbOK);
  RunMarquardt();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(mq().Ending, MarquardtEnding::Stopped);
  EXPECT_EQ(mq().Iterations, 3);
  EXPECT_EQ(mq().VerifyCount, 0);

  // A limit of 0 never stops it by count: only the user does.
  Marquardt({-1.2, 1}, {0.1, 0.1});
  app.fw.ConvergenceTC = 0;
  app.fw.MaxIterations = 0;
  bool clicked = false;
  ports.onYield = [&] {
    if (!clicked && mq().Iterations == 50) {
      clicked = true;
      window().cmdStop.Click();
    }
  };
  ports.Msg("Marquardt interrupt", rt::vbYes);
  ports.Msg("Marquart minimization stopped", kStopped, rt::vbOK);
  RunMarquardt();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(mq().Ending, MarquardtEnding::Stopped);
  EXPECT_EQ(mq().Iterations, 51);
}

// A trial with exactly the current objective is accepted and passes the
// tolerance test (d = 0); with a relative tolerance and objective 0 too.
TEST_F(MarquardtRunTest, AnEqualObjectiveIsAcceptedAndPassesTheTest) {
  for (double tc : {1e-6, -1e-6}) {
    SCOPED_TRACE(tc);
    objective = [](const rt::Array<double>&) { return 0.0; };
    Marquardt({1, 2}, {1, 1});
    app.fw.ConvergenceTC = tc;
    // A flat objective gives a zero Hessian: the first solve fails.
    ports.Msg("Matrix decompositon failure at parameter #1!", rt::vbOK);
    RunMarquardt();
    EXPECT_EQ(mq().Ending, MarquardtEnding::LUFailure);
  }
  // A bowl whose minimum is the start: the trial returns the same value.
  for (double tc : {1e-6, -1e-6}) {
    SCOPED_TRACE(tc);
    objective = [](const rt::Array<double>& P) {
      return (P(1) - 1) * (P(1) - 1) + (P(2) - 2) * (P(2) - 2);
    };
    Marquardt({1, 2}, {1, 1});
    app.fw.ConvergenceTC = tc;
    ports.Msg("Marquardt minimum", rt::vbOK);
    RunMarquardt();
    EXPECT_TRUE(ports.Done());
    EXPECT_EQ(mq().Ending, MarquardtEnding::Converged);
    EXPECT_EQ(mq().Iterations, 1);
    EXPECT_EQ(Values(), (std::vector<double>{1, 2}));
  }
}

// ---------------------------------------------------------------- stop requests

// Yes to the question stops the run at the next accepted step; rejected
// trials do not look at it, and a No at a later interrupt withdraws it.
TEST_F(MarquardtRunTest, StopDialogue) {
  for (bool withdraw : {false, true}) {
    SCOPED_TRACE(withdraw);
    bool rejected = false;
    int clicks = 0;
    objective = [&](const rt::Array<double>& P) {
      // After the Yes, the next trial is rejected (when withdrawing).
      if (withdraw && !rejected && IsTrial() &&
          Panel(1) == "Interrupt will occur once this iteration is complete") {
        rejected = true;
        return 1e6;
      }
      return Rosenbrock(P);
    };
    Marquardt({-1.2, 1}, {0.1, 0.1});
    app.fw.ConvergenceTC = 1e-10;
    ports.onYield = [&] {
      // Interrupt at iteration 1, and again while the rejected trial's system is solved.
      if ((clicks == 0 && mq().Iterations == 1) || (clicks == 1 && rejected)) {
        if (!window().cmdStop.Enabled()) return;
        window().cmdStop.Click();
        ++clicks;
        EXPECT_EQ(Panel(2), "Interrupt pending...");
        EXPECT_EQ(app.fw.MarquardtPause, "no");
      }
    };
    ports.transcript.clear();
    const std::string question = "Interrupt received. Do you want to quit minimizing?";
    ports.Msg("Marquardt interrupt", question, rt::vbYes);
    if (withdraw) {
      ports.Msg("Marquardt interrupt", question, rt::vbNo);
      ports.Msg("Marquardt minimum", rt::vbOK);
    } else {
      ports.Msg("Marquart minimization stopped", kStopped, rt::vbOK);
    }
    RunMarquardt();
    EXPECT_TRUE(ports.Done());
    EXPECT_EQ(ports.transcript[0].style, 36);
    if (withdraw) {
      EXPECT_EQ(clicks, 2);
      EXPECT_EQ(mq().Ending, MarquardtEnding::Converged);
      EXPECT_GT(mq().Iterations, 2);
    } else {
      EXPECT_EQ(mq().Ending, MarquardtEnding::Stopped);
      EXPECT_EQ(mq().Iterations, 2);
      EXPECT_TRUE(window().cmdStop.Enabled());
    }
    EXPECT_FALSE(app.fw.InterruptMarquardt);
  }
}

class MarquardtProfileTest : public MarquardtRunTest {
 protected:
  void Profile() {
    auto& fw = app.fw;
    fw.MLModeOn = "on";
    fw.NProfilePoints = 5;
    fw.ProfilePoint = 3;
    fw.ProfiledPar = 3;
    fw.ProfileLikelihood.ReDim(0, 5, -7);
    fw.ProfileParValues.ReDim(0, 5, -7);
  }
};

TEST_F(MarquardtProfileTest, AConfirmedMinimumIsStoredAsTheProfilePoint) {
  objective = Quadratic{};
  Marquardt({0, 0, 0.25}, {1, 1, 0});
  Profile();
  std::vector<std::string> panels;
  ports.onYield = [&] {
    if (Panel(1).rfind("Calculating profile point", 0) == 0 &&
        (panels.empty() || panels.back() != Panel(1)))
      panels.push_back(Panel(1));
  };
  app.fw.FileFreq = 1;  // no log block in this mode (the log is not open: nothing to see)
  RunMarquardt();
  EXPECT_TRUE(ports.transcript.empty());  // no message
  EXPECT_EQ(mq().Ending, MarquardtEnding::Converged);
  double f = 0;
  rt::Array<double> p(0, 3);
  for (long i = 1; i <= 3; ++i) p(i) = app.fw.ParValue(i);
  f = Quadratic{}(p);
  EXPECT_EQ(app.fw.ProfileLikelihood(3), f);
  EXPECT_EQ(app.fw.ProfileParValues(3), 0.25);
  EXPECT_EQ(app.fw.ProfileLikelihood(2), -7);
  EXPECT_EQ(window().rtbMarquardt.Props().text.find("Minimum of"), std::string::npos);
  ASSERT_FALSE(panels.empty());
  EXPECT_EQ(panels[0],
            "Calculating profile point 3 of 5, Value of parameter # 3 which is being "
            "profiled is: 2.5000E-01");
}

TEST_F(MarquardtProfileTest, StopDialogue) {
  struct Case {
    const char* name;
    std::vector<int> answers;
    MarquardtEnding ending;
    bool endsProfile;
    bool stored;
  } cases[] = {
      {"quit the evaluation", {rt::vbYes}, MarquardtEnding::Interrupted, true, false},
      {"next point", {rt::vbNo, rt::vbYes}, MarquardtEnding::NextPoint, false, false},
      {"go on", {rt::vbNo, rt::vbNo}, MarquardtEnding::Converged, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    objective = Quadratic{};
    Marquardt({0, 0, 0.25}, {1, 1, 0});
    Profile();
    bool clicked = false;
    ports.onYield = [&] {
      if (!clicked && window().cmdStop.Enabled()) {
        window().cmdStop.Click();
        clicked = true;
      }
    };
    ports.transcript.clear();
    ports.Msg("Marquardt interrupt", "Interrupt received. Do you want to quit the ML procedure?",
              c.answers[0]);
    if (c.answers.size() > 1)
      ports.Msg("Marquardt interrupt", "Do you want to continue starting with the NEXT point?",
                c.answers[1]);
    app.fw.MarquardtRunning = true;
    const SearchResult r = Marquardt_InWindow(app, mq());
    app.fw.MarquardtRunning = false;
    EXPECT_TRUE(ports.Done());
    if (c.answers.size() > 1) {
      EXPECT_EQ(ports.transcript[1].style, 292);
    }
    EXPECT_EQ(mq().Ending, c.ending);
    // The result says whether the profile ends; the point is left as it was.
    EXPECT_EQ(r.endsProcedure, c.endsProfile);
    EXPECT_EQ(app.fw.ProfilePoint, 3);
    EXPECT_EQ(app.fw.ProfileLikelihood(3) != -7, c.stored);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(Panel(i), "") << i;
  }
}

// ---------------------------------------------------------------- the bootstrap

TEST_F(MarquardtRunTest, BootstrapSilences) {
  // Converged: no result message; the stop button carries the bootstrap caption.
  objective = Quadratic{};
  Marquardt({0, 0, 0}, {1, 1, 1});
  app.fw.InBootstrap = true;
  std::string caption;
  ports.onYield = [&] { caption = window().cmdStop.Props().caption; };
  RunMarquardt();
  EXPECT_TRUE(ports.transcript.empty());
  EXPECT_EQ(mq().Ending, MarquardtEnding::Converged);
  EXPECT_EQ(caption, kStopCaptionBootstrap);

  // Frustrated: silent, the window unloaded.
  trials = 0;
  evaluations = 0;
  nfs.clear();
  objective = [&](const rt::Array<double>& P) { return CountTrial(P) ? 1e6 : Quadratic{}(P); };
  Marquardt({0, 0, 0}, {1, 1, 1});
  app.fw.InBootstrap = true;
  RunMarquardt();
  EXPECT_TRUE(ports.transcript.empty());
  EXPECT_EQ(mq().Ending, MarquardtEnding::Frustrated);
  EXPECT_FALSE(window().IsLoaded());

  // A system that cannot be solved: silent, flagged for the bootstrap.
  objective = [](const rt::Array<double>& P) { return P(1) * P(1); };  // parameter 2 is dead
  Marquardt({1, 1}, {1, 1});
  app.fw.InBootstrap = true;
  app.fw.LUFailedQuiet = false;
  RunMarquardt();
  EXPECT_TRUE(ports.transcript.empty());
  EXPECT_EQ(mq().Ending, MarquardtEnding::LUFailure);
  EXPECT_TRUE(app.fw.LUFailedQuiet);

  // Stopped: the box is shown all the same.
  objective = Rosenbrock;
  Marquardt({-1.2, 1}, {0.1, 0.1});
  app.fw.InBootstrap = true;
  app.fw.MaxIterations = 2;
  ports.Msg("Marquart minimization stopped", kStopped, rt::vbOK);
  RunMarquardt();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(mq().Ending, MarquardtEnding::Stopped);
}

// ---------------------------------------------------------------- failures

// A dead parameter leaves a row of zeros; an objective whose curvature
// overflows leaves a row that is not a number. Either way no trial point is
// evaluated: the message names the parameter and the window closes.
TEST_F(MarquardtRunTest, ASystemThatCannotBeSolvedReachesNoTrial) {
  struct Case {
    const char* name;
    Objective f;
    std::string mode, title, text;
  } cases[] = {
      {"dead parameter", [](const rt::Array<double>& P) { return P(1) * P(1) + 3; }, "N",
       "Matrix decompositon failure at parameter #3!",
       "Look for statistically dead model parameters"},
      {"overflow", [](const rt::Array<double>& P) { return 1e306 * P(3) * P(3) + P(1) * P(1); },
       // The infinite curvature of parameter 3 makes the cross terms of row 1 undefined.
       "N", "Matrix decompositon failure at parameter #1!",
       "Look for statistically dead model parameters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    objective = c.f;
    Marquardt({1, 5, 1}, {1, 0, 1}, c.mode);
    keepVectors = true;
    vectors.clear();
    ports.Msg(c.title, c.text, rt::vbOK);
    RunMarquardt();
    EXPECT_TRUE(ports.Done());
    EXPECT_EQ(ports.transcript.back().style, 48);
    EXPECT_EQ(mq().Ending, MarquardtEnding::LUFailure);
    EXPECT_FALSE(window().IsLoaded());
    EXPECT_EQ(Values(), (std::vector<double>{1, 5, 1}));
    EXPECT_EQ(app.fw.FunctionCalls, 1 + 6);  // the start and the stencil only
    for (const auto& v : vectors)
      for (double x : v) EXPECT_TRUE(std::isfinite(x));
  }
}

TEST_F(MarquardtRunTest, AnalyticalDerivativesThatTheModelDoesNotProvide) {
  objective = Quadratic{};
  Marquardt({0, 0, 0}, {1, 1, 1}, "A");
  ports.Msg("Analytical derivatives missing",
            "Sorry, analytical derivatives seem not to have been provided", rt::vbOK);
  RunMarquardt();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(ports.transcript.back().style, 64);
  EXPECT_EQ(mq().Ending, MarquardtEnding::NoDerivatives);
  EXPECT_EQ(evaluations, 1);
  EXPECT_TRUE(window().IsLoaded());
  EXPECT_EQ(Values(), (std::vector<double>{0, 0, 0}));
}

// The model's own derivatives of the quadratic (its Hessian is constant; the
// gradient is given at the start point): one Newton step reaches the minimum.
TEST_F(MarquardtRunTest, AnalyticalDerivativesFromTheModel) {
  const Quadratic q;
  objective = q;
  Marquardt({0, 0, 0}, {1, 1, 1}, "A");
  for (int i = 0; i < 3; ++i) {
    app.fw.ModelGradient(i + 1) = q.b[i];
    for (int j = 0; j < 3; ++j) app.fw.ModelHessian(i + 1, j + 1) = q.C[i][j];
  }
  // After the first step the gradient at the new point is about 0.
  ports.onYield = [&] {
    if (mq().Iterations >= 1)
      for (int i = 1; i <= 3; ++i) app.fw.ModelGradient(i) = 0;
  };
  ports.Msg("Marquardt minimum", rt::vbOK);
  RunMarquardt();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(mq().Ending, MarquardtEnding::Converged);
  EXPECT_NEAR(app.fw.ParValue(1), -149.0 / 332, 1e-2);
  EXPECT_NEAR(app.fw.ParValue(2), 135.0 / 166, 1e-2);
}

TEST_F(MarquardtRunTest, AModelErrorEndsTheRunWithTheValuesOfItsStart) {
  objective = [&](const rt::Array<double>& P) {
    if (CountTrial(P) == 2) throw rt::RuntimeError(rt::kErrOverflow, "Overflow");
    return Rosenbrock(P);
  };
  Marquardt({-1.2, 1}, {0.1, 0.1});
  ports.Msg("Marquardt error", rt::vbOK);
  RunMarquardt();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(ports.transcript.back().style, 48);
  EXPECT_NE(ports.transcript.back().text.find("during the Marquardt minimization"),
            std::string::npos);
  EXPECT_EQ(mq().Ending, MarquardtEnding::ModelError);
  EXPECT_EQ(Values(), (std::vector<double>{-1.2, 1}));
  EXPECT_EQ(app.fw.AdjValues(1), -1.2);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(Panel(i), "") << i;
}

// A model that gives minus infinity from some trial on: the search cannot
// end on it; it fails with the values of its start.
TEST_F(MarquardtRunTest, ASearchEndingOnAValueThatIsNotANumberFails) {
  objective = [&](const rt::Array<double>& P) {
    if (CountTrial(P) >= 2) return -std::numeric_limits<double>::infinity();
    return Rosenbrock(P);
  };
  Marquardt({-1.2, 1}, {0.1, 0.1});
  // The infinity is taken as a step; the next derivatives are no numbers,
  // and the decomposition fails first.
  ports.Msg("Matrix decompositon failure at parameter #1!", rt::vbOK).Msg("Marquardt error", rt::vbOK);
  RunMarquardt();
  EXPECT_TRUE(ports.Done());
  EXPECT_NE(ports.transcript.back().text.find("not a number"), std::string::npos)
      << ports.transcript.back().text;
  EXPECT_EQ(mq().Ending, MarquardtEnding::ModelError);
  EXPECT_EQ(Values(), (std::vector<double>{-1.2, 1}));
}

// The log gets a block for every accepted step (whatever FileFreq's value)
// and the result.
TEST_F(MarquardtRunTest, LogBlocks) {
  objective = Quadratic{};
  Marquardt({0, 0, 0}, {1, 1, 1});
  const std::string path =
      (std::filesystem::temp_directory_path() / "ostrivel_marquardt_log.vlg").string();
  app.LogFile.OpenOutput(path);
  app.fw.LogFileOpen = true;
  app.fw.FileFreq = 7;
  ports.Msg("Marquardt minimum", rt::vbOK);
  RunMarquardt();
  app.LogFile.Close();
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string log = ss.str();
  std::filesystem::remove(path);
  for (const char* s : {"Note: 1 iterations and 14 function calls", "Note: 2 iterations",
                        "Note: 3 iterations and 40 function calls",
                        "after 3 iterations and 40 function calls"})
    EXPECT_NE(log.find(s), std::string::npos) << s;
  EXPECT_EQ(log.find("Note: 4 iterations"), std::string::npos);
}

}  // namespace
}  // namespace ostrivel::testing

namespace ostrivel::testing {
namespace {

// ---------------------------------------------------------------- the menu command

class MarquardtMenuTest : public MarquardtRunTest {
 protected:
  void Ready(const std::vector<double>& values, const std::vector<double>& steps) {
    Parameters(values, steps);
    // As after initialisation: the trial vector and the right-hand side exist,
    // the derivative arrays do not (the command sizes them).
    auto& fw = app.fw;
    fw.MarquardtTrial.ReDim(0, fw.NPar);
    fw.StencilParams.ReDim(0, fw.NPar);
    fw.MarquardtRHS.ReDim(0, fw.NPar, 0, 1);
    fw.MLModeOn = "off";
    app.Form<frmMain>().InitializeAlready = true;
    fw.AlgFileName = "test.alg";
    app.Form<frmMenu>().Unload();
    app.Form<frmMenu>().Show();
  }
  frmMenu& menu() { return app.Form<frmMenu>(); }
};

TEST_F(MarquardtMenuTest, NumericalWithoutPauseWritesTheEstimatesBack) {
  objective = Quadratic{};
  Ready({0, 0, 0, 9}, {1, 1, 1, 0});
  app.fw.MinArraysReady = 1;
  ports.Msg("Just checking", rt::vbYes)
      .Msg("Marquardt minimization", rt::vbNo)   // numerical
      .Msg("Marquardt minimization", rt::vbOK)   // the confirmation
      .Msg("Marquardt minimization", rt::vbNo)   // no pause
      .Msg("Marquardt minimum", "Minimum found using Marquardt!", rt::vbOK);
  bool runningDuring = false;
  ports.onYield = [&] { runningDuring = runningDuring || app.fw.MarquardtRunning; };
  menu().cmdMarquardt.Click();
  EXPECT_TRUE(ports.Done());
  EXPECT_TRUE(runningDuring);
  EXPECT_FALSE(app.fw.MarquardtRunning);
  EXPECT_EQ(app.fw.DerivMode, "N");
  EXPECT_EQ(app.fw.MinArraysReady, 0);
  EXPECT_NEAR(app.fw.ParValue(1), -149.0 / 332, 1e-8);
  EXPECT_NEAR(app.fw.ParValue(2), 135.0 / 166, 1e-8);
  EXPECT_EQ(app.fw.ParValue(4), 9);
  EXPECT_TRUE(menu().VisibleState());
  EXPECT_TRUE(app.Form<frmMain>().mnuApplication.Props().enabled);
  EXPECT_TRUE(window().VisibleState());  // left open with its result
  EXPECT_EQ(window().cmdStop.Props().caption, "&Interrupt this minimization");
  EXPECT_EQ(app.fw.HessianMatrix.UBound(1), 4);
  EXPECT_EQ(app.fw.GridValues.UBound(3), 2);

  // Closing the window afterwards shows the menu (it is open already).
  window().Unload();
  EXPECT_TRUE(menu().VisibleState());
}

TEST_F(MarquardtMenuTest, CancelledChoiceAndNothingToDo) {
  objective = Quadratic{};
  Ready({0, 0, 0}, {1, 1, 1});
  ports.Msg("Just checking", rt::vbYes).Msg("Marquardt minimization", rt::vbCancel);
  menu().cmdMarquardt.Click();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(app.fw.DerivMode, "");
  EXPECT_EQ(evaluations, 0);
  EXPECT_TRUE(menu().VisibleState());
  EXPECT_TRUE(app.Form<frmMain>().mnuApplication.Props().enabled);
  EXPECT_FALSE(app.fw.MarquardtRunning);
  EXPECT_FALSE(app.IsLoaded<frmMarquardt>());

  Ready({0, 0, 0}, {0, 0, 0});
  ports.Msg("Just checking", rt::vbYes)
      .Msg("Marquardt minimization", rt::vbNo)
      .Msg("Marquardt minimization", rt::vbOK)
      .Msg("Marquardt minimization", rt::vbNo)
      .Msg("There is nothing to do", "All step sizes are zero", rt::vbOK);
  menu().cmdMarquardt.Click();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(evaluations, 0);
  EXPECT_TRUE(menu().VisibleState());
}

// With the pause: Next iteration, then Continue, from the menu.
TEST_F(MarquardtMenuTest, PausedRunFromTheMenu) {
  objective = Rosenbrock;
  Ready({-1.2, 1}, {0.1, 0.1});
  app.fw.ConvergenceTC = 1e-10;
  ports.Msg("Just checking", rt::vbYes)
      .Msg("Marquardt minimization", rt::vbNo)
      .Msg("Marquardt minimization", rt::vbOK)
      .Msg("Marquardt minimization", rt::vbYes)  // pause
      .Msg("Marquardt minimum", rt::vbOK);
  std::vector<int> pausedAt;
  ports.onWait = [&] {
    pausedAt.push_back(mq().Iterations);
    EXPECT_NE(window().rtbMarquardt.Props().text.find(
                  "Numerical 2nd derivative wrt Parameters 001,002)"),
              std::string::npos);
    if (pausedAt.size() < 2)
      window().cmdIteration.Click();
    else
      window().cmdContinue.Click();
  };
  menu().cmdMarquardt.Click();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(pausedAt, (std::vector<int>{1, 2}));
  EXPECT_EQ(mq().Ending, MarquardtEnding::Converged);
  EXPECT_EQ(app.fw.MarquardtPause, "no");
  EXPECT_NEAR(app.fw.ParValue(1), 1, 1e-3);
}

}  // namespace
}  // namespace ostrivel::testing

namespace ostrivel::testing {
namespace {

TEST_F(MarquardtRunTest, FusedFollowersTakeTheirGroupsEstimate) {
  objective = [](const rt::Array<double>& P) {
    return (P(1) - 2) * (P(1) - 2) + (P(2) - 2) * (P(2) - 2) + (P(3) + 1) * (P(3) + 1);
  };
  Marquardt({0, 0, 0}, {1, 1, 1});
  app.fw.ParFuse(1) = "AA";
  app.fw.ParFuse(2) = "AA";
  Setup_Fuses(app);
  Pack_Adjustable(app);
  ASSERT_EQ(app.fw.NAdj, 2);
  ports.Msg("Marquardt minimum", rt::vbOK);
  RunMarquardt();
  EXPECT_EQ(mq().Ending, MarquardtEnding::Converged);
  EXPECT_NEAR(app.fw.ParValue(1), 2, 1e-6);
  EXPECT_EQ(app.fw.ParValue(2), app.fw.ParValue(1));
  EXPECT_NEAR(app.fw.ParValue(3), -1, 1e-6);
}

}  // namespace
}  // namespace ostrivel::testing

namespace ostrivel::testing {
namespace {

// The solve works on the search's own matrix and pivot record: the Simplex
// state held in between (its best and worst vertex, its vertices) is left
// exactly as it was.
TEST_F(MarquardtRunTest, TheSolveLeavesAHeldSimplexAlone) {
  objective = Quadratic{};
  Marquardt({0, 0, 0}, {1, 1, 1});
  state->ILo = 3;
  state->IHi = 2;
  state->ICentroid = 5;
  app.fw.SimplexP.ReDim(0, 3, 0, 5, 0.5);
  app.fw.SimplexY.ReDim(0, 4, 7.0);
  ports.Msg("Marquardt minimum", rt::vbOK);
  RunMarquardt();
  EXPECT_EQ(mq().Ending, MarquardtEnding::Converged);
  EXPECT_EQ(state->ILo, 3);
  EXPECT_EQ(state->IHi, 2);
  EXPECT_EQ(state->ICentroid, 5);
  for (long j = 0; j <= 3; ++j)
    for (long k = 0; k <= 5; ++k) EXPECT_EQ(app.fw.SimplexP(j, k), 0.5);
  for (long k = 0; k <= 4; ++k) EXPECT_EQ(app.fw.SimplexY(k), 7.0);
}

}  // namespace
}  // namespace ostrivel::testing
