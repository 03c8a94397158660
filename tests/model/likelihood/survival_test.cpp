// The interval survival function: its three cases, the floor with its two
// penalties, and the error exit. Expected values: the formulas by hand, or
// tests/fixtures/likelihood/oracle.py (mpmath) where marked.
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "fixture.h"

namespace ostrivel::testing {
namespace {

struct Survival {
  double aR, bR, aC, bC, t1, t2, c, f, n;
  bool bootstrap = false;
};
struct Expected {
  double w, ER, EC, E, penalty;
};

class IntervalSurvivalTest : public LikelihoodFixture {
 protected:
  Expected Run(const Survival& s, double penaltyBefore = 0) {
    fw.InBootstrap = s.bootstrap;
    m.Penalty = penaltyBefore;
    Expected r{};
    Calc_IntervalSurvival(State(), s.aR, s.bR, s.aC, s.bC, s.t1, s.t2, s.c, s.f, r.w, s.n, r.ER, r.EC,
                          r.E);
    r.penalty = m.Penalty - penaltyBefore;
    return r;
  }
};

struct Case {
  const char* name;
  Survival in;
  Expected out;
};

const double kFloorPenalty = 1.8420680743952365e+21;  // -1E+20 ln(1E-08), oracle.py

const Case kCases[] = {
    // Random mortality only, c = 0: E = ER = n exp(-aR (t2^bR - t1^bR)).
    {"random only",
     {0.05, 1, 0, 1, 2, 7, 0, 0.3, 4},
     {0, 4 * std::exp(-0.05 * 5), 0, 4 * std::exp(-0.05 * 5), 0}},
    // The normaliser N0 and the attenuated second term (oracle.py).
    {"random only, c and f",
     {0.05, 1.5, 0, 1, 2, 7, 0.4, 0.2, 4},
     {0, 1.9083390464031027, 0, 1.9083390464031027, 0}},
    // c > 0, f = 0: R(t) = exp(-aR t^bR)(1 - c), the factor cancels in the ratio.
    {"random only, f = 0",
     {0.1, 1, 0, 1, 1, 3, 0.5, 0, 2},
     {0, 2 * std::exp(-0.2), 0, 2 * std::exp(-0.2), 0}},
    // Correlated mortality only: w = 1 (oracle.py).
    {"correlated only",
     {0, 1, 0.2, 1.3, 2, 7, 0.4, 0.1, 5},
     {1, 0, 0.24250465792448599, 0.24250465792448599, 0}},
    // Correlated only with c = 0: C is 0, the results stay 0, the floor prices E.
    {"correlated only, c = 0", {0, 1, 0.2, 1, 2, 7, 0, 0.1, 5}, {0, 0, 0, 1E-08, kFloorPenalty}},
    // Both kinds (oracle.py).
    {"mixture",
     {0.05, 1.2, 0.1, 0.8, 3, 9, 0.3, 0.15, 6},
     {0.076442054445750997, 3.7239126779912198, 2.5700596451037703, 3.6357097816288425, 0}},
    // No mortality at all with f > 0: R = 1, C = 0.
    {"no mortality", {0, 1, 0, 1, 2, 9, 0, 0.5, 3}, {0, 3, 0, 3, 0}},
    // t1 = t2: every computed expectation is n (w = C(4) / T1, oracle.py).
    {"empty interval",
     {0.05, 1.2, 0.1, 0.8, 4, 4, 0.3, 0.15, 6},
     {0.070459709640779238, 6, 6, 6, 0}},
    // n = 0: everything 0, no floor.
    {"nobody at risk",
     {0.05, 1.2, 0.1, 0.8, 3, 9, 0.3, 0.15, 0},
     {0.076442054445750997, 0, 0, 0, 0}},
    // n = -999 in the mixture case: negative results and no penalty.
    {"missing count, mixture",
     {0.05, 1.2, 0.1, 0.8, 3, 9, 0.3, 0.15, -999},
     {0.076442054445750997, -999 * 3.7239126779912198 / 6, -999 * 2.5700596451037703 / 6,
      -999 * 3.6357097816288425 / 6, 0}},
    // n = -999 with one kind of mortality: results 0, no floor.
    {"missing count, random only", {0.05, 1, 0, 1, 2, 7, 0, 0.3, -999}, {0, 0, 0, 0, 0}},
    // In the bootstrap an E of exactly 0 stays 0 and adds 1E+20 once...
    {"bootstrap, E = 0", {0, 1, 0.2, 1, 2, 7, 0, 0.1, 5, true}, {0, 0, 0, 0, 1E+20}},
    // ...and an E between 0 and 1E-08 is left alone.
    {"bootstrap, tiny E",
     {10, 1, 0, 1, 0, 2.5, 0, 0.1, 5, true},
     {0, 5 * std::exp(-25.0), 0, 5 * std::exp(-25.0), 0}},
};

TEST_F(IntervalSurvivalTest, CasesAndFloor) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Expected r = Run(c.in);
    EXPECT_NEAR(r.w, c.out.w, 1e-13);
    EXPECT_NEAR(r.ER, c.out.ER, 1e-13 * std::fabs(c.out.ER) + 1e-300);
    EXPECT_NEAR(r.EC, c.out.EC, 1e-13 * std::fabs(c.out.EC) + 1e-300);
    EXPECT_NEAR(r.E, c.out.E, 1e-13 * std::fabs(c.out.E) + 1e-300);
    EXPECT_NEAR(r.penalty, c.out.penalty, 1e-12 * c.out.penalty);
  }
}

TEST_F(IntervalSurvivalTest, FloorPenaltyGrowsAsTheExpectationNearsTheFloor) {
  // E = 5 exp(-aR t2) just below 1E-08: the penalty is -1E+20 ln(1E-08 - E).
  const double E = 5 * std::exp(-25.0);
  const Expected r = Run({10, 1, 0, 1, 0, 2.5, 0, 0.1, 5});
  EXPECT_EQ(r.E, 1E-08);
  EXPECT_NEAR(r.penalty, -1E+20 * std::log(1E-08 - E), 1e7);
  EXPECT_GT(r.penalty, kFloorPenalty);
}

TEST_F(IntervalSurvivalTest, PenaltyAddsToWhatIsThere) {
  const Expected r = Run({0, 1, 0.2, 1, 2, 7, 0, 0.1, 5}, 4E+18);
  EXPECT_NEAR(r.penalty, kFloorPenalty, 1e7);
}

// Whatever the run time would have trapped ends in the error exit. An
// arithmetic failure is charged the steep penalty of the parameter range
// checks, so that a search cannot lower the objective by making intervals
// drop out; an interval that starts before laying (a negative t1) is not.
TEST_F(IntervalSurvivalTest, ErrorExit) {
  struct Failure {
    Survival in;
    double penalty;
  };
  const Failure kFailures[] = {
      {{0.05, 1.5, 0.1, 1, -2, 3, 0.3, 0.1, 4}, 0},         // negative t1, non-integer shape
      {{0.05, -1, 0.1, 1, 0, 3, 0.3, 0.1, 4}, 1E+20},       // 0 to a negative power
      {{0, 1, 0, 1, 2, 9, 0, 0, 3}, 1E+20},                 // c aR / (f + aR) is 0 / 0
      {{-1000, 1, 0.1, 1, 1, 2, 0.3, 0.1, 4}, 1E+20},       // exp(1000) overflows
      {{1e300, 2, 0.1, 1, 1e10, 2e10, 0.3, 0.1, 4}, 1E+20}, // aR t^bR overflows
      {{0.05, 1, -0.1, 1, 2, 3, 0.3, 0.1, 4}, 1E+20},       // N0 divides by f + aC = 0
      {{1000, 1, 1000, 1, 1, 2, 0.3, 0.1, 4}, 1E+20},       // T1 = 0: w = 0 / 0
  };
  for (const Failure& f : kFailures) {
    const Survival& s = f.in;
    SCOPED_TRACE(s.aR);
    const Expected r = Run(s, 7);
    EXPECT_EQ(r.w, 0);
    EXPECT_EQ(r.ER, -999);
    EXPECT_EQ(r.EC, -999);
    EXPECT_EQ(r.E, -999);
    EXPECT_EQ(r.penalty, f.penalty);
  }
  // A penalty already at the top of the range stays there: still the error exit.
  const Expected top = Run({0.05, -1, 0.1, 1, 0, 3, 0.3, 0.1, 4}, 1.7E+308);
  EXPECT_EQ(top.E, -999);
  EXPECT_TRUE(std::isfinite(m.Penalty));
}

TEST(CountVarianceTest, ThreePointDistribution) {
  rt::Array<double> p(0, 2);
  p(0) = 0.25;
  p(1) = 0.5;
  p(2) = 0.25;
  double variance = -1;
  Calc_CountVariance(2, p, variance);
  EXPECT_DOUBLE_EQ(variance, 0.5);
  Calc_CountVariance(-1, p, variance);
  EXPECT_EQ(variance, 0);
}

// The curve values kept under one set of parameters give each interval what
// its own computation gives, bit for bit: ages with a slot of their own, ages
// that share the ring (fractions, 1024 and beyond, -0), failures, and values
// left by other parameters in between.
TEST(CurvePointsTest, KeptValuesGiveWhatAFreshComputationGives) {
  struct Params {
    double aR, bR, aC, bC, c, f;
  } const sets[] = {
      {0.05, 1.5, 0.1, 1.2, 0.3, 0.1},  // mixed mortality
      {0.02, 0.9, 0, 1, 0, 0},          // random only
      {0, 1, 0.04, 1.1, 1, 0},          // correlated only
      {0.05, 1.5, 0.1, 1.2, 0.3, 0.1},  // the first again, after others
  };
  const double ages[][2] = {{0, 3},    {3, 7},     {2.5, 6.25}, {-0.0, 4},  {1023, 1030},
                            {3, 7},    {2000, 2004}, {-2, 3},   {-2, 3},    {150, 155}};
  CurvePoints points;
  for (const Params& p : sets) {
    points.Use(p.aR, p.bR, p.aC, p.bC, p.c, p.f);
    for (int pass = 0; pass < 2; ++pass)
      for (const auto& t : ages) {
        SCOPED_TRACE(std::to_string(p.aR) + " from " + std::to_string(t[0]) + " to " +
                     std::to_string(t[1]));
        const SurvivalOutcome fresh =
            Interval_Survival(p.aR, p.bR, p.aC, p.bC, t[0], t[1], p.c, p.f, 4, false);
        const SurvivalOutcome kept =
            Interval_Survival(p.aR, p.bR, p.aC, p.bC, t[0], t[1], p.c, p.f, 4, false, &points);
        EXPECT_EQ(kept.failed, fresh.failed);
        for (auto field : {&SurvivalOutcome::w, &SurvivalOutcome::ER, &SurvivalOutcome::EC,
                           &SurvivalOutcome::E, &SurvivalOutcome::penalty})
          EXPECT_EQ(std::bit_cast<std::uint64_t>(kept.*field),
                    std::bit_cast<std::uint64_t>(fresh.*field));
      }
  }
}

}  // namespace
}  // namespace ostrivel::testing
