// The beta-binomial probability against its formula term by term: the nine
// ln Gamma of
//   P(K) = exp(ln C(N, K) + G(a + b) - G(a) - G(b) + G(K + a) + G(N - K + b)
//              - G(N + a + b))
// each taken from LnGamma and added in this order, after the same clamps of
// E and Theta. The probability arranges the same series differently (one
// logarithm for the six terms of a and b, none where the exponential allows)
// and must differ by rounding only: within 1E-13 relative, or the formula's
// own rounding where its terms are so large that it loses more (a near its
// cap of 1E7), or 1E-300 absolute where P underflows. Cases: every count up
// to 30 at edge means and correlations (a or b below 1, a at its cap,
// clamps), random ones, and a few large counts.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "fixture.h"
#include "framework/numeric.h"

namespace ostrivel::testing {
namespace {

struct Formula {
  double P;
  double magnitude;  // the sum of the terms' sizes, which sets its rounding
  double E, Theta;   // after the clamps
};

Formula FormulaTermByTerm(int16_t N, int16_t K, double E, double Theta) {
  if (Theta > 0.999999) Theta = 0.999999;
  if (Theta < 1e-6) Theta = 1e-6;
  if (E / N > 0.999999) E = 0.999999 * N;
  if (E / N < 1e-6) E = 1e-6 * N;
  double a = (E / N) * (1 - Theta) / Theta;
  if (a > 1E+07) a = 1E+07;
  const double b = (N - E) * a / E;
  const int nk = N - K;
  const double terms[9] = {LnGamma(N + 1),  -LnGamma(K + 1),  -LnGamma(nk + 1),
                           LnGamma(a + b),  -LnGamma(a),      -LnGamma(b),
                           LnGamma(K + a),  LnGamma(nk + b),  -LnGamma(N + a + b)};
  double sum = 0, magnitude = 0;
  for (double t : terms) {
    sum += t;
    magnitude += std::fabs(t);
  }
  return {std::exp(sum), magnitude, E, Theta};
}

// One case: the probability, and the clamped E and Theta the caller sees.
void Check(int16_t N, int16_t K, double E, double Theta) {
  const Formula f = FormulaTermByTerm(N, K, E, Theta);
  double e = E, theta = Theta, P = -1;
  Calc_BetaBinomial_Prob(N, K, e, P, theta);
  // The formula's own rounding is about one unit in the last place of its
  // terms' sum of sizes: below 450 (every case the data make) 1E-13 holds.
  const double relative = std::max(1e-13, std::numeric_limits<double>::epsilon() * f.magnitude);
  EXPECT_NEAR(P, f.P, relative * f.P + 1e-300)
      << "N " << N << ", K " << K << ", E " << E << ", Theta " << Theta;
  EXPECT_EQ(e, f.E);
  EXPECT_EQ(theta, f.Theta);
}

TEST(BetaBinomialFormulaTest, EveryCountAtEdgeMeansAndCorrelations) {
  // E / N from below the lower clamp to above the upper; Theta from just
  // above the binomial's limit to beyond the upper clamp. a = (E / N)(1 -
  // Theta) / Theta runs from about 1E-12 to its cap, b = a (N - E) / E from
  // about 1E-12 to 1E13.
  const double means[] = {1e-7, 1.5e-6, 0.01, 0.3, 0.5, 0.93, 0.9999, 0.9999985, 0.9999999};
  const double thetas[] = {1.2e-6, 1e-5, 1e-3, 0.05, 0.3, 0.7, 0.9999, 0.999999, 2};
  for (int16_t N = 1; N <= 30; ++N)
    for (double m : means)
      for (double theta : thetas)
        for (int16_t K = 0; K <= N; ++K) Check(N, K, m * N, theta);
}

TEST(BetaBinomialFormulaTest, RandomCasesAndLargeCounts) {
  std::mt19937 rng(20261215);
  auto uniform = [&] { return static_cast<double>(rng()) / 4294967296.0; };
  for (int i = 0; i < 20000; ++i) {
    const auto N = static_cast<int16_t>(1 + rng() % 30);
    const auto K = static_cast<int16_t>(rng() % (N + 1));
    Check(N, K, uniform() * N, std::exp(std::log(1e-6) * uniform()));
  }
  for (int16_t N : {31, 64, 100, 1000, 32766})
    for (int K : {0, 1, N / 2, N - 1, static_cast<int>(N)})
      for (double m : {0.01, 0.5, 0.97})
        for (double theta : {1e-4, 0.02, 0.4}) Check(N, static_cast<int16_t>(K), m * N, theta);
}

TEST(BetaBinomialFormulaTest, OutsideTheCountsAndErrors) {
  double E = 2, theta = 0.3, P = -1;
  for (int16_t K : {-1, 5}) {
    Calc_BetaBinomial_Prob(4, K, E, P, theta);
    EXPECT_EQ(P, 0) << K;
  }
  // A correlation that is not a number: the ln Gamma of a that is not a
  // number, whether or not K is a count of the distribution.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int16_t K : {2, 7}) {
    E = 2;
    theta = nan;
    EXPECT_THROW(Calc_BetaBinomial_Prob(4, K, E, P, theta), rt::InvalidCallError) << K;
  }
  // A mean that is not a number fails its division; a count beyond the
  // run time's integers overflows.
  E = nan;
  theta = 0.3;
  EXPECT_THROW(Calc_BetaBinomial_Prob(4, 2, E, P, theta), rt::OverflowError);
  E = 2;
  EXPECT_THROW(Calc_BetaBinomial_Prob(32767, 2, E, P, theta), rt::OverflowError);
}

}  // namespace
}  // namespace ostrivel::testing
