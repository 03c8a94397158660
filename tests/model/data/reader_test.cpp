// The brood survival data file reader: the two passes, the skip and
// continuation rules, unknown ages, the sequence checks and the summary values.
#include "data_fixture.h"
#include "platform/runtime/textfile.h"

namespace ostrivel::testing {
namespace {

class ReaderTest : public DataFixture {};

TEST_F(ReaderTest, ReadsTheSummaryFixture) {
  // Two years of a three-year file (1994 is outside the range), a blank line
  // inside a brood, a missing count, and a code that also occurs a year later.
  ASSERT_TRUE(Read(Fixture("summary.dat"), 1995, 1996, 1));
  const auto& m = app.tal;
  EXPECT_TRUE(ports.transcript.empty());
  EXPECT_EQ(m.NRecords, 9);
  EXPECT_EQ(m.NUniqueCodes, 3);  // ORCBLX, ORCBLY, ORCNEW
  EXPECT_EQ(m.MaxBroods, 2);
  EXPECT_EQ(m.MaxVisits, 3);
  EXPECT_EQ(m.NBroodsInYear(1995), 2);
  EXPECT_EQ(m.NBroodsInYear(1996), 2);
  EXPECT_EQ(m.NClutchesInYear(1995), 2);
  EXPECT_EQ(m.NClutchesInYear(1996), 2);
  EXPECT_EQ(m.NBroodStageInYear(1995), 2);
  EXPECT_EQ(m.NBroodStageInYear(1996), 1);

  // Day 146 rounds down to 145, day 191 up to 195; count 9 up to 10; age -17
  // down to -18. Eggs 5 + 9 + 7 + 4; juveniles 4 + 2 + 4 + 3 (the missing count adds nothing).
  EXPECT_EQ(m.MinVisitDay, 145);
  EXPECT_EQ(m.MaxVisitDay, 195);
  EXPECT_EQ(m.MaxCount, 10);
  EXPECT_EQ(m.MinVisitAge, -18);
  EXPECT_EQ(m.TotalEggs, 25);
  EXPECT_EQ(m.TotalJuveniles, 13);

  EXPECT_EQ(m.BroodCode(1, 1995), "  ORCBLX");
  EXPECT_EQ(m.BroodCode(2, 1996), "  ORCNEW");
  EXPECT_EQ(m.BroodCode(0, 1995), "");
  EXPECT_EQ(m.BroodHatchDay(1, 1995), 173);  // the last visit's hatch day wins
  EXPECT_EQ(m.CovName(1), "Lake_Prod");
  EXPECT_DOUBLE_EQ(m.CovValue(1, 1995, 1), 0.6485);  // the first visit's covariate
  EXPECT_DOUBLE_EQ(m.CovValue(2, 1995, 1), -0.9311);

  // Brood 1 of 1995: its three visits, in order.
  EXPECT_EQ(m.VisitYear(1, 2, 1995), 1995);
  EXPECT_EQ(m.VisitDay(1, 2, 1995), 186);
  EXPECT_EQ(m.VisitAge(1, 1, 1995), -11);
  EXPECT_EQ(m.VisitAge(1, 3, 1995), 18);
  EXPECT_EQ(m.ObsCount(1, 3, 1995), 2);
  EXPECT_EQ(m.Stage(1, 0, 1995), 0);
  EXPECT_EQ(m.Stage(1, 1, 1995), -1);
  EXPECT_EQ(m.Stage(1, 2, 1995), 1);
  EXPECT_EQ(m.ObsCount(2, 3, 1995), -999);
  // Empty slots hold the sentinel (no visit) and stage 0.
  EXPECT_EQ(m.ObsCount(2, 3, 1996), -999);
  EXPECT_EQ(m.VisitDay(2, 2, 1996), -999);
  EXPECT_EQ(m.VisitAge(2, 2, 1996), -999);
  EXPECT_EQ(m.VisitYear(2, 2, 1996), -999);
  EXPECT_EQ(m.Stage(2, 2, 1996), 0);
  EXPECT_TRUE(m.ClutchAgesAvailable);
  EXPECT_TRUE(m.BroodAgesAvailable);
  EXPECT_EQ(m.ClutchAgeKnown(2, 1996), 1);
  // The likelihood's series are sized like the data.
  EXPECT_EQ(m.VisitPred.UBound(1), 2);
  EXPECT_EQ(m.VisitPred.UBound(2), 3);
  EXPECT_EQ(m.BestVisitDeviance.LBound(3), 1995);
  EXPECT_EQ(m.ZetaBRx.UBound(2), 3);
  EXPECT_EQ(m.PredHatched.LBound(), 0);
}

TEST_F(ReaderTest, TheExampleDataSetReads) {
  // Three years, one covariate, and one failed clutch whose ages are unknown.
  ports.Msg("At least one clutch lacks clutch age data!", rt::vbOK);
  ASSERT_TRUE(Read(std::string(OSTRIVEL_FIXTURES) + "/../../examples/broods.dat", 1995, 1997, 1));
  const auto& m = app.tal;
  EXPECT_EQ(m.NUniqueCodes, 63);
  EXPECT_EQ(m.NRecords, 460);
  EXPECT_EQ(m.CovName(1), "Lake_Prod");
  EXPECT_FALSE(m.ClutchAgesAvailable);
  EXPECT_TRUE(m.BroodAgesAvailable);
  EXPECT_GT(m.TotalJuveniles, 0);
  long spanning = 0;  // egg visits followed by a juvenile visit
  for (long y = 1995; y <= 1997; ++y)
    for (long b = 1; b <= m.NBroodsInYear(y); ++b)
      for (long v = 2; v <= m.MaxVisits; ++v)
        spanning += m.Stage(b, v - 1, y) == -1 && m.Stage(b, v, y) == 1;
  EXPECT_GT(spanning, 20);
}

TEST_F(ReaderTest, VisitsOfABroodAreContiguous) {
  ASSERT_TRUE(Read(Fixture("summary.dat"), 1995, 1996, 1));
  const int16_t* counts = app.tal.ObsCount.Visits(1, 1995);
  EXPECT_EQ(counts[0], 5);
  EXPECT_EQ(counts[1], 4);
  EXPECT_EQ(counts[2], 2);
  EXPECT_EQ(&app.tal.ObsCount(1, 2, 1995), counts + 1);
}

TEST_F(ReaderTest, PlotRangesRoundOutwards) {
  struct Case {
    std::vector<std::string> lines;
    int minDay, maxDay, maxCount, minAge;
  } cases[] = {
      {{Rec(1995, "A", 161, 170, -9, 5), Rec(1995, "A", 190, 170, 20, 5)}, 160, 190, 6, -10},
      {{Rec(1995, "A", 161, 170, -11, 7), Rec(1995, "A", 191, 170, 25, 5)}, 160, 195, 8, -12},
      {{Rec(1995, "A", 165, 170, 3, 4), Rec(1995, "A", 190, 170, 25, 4)}, 165, 190, 4, 0},
      {{Rec(1995, "A", 165, 170, -7, 4)}, 165, 165, 4, -8},
      {{Rec(1995, "A", 165, 170, -8, 4)}, 165, 165, 4, -8},
      {{Rec(1995, "A", "165", "170", "-7.5", "4")}, 165, 165, 4, -8},  // -7.5 rounds to -8
      {{Rec(1995, "A", "165", "170", "-6.5", "4")}, 165, 165, 4, -6},  // -6.5 rounds to -6
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines{Header()};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    ASSERT_TRUE(Read(Write(lines)));
    EXPECT_EQ(app.tal.MinVisitDay, c.minDay) << c.lines[0];
    EXPECT_EQ(app.tal.MaxVisitDay, c.maxDay) << c.lines[0];
    EXPECT_EQ(app.tal.MaxCount, c.maxCount) << c.lines[0];
    EXPECT_EQ(app.tal.MinVisitAge, c.minAge) << c.lines[0];
  }
}

TEST_F(ReaderTest, SkipRules) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    bool censorEggs, censorJuvs;
    int records, broods, visitsOfBrood1;
  } cases[] = {
      {"blank line inside a brood",
       {Rec(1995, "A", 150, 160, -10, 4), "", "      ", Rec(1995, "A", 155, 160, -5, 4)},
       false, false, 2, 1, 2},
      {"year before the range neither starts nor continues a brood",
       {Rec(1995, "A", 150, 160, -10, 4), Rec(1994, "B", 152, 160, -8, 4),
        Rec(1995, "A", 155, 160, -5, 4)},
       false, false, 2, 1, 2},
      {"censored eggs; an egg visit of unknown age is kept",
       {Rec(1995, "A", 150, 160, -10, 4), Rec(1995, "A", "155", "160", "-?", "4"),
        Rec(1995, "A", 160, 160, 0, 4)},
       true, false, 2, 1, 2},
      {"censored juveniles; the hatch-day visit is kept",
       {Rec(1995, "A", 150, 160, -10, 4), Rec(1995, "A", 160, 160, 0, 4),
        Rec(1995, "A", 165, 160, 5, 3)},
       false, true, 2, 1, 2},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines{Header()};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    Settings(Write(lines));
    app.tal.CensorEggs = c.censorEggs;
    app.tal.CensorJuveniles = c.censorJuvs;
    if (c.censorEggs) ports.Msg("At least one clutch lacks clutch age data!", rt::vbOK);
    ASSERT_TRUE(Read()) << c.what;
    EXPECT_EQ(app.tal.NRecords, c.records) << c.what;
    EXPECT_EQ(app.tal.NBroodsInYear(1995), c.broods) << c.what;
    EXPECT_EQ(app.tal.MaxVisits, c.visitsOfBrood1) << c.what;
  }
  // The censored-eggs read stored "-?" as an egg visit of unknown age.
  EXPECT_TRUE(ports.Done());
}

TEST_F(ReaderTest, CensoredRecordsKeepTheirStages) {
  Settings(Write({Header(), Rec(1995, "A", 150, 160, -10, 4), Rec(1995, "A", 160, 160, 0, 4),
                  Rec(1995, "A", 165, 160, 5, 3)}));
  app.tal.CensorJuveniles = true;
  ASSERT_TRUE(Read());
  EXPECT_EQ(app.tal.Stage(1, 2, 1995), 1);  // age 0 is a juvenile visit
  EXPECT_EQ(app.tal.TotalJuveniles, 4);
}

TEST_F(ReaderTest, BlankCovariateSkipsTheRecordWithOneNotice) {
  ports.Msg("Some records skipped",
            "Missing brood covariate data has caused data for at least one brood to be skipped",
            rt::vbOK);
  ASSERT_TRUE(Read(Fixture("skipped_cov.dat"), 1995, 1995, 1));
  EXPECT_EQ(ports.transcript.size(), 1u);
  EXPECT_EQ(ports.transcript[0].style, 64);
  EXPECT_TRUE(app.tal.SkipNoticeShown);
  // A1 and the record with a blank code (whose blank covariate reads 0).
  EXPECT_EQ(app.tal.NRecords, 2);
  EXPECT_EQ(app.tal.NBroodsInYear(1995), 2);
  EXPECT_EQ(app.tal.BroodCode(2, 1995), "        ");
  EXPECT_EQ(app.tal.CovValue(2, 1995, 1), 0);
  EXPECT_EQ(app.tal.CovValue(1, 1995, 1), 1.5);
}

// A covariate of -999, the mark of a missing value, is missing as a blank
// field is: its record is skipped wherever it stands in its brood, under the
// one notice.
TEST_F(ReaderTest, ACovariateOfMinus999SkipsTheRecordAsABlankOneDoes) {
  ports.Msg("Some records skipped",
            "Missing brood covariate data has caused data for at least one brood to be skipped",
            rt::vbOK);
  ASSERT_TRUE(Read(Write({Header({"Size", "Lake"}), Rec(1995, "A", 150, 160, -10, 4, {"1.5", "2"}),
                          Rec(1995, "A", 152, 160, -8, 4, {"1.5", "-999"}),
                          Rec(1995, "A", 154, 160, -6, 3, {"1.5", "2"}),
                          Rec(1995, "B", 150, 160, -10, 4, {"-999.0", "2"}),
                          Rec(1995, "B", 152, 160, -8, 4, {"-9.99E2", "2"}),
                          Rec(1995, "B", 154, 160, -6, 4, {"2.5", "2"})}),
                   1995, 1995, 2));
  const auto& m = app.tal;
  EXPECT_EQ(ports.transcript.size(), 1u);
  EXPECT_EQ(m.NRecords, 3);
  EXPECT_EQ(m.NBroodsInYear(1995), 2);
  EXPECT_EQ(m.VisitDay(1, 2, 1995), 154);
  EXPECT_EQ(m.VisitDay(2, 1, 1995), 154);
  EXPECT_EQ(m.CovValue(2, 1995, 1), 2.5);
}

TEST_F(ReaderTest, ContinuationRule) {
  // "  AB" and " AB " hold the same letters in other columns: two broods. The
  // first returns after the second: a third brood of 1995, counted as a new
  // code again since no earlier year had it. In 1996 it is not new, C is.
  const std::string path = Write({Header(), Rec(1995, "  AB", 150, 160, -10, 4),
                                  Rec(1995, " AB ", 150, 160, -10, 4),
                                  Rec(1995, "  AB", 152, 160, -8, 4),
                                  Rec(1995, "  AB", 154, 160, -6, 4),
                                  Rec(1996, "  AB", 150, 160, -10, 4),
                                  Rec(1996, "   C", 150, 160, -10, 4)});
  ASSERT_TRUE(Read(path, 1995, 1996));
  const auto& m = app.tal;
  EXPECT_EQ(m.NBroodsInYear(1995), 3);
  EXPECT_EQ(m.NBroodsInYear(1996), 2);
  EXPECT_EQ(m.NUniqueCodes, 4);
  EXPECT_EQ(m.MaxVisits, 2);
  EXPECT_EQ(m.VisitDay(3, 2, 1995), 154);
  EXPECT_EQ(m.BroodCode(2, 1995), "     AB ");
}

TEST_F(ReaderTest, UnknownAgesShowOneNoticeEachAndClearTheFlags) {
  ports
      .Msg("At least one clutch lacks clutch age data!",
           "Mortality rates for clutches cannot be modelled as a function of clutch age.\r\n",
           rt::vbOK)
      .Msg("At least one brood lacks brood age data!",
           "Mortality rates for broods cannot be modelled as a function of brood age.\r\n"
           "Analyses using age as a covariate are unavailable.",
           rt::vbOK);
  ASSERT_TRUE(Read(Fixture("unknown_ages.dat")));
  EXPECT_EQ(ports.transcript.size(), 2u);
  const auto& m = app.tal;
  EXPECT_FALSE(m.ClutchAgesAvailable);
  EXPECT_FALSE(m.BroodAgesAvailable);
  EXPECT_EQ(m.ClutchAgeKnown(1, 1995), 0);
  EXPECT_EQ(m.BroodAgeKnown(1, 1995), 1);
  EXPECT_EQ(m.BroodAgeKnown(2, 1995), 0);
  EXPECT_EQ(m.ClutchAgeKnown(2, 1995), 1);
  EXPECT_EQ(m.VisitAge(1, 1, 1995), -999);
  EXPECT_EQ(m.Stage(1, 2, 1995), -1);
  EXPECT_EQ(m.Stage(2, 1, 1995), 1);
  EXPECT_EQ(m.BroodHatchDay(1, 1995), 0);  // "?" reads 0
  EXPECT_EQ(m.MinVisitAge, 0);             // unknown ages take no part
  EXPECT_EQ(m.TotalEggs, 8);
  EXPECT_EQ(m.TotalJuveniles, 5);
}

TEST_F(ReaderTest, AQuestionMarkAfterAnotherCharacterIsAJuvenileOfUnknownAgeWithoutNotice) {
  ASSERT_TRUE(Read(Write({Header(), Rec(1995, "A", "150", "160", "x?", "4")})));
  EXPECT_TRUE(ports.transcript.empty());
  EXPECT_TRUE(app.tal.BroodAgesAvailable);
  EXPECT_EQ(app.tal.Stage(1, 1, 1995), 1);
  EXPECT_EQ(app.tal.VisitAge(1, 1, 1995), -999);
  EXPECT_EQ(app.tal.BroodAgeKnown(1, 1995), 1);
}

TEST_F(ReaderTest, NoticesHideTheMenuAndTheInitialisationWindowAndShowThemAgain) {
  init().Show();
  menu().Show();
  std::vector<std::string> seen;
  ports.onMsg = [&](const std::string& title) {
    seen.push_back(title + (init().VisibleState() ? " init" : "") +
                   (menu().VisibleState() ? " menu" : ""));
  };
  ports.Msg("At least one clutch lacks clutch age data!", rt::vbOK)
      .Msg("At least one brood lacks brood age data!", rt::vbOK);
  ASSERT_TRUE(Read(Fixture("unknown_ages.dat")));
  EXPECT_EQ(seen, (std::vector<std::string>{"At least one clutch lacks clutch age data!",
                                             "At least one brood lacks brood age data!"}));
  EXPECT_TRUE(init().VisibleState());
  EXPECT_TRUE(menu().VisibleState());
}

TEST_F(ReaderTest, ANoticeDoesNotCreateClosedWindows) {
  // The bootstrap reads with both windows closed.
  menu().Unload();
  ASSERT_FALSE(app.IsLoaded<frmInitialize>());
  ports.Msg("At least one clutch lacks clutch age data!", rt::vbOK)
      .Msg("At least one brood lacks brood age data!", rt::vbOK);
  ASSERT_TRUE(Read(Fixture("unknown_ages.dat")));
  EXPECT_FALSE(app.IsLoaded<frmInitialize>());
  EXPECT_FALSE(app.IsLoaded<frmMenu>());
}

TEST_F(ReaderTest, SequenceErrorsStopTheRead) {
  struct Case {
    const char* fixture;
    const char* message;
  } cases[] = {
      {"increase.dat",
       "An increase in clutch or brood size was encountered at visit #3 of brood #2 in year 1995"},
      {"nonincrease.dat",
       "An non-increase in brood age was encountered at visit #3 of brood #1 in year 1995"},
  };
  for (const Case& c : cases) {
    ports.Msg("Problem reading data - analysis stops", c.message, rt::vbOK);
    EXPECT_THROW(Read(Fixture(c.fixture)), DataReadFatal) << c.fixture;
    EXPECT_EQ(ports.transcript.back().style, 16);
  }
  EXPECT_EQ(ports.ends, 0);
}

TEST_F(ReaderTest, MissingCountsAndAgesAreNotChecked) {
  const std::vector<std::vector<std::string>> files = {
      // 5, missing, 6: every pair has a missing count.
      {Header(), Rec(1995, "A", 150, 160, -10, 5), Rec(1995, "A", 152, 160, -8, -999),
       Rec(1995, "A", 154, 160, -6, 6)},
      // Ages -11, unknown, 14.
      {Header(), Rec(1995, "A", "161", "172", "-11", "5"), Rec(1995, "A", "170", "172", " ?", "4"),
       Rec(1995, "A", "186", "172", "14", "4")},
  };
  ports.AnswerDefaults();
  for (const auto& lines : files) EXPECT_TRUE(Read(Write(lines)));
  EXPECT_EQ(ports.ends, 0);
}

// The records of a brood follow one another. A brood whose records a record
// of another year holds apart would count its later records as other visits
// (one visit counter for the file): the read stops at the record that would
// continue it, in the counting pass, naming the line, the year and the code.
TEST_F(ReaderTest, ABroodHeldApartByAnotherYearsRecordStopsTheRead) {
  const std::string a100 = Rec(1995, "A", 100, 120, -20, 5),
                    a105 = Rec(1995, "A", 105, 120, -15, 5),
                    a110 = Rec(1995, "A", 110, 120, -10, 5), b = Rec(1996, "B", 100, 120, -20, 4);
  const std::vector<std::string> c = {Rec(1996, "C", 100, 120, -20, 3),
                                      Rec(1996, "C", 104, 120, -16, 3),
                                      Rec(1996, "C", 108, 120, -12, 3)};
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int line, otherLine;
  } cases[] = {
      // The last visit of A would overwrite its second.
      {"a brood of three visits after", {Header(), a100, a105, b, a110, c[0], c[1], c[2]}, 5, 4},
      // The counting pass would size A's visits too few.
      {"nothing after", {Header(), a100, a105, b, a110}, 5, 4},
      // The counter happens to match.
      {"one visit before", {Header(), a100, b, a110}, 4, 3},
  };
  ports.AnswerDefaults();
  for (const Case& t : cases) {
    const std::string path = Write(t.lines);
    EXPECT_THROW(Read(path, 1995, 1996), DataReadFatal) << t.name;
    ASSERT_FALSE(ports.transcript.empty()) << t.name;
    EXPECT_EQ(ports.transcript.back().title, "Problem reading data - analysis stops");
    EXPECT_EQ(ports.transcript.back().style, 16);
    EXPECT_EQ(ports.transcript.back().text,
              "The record on line " + std::to_string(t.line) + " of " + path +
                  " (year 1995, code A) continues a brood after a record of another year (1996, "
                  "line " + std::to_string(t.otherLine) +
                  "): the records of a brood must follow one another")
        << t.name;
  }
  EXPECT_EQ(ports.ends, 0);

  // Years interleaved with each brood's records together, a record of a year
  // outside the range between two of a brood's records, and a code that
  // returns later in its year after another code read as the same records
  // sorted by year.
  const std::string c95 = Rec(1995, "C", 100, 120, -20, 2);
  const std::vector<std::string> interleaved = {
      Header(), a100, Rec(1994, "X", 101, 120, -19, 1), a105, b, c95, a110};
  ASSERT_TRUE(Read(Write(interleaved), 1995, 1996));
  const auto& m = app.tal;
  const auto days = m.VisitDay, counts = m.ObsCount;
  const auto codes = m.BroodCode;
  EXPECT_EQ(m.NBroodsInYear(1995), 3);  // A, C, and A again
  EXPECT_EQ(m.VisitDay(1, 2, 1995), 105);
  EXPECT_EQ(m.VisitDay(3, 1, 1995), 110);
  ASSERT_TRUE(Read(Write({Header(), a100, a105, c95, a110, b}), 1995, 1996));
  for (long y = 1995; y <= 1996; ++y)
    for (long br = 1; br <= m.NBroodsInYear(y); ++br) {
      EXPECT_EQ(m.BroodCode(br, y), codes(br, y));
      for (long v = 1; v <= m.ObsCount.VisitHi(br, y); ++v) {
        EXPECT_EQ(m.VisitDay(br, v, y), days(br, v, y));
        EXPECT_EQ(m.ObsCount(br, v, y), counts(br, v, y));
      }
    }
}

// The visits of a brood that the size and age checks do not compare (a count
// missing, or an age unknown, at either) must not run backwards: by age where
// both ages are known, else by day of the year. Otherwise the likelihood
// would take a backward interval.
TEST_F(ReaderTest, VisitsOutOfOrderBesideAMissingCountOrAnUnknownAgeStopTheRead) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int line, before;
    const char* order;  // "its ... comes before ..."
  } cases[] = {
      {"a missing count, ages known",
       {Header(), Rec(1995, "A", 100, 120, -20, 4), Rec(1995, "A", 120, 120, 0, -999),
        Rec(1995, "A", 110, 120, -10, 3)},
       4, 3, "its age -10 comes before age 0"},
      {"unknown clutch ages",
       {Header(), Rec(1995, "A", "100", "0", "-?", "5"), Rec(1995, "A", "90", "0", "-?", "5"),
        Rec(1995, "A", "103", "0", "-?", "4")},
       3, 2, "its day 90 comes before day 100"},
      {"a missing count and an unknown age",
       {Header(), Rec(1995, "B", 100, 120, -20, 4), Rec(1995, "A", "130", "120", " ?", "-999"),
        Rec(1995, "A", "125", "120", "5", "3")},
       4, 3, "its day 125 comes before day 130"},
      {"a missing count, the age earlier though the day is later",
       {Header(), Rec(1995, "A", 100, 120, -10, 4), Rec(1995, "A", 105, 120, -15, -999)},
       3, 2, "its age -15 comes before age -10"},
  };
  ports.AnswerDefaults();
  for (const Case& t : cases) {
    const std::string path = Write(t.lines);
    EXPECT_THROW(Read(path), DataReadFatal) << t.name;
    ASSERT_FALSE(ports.transcript.empty()) << t.name;
    EXPECT_EQ(ports.transcript.back().title, "Problem reading data - analysis stops");
    EXPECT_EQ(ports.transcript.back().style, 16);
    EXPECT_EQ(ports.transcript.back().text,
              "The record on line " + std::to_string(t.line) + " of " + path +
                  " (year 1995, code A) lies before the brood's visit on line " +
                  std::to_string(t.before) + ": " + t.order +
                  ". The records of a brood must be sorted by day of the year")
        << t.name;
  }
  EXPECT_EQ(ports.ends, 0);

  // Equal days or ages pass; by age, a visit of a later age passes whatever
  // its day; pairs whose counts and ages are all there are judged by the size
  // and age checks alone.
  const std::vector<std::vector<std::string>> accepted = {
      {Header(), Rec(1995, "A", 100, 120, -20, 4), Rec(1995, "A", 100, 120, -20, -999)},
      {Header(), Rec(1995, "A", "100", "0", "-?", "4"), Rec(1995, "A", "100", "0", "-?", "4")},
      {Header(), Rec(1995, "A", 100, 120, -20, 4), Rec(1995, "A", 95, 120, -15, -999)},
      {Header(), Rec(1995, "A", 100, 120, -20, 4), Rec(1995, "A", 95, 120, -15, 4)},
  };
  const auto shown = ports.transcript.size();
  for (const auto& lines : accepted) EXPECT_TRUE(Read(Write(lines))) << lines.back();
  EXPECT_EQ(ports.transcript.size(), shown + 1);  // the notice on clutch ages
}

TEST_F(ReaderTest, TheBootstrapReadsSilently) {
  // Sequence errors and unknown ages pass without a word in the bootstrap.
  for (const char* name : {"increase.dat", "nonincrease.dat", "unknown_ages.dat"}) {
    Settings("never-read.dat");
    app.fw.InBootstrap = true;
    app.tal.ReadOriginalData = false;
    app.tal.ReadBootData = true;
    app.tal.BootDataFile = Fixture(name);
    EXPECT_TRUE(Read()) << name;
  }
  EXPECT_TRUE(ports.transcript.empty());
  EXPECT_FALSE(app.tal.BroodAgesAvailable);
  // "No records read" shows in the bootstrap too.
  app.tal.BootDataFile = Fixture("header_only.dat");
  ports.Msg("No records read", rt::vbOK);
  EXPECT_FALSE(Read());
}

TEST_F(ReaderTest, TheBootstrapRereadsTheTextFileOfTheLastInitialisation) {
  Settings(Fixture("summary.dat"), 1995, 1996, 1);
  ASSERT_TRUE(Read());
  app.fw.DataFileName = "elsewhere.dat";
  app.fw.InBootstrap = true;
  ASSERT_TRUE(Read());
  EXPECT_EQ(app.tal.TextDataFile, Fixture("summary.dat"));
  EXPECT_EQ(app.tal.NRecords, 9);
}

TEST_F(ReaderTest, NoRecordsAndUnreadableFilesFail) {
  ASSERT_TRUE(Read(Fixture("summary.dat"), 1995, 1996, 1));
  ports.Msg("No records read",
            "Missing clutch, brood or covariate data has caused all records to be skipped",
            rt::vbOK);
  EXPECT_FALSE(Read(Fixture("header_only.dat")));
  EXPECT_EQ(ports.transcript.back().style, 16);
  // Nothing of the earlier read is left in the counts and sizes.
  EXPECT_EQ(app.tal.NRecords, 0);
  EXPECT_EQ(app.tal.NUniqueCodes, 0);
  EXPECT_EQ(app.tal.MaxBroods, 0);
  EXPECT_EQ(app.tal.MaxVisits, 0);
  // Every record outside the years: the same notice.
  ports.Msg("No records read", rt::vbOK);
  EXPECT_FALSE(Read(Fixture("summary.dat"), 2000, 2001, 1));
  // No header line, no file: the read fails without a notice of its own.
  const auto shown = ports.transcript.size();
  EXPECT_FALSE(Read(Fixture("empty.dat")));
  EXPECT_FALSE(Read(Fixture("no-such-file.dat")));
  EXPECT_FALSE(Read(""));
  EXPECT_EQ(ports.transcript.size(), shown);
}

TEST_F(ReaderTest, AValueOutsideItsFieldsRangeFailsTheReadNamingIt) {
  EXPECT_FALSE(Read(Fixture("overflow.dat")));
  EXPECT_NE(app.tal.DataReadProblem.find("field on line"), std::string::npos);
  struct Case {
    std::vector<std::string> lines;
    std::string problem;  // the reason kept for the set-up's message, after the path
  };
  const std::string beyond = "lies outside the range -32768 to 32767 that the field can hold";
  const std::vector<Case> cases = {
      {{Header(), Rec(1995, "A", "40000", "160", "-10", "4")},
       "The DofY field on line 2 of @ (40000) " + beyond},
      {{Header(), Rec(1995, "A", 150, 160, -10, 4), Rec(1995, "A", "150", "-40000", "-9", "4")},
       "The HatchDay field on line 3 of @ (-40000) " + beyond},
      {{Header(), Rec(99999, "A", 150, 160, -10, 4)}, "The Year field on line 2 of @ (99999) " + beyond},
      {{Header(), "", Rec(1995, "A", "150", "160", "-10", "32768")},
       "The #EorJ field on line 3 of @ (32768) " + beyond},
      {{Header(), Rec(1995, "A", "150", "160", "1E999", "4")},
       "The BroodAge field on line 2 of @ (1E999) is too large for a number"},
      {{Header({"Cov"}), Rec(1995, "A", 150, 160, -10, 4) + ",      1E9999"},
       "The covariate 1 field on line 2 of @ (1E9999) is too large for a number"},
  };
  for (const Case& c : cases) {
    const std::string path = Write(c.lines);
    const int nCov = c.lines[0].size() > 60 ? 1 : 0;
    EXPECT_FALSE(Read(path, 1995, 1995, nCov)) << c.lines.back();
    std::string expected = c.problem;
    expected.replace(expected.find('@'), 1, path);
    EXPECT_EQ(app.tal.DataReadProblem, expected);
  }
  // A line longer than any a writer makes: named by file and line.
  const std::string path = Write({Header(), Rec(1995, "A", 150, 160, -10, 4),
                                  Rec(1995, "A", 152, 160, -8, 4) +
                                      std::string(rt::kMaxLineLength, ' ')});
  EXPECT_FALSE(Read(path));
  EXPECT_EQ(app.tal.DataReadProblem,
            "Line 3 of " + path + " is longer than 65,536 characters, the most a line may hold");
  EXPECT_TRUE(ports.transcript.empty());
  // A read that fails for no reason it can name keeps none.
  EXPECT_FALSE(Read(Fixture("no-such-file.dat")));
  EXPECT_EQ(app.tal.DataReadProblem, "");
}

// A data file saved as UTF-16 (with or without its byte-order mark, either
// byte order) is refused as such, naming the file, instead of failing on a
// record it cannot make sense of.
// A numeric field holding anything but a number (blanks aside, and the "?"
// of an unknown hatch day or age) would read as some other number: it is
// refused naming the field, the line, the file and the text found. A record
// cut off before its count names its line.
TEST_F(ReaderTest, DamagedFieldsAndShortLinesAreRefusedNamingThem) {
  const std::string shortLine = "    1995,       A,     155,     16";
  struct Case {
    std::vector<std::string> lines;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {{Header(), Rec(1995, "A", "1x1", "172", "-11", "5")},
       "The DofY field on line 2 of @ (1x1) is not a number"},
      {{Header(), Rec(1995, "A", 150, 160, -10, 4), Rec(1995, "A", "155", "160", "-5", "x4")},
       "The #EorJ field on line 3 of @ (x4) is not a number"},
      {{Header(), Rec(1995, "A", "150", "16O", "-10", "4")},
       "The HatchDay field on line 2 of @ (16O) is not a number"},
      {{Header(), Rec(1995, "A", "150", "160", "-1 0", "4")},
       "The BroodAge field on line 2 of @ (-1 0) is not a number"},
      {{Header(), Rec(1995, "A", "150", "160", "-10", "4,5")},
       "The #EorJ field on line 2 of @ (4,5) is not a number"},
      {{Header({"Cov"}), Rec(1995, "A", 150, 160, -10, 4, {"n/a"})},
       "The covariate 1 field on line 2 of @ (n/a) is not a number"},
      {{Header(), Rec(1995, "A", 150, 160, -10, 4), shortLine},
       "The record on line 3 of @ is too short: it ends at column " +
           std::to_string(shortLine.size()) + ", before its #EorJ field (columns 46-53)"},
      // Cut inside the count field with no digit left: not a count of 0.
      {{Header(), Rec(1995, "A", 150, 160, -10, 4), Rec(1995, "A", 155, 160, -5, 4).substr(0, 46)},
       "The record on line 3 of @ is too short: it ends at column 46, inside its #EorJ field "
       "(columns 46-53), with no digit of a count in it"},
      {{Header(), Rec(1995, "A", 150, 160, -10, 4), Rec(1995, "A", 155, 160, -5, 4).substr(0, 52)},
       "The record on line 3 of @ is too short: it ends at column 52, inside its #EorJ field "
       "(columns 46-53), with no digit of a count in it"},
      // A negative count other than the missing mark -999.
      {{Header(), Rec(1995, "A", 150, 160, -10, -1)},
       "The #EorJ field on line 2 of @ (-1) is not a count: a count is 0 or more, or -999 when "
       "it is missing"},
      {{Header(), Rec(1995, "A", 150, 160, -10, 4), Rec(1995, "A", 155, 160, -5, -5)},
       "The #EorJ field on line 3 of @ (-5) is not a count: a count is 0 or more, or -999 when "
       "it is missing"},
      {{Header(), Rec(1995, "A", 150, 160, -10, -998)},
       "The #EorJ field on line 2 of @ (-998) is not a count: a count is 0 or more, or -999 when "
       "it is missing"},
      {{Header(), Rec(1995, "A", "150", "160", "-10", "-1000")},
       "The #EorJ field on line 2 of @ (-1000) is not a count: a count is 0 or more, or -999 "
       "when it is missing"},
      {{Header(), Rec(1995, "A", "150", "160", "-10", "-32768")},
       "The #EorJ field on line 2 of @ (-32768) is not a count: a count is 0 or more, or -999 "
       "when it is missing"},
      {{Header(), Rec(1995, "A", "150", "160", "-10", "-1.5E1")},
       "The #EorJ field on line 2 of @ (-1.5E1) is not a count: a count is 0 or more, or -999 "
       "when it is missing"},
  };
  for (const Case& c : cases) {
    const std::string path = Write(c.lines);
    const int nCov = c.lines[0].size() > 60 ? 1 : 0;
    EXPECT_FALSE(Read(path, 1995, 1995, nCov)) << c.lines.back();
    std::string expected = c.problem;
    expected.replace(expected.find('@'), 1, path);
    EXPECT_EQ(app.tal.DataReadProblem, expected);
  }
  EXPECT_TRUE(ports.transcript.empty());  // no notice on the way

  // Numbers in any documented form, blanks and the unknown marks still read.
  ASSERT_TRUE(Read(Write({Header(), Rec(1995, "A", " 150 ", "?", "+1.5E1", "  4"),
                          Rec(1995, "A", "155", "  ?  ", "2.0e1", "")})))
      << app.tal.DataReadProblem;
  EXPECT_EQ(app.tal.BroodHatchDay(1, 1995), 0);
  EXPECT_EQ(app.tal.VisitAge(1, 1, 1995), 15);
  EXPECT_EQ(app.tal.VisitAge(1, 2, 1995), 20);
  EXPECT_EQ(app.tal.ObsCount(1, 1, 1995), 4);
  EXPECT_EQ(app.tal.ObsCount(1, 2, 1995), 0);
  // A missing count, and a line that ends inside the count field after a
  // digit, read as before.
  ASSERT_TRUE(Read(Write({Header(), Rec(1995, "A", 150, 160, -10, -999),
                          Rec(1995, "A", 155, 160, -5, 4).substr(0, 45) + "  3"})))
      << app.tal.DataReadProblem;
  EXPECT_EQ(app.tal.ObsCount(1, 1, 1995), -999);
  EXPECT_EQ(app.tal.ObsCount(1, 2, 1995), 3);
}

TEST_F(ReaderTest, AUtf16FileIsRefusedAsNotPlainText) {
  const std::string plain = Header() + "\r\n" + Rec(1995, "A", 150, 160, -10, 4) + "\r\n";
  auto wide = [&](bool little, bool mark) {
    std::string out = mark ? (little ? "\xFF\xFE" : "\xFE\xFF") : "";
    for (char ch : plain) {
      if (little) {
        out += ch;
        out += '\0';
      } else {
        out += '\0';
        out += ch;
      }
    }
    return out;
  };
  for (const auto& [little, mark] : {std::pair{true, true}, {false, true}, {true, false}, {false, false}}) {
    SCOPED_TRACE(std::string(little ? "LE" : "BE") + (mark ? " with mark" : ""));
    const std::string path = Write({});
    std::ofstream(path, std::ios::binary) << wide(little, mark);
    EXPECT_FALSE(Read(path));
    EXPECT_EQ(app.tal.DataReadProblem,
              "The data file " + path + " is not plain text in a supported encoding (UTF-8 or the "
              "local 8-bit encoding): it looks like UTF-16. Save it as plain text and read it again.");
  }
}

TEST_F(ReaderTest, EveryValueTheFieldsHoldReads) {
  // The largest count and day round up beyond 16 bits for the plot ranges.
  ASSERT_TRUE(Read(Write({Header(), Rec(1995, "A", "32766", "-32768", "-10", "32767"),
                          Rec(1995, "B", "-32768", "32767", "-1E300", "0")})));
  const auto& m = app.tal;
  EXPECT_EQ(m.ObsCount(1, 1, 1995), 32767);
  EXPECT_EQ(m.VisitDay(1, 1, 1995), 32766);
  EXPECT_EQ(m.BroodHatchDay(1, 1995), -32768);
  EXPECT_EQ(m.MaxCount, 32768);
  EXPECT_EQ(m.MaxVisitDay, 32770);
  EXPECT_EQ(m.MinVisitDay, -32765);  // rounded towards zero, as documented
  EXPECT_EQ(m.MinVisitAge, std::numeric_limits<int32_t>::min());
  EXPECT_EQ(m.TotalEggs, 32767);
  ASSERT_TRUE(Read(Write({Header(), Rec(1995, "A", "32767", "0", "-7", "32765")})));
  EXPECT_EQ(m.MaxVisitDay, 32770);
  EXPECT_EQ(m.MaxCount, 32766);
  EXPECT_EQ(m.MinVisitAge, -8);
  ASSERT_TRUE(Read(Write({Header(), Rec(-32768, "A", 1, 0, 3, 1), Rec(32767, "A", 2, 0, 3, 1)}),
                   -32768, 32767));
  EXPECT_EQ(m.VisitYear(1, 1, 32767), 32767);
  EXPECT_EQ(m.NUniqueCodes, 1);  // the code of -32768 is found again in 32767
}

TEST_F(ReaderTest, MemoryFollowsTheRecordsNotTheSpanOfYears) {
  auto& m = app.tal;
  // Two records 26,754 years apart: two slots, not one per year of the span.
  ASSERT_TRUE(Read(Write({Header(), Rec(-3000, "A", 150, 160, -10, 4),
                          Rec(23754, "A", 150, 160, -10, 4)}),
                   -3000, 23754));
  EXPECT_EQ(m.NBroodsInYear(-3000), 1);
  EXPECT_EQ(m.NBroodsInYear(23754), 1);
  EXPECT_EQ(m.NUniqueCodes, 1);
  for (const std::size_t n : {m.ObsCount.Size(), m.VisitAge.Size(), m.VisitPred.Size(),
                              m.PLiveNextVisitC.Size(), m.ClutchAgeKnown.Size()})
    EXPECT_EQ(n, 2u);
  EXPECT_EQ(m.Stage.Size(), 4u);        // visit 0 of each brood
  EXPECT_EQ(m.BroodCode.Size(), 4u);    // brood 0 of each year with broods
  EXPECT_EQ(m.ObsCount(1, 1, 23754), 4);
  // A year in between holds nothing and reads as empty.
  EXPECT_EQ(m.NBroodsInYear(10000), 0);
  EXPECT_EQ(m.ObsCount(1, 1, 10000), -999);
  EXPECT_EQ(m.Stage(1, 1, 10000), 0);
  EXPECT_EQ(m.CovValue.BroodHi(10000), 0);
  EXPECT_THROW(m.ObsCount(1, 1, 23755), rt::SubscriptError);  // beyond the years

  // One brood of 1000 visits beside a year of 1000 broods of one visit:
  // 2000 visits, not 2 x 1000 x 1000 slots.
  std::vector<std::string> lines{Header()};
  for (int v = 1; v <= 1000; ++v) lines.push_back(Rec(1995, "LONG", 100 + v, 0, v, 5));
  for (int b = 1; b <= 1000; ++b) lines.push_back(Rec(1996, std::to_string(b), 150, 0, 3, 2));
  ASSERT_TRUE(Read(Write(lines), 1995, 1996));
  EXPECT_EQ(m.MaxBroods, 1000);
  EXPECT_EQ(m.MaxVisits, 1000);
  EXPECT_EQ(m.VisitDay.Size(), 2000u);
  EXPECT_EQ(m.VisitDay.VisitHi(1, 1995), 1000);
  EXPECT_EQ(m.VisitDay.VisitHi(7, 1996), 1);
  EXPECT_EQ(m.VisitDay(1, 1000, 1995), 1100);
  EXPECT_EQ(m.VisitDay(1000, 1, 1996), 150);
  EXPECT_EQ(m.VisitDay(1000, 2, 1996), -999);  // no second visit
  EXPECT_EQ(m.NClutchesInYear(1996), 0);
  EXPECT_EQ(m.NBroodStageInYear(1996), 1000);
}

TEST_F(ReaderTest, MalformedFilesNeverCrash) {
  ports.AnswerDefaults();
  EXPECT_FALSE(Read(Fixture("garbage.dat"), 1995, 1995, 3));
  // A damaged file (found by fuzzing) whose counting pass lays out more
  // visits than the design's bounds: refused, not an index out of range.
  EXPECT_NO_THROW(Read(Fixture("damaged_layout.dat"), 3, 23754, 1));
  // Short lines: a record whose code is cut off continues "brood 0", which
  // has no place in the arrays (the reason is named above).
  EXPECT_FALSE(Read(Write({Header(), "    1995"})));
  EXPECT_FALSE(Read(Write({Header(), "    1995,"})));
  // A record cut off before its count is refused, naming its line.
  EXPECT_FALSE(Read(Write({Header(), "    1995,       A"})));
  EXPECT_NE(app.tal.DataReadProblem.find("line 2 of"), std::string::npos);
  // LF line ends read as well as CR LF.
  const std::string path = ::testing::TempDir() + "ostrivel_lf.dat";
  {
    std::ofstream out(path, std::ios::binary);
    out << Header() << "\n" << Rec(1995, "A", 150, 160, -10, 4) << "\n"
        << Rec(1995, "A", 155, 160, -5, 3) << "\n";
  }
  EXPECT_TRUE(Read(path));
  EXPECT_EQ(app.tal.NRecords, 2);
  std::remove(path.c_str());
}

TEST_F(ReaderTest, ANewReadDiscardsTheOldOne) {
  ASSERT_TRUE(Read(Fixture("summary.dat"), 1995, 1996, 1));
  ASSERT_TRUE(Read(Write({Header(), Rec(1997, "Z", 150, 160, -10, 4)}), 1997, 1997));
  EXPECT_EQ(app.tal.MaxBroods, 1);
  EXPECT_EQ(app.tal.MaxVisits, 1);
  EXPECT_EQ(app.tal.NUniqueCodes, 1);
  EXPECT_EQ(app.tal.VisitDay.LBound(3), 1997);
  EXPECT_EQ(app.tal.CovName.UBound(), 0);
}

TEST_F(ReaderTest, TooManyVisitsOrBroodsStopTheRead) {
  std::vector<std::string> lines{Header()};
  for (int i = 0; i <= 32000; ++i) lines.push_back(Rec(1995, "A", 150, 160, -10, 4));
  ports.Msg("Problem reading data - analysis stops",
            "The number of observations (visits) for a single brood exceeds the maximum of 32000",
            rt::vbOK);
  EXPECT_THROW(Read(Write(lines)), DataReadFatal);

  lines.assign(1, Header());
  for (int i = 0; i <= 32000; ++i) lines.push_back(Rec(1996, std::to_string(i), 150, 160, -10, 4));
  ports.Msg("Problem reading data - analysis stops",
            "The number of broods observed (visited) in 1996 exceeds the maximum of 32000",
            rt::vbOK);
  EXPECT_THROW(Read(Write(lines), 1996, 1996), DataReadFatal);
}

TEST_F(ReaderTest, ADesignTooLargeToHoldFailsTheSizing) {
  auto& m = app.tal;
  m.FirstYear = m.LastYear = 1995;
  m.MaxBroods = 32000;
  m.MaxVisits = 32000;
  EXPECT_THROW(Dim_DataArrays(app), rt::RuntimeError);
  m.MaxBroods = 3;
  m.MaxVisits = 4;
  m.NCov = 2;
  Dim_DataArrays(app);
  EXPECT_EQ(m.Stage.LBound(2), 0);
  EXPECT_EQ(m.Stage.UBound(2), 4);
  EXPECT_EQ(m.VisitAge.LBound(2), 1);
  EXPECT_EQ(m.VisitAge(3, 4, 1995), 0);
  EXPECT_EQ(m.CovValue.UBound(3), 2);
  EXPECT_EQ(m.BroodCode.LBound(), 0);
  EXPECT_EQ(m.ClutchAgeKnown.LBound(), 1);
  EXPECT_EQ(m.ZetaBR.UBound(), 4);
}

}  // namespace
}  // namespace ostrivel::testing
