// The likelihood of visit pairs through whole evaluations on small data sets:
// which intervals are evaluated, their deviances, the individuals at risk,
// the yields, and that an evaluation counts only its own predictions.
// Reference values: tests/fixtures/likelihood/oracle.py (mpmath).
#include <cmath>
#include <vector>

#include "fixture.h"

namespace ostrivel::testing {
namespace {

class LikelihoodTest : public LikelihoodFixture {
 protected:
  rt::Array<double>& P = fw.ParValue;
  // Deviance of the visit of brood 1 in the first year.
  double Deviance(long v) { return m.VisitDeviance(1, v, m.FirstYear); }
};

TEST_F(LikelihoodTest, BroodOfEggsThenJuveniles) {
  // 4 eggs at age -10, 4 at -5, 3 juveniles at age 3: an egg interval and an
  // interval spanning hatch.
  Data(1, 3);
  Brood({{-10, 4}, {-5, 4}, {3, 3}});
  ExampleParameters(P);
  const double objective = Evaluate(P, 1);
  EXPECT_NEAR(Deviance(2), 1.7091366534388179, 1e-8);
  EXPECT_NEAR(Deviance(3), 1.7849311587837774, 1e-8);
  EXPECT_NEAR(objective, 3.4940678122225954, 2e-8);
  EXPECT_EQ(m.Penalty, 0);
  EXPECT_EQ(m.EvalEggs, 8);
  EXPECT_EQ(m.EvalJuveniles, 0);
  EXPECT_EQ(fw.NObs, 8);
  EXPECT_EQ(m.NClutchPredictions, 3) << "the hatch-spanning interval counts twice";
  EXPECT_EQ(m.NBroodPredictions, 0);
  // The terms behind them.
  EXPECT_NEAR(m.VisitPred(1, 2, 2000), 3.2184548404582865, 1e-9);
  EXPECT_NEAR(m.VisitCorrWeight(1, 2, 2000), 0.017409941525835312, 1e-12);
  EXPECT_NEAR(m.PredHatched(1, 2000), 3.1879531935054924, 1e-9);
  EXPECT_NEAR(m.PredHatchedRandom(1, 2000), 3.2013619450140161, 1e-9);
  EXPECT_NEAR(m.PredHatchedCorr(1, 2000), 1.8894662109640588, 1e-9);
  EXPECT_NEAR(m.BroodCorrWeight(1, 2000), 0.010220897256163387, 1e-12);
  EXPECT_NEAR(m.VisitPredRandom(1, 3, 2000), 2.970966963348937, 1e-9);
  EXPECT_NEAR(m.VisitPredCorr(1, 3, 2000), 2.3584999952865165, 1e-9);
  EXPECT_NEAR(m.VisitCorrWeight2(1, 3, 2000), 0.087671232876712329, 1e-12);
  EXPECT_EQ(m.VisitVarRandom(1, 3, 2000), 0) << "no variance for an interval spanning hatch";
  // One yield between the stages of the preparation, one per evaluated visit.
  EXPECT_EQ(ports.yields, 3);
}

TEST_F(LikelihoodTest, KnownAgeBroodsAgainstTheReference) {
  // oracle.py, KNOWN_AGE_BROODS: egg, hatch-day, hatch-spanning and juvenile
  // intervals, a brood first seen on its hatch day, one seen as juveniles
  // only, visits beyond the age at fledging (22), the two built-in brood
  // covariates acting on the juvenile Weibull terms.
  Data(6, 7);
  Brood({{-17, 5}, {-12, 5}, {-6, 4}, {2, 4}, {9, 3}, {15, 3}, {24, 2}}, 2000, 160);
  Brood({{-9, 3}, {-4, 3}, {0, 3}, {6, 2}, {13, 2}}, 2000, 171);
  Brood({{0, 6}, {5, 5}, {11, 5}, {18, 4}}, 2000, 150);
  Brood({{-20, 4}, {-14, 4}, {-7, 3}, {-2, 3}}, 2000, 181);
  Brood({{3, 5}, {8, 4}, {14, 4}}, 2000, 166);
  Brood({{-11, 6}, {-5, 5}, {4, 4}, {26, 2}}, 2000, 158);
  const double values[] = {0,    1,    1,      2,    2,     0.25,  0.03,  0.35, 0.04,  24, 22,
                           0.3,  0.08, 0.25,   0.06, 0.015, 1.3,   0.02,  0.85, 0.04,  1,  0.05,
                           1.15, 0.05, -0.002, 0.03, 0.001, 0.004, 0.003, 0.02, -0.001};
  for (long i = 1; i <= 30; ++i) P(i) = values[i];
  const double objective = Evaluate(P, 1);
  EXPECT_NEAR(objective, 55.235175171085804, 2e-8);  // the series is good to ~1E-10 per term
  EXPECT_EQ(m.Penalty, 0);
  EXPECT_EQ(m.EvalEggs, 42);
  EXPECT_EQ(m.EvalJuveniles, 37);
}

// The module keeps the figures of the last visit of the last brood: its two
// component probabilities when it ends an egg or juvenile interval, its four
// case probabilities when it ends an interval spanning hatch, 1 for what it
// did not evaluate; an earlier brood's figures do not linger. The first call
// (each interval its own outcome) and a minimiser's (shared outcomes) agree.
TEST_F(LikelihoodTest, TheLastVisitsFiguresStayInTheModule) {
  enum Last { kSingle, kSpan, kNone };
  struct Row {
    std::vector<Visit> earlier, last;  // two broods of as many visits
    Last kind;                          // what the last visit of the last one ends
  } const rows[] = {
      {{{-10, 4}, {3, 3}}, {{-10, 4}, {-5, 4}}, kSingle},
      {{{-10, 4}, {-5, 4}}, {{-10, 4}, {3, 3}}, kSpan},
      {{{-10, 4}, {3, 3}}, {{-10, 4}, {-5, -999}}, kNone},
      {{{-15, 4}, {-10, 4}, {3, 3}}, {{-10, 4}, {3, 3}, {8, 3}}, kSingle},
  };
  for (const Row& r : rows) {
    for (int32_t NF : {1, 2}) {
      SCOPED_TRACE(::testing::Message() << "last kind " << r.kind << ", NF " << NF);
      Data(2, static_cast<int>(r.last.size()));
      Brood(r.earlier);
      Brood(r.last);
      ExampleParameters(P);
      if (NF == 2) Evaluate(P, 1);
      Evaluate(P, NF);
      if (r.kind == kSingle) {
        EXPECT_GT(m.PObsRandom, 0);
        EXPECT_LT(m.PObsRandom, 1);
        EXPECT_LT(m.PObsCorr, 1);
      } else {
        EXPECT_EQ(m.PObsRandom, 1);
        EXPECT_EQ(m.PObsCorr, 1);
      }
      for (double x : {m.IntervalProbA, m.IntervalProbB, m.IntervalProbC, m.IntervalProbD}) {
        if (r.kind == kSpan) {
          EXPECT_GT(x, 0);
          EXPECT_LT(x, 1);
        } else {
          EXPECT_EQ(x, 1);
        }
      }
    }
  }
}

TEST_F(LikelihoodTest, EggVisitThenHatchDay) {
  // The egg interval ends on the hatch day: weighted by the brood's egg-stage
  // weight, counted among the eggs, and no juvenile prediction at that visit.
  Data(1, 2);
  Brood({{-5, 4}, {0, 3}});
  ExampleParameters(P);
  const double objective = Evaluate(P, 1);
  EXPECT_NEAR(Deviance(2), 1.7952736672229202, 1e-8);
  EXPECT_NEAR(objective, 1.7952736672229202, 1e-8);
  EXPECT_EQ(m.EvalEggs, 4);
  EXPECT_EQ(m.NClutchPredictions, 1);
  EXPECT_EQ(m.NBroodPredictions, 0);
  EXPECT_EQ(m.VisitPred(1, 2, 2000), m.PredHatched(1, 2000));
  EXPECT_EQ(m.VisitCorrWeight2(1, 2, 2000), -999);
}

TEST_F(LikelihoodTest, SkippedVisits) {
  // A previous count of 0 or -999 ends no evaluated interval: nothing is added
  // to the objective or to the individuals at risk, and there is no yield.
  Data(3, 3);
  Brood({{-10, 3}, {-5, 0}, {-2, 0}});     // visit 3 starts from 0
  Brood({{-10, 0}, {-5, 0}});              // visit 2 starts from 0
  Brood({{-10, -999}, {-5, 2}, {-2, 0}});  // visit 2 starts from a missing count
  ExampleParameters(P);
  const double objective = Evaluate(P, 2);  // NF > 1: nothing stored, no accuracy check
  const int yields = ports.yields;
  Formed();
  EXPECT_EQ(m.EvalEggs, 3 + 2);
  EXPECT_NEAR(objective, m.VisitDeviance(1, 2, 2000) + m.VisitDeviance(3, 3, 2000), 1e-12);
  EXPECT_EQ(yields, 1 + 1 + 1) << "preparation; brood 1 visit 2; brood 3 visit 3";
}

TEST_F(LikelihoodTest, MissingCountAtAVisitOfKnownAge) {
  // The count at visit 2 is missing: the interval ending there is not
  // evaluated, and the one starting there has no count to start from.
  Data(1, 3);
  Brood({{-10, 4}, {-5, -999}, {-2, 3}});
  m.VisitDeviance(1, 3, 2000) = 12345;
  ExampleParameters(P);
  const double objective = Evaluate(P, 1);
  EXPECT_NE(m.VisitPred(1, 2, 2000), -999) << "the interval has its prediction";
  EXPECT_EQ(m.VisitPred(1, 3, 2000), -999) << "none starts from the missing count";
  EXPECT_EQ(m.VisitDeviance(1, 3, 2000), 12345) << "nor is one evaluated";
  EXPECT_EQ(objective, 0);
  EXPECT_EQ(m.EvalEggs, 0);
  EXPECT_EQ(fw.NObs, 0);
  EXPECT_EQ(m.Penalty, 0);
}

// A first call charges an interval spanning hatch what every other call
// charges, bit for bit, also beyond 100 eggs, where its whole distribution
// (formed for the sum check from neighbouring entries, its far tails cut to
// 0) would give an outlying count a probability of 0, or one off in its last
// digits.
TEST_F(LikelihoodTest, FirstCallsChargeSpanningIntervalsAsEveryCall) {
  struct Case {
    const char* name;
    int eggs, young;
    double age;
    bool betaBinomial;
  } const cases[] = {
      {"binomial, 30 young of 150 eggs", 150, 30, 3, false},
      {"binomial, 60 young of 150 eggs", 150, 60, 3, false},
      {"binomial, 101 eggs", 101, 70, 3, false},
      {"beta-binomial mixture, none of 1610 eggs", 1610, 0, 2, true},
      {"beta-binomial mixture, 40 young of 300 eggs", 300, 40, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Data(1, 2);
    Brood({{-2, c.eggs}, {c.age, c.young}});
    ExampleParameters(P);
    if (c.betaBinomial) {
      P(1) = 2;  // every component beta-binomial
      P(2) = 2;
    } else {
      P(11) = 0;  // random mortality only
      P(13) = 0;
    }
    const double first = Evaluate(P, 1);
    const double later = Evaluate(P, 2);
    EXPECT_GT(first, 0);
    EXPECT_EQ(first, later);
  }
}

TEST_F(LikelihoodTest, ImpossibleCountHasProbabilityZero) {
  // More eggs than at the previous visit (the bootstrap reads such data): no
  // component gives it a probability, the deviance is 0, the penalty 1E+20 x 0
  // adds nothing, and the visit still counts among the individuals at risk.
  Data(1, 2);
  Brood({{-10, 2}, {-5, 4}});
  ExampleParameters(P);
  const double objective = Evaluate(P, 1);
  EXPECT_EQ(Deviance(2), 0);
  EXPECT_EQ(objective, 0);
  EXPECT_EQ(m.Penalty, 0);
  EXPECT_EQ(m.EvalEggs, 2);
}

TEST_F(LikelihoodTest, ComponentsThatAreSkipped) {
  Data(1, 2);
  Brood({{-10, 5}, {-5, 4}});
  ExampleParameters(P);
  // No correlated egg mortality: P is the random component alone.
  P(11) = 0;
  Evaluate(P, 1);
  double p = m.VisitPredRandom(1, 2, 2000) / 5, prob = 0;
  Calc_Binomial_Prob(5, 4, p, prob);
  EXPECT_DOUBLE_EQ(Deviance(2), -2 * std::log(prob));

  // All egg mortality correlated at laying and for ever: the correlated one alone.
  P(11) = 1;
  P(12) = 0;
  Evaluate(P, 1);
  EXPECT_EQ(m.VisitCorrWeight(1, 2, 2000), 1);
  double E = m.VisitPredCorr(1, 2, 2000);
  double theta = 0.2 * std::exp(-0.05 * (-10 + 25)), variance = 0;
  Calc_Random_Probs(2, theta, 5, 4, E, variance, prob);
  EXPECT_DOUBLE_EQ(Deviance(2), -2 * std::log(prob));
  EXPECT_DOUBLE_EQ(m.VisitVarCorr(1, 2, 2000), variance);
}

TEST_F(LikelihoodTest, JuvenileIntervalsCountJuveniles) {
  Data(1, 3);
  Brood({{2, 5}, {6, 4}, {9, 4}});
  ExampleParameters(P);
  const double objective = Evaluate(P, 1);
  EXPECT_EQ(m.EvalEggs, 0);
  EXPECT_EQ(m.EvalJuveniles, 5 + 4);
  EXPECT_EQ(m.NBroodPredictions, 2);
  EXPECT_GT(objective, 0);
  EXPECT_EQ(m.PredHatched(1, 2000), -999) << "no hatch prediction for this brood";
}

TEST_F(LikelihoodTest, UnknownAgesWithAnyAttenuation) {
  // Ages unknown: the attenuation runs on -999; whatever overdispersion it
  // gives at 1 and beyond has the same probabilities, so a huge attenuation
  // (whose exponential the run time could not form) gives the same objective.
  Data(1, 4);
  UnknownBrood({{-1, 150, 5}, {-1, 155, 4}, {1, 165, 3}, {1, 170, 3}});
  ExampleParameters(P);
  P(6) = 2;  // v_N: exp(2 x (999 - 25)) is beyond the exponential's range
  P(8) = 1;  // v_B
  const double large = Evaluate(P, 1);
  EXPECT_TRUE(std::isfinite(large));
  EXPECT_EQ(m.EvalEggs, 5);
  EXPECT_EQ(m.EvalJuveniles, 3);
  EXPECT_EQ(m.VisitPred(1, 3, 2000), -999) << "egg to juvenile visit: no prediction";
  P(6) = 0.01;  // exp(9.74): an overdispersion far above 1
  P(8) = 0.005;
  EXPECT_DOUBLE_EQ(Evaluate(P, 1), large);
  EXPECT_TRUE(std::isfinite(m.BestVisitVarCorr(1, 2, 2000)));
}

TEST_F(LikelihoodTest, AttenuationOverflowAtAKnownAgeReachesTheCaller) {
  // exp(-v_B x age) of the egg visit before hatch: exp(200 x 5) overflows.
  Data(1, 2);
  Brood({{-5, 4}, {3, 3}});
  ExampleParameters(P);
  P(8) = 200;
  EXPECT_THROW(Evaluate(P, 1), rt::OverflowError);
}

TEST_F(LikelihoodTest, SpanSumCheck) {
  struct Row {
    double s;
    const char* shown;  // the title's number, or nullptr for no message
  } const rows[] = {{0.9999985, "0.99999850"}, {1.0000015, "1.00000150"}, {0.5, "0.50000000"},
                    {0.9999995, nullptr},      {1.0000005, nullptr},      {0, nullptr}};
  for (const Row& r : rows) {
    const std::size_t before = ports.transcript.size();
    if (r.shown)
      ports.Msg(std::string("Calculation problem: Sum of probabilities <> 1 @ ") + r.shown,
                "Unacceptably poor numerical accuracy in probability calculation in procedure "
                "'Do_Likelihoods'",
                1);
    Check_SpanSum(State(), r.s);
    EXPECT_EQ(ports.transcript.size(), before + (r.shown ? 1 : 0)) << r.s;
    if (r.shown) {
      EXPECT_EQ(ports.transcript.back().style, 16);
    }
  }
}

// Evaluating vector A and then vector B gives the objective of B alone, also
// where A predicted an interval that B does not.
struct StaleCase {
  const char* name;
  std::vector<Visit> visits;
  long parameter;
  double a, b;
};

TEST_F(LikelihoodTest, EachEvaluationCountsOnlyItsOwnPredictions) {
  const StaleCase cases[] = {
      // Laying at -25, then at -14: visit 2 (age -15) is no longer predicted.
      {"age at laying", {{-20, 4}, {-15, 4}, {-5, 3}}, 9, 25, 14},
      // No fledging age, then 6: visit 3 (age 8) is no longer predicted.
      {"age at fledging", {{-5, 4}, {3, 3}, {8, 2}}, 10, 0, 6},
      // The same for the juvenile stage of an interval spanning hatch: visit 2
      // keeps its hatch prediction, but its juvenile terms are not made.
      {"age at fledging, spanning hatch", {{-5, 4}, {8, 2}}, 10, 0, 6},
      // Laying at -25, then at -18: the hatch prediction from age -20 fails
      // (a negative time since laying with the shape 1.2), leaving the
      // juvenile stage of the interval spanning hatch without its terms.
      {"survival error exit", {{-20, 4}, {3, 3}}, 9, 25, 18},
  };
  for (const StaleCase& c : cases) {
    SCOPED_TRACE(c.name);
    Data(1, 3);
    Brood(c.visits);
    ExampleParameters(P);
    P(c.parameter) = c.a;
    const double a = Evaluate(P, 1);
    ASSERT_GT(a, 0);
    P(c.parameter) = c.b;
    const double afterA = Evaluate(P, 2);
    const int32_t eggsAfterA = m.EvalEggs, juvenilesAfterA = m.EvalJuveniles;
    const double alone = Evaluate(P, 1);  // the first call of a run starts afresh
    EXPECT_EQ(afterA, alone);
    EXPECT_NE(afterA, a);
    EXPECT_EQ(eggsAfterA, m.EvalEggs);
    EXPECT_EQ(juvenilesAfterA, m.EvalJuveniles);
  }
}

}  // namespace
}  // namespace ostrivel::testing
