// The Simplex search driver end to end on toy objectives: pinned counts and
// results, the function-call limit, the stop dialogue in both modes, the
// "Simplex error", the held simplex and the verification's threshold.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "fixture.h"
#include "platform/runtime/format.h"

namespace ostrivel::testing {
namespace {

double Bumpy(const rt::Array<double>& P) {
  // A bowl with a local minimum near every whole number.
  double f = 0;
  for (long i = 1; i <= P.UBound(); ++i)
    f += P(i) * P(i) + 3 * (1 - std::cos(6.283185307179586 * P(i)));
  return f;
}

std::string Text17(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}

class SimplexRunTest : public MinimiserFixture {
 protected:
  std::vector<double> Best() {
    std::vector<double> v;
    for (long j = 1; j <= app.fw.NAdj; ++j) v.push_back(app.fw.SimplexP(j, state->ILo));
    return v;
  }
  std::vector<double> Values() {
    std::vector<double> v;
    for (long i = 1; i <= app.fw.NPar; ++i) v.push_back(app.fw.ParValue(i));
    return v;
  }
  // Clicks the stop button at the yield of the given iterations.
  void StopAt(std::vector<int> iterations) {
    ports.onYield = [this, iterations] {
      for (int it : iterations)
        if (state->Iterations == it && !stopped.count(it)) {
          stopped.insert(it);
          simplex().cmdStop.Click();
        }
    };
  }
  std::set<int> stopped;
};

// The iterations, calls, restarts, best vertices and minima below are copied
// from this program's own output: they pin the search's exact path, so any
// change in its arithmetic or its moves shows. Independently of that output,
// each best vertex is checked against the toy's known minimiser (where the
// toy is 0): the bowl's centre (1, -2, 3), Rosenbrock's (1, 1), the bumpy
// bowl's origin.
TEST_F(SimplexRunTest, ToyObjectivesReachTheirMinimaWithPinnedCounts) {
  const std::vector<std::vector<double>> known = {{1, -2, 3}, {1, 1}, {0, 0}};
  std::size_t next = 0;
  struct Case {
    const char* name;
    Objective f;
    std::vector<double> values, steps;
    double tc, srf;
    int iterations, calls, restarts;
    std::vector<double> best;
    double minimum;
  } cases[] = {
      {"bowl", Bowl, {0, 0, 0}, {0.5, 0.5, 0.5}, 1e-8, 0.1, 65, 124, 0,
       {1.0000944176445721, -1.999945707838424, 3.0000098741881032}, 1.5102467995853207e-08},
      {"Rosenbrock", Rosenbrock, {-1.2, 1}, {0.1, 0.1}, 1e-10, 0.1, 99, 185, 0,
       {1.0000115524324344, 1.0000228327586622}, 1.4087013869840241e-10},
      // Small steps keep the simplex in the basin it starts in; the axial probes
      // (5 steps) reach the next basin: three restarts before the true minimum.
      {"bumpy", Bumpy, {5.3, -5.0}, {0.2, 0.2}, 1e-6, 5, 134, 283, 3,
       {-9.147925924590794e-05, -6.8798871709851994e-05}, 7.8895564374321775e-07},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    objective = c.f;
    Parameters(c.values, c.steps);
    app.fw.ConvergenceTC = c.tc;
    app.fw.StepReductionFraction = c.srf;
    ports.Msg("Simplex minimum", "Minimum found using Simplex!", rt::vbOK);
    Run();
    std::string best;
    for (double v : Best()) best += Text17(v) + ", ";
    EXPECT_EQ(state->Iterations, c.iterations);
    EXPECT_EQ(app.fw.FunctionCalls, c.calls);
    EXPECT_EQ(state->Restarts, c.restarts);
    EXPECT_EQ(Best(), c.best) << best;
    EXPECT_EQ(app.fw.SimplexY(state->ILo), c.minimum) << Text17(app.fw.SimplexY(state->ILo));
    // The independent check: near the known minimiser, at a value near 0.
    const std::vector<double>& minimiser = known[next++];
    ASSERT_EQ(Best().size(), minimiser.size());
    for (std::size_t i = 0; i < minimiser.size(); ++i) EXPECT_NEAR(Best()[i], minimiser[i], 1e-3);
    EXPECT_LT(app.fw.SimplexY(state->ILo), 1e-6);
    EXPECT_EQ(Values(), Best());  // every parameter adjustable: all written back
    EXPECT_EQ(evaluations, c.calls);
    EXPECT_EQ(ports.transcript.back().style, 80);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(Panel(i), "") << i;
    const std::string report = simplex().rtbSimplex.Props().text;
    EXPECT_NE(report.find("This result required " + std::to_string(c.iterations) +
                          " iterations, " + std::to_string(c.calls) + " function calls, and " +
                          std::to_string(c.restarts) + " restarts\r\n"),
              std::string::npos);
    evaluations = 0;
  }
}

// The three texts of the Simplex window, line by line. Values by hand: the
// bowl at (0.75, -1.25) is 1.1875, at (1.25, -1.25) also 1.1875 (vertex 1
// stays the worst of the tie), at (0.75, -1.75) 0.1875; the centroid
// (1, -1.5) reflects vertex 1 to (1.25, -1.75), 0.1875, which beats two
// vertices. A spread of 1 passes a tolerance of 1.5, and no probe can be
// better than 0.1875 by 1.5.
TEST_F(SimplexRunTest, WindowTextsLineByLine) {
  std::string iteration;
  objective = [&](const rt::Array<double>& P) {
    if (evaluations == 5) iteration = simplex().rtbSimplex.Props().text;  // the first probe
    return Bowl(P);
  };
  Parameters({0.75, -1.25, 3}, {0.5, -0.5, 0});
  app.fw.ConvergenceTC = 1.5;
  app.fw.StepReductionFraction = 0.5;
  app.fw.NumFormat = "0.0000E+00";
  ports.Msg("Simplex minimum", rt::vbOK);
  Run();
  EXPECT_EQ(simplex().rtbSimplexInitial.Props().text,
            "\r\n"
            "Initial Simplex: Starting function value> 1.187500 Max> 1.187500 Min> 0.187500\r\n"
            "\r\n"
            "Initial parameter values:\r\n"
            "\r\n"
            "    001)  7.5000000E-01  ~~  Parameter 1\r\n"
            "    002) -1.2500000E+00  ~~  Parameter 2\r\n");
  EXPECT_EQ(iteration,
            "\r\n"
            "Note: 1 iterations, 4 function calls, and 0 restarts\r\n"
            "\r\n"
            "Current: Min> 0.187500     Max> 1.187500     Abs TC> 1.0000E+00\r\n"
            "\r\n"
            "Number of function values (parameter vectors) improved: 2; Action accepted: "
            "Reflection            \r\n"
            "\r\n"
            "Current minimum found at these 2 adjusted parameter values:\r\n"
            "\r\n"
            "    001)  1.2500000E+00  ~~  Parameter 1\r\n"
            "    002) -1.7500000E+00  ~~  Parameter 2\r\n"
            "\r\n");
  EXPECT_EQ(simplex().rtbSimplex.Props().text,
            "\r\n"
            "Minimum of 0.187500 found at these 2 adjusted parameter values:\r\n"
            "\r\n"
            "    001)  1.2500000E+00  ~~  Parameter 1\r\n"
            "    002) -1.7500000E+00  ~~  Parameter 2\r\n"
            "\r\n"
            "This result required 1 iterations, 8 function calls, and 0 restarts\r\n");
  EXPECT_EQ(app.fw.NumFormat, "0.0000000E+00");
}

TEST_F(SimplexRunTest, FunctionCallLimitAsksAndCountsAfreshAfterYes) {
  objective = Bowl;
  Parameters({0, 0}, {0.5, 0.5});
  app.fw.ConvergenceTC = 0;  // never passes: only the limit or a stop ends the run
  app.fw.MaxIterations = 20;
  app.fw.TerminalFreq = 3;  // shows iterations 1, 4, 7, ..., 19, 22
  const char* question = "Maximum number of function calls reached, do you want to continue?";
  ports.Msg("Simplex minimization", question, rt::vbYes)
      .Msg("Simplex minimization", question, rt::vbNo);
  std::vector<int> asked;
  std::vector<int32_t> callsWhenAsked;
  ports.onYield = [&] {
    if (ports.transcript.size() > asked.size()) {
      asked.push_back(state->Iterations);
      callsWhenAsked.push_back(app.fw.FunctionCalls);
    }
  };
  Run();
  ASSERT_EQ(ports.transcript.size(), 2u);
  EXPECT_EQ(ports.transcript[0].style, 36);
  // Asked in the iteration in which the count first exceeds 20; counted from
  // 0 after Yes, while the iterations run on.
  EXPECT_EQ(asked, (std::vector<int>{10, 21}));
  EXPECT_EQ(callsWhenAsked[0], 0);
  EXPECT_EQ(state->Iterations, 21);
  EXPECT_GT(app.fw.FunctionCalls, 20);
  // The best vertex is written back; the last iteration, not due on screen,
  // is shown once more.
  EXPECT_EQ(Values(), Best());
  EXPECT_NE(simplex().rtbSimplex.Props().text.find(
                "Note: " + std::to_string(state->Iterations) + " iterations, "),
            std::string::npos);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(Panel(i), "");
}

// A caller without a user answers the call-limit question through the
// state's CallLimitAnswer: no message box, and the run goes on or ends as
// after the window's Yes or No.
TEST_F(SimplexRunTest, AGivenCallLimitAnswerIsAskedInsteadOfTheUser) {
  for (const bool goOn : {true, false}) {
    SCOPED_TRACE(goOn ? "go on once" : "end at the limit");
    objective = Bowl;
    Parameters({0, 0}, {0.5, 0.5});
    app.fw.ConvergenceTC = 0;  // never passes: only the limit ends the run
    app.fw.MaxIterations = 20;
    ports.transcript.clear();
    int asked = 0;
    state->CallLimitAnswer = [&] { return goOn && ++asked == 1; };
    const SearchOutcome outcome = Run();
    EXPECT_TRUE(ports.transcript.empty());
    EXPECT_EQ(outcome, SearchOutcome::Stopped);
    EXPECT_EQ(state->Iterations, goOn ? 21 : 10);
    EXPECT_EQ(Values(), Best());
  }
  state->CallLimitAnswer = nullptr;
}

// An interrupt left over from before (the stop button pressed while no run
// was going on, or the flag left set) does not stop the next run.
TEST_F(SimplexRunTest, ARunStartsWithNoInterruptPending) {
  objective = Bowl;
  Parameters({0, 0}, {0.5, 0.5});
  simplex().cmdStop.Click();  // after an earlier run ended
  app.fw.InterruptSimplex = true;  // and a flag left set
  ports.Msg("Simplex minimum", rt::vbOK);
  Run();
  EXPECT_TRUE(ports.Done());
  EXPECT_NEAR(app.fw.ParValue(1), 1, 1e-3);
  EXPECT_NEAR(app.fw.ParValue(2), -2, 1e-3);
}

// After the write-back every member of a fuse group holds the group's
// estimate: a saved file has one value per group.
TEST_F(SimplexRunTest, FusedFollowersHoldTheirGroupsEstimate) {
  objective = [](const rt::Array<double>& P) {
    const double a = P(1) - 1, b = P(2) + P(3) - 3;  // minimum with P(2) = P(3) = 1.5
    return a * a + b * b;
  };
  app.fw.ParFuse.ReDim(0, 3, "~~");
  app.fw.ParFuse(2) = app.fw.ParFuse(3) = "A";
  Parameters({0, 0, 0}, {0.5, 0.5, 0.5});
  ports.Msg("Simplex minimum", rt::vbOK);
  Run();
  EXPECT_NEAR(app.fw.ParValue(2), 1.5, 1e-3);
  EXPECT_EQ(app.fw.ParValue(3), app.fw.ParValue(2));
}

// Quitting during a run and saving the algorithm data keeps the best vertex
// so far (as an interrupt would write it back), not the starting values.
TEST_F(SimplexRunTest, QuittingDuringARunSavesTheBestSoFar) {
  objective = Bowl;
  app.fw.ParFuse.ReDim(0, 3, "~~");
  app.fw.ParFuse(2) = app.fw.ParFuse(3) = "A";
  Parameters({0, 0, 0}, {0.5, 0.5, 0});
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("ostrivel_quit_" + std::to_string(::getpid()) + ".alg"))
                               .string();
  std::vector<double> best;
  ports.Msg("Exit Ostrivel", rt::vbYes).Msg("What about algorithm data?", rt::vbYes).Save(path);
  ports.onYield = [&] {
    if (state->Iterations != 12 || !best.empty()) return;
    const double* v = Vertex(app, state->ILo);
    best.assign(v, v + 2);
    Run_QuitDialogue(app);
  };
  EXPECT_THROW(Run(), rt::testing::ProgramEnded);
  ports.onYield = nullptr;
  ASSERT_EQ(best.size(), 2u);
  ASSERT_NE(best[0], 0);
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  std::vector<double> saved;
  for (int i = 0; i < 3 && std::getline(in, line); ++i) saved.push_back(std::stod(line.substr(0, 14)));
  std::filesystem::remove(path);
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_NEAR(saved[0], best[0], 1e-7 * std::fabs(best[0]) + 1e-12);
  EXPECT_NEAR(saved[1], best[1], 1e-7 * std::fabs(best[1]) + 1e-12);
  EXPECT_EQ(saved[2], saved[1]);  // the fused follower with its group
}

// The interrupt button is there while a run is: enabled during it, disabled
// when it has ended, enabled again by the next run.
TEST_F(SimplexRunTest, TheInterruptButtonIsEnabledOnlyDuringARun) {
  objective = Bowl;
  Parameters({0, 0}, {0.5, 0.5});
  std::vector<bool> during;
  ports.onYield = [&] { during.push_back(simplex().cmdStop.Props().enabled); };
  for (int run = 0; run < 2; ++run) {
    ports.AnswerDefaults();
    Run();
    ports.AnswerDefaults(false);
    ASSERT_FALSE(during.empty());
    EXPECT_TRUE(during.front());
    EXPECT_FALSE(simplex().cmdStop.Props().enabled) << run;
    during.clear();
  }
}

// Between runs the quit dialogue saves the parameter set as it stands.
TEST_F(SimplexRunTest, BetweenRunsNothingIsStoredBeforeTheSave) {
  Parameters({0.25, 0.5}, {0.5, 0.5});
  app.services.minimisers->Store_BestSoFar();
  EXPECT_EQ(app.fw.ParValue(1), 0.25);
  EXPECT_EQ(app.fw.ParValue(2), 0.5);
}

TEST_F(SimplexRunTest, StopAnsweredNoGoesOnAndYesEndsWithTheBestVertex) {
  objective = Bowl;
  Parameters({0, 0, 5}, {0.5, 0.5, 0});  // parameter 3 fixed
  app.fw.TerminalFreq = 4;
  std::vector<std::string> afterClick;
  ports.onYield = [&] {
    if ((state->Iterations == 5 || state->Iterations == 9) && !stopped.count(state->Iterations)) {
      stopped.insert(state->Iterations);
      simplex().cmdStop.Click();
      afterClick.push_back(Panel(1) + (simplex().cmdStop.Props().enabled ? "|on" : "|off"));
    } else if (state->Iterations == 6 && !stopped.count(6)) {
      stopped.insert(6);
      afterClick.push_back("next:" + Panel(1) + (simplex().cmdStop.Props().enabled ? "|on" : "|off"));
    }
  };
  const char* quit = "Interrupt received. Do you want to quit minimizing?";
  ports.Msg("Simplex interrupt", quit, rt::vbNo).Msg("Simplex interrupt", quit, rt::vbYes);
  Run();
  EXPECT_EQ(afterClick, (std::vector<std::string>{"Interrupt pending...|off", "next:|on",
                                                  "Interrupt pending...|off"}));
  EXPECT_EQ(ports.transcript[0].style, 36);
  EXPECT_EQ(state->Iterations, 9);
  EXPECT_FALSE(app.fw.InterruptSimplex);
  EXPECT_EQ(app.fw.ParValue(1), Best()[0]);
  EXPECT_EQ(app.fw.ParValue(2), Best()[1]);
  EXPECT_EQ(app.fw.ParValue(3), 5);
  // Iteration 9 was shown by the regular rule (1, 5, 9), not twice.
  EXPECT_NE(simplex().rtbSimplex.Props().text.find("Note: 9 iterations"), std::string::npos);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(Panel(i), "");
}

// A stand-in for the maximum-likelihood evaluation's loop over its profile
// points: the profiled parameter held at each value with step 0.
class ProfileDriverTest : public SimplexRunTest {
 protected:
  void Evaluate(int profiled, const std::vector<double>& points) {
    auto& fw = app.fw;
    const auto n = static_cast<int16_t>(points.size());
    fw.MLModeOn = "on";
    fw.ProfiledPar = static_cast<int16_t>(profiled);
    fw.NProfilePoints = n;
    endedAt = 0;
    fw.ProfileLikelihood.ReDim(0, n, -1);
    fw.ProfileParValues.ReDim(0, n, -1);
    for (fw.ProfilePoint = 1; fw.ProfilePoint <= fw.NProfilePoints; ++fw.ProfilePoint) {
      fw.ParValue(profiled) = points[static_cast<std::size_t>(fw.ProfilePoint - 1)];
      fw.ParStep(profiled) = 0;
      Setup_Fuses(app);
      Pack_Adjustable(app);
      fw.MinArraysReady = 0;
      const PointSearch r = app.services.minimisers->Run_PointSearch(true);
      outcomes.push_back(r.outcome);
      ++runs;
      if (r.endsProcedure) {
        endedAt = fw.ProfilePoint;
        break;
      }
    }
    fw.MLModeOn = "off";
  }
  std::vector<double> Likelihoods() {
    std::vector<double> v;
    for (long p = 1; p <= app.fw.ProfileLikelihood.UBound(); ++p)
      v.push_back(app.fw.ProfileLikelihood(p));
    return v;
  }
  int runs = 0;
  std::vector<SearchOutcome> outcomes;
  long endedAt = 0;  // the point whose search ended the profile
};

TEST_F(ProfileDriverTest, EachPointStoresItsMinimumSilently) {
  objective = Bowl;  // parameter 2 contributes 2 (x + 2)^2
  Parameters({0, 0, 0}, {0.5, 0.5, 0.5});
  app.fw.FileFreq = 0;
  std::string panel;
  ports.onYield = [&] {
    if (app.fw.ProfilePoint == 3 && panel.empty() && Panel(1).rfind("Calculating", 0) == 0)
      panel = Panel(1);
  };
  Evaluate(2, {-3, -2, -0.5});
  EXPECT_EQ(runs, 3);
  EXPECT_TRUE(ports.transcript.empty());  // no message in this mode
  const auto L = Likelihoods();
  EXPECT_NEAR(L[0], 2, 1e-6);
  EXPECT_NEAR(L[1], 0, 1e-6);
  EXPECT_NEAR(L[2], 4.5, 1e-6);
  EXPECT_EQ(app.fw.ProfileParValues(3), -0.5);
  EXPECT_EQ(panel,
            "Calculating profile point 3 of 3, Value of parameter # 2 which is being profiled "
            "is: -5.00000E-01");
  EXPECT_EQ(simplex().rtbSimplex.Props().text.find("Minimum of"), std::string::npos);
}

TEST_F(ProfileDriverTest, StopAnsweredNoThenYesEndsOnlyThisPoint) {
  objective = Bowl;
  Parameters({0, 0, 0}, {0.5, 0.5, 0.5});
  ports.onYield = [&] {
    if (app.fw.ProfilePoint == 2 && state->Iterations == 3 && !stopped.count(3)) {
      stopped.insert(3);
      simplex().cmdStop.Click();
    }
  };
  ports.Msg("Simplex interrupt", "Interrupt received. Do you want to quit the ML procedure?",
            rt::vbNo)
      .Msg("Simplex interrupt", "Do you want to continue starting with the NEXT point?",
           rt::vbYes);
  Evaluate(2, {-3, -2, -1});
  EXPECT_EQ(ports.transcript[1].style, 292);
  EXPECT_EQ(runs, 3);
  const auto L = Likelihoods();
  EXPECT_NEAR(L[0], 2, 1e-6);
  EXPECT_EQ(L[1], -1);  // this point ended without a minimum
  EXPECT_NEAR(L[2], 2, 1e-6);
  EXPECT_EQ(endedAt, 0);
  EXPECT_EQ(outcomes, (std::vector<SearchOutcome>{SearchOutcome::Minimum, SearchOutcome::NextPoint,
                                                  SearchOutcome::Minimum}));
}

TEST_F(ProfileDriverTest, StopAnsweredYesEndsTheWholeEvaluation) {
  objective = Bowl;
  Parameters({0, 0, 0}, {0.5, 0.5, 0.5});
  ports.onYield = [&] {
    if (app.fw.ProfilePoint == 2 && state->Iterations == 3 && !stopped.count(3)) {
      stopped.insert(3);
      simplex().cmdStop.Click();
    }
  };
  ports.Msg("Simplex interrupt", "Interrupt received. Do you want to quit the ML procedure?",
            rt::vbYes);
  Evaluate(2, {-3, -2, -1});
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(endedAt, 2);
  EXPECT_EQ(outcomes,
            (std::vector<SearchOutcome>{SearchOutcome::Minimum, SearchOutcome::Stopped}));
  const auto L = Likelihoods();
  EXPECT_NEAR(L[0], 2, 1e-6);
  EXPECT_EQ(L[1], -1);
  EXPECT_EQ(L[2], -1);
}

TEST_F(ProfileDriverTest, StopAnsweredNoTwiceGoesOnWithThisPoint) {
  objective = Bowl;
  Parameters({0, 0, 0}, {0.5, 0.5, 0.5});
  app.fw.TerminalFreq = 5;
  std::string shownAfterStop;
  ports.onYield = [&] {
    if (app.fw.ProfilePoint == 1 && state->Iterations == 3 && !stopped.count(3)) {
      stopped.insert(3);
      simplex().cmdStop.Click();
    }
    if (state->Iterations == 4 && shownAfterStop.empty())
      shownAfterStop = simplex().rtbSimplex.Props().text;
  };
  ports.Msg("Simplex interrupt", rt::vbNo).Msg("Simplex interrupt", rt::vbNo);
  Evaluate(2, {-2});
  EXPECT_NEAR(Likelihoods()[0], 0, 1e-6);
  // Iteration 3, not due on screen (1, 6, 11, ...), was shown after the answers.
  EXPECT_EQ(shownAfterStop.find("\r\nNote: 3 iterations, "), 0u);
}

TEST_F(ProfileDriverTest, APointWithNothingLeftToAdjustStoresTheObjectiveThere) {
  objective = Bowl;
  Parameters({1, 0}, {0, 0.5});  // parameter 1 fixed; 2 profiled: nothing adjustable
  Evaluate(2, {-1});
  EXPECT_EQ(app.fw.NAdj, 0);
  EXPECT_EQ(Likelihoods()[0], 2);
  EXPECT_EQ(app.fw.ProfileParValues(1), -1);
}

TEST_F(SimplexRunTest, RelativeToleranceWithAZeroBestValueIsTheSimplexError) {
  objective = [](const rt::Array<double>&) { return 0.0; };
  Parameters({1.5, 2.5}, {0.5, 0.5});
  app.fw.ConvergenceTC = -1e-6;
  ports.Msg("Simplex error",
            "A function value of zero has caused a division by zero error.\r\n"
            "Reset the tolerance to ABSolute or otherwise correct model",
            rt::vbOK);
  Run();
  EXPECT_EQ(ports.transcript[0].style, 80);
  EXPECT_EQ(state->Iterations, 1);
  EXPECT_EQ(Values(), (std::vector<double>{1.5, 2.5}));  // nothing written back
  EXPECT_EQ(app.fw.MinArraysReady, 1);
  // The iteration shown before the error names no relative figure for it.
  EXPECT_NE(simplex().rtbSimplex.Props().text.find(
                "Current: Min> 0.000000     Max> 0.000000     Rel TC> undefined\r\n"),
            std::string::npos);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(Panel(i), "");
}

TEST_F(SimplexRunTest, ANegativeBestValueMakesNoWorseProbeBetter) {
  // Near a minimum of -1E8, a relative tolerance of 1E-9 gives a threshold
  // of 0.1 either way of its sign; the probes are worse by 0.0025 or more.
  objective = [](const rt::Array<double>& P) { return Bowl(P) - 1e8; };
  Parameters({1, -2}, {0.5, 0.5});
  app.fw.ConvergenceTC = -1e-9;
  state->ILo = 1;
  Vertex(app, 1)[0] = 1;
  Vertex(app, 1)[1] = -2;
  app.fw.SimplexY(1) = -1e8;
  int16_t axis = 0;
  bool improved = true;
  app.fw.FunctionCalls = 0;
  Search_SimplexAxes(app, *state, app.fw.SimplexY(1), axis, improved);
  EXPECT_FALSE(improved);
  EXPECT_EQ(axis, 0);
  EXPECT_EQ(app.fw.FunctionCalls, 4);
  EXPECT_EQ(Panel(2), " ");
  EXPECT_NEAR(Vertex(app, 1)[0], 1, 1e-15);

  // End to end the search confirms its minimum without restarting forever
  // (a stop request ends a run that keeps restarting, as a failure).
  Parameters({0, 0}, {0.5, 0.5});
  app.fw.ConvergenceTC = -1e-9;
  ports.onYield = [&] {
    if (state->Restarts > 20) app.fw.InterruptSimplex = true;
  };
  ports.Msg("Simplex minimum", rt::vbOK);
  Run();
  EXPECT_EQ(state->Restarts, 0);
  EXPECT_NEAR(app.fw.ParValue(1), 1, 1e-3);
  EXPECT_NEAR(app.fw.ParValue(2), -2, 1e-3);
}

TEST_F(SimplexRunTest, AxialSearchStopsAtTheFirstBetterProbe) {
  objective = Bowl;
  Parameters({0, 0, 0}, {0.5, 0.5, 0.5});
  app.fw.ConvergenceTC = 1e-3;
  state->ILo = 1;
  const double start[] = {1, -2, 2};  // parameter 3 is 1 below its centre
  for (int j = 0; j < 3; ++j) Vertex(app, 1)[j] = start[j];
  app.fw.SimplexY(1) = 3;  // the bowl's value there
  app.fw.FunctionCalls = 0;
  int16_t axis = 0;
  bool improved = false;
  Search_SimplexAxes(app, *state, app.fw.SimplexY(1), axis, improved);
  EXPECT_TRUE(improved);
  EXPECT_EQ(axis, 3);
  EXPECT_EQ(app.fw.FunctionCalls, 5);  // both probes of axes 1 and 2, the plus probe of 3
  EXPECT_EQ(app.fw.TrialVertex(3), 2.05);
  EXPECT_EQ(Vertex(app, 1)[2], 2.05);  // left at the better point
  EXPECT_EQ(app.fw.SimplexY(1), 3);    // its value is not kept
  EXPECT_EQ(Panel(2), " ");
}

TEST_F(SimplexRunTest, AHeldSimplexIsContinuedWithItsExtremesFoundAgain) {
  objective = Bowl;
  Parameters({0, 0}, {0.5, 0.5});
  StopAt({3});
  ports.Msg("Simplex interrupt", rt::vbYes);
  Run();
  const double y[] = {app.fw.SimplexY(1), app.fw.SimplexY(2), app.fw.SimplexY(3)};
  const double lo = std::min({y[0], y[1], y[2]}), hi = std::max({y[0], y[1], y[2]});
  ASSERT_LT(lo, hi);
  // Another computation used the places of the best and worst vertex.
  state->ILo = 3;
  state->IHi = 3;
  evaluations = 0;
  bool building = false;
  stopped.clear();
  ports.onYield = [&] {
    building = building || Panel(1) == "Building initial simplex...";
    if (state->Iterations == 1 && !stopped.count(1)) {
      stopped.insert(1);
      simplex().cmdStop.Click();
    }
  };
  ports.Msg("Simplex interrupt", rt::vbYes);
  Run();
  EXPECT_FALSE(building);
  EXPECT_EQ(app.fw.FunctionCalls, evaluations);  // counted from 0, no initial simplex
  const std::string initial = simplex().rtbSimplexInitial.Props().text;
  EXPECT_EQ(initial.substr(0, initial.find("\r\n", 2)),
            "\r\nInitial Simplex: Starting function value> " + rt::Format(y[0], "####0.000000") +
                " Max> " + rt::Format(hi, "####0.000000") + " Min> " +
                rt::Format(lo, "####0.000000"));
  EXPECT_EQ(state->Iterations, 1);
  // The move reflected the true worst vertex: the best one is still in place.
  bool bestKept = false;
  for (long k = 1; k <= 3; ++k) bestKept = bestKept || app.fw.SimplexY(k) == lo;
  EXPECT_TRUE(bestKept);
}

TEST_F(SimplexRunTest, AHeldSimplexForAnotherAdjustableListIsBuiltAfresh) {
  objective = Bowl;
  Parameters({0, 0}, {0.5, 0.5});
  ports.Msg("Simplex minimum", rt::vbOK).Msg("Simplex minimum", rt::vbOK);
  Run();
  ASSERT_EQ(app.fw.MinArraysReady, 1);
  simplex().cmdStop.SetCaption("&Interrupt");
  app.fw.ParStep(1) = 0;  // no reset of MinArraysReady on this path
  Pack_Adjustable(app);
  ASSERT_EQ(app.fw.NAdj, 1);
  bool building = false;
  ports.onYield = [&] { building = building || Panel(1) == "Building initial simplex..."; };
  const double fixed = app.fw.ParValue(1);
  Run();
  EXPECT_TRUE(building);
  EXPECT_EQ(simplex().cmdStop.Props().caption, "&Interrupt this minimization");
  EXPECT_EQ(app.fw.ParValue(1), fixed);
  EXPECT_NEAR(app.fw.ParValue(2), -2, 1e-3);
}

TEST_F(SimplexRunTest, TheBootstrapGetsItsCaptionAndNoResultMessage) {
  objective = Bowl;
  Parameters({0, 0}, {0.5, 0.5});
  app.fw.InBootstrap = true;
  Run();
  EXPECT_TRUE(ports.transcript.empty());
  EXPECT_EQ(simplex().cmdStop.Props().caption,
            "&Interrupt this bootstrap, accept its current deviance and parameter estimates, "
            "then start the next bootstrap");
  EXPECT_EQ(simplex().rtbSimplex.Props().text.find("\r\nMinimum of "), 0u);
  app.fw.InBootstrap = false;
}

TEST_F(SimplexRunTest, WithoutScreenOutputThePanesStayEmptyUntilTheResult) {
  objective = Bowl;
  Parameters({0, 0}, {0.5, 0.5});
  app.fw.TerminalFreq = 0;
  bool written = false;
  ports.onYield = [&] {
    const std::string& lower = simplex().rtbSimplex.Props().text;
    written = written || !simplex().rtbSimplexInitial.Props().text.empty() ||
              (!lower.empty() && lower.find("\r\nMinimum of ") != 0);
  };
  ports.Msg("Simplex minimum", rt::vbOK);
  Run();
  EXPECT_FALSE(written);
  EXPECT_EQ(simplex().rtbSimplexInitial.Props().text, "");
  EXPECT_EQ(simplex().rtbSimplex.Props().text.find("\r\nMinimum of "), 0u);
}

TEST_F(SimplexRunTest, WorkArraysTooSmallForTheListAreSizedAndTheSimplexBuilt) {
  objective = Bowl;
  Parameters({0, 0, 0}, {0.5, 0.5, 0.5});
  app.fw.SimplexP.ReDim(0, 1, 0, 1);  // as a caller that sized them for another model
  app.fw.SimplexY.ReDim(0, 1);
  app.fw.MinArraysReady = 1;
  ports.Msg("Simplex minimum", rt::vbOK);
  Run();
  EXPECT_EQ(app.fw.SimplexP.UBound(2), 5);
  EXPECT_NEAR(app.fw.ParValue(3), 3, 1e-3);
}

TEST_F(SimplexRunTest, RestartsNameTheParameterAndWarnFromTheSecondOn) {
  objective = [](const rt::Array<double>& P) {
    rt::Array<double> Q(0, 2);  // parameter 1 is fixed and left out
    Q(1) = P(2);
    Q(2) = P(3);
    return Bumpy(Q);
  };
  Parameters({7, 5.3, -5.0}, {0, 0.2, 0.2});
  app.fw.ConvergenceTC = 1e-6;
  app.fw.StepReductionFraction = 5;
  std::map<int, std::pair<std::string, std::string>> panels;  // restart -> panels 3, 4
  ports.onYield = [&] {
    if (state->Restarts > 0 && !panels.count(state->Restarts))
      panels[state->Restarts] = {Panel(3), Panel(4)};
  };
  ports.Msg("Simplex minimum", rt::vbOK);
  Run();
  ASSERT_GE(state->Restarts, 2);
  const std::string prefix = "Last failure of convergence verification caused by parameter # ";
  for (const auto& [restart, p] : panels) {
    EXPECT_TRUE(p.first == prefix + "2" || p.first == prefix + "3") << p.first;
    EXPECT_EQ(p.second, restart > 1 ? "Multiple restarts indicate a tuning problem!" : "")
        << restart;
  }
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(Panel(i), "");
}

}  // namespace
}  // namespace ostrivel::testing
