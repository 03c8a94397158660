// The search cores on their own: no application, no window host, no ports;
// a parameter set in a framework module, an objective, a start and callbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/fuses.h"
#include "framework/modOstrivel.h"
#include "minimisers/marquardt.h"
#include "minimisers/search_core.h"
#include "minimisers/simplex.h"
#include "platform/runtime/errors.h"

namespace ostrivel::testing {
namespace {

class SearchCoreTest : public ::testing::Test {
 protected:
  // A parameter set as the algorithm data leave it: values, steps (0 =
  // fixed), a tight tolerance; no fuse groups.
  void Parameters(const std::vector<double>& values, const std::vector<double>& steps) {
    const long n = static_cast<long>(values.size());
    fw.NPar = static_cast<int16_t>(n);
    for (auto* a : {&fw.ParValue, &fw.ParStep, &fw.AdjValues, &fw.AdjSteps, &fw.WorkParams})
      a->ReDim(0, n);
    fw.AdjMap.ReDim(0, n);
    fw.ParFuse.ReDim(0, n, "~~");
    for (long i = 1; i <= n; ++i) {
      fw.ParValue(i) = values[static_cast<std::size_t>(i - 1)];
      fw.ParStep(i) = steps[static_cast<std::size_t>(i - 1)];
    }
    fw.ConvergenceTC = 1e-10;
    fw.MaxIterations = 20000;
    fw.StepReductionFraction = 0.1;
    fw.TerminalFreq = 1;
    fw.FileFreq = 0;
    Setup_Fuses(fw);
    Pack_Adjustable(fw);
  }

  // A bowl over the packed point with its minimum of 0 at (1, -2, 3, ...) of
  // the adjustable parameters; every call counted as the evaluation sequence
  // counts a search step.
  double Bowl(const double* x) {
    ++calls;
    fw.FunctionCalls = fw.FunctionCalls + 1;
    if (failAt != 0 && calls == failAt) throw rt::OverflowError();
    double f = 0;
    for (long j = 1; j <= fw.NAdj; ++j) {
      const double c = (j % 2 ? 1.0 : -1.0) * static_cast<double>(j);
      const double d = x[j - 1] - c;
      f += static_cast<double>(j) * d * d;
    }
    return f;
  }
  PackedObjective Objective() {
    return [this](const double* x) { return Bowl(x); };
  }
  MarquardtObjective MarquardtBowl() {
    return {Objective(), Objective(), nullptr};
  }

  modOstrivel fw;
  MinimiserState st;
  long calls = 0;
  long failAt = 0;
};

TEST_F(SearchCoreTest, TheSimplexAndTheMarquardtFitWithoutAnyWindow) {
  struct Case {
    const char* name;
    bool simplex;
  } cases[] = {{"Simplex", true}, {"Marquardt", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Parameters({0.25, 0.5, 7}, {0.5, 0.5, 0});
    calls = 0;
    SearchResult r;
    if (c.simplex) {
      r = Simplex_Search(fw, st, Objective(), Packed_Start(fw), SearchOptions{}, {});
    } else {
      fw.DerivMode = "N";
      Size_MarquardtArrays(fw);
      r = Marquardt_Search(fw, st.mq, MarquardtBowl(), Packed_Start(fw), SearchOptions{}, {});
      EXPECT_EQ(st.mq.Ending, MarquardtEnding::Converged);
    }
    EXPECT_EQ(r.outcome, SearchOutcome::Minimum);
    EXPECT_FALSE(r.endsProcedure);
    EXPECT_FALSE(r.modelError);
    ASSERT_EQ(r.best.size(), 2U);
    EXPECT_NEAR(r.best[0], 1, 1e-4);
    EXPECT_NEAR(r.best[1], -2, 1e-4);
    EXPECT_NEAR(r.objective, 0, 1e-8);
    EXPECT_GT(r.iterations, 0);
    EXPECT_GT(calls, 10);
    // The best point is written back; the fixed parameter keeps its value.
    EXPECT_EQ(fw.ParValue(1), r.best[0]);
    EXPECT_EQ(fw.ParValue(2), r.best[1]);
    EXPECT_EQ(fw.ParValue(3), 7);
  }
}

TEST_F(SearchCoreTest, TheCallbacksHearTheProgressAndAnswerTheQuestions) {
  Parameters({0.25, 0.5}, {0.5, 0.5});
  fw.MaxIterations = 20;  // function calls before the limit's question
  fw.ConvergenceTC = 1e-300;
  std::vector<std::string> panel1;
  int limitAsked = 0, shown = 0;
  SearchCallbacks cb;
  cb.panel = [&](int i, const std::string& t) {
    if (i == 1 && !t.empty()) panel1.push_back(t);
  };
  cb.continuePastCallLimit = [&] { return ++limitAsked < 3; };
  cb.notify = [&](SearchEvent e, const SearchStep& s) {
    if (e == SearchEvent::ShowIteration) {
      ++shown;
      EXPECT_LE(s.objective, s.previous);  // best and worst vertex
    }
  };
  const SearchResult r = Simplex_Search(fw, st, Objective(), Packed_Start(fw), {}, cb);
  EXPECT_EQ(limitAsked, 3);
  EXPECT_EQ(r.outcome, SearchOutcome::Stopped);
  EXPECT_EQ(shown, r.iterations);  // TerminalFreq 1
  ASSERT_FALSE(panel1.empty());
  EXPECT_EQ(panel1.front(), "Building initial simplex...");
  EXPECT_EQ(panel1.back(), "One moment please...");

  // Without an answer the limit ends the search at once.
  fw.MinArraysReady = 0;
  const SearchResult quiet = Simplex_Search(fw, st, Objective(), Packed_Start(fw), {}, {});
  EXPECT_EQ(quiet.outcome, SearchOutcome::Stopped);
}

TEST_F(SearchCoreTest, AnInterruptEndsTheSearchAsTheUserAnswered) {
  struct Case {
    Interruption answer;
    SearchOutcome outcome;
    bool endsProcedure;
  } cases[] = {
      {Interruption::Quit, SearchOutcome::Stopped, false},
      {Interruption::QuitAll, SearchOutcome::Stopped, true},
      {Interruption::NextPoint, SearchOutcome::NextPoint, false},
  };
  for (const Case& c : cases) {
    for (bool simplex : {true, false}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(c.answer)) +
                   (simplex ? " Simplex" : " Marquardt"));
      Parameters({0.25, 0.5}, {0.5, 0.5});
      fw.MinArraysReady = 0;
      int polls = 0;
      SearchCallbacks cb;
      cb.interrupt = [&] { return ++polls == 1 ? c.answer : Interruption::None; };
      SearchOptions profiling;
      profiling.Profiling = c.answer != Interruption::Quit;
      SearchResult r;
      if (simplex) {
        r = Simplex_Search(fw, st, Objective(), Packed_Start(fw), profiling, cb);
      } else {
        fw.DerivMode = "N";
        Size_MarquardtArrays(fw);
        r = Marquardt_Search(fw, st.mq, MarquardtBowl(), Packed_Start(fw), profiling, cb);
      }
      // (The Marquardt search quits at the end of the step it is taking.)
      EXPECT_EQ(r.outcome, c.outcome);
      EXPECT_EQ(r.endsProcedure, c.endsProcedure);
      EXPECT_EQ(r.best.size(), 2U);
    }
  }
}

TEST_F(SearchCoreTest, AFailingModelEndsTheSearchWithTheStartValuesBack) {
  for (bool simplex : {true, false}) {
    SCOPED_TRACE(simplex ? "Simplex" : "Marquardt");
    Parameters({0.25, 0.5, 7}, {0.5, 0.5, 0});
    calls = 0;
    failAt = 12;
    SearchOptions profiling;
    profiling.Profiling = true;
    SearchResult r;
    if (simplex) {
      r = Simplex_Search(fw, st, Objective(), Packed_Start(fw), profiling, {});
      EXPECT_TRUE(st.EvaluationFailed);
      EXPECT_EQ(fw.MinArraysReady, 0);
    } else {
      fw.DerivMode = "N";
      Size_MarquardtArrays(fw);
      r = Marquardt_Search(fw, st.mq, MarquardtBowl(), Packed_Start(fw), profiling, {});
      EXPECT_EQ(st.mq.Ending, MarquardtEnding::ModelError);
    }
    failAt = 0;
    EXPECT_EQ(r.outcome, SearchOutcome::Failed);
    EXPECT_TRUE(r.endsProcedure);  // inside a profile the profile ends too
    ASSERT_TRUE(r.modelError);
    EXPECT_EQ(r.modelError->Number(), rt::kErrOverflow);
    EXPECT_EQ(fw.ParValue(1), 0.25);
    EXPECT_EQ(fw.ParValue(2), 0.5);
    EXPECT_EQ(fw.ParValue(3), 7);
  }
}

}  // namespace
}  // namespace ostrivel::testing
