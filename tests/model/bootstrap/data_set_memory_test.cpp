// The bootstrap's data sets read from memory: once a data set of the design
// has been read from its file in full, the next one, whose text differs only
// in its counts, takes the counts from the text just written and the rest
// from that read. Here every such read is compared with the full read of the
// file it was written to, field for field, on data sets with missing counts,
// unknown ages, covariates, skipped records and codes that recur; and every
// text, file or setting that is not the memo's is read from its file in full.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <unistd.h>

#include "model/bootstrap/boot_files.h"
#include "model/bootstrap/boot_writer.h"
#include "model/layout.h"
#include "tests/model/data/data_fixture.h"

namespace ostrivel::testing {
namespace {

// Every field a read writes, and the sizes of what it sizes, the same in two
// modules: the arrays element for element (the doubles bit for bit), with
// their layouts.
template <class A>
void ExpectSameStore(const A& a, const A& b, const char* name) {
  ASSERT_EQ(a.Size(), b.Size()) << name;
  for (std::size_t i = 0; i < a.Size(); ++i) {
    const auto x = a.Data()[i], y = b.Data()[i];
    if constexpr (std::is_same_v<std::decay_t<decltype(x)>, double>)
      ASSERT_EQ(std::memcmp(&x, &y, sizeof x), 0) << name << " slot " << i;
    else
      ASSERT_EQ(x, y) << name << " slot " << i;
  }
}
template <class A>
void ExpectSameByYear(const A& a, const A& b, const char* name) {
  ASSERT_EQ(a.LBound(), b.LBound()) << name;
  ASSERT_EQ(a.UBound(), b.UBound()) << name;
  for (long i = a.LBound(); i <= a.UBound(); ++i) ASSERT_EQ(a(i), b(i)) << name << "(" << i << ")";
}
void ExpectSameData(const modTALIV& a, const modTALIV& b) {
#define SAME(f) EXPECT_EQ(a.f, b.f) << #f
  SAME(DataReadOK);
  SAME(DataReadProblem);
  SAME(MaxBroods);
  SAME(MaxVisits);
  SAME(MaxBroodsSeen);
  SAME(MaxVisitsSeen);
  SAME(RecordCount);
  SAME(NRecords);
  SAME(NCodesCounted);
  SAME(NUniqueCodes);
  SAME(TotalEggs);
  SAME(TotalJuveniles);
  SAME(MinVisitDay);
  SAME(MaxVisitDay);
  SAME(MaxCount);
  SAME(MinVisitAge);
  SAME(ClutchAgesAvailable);
  SAME(BroodAgesAvailable);
  SAME(SkipNoticeShown);
  SAME(InputLine);
  SAME(RecordCode);
#undef SAME
  ExpectSameByYear(a.NBroodsInYear, b.NBroodsInYear, "NBroodsInYear");
  ExpectSameByYear(a.NClutchesInYear, b.NClutchesInYear, "NClutchesInYear");
  ExpectSameByYear(a.NBroodStageInYear, b.NBroodStageInYear, "NBroodStageInYear");
  ExpectSameByYear(a.CovName, b.CovName, "CovName");
  if (!a.DataReadOK) return;
  for (long y = a.FirstYear; y <= a.LastYear; ++y)
    for (long bd = 1; bd <= a.NBroodsInYear(y); ++bd)
      ASSERT_EQ(a.ObsCount.VisitHi(bd, y), b.ObsCount.VisitHi(bd, y)) << bd << " of " << y;
#define STORE(f) ExpectSameStore(a.f, b.f, #f)
  STORE(BroodCode);
  STORE(BroodHatchDay);
  STORE(ClutchAgeKnown);
  STORE(BroodAgeKnown);
  STORE(CovValue);
  STORE(VisitYear);
  STORE(VisitDay);
  STORE(VisitAge);
  STORE(Stage);
  STORE(ObsCount);
  STORE(SimCount);
  STORE(VisitPred);
  STORE(BestVisitDeviance);
  STORE(PredHatched);
  STORE(BroodCorrWeight);
#undef STORE
}

class DataSetMemoryTest : public DataFixture {
 protected:
  DataSetMemoryTest()
      : root_(std::filesystem::path(::testing::TempDir()) /
              ("ostrivel_boot_memory_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  ~DataSetMemoryTest() override { std::filesystem::remove_all(root_); }

  // The original data, read as the initialisation reads them.
  void Original(const std::string& path, int first, int last, int nCov) {
    ASSERT_TRUE(Read(path, first, last, nCov)) << path;
    original_ = app.tal;
  }

  // Replicate r of the original design: the module as the original read
  // left it, with simulated counts of a pattern of r's own (missing ones
  // among them), as the bootstrap writes it; its file written.
  std::string Replicate(int r) {
    auto& m = app.tal;
    m = original_;
    for (long y = m.FirstYear; y <= m.LastYear; ++y)
      for (long b = 1; b <= m.NBroodsInYear(y); ++b)
        for (long v = 1; v <= m.SimCount.VisitHi(b, y); ++v)
          m.SimCount(b, v, y) = (b + v + r) % 5 == 0 ? kMissing : static_cast<int16_t>((7 * b + 3 * v + r) % 6);
    data_.Text = BootData_Text(m);
    const std::string path = (root_ / ("replicate" + std::to_string(r) + ".dat")).string();
    Write_BootFile(path, data_.Text);
    return path;
  }

  // The bootstrap's read of a data set's file, with its text in memory or not.
  bool BootRead(const std::string& path, bool inMemory) {
    auto& m = app.tal;
    m = original_;
    app.fw.InBootstrap = true;
    m.ReadOriginalData = false;
    m.ReadBootData = true;
    m.BootDataFile = path;
    bool ok = false;
    Read_Data_File(app, ok, DataReadOptions{.Bootstrap = true, .InMemory = inMemory ? &data_ : nullptr});
    m.DataReadOK = ok;
    return ok;
  }

  std::filesystem::path root_;
  modTALIV original_;
  DataSetInMemory data_;
};

TEST_F(DataSetMemoryTest, ADataSetFromMemoryIsTheFullReadOfItsFileFieldForField) {
  struct Case {
    std::string file;
    int first, last, nCov;
  } cases[] = {
      // Three years, a covariate, clutches of unknown age.
      {std::string(OSTRIVEL_FIXTURES) + "/../../examples/broods.dat", 1995, 1997, 1},
      // A year outside the range, a blank line inside a brood, a missing count,
      // a code that recurs a year later.
      {Fixture("summary.dat"), 1995, 1996, 1},
      // Unknown clutch and brood ages, unknown hatch days.
      {Fixture("unknown_ages.dat"), 1995, 1995, 0},
      // Two covariates, a covariate value marked missing (its record skipped).
      {Fixture("anomalies.dat"), 1995, 1996, 2},
      // Records skipped for a blank covariate, a blank code.
      {Fixture("skipped_cov.dat"), 1995, 1995, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    data_.Clear();
    ports.AnswerDefaults();
    Original(c.file, c.first, c.last, c.nCov);
    ASSERT_TRUE(BootRead(Replicate(1), true));
    EXPECT_EQ(data_.FullReads, 1);
    const auto first = app.tal.ObsCount;
    for (int r = 2; r <= 4; ++r) {
      SCOPED_TRACE("replicate " + std::to_string(r));
      const std::string path = Replicate(r);
      ASSERT_TRUE(BootRead(path, true));
      EXPECT_EQ(data_.MemoryReads, r - 1);
      EXPECT_EQ(data_.FullReads, 1);
      const modTALIV fromMemory = app.tal;
      ASSERT_TRUE(BootRead(path, false));
      ExpectSameData(fromMemory, app.tal);
      // The counts are this replicate's, not the first's.
      bool differs = false;
      for (std::size_t i = 0; i < first.Size(); ++i)
        differs = differs || first.Data()[i] != app.tal.ObsCount.Data()[i];
      EXPECT_TRUE(differs);
    }
  }
}

TEST_F(DataSetMemoryTest, WhatIsNotTheMemosButForItsCountsIsReadFromTheFileInFull) {
  const std::string example = std::string(OSTRIVEL_FIXTURES) + "/../../examples/broods.dat";
  // The second replicate's text (and its file) other than the first's but
  // for the counts, its file gone, or the read's settings changed: the read
  // must be the file's full read.
  struct Case {
    const char* what;
    std::function<void(std::string& text, std::string& path, modTALIV& m)> change;
    bool reads;
  } cases[] = {
      {"a visit day", [](std::string& t, std::string&, modTALIV&) { t[t.find("\r\n") + 2 + 22] = '9'; }, true},
      {"a count with decimals",
       [](std::string& t, std::string&, modTALIV&) { t.replace(t.find("\r\n") + 2 + 45, 8, "     2.5"); }, true},
      {"a count that is no number",
       [](std::string& t, std::string&, modTALIV&) { t.replace(t.find("\r\n") + 2 + 45, 8, "   2x4  "); }, false},
      {"a blank count",
       [](std::string& t, std::string&, modTALIV&) { t.replace(t.find("\r\n") + 2 + 45, 8, "        "); }, true},
      {"a count beyond the field",
       [](std::string& t, std::string&, modTALIV&) { t.replace(t.find("\r\n") + 2 + 45, 8, "   40000"); }, false},
      {"a longer file",
       [](std::string& t, std::string&, modTALIV&) { t += t.substr(t.rfind("\r\n", t.size() - 3) + 2); }, true},
      {"a file that has gone",
       [](std::string&, std::string& p, modTALIV&) { p += ".gone"; }, false},
      {"other censoring", [](std::string&, std::string&, modTALIV& m) { m.CensorJuveniles = true; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data_.Clear();
    ports.AnswerDefaults();
    Original(example, 1995, 1997, 1);
    ASSERT_TRUE(BootRead(Replicate(1), true));
    std::string path = Replicate(2);
    std::string text = data_.Text;
    c.change(text, path, original_);
    // Written so: the text in memory is the file's.
    data_.Text = text;
    if (std::filesystem::exists(path)) std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    EXPECT_EQ(BootRead(path, true), c.reads);
    EXPECT_EQ(data_.MemoryReads, 0);
    EXPECT_EQ(data_.FullReads, 2);
    EXPECT_EQ(data_.Memo != nullptr, c.reads);  // kept anew from the full read
    const modTALIV fromMemory = app.tal;
    EXPECT_EQ(BootRead(path, false), c.reads);
    ExpectSameData(fromMemory, app.tal);
  }
}

}  // namespace
}  // namespace ostrivel::testing
