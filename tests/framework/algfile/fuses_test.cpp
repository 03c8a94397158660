// Fuse groups: the group table, the followers, the profiled parameter, and
// the list of adjustable parameters.
#include <cmath>
#include <limits>

#include "alg_fixture.h"
#include "framework/fuses.h"

namespace ostrivel::testing {
namespace {

class FusesTest : public AlgFixture {
 protected:
  // A model of n parameters, every value i / 10 and every step 0.01.
  void Set(int n) {
    Model(n);
    for (long i = 1; i <= n; ++i) {
      app.fw.ParValue(i) = i / 10.0;
      app.fw.ParStep(i) = 0.01;
    }
  }
  // Every element is set to 100 + i, so an entry that nothing touched is easy to spot, such as
  // p(4) = 104. The listed pairs then override single entries. Index 0 exists but is never set
  // here.
  rt::Array<double> Vector(std::initializer_list<std::pair<long, double>> at) {
    rt::Array<double> p(0, app.fw.NPar);
    for (long i = 1; i <= app.fw.NPar; ++i) p(i) = 100.0 + i;
    for (auto [i, v] : at) p(i) = v;
    return p;
  }
};

TEST_F(FusesTest, FollowersTakeTheLeadersValueAndLoseTheirStep) {
  Set(8);
  auto& fw = app.fw;
  fw.ParValue(3) = 0.5;
  fw.ParStep(3) = 0.1;
  fw.ParValue(7) = 0.9;
  fw.ParStep(7) = 0.2;
  fw.ParFuse(3) = fw.ParFuse(7) = "A";
  // Every parameter outside the group gets a zero step, so only parameters 3 and 7 could become
  // adjustable.
  for (long i : {1, 2, 4, 5, 6, 8}) fw.ParStep(i) = 0;
  // LastEvalValid is set to 1 so the test can see Pack_Adjustable clear it.
  fw.LastEvalValid = 1;

  Setup_Fuses(app);
  EXPECT_EQ(fw.NFuseGroups, 1);
  EXPECT_EQ(fw.FuseGroupCode(1), "A");
  EXPECT_EQ(fw.FuseGroupSize(1), 2);
  // The group takes the value of its lowest-numbered member, parameter 3 (0.5). Parameter 7's 0.9
  // is overwritten and its step 0.2 becomes 0.
  EXPECT_EQ(fw.FuseGroupValue(1), 0.5);
  EXPECT_EQ(fw.ParValue(3), 0.5);
  EXPECT_EQ(fw.ParStep(3), 0.1);
  EXPECT_EQ(fw.ParValue(7), 0.5);
  EXPECT_EQ(fw.ParStep(7), 0);
  EXPECT_EQ(fw.ParFuse(7), "A");

  Pack_Adjustable(app);
  EXPECT_EQ(fw.NAdj, 1);
  // Parameter 7 lost its step, so the one adjustable slot maps to parameter 3 and carries its
  // value and step.
  EXPECT_EQ(fw.AdjMap(1), 3);
  EXPECT_EQ(fw.AdjValues(1), 0.5);
  EXPECT_EQ(fw.AdjSteps(1), 0.1);
  EXPECT_EQ(fw.LastEvalValid, 0);
}

TEST_F(FusesTest, ACodeOnOneParameterOnlyIsResetToNotFused) {
  Set(6);
  auto& fw = app.fw;
  fw.ParFuse(4) = "B";
  // A single "~" is not the not-fused code "~~", so parameters 2 and 5 form a group. Parameter 5
  // takes 2's value 0.2 and loses its step.
  fw.ParFuse(2) = fw.ParFuse(5) = "~";  // a lone "~" is a group like any other
  Setup_Fuses(app);
  // "B" is the only code on parameter 4, so it becomes "~~" there, and the parameter keeps its own
  // value 0.4 and step 0.01.
  EXPECT_EQ(fw.ParFuse(4), "~~");
  EXPECT_EQ(fw.ParValue(4), 0.4);
  EXPECT_EQ(fw.ParStep(4), 0.01);
  EXPECT_EQ(fw.ParValue(5), 0.2);
  EXPECT_EQ(fw.ParStep(5), 0);
  // The single-member group stays in the table, empty.
  ASSERT_EQ(fw.NFuseGroups, 2);
  // "B" is group 2 because its member, parameter 4, comes after parameter 2, the first member of
  // the "~" group.
  EXPECT_EQ(fw.FuseGroupCode(2), "B");
  EXPECT_EQ(fw.FuseGroupSize(2), 1);
  EXPECT_EQ(fw.FuseGroupCode.UBound(), 2);
}

// "A" and "a" are different groups, so parameter 3 takes 1's value 0.1 and parameter 4 takes 2's
// value 0.2.
TEST_F(FusesTest, CodesCompareExactly) {
  Set(4);
  auto& fw = app.fw;
  fw.ParFuse(1) = fw.ParFuse(3) = "A";
  fw.ParFuse(2) = fw.ParFuse(4) = "a";
  Setup_Fuses(app);
  EXPECT_EQ(fw.NFuseGroups, 2);
  EXPECT_EQ(fw.ParValue(3), 0.1);
  EXPECT_EQ(fw.ParValue(4), 0.2);
}

// Group Q has leader 2 and members 5 and 9, with p(2)=1, p(5)=2 and p(9)=3. The followers copy the
// leader (1.0) unless member 5 is profiled with a zero step while ML or Bayes mode is on. In that
// case 5 keeps its own 2.0 and 9 follows it.
TEST_F(FusesTest, ApplyMakesTheGroupFollowItsSource) {
  struct Case {
    const char* name;
    const char* mlMode;
    const char* bayesMode;
    int profiled;
    double profiledStep;
    double p5, p9;
  } cases[] = {
      {"ordinary evaluation", "off", "off", 0, 0, 1.0, 1.0},
      {"profiling member 5", "on", "off", 5, 0, 2.0, 2.0},
      {"Bayesian integration of 5", "off", "on", 5, 0, 2.0, 2.0},
      {"profiled member still has a step", "on", "off", 5, 0.3, 1.0, 1.0},
      {"profiling mode off", "off", "off", 5, 0, 1.0, 1.0},
      {"profiling the leader", "on", "off", 2, 0, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set(10);
    auto& fw = app.fw;
    fw.ParFuse(2) = fw.ParFuse(5) = fw.ParFuse(9) = "Q";
    Setup_Fuses(app);
    // The step is set after Setup_Fuses, because the rebuild gives every follower a zero step.
    fw.ParStep(5) = c.profiledStep;  // given after the rebuild
    // Parameter 9 gets a step again so the test can see Apply_Fuses set it back to 0.
    fw.ParStep(9) = 0.4;
    fw.MLModeOn = c.mlMode;
    fw.BayesModeOn = c.bayesMode;
    fw.ProfiledPar = static_cast<int16_t>(c.profiled);
    // When the leader is the profiled parameter, its step is cleared to match a profiled member;
    // both followers still copy the leader.
    if (c.profiled == 2) fw.ParStep(2) = 0;
    auto p = Vector({{2, 1.0}, {5, 2.0}, {9, 3.0}});
    Apply_Fuses(fw, p, Fuse_Options(fw));
    EXPECT_EQ(p(2), 1.0);
    EXPECT_EQ(p(5), c.p5);
    EXPECT_EQ(p(9), c.p9);
    EXPECT_EQ(fw.ParStep(9), 0);
    EXPECT_EQ(p(4), 104.0);  // not fused: untouched
  }
}

TEST_F(FusesTest, ApplyChangesNothingWithoutGroups) {
  Set(5);
  Setup_Fuses(app);
  EXPECT_EQ(app.fw.NFuseGroups, 0);
  auto p = Vector({});
  Apply_Fuses(app.fw, p, {});
  for (long i = 1; i <= 5; ++i) {
    EXPECT_EQ(p(i), 100.0 + i);
    EXPECT_EQ(app.fw.ParStep(i), 0.01);
  }
}

// Apply_Fuses matches each parameter's current code against the codes in the table from the last
// rebuild. So 7 (now "G") copies G's leader value 1.5, while 4 (now "~~") and 5 and 6 (code "N",
// not in the table) stay unchanged.
TEST_F(FusesTest, ApplyUsesTheTableOfTheLastRebuild) {
  Set(8);
  auto& fw = app.fw;
  fw.ParFuse(1) = fw.ParFuse(2) = "G";
  fw.ParFuse(3) = fw.ParFuse(4) = "H";
  Setup_Fuses(app);
  fw.ParFuse(5) = fw.ParFuse(6) = "N";  // a new code: not in the table
  fw.ParFuse(7) = "G";                  // a code of the table
  fw.ParFuse(4) = "~~";                 // no longer fused
  auto p = Vector({{1, 1.5}, {3, 3.5}});
  Apply_Fuses(app.fw, p, {});
  EXPECT_EQ(p(2), 1.5);
  EXPECT_EQ(p(4), 104.0);
  EXPECT_EQ(p(5), 105.0);
  EXPECT_EQ(p(6), 106.0);
  EXPECT_EQ(p(7), 1.5);
}

// Hundreds of groups take the working table off the stack; the result is
// the same.
TEST_F(FusesTest, ManyGroups) {
  // Parameter i gets code (i - 1) % 400, so a group's first member is (i - 1) % 400 + 1. For
  // example, 401 and 801 both copy p(1) = 1, and 1000 copies p(600)... that is, p(600) = 600.
  const int n = 1000;
  Set(n);
  auto& fw = app.fw;
  for (long i = 1; i <= n; ++i) fw.ParFuse(i) = "g" + std::to_string((i - 1) % 400);
  Setup_Fuses(app);
  EXPECT_EQ(fw.NFuseGroups, 400);
  rt::Array<double> p(0, n);
  for (long i = 1; i <= n; ++i) p(i) = i;
  Apply_Fuses(app.fw, p, {});
  for (long i = 1; i <= n; ++i) ASSERT_EQ(p(i), (i - 1) % 400 + 1) << i;
}

// A zero step and a NaN step both make a parameter fixed, while a negative step (-0.3) still
// counts as adjustable.
TEST_F(FusesTest, OnlyNonZeroNumericStepsAreAdjustable) {
  Model(3);
  auto& fw = app.fw;
  fw.ParValue(2) = 4.5;
  fw.ParStep(1) = 0;
  fw.ParStep(2) = -0.3;
  fw.ParStep(3) = std::numeric_limits<double>::quiet_NaN();
  Pack_Adjustable(app);
  EXPECT_EQ(fw.NAdj, 1);
  EXPECT_EQ(fw.AdjMap(1), 2);
  EXPECT_EQ(fw.AdjValues(1), 4.5);
  EXPECT_EQ(fw.AdjSteps(1), -0.3);
}

TEST_F(FusesTest, NoParameters) {
  auto& fw = app.fw;
  // No model is built here; NAdj starts at a stale 5 to show that packing zero parameters resets
  // it to 0.
  fw.NPar = 0;
  fw.NAdj = 5;
  fw.LastEvalValid = 1;
  Setup_Fuses(app);
  // The vector has only index 0, since there are no parameters to apply fuses to.
  rt::Array<double> p(0, 0);
  Apply_Fuses(app.fw, p, {});
  Pack_Adjustable(app);
  EXPECT_EQ(fw.NFuseGroups, 0);
  EXPECT_EQ(fw.NAdj, 0);
  EXPECT_EQ(fw.LastEvalValid, 0);
}

}  // namespace
}  // namespace ostrivel::testing
