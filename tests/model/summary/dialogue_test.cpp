// The results summary's dialogue: the order of its questions and what each
// answer leads to.
#include <gtest/gtest.h>

#include "framework/frmMain.h"
#include "framework/frmMenu.h"
#include "model/summary/frmSummary.h"
#include "model/summary/install.h"
#include "tests/model/likelihood/fixture.h"
#include "tests/support/menu_states.h"

namespace ostrivel::testing {
namespace {

// Records the pages shown; quits the series at a chosen page.
class PlotsRecorder final : public PlotsService {
 public:
  void Setup_DistPlot(const rt::Array<double>&, double, double, double, double, int16_t,
                      const rt::Array<double>&, const rt::Array<double>&,
                      const rt::Array<double>&, const rt::Array<double>&,
                      const rt::Array<double>&, const rt::Array<double>&, const std::string&,
                      const std::string&, const std::string&) override {}
  // Records each page title in the order shown; returning false asks the summary to quit, which
  // happens once the page count reaches quitAt and never at the default -1.
  bool Show_XYPlot(const rt::Array2<double>&, const rt::Array<double>&,
                   const rt::Array<double>&, const std::string&, const rt::Array<std::string>&,
                   double&, double&, double, const std::string& page, double&,
                   double&) override {
    pages.push_back(page);
    return static_cast<long>(pages.size()) != quitAt;
  }
  void Plot_Bivariate(const rt::Array<double>&, const rt::Array<double>&,
                      const rt::Array2<double>&, double, int16_t, int16_t, int16_t, int16_t,
                      double, double) override {}
  std::vector<std::string> pages;
  long quitAt = -1;
};

// Titles the scripted answers are matched to; the plot questions all share kPlots and differ only
// in their text.
constexpr const char* kRand = "More simulations improve the goodness-of-fit (GOF) estimate";
constexpr const char* kOptions = "Choose among output options";
constexpr const char* kPlots = "View plots?";
constexpr const char* kDone = "Results Summary";
// The bootstrap the summary offers at its end; "0" declines it.
constexpr const char* kBoot = "Parametric Bootstraps for GOF etc.";

// Installs the page recorder and the same three broods as the core test's fixture; each test
// scripts its prompts and then calls Run.
class SummaryDialogue : public LikelihoodFixture {
 protected:
  SummaryDialogue() {
    auto rec = std::make_unique<PlotsRecorder>();
    // The raw pointer stays valid after the move, since only the ownership passes to
    // app.services.plots.
    plots = rec.get();
    app.services.plots = std::move(rec);
    Data(2, 4, 0, 2000, 2001);
    Brood({{-6, 4}, {-2, 4}, {2, 3}, {5, 3}});
    Brood({{1, 5}, {3, 4}, {6, 4}});
    Brood({{-3, 3}, {1, 2}, {4, 2}}, 2001);
    m.NClutchesInYear.ReDim(2000, 2001, 0);
    m.NBroodStageInYear.ReDim(2000, 2001, 0);
    m.BroodCode(1, 2000) = "A1";
    m.BroodCode(2, 2000) = "B2";
    m.BroodCode(1, 2001) = "C3";
    ExampleParameters(fw.ParValue);
    fw.ParValue(10) = 8;  // fledging age
    fw.ParStep(17) = 0.01;
    fw.ParStep(18) = 0.01;
  }
  // Evaluates at the current values so the task's objective matches them, then runs the summary
  // through the window adapter.
  void Run() {
    fw.ScratchObjective = Evaluate(fw.ParValue, 1);
    int32_t nf = -1;
    const ModelTask t{fw.ScratchObjective, fw.ParValue, fw.ParStep, fw.ParDescription,
                      fw.ParFuse,          fw.NPar,     nf,         fw.NResiduals,
                      fw.NObs};
    app.services.summary->Build_Results_Summary(t);
  }
  std::string Text() { return app.Form<frmSummary>().rtbOut.Text(); }

  PlotsRecorder* plots = nullptr;
};

// Each case's answers are typed in turn at the count question until one is taken, and n is the
// count kept.
TEST_F(SummaryDialogue, RandomizationAnswers) {
  struct Case {
    std::vector<std::string> answers;
    int16_t n;
  } cases[] = {{{"0", "-3", "2"}, 2},   {{"0.6"}, 1},       {{"2.5"}, 2},  {{""}, 1},
               {{"abc", "3"}, 3},       {{"40000", "7"}, 7}, {{"1e9", "1"}, 1},
               {{"32767"}, 32767}};
  // Worked cases: 0 and -3 are asked again before 2 is kept; 0.6 gives 1 and 2.5 gives 2; a
  // non-number is asked again; 40000 or 1e9 bring a message before the next try; 32767 is taken.
  for (const Case& c : cases) {
    // With every value zeroed, the script needs only the count and completion prompts, as each
    // case's queue shows.
    std::fill(fw.ParValue.vec().begin(), fw.ParValue.vec().end(), 0.0);
    for (const auto& a : c.answers) {
      ports.Input(kRand, a);
      // A count above the largest is told why it is asked again.
      if (a == "40000" || a == "1e9")
        ports.Msg(kRand,
                  "Choose at most 32767 randomizations for the Pearson-deviates and Deviance "
                  "GOF calculation.",
                  rt::vbOK);
    }
    ports.Msg(kDone, "Summary complete", rt::vbOK);
    Run();
    EXPECT_TRUE(ports.Done()) << c.answers.front();
    EXPECT_EQ(m.NRandomizations, c.n) << c.answers.front();
  }
}

// Zeroed values still leave two free parameters, since the count follows the non-zero steps 17 and
// 18.
TEST_F(SummaryDialogue, NoParametersGivesTextAndSummaryComplete) {
  std::fill(fw.ParValue.vec().begin(), fw.ParValue.vec().end(), 0.0);
  ports.Input(kRand, "5").Msg(kDone, "Summary complete", rt::vbOK);
  Run();
  EXPECT_TRUE(ports.Done());
  EXPECT_NE(Text().find("The number of free parameters is:                   2"),
            std::string::npos);
}

// Cancel at the output options skips the listing but still reaches both plot questions, the
// bootstrap offer and the completion.
TEST_F(SummaryDialogue, CancelAtTheOptionsGoesToThePlots) {
  ports.Input(kRand, "2").Msg(kOptions, rt::vbCancel).Msg(kPlots, rt::vbNo).Msg(kPlots, rt::vbNo);
  ports.Input(kBoot, "0").Msg(kDone, "Summary complete", rt::vbOK);
  Run();
  EXPECT_TRUE(ports.Done());
  // The first status panel is left empty once the summary ends.
  EXPECT_EQ(app.Form<frmMain>().stbMain5.Props().panels[0], "");
  EXPECT_EQ(Text().find("The listing that follows"), std::string::npos);
  // Survival probabilities were computed (fledging age 8).
  EXPECT_NE(m.PLive1Day(1, 3, 2000), -999);
}

// Yes at the options gives the listing whose lines begin with brood code and year; No gives the
// form headed by the survival columns.
TEST_F(SummaryDialogue, ListingFormsAndTheirOrder) {
  ports.Input(kRand, "1").Msg(kOptions, rt::vbYes).Msg(kPlots, rt::vbNo).Msg(kPlots, rt::vbNo);
  ports.Input(kBoot, "0").Msg(kDone, "Summary complete", rt::vbOK);
  Run();
  EXPECT_TRUE(ports.Done());
  const std::string t = Text();
  const auto listing = t.find("The listing that follows");
  ASSERT_NE(listing, std::string::npos);
  // The test's report (or its notice) precedes the listing.
  EXPECT_LT(t.find("goodness-of-fit"), listing);
  EXPECT_NE(t.find("     A1,  2000,   1,     1,"), std::string::npos);
  EXPECT_NE(t.find("     C3,  2001,   1,     3,"), std::string::npos);
  // Broods and years separated by one empty line.
  EXPECT_NE(t.find(",    4\r\n\r\n      B2,"), std::string::npos) << t;
  EXPECT_EQ(m.RecordCount, 10);

  // A second run in the same fixture answers No to get the other listing form.
  ports.Input(kRand, "1").Msg(kOptions, rt::vbNo).Msg(kPlots, rt::vbNo).Msg(kPlots, rt::vbNo);
  ports.Input(kBoot, "0").Msg(kDone, "Summary complete", rt::vbOK);
  Run();
  EXPECT_NE(Text().find("p[live], p[Fledge], p[Fledge],   p[live],       EIU"),
            std::string::npos);
}

// Each case scripts the plot answers in the order the questions should come, with the pages
// expected to be shown and the page at which the plot window quits.
TEST_F(SummaryDialogue, PlotQuestions) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, int>> answers;  // text fragment, answer
    std::vector<std::string> pages;
    long quitAt = -1;
  } cases[] = {
      {"no annual plots skips the all-years and per-year questions",
       {{"annual", rt::vbNo}, {"detailed", rt::vbNo}},
       {}},
      {"cancel to all years still asks per year",
       {{"annual", rt::vbYes},
        {"all years", rt::vbCancel},
        {"year 2000", rt::vbYes},
        {"year 2001", rt::vbNo},
        {"detailed", rt::vbNo}},
       {"Brood summaries for 2000"}},
      {"all years, then cancel at a year",
       {{"annual", rt::vbYes}, {"all years", rt::vbYes}, {"year 2000", rt::vbCancel},
        {"detailed", rt::vbNo}},
       {"Brood summaries for ALL YEARS"}},
      {"quitting a year page leaves the years",
       {{"annual", rt::vbYes}, {"all years", rt::vbNo}, {"year 2000", rt::vbYes},
        {"detailed", rt::vbNo}},
       {"Brood summaries for 2000"},
       1},
      {"cancel at a mother skips that year's other broods only",
       {{"annual", rt::vbNo},
        {"detailed", rt::vbYes},
        {"year 2000", rt::vbYes},
        {"mother A1", rt::vbCancel},
        {"year 2001", rt::vbYes},
        {"mother C3", rt::vbYes}},
       {"C3 in 2001"}},
      {"cancel at a year of the detailed plots ends them",
       {{"annual", rt::vbNo}, {"detailed", rt::vbYes}, {"year 2000", rt::vbCancel}},
       {}},
      {"quitting a brood page ends the detailed plots",
       {{"annual", rt::vbNo},
        {"detailed", rt::vbYes},
        {"year 2000", rt::vbYes},
        {"mother A1", rt::vbNo},
        {"mother B2", rt::vbYes}},
       {"B2 in 2000"},
       1},
  };
  // Cancel at all years still asks year by year, but Cancel at a year after all years ends them;
  // in the detailed plots, Cancel at a mother skips only that year's other broods, while Cancel at
  // a year or a quit brood page ends them.
  for (const Case& c : cases) {
    plots->pages.clear();
    plots->quitAt = c.quitAt;
    ports.Input(kRand, "1").Msg(kOptions, rt::vbCancel);
    for (const auto& [text, answer] : c.answers) ports.Msg(kPlots, answer);
    ports.Input(kBoot, "0").Msg(kDone, "Summary complete", rt::vbOK);
    // Marks where this case's prompts begin in the shared transcript.
    const std::size_t before = ports.transcript.size();
    Run();
    EXPECT_TRUE(ports.Done()) << c.what;
    EXPECT_EQ(plots->pages, c.pages) << c.what;
    // The questions asked were those expected, in order.
    std::vector<std::string> asked;
    for (std::size_t i = before; i < ports.transcript.size(); ++i)
      if (ports.transcript[i].title == kPlots) asked.push_back(ports.transcript[i].text);
    ASSERT_EQ(asked.size(), c.answers.size()) << c.what;
    for (std::size_t i = 0; i < asked.size(); ++i)
      EXPECT_NE(asked[i].find(c.answers[i].first), std::string::npos) << c.what << ": " << asked[i];
  }
}

// With one brood of a single visit, no visit is evaluated, so the summary writes no
// goodness-of-fit text though the count is still asked.
TEST_F(SummaryDialogue, NothingEvaluatedRunsNoTest) {
  // Only first visits: nothing is evaluated.
  Data(1, 1);
  Brood({{2, 3}});
  m.NClutchesInYear.ReDim(2000, 2000, 0);
  m.NBroodStageInYear.ReDim(2000, 2000, 0);
  m.BroodCode(1, 2000) = "X";
  ExampleParameters(fw.ParValue);
  ports.Input(kRand, "4").Msg(kOptions, rt::vbCancel).Msg(kPlots, rt::vbNo).Msg(kPlots, rt::vbNo);
  ports.Input(kBoot, "0").Msg(kDone, "Summary complete", rt::vbOK);
  Run();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(Text().find("goodness-of-fit"), std::string::npos);
}

// The menu must stay unloaded while the summary runs, even after its window is closed mid-run, and
// be loaded again when it ends.
TEST_F(SummaryDialogue, TheMenuStaysAwayUntilTheSummaryEnds) {
  app.Form<frmMain>().Load();
  app.Form<frmMenu>().Unload();
  ports.Input(kRand, "1").Msg(kOptions, rt::vbCancel).Msg(kPlots, rt::vbNo).Msg(kPlots, rt::vbNo);
  ports.Input(kBoot, "0").Msg(kDone, "Summary complete", rt::vbOK);
  // Starts true, so the check fails if the fifth prompt never comes.
  bool menuDuringRun = true;
  const std::size_t start = ports.transcript.size();
  // Called at each prompt: with two before it the first plot question is up, and with four before
  // it the bootstrap offer, after the window was closed.
  ports.onPrompt = [&] {
    const std::size_t shown = ports.transcript.size() - start;  // prompts before this one
    // The user closes the summary window while the first plot question is up.
    if (shown == 2) app.Form<frmSummary>().Unload();
    if (shown == 4) menuDuringRun = app.IsLoaded<frmMenu>();
  };
  Run();
  EXPECT_TRUE(ports.Done());
  EXPECT_FALSE(menuDuringRun);
  EXPECT_TRUE(app.IsLoaded<frmMenu>());  // back once the summary ended
}

}  // namespace
}  // namespace ostrivel::testing
