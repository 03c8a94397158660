// The objective evaluation: the best-so-far rules, the first call's resets,
// checks and messages, simulation mode, and the plot ranges of the best.
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

#include "fixture.h"
#include "framework/model_entry.h"

namespace ostrivel::testing {
namespace {

class EvaluateTest : public LikelihoodFixture {
 protected:
  EvaluateTest() {
    Data(2, 6);
    Brood({{-10, 4}, {-5, 4}, {3, 3}, {6, 3}});
    ExampleParameters(P);
  }
  rt::Array<double>& P = fw.ParValue;
  // A copy of the example vector with egg random mortality aR.
  rt::Array<double> WithAlphaNR(double aR) {
    rt::Array<double> v = P;
    v(15) = aR;
    return v;
  }
};

TEST_F(EvaluateTest, BestSoFarRules) {
  rt::Array<double> A = WithAlphaNR(0.02), better = WithAlphaNR(0.002), worse = WithAlphaNR(0.3);
  const double a = Evaluate(A, 1);
  EXPECT_EQ(m.BestObjective, a);
  EXPECT_EQ(fw.NObs, 4 + 4 + 3);
  EXPECT_EQ(m.BestAlphaNR, 0.02);

  // NF > 1: only a strictly better objective is stored.
  const double w = Evaluate(worse, 2);
  ASSERT_GT(w, a);
  EXPECT_EQ(m.BestObjective, a);
  EXPECT_EQ(m.BestParams(15), 0.02);
  const double b = Evaluate(better, 2);
  ASSERT_LT(b, a);
  EXPECT_EQ(m.BestObjective, b);
  EXPECT_EQ(m.BestParams(15), 0.002);
  EXPECT_EQ(m.BestAlphaNR, 0.002);
  EXPECT_EQ(m.BestVisitPred(1, 2, 2000), m.VisitPred(1, 2, 2000));

  // Equal is not better: nothing is copied (a marker in a best copy survives).
  m.BestVisitPredCorr(1, 1, 2000) = 12345;
  fw.NObs = -1;
  EXPECT_EQ(Evaluate(better, 2), b);
  EXPECT_EQ(m.BestVisitPredCorr(1, 1, 2000), 12345);
  EXPECT_EQ(fw.NObs, -1);

  // NF = 1 stores whatever its value.
  EXPECT_EQ(Evaluate(worse, 1), w);
  EXPECT_EQ(m.BestObjective, w);
  EXPECT_EQ(m.BestParams(15), 0.3);
  EXPECT_EQ(m.BestVisitPredCorr(1, 1, 2000), -999);
  EXPECT_EQ(fw.NObs, 11);
}

// Parameters that make the survival arithmetic overflow cannot lower the
// objective by dropping the intervals that fail: each is charged the steep
// penalty of the range checks.
TEST_F(EvaluateTest, IntervalsWhoseArithmeticFailsArePricedNotDropped) {
  const double ordinary = Evaluate(P, 1);
  for (const double aR : {1.7E+308, -1.7E+308}) {  // aR t^bR overflows
    SCOPED_TRACE(aR);
    rt::Array<double> v = WithAlphaNR(aR);
    const double overflowing = Evaluate(v, 2);
    EXPECT_GE(overflowing, 1E+20);
    EXPECT_GT(overflowing, ordinary);
    EXPECT_TRUE(std::isfinite(overflowing));
  }
}

TEST_F(EvaluateTest, AllZeroVectorChangesNothing) {
  const double a = Evaluate(P, 1);
  const double bestPred = m.BestVisitPred(1, 3, 2000);
  m.SimCount(1, 1, 2000) = 7;
  rt::Array<double> zero(0, fw.NPar);
  for (int32_t nf : {1, 2}) {
    double objective = -1;
    int32_t NF = nf;
    fw.NObs = 99;
    m.Penalty = 5;
    Evaluate_Model(app, objective, zero, fw.ParStep, fw.ParDescription, fw.ParFuse, fw.NPar, NF,
                   fw.NResiduals, fw.NObs);
    EXPECT_EQ(objective, 0);
    EXPECT_EQ(m.Penalty, 0);
    EXPECT_EQ(m.ParamsPresent, 0);
    EXPECT_EQ(fw.NObs, 99);
    EXPECT_EQ(m.BestObjective, a);
    EXPECT_EQ(m.BestVisitPred(1, 3, 2000), bestPred);
    EXPECT_EQ(m.SimCount(1, 1, 2000), 7) << "no reset either";
  }
}

TEST_F(EvaluateTest, FirstCallResetsTheResultSeries) {
  m.SimCount.Fill(3);
  m.PLive1Day.Fill(0.5);
  m.VisitDeviance.Fill(2.5);
  m.BestVisitVar.Fill(1.5);
  Evaluate(P, 1);
  EXPECT_EQ(m.SimCount(1, 1, 2000), -999);
  EXPECT_EQ(m.PLive1Day(2, 6, 2000), -999);
  EXPECT_EQ(m.BestVisitVar(1, 2, 2000), -999) << "reset, and not copied";
  EXPECT_EQ(m.BestPredHatched(2, 2000), -999) << "brood 2 has no visits";
  EXPECT_EQ(m.VisitDeviance(1, 1, 2000), 2.5) << "deviances are not reset";
  EXPECT_EQ(m.BestVisitDeviance(1, 1, 2000), 2.5);
  EXPECT_LE(m.BestParams(9), 0);
  EXPECT_EQ(m.BestParams(9), -25);
}

TEST_F(EvaluateTest, SizingLeavesTheSeriesNotComputed) {
  // What the data set-up leaves before any evaluation: every result series
  // "not computed", as after the reset of a first call; deviances 0.
  EXPECT_EQ(m.VisitPred(1, 1, 2000), -999);
  EXPECT_EQ(m.BestVisitPred(2, 6, 2000), -999);
  EXPECT_EQ(m.BestPredHatched(1, 2000), -999);
  EXPECT_EQ(m.BroodCorrWeight(2, 2000), -999);
  EXPECT_EQ(m.PLiveNextVisit(1, 3, 2000), -999);
  EXPECT_EQ(m.SimCount(1, 1, 2000), -999);
  EXPECT_EQ(m.VisitDeviance(1, 2, 2000), 0);
  EXPECT_EQ(m.BestVisitDeviance(1, 2, 2000), 0);
  // A minimiser's call before any first call counts what a first call would.
  const double before = Evaluate(P, 2);
  EXPECT_EQ(Evaluate(P, 1), before);
}

TEST_F(EvaluateTest, ThroughTheModelEntry) {
  // MODEL task 1 reaches the evaluation with the framework's arguments.
  MODEL_On(app, fw.ScratchObjective, P, 1);
  EXPECT_GT(fw.ScratchObjective, 0);
  EXPECT_EQ(fw.ScratchObjective, m.BestObjective);
  EXPECT_EQ(fw.NObs, 11);
  EXPECT_EQ(P(9), -25) << "the caller's vector holds the unpacked values";
}

TEST_F(EvaluateTest, SimulationMode) {
  m.SimulateMode = true;
  const double objective = Evaluate(P, 1);
  EXPECT_EQ(objective, 0);
  EXPECT_EQ(fw.NObs, 0);
  EXPECT_EQ(m.BestObjective, 0);
  EXPECT_GT(m.NClutchPredictions, 0) << "the broods are still prepared";
  EXPECT_EQ(fw.ParDescription(31),
            "DO NOT ESTIMATE (MUST=0) Brood covariates & interactions (random & correlated "
            "mortality)");
}

TEST_F(EvaluateTest, RecordCheckDuringTheOneFunctionCall) {
  Data(2, 6);
  ExampleParameters(P);
  Brood({{-30, 4}, {-27.5, 4}, {-20, 4}, {-5, 4}, {3, 3}, {6, 3}});
  fw.OneFunctionRunning = true;
  const std::string title = "Warning: data record will be ignored!";
  ports.Msg(title,
            "Visit #1 of clutch #1 in year 2000 is younger (-30 days) than the laying day of -25 "
            "set in the algorithm data\r\n\r\nYoungest age so far is: -30 days.",
            1);
  ports.Msg(title,
            "Visit #2 of clutch #1 in year 2000 is younger (-27.5 days) than the laying day of -25 "
            "set in the algorithm data\r\n\r\nYoungest age so far is: -30 days.",
            1);
  Evaluate(P, 1);
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(ports.transcript[0].style, 0);
  EXPECT_EQ(m.YoungestAge, -30);
  EXPECT_EQ(fw.ParDescription(1).size(), 81u) << "the definitions were rewritten";

  // Not outside the one function call (minimisers, the bootstrap).
  fw.OneFunctionRunning = false;
  Evaluate(P, 1);
  EXPECT_EQ(ports.transcript.size(), 2u);
}

TEST_F(EvaluateTest, YoungestAgeNamesTheYoungestSoFar) {
  Data(2, 6);
  ExampleParameters(P);
  Brood({{-27, 4}, {-5, 4}, {3, 3}, {6, 3}});
  Brood({{-33, 4}, {-26, 4}, {-5, 4}, {3, 3}});
  fw.OneFunctionRunning = true;
  ports.AnswerDefaults();
  Evaluate(P, 1);
  ASSERT_EQ(ports.transcript.size(), 3u);
  const char* youngest[] = {"-27", "-33", "-33"};
  for (int i = 0; i < 3; ++i) {
    const std::string& text = ports.transcript[static_cast<std::size_t>(i)].text;
    EXPECT_EQ(text.substr(text.rfind(':')), std::string(": ") + youngest[i] + " days.");
  }
}

TEST_F(EvaluateTest, HypothesisAlterationAndTheSecondUnpacking) {
  fw.OneFunctionRunning = true;
  P(16) = 12;  // 4E+20 at each unpacking
  fw.ParFuse(1) = "A";
  fw.ParFuse(3) = "A";
  Evaluate(P, 1);
  EXPECT_EQ(m.Penalty, 4E+20) << "no rule fired: one unpacking";
  EXPECT_EQ(m.ParamsAltered, 0);

  P(1) = 2;  // random egg mortality is binomial only
  ports.Msg("Parameters altered to suit hypothesis or data",
            "At least one parameter fixed at 0 or 1, or made > 0; altered values are unfused.  "
            "Click on '1 Function call' once more.",
            1);
  const double objective = Evaluate(P, 1);
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(ports.transcript.back().style, 0);
  EXPECT_EQ(m.ParamsAltered, -1);
  EXPECT_EQ(P(1), 1);
  EXPECT_EQ(fw.ParStep(1), 0);
  EXPECT_EQ(fw.ParFuse(1), "~~");
  EXPECT_EQ(fw.ParFuse(3), "A");
  EXPECT_EQ(m.Penalty, 8E+20) << "the penalties of both unpackings are summed";
  EXPECT_GE(objective, 8E+20);
}

TEST_F(EvaluateTest, BothPreparationsOfTheOneFunctionCallArePriced) {
  // Alpha_BC 10.5 is capped at 10 at each of the two juvenile visits that end
  // an interval (ages 3 and 6): 2 x 1E+20 x 0.25 per preparation. The one
  // function call prepares the broods twice and keeps both penalties.
  P(21) = 10.5;
  for (const bool oneFunction : {false, true}) {
    fw.OneFunctionRunning = oneFunction;
    const double objective = Evaluate(P, 1);
    EXPECT_EQ(m.ParamsAltered, 0);
    EXPECT_EQ(m.Penalty, (oneFunction ? 2 : 1) * 5E+19) << oneFunction;
    EXPECT_GE(objective, m.Penalty);
  }
}

TEST_F(EvaluateTest, MissingHatchSizeAndHatchDayWarnings) {
  // Brood 2 has juvenile visits only, no hatch day: E[brood size@hatch] and the
  // hatch day cannot be formed, and coefficients on both may be estimated.
  Brood({{2, 5}, {6, 4}}, 2000, 0);
  fw.ParStep(23) = 0.01;
  fw.ParStep(24) = 0.01;
  fw.OneFunctionRunning = true;
  const std::string review =
      "Review your data or the Results Summary to locate the deficient broods.";
  ports.Msg("Warning: Hypotheses concerning the E[brood size@hatch] are invalid!",
            "A data deficiency means the E[brood size@hatch] cannot be calculated for at least "
            "some broods.\r\n" +
                review + "\r\n",
            1);
  ports.Msg("Warning: Hypotheses concerning Hatch Day are invalid!",
            "A data deficiency means that Hatch Day is not available for at least some "
            "broods.\r\n" +
                review + "\r\n",
            1);
  Evaluate(P, 1);
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(ports.transcript[0].style, 16);
  EXPECT_EQ(ports.transcript[1].style, 16);
  EXPECT_TRUE(m.HatchSizeMissing);
  EXPECT_TRUE(m.HatchDayMissing);
}

TEST_F(EvaluateTest, PearsonRangeSkipsAnUnderflowingTerm) {
  // 52 eggs all survive where the model expects none: the binomial gives
  // (1E-06)^52, a deviance of about 1437, beyond which exp(-deviance / 2)
  // has no reciprocal: the deviance range keeps it, the Pearson range does not.
  Data(2, 6);
  ExampleParameters(P);
  Brood({{-10, 52}, {-5, 52}});
  P(11) = 0;   // random egg mortality only
  P(15) = 20;  // survival to age -5 underflows, but not to age -10
  const double objective = Evaluate(P, 1);
  EXPECT_NEAR(m.BestVisitDeviance(1, 2, 2000), -2 * 52 * std::log(1e-6), 1e-6);
  EXPECT_EQ(m.BestVisitDevMax, m.BestVisitDeviance(1, 2, 2000));
  EXPECT_EQ(m.BestVisitDevMin, 0);
  EXPECT_EQ(m.BestRangeLow, 0);
  EXPECT_EQ(m.BestRangeHigh, 0);
  EXPECT_TRUE(std::isfinite(objective));
  EXPECT_GT(m.Penalty, 1E+21) << "the floor of the expected count";
}

TEST_F(EvaluateTest, PearsonRange) {
  Evaluate(P, 1);
  double lo = 1E+100, hi = 0;
  for (long b = 1; b <= 2; ++b)
    for (long v = 1; v <= 6; ++v) {
      const double L = std::exp(-0.5 * m.BestVisitDeviance(b, v, 2000));
      lo = std::min(lo, (1 - L) / L);
      hi = std::max(hi, (1 - L) / L);
    }
  EXPECT_EQ(m.BestRangeLow, lo);
  EXPECT_EQ(m.BestRangeHigh, hi);
  EXPECT_GT(hi, 0);
}

// A class-wise new best and the calls after it, on two broods with terms of
// their own (a covariate coefficient), so that the class-wise pass takes the
// calls: the best's series are left to be formed when read.
class PendingBestTest : public EvaluateTest {
 protected:
  PendingBestTest() {
    Data(2, 4, 1);
    Brood({{-10, 4}, {-5, 4}, {3, 3}, {6, 3}});
    Brood({{-9, 5}, {-4, 5}, {2, 4}, {7, 3}});
    for (long b = 1; b <= 2; ++b) m.CovValue(b, 2000, 1) = static_cast<double>(b);
    ExampleParameters(P);
    P(31) = 0.1;  // Zeta_BR(03)
    A = B = P;
    A(15) = 0.05;
    B(15) = 0.002;
  }
  // Every best-so-far series of the two broods.
  std::vector<double> BestSeries() {
    std::vector<double> x;
    for (long b = 1; b <= 2; ++b) {
      for (const auto* a : {&m.BestPredHatched, &m.BestPredHatchedRandom, &m.BestPredHatchedCorr,
                            &m.BestHatchSpanTermA, &m.BestHatchSpanTermD, &m.BestBroodCorrWeight})
        x.push_back((*a)(b, 2000));
      for (long v = 1; v <= 4; ++v)
        for (const auto* a : {&m.BestVisitPred, &m.BestVisitPredRandom, &m.BestVisitPredCorr,
                              &m.BestVisitCorrWeight, &m.BestVisitCorrWeight2,
                              &m.BestVisitDeviance})
          x.push_back((*a)(b, v, 2000));
    }
    return x;
  }
  // A pending new best at B after a first call at A.
  void PendingAtB() {
    Evaluate(A, 1);
    m.BestObjective = 1E+300;
    Evaluate(B, 2);
    ASSERT_TRUE(m.Caches.best.pending) << "a class-wise new best";
  }
  // The series the brood-by-brood passes store at once at B.
  std::vector<double> StoredAtB() {
    Evaluate(B, 1);
    return BestSeries();
  }
  rt::Array<double> A, B;
};

// Passes that fail while they form a pending best leave it pending: the
// older best's series are not taken for its, and the next reader forms them.
TEST_F(PendingBestTest, FailedPassesLeaveTheBestPending) {
  PendingAtB();
  // A covariate no longer finite (the plan's classes keep the value they read)
  // fails the passes at the best.
  m.CovValue(2, 2000, 1) = std::numeric_limits<double>::infinity();
  EXPECT_THROW(Form_BestSeries(State()), rt::OverflowError);
  EXPECT_TRUE(m.Caches.best.pending);
  m.CovValue(2, 2000, 1) = 2;
  Form_BestSeries(State());
  EXPECT_FALSE(m.Caches.best.pending);
  const std::vector<double> formed = BestSeries();
  EXPECT_EQ(formed, StoredAtB());
}

// A pending best is formed from the inputs its own evaluation's passes read,
// whatever the calls after it set: the error distributions, the ages at
// laying and at fledging, the built-in covariates in play and every rate.
TEST_F(PendingBestTest, FormedFromItsOwnPassInputs) {
  PendingAtB();
  rt::Array<double> C = B;
  for (long i : {1, 2, 3, 4}) C(i) = 2;
  C(9) = 22;     // laying
  C(10) = 5;     // fledging
  C(23) = 0.01;  // Zeta_BR(01): E[brood size@hatch] in play
  for (long i : {5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}) C(i) *= 1.1;
  const double best = m.BestObjective;
  m.BestObjective = -1E+300;  // (C is no new best)
  Evaluate(C, 2);
  m.BestObjective = best;
  EXPECT_TRUE(m.Caches.best.pending);
  Form_BestSeries(State());
  const std::vector<double> formed = BestSeries();
  EXPECT_EQ(formed, StoredAtB());
}

// The framework and the model module hold values only (the minimisation log
// lives in the App): a copy taken after an evaluation is a whole, separate
// module, and the original evaluates as before while and after it exists.
static_assert(std::is_copy_constructible_v<modOstrivel>);
static_assert(std::is_copy_constructible_v<modTALIV>);

TEST_F(EvaluateTest, TheModulesCanBeCopied) {
  const double a = Evaluate(P, 1);
  {
    modOstrivel fwCopy = fw;
    modTALIV mCopy = m;
    EXPECT_EQ(mCopy.BestObjective, a);
    EXPECT_EQ(fwCopy.ParValue(15), fw.ParValue(15));
    fwCopy.ParValue(15) = 0.3;
    mCopy.BestParams(15) = 0.3;
    mCopy.BestVisitPred(1, 2, 2000) = -1;
    EXPECT_NE(fw.ParValue(15), 0.3);
    EXPECT_NE(m.BestParams(15), 0.3);
    EXPECT_NE(m.BestVisitPred(1, 2, 2000), -1);
    EXPECT_EQ(Evaluate(P, 2), a);
  }
  EXPECT_EQ(Evaluate(P, 1), a);
}

}  // namespace
}  // namespace ostrivel::testing
