// The simulated data texts: the sampled design's text character for
// character, and both texts read back by the data reader giving the
// simulated counts back.
#include <fstream>
#include <sstream>

#include "../data/data_fixture.h"
#include "framework/report_save.h"
#include "model/data/design.h"
#include "model/simulation/simulate.h"

namespace ostrivel::testing {
namespace {

class SimTextTest : public DataFixture {
 protected:
  modTALIV& m = app.tal;
  // Two broods of 1998, ages -2 to 2 daily, hatch day 150, first count 4.
  void Design(int broods = 2) {
    m.FirstYear = m.LastYear = 1998;
    m.MaxBroods = static_cast<int16_t>(broods);
    m.SimInitAge = -2;
    m.SimFinalAge = 2;
    m.MaxVisits = 5;
    m.SimMinHatchDay = m.SimMaxHatchDay = 150;
    m.SimMinInitSize = m.SimMaxInitSize = 4;
    m.NCov = 0;
    m.NMainPar = 30;
    Dim_DataArrays(app);
    Make_Simulation_Design(m, app.random);
    m.SimCount.Fill(-999);
    const int counts[2][5] = {{4, 4, 3, 3, 2}, {4, 1, 0, -999, -999}};
    for (long b = 1; b <= broods; ++b)
      for (long v = 1; v <= 5; ++v) m.SimCount(b, v, 1998) = static_cast<int16_t>(counts[b - 1][v - 1]);
  }
  std::string Line(const std::string& code, int day, int age, int count) {
    return "    1998," + RJ(code, 8) + "," + RJ(std::to_string(day), 8) + ",     150," +
           RJ(std::to_string(age), 8) + "," + RJ(std::to_string(count), 8) + ",\r\n";
  }
  std::string SaveAndRead(const std::string& text, const std::string& name) {
    const std::string path = ::testing::TempDir() + name;
    Save_PlainText(path, text);
    return path;
  }
};

TEST_F(SimTextTest, GoldenTextOfTheSampledDesign) {
  Design();
  // Every slot (gaps of 1): the first count included; a died-out brood's
  // slots are written with 0.
  m.SimMinInterval = m.SimMaxInterval = 1;
  const std::string header = "    Year,    Code,    DofY,HatchDay,BroodAge,   #EorJ\r\n";
  std::string want = header;
  const int counts[2][5] = {{4, 4, 3, 3, 2}, {4, 1, 0, 0, 0}};
  for (int b = 1; b <= 2; ++b) {
    for (int v = 1; v <= 5; ++v) want += Line("Y98B" + std::to_string(b), 147 + v, v - 3, counts[b - 1][v - 1]);
    want += "\r\n";
  }
  EXPECT_EQ(Simulated_Data_Text(m, app.random), want);
  EXPECT_EQ(m.SimCount(2, 5, 1998), 0);

  // Gaps of 3: slot 3 only of five, the first count not written.
  Design();
  m.SimMinInterval = m.SimMaxInterval = 3;
  EXPECT_EQ(Simulated_Data_Text(m, app.random),
            header + Line("Y98B1", 150, 0, 3) + "\r\n" + Line("Y98B2", 150, 0, 0) + "\r\n");

  // Gaps drawn from 1 to 2: u = 0.6 gives 2, u = 0.1 gives 1.
  Design();
  m.SimMinInterval = 1;
  m.SimMaxInterval = 2;
  app.random.SetSequence({0.6, 0.1, 0.6, 0.6, 0.6, 0.6});
  EXPECT_EQ(Simulated_Data_Text(m, app.random),
            header + Line("Y98B1", 149, -1, 4) + Line("Y98B1", 150, 0, 3) + Line("Y98B1", 152, 2, 2) +
                "\r\n" + Line("Y98B2", 149, -1, 1) + Line("Y98B2", 151, 1, 0) + "\r\n");
}

TEST_F(SimTextTest, AnAbortEndsTheTextWhereItStands) {
  Design();
  m.SimMinInterval = m.SimMaxInterval = 1;
  int slots = 0;
  const std::string text =
      Simulated_Data_Text(m, app.random, [&](long, long, long, bool) { return ++slots < 2; });
  EXPECT_EQ(text, "    Year,    Code,    DofY,HatchDay,BroodAge,   #EorJ\r\n" +
                      Line("Y98B1", 148, -2, 4) + Line("Y98B1", 149, -1, 4));
}

TEST_F(SimTextTest, ASavedSimFileReadsBackAsTheSimulatedCounts) {
  Design();
  m.SimMinInterval = m.SimMaxInterval = 1;
  const std::string path = SaveAndRead(Simulated_Data_Text(m, app.random), "ostrivel_round.sim");
  ASSERT_TRUE(Read(path, 1998, 1998));
  ASSERT_EQ(m.NBroodsInYear(1998), 2);
  const int counts[2][5] = {{4, 4, 3, 3, 2}, {4, 1, 0, 0, 0}};
  for (long b = 1; b <= 2; ++b)
    for (long v = 1; v <= 5; ++v) {
      EXPECT_EQ(m.ObsCount(b, v, 1998), counts[b - 1][v - 1]) << b << " " << v;
      EXPECT_EQ(m.VisitAge(b, v, 1998), v - 3);
    }
  std::remove(path.c_str());
}

// The loaded data's own design with simulated counts (the headless tool's
// and the bootstrap's layout): unknown ages, a hatch day of 0 and
// covariates read back as they were, each count the simulated one.
TEST_F(SimTextTest, TheLoadedDesignWithSimulatedCountsReadsBack) {
  const std::string data = Write({Header({"Mass"}),
                                  Rec(1995, "A1", 140, 150, -10, 4, {"2.5000E+00"}),
                                  Rec(1995, "A1", 145, 150, -5, 4, {"2.5000E+00"}),
                                  Rec(1995, "A1", 152, 150, 2, 3, {"2.5000E+00"}), "",
                                  Rec(1995, "B2", "160", "?", "-?", "5", {"-1.0000E+00"}),
                                  Rec(1995, "B2", "163", "?", "-?", "5", {"-1.0000E+00"}),
                                  Rec(1995, "B2", "170", "?", "?", "2", {"-1.0000E+00"})});
  ports.AnswerDefaults();  // the notices of broods without ages, at each read
  ASSERT_TRUE(Read(data, 1995, 1995, 1));
  m.SimCount.Fill(-999);
  m.SimCount(1, 1, 1995) = 4;
  m.SimCount(1, 2, 1995) = 2;
  m.SimCount(2, 1, 1995) = 5;
  m.SimCount(2, 2, 1995) = 3;
  const std::string text = Simulated_DataFile_Text(m);
  EXPECT_EQ(m.SimCount(1, 3, 1995), 0);
  const std::string path = SaveAndRead(text, "ostrivel_design.dat");
  ASSERT_TRUE(Read(path, 1995, 1995, 1));
  const int counts[2][3] = {{4, 2, 0}, {5, 3, 0}};
  for (long b = 1; b <= 2; ++b)
    for (long v = 1; v <= 3; ++v) EXPECT_EQ(m.ObsCount(b, v, 1995), counts[b - 1][v - 1]);
  EXPECT_EQ(m.VisitAge(1, 3, 1995), 2);
  EXPECT_EQ(m.VisitAge(2, 1, 1995), -999);
  EXPECT_EQ(m.Stage(2, 1, 1995), -1);
  EXPECT_EQ(m.Stage(2, 3, 1995), 1);
  EXPECT_EQ(m.BroodHatchDay(2, 1995), 0);
  EXPECT_EQ(m.CovValue(1, 1995, 1), 2.5);
  EXPECT_EQ(m.CovValue(2, 1995, 1), -1);
  EXPECT_EQ(m.CovName(1), "Mass");
  std::remove(path.c_str());
}

}  // namespace
}  // namespace ostrivel::testing
