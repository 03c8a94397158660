// The simulated data text: the sampled design's text character for
// character, read back by the data reader giving the simulated counts back.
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

// A design that runs past the age at fledging (3), with survival all but
// certain: the text, read back, carries every brood alive past fledging
// (a 0 would mean it died out), and the counts are the simulated ones.
TEST_F(SimTextTest, BroodsAliveAtFledgingAreWrittenAliveAfterIt) {
  m.FirstYear = m.LastYear = 1998;
  m.MaxBroods = 3;
  m.SimInitAge = -2;
  m.SimFinalAge = 8;
  m.MaxVisits = 11;
  m.SimMinHatchDay = m.SimMaxHatchDay = 150;
  m.SimMinInitSize = m.SimMaxInitSize = 4;
  m.NCov = 0;
  m.NMainPar = 30;
  Dim_DataArrays(app);
  Make_Simulation_Design(m, app.random);
  m.SimulateMode = true;
  m.FledgeAge = 3;
  m.LayingAge = -25;
  m.BestAlphaNR = m.BestAlphaBR = 1e-9;  // constant daily hazards, all but none
  m.BestBetaNR = m.BestBetaBR = m.BestBetaNC = m.BestBetaBC = 1;
  m.DistEggRandom = m.DistJuvRandom = m.DistEggCorr = m.DistJuvCorr = 1;
  app.random.FixSeed(38);
  const SimulationState st{{m, Likelihood_Options(app.fw), app.ports, app.ModelMsg()},
                           app.random};
  ASSERT_TRUE(Simulate_Data(st, {.SimulateMode = true}).ok);
  m.SimMinInterval = m.SimMaxInterval = 1;
  const std::string path =
      SaveAndRead(Simulated_Data_Text(m, app.random), "ostrivel_past_fledging.sim");
  ASSERT_TRUE(Read(path, 1998, 1998));
  ASSERT_EQ(m.NBroodsInYear(1998), 3);
  for (long b = 1; b <= 3; ++b)
    for (long v = 1; v <= 11; ++v) {
      EXPECT_EQ(m.VisitAge(b, v, 1998), v - 3);
      EXPECT_EQ(m.ObsCount(b, v, 1998), 4) << b << " " << v;
    }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace ostrivel::testing
