#include "framework/numeric.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/runtime/errors.h"

namespace ostrivel {
namespace {

TEST(RJustTest, FieldWidths) {
  EXPECT_EQ(RJust("abc", 5), "  abc");
  EXPECT_EQ(RJust("abcdef", 4), "abcd");  // a longer text keeps its beginning
  EXPECT_EQ(RJust("abc", 3), "abc");
  EXPECT_EQ(RJust("abc", 0), "");
  EXPECT_EQ(RJust("abc", -3), "");
  EXPECT_EQ(RJust("", 3), "   ");
  // The width rounds half to even: 2.5 gives 2, 3.5 gives 4.
  EXPECT_EQ(RJust("abc", 2.5), "ab");
  EXPECT_EQ(RJust("abc", 3.5), " abc");
  EXPECT_EQ(RJust("abc", 4.4), " abc");
  EXPECT_EQ(RJust("abc", 0.5), "");
}

TEST(RJustTest, NumbersUsePlainText) {
  EXPECT_EQ(RJust(1.5, 6), "   1.5");
  EXPECT_EQ(RJust(-2.5e-7, 14), "      -2.5E-07");
  EXPECT_EQ(RJust(42, 2.5), "42");
  EXPECT_EQ(RJust(1.0 / 3, 5), "0.333");
}

TEST(LnGammaTest, KnownValues) {
  // Oracles: ln Gamma(1) = ln Gamma(2) = 0, ln Gamma(0.5) = ln sqrt(pi),
  // ln Gamma(10) = ln 9!. The series is accurate to about 1E-10.
  EXPECT_NEAR(LnGamma(1), 0.0, 1e-9);
  EXPECT_NEAR(LnGamma(2), 0.0, 1e-9);
  EXPECT_NEAR(LnGamma(0.5), 0.5723649429247001, 1e-9);
  EXPECT_NEAR(LnGamma(10), 12.801827480081469, 1e-9);
}

TEST(LnGammaTest, AgreesWithLibraryAcrossRange) {
  // std::lgamma as an independent oracle, through both branches.
  for (double x : {0.05, 0.3, 0.7, 0.999, 1.0, 1.5, 3.25, 7.5, 50.0, 499.5, 500.0, 1e4})
    EXPECT_NEAR(LnGamma(x), std::lgamma(x), 1e-9 * std::max(1.0, std::fabs(std::lgamma(x))))
        << "x = " << x;
}

TEST(LnGammaTest, OutsideDomainIsInvalidCall) {
  // ln of a negative number, as the run time refused it.
  EXPECT_THROW(LnGamma(-0.5), rt::InvalidCallError);
}

TEST(LnGammaTest, SplitFormIsTheSameSeries) {
  // t + ln f is LnGamma's value to rounding, through the series (x >= 1),
  // the reflection (0 < x < 1, down to arguments whose 1 - x rounds to 1)
  // and large arguments; a value off the series (std::lgamma differs from it
  // by about 1E-10) would fail.
  std::mt19937 rng(7);
  auto uniform = [&] { return static_cast<double>(rng()) / 4294967296.0; };
  std::vector<double> xs = {1e-18, 1e-12, 1e-6, 0.5, 0.999999, 1, 1.000001, 2, 4.5, 30, 1e7, 1e13};
  for (int i = 0; i < 20000; ++i) {
    xs.push_back(uniform());
    xs.push_back(1 + 40 * uniform());
    xs.push_back(std::exp(std::log(1e-15) * uniform()));
    xs.push_back(std::exp(std::log(1e14) * uniform()));
  }
  for (double x : xs) {
    if (!(x > 0)) continue;
    const LnGammaParts s = SplitLnGamma(x);
    const double g = LnGamma(x);
    EXPECT_NEAR(s.t + std::log(s.f), g, 8e-15 * std::max(1.0, std::fabs(g))) << "x = " << x;
  }
}

TEST(NormalCDFTest, DocumentedPoints) {
  EXPECT_NEAR(NormalCDF(0), 0.499999985, 1e-9);
  EXPECT_NEAR(NormalCDF(0), 0.5, 2e-8);
  EXPECT_NEAR(NormalCDF(1.959964), 0.975, 1e-8);
  EXPECT_NEAR(NormalCDF(-1.959964), 0.025, 1e-8);
}

TEST(NormalCDFTest, AgreesWithErfcAndIsSymmetric) {
  // The Chebyshev form has a relative error below 1.2E-7 in erfc (plus the
  // rounding of 1 - erfc near 1).
  for (double x = -8; x <= 8; x += 0.25) {
    const double exact = 0.5 * std::erfc(-x / std::sqrt(2.0));
    const double tail = 0.5 * std::erfc(std::fabs(x) / std::sqrt(2.0));
    EXPECT_NEAR(NormalCDF(x), exact, 1.2e-7 * tail + 5e-16) << "x = " << x;
    if (x != 0) {
      EXPECT_NEAR(NormalCDF(x) + NormalCDF(-x), 1.0, 1e-15) << "x = " << x;
    }
  }
}

struct PCase {
  float t;
  double p;  // < 0 for the text "<0.0001"
};

class TwoTailPValueTest : public ::testing::TestWithParam<PCase> {};

TEST_P(TwoTailPValueTest, RoundedProbability) {
  const PValue r = TwoTailPValue(GetParam().t);
  if (GetParam().p < 0) {
    ASSERT_TRUE(std::holds_alternative<std::string>(r)) << "t = " << GetParam().t;
    EXPECT_EQ(std::get<std::string>(r), "<0.0001");
  } else {
    ASSERT_TRUE(std::holds_alternative<double>(r)) << "t = " << GetParam().t;
    EXPECT_NEAR(std::get<double>(r), GetParam().p, 1e-12) << "t = " << GetParam().t;
  }
}

// Expected values: the documented points, and 2 x (1 - F rounded to four
// decimals) with F from the regularised incomplete beta function (mpmath).
INSTANTIATE_TEST_SUITE_P(
    Table, TwoTailPValueTest,
    ::testing::Values(PCase{0, 1}, PCase{0.5f, 0.6172}, PCase{1, 0.3176}, PCase{1.962f, 0.05},
                      PCase{2, 0.0458}, PCase{2.5f, 0.0126}, PCase{3, 0.0028},
                      PCase{3.5f, 0.0004}, PCase{3.9f, 0.0002}, PCase{4, -1}, PCase{19.99f, -1},
                      PCase{20, -1}, PCase{25, -1}));

}  // namespace
}  // namespace ostrivel
