// The bootstrap goodness-of-fit report from hand-worked deviances.
#include <gtest/gtest.h>

#include "model/bootstrap/boot_report.h"
#include "small_design.h"

namespace ostrivel::testing {
namespace {

// One brood with one visit; adjustable parameters 1 and 2 map to parameters 2 and 14, and the
// descriptions are indexed by parameter number, so they are sized to 14.
class BootReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Small_Design(m, {{0}});
    adjMap.ReDim(0, 2);
    adjMap(1) = 2;
    adjMap(2) = 14;
    desc.ReDim(0, 14);
    desc(2) = "Weibull alpha";
    desc(14) = "Theta";
  }
  modTALIV m;
  BootAccumulators acc;
  rt::Array<int16_t> adjMap;
  rt::Array<std::string> desc;
};

TEST_F(BootReportTest, FourReplicatesWorkedByHand) {
  // Deviances 90, 100, 110, 120: mean 105, SD sqrt(125) = 11.1803 (divisor
  // n); original 100: c-hat Int(100 x 100/105 + 0.5)/100 = 0.95, SE
  // Int(100 x 0.95 x 11.1803/105 + 0.5)/100 = 0.10; p = 3/4, SE
  // sqrt(0.25 x 0.75 / 3) = 0.25.
  acc.Start(m, 4, 2, 100.0);
  const double dev[4] = {90, 100, 110, 120};
  // Parameter 002 gets 0.1 to 0.4, with mean 0.25 and squared deviations summing to 0.05, so SD =
  // sqrt(0.05/4) = 0.1118034 (divisor n); parameter 014 stays at 2, so its SD is 0.
  for (int b = 1; b <= 4; ++b) acc.Accept(b, dev[b - 1], {0.1 * b, 2.0}, m, 0);
  BootReportInput in;
  in.NBoot = 4;
  in.PenaltyRejects = 2;
  in.BootPenaltySum = 3e20;
  // A negative tolerance prints as a relative tolerance of its absolute value, 0.000100.
  in.ConvergenceTC = -0.0001;
  const std::string t = BootGOF_Text(acc, in, adjMap, desc);
  const std::string expected =
      "\r\n"
      "Results from execution of 4 parametric bootstraps:\r\n\r\n"
      "Minimizer: Simplex;  Relative tolerance for convergence: 0.000100\r\n\r\n"
      "Parameter # 002 Mean:    0.2500000   SD:    0.1118034  Weibull alpha\r\n"
      "Parameter # 014 Mean:    2.0000000   SD:    0.0000000  Theta\r\n"
      "\r\n"
      "Original data Deviance (-2lnL):              100.00\r\n\r\n"
      "Bootstrapped data Deviance (-2lnL) Mean:     105.00     SD:    11.18  Min:          "
      "90.00     Max:   120.00  \r\n\r\n"
      "A parametric deviance-based estimate of c-hat is: 0.95 SE: 0.10\r\n";
  // Only the leading text is compared exactly; the rest is checked by the pieces it must contain.
  ASSERT_EQ(t.substr(0, expected.size()), expected);
  const std::string tail = t.substr(expected.size());
  EXPECT_NE(tail.find("Cumulative p[Deviance]: 0.750; SE cumulative p[Deviance]: 0.250\r\n\r\n"),
            std::string::npos);
  // With no inversion count set, the inversion sentence is absent.
  EXPECT_EQ(tail.find("maxtrix inversion"), std::string::npos);
  EXPECT_NE(tail.find("penalty being added to the Deviance was        2\r\n\r\n"),
            std::string::npos);
  EXPECT_NE(tail.find("penalties summing to    3.0000000E+20\r\n\r\n"), std::string::npos);
  // The empty line of the absent inversion count stays.
  EXPECT_NE(tail.find("overfits  the data (fits too well)\r\n\r\n\r\nThe number of bootstraps "
                      "rejected due to a penalty"),
            std::string::npos);
}

TEST_F(BootReportTest, OneReplicateHasNoSpreadAndNoTest) {
  acc.Start(m, 1, 2, 50.0);
  acc.Accept(1, 50.0, {1.0, 2.0}, m, 0);
  BootReportInput in;
  in.NBoot = 1;
  in.BootUsesMarquardt = true;
  // A positive tolerance prints as absolute, rounded to six decimals.
  in.ConvergenceTC = 2e-7;  // prints as 0.000000
  const std::string t = BootGOF_Text(acc, in, adjMap, desc);
  EXPECT_NE(t.find("Minimizer: Marquardt;  Absolute tolerance for convergence: 0.000000\r\n"),
            std::string::npos);
  EXPECT_NE(t.find("c-hat is: 1.00 SE: 0.00\r\n"), std::string::npos);
  EXPECT_EQ(t.find("Cumulative"), std::string::npos);
  EXPECT_EQ(t.substr(t.size() - 6), "0.00\r\n");
}

TEST_F(BootReportTest, NoToleranceNoMinimiserLineAndRoundingNeverGivesNaN) {
  acc.Start(m, 3, 2, 0.3);
  // Every deviance equals the original 0.3, so all three count towards p = 1.000; the rounded sums
  // must not yield a negative variance and thus a NaN.
  for (int b = 1; b <= 3; ++b) acc.Accept(b, 0.1 + 0.2, {0.1 + 0.2, 0.1 + 0.2}, m, 0);
  BootReportInput in;
  in.NBoot = 3;
  const std::string t = BootGOF_Text(acc, in, adjMap, desc);
  EXPECT_EQ(t.find("Minimizer"), std::string::npos);
  EXPECT_EQ(t.find("NaN"), std::string::npos);
  EXPECT_NE(t.find("SD:    0.0000000  Weibull alpha"), std::string::npos);
  EXPECT_NE(t.find("Cumulative p[Deviance]: 1.000; SE cumulative p[Deviance]: 0.000"),
            std::string::npos);
  // No rejection, no penalty: four empty lines end the text.
  const std::string end = "(fits too well)\r\n\r\n\r\n\r\n\r\n";
  EXPECT_EQ(t.substr(t.size() - end.size()), end);
}

// With both deviances 0 the mean is 0, and c-hat, the original over that mean, cannot be formed.
TEST_F(BootReportTest, ZeroMeanDevianceLeavesCHatUndefined) {
  // No adjustable parameters, hence the empty estimate vectors.
  acc.Start(m, 2, 0, 5.0);
  acc.Accept(1, 0, {}, m, 0);
  acc.Accept(2, 0, {}, m, 0);
  BootReportInput in;
  in.NBoot = 2;
  const std::string t = BootGOF_Text(acc, in, adjMap, desc);
  EXPECT_NE(t.find("c-hat is:  Undefined SE:  Undefined\r\n"), std::string::npos);
}

}  // namespace
}  // namespace ostrivel::testing
