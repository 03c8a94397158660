// Distributions of large counts (beyond 100 trials), formed from neighbouring
// outcomes by their ratio: against the per-outcome formulas entry by entry
// (binomial, beta-binomial rising to a mode, falling to a trough, monotone;
// far tails that vanish), the distribution of an interval spanning hatch
// against its per-entry form, and a count of 30,000 drawn across hatch.
#include <algorithm>
#include <cmath>
#include <vector>

#include "../likelihood/fixture.h"
#include "model/simulation/simulate.h"

namespace ostrivel::testing {
namespace {

// Entries agree to 1E-9 of their value (the per-outcome formula's own ln
// Gamma sums round to about 1E-11 at these counts), give or take the tails
// the ratio form leaves out (each below 1E-17 of its distribution's largest
// entry, so at most about 1E-14 of the largest here).
void ExpectClose(double got, double want, int k, double largest) {
  EXPECT_NEAR(got, want, 1e-9 * want + 1e-14 * largest) << k;
}

TEST(LargeCountTest, EachShapeAgreesWithThePerOutcomeFormula) {
  struct Case {
    const char* shape;
    int16_t code, N;
    double theta, E;
  } const cases[] = {
      {"binomial, far tails vanish", 1, 20000, 0, 12000},
      {"binomial, p at its upper clamp", 1, 500, 0, 500},
      {"beta-binomial rising to a mode", 2, 3000, 0.01, 2100},
      {"beta-binomial falling to a trough (a, b < 1)", 2, 3000, 0.8, 1500},
      {"beta-binomial falling all the way", 2, 3000, 0.6, 300},
      {"beta-binomial rising all the way", 2, 3000, 0.6, 2900},
      {"overdispersion of exactly 1", 2, 400, 1, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    std::vector<double> P(static_cast<std::size_t>(c.N) + 1, -1);
    Count_Distribution(c.code, c.theta, c.N, c.E, P.data());
    const double largest = *std::max_element(P.begin(), P.end());
    double total = 0;
    for (int16_t k = 0; k <= c.N; ++k) {
      double want = 0, theta = c.theta == 1 ? 0.999999 : c.theta, E = c.E, p = c.E / c.N;
      if (c.code == 1)
        Calc_Binomial_Prob(c.N, k, p, want);
      else
        Calc_BetaBinomial_Prob(c.N, k, E, want, theta);
      ExpectClose(P[static_cast<std::size_t>(k)], want, k, largest);
      total += P[static_cast<std::size_t>(k)];
    }
    EXPECT_NEAR(total, 1, 1e-9);
  }
  // Up to 100 trials every entry is the per-outcome formula's, to the bit.
  std::vector<double> small(101);
  Count_Distribution(2, 0.2, 100, 37.5, small.data());
  for (int16_t k = 0; k <= 100; ++k) {
    double want = 0, theta = 0.2, E = 37.5;
    Calc_BetaBinomial_Prob(100, k, E, want, theta);
    EXPECT_EQ(small[static_cast<std::size_t>(k)], want) << k;
  }
}

class LargeSpanTest : public LikelihoodFixture {};

// The whole distribution of an interval spanning hatch against each entry
// formed alone (the per-outcome sum over the number hatched).
TEST_F(LargeSpanTest, TheWholeDistributionAgreesWithEachEntryAlone) {
  struct Case {
    int16_t code, N;
    double theta1, theta2, E1, E2;
  } const cases[] = {{1, 400, 0, 0, 360, 300},
                     {2, 400, 0.05, 0.2, 360, 300},
                     {2, 300, 0.7, 0.02, 150, 40},
                     {2, 300, 0, 0.9, 290, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code * 1000 + c.theta2);
    rt::Array<double> vec;
    double t1 = c.theta1, t2 = c.theta2, variance = 0;
    Calc_Probs_and_Theta(State(), c.code, c.N, t1, t2, variance, c.E1, c.E2, vec);
    double mean = 0, largest = 0;
    for (int16_t k = 0; k <= c.N; ++k) largest = std::max(largest, vec(k));
    for (int16_t k = 0; k <= c.N; ++k) {
      ExpectClose(vec(k), Span_Probability(c.code, c.N, k, c.theta1, c.theta2, c.E1, c.E2), k,
                  largest);
      mean += k * vec(k);
    }
    EXPECT_NEAR(mean, c.E2 / c.E1 * c.E1, 1e-6 * c.E2);  // survival multiplies through
    EXPECT_TRUE(ports.transcript.empty());
  }
}

// A brood of 30,000 eggs drawn across hatch (both stages beta-binomial):
// drawn at all (in time linear in the count for each number hatched), with
// the count's mean near its expectation over a few draws and no accuracy
// message.
TEST_F(LargeSpanTest, ABroodOf30000IsDrawnAcrossHatch) {
  Data(1, 2);
  m.DistEggRandom = m.DistJuvRandom = m.DistEggCorr = m.DistJuvCorr = 2;
  m.BestThetaNR2 = 0.01;
  m.BestThetaBR2 = 0.02;
  m.BestCN = m.BestCB = 0;
  DrawInterval span;
  span.kind = DrawKind::kSpan;
  span.hatchR = 27000;
  span.spanA = 24000;
  app.random.FixSeed(40);
  app.random.Randomize();
  double pearson = 0, deviance = 0, sum = 0;
  const int draws = 2;
  for (int i = 0; i < draws; ++i) {
    int16_t k = -1;
    ASSERT_TRUE(Draw_Count({State(), app.random}, span, 30000, pearson, deviance, k));
    sum += k;
  }
  // Standard deviation of one count about 0.1 x 30,000 x 0.8 x 0.9 / ... < 4,000.
  EXPECT_NEAR(sum / draws, 24000, 4000);
  EXPECT_TRUE(ports.transcript.empty());
}

}  // namespace
}  // namespace ostrivel::testing
