// Count outcome probabilities: values, the clamps the caller sees, the choice
// between binomial and beta-binomial, and the two-stage distribution with its
// sum check. Reference values: by hand, or oracle.py (mpmath) where marked.
#include <cmath>
#include <cstdint>
#include <numeric>

#include "fixture.h"
#include "framework/numeric.h"

namespace ostrivel::testing {
namespace {

TEST(BinomialProbTest, ValuesAndClampSeenByTheCaller) {
  double p = 0.5, P = 0;
  Calc_Binomial_Prob(3, 2, p, P);
  EXPECT_NEAR(P, 0.375, 1e-9);
  EXPECT_EQ(p, 0.5);

  p = 0;
  Calc_Binomial_Prob(3, 2, p, P);
  EXPECT_EQ(p, 1e-6) << "the clamp reaches the caller's p";
  EXPECT_NEAR(P, 2.999997e-12, 1e-20);  // 3 x 1E-12 x 0.999999

  p = 1.5;
  Calc_Binomial_Prob(3, 3, p, P);
  EXPECT_EQ(p, 0.999999);

  for (double any : {0.0, 0.3, 1.0}) {
    p = any;
    Calc_Binomial_Prob(0, 0, p, P);
    EXPECT_NEAR(P, 1, 1e-9) << "no trials: certainly no successes";
  }
}

TEST(BinomialProbTest, CountOutsideTheTrialsHasNoProbability) {
  for (int16_t K : {int16_t{-999}, int16_t{-1}, int16_t{4}}) {
    double p = 0.4, P = -1, E = 1.2, theta = 0.3;
    Calc_Binomial_Prob(3, K, p, P);
    EXPECT_EQ(P, 0) << K;
    P = -1;
    Calc_BetaBinomial_Prob(3, K, E, P, theta);
    EXPECT_EQ(P, 0) << K;
  }
}

// Up to 30 trials the probability is formed by multiplication from the
// coefficient the logarithmic formula carries: it must agree with that
// formula to the formula's own rounding (which grows with |ln P|: 1E-13 at
// the clamps with 30 trials), also beyond 30 trials, where the formula itself
// is used; a p that is not a number must still end in the exponential's error.
TEST(BinomialProbTest, AgreesWithTheLogarithmicFormula) {
  auto logarithmic = [](int16_t N, int16_t K, double p) {
    const int nk = N - K;
    return std::exp(LnGamma(N + 1) - LnGamma(K + 1) - LnGamma(nk + 1) + K * std::log(p) +
                    nk * std::log(1 - p));
  };
  struct Row {
    int16_t N, K;
    double p;
  } const rows[] = {{7, 7, 0.93},       {7, 0, 0.93},   {7, 3, 0.93},  {1, 1, 0.2},
                    {1, 0, 0.2},        {12, 12, 0.999999}, {12, 0, 1e-6}, {30, 30, 1e-6},
                    {30, 0, 0.999999},  {30, 17, 0.37}, {31, 20, 0.61}, {40, 40, 0.37},
                    {5, 2, 0.5}};
  for (const Row& r : rows) {
    double p = r.p, P = 0;
    Calc_Binomial_Prob(r.N, r.K, p, P);
    const double expected = logarithmic(r.N, r.K, r.p);
    EXPECT_GT(P, 0) << r.N << " " << r.K << " " << r.p;
    EXPECT_LE(std::fabs(P - expected), 1e-13 * expected) << r.N << " " << r.K << " " << r.p;
  }
  for (int16_t K : {int16_t{0}, int16_t{2}, int16_t{3}}) {
    double p = std::nan(""), P = 0;
    EXPECT_THROW(Calc_Binomial_Prob(3, K, p, P), rt::OverflowError) << K;
  }
}

TEST(BinomialProbTest, CountBeyondTheIntegerRangeOverflows) {
  double p = 0.5, P = 0;
  EXPECT_THROW(Calc_Binomial_Prob(32767, 2, p, P), rt::OverflowError);
}

TEST(BetaBinomialProbTest, ValuesAndClamps) {
  struct Row {
    int16_t N, K;
    double E, theta, P;
  } const rows[] = {
      {5, 2, 2.5, 0.2, 0.21428571428571428},   // oracle.py
      {6, 1, 1.2, 0.45, 0.13927792247750704},  // oracle.py
  };
  for (const Row& r : rows) {
    double E = r.E, theta = r.theta, P = 0;
    Calc_BetaBinomial_Prob(r.N, r.K, E, P, theta);
    EXPECT_NEAR(P, r.P, 1e-9 * r.P);
    EXPECT_EQ(E, r.E);
    EXPECT_EQ(theta, r.theta);
  }
  // All expected to survive: E is held below N in the caller.
  double E = 4, theta = 1.7, P = 0;
  Calc_BetaBinomial_Prob(4, 4, E, P, theta);
  EXPECT_EQ(E, 0.999999 * 4);
  EXPECT_EQ(theta, 0.999999);
  E = 0;
  theta = 0;
  Calc_BetaBinomial_Prob(4, 0, E, P, theta);
  EXPECT_EQ(E, 1e-6 * 4);
  EXPECT_EQ(theta, 1e-6);
}

TEST(RandomProbsTest, ChoosesTheDistribution) {
  // Code 2 with one individual: the binomial, with p = E / N.
  double theta = 0.4, E = 0.3, variance = 0, P = 0;
  Calc_Random_Probs(2, theta, 1, 1, E, variance, P);
  EXPECT_NEAR(P, 0.3, 1e-9);
  EXPECT_DOUBLE_EQ(variance, 0.3 * 0.7);
  EXPECT_EQ(theta, 0.4);

  // Code 2 with Theta = 0: the binomial, its variance N p (1 - p); E untouched.
  theta = 0;
  E = 4;
  Calc_Random_Probs(2, theta, 4, 3, E, variance, P);
  EXPECT_EQ(E, 4) << "the binomial works on its own copy of E / N";
  EXPECT_DOUBLE_EQ(variance, 0) << "p = 1 exactly before the binomial's clamp";
  E = 2;
  Calc_Random_Probs(2, theta, 4, 3, E, variance, P);
  EXPECT_NEAR(P, 0.25, 1e-9);
  EXPECT_DOUBLE_EQ(variance, 4 * 0.5 * 0.5);

  // Code 2 with Theta = 1: Theta becomes 0.999999 in the caller, the
  // beta-binomial runs and holds E below N in the caller.
  theta = 1;
  E = 4;
  Calc_Random_Probs(2, theta, 4, 3, E, variance, P);
  EXPECT_EQ(theta, 0.999999);
  EXPECT_EQ(E, 0.999999 * 4);

  // Code 1 never uses the beta-binomial.
  theta = 0.5;
  E = 2.5;
  Calc_Random_Probs(1, theta, 5, 2, E, variance, P);
  EXPECT_NEAR(P, 10 * std::pow(0.5, 5), 1e-9);
  EXPECT_DOUBLE_EQ(variance, 5 * 0.5 * 0.5 * (4 * 0.5 + 1));

  theta = 0.2;
  E = 2.5;
  Calc_Random_Probs(2, theta, 5, 2, E, variance, P);
  EXPECT_NEAR(P, 0.21428571428571428, 1e-9);  // oracle.py
}

TEST(RandomProbsTest, NobodyAtRiskIsRefused) {
  double theta = 0, E = 0, variance = 0, P = 0;
  EXPECT_THROW(Calc_Random_Probs(1, theta, 0, 0, E, variance, P), rt::InvalidCallError);
}

class TwoStageTest : public LikelihoodFixture {};

TEST_F(TwoStageTest, BinomialStagesMakeOneBinomial) {
  // Code 1: N trials with success probability (E1 / N)(E2 / E1) = E2 / N.
  rt::Array<double> vec;
  double theta1 = 0.3, theta2 = 0.4, variance = 0;
  Calc_Probs_and_Theta(State(), 1, 6, theta1, theta2, variance, 4.2, 2.4, vec);
  ASSERT_EQ(vec.LBound(), 0);
  ASSERT_EQ(vec.UBound(), 6);
  const double p = 2.4 / 6;
  double mean = 0;
  for (int k = 0; k <= 6; ++k) {
    const double choose = std::tgamma(7) / (std::tgamma(k + 1) * std::tgamma(7 - k));
    EXPECT_NEAR(vec(k), choose * std::pow(p, k) * std::pow(1 - p, 6 - k), 1e-9) << k;
    mean += k * vec(k);
  }
  EXPECT_NEAR(mean, 2.4, 1e-9);
  EXPECT_NEAR(variance, 6 * p * (1 - p), 1e-8);
  EXPECT_EQ(theta1, 0.3);
  EXPECT_EQ(theta2, 0.4);
}

TEST_F(TwoStageTest, BetaBinomialStages) {
  // oracle.py: two_stage(2, 5, 0.3, 0.25, 3.5, 2.1).
  const double expected[] = {0.18107030439446152, 0.21669529295076922, 0.21028359963692308,
                             0.18087439944000001, 0.13526770843384616, 0.075808695144000008};
  rt::Array<double> vec;
  double theta1 = 0.3, theta2 = 0.25, variance = 0;
  Calc_Probs_and_Theta(State(), 2, 5, theta1, theta2, variance, 3.5, 2.1, vec);
  for (int k = 0; k <= 5; ++k) EXPECT_NEAR(vec(k), expected[k], 1e-9) << k;
}

TEST_F(TwoStageTest, ThetaBeyondOneIsHeldInTheCaller) {
  rt::Array<double> vec;
  double theta1 = 3, theta2 = 2, variance = 0;
  Calc_Probs_and_Theta(State(), 2, 4, theta1, theta2, variance, 2, 1, vec);
  EXPECT_EQ(theta1, 0.999999);
  EXPECT_EQ(theta2, 0.999999);
  EXPECT_NEAR(std::accumulate(vec.vec().begin(), vec.vec().end(), 0.0), 1, 1e-6);
}

TEST_F(TwoStageTest, SumCheckMessageStillReturnsTheVector) {
  // An error-distribution code that is neither 1 nor 2 computes no
  // probability at all: every entry sums P1 = P2 = 1, far from a distribution.
  ports.Msg("Calculation problem",
            "Unacceptably poor numerical accuracy in probability calculation in procedure "
            "'Calc_Probs_and_Theta'",
            1);
  rt::Array<double> vec;
  double theta1 = 0.3, theta2 = 0.3, variance = -1;
  Calc_Probs_and_Theta(State(), 3, 2, theta1, theta2, variance, 1, 0.5, vec);
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(ports.transcript.back().style, 16);
  // P1 = 1 for every j; P2 = 1 except at j = 1, where the binomial of one
  // trial runs (p2 = 0.5): entries 1 + 0.5 + 1, 0.5 + 1, 1.
  EXPECT_NEAR(vec(0), 2.5, 1e-9);
  EXPECT_NEAR(vec(1), 1.5, 1e-9);
  EXPECT_NEAR(vec(2), 1, 1e-9);
  EXPECT_NEAR(variance, (1.5 + 4) - 3.5 * 3.5, 1e-8);
}

TEST_F(TwoStageTest, BrokenPreconditionsAreRefused) {
  rt::Array<double> vec;
  double theta1 = 0, theta2 = 0, variance = 0;
  EXPECT_THROW(Calc_Probs_and_Theta(State(), 1, 0, theta1, theta2, variance, 1, 0.5, vec),
               rt::InvalidCallError);
  EXPECT_THROW(Calc_Probs_and_Theta(State(), 1, 3, theta1, theta2, variance, 0, 0.5, vec),
               rt::InvalidCallError);
}

TEST_F(TwoStageTest, OneEntryEqualsTheWholeDistributionsEntry) {
  // A minimiser's call forms only the observed count's entry: to the last
  // bit the entry of the whole distribution, for both codes, thetas at and
  // beyond their clamps, one individual, and counts outside 0..N (0).
  struct Case {
    int16_t code, N;
    double theta1, theta2, E1, E2;
  } const cases[] = {{1, 6, 0, 0, 4.2, 2.4},       {2, 5, 0.3, 0.25, 3.5, 2.1},
                     {2, 5, 0, 0.25, 3.5, 2.1},    {2, 5, 0.3, 0, 3.5, 2.1},
                     {2, 4, 3, 2, 2, 1},           {2, 1, 0.3, 0.3, 0.6, 0.4},
                     {2, 7, 1e-7, 0.9, 6.9, 6.89}, {2, 6, 0.5, 0.5, 5.9999999, 1e-9},
                     {3, 2, 0.3, 0.3, 1, 0.5}};
  for (const Case& c : cases) {
    rt::Array<double> vec;
    double t1 = c.theta1, t2 = c.theta2, variance = 0;
    ports.AnswerDefaults();
    Calc_Probs_and_Theta(State(), c.code, c.N, t1, t2, variance, c.E1, c.E2, vec);
    for (int16_t k = -1; k <= c.N + 1; ++k) {
      const double whole = k >= 0 && k <= c.N ? vec(k) : 0;
      EXPECT_EQ(Span_Probability(c.code, c.N, k, c.theta1, c.theta2, c.E1, c.E2), whole)
          << "code " << c.code << ", N " << c.N << ", K " << k;
    }
  }
  EXPECT_THROW(Span_Probability(1, 0, 0, 0, 0, 1, 0.5), rt::InvalidCallError);
  EXPECT_THROW(Span_Probability(1, 3, 1, 0, 0, 0, 0.5), rt::InvalidCallError);
}

}  // namespace
}  // namespace ostrivel::testing
