// The bootstrap's files: the data set read back by the real reader, the
// parameter value file and the survival estimates file line by line, and
// the folder the data sets go to.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/bootstrap/boot_files.h"
#include "small_design.h"
#include "tests/model/data/data_fixture.h"

namespace ostrivel::testing {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
    if (end == std::string::npos) break;
    out.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

class BootDataTest : public DataFixture {
 protected:
  // Reads `text` back as a data file of 1995 with nCov covariates.
  bool ReadBack(const std::string& text, int nCov) {
    const std::string path = ::testing::TempDir() + "ostrivel_bootdata_roundtrip.dat";
    std::ofstream(path, std::ios::binary) << text;
    return Read(path, 1995, 1995, nCov);
  }
};

TEST_F(BootDataTest, TheSimulatedDataSetReadsBackWithTheDesignOfTheOriginal) {
  // Codes that differ only in case; a first count missing; a missing count
  // inside a brood; unknown clutch and brood ages; a hatch day of 0; a
  // fractional age; a negative covariate value; a numeric covariate name.
  ports.Msg("At least one clutch lacks clutch age data!", rt::vbOK);
  ports.Msg("At least one brood lacks brood age data!", rt::vbOK);
  const std::string path =
      Write({Header({"Lake_Prod", "12.6"}),
             Rec(1995, "abc", "150", "170", "-20", "-999", {"0.5", "1"}),
             Rec(1995, "abc", "160", "170", "-10", "5", {"0.5", "1"}),
             Rec(1995, "abc", "175", "170", "5", "4", {"0.5", "1"}),
             Rec(1995, "abc", "180", "170", "10", "-999", {"0.5", "1"}),
             Rec(1995, "abc", "185", "170", "15", "3", {"0.5", "1"}),
             Rec(1995, "ABC", "150", "?", "-?", "6", {"-2.5", "2"}),
             Rec(1995, "ABC", "155", "?", "-?", "6", {"-2.5", "2"}),
             Rec(1995, "xy", "170", "165", "?", "3", {"1.25", "3"}),
             Rec(1995, "xy", "172", "165", "7.5", "2", {"1.25", "3"})});
  ASSERT_TRUE(Read(path, 1995, 1995, 2));
  auto& m = app.tal;
  ASSERT_EQ(m.NBroodsInYear(1995), 3);
  ASSERT_EQ(m.VisitAge(3, 2, 1995), 7.5);
  // The simulation's counts: the chain of brood 1 starts at its first
  // observed count; brood 2 dies out after its first visit; brood 3's second
  // visit was not reached.
  for (long b = 1; b <= 3; ++b)
    for (long v = 1; v <= m.MaxVisits; ++v) m.SimCount(b, v, 1995) = kMissing;
  m.SimCount(1, 2, 1995) = 5;
  m.SimCount(1, 3, 1995) = 3;
  m.SimCount(1, 4, 1995) = 2;
  m.SimCount(1, 5, 1995) = 2;
  m.SimCount(2, 1, 1995) = 6;
  m.SimCount(2, 2, 1995) = 0;
  m.SimCount(3, 1, 1995) = 3;
  const std::string text = BootData_Text(m);
  const auto lines = Lines(text);
  ASSERT_EQ(lines.size(), 1u + 5 + 1 + 2 + 1 + 2);
  EXPECT_EQ(lines[0],
            "    Year,    Code,    DofY,HatchDay,BroodAge,   #EorJ,   Lake_Prod,          13");
  EXPECT_EQ(lines[1],
            "    1995,     abc,     150,     170,     -20,    -999,  5.0000E-01,  1.0000E+00");
  EXPECT_EQ(lines[4],
            "    1995,     abc,     180,     170,      10,    -999,  5.0000E-01,  1.0000E+00");
  EXPECT_EQ(lines[6], "");
  EXPECT_EQ(lines[8],
            "    1995,     ABC,     155,       ?,      -?,       0, -2.5000E+00,  2.0000E+00");
  EXPECT_EQ(lines[10],
            "    1995,      xy,     170,     165,       ?,       3,  1.2500E+00,  3.0000E+00");
  EXPECT_EQ(lines[11],
            "    1995,      xy,     172,     165,     7.5,    -999,  1.2500E+00,  3.0000E+00");

  // Read back through the reader (its notices again).
  ports.Msg("At least one clutch lacks clutch age data!", rt::vbOK);
  ports.Msg("At least one brood lacks brood age data!", rt::vbOK);
  ASSERT_TRUE(ReadBack(text, 2));
  EXPECT_EQ(m.NBroodsInYear(1995), 3);  // codes kept: abc and ABC stay two broods
  EXPECT_EQ(m.BroodCode(1, 1995), "     abc");
  EXPECT_EQ(m.BroodCode(2, 1995), "     ABC");
  const int counts[3][5] = {{-999, 5, 3, -999, 2}, {6, 0, 0, 0, 0}, {3, -999, 0, 0, 0}};
  const int visits[3] = {5, 2, 2};
  for (long b = 1; b <= 3; ++b)
    for (long v = 1; v <= visits[b - 1]; ++v)
      EXPECT_EQ(m.ObsCount(b, v, 1995), counts[b - 1][v - 1]) << b << "," << v;
  EXPECT_EQ(m.ClutchAgeKnown(2, 1995), 0);
  EXPECT_EQ(m.Stage(2, 1, 1995), -1);
  EXPECT_EQ(m.VisitAge(2, 1, 1995), kMissing);
  EXPECT_EQ(m.BroodHatchDay(2, 1995), 0);
  EXPECT_EQ(m.BroodAgeKnown(3, 1995), 0);
  EXPECT_EQ(m.Stage(3, 1, 1995), 1);
  EXPECT_EQ(m.VisitAge(3, 2, 1995), 7.5);
  EXPECT_EQ(m.VisitDay(1, 5, 1995), 185);
  EXPECT_EQ(m.CovName(1), "Lake_Prod");
  EXPECT_EQ(m.CovName(2), "13");
  EXPECT_EQ(m.CovValue(1, 1995, 1), 0.5);
  EXPECT_EQ(m.CovValue(2, 1995, 1), -2.5);
  EXPECT_EQ(m.CovValue(3, 1995, 2), 3);
}

TEST_F(BootDataTest, WithoutCovariatesEveryLineIs53Characters) {
  ASSERT_TRUE(Read(Write({Header(), Rec(1995, "A", 160, 170, -10, 4),
                          Rec(1995, "A", 175, 170, 5, 3), Rec(1995, "B", 161, 171, 0, 2)})));
  auto& m = app.tal;
  m.SimCount(1, 1, 1995) = 4;
  m.SimCount(1, 2, 1995) = 2;
  m.SimCount(2, 1, 1995) = 2;
  const auto lines = Lines(BootData_Text(m));
  ASSERT_EQ(lines.size(), 5u);
  for (const auto& l : lines)
    if (!l.empty()) EXPECT_EQ(l.size(), 53u) << l;
  EXPECT_EQ(lines[2], "    1995,       A,     175,     170,       5,       2");
  EXPECT_EQ(lines[3], "");
}

TEST_F(BootDataTest, TheWriterOfARunGivesTheTextOfEachDataSet) {
  // One design, its counts drawn anew for each data set; then the data set
  // changed (another read): every text is BootData_Text's.
  ports.AnswerDefaults();
  ASSERT_TRUE(Read(std::string(OSTRIVEL_FIXTURES) + "/../../examples/broods.dat", 1995, 1997, 1));
  auto& m = app.tal;
  BootDataWriter writer;
  auto draw = [&m](int r) {
    for (long y = m.FirstYear; y <= m.LastYear; ++y)
      for (long b = 1; b <= m.NBroodsInYear(y); ++b)
        for (long v = 1; v <= m.SimCount.VisitHi(b, y); ++v)
          m.SimCount(b, v, y) = (b + v + r) % 4 == 0 ? kMissing : static_cast<int16_t>((5 * b + v + r) % 7);
  };
  std::string first;
  for (int r = 1; r <= 3; ++r) {
    draw(r);
    EXPECT_EQ(writer.Text(m), BootData_Text(m)) << r;
    if (r == 1) first = writer.Text(m);
  }
  EXPECT_NE(writer.Text(m), first);
  // A new data set (a day changed, as a read of another file would): formed anew.
  ASSERT_TRUE(Read(std::string(OSTRIVEL_FIXTURES) + "/../../examples/broods.dat", 1995, 1997, 1));
  m.VisitDay(1, 1, 1995) = 123;
  draw(4);
  const std::string text = writer.Text(m);
  EXPECT_EQ(text, BootData_Text(m));
  EXPECT_NE(text.find("     123,"), std::string::npos);
}

TEST(BootFilesTest, ReplicateFileNames) {
  EXPECT_EQ(BootData_FileName("/d", 7, 42), "/d/BootstrappedData00007_000042.dat");
  EXPECT_EQ(BootData_FileName("/d", 12345, 999999), "/d/BootstrappedData12345_999999.dat");
  EXPECT_EQ(BootData_FileName("/d", 1, 1000000), "/d/BootstrappedData00001_100000.dat");
}

TEST(BootFilesTest, ExtensionsAreAddedUnlessExactlyPresent) {
  EXPECT_EQ(With_Extension("/x/results.bpv", ".bpv"), "/x/results.bpv");
  EXPECT_EQ(With_Extension("/x/results", ".bpv"), "/x/results.bpv");
  EXPECT_EQ(With_Extension("/x/RESULTS.BPV", ".bpv"), "/x/RESULTS.BPV.bpv");
  EXPECT_EQ(With_Extension("a.bse", ".bse"), "a.bse");
}

TEST(BootFilesTest, TheParameterValueFile) {
  modTALIV m;
  Small_Design(m, {{0}});
  BootAccumulators acc;
  acc.Start(m, 2, 2, 10);
  acc.Accept(1, 12.34567, {0.5, -1234.5}, m, 0);
  acc.Accept(2, 8, {1.5e-7, 2}, m, 0);
  rt::Array<int16_t> adjMap;
  adjMap.ReDim(0, 2);
  adjMap(1) = 3;
  adjMap(2) = 17;
  EXPECT_EQ(BootParams_Text(acc, 2, adjMap),
            "Parameter # etc. >,       -2ln[L],           003,           017\r\n"
            "Bootstrap # 00001,       12.3457,  5.000000E-01, -1.234500E+03\r\n"
            "Bootstrap # 00002,        8.0000,  1.500000E-07,  2.000000E+00\r\n");
  // No replicate: the header alone; no adjustable parameter: no dangling comma.
  EXPECT_EQ(BootParams_Text(acc, 0, adjMap),
            "Parameter # etc. >,       -2ln[L],           003,           017\r\n");
  BootAccumulators none;
  none.Start(m, 1, 0, 10);
  none.Accept(1, 9, {}, m, 0);
  EXPECT_EQ(BootParams_Text(none, 1, adjMap),
            "Parameter # etc. >,       -2ln[L]\r\nBootstrap # 00001,        9.0000\r\n");
}

TEST(BootFilesTest, TheSurvivalEstimatesHeaderFitsItsColumns) {
  const std::string h = BootSurvival_Header(25);
  EXPECT_EQ(h.substr(0, 54), "    Year,    Code,    DofY,HatchDay,BroodAge,   #EorJ,");
  EXPECT_NE(h.find(",  Mean p[Fledge(a;025)],    SE p[Fledge(a;025)],"), std::string::npos);
  EXPECT_NE(h.find("Max p[Fledge(0;025)]_C"), std::string::npos);
  EXPECT_NE(h.back(), ',');
  // 6 fields of 8, 12 of 21 and 24 of 23 characters, each but the last with its comma.
  EXPECT_EQ(h.size(), 6u * 9 + 12u * 22 + 24u * 24 - 1);
  EXPECT_NE(BootSurvival_Header(7).find("Mean p[Fledge(a;007)]_R"), std::string::npos);
  EXPECT_EQ(BootSurvival_Header(1000).size(), h.size() + 24);
}

TEST_F(BootDataTest, TheSurvivalEstimatesFile) {
  ASSERT_TRUE(Read(Write({Header(), Rec(1995, "A", 160, 170, -10, 4),
                          Rec(1995, "A", 170, 170, 0, 4), Rec(1995, "A", 175, 170, 5, -999),
                          Rec(1995, "A", 190, 170, 20, 1), Rec(1995, "B", 161, 0, 3, 2)})));
  auto& m = app.tal;
  BootAccumulators acc;
  acc.Start(m, 2, 1, 10);
  for (auto* a : {&m.PLive1Day, &m.PLive1DayR, &m.PLive1DayC, &m.PFledgeAD, &m.PFledgeADR,
                  &m.PFledgeADC, &m.PFledge0D, &m.PFledge0DR, &m.PFledge0DC}) {
    a->Fill(kMissing);
    (*a)(1, 2, 1995) = 0.5;
    (*a)(2, 1, 1995) = 0.25;
  }
  acc.Accept(1, 9, {1}, m, 30);
  for (auto* a : {&m.PLive1Day, &m.PLive1DayR, &m.PLive1DayC, &m.PFledgeAD, &m.PFledgeADR,
                  &m.PFledgeADC, &m.PFledge0D, &m.PFledge0DR, &m.PFledge0DC}) {
    (*a)(1, 2, 1995) = 0.75;
    (*a)(2, 1, 1995) = kMissing;  // brood B: a value in the first replicate only
  }
  acc.Accept(2, 11, {1}, m, 30);
  const auto lines = Lines(BootSurvival_Text(m, acc, 25));
  ASSERT_EQ(lines.size(), 1u + 4 + 1 + 1);
  EXPECT_EQ(lines[1], "    1995,       A,     160,     170,     -10,       4,");  // egg visit
  // Age 20 is within D' but nothing was accumulated there: -999, not sums.
  EXPECT_EQ(lines[4].substr(0, 54 + 22),
            "    1995,       A,     190,     170,      20,       1,                 -999,");
  EXPECT_EQ(lines[4].size(), 54u + 12 * 22 + 24 * 24 - 1);
  EXPECT_EQ(lines[4].find("0."), std::string::npos);
  // The hatch-day visit: two replicates, mean 0.625, SE 0.1768.
  const std::string hatch = lines[2].substr(54);
  EXPECT_EQ(hatch.substr(0, 88),
            "               0.6250,               0.1768,               0.5000,               "
            "0.7500,");
  EXPECT_EQ(hatch.substr(hatch.size() - 23), "                 0.7500");
  // Brood B: a hatch day of 0 prints "?"; one value, so the SE is -1.
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6].substr(0, 54 + 44),
            "    1995,       B,     161,       ?,       3,       2,"
            "               0.2500,              -1.0000,");
  EXPECT_EQ(lines[3].substr(0, 54), "    1995,       A,     175,     170,       5,    -999,");
}

TEST(BootFilesTest, TheBootstrapFolderIsBesideTheDataFileElseTheFallback) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(::testing::TempDir()) / "ostrivel_bootfolder";
  fs::remove_all(root);
  fs::create_directories(root / "data");
  EXPECT_EQ(Bootstrap_Folder((root / "data" / "x.dat").string(), (root / "user").string()),
            (root / "data" / "bootstrap").string());
  EXPECT_TRUE(fs::is_directory(root / "data" / "bootstrap"));
  // A data folder where no folder can be made (a file stands in its way).
  std::ofstream(root / "blocked") << "x";
  EXPECT_EQ(Bootstrap_Folder((root / "blocked" / "x.dat").string(), (root / "user").string()),
            (root / "user" / "bootstrap").string());
  EXPECT_EQ(Bootstrap_Folder((root / "blocked" / "x.dat").string(), (root / "blocked").string()),
            "");
  fs::remove_all(root);
}

}  // namespace
}  // namespace ostrivel::testing
