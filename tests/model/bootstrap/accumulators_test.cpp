// The bootstrap accumulators: deviance and parameter sums, and the per-visit
// cells with their counts (hand-worked means and standard errors, a single
// replicate, identical values, missing values and visits never accumulated).
#include <gtest/gtest.h>

#include <cmath>

#include "model/bootstrap/accumulators.h"
#include "small_design.h"

namespace ostrivel::testing {
namespace {

TEST(BootCellTest, MeansAndStandardErrorsAsWorkedByHand) {
  struct Case {
    std::vector<double> values;
    double mean, se, min, max;
  } cases[] = {
      {{}, -999, -999, -999, -999},                // nothing accumulated
      {{0.42}, 0.42, -1, 0.42, 0.42},              // one value: no standard error
      {{0.5, 0.7, 0.9}, 0.7, 0.2, 0.5, 0.9},       // SD with divisor n - 1
      {{0.2, 0.4}, 0.3, std::sqrt(0.02), 0.2, 0.4},
      {{0.1, 0.1, 0.1, 0.1}, 0.1, 0, 0.1, 0.1},    // identical values: exactly 0
      {{1.0, 0.0}, 0.5, std::sqrt(0.5), 0, 1},     // the ends of the scale count
  };
  for (const Case& c : cases) {
    BootCell cell;
    for (double x : c.values) cell.Add(x);
    EXPECT_NEAR(cell.Mean(), c.mean, 1e-15) << c.values.size();
    EXPECT_NEAR(cell.SE(), c.se, 1e-15) << c.values.size();
    EXPECT_EQ(cell.Min(), c.min);
    EXPECT_EQ(cell.Max(), c.max);
  }
}

TEST(BootCellTest, IdenticalValuesThatRoundNeverGiveANegativeVariance) {
  // The sum-of-squares form gives SumSq/n - mean^2 slightly below 0 here.
  BootCell cell;
  for (int i = 0; i < 7; ++i) cell.Add(0.1 + 0.2);
  EXPECT_EQ(cell.SE(), 0);
  EXPECT_FALSE(std::isnan(cell.SE()));
}

class AccumulatorsTest : public ::testing::Test {
 protected:
  modTALIV m;
  BootAccumulators acc;
};

TEST_F(AccumulatorsTest, DevianceAndParameterSums) {
  Small_Design(m, {{0, 2}});
  acc.Start(m, 3, 2, 100.0);
  EXPECT_EQ(acc.BootDevMin, 1E+100);
  EXPECT_EQ(acc.BootDevMax, -1E+100);
  acc.Accept(1, 90.0, {1.0, -2.0}, m, 10);
  acc.Accept(2, 100.0, {3.0, -4.0}, m, 10);  // equal to the original: counts
  acc.Accept(3, 110.0, {5.0, -6.0}, m, 10);
  EXPECT_EQ(acc.Accepted(), 3);
  EXPECT_EQ(acc.BootDeviance(2), 100.0);
  EXPECT_EQ(acc.BootDevSum, 300.0);
  EXPECT_EQ(acc.BootDevSumSq, 8100.0 + 10000.0 + 12100.0);
  EXPECT_EQ(acc.BootDevMin, 90.0);
  EXPECT_EQ(acc.BootDevMax, 110.0);
  EXPECT_EQ(acc.BootDevExceed, 2);
  EXPECT_EQ(acc.BootParamValues(2, 3), -6.0);
  EXPECT_EQ(acc.BootParamSum(1), 9.0);
  EXPECT_EQ(acc.BootParamSumSq(2), 4.0 + 16.0 + 36.0);
}

TEST_F(AccumulatorsTest, VisitsAreTakenOnlyAtKnownAgesUpToTheFledgeAgeAndOnlyWhenPresent) {
  // Brood 1: an egg visit, hatch day, day 5, day 12 (beyond D = 10);
  // brood 2: an unknown age.
  Small_Design(m, {{-3, 0, 5, 12}, {kMissing}});
  acc.Start(m, 2, 1, 50.0);
  Set_All(m, 1, 1, 0.9);
  Set_All(m, 1, 2, 0.8);
  Set_All(m, 1, 3, 0.6);
  Set_All(m, 1, 4, 0.5);
  Set_All(m, 2, 1, 0.7);
  m.PFledgeAD(1, 3, 1995) = kMissing;  // not computed in the first replicate
  acc.Accept(1, 40, {1}, m, 10);
  Set_All(m, 1, 2, 0.6);
  Set_All(m, 1, 3, 0.4);
  acc.Accept(2, 45, {1}, m, 10);

  EXPECT_EQ(acc.Cell(kLive1Day, 1, 1, 1995).n, 0);  // egg stage
  EXPECT_EQ(acc.Cell(kLive1Day, 1, 4, 1995).n, 0);  // older than D
  EXPECT_EQ(acc.Cell(kLive1Day, 2, 1, 1995).n, 0);  // unknown age
  EXPECT_EQ(acc.Cell(kLive1Day, 1, 4, 1995).Mean(), -999);
  const BootCell& hatch = acc.Cell(kFledge0DC, 1, 2, 1995);
  EXPECT_EQ(hatch.n, 2);
  EXPECT_NEAR(hatch.Mean(), 0.7, 1e-15);
  EXPECT_NEAR(hatch.SE(), std::sqrt(0.02), 1e-15);
  EXPECT_EQ(hatch.Min(), 0.6);
  EXPECT_EQ(hatch.Max(), 0.8);
  // The missing value is left out: one value, no standard error.
  const BootCell& partial = acc.Cell(kFledgeAD, 1, 3, 1995);
  EXPECT_EQ(partial.n, 1);
  EXPECT_EQ(partial.Mean(), 0.4);
  EXPECT_EQ(partial.SE(), -1);
  EXPECT_EQ(acc.Cell(kFledgeADR, 1, 3, 1995).n, 2);
  // Slots the data do not hold are empty cells.
  EXPECT_EQ(acc.Cell(kLive1Day, 2, 3, 1995).n, 0);
  EXPECT_EQ(acc.Cell(kLive1Day, 3, 1, 1995).n, 0);
  EXPECT_EQ(acc.Cell(kLive1Day, 1, 1, 1996).n, 0);
}

TEST_F(AccumulatorsTest, TheDesignOfTheStartIsRecognised) {
  Small_Design(m, {{0, 2}, {1}});
  acc.Start(m, 1, 1, 0);
  EXPECT_TRUE(acc.SameDesign(m));
  modTALIV other;
  Small_Design(other, {{0, 2, 4}, {1}});  // a third visit slot
  EXPECT_FALSE(acc.SameDesign(other));
  Small_Design(other, {{0, 2}});
  EXPECT_FALSE(acc.SameDesign(other));
}

}  // namespace
}  // namespace ostrivel::testing
