// The simulation design that task 0 makes in simulate mode.
#include "data_fixture.h"
#include "model/data/design.h"

namespace ostrivel::testing {
namespace {

class DesignTest : public DataFixture {
 protected:
  void Design(int broods, int initAge, int finalAge, int years = 1, int firstYear = 1998) {
    auto& m = app.tal;
    m.FirstYear = static_cast<int16_t>(firstYear);
    m.LastYear = static_cast<int16_t>(firstYear + years - 1);
    m.MaxBroods = static_cast<int16_t>(broods);
    m.SimInitAge = static_cast<int16_t>(initAge);
    m.SimFinalAge = static_cast<int16_t>(finalAge);
    m.MaxVisits = static_cast<int16_t>(finalAge - initAge + 1);
    m.NCov = 0;
    Dim_DataArrays(app);
    Make_Simulation_Design(m, app.random);
  }
};

TEST_F(DesignTest, DrawsTheHatchDayThenTheFirstCountOfEachBrood) {
  auto& m = app.tal;
  m.SimMinHatchDay = 100;
  m.SimMaxHatchDay = 119;  // 20 days
  m.SimMinInitSize = 10;
  m.SimMaxInitSize = 20;   // 11 sizes
  app.random.SetSequence({0.5, 0.25, 0.0, 0.999999});
  Design(2, -3, 2);
  EXPECT_EQ(m.BroodHatchDay(1, 1998), 110);  // Int(20 x 0.5) + 100
  EXPECT_EQ(m.ObsCount(1, 1, 1998), 12);     // Int(11 x 0.25) + 10
  EXPECT_EQ(m.BroodHatchDay(2, 1998), 100);
  EXPECT_EQ(m.ObsCount(2, 1, 1998), 20);
  EXPECT_EQ(m.SimInitSize, 20);
  EXPECT_EQ(m.NBroodsInYear(1998), 2);
  EXPECT_EQ(m.MaxVisits, 6);

  // Daily visits from age -3 to 2; the hatch day (age 0) is a juvenile visit.
  const int ages[] = {-3, -2, -1, 0, 1, 2};
  for (int v = 1; v <= 6; ++v) {
    EXPECT_EQ(m.VisitAge(1, v, 1998), ages[v - 1]);
    EXPECT_EQ(m.Stage(1, v, 1998), ages[v - 1] < 0 ? -1 : 1) << v;
    EXPECT_EQ(m.VisitDay(1, v, 1998), 110 + ages[v - 1]);
    EXPECT_EQ(m.VisitYear(1, v, 1998), 1998);
    if (v > 1) {
      EXPECT_EQ(m.ObsCount(1, v, 1998), -999);
    }
  }
  EXPECT_EQ(m.ClutchAgeKnown(2, 1998), 1);
  EXPECT_EQ(m.BroodAgeKnown(2, 1998), 1);
  EXPECT_TRUE(m.ClutchAgesAvailable);
  // The design reaches the last visit of the last brood of the last year.
  EXPECT_EQ(m.VisitYear(2, 6, 1998), 1998);
  EXPECT_EQ(m.VisitAge(2, 6, 1998), 2);
  EXPECT_EQ(m.VisitDay(2, 6, 1998), 102);
  EXPECT_EQ(m.Stage(2, 6, 1998), 1);
}

// The design is drawn afresh from the clock each time, unless a seed is given:
// then the same seed gives the same design.
TEST_F(DesignTest, AGivenSeedRepeatsTheDesign) {
  auto& m = app.tal;
  m.SimMinHatchDay = 100;
  m.SimMaxHatchDay = 200;
  m.SimMinInitSize = 1;
  m.SimMaxInitSize = 30;
  auto drawn = [&] {
    Design(20, -3, 2);
    std::vector<int> v;
    for (long b = 1; b <= 20; ++b) {
      v.push_back(m.BroodHatchDay(b, 1998));
      v.push_back(m.ObsCount(b, 1, 1998));
    }
    return v;
  };
  app.random.FixSeed(7);
  const auto first = drawn();
  app.random.FixSeed(7);
  EXPECT_EQ(drawn(), first);
  app.random.FixSeed(8);
  EXPECT_NE(drawn(), first);
}

TEST_F(DesignTest, VisitDaysAreNotWrappedIntoTheYear) {
  auto& m = app.tal;
  m.SimMinHatchDay = m.SimMaxHatchDay = 10;
  m.SimMinInitSize = m.SimMaxInitSize = 4;
  Design(3, -20, 0, 2);
  for (long y = 1998; y <= 1999; ++y)
    for (long b = 1; b <= 3; ++b) {
      EXPECT_EQ(m.VisitDay(b, 1, y), -10);
      EXPECT_EQ(m.ObsCount(b, 1, y), 4);
      EXPECT_EQ(m.Stage(b, 21, y), 1);
    }
}

TEST_F(DesignTest, BroodCodes) {
  auto& m = app.tal;
  m.SimMinInitSize = m.SimMaxInitSize = 1;
  Design(12345, 0, 0);
  EXPECT_EQ(m.BroodCode(7, 1998), "Y98B7");
  EXPECT_EQ(m.BroodCode(1234, 1998), "Y98B1234");
  EXPECT_EQ(m.BroodCode(12345, 1998), "Y98B2345");
  EXPECT_EQ(m.BroodCode(10001, 1998), "Y98B0001");
  EXPECT_EQ(m.BroodCode(1, 1998), "Y98B1");
  EXPECT_EQ(m.BroodCode(0, 1998), "");
  Design(1, 0, 0, 1, 5);  // a year of one digit
  EXPECT_EQ(m.BroodCode(1, 5), "Y5B1");
}

}  // namespace
}  // namespace ostrivel::testing
