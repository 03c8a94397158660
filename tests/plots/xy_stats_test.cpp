// The XY plot's statistics texts against values worked out by hand.
#include <gtest/gtest.h>

#include "plots/xy_stats.h"

namespace ostrivel::plots {
namespace {

const std::string kCrLf = "\r\n";
const std::string kDeg = "\xC2\xB0";

XYStats Points(std::initializer_list<std::pair<double, double>> pts) {
  XYStats st;
  for (auto [x, y] : pts) st.Add(x, y);
  return st;
}

std::string TextA(const std::string& r, const std::string& s) {
  return "r  = " + r + kCrLf + "s" + kDeg + " = " + s;
}
std::string Dist(const std::string& m, const std::string& sd, const std::string& var) {
  return "Distribution of X:" + kCrLf + "      Mean = " + m + kCrLf + "      SD = " + sd + kCrLf +
         "      Var = " + var;
}

TEST(XYStats, ThreePointsScatterAndDrop) {
  // (1,2), (2,4), (3,9): Sxy' = 7, Sxx' = 2, Syy' = 26: r = 7 / sqrt(52) = 0.97073;
  // s = sqrt(1 - 49/52) / 1 = 0.24019; Y mean 5, variance 26 / 2 = 13.
  // Weighted by Y: Sy = 15, Sxy = 37, Sxxy = 99: m = 2.46667, vw = 6.6 - m^2 = 0.51556.
  const XYStats st = Points({{1, 2}, {2, 4}, {3, 9}});
  EXPECT_EQ(*PointPassText(st, true, false, true),
            TextA("0.9707", "0.2402") + kCrLf + kCrLf + "Scatter of Y:" + kCrLf +
                "      Mean = 5.0000" + kCrLf + "      SD = 3.6056" + kCrLf +
                "      Var = 13.0000");
  EXPECT_EQ(*PointPassText(st, false, true, true),
            TextA("0.9707", "0.2402") + kCrLf + kCrLf + Dist("2.4667", "0.7180", "0.5156"));
  // Both ticked: the distribution text comes last and wins.
  EXPECT_EQ(*PointPassText(st, true, true, false),
            TextA("0.9707", "0.2402") + kCrLf + kCrLf + Dist("2.4667", "0.7180", "0.5156"));
  EXPECT_EQ(*LineText(st), TextA("0.9707", "0.2402"));
}

TEST(XYStats, ARisingLineHasROneAndSZero) {
  const XYStats st = Points({{1, 1}, {2, 3}, {3, 5}});
  EXPECT_EQ(*PointPassText(st, true, false, false),
            TextA("1.0000", "0.0000") + kCrLf + kCrLf + "Scatter of Y:" + kCrLf +
                "      Mean = 3.0000" + kCrLf + "      SD = 2.0000" + kCrLf +
                "      Var = 4.0000");
}

TEST(XYStats, TwoDropPointsGiveTheDistributionAloneWithFiveDecimalsInRowMode) {
  // (1,1), (2,2): m = 5/3, vw = 9/3 - 25/9 = 2/9: SD 0.4714, Var 0.2222.
  const XYStats st = Points({{1, 1}, {2, 2}});
  EXPECT_EQ(*PointPassText(st, false, true, true), Dist("1.66667", "0.4714", "0.2222"));
  EXPECT_EQ(*PointPassText(st, false, true, false), Dist("1.6667", "0.4714", "0.2222"));
  EXPECT_FALSE(PointPassText(st, true, false, true).has_value());  // n <= 2
  EXPECT_FALSE(LineText(st).has_value());
}

TEST(XYStats, EqualXGivesRZeroAndSOneOverNMinusTwo) {
  const XYStats st = Points({{2, 1}, {2, 3}, {2, 8}, {2, 4}});
  EXPECT_EQ(st.R(), 0);
  EXPECT_DOUBLE_EQ(st.S(), 0.5);
}

TEST(XYStats, NoWeightNoDistribution) {
  const XYStats st = Points({{1, 0}, {2, 0}, {3, 0}});
  EXPECT_FALSE(PointPassText(st, false, true, true).has_value());
}

TEST(XYStats, ANonPositiveWeightedVarianceShowsZeros) {
  // All weight on one X (vw = 0), and a weight that makes vw negative.
  EXPECT_EQ(*PointPassText(Points({{2, 1}, {2, 3}}), false, true, true),
            Dist("0.0000", "0.0000", "0.0000"));
  // Weights 2 and -1 at X 1 and 3: Sy = 1, Sxy = -1, Sxxy = -7, vw = -7 - 1 = -8.
  EXPECT_EQ(*PointPassText(Points({{1, 2}, {3, -1}}), false, true, false),
            Dist("0.0000", "0.0000", "0.0000"));
}

}  // namespace
}  // namespace ostrivel::plots
