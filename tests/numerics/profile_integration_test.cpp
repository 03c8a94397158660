// The profile integration on profiles whose results are known in closed form.
// The cumulative distribution starts at 0 at the first point and reaches 1 at
// the last point of an odd profile without any capping (the values below are
// those of that rule, not of a running rectangle start).
#include "framework/profile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace ostrivel {
namespace {

class IntegrateProfileTest : public ::testing::Test {
 protected:
  // n points from x1 with spacing h, L(k) = f(x(k)); the mode is the first
  // lowest point, as the evaluations find it.
  void Profile(long n, double x1, double h, const std::function<double(double)>& f) {
    fw.NProfilePoints = static_cast<int16_t>(n);
    for (auto* a : {&fw.ProfileLikelihood, &fw.ProfileParValues, &fw.ProfileDistribution,
                    &fw.ProfileGaussian, &fw.ProfileModeRegion, &fw.ProfileMeanRegion})
      a->ReDim(0, n);
    mode = 0;
    for (long k = 1; k <= n; ++k) {
      fw.ProfileParValues(k) = x1 + static_cast<double>(k - 1) * h;
      fw.ProfileLikelihood(k) = f(fw.ProfileParValues(k));
      if (mode == 0 || fw.ProfileLikelihood(k) < fw.ProfileLikelihood(mode)) mode = k;
    }
    fw.ProfiledEstimate = fw.ProfileParValues(mode);
    step = h;
  }
  void Integrate() {
    Integrate_Profile(fw, expected, diff, se, static_cast<int16_t>(mode), step);
  }
  std::vector<double> Column(const rt::Array<double>& a, long n) {
    std::vector<double> v;
    for (long k = 1; k <= n; ++k) v.push_back(a(k));
    return v;
  }

  modOstrivel fw;
  long mode = 0;
  double step = 0, expected = -7, diff = -7, se = -7;
};

MATCHER_P(NearAll, expected, "") {
  if (arg.size() != expected.size()) return false;
  for (std::size_t i = 0; i < arg.size(); ++i)
    if (std::fabs(arg[i] - expected[i]) > 1e-14) {
      *result_listener << "element " << i << " is " << arg[i];
      return false;
    }
  return true;
}

TEST_F(IntegrateProfileTest, AllEqualProfileIsUniform) {
  // Five points 1, 1.5, ..., 3, all at -ln L 7.
  Profile(5, 1, 0.5, [](double) { return 7.0; });
  Integrate();
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(Column(fw.ProfileLikelihood, 5), std::vector<double>(5, 0.0));
  // Area (n - 1) h = 2: the density is 1/2 everywhere.
  EXPECT_THAT(Column(fw.ProfileDistribution, 5), NearAll(std::vector<double>(5, 0.5)));
  EXPECT_DOUBLE_EQ(expected, 2);
  EXPECT_NEAR(se, 2 / std::sqrt(12.0), 1e-14);  // range / sqrt(12): Simpson is exact here
  EXPECT_DOUBLE_EQ(diff, 1 - 2);
  // Cumulative 0, 1/4, 1/2, 3/4, 1 (a rectangle start would give 1/4 to 5/4).
  EXPECT_THAT(Column(fw.ProfileCumulative, 5), NearAll(std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
  // The mode is the first point: no mode region. The mean is point 3.
  EXPECT_EQ(Column(fw.ProfileModeRegion, 5), std::vector<double>(5, 0.0));
  EXPECT_THAT(Column(fw.ProfileMeanRegion, 5), NearAll(std::vector<double>{1, 0.5, 0, 0.5, 1}));
  // The Gaussian column is centred on the mode with the distribution's SD.
  for (long k = 1; k <= 5; ++k) {
    const double z = (fw.ProfileParValues(k) - 1) / se;
    EXPECT_NEAR(fw.ProfileGaussian(k), std::exp(-z * z / 2) / (se * std::sqrt(2 * M_PI)), 1e-14);
  }
}

TEST_F(IntegrateProfileTest, ThreePointProfileByHand) {
  Profile(3, -1, 1, [](double x) { return x < 0 ? 4.0 : x > 0 ? 5.0 : 3.0; });
  Integrate();
  ASSERT_EQ(mode, 2);
  EXPECT_EQ(Column(fw.ProfileLikelihood, 3), (std::vector<double>{1, 0, 2}));
  const double d1 = std::exp(-1.0), d3 = std::exp(-2.0);
  const double A = (d1 + 4 + d3) / 3;  // one Simpson pair, h = 1
  EXPECT_THAT(Column(fw.ProfileDistribution, 3), NearAll(std::vector<double>{d1 / A, 1 / A, d3 / A}));
  EXPECT_NEAR(expected, (-d1 + d3) / (d1 + 4 + d3), 1e-15);
  const double m2 = (d1 + d3) / (d1 + 4 + d3);
  EXPECT_NEAR(se, std::sqrt(m2 - expected * expected), 1e-15);
  EXPECT_DOUBLE_EQ(diff, 0 - expected);
  // C(1) = 0, C(2) the first panel's trapezoid, C(3) the whole pair: 1.
  const double c2 = (d1 + 1) / A / 2;
  EXPECT_THAT(Column(fw.ProfileCumulative, 3), NearAll(std::vector<double>{0, c2, 1}));
  EXPECT_THAT(Column(fw.ProfileModeRegion, 3), NearAll(std::vector<double>{1, 0, 1}));
  // The expected value (about -0.022) is nearest the middle point.
  EXPECT_THAT(Column(fw.ProfileMeanRegion, 3), NearAll(std::vector<double>{1, 0, 1}));
}

TEST_F(IntegrateProfileTest, GaussianProfileMatchesTheNormalDistribution) {
  // -ln L of a normal distribution with mean 0.3 and SD 0.2 (plus a constant),
  // 501 points over the mean +- 5 SD.
  const double mu = 0.3, sd = 0.2, h = 0.02 * sd;
  Profile(501, mu - 5 * sd, h, [&](double x) { return 12 + (x - mu) * (x - mu) / (2 * sd * sd); });
  Integrate();
  EXPECT_EQ(mode, 251);
  EXPECT_NEAR(expected, mu, 1e-12);
  // The SD of a normal distribution cut at +-5 SD: sd * sqrt(1 - 10 phi(5) / (2 Phi(5) - 1)).
  const double phi5 = std::exp(-12.5) / std::sqrt(2 * M_PI);
  const double mass = std::erf(5 / std::sqrt(2.0));
  EXPECT_NEAR(se, sd * std::sqrt(1 - 10 * phi5 / mass), 1e-9);
  EXPECT_NEAR(diff, 0, 1e-12);
  for (long k = 1; k <= 501; ++k) {
    SCOPED_TRACE(k);
    const double z = (fw.ProfileParValues(k) - mu) / sd;
    const double density = std::exp(-z * z / 2) / (sd * std::sqrt(2 * M_PI)) / mass;
    EXPECT_NEAR(fw.ProfileDistribution(k), density, 1e-9);
    const double cumulative = (0.5 * std::erfc(-z / std::sqrt(2.0)) - 0.5 * std::erfc(5 / std::sqrt(2.0))) / mass;
    // A start at D(1) h instead of 0 would be 3E-08 too high.
    EXPECT_NEAR(fw.ProfileCumulative(k), cumulative, 5e-9);
    EXPECT_NEAR(fw.ProfileGaussian(k), density, 1e-4);
    // Both regions are centred on the middle point: |2 Phi(z) - 1| of the cut distribution.
    const double region = std::fabs(2 * cumulative - 1);
    EXPECT_NEAR(fw.ProfileModeRegion(k), region, 1e-8);
    EXPECT_NEAR(fw.ProfileMeanRegion(k), region, 1e-8);
  }
  EXPECT_EQ(fw.ProfileCumulative(1), 0);
  EXPECT_NEAR(fw.ProfileCumulative(501), 1, 1e-13);
  EXPECT_EQ(fw.ProfileModeRegion(251), 0);
}

TEST_F(IntegrateProfileTest, CumulativeStaysWithinOneForAPeakInTheFirstPanel) {
  // Nearly all mass at point 1: Simpson gives it a third of a panel, the
  // trapezoid of the first panel half a panel, which would make C(2) 1.5.
  Profile(3, 0, 1, [](double x) { return x == 0 ? 0.0 : 60.0; });
  Integrate();
  EXPECT_EQ(fw.ProfileCumulative(1), 0);
  EXPECT_EQ(fw.ProfileCumulative(2), 1);
  EXPECT_NEAR(fw.ProfileCumulative(3), 1, 1e-14);
  for (long k = 1; k <= 3; ++k) EXPECT_LE(fw.ProfileCumulative(k), 1.0);
}

TEST_F(IntegrateProfileTest, LastPointOfEveryOddProfileIsOneWithoutCapping) {
  for (long n : {3L, 5L, 25L, 1001L}) {
    SCOPED_TRACE(n);
    Profile(n, -2, 4.0 / static_cast<double>(n - 1), [](double x) { return (x - 0.7) * (x - 0.7) * 3; });
    Integrate();
    EXPECT_NEAR(fw.ProfileCumulative(n), 1, 1e-13);
    EXPECT_EQ(fw.ProfileCumulative(1), 0);
    for (long k = 1; k <= n; ++k) {
      EXPECT_GE(fw.ProfileModeRegion(k), 0);
      EXPECT_LE(fw.ProfileModeRegion(k), 1 + 1e-13);
    }
  }
}

TEST_F(IntegrateProfileTest, EvenCountLeavesTheLastPointOut) {
  // Four points: the first three are integrated as a three-point profile;
  // the fourth takes no part and its entries stay as the caller left them.
  Profile(4, -1, 1, [](double x) { return x * x; });
  Integrate();
  modOstrivel three;
  std::swap(three, fw);
  Profile(3, -1, 1, [](double x) { return x * x; });
  double e3 = 0, d3 = 0, s3 = 0;
  Integrate_Profile(fw, e3, d3, s3, 2, 1);
  EXPECT_DOUBLE_EQ(expected, e3);
  EXPECT_DOUBLE_EQ(se, s3);
  for (long k = 1; k <= 3; ++k) {
    EXPECT_DOUBLE_EQ(three.ProfileDistribution(k), fw.ProfileDistribution(k));
    EXPECT_DOUBLE_EQ(three.ProfileCumulative(k), fw.ProfileCumulative(k));
    EXPECT_DOUBLE_EQ(three.ProfileModeRegion(k), fw.ProfileModeRegion(k));
  }
  EXPECT_EQ(three.ProfileLikelihood(4), 4);  // not rebased
  EXPECT_EQ(three.ProfileDistribution(4), 0);
  EXPECT_EQ(three.ProfileCumulative(4), 0);
  EXPECT_EQ(three.ProfileModeRegion(4), 0);  // not a negative share
  EXPECT_EQ(three.ProfileMeanRegion(4), 0);

  three.NProfilePoints = 8;
  Trim_ProfileToOdd(three);
  EXPECT_EQ(three.NProfilePoints, 7);
  Trim_ProfileToOdd(three);
  EXPECT_EQ(three.NProfilePoints, 7);
}

TEST_F(IntegrateProfileTest, ModeOutsideTheUsedPointsChangesOnlyTheDifference) {
  Profile(4, 0, 1, [](double x) { return -x; });  // lowest at point 4
  ASSERT_EQ(mode, 4);
  Integrate();
  EXPECT_EQ(expected, -7);
  EXPECT_EQ(se, -7);
  EXPECT_EQ(diff, 3 - -7);
  EXPECT_EQ(fw.ProfileLikelihood(1), 0);  // not rebased
  EXPECT_EQ(fw.ProfileDistribution(1), 0);
}

TEST_F(IntegrateProfileTest, FewerThanThreePointsKeepTheCallersMoments) {
  Profile(1, 2, 1, [](double) { return 5.0; });
  expected = 1.25;
  se = 0.5;
  Integrate();
  EXPECT_EQ(expected, 1.25);
  EXPECT_EQ(se, 0.5);
  EXPECT_EQ(diff, 2 - 1.25);
  EXPECT_EQ(fw.ProfileDistribution(1), 1);  // the relative likelihood, not normalised
  EXPECT_EQ(fw.ProfileCumulative(1), 0);
}

TEST_F(IntegrateProfileTest, SecondCallGivesTheSameResults) {
  Profile(7, 0, 0.25, [](double x) { return std::pow(x - 0.6, 4) * 40 + 3; });
  Integrate();
  const auto d = Column(fw.ProfileDistribution, 7);
  const auto c = Column(fw.ProfileCumulative, 7);
  const double e = expected, s = se;
  Integrate();
  EXPECT_EQ(Column(fw.ProfileDistribution, 7), d);
  EXPECT_EQ(Column(fw.ProfileCumulative, 7), c);
  EXPECT_EQ(expected, e);
  EXPECT_EQ(se, s);
}

}  // namespace
}  // namespace ostrivel
