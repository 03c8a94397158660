// What the results summary writes: the summary text, the listing of both
// forms, the plot tables and the summary window's saves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/report_save.h"
#include "model/summary/frmSummary.h"
#include "model/summary/summary.h"
#include "tests/model/likelihood/fixture.h"

namespace ostrivel::testing {
namespace {

namespace fs = std::filesystem;

// Splits at each CRLF and drops the one trailing CRLF, so "a\r\nb\r\n" gives {"a", "b"},
// "a\r\n\r\n" gives {"a", ""}, a text without CRLF gives one element and an empty text gives none.
std::vector<std::string> Lines(const std::string& t) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < t.size()) {
    const std::size_t e = t.find("\r\n", at);
    if (e == std::string::npos) {
      out.push_back(t.substr(at));
      break;
    }
    out.push_back(t.substr(at, e - at));
    at = e + 2;
  }
  return out;
}
// Matches whole lines only, so an expected line must be given complete, padding included.
bool Has(const std::vector<std::string>& lines, const std::string& l) {
  return std::find(lines.begin(), lines.end(), l) != lines.end();
}

// A fixed three-brood data set over 1999 to 2001 with hand-set totals, so every number the summary
// prints is known in advance.
class SummaryText : public LikelihoodFixture {
 protected:
  void SetUp() override {
    // These years are the span that the summary's "accepted data for the years 1999 to 2001" line
    // reports.
    Data(2, 4, 0, 1999, 2001);
    // Each pair is a visit's brood age and count: in the listing, {-4, 4} appears as day 146
    // (hatch day 150 minus 4), age -4 and count 4.
    Brood({{-4, 4}, {0, 4}, {3, 3}}, 1999);
    Brood({{2, 5}, {6, 4}}, 1999);
    Brood({{-3, 3}, {1, 2}}, 2001);
    // Lower case on purpose: the listing prints the code in upper case ("AB12"), while the plot
    // page keeps it as written ("ab12 in 1999").
    m.BroodCode(1, 1999) = "ab12";
    m.BroodCode(2, 1999) = "CD34";
    // Eight characters exactly fill the listing's code field, with no padding in front.
    m.BroodCode(1, 2001) = "EFGHIJKL";
    m.NRecords = 7;
    m.TotalEggs = 11;
    m.TotalJuveniles = 18;
    m.EvalEggs = 7;
    m.EvalJuveniles = 8;
    m.NClutchPredictions = 2;
    m.NBroodPredictions = 3;
    m.NClutchesInYear.ReDim(1999, 2001, 0);
    m.NBroodStageInYear.ReDim(1999, 2001, 0);
    m.NClutchesInYear.Fill(0);
    m.NBroodStageInYear.Fill(0);
    // Only 1999 gets counts; 2000 keeps the 0 from Fill, and its summary line must still appear
    // with zeros.
    m.NClutchesInYear(1999) = 1;
    m.NBroodStageInYear(1999) = 2;
    m.MaxBroodsSeen = 2;
    m.MaxVisitsSeen = 3;
    m.NUniqueCodes = 3;
    m.DistEggRandom = 1;
    m.DistJuvRandom = 1;
    m.DistEggCorr = 2;
    m.DistJuvCorr = 2;
    m.LayingAge = -25;
    m.FledgeAge = 20;
    // Printed in scientific form with eight significant digits, rounded: 1.2345679E+02.
    m.BestObjective = 123.456789;
    m.NFreePar = 2;
    m.AICcDefined = true;
    m.AICcValue = 130.25;
    m.EffSampleSizeEggs = 6.5;
    m.EffSampleSizeJuveniles = 1234567.891;
    fw.ParDescription(1) = "first";
    fw.ParDescription(2) = "second";
    m.BestParams(1) = 1.5;
    m.BestParams(2) = -0.25;
    fw.NPar = 2;
  }
  // The empty third name means no prior file, so no Bayesian rows; ConditionalRows passes one to
  // get them.
  std::string Text(const SummaryFiles& f = {"/data/broods.dat", "/alg/broods.alg", ""}) {
    return Results_Summary_Text(m, f, fw.NPar, fw.ParDescription);
  }
};

TEST_F(SummaryText, TheSummaryOfASmallFixture) {
  const std::string t = Text();
  const auto l = Lines(t);
  // Guards the indexing of l[0] to l[5] below.
  ASSERT_GE(l.size(), 10u);
  EXPECT_EQ(l[0],
            "Note: This model estimates the rates of random and correlated mortality of clutches "
            "(eggs) and broods (juveniles).");
  EXPECT_EQ(l[2], "");
  EXPECT_EQ(l[3], "This analysis has accepted data for the years 1999 to 2001 (not necessarily "
                  "all years represented)");
  // The count is right-justified in eight characters after a fixed run of 57 blanks.
  EXPECT_EQ(l[5], std::string("The total number of records is:") + std::string(57, ' ') +
                      "       7");
  EXPECT_TRUE(Has(l, std::string("The 'Effective Independent Sample Size' for      egg "
                                 "predictions evaluated is:") +
                         std::string(10, ' ') + "    6.50"));
  // Too wide for its 8 characters: RJust keeps the leftmost.
  EXPECT_TRUE(Has(l, std::string("The 'Effective Independent Sample Size' for juvenile "
                                 "predictions evaluated is:") +
                         std::string(10, ' ') + "1234567."));
  EXPECT_TRUE(Has(l, "The number of clutch or brood observations for year 1999 is:           2; "
                     "non-exclusively        1 as clutches;        2 as broods."));
  // A year without data still has its line.
  EXPECT_TRUE(Has(l, "The number of clutch or brood observations for year 2000 is:           0; "
                     "non-exclusively        0 as clutches;        0 as broods."));
  // The fixture never sets TotalObservations; producing the text fills it in.
  EXPECT_EQ(m.TotalObservations, 3);
  EXPECT_TRUE(Has(l, "     /data/broods.dat"));
  EXPECT_TRUE(Has(l, "     /alg/broods.alg"));
  EXPECT_TRUE(Has(l, "The likelihood function minimum (-2ln[L]) is:       1.2345679E+02"));
  EXPECT_TRUE(Has(l, "The number of free parameters is:                   2"));
  EXPECT_TRUE(Has(l, "The Akaike Information Criterion (AICc) is:         1.3025000E+02 (Hurvich "
                     "and Tsai 1989, Biometrika 76: 297-307)"));
  EXPECT_TRUE(Has(l, "Note that not necessarily all 2 parameters are active for this analysis. "
                     "(DNE = DO NOT ESTIMATE)"));
  // Three-digit parameter number, the value with seven decimals, then the description.
  EXPECT_TRUE(Has(l, "Parameter # 001 estimate:      1.5000000  first"));
  EXPECT_TRUE(Has(l, "Parameter # 002 estimate:     -0.2500000  second"));
  EXPECT_TRUE(Has(l, "The likelihood function for egg      correlated mortality is based on the "
                     "beta-binomial (BB) distribution"));
  // The text ends with the last parameter line and one blank line.
  EXPECT_TRUE(t.ends_with("second\r\n\r\n"));
  // Conditional rows absent by default.
  EXPECT_EQ(t.find("Bayesian"), std::string::npos);
  EXPECT_EQ(t.find("worksheet"), std::string::npos);
  EXPECT_EQ(t.find("were ignored (hatch day"), std::string::npos);
  EXPECT_EQ(t.find("lacked age data"), std::string::npos);
}

// Each flag switches on one row that the default fixture leaves out.
TEST_F(SummaryText, ConditionalRows) {
  m.CensorEggs = true;
  m.CensorJuveniles = true;
  m.ClutchAgesAvailable = false;
  m.BroodAgesAvailable = false;
  m.AICcDefined = false;
  m.DistEggRandom = 0;  // no line, and no empty line before it
  m.SheetName = "Sheet1";
  // The upper-case ".XLS" extension brings in the worksheet line, while ".xlsx" at the end of this
  // test does not.
  const std::string t = Text({"/data/BROODS.XLS", "/alg/a.alg", "/p/x.pri"});
  const auto l = Lines(t);
  EXPECT_NE(t.find("\r\n\r\n      For this analysis all data records for eggs were ignored"),
            std::string::npos);
  EXPECT_NE(t.find("\r\n\r\n      For this analysis all data records for juveniles were"),
            std::string::npos);
  EXPECT_NE(t.find("\r\n\r\nImportant note: This analysis used Bayesian prior information\r\n"),
            std::string::npos);
  EXPECT_TRUE(Has(l, "The brood size worksheet chosen from the above EXCEL file is: Sheet1"));
  EXPECT_TRUE(Has(l, "The Bayesian prior information file name is:         /p/x.pri"));
  EXPECT_NE(t.find("Analyses that use age as a covariate"), std::string::npos);
  EXPECT_NE(t.find("Since at least one clutch lacked age data"), std::string::npos);
  EXPECT_TRUE(Has(l, "The Akaike Information Criterion (AICc) is:         Undefined (too few "
                     "degrees of freedom) (Hurvich and Tsai 1989, Biometrika 76: 297-307)"));
  EXPECT_EQ(t.find("egg      random mortality"), std::string::npos);
  // Checks the order: the prior line follows the algorithm line directly, and with the egg random
  // line gone the juvenile random line comes next.
  EXPECT_NE(t.find("/alg/a.alg\r\nThe Bayesian prior information file name is:         /p/x.pri"
                   "\r\nThe likelihood function for juvenile random"),
            std::string::npos)
      << t;
  // xlsx is no worksheet of the converter's.
  EXPECT_EQ(Text({"/d/b.xlsx", "a", ""}).find("worksheet"), std::string::npos);
}

// Adds best predictions for brood 1's visits 2 and 3 in 1999, so listing lines carry numbers as
// well as asterisks.
class Listing : public SummaryText {
 protected:
  void SetUp() override {
    SummaryText::SetUp();
    Reset_LikelihoodSeries(m);
    for (long v = 2; v <= 3; ++v) {
      m.BestVisitPred(1, v, 1999) = 3.25;
      m.BestVisitPredRandom(1, v, 1999) = 3.5;
      m.BestVisitPredCorr(1, v, 1999) = 2.5;
      m.BestVisitVar(1, v, 1999) = 0.25;
      m.BestVisitVarRandom(1, v, 1999) = 0;
      m.BestVisitVarCorr(1, v, 1999) = 1;
      m.BestVisitDeviance(1, v, 1999) = 2;
    }
    m.BestVisitCorrWeight(1, 2, 1999) = 0.125;
    m.BestBroodCorrWeight(1, 1999) = 0.5;
    m.BestVisitCorrWeight2(1, 3, 1999) = 0.375;
    m.BestPredHatched(1, 1999) = 3.75;
    // A hatch day of 0 and an age of -999 both print as "*" (the brood 2 line checked in FormA).
    m.BroodHatchDay(2, 1999) = 0;
    m.VisitAge(2, 1, 1999) = -999;
    // The copy only gives ListingRow its shape; Fill then marks every cell missing except (1, 3,
    // 1999), which Form B prints as "1.600".
    m.ListingRow = m.BestVisitPred;
    m.ListingRow.Fill(-999);
    m.ListingRow(1, 3, 1999) = 1.6;
    // Simulated counts 4, 0, 0: Form B shows 4 and 0 for visits 1 and 2 and "*" for visit 3.
    m.SimCount(1, 1, 1999) = 4;
    m.SimCount(1, 2, 1999) = 0;
    m.SimCount(1, 3, 1999) = 0;
    // Shown as "0.9700" in Form B and as 0.97 in the 1999 plot table.
    m.PLive1Day(1, 3, 1999) = 0.97;
  }
};

// The last argument is the record number, printed as the line's last field.
TEST_F(Listing, FormA) {
  EXPECT_EQ(Listing_Line(m, ListingForm::A, 1, 1, 1999, 1),
            "    AB12,  1999,   1,     1,   146,   150,    -4,         4,           *,           "
            "*,           *,           *,           *,           *,      3.75,         *,       "
            "    *,           *,       *,       *,    1\r\n");
  // The hatch-day visit of an interval spanning hatch takes the brood's weight.
  EXPECT_EQ(Listing_Line(m, ListingForm::A, 1, 2, 1999, 2),
            "    AB12,  1999,   1,     2,   150,   150,     0,         4,           *,        "
            "3.50,           *,           *,        2.50,        1.00,      3.75,      3.25,      "
            "  0.50,      0.5000,    2.00,    1.72,    2\r\n");
  // Visit 3's correlated weight comes from BestVisitCorrWeight2 (0.375).
  EXPECT_NE(Listing_Line(m, ListingForm::A, 1, 3, 1999, 3).find("      0.3750,"),
            std::string::npos);
  // Unknown age of a juvenile visit "*", hatch day 0 "*".
  EXPECT_EQ(Listing_Line(m, ListingForm::A, 2, 1, 1999, 4).substr(0, 49),
            "    CD34,  1999,   2,     1,   152,     *,     *,");
  // Brood 2 of 1999 has two visits, so visit 4 gives an empty string.
  EXPECT_EQ(Listing_Line(m, ListingForm::A, 2, 4, 1999, 5), "");  // no visit
  m.VisitAge(1, 1, 2001) = -999;
  // An unknown age on an egg visit keeps its minus sign ("-*"), unlike the juvenile visit's "*".
  EXPECT_EQ(Listing_Line(m, ListingForm::A, 1, 1, 2001, 6).substr(0, 49),
            "EFGHIJKL,  2001,   1,     1,   147,   150,    -*,");
}

// With NCov 0 the line has no covariate columns and ends with the simulated count and the record
// number.
TEST_F(Listing, FormB) {
  m.NCov = 0;
  EXPECT_EQ(Listing_Line(m, ListingForm::B, 1, 3, 1999, 3),
            "    AB12,  1999,   1,     3,   153,   150,     3,        3,    3.75,     3.25,     "
            "0.50,   2.00,   1.72,         *,         *,         *,    0.9700,     1.600,        "
            "*,    3\r\n");
  // The first 0 drawn is shown; after it the brood has died out.
  EXPECT_NE(Listing_Line(m, ListingForm::B, 1, 2, 1999, 2).find(",        0,    2\r\n"),
            std::string::npos);
  EXPECT_NE(Listing_Line(m, ListingForm::B, 1, 1, 1999, 1).find(",        4,    1\r\n"),
            std::string::npos);
}

// Numbers too wide for the field turn into a row of '#' as wide as the field; only text is cut.
TEST_F(Listing, NumbersTooWideForTheirFieldAreMarked) {
  EXPECT_EQ(Listing_Field("1E+20", 4), "####");
  EXPECT_EQ(Listing_Field("1000000.00", 8), "########");
  EXPECT_EQ(Listing_Field("-12345", 5), "#####");
  EXPECT_EQ(Listing_Field("12", 5), "   12");
  EXPECT_EQ(Listing_Field("ABCDEFGHIJ", 8), "ABCDEFGH");  // a text keeps its start
  m.BestVisitDeviance(1, 2, 1999) = 1234.5;
  const std::string line = Listing_Line(m, ListingForm::B, 1, 2, 1999, 2);
  // A deviance too wide for its field shows as seven '#' in place of the number.
  EXPECT_NE(line.find(",#######,"), std::string::npos) << line;
}

// Nothing formed from a missing count reaches the listing or the plots: the
// visit after one has no prediction (asterisks; missing in the plot table),
// and a brood whose hatch prediction would start from one has no number
// hatched on any of its lines.
class MissingCountListing : public LikelihoodFixture {
 protected:
  // The fields of a listing line, blanks trimmed.
  static std::vector<std::string> Fields(const std::string& line) {
    // Cuts off the CRLF, splits at commas and drops leading blanks: "  *, 3\r\n" gives {"*", "3"},
    // and an all-blank field gives "".
    std::vector<std::string> f;
    std::stringstream in(line.substr(0, line.find('\r')));
    for (std::string x; std::getline(in, x, ',');)
      f.push_back(x.substr(x.find_first_not_of(' ') == std::string::npos
                               ? x.size()
                               : x.find_first_not_of(' ')));
    return f;
  }
};

// Count -999 marks a missing count: brood 1 misses its visit 2, brood 2 its visit 2.
TEST_F(MissingCountListing, NoCellOrPlotValueIsFormedFromAMissingCount) {
  Data(2, 4);
  Brood({{-10, 4}, {-7, -999}, {-4, 3}, {-2, 3}});
  Brood({{-10, 4}, {-5, -999}, {3, 2}, {8, 2}});
  ExampleParameters(fw.ParValue);
  Evaluate(fw.ParValue, 1);
  // Brood 1, visit 3: random, correlated and mixture predictions (fields 10,
  // 13, 16) and the mixture proportion (18).
  const std::vector<std::string> after = Fields(Listing_Line(m, ListingForm::A, 1, 3, 2000, 3));
  // A Form A line has 21 fields, as the FormA lines show.
  ASSERT_EQ(after.size(), 21u);
  for (int k : {10, 13, 16, 18}) EXPECT_EQ(after[static_cast<std::size_t>(k - 1)], "*") << k;
  EXPECT_EQ(Record_Series(m, 1, 2000).table(6, 3), kPlotMissing);
  // Brood 2: the numbers hatched (fields 9, 12, 15) on every line.
  for (long v = 1; v <= 4; ++v) {
    const std::vector<std::string> line = Fields(Listing_Line(m, ListingForm::A, 2, v, 2000, v));
    ASSERT_EQ(line.size(), 21u);
    for (int k : {9, 12, 15}) EXPECT_EQ(line[static_cast<std::size_t>(k - 1)], "*") << v << " " << k;
    EXPECT_EQ(Record_Series(m, 2, 2000).table(10, v), kPlotMissing);
  }
}

// Two covariates in format "A" add the columns labelled "Brood #001" and "Brood #002" to the Form
// B header.
TEST_F(Listing, HeaderAndIntroduction) {
  m.NCov = 2;
  m.CovFormat = "A";
  const std::string h = Listing_Header(m, ListingForm::B);
  const auto l = Lines(h);
  // Three label lines and a final empty line.
  ASSERT_EQ(l.size(), 4u);
  EXPECT_TRUE(l[0].ends_with("Simd_#:,     ,       Brood,       Brood"));
  EXPECT_TRUE(l[2].ends_with("Juveniles,    #,        #001,        #002"));
  EXPECT_EQ(l[3], "");
  const std::string intro = Listing_Introduction(m, ListingForm::A);
  EXPECT_TRUE(intro.starts_with("\r\n\r\nThe listing that follows"));
  EXPECT_NE(intro.find("    Note 9: 'Mixture Proportion Correlated'"), std::string::npos);
  EXPECT_TRUE(intro.ends_with("standard anomaly from the mean value of the originally read "
                              "series\r\n\r\n"));
  // The header's labels stand over their fields.
  const auto a = Lines(Listing_Header(m, ListingForm::A));
  const std::string line = Listing_Line(m, ListingForm::A, 1, 2, 1999, 2);
  // A Form A header line has the width of a data line without its CRLF, so a field added to one
  // and not the other breaks this.
  EXPECT_EQ(a[3].size(), line.size() - 2);
}

// Per-brood plot page first, then the all-years and one-year summary pages.
TEST_F(Listing, PlotTables) {
  m.MaxCount = 6;
  m.MinVisitAge = -4;
  m.MinVisitDay = 145;
  m.MaxVisitDay = 160;
  m.FledgeAge = 25;
  m.BestRangeLow = -0.5;
  m.BestRangeHigh = 4.5;
  // Makes visit 1's egg count missing, so its plot cell is kPlotMissing.
  m.ObsCount(1, 1, 1999) = -999;
  const PlotPage p = Record_Series(m, 1, 1999);
  EXPECT_EQ(p.NPlotVars, 18);
  EXPECT_EQ(p.rows, 4);
  EXPECT_EQ(p.pageText, "ab12 in 1999");
  EXPECT_EQ(p.names(1), "Brood age (days; eggs [-], juveniles [+]) in ) 1999");
  EXPECT_EQ(p.upper(1), 26);
  EXPECT_EQ(p.lower(18), -6);  // signed simulated counts: eggs below 0
  EXPECT_EQ(p.table(3, 1), kPlotMissing);  // missing egg count
  EXPECT_EQ(p.table(14, 1), kPlotMissing);  // +999 after the sign
  EXPECT_EQ(p.table(4, 3), 3);              // juvenile visit
  EXPECT_EQ(p.table(3, 3), kPlotMissing);
  EXPECT_EQ(p.table(1, 4), kPlotMissing);   // past the last visit
  EXPECT_EQ(p.table(14, 4), 0);
  // Column 15 holds the visit prediction set in Listing (3.25).
  EXPECT_EQ(p.table(15, 2), 3.25);

  m.FledgeAge = 24;
  // Year 0 asks for all years combined; the result is tested for presence before use.
  const auto all = Summary_Series(m, 0);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->NPlotVars, 27);
  // Three broods with four rows each; for 1999 alone, two broods give 8 rows.
  EXPECT_EQ(all->rows, 3 * 4);
  EXPECT_EQ(all->pageText, "Brood summaries for ALL YEARS");
  EXPECT_EQ(all->names(17), "Deviances for ALL YEARS");
  EXPECT_EQ(all->upper(1), 24);
  // Bounds of column 18 follow BestRangeLow and BestRangeHigh set above (-0.5 and 4.5).
  EXPECT_EQ(all->lower(18), -0.5);
  EXPECT_EQ(all->upper(18), 4.5);  // the largest Pearson deviate
  EXPECT_EQ(all->lower(12), -6);
  EXPECT_EQ(all->table(3, 9), 3);  // rows 9 to 12: the first brood of 2001
  EXPECT_NEAR(all->table(18, 2), std::exp(1.0) - 1, 1e-12);
  const auto year = Summary_Series(m, 1999);
  EXPECT_EQ(year->rows, 8);
  EXPECT_EQ(year->names(25), "p[Survive 1 Day] (random & correlated) for 1999");
  EXPECT_EQ(year->table(25, 3), 0.97);
}

// Gives each test process its own temporary folder, named by process id; Read returns a file's
// bytes unchanged, CRLFs included.
class SummaryWindow : public SummaryText {
 protected:
  fs::path Dir() {
    const fs::path d = fs::temp_directory_path() / ("ostrivel_vsr_" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(SummaryWindow, SaveRules) {
  const fs::path d = Dir();
  fw.AlgBaseName = "broods";
  Show_SummaryText(app, "line 1\r\nline 2\r\n");
  frmSummary& f = app.Form<frmSummary>();
  EXPECT_EQ(f.Caption(), "Brood survival results summary");
  EXPECT_EQ(f.cmdSaveSummary.Caption(), "Save results summary as...");
  // The caret goes to the end of the text: 6 + 2 + 6 + 2 = 16 characters.
  EXPECT_EQ(f.rtbOut.SelStart(), 16);
  // Scripts the answer to the next save dialog; the name without an extension is saved as
  // "one.vsr".
  ports.Save((d / "one").string());
  f.cmdSaveSummary.Click();
  const auto& rq = ports.transcript.back().dialog;
  EXPECT_EQ(rq.title, "Save results summary in (*.vsr)...");
  EXPECT_EQ(rq.filter, "All Files (*.*)|*.*|Output files (*.vsr)|*.vsr|Named for algorithm file "
                       "(broods.*)|broods.*|");
  // Index 3 selects the third filter, built from AlgBaseName "broods".
  EXPECT_EQ(rq.filterIndex, 3);
  EXPECT_TRUE(rq.overwritePrompt);
  const std::string first = (d / "one.vsr").string();
  // The file is the save header, the path, a blank line, then the pane's text.
  EXPECT_EQ(Read(first), kSaveHeader + first + "\r\n\r\nline 1\r\nline 2\r\n");
  // A second save stacks its header above the first; ".VSR" gets ".vsr".
  ports.Save((d / "two.VSR").string());
  f.cmdSaveSummary.Click();
  // The extension check is case-sensitive, so ".vsr" is appended.
  const std::string second = (d / "two.VSR.vsr").string();
  // The pane now holds what was written last time, header included, so each save stacks one more
  // header on top.
  EXPECT_EQ(Read(second), kSaveHeader + second + "\r\n\r\n" + kSaveHeader + first +
                              "\r\n\r\nline 1\r\nline 2\r\n");
  // Cancel changes nothing.
  const std::string before = f.rtbOut.Text();
  ports.Save(std::nullopt);
  f.cmdSaveSummary.Click();
  EXPECT_EQ(f.rtbOut.Text(), before);
  // A failed write is reported with the path and the reason; the pane stays.
  const std::string bad = (d / "no_such_folder" / "x.vsr").string();
  // The error message carries the save dialog's title.
  ports.Save(bad).Msg("Save results summary in (*.vsr)...", rt::vbOK);
  f.cmdSaveSummary.Click();
  // Every scripted answer was used, so exactly one message was shown.
  EXPECT_TRUE(ports.Done());
  EXPECT_NE(ports.transcript.back().text.find(bad), std::string::npos);
  EXPECT_EQ(f.rtbOut.Text(), before);
  EXPECT_FALSE(fs::exists(bad));
  // Simulation mode: .sim, no header.
  m.SimulateMode = true;
  ports.Save((d / "data").string());
  f.cmdSaveSummary.Click();
  EXPECT_EQ(ports.transcript.back().dialog.filterIndex, 2);
  EXPECT_EQ(Read(d / "data.sim"), before);
  // Removes the temporary folder so later runs start empty.
  fs::remove_all(d);
}

// A form only 600 high must not shrink the pane; only widths follow the form.
TEST_F(SummaryWindow, ResizeKeepsThePaneVisible) {
  Show_SummaryText(app, "x");
  frmSummary& f = app.Form<frmSummary>();
  const long h = f.rtbOut.Height();
  f.Move(500, 500, 8000, 600);
  f.Fit_Controls();
  EXPECT_EQ(f.rtbOut.Height(), h);
  // Pane and button take the form's width minus 120.
  EXPECT_EQ(f.rtbOut.Width(), 8000 - 120);
  EXPECT_EQ(f.cmdSaveSummary.Width(), 8000 - 120);
}

}  // namespace
}  // namespace ostrivel::testing
