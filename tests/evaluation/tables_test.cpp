// The evaluation tables, their windows and saves, the grid file, and the
// evaluation chooser with the main menu's states around it.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "evaluation/eval_tables.h"
#include "evaluation/frmBayesian.h"
#include "ml_fixture.h"
#include "tests/support/failing_saves.h"
#include "tests/support/menu_states.h"

namespace ostrivel::testing {
namespace {

// The file is read in binary so that the CRLF line ends survive for the byte-for-byte comparisons.
// A file that cannot be opened yields an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class TablesTest : public MLFixture {
 protected:
  TablesTest() {
    // Each test gets its own temporary folder, named by process ID and test name, so parallel runs
    // do not share files. The destructor removes it.
    dir = std::filesystem::temp_directory_path() /
          ("ostrivel_tables_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  ~TablesTest() override { std::filesystem::remove_all(dir); }
  // Three points of a profile with positive and negative values.
  void ThreePoints() {
    auto& fw = app.fw;
    fw.NProfilePoints = 3;
    for (auto* a : {&fw.ProfileParValues, &fw.ProfileLikelihood, &fw.ProfileDistribution,
                    &fw.ProfileModeRegion, &fw.ProfileMeanRegion, &fw.ProfileGaussian})
      a->ReDim(0, 3);
    // The columns are value, -ln[L], PDF, CI on mode, CI on mean and normal PDF, in the order the
    // table prints them. Row k fills index k, and index 0 stays unused.
    const double rows[3][6] = {{-0.5, 1.5, 0.125, 1, 1, 0.0625},
                               {0, 0, 1.75, 0, 0, 1.5},
                               {0.5, 2.25, 0.0625, 1, 1, 0.03125}};
    for (long k = 1; k <= 3; ++k) {
      fw.ProfileParValues(k) = rows[k - 1][0];
      fw.ProfileLikelihood(k) = rows[k - 1][1];
      fw.ProfileDistribution(k) = rows[k - 1][2];
      fw.ProfileModeRegion(k) = rows[k - 1][3];
      fw.ProfileMeanRegion(k) = rows[k - 1][4];
      fw.ProfileGaussian(k) = rows[k - 1][5];
    }
  }
  std::string Path(const std::string& name) { return (dir / name).string(); }
  std::filesystem::path dir;
};

// Every number is formatted as 0.0000E+000 followed by three blanks, including the five summary
// values at the bottom.
constexpr const char* kThreePointTable =
    "Maximum-likelihood confidence distribution data\r\n"
    "\r\n"
    "  Point       Value         -ln[L]           PDF        CI on mode     CI on mean     Normal PDF\r\n"
    "    1    -5.0000E-001    1.5000E+000    1.2500E-001    1.0000E+000    1.0000E+000    6.2500E-002   \r\n"
    "    2     0.0000E+000    0.0000E+000    1.7500E+000    0.0000E+000    0.0000E+000    1.5000E+000   \r\n"
    "    3     5.0000E-001    2.2500E+000    6.2500E-002    1.0000E+000    1.0000E+000    3.1250E-002   \r\n"
    "\r\n"
    "Max Likelihood:  0.0000E+000   \r\n"
    "Expected Value:  1.2500E-002   \r\n"
    "Estimated Diff: -1.2500E-002   \r\n"
    "Percent Diff:   -1.0000E+002   \r\n"
    "Estimated SE:    2.5000E-001   \r\n";

TEST_F(TablesTest, MaximumLikelihoodTableByteForByte) {
  ThreePoints();
  // The summary is derived from these values. The difference is 0 - 0.0125 = -0.0125, and the
  // percent difference is -0.0125 / 0.0125 * 100 = -100.
  double e = 0.0125, mode = 0, diff = -0.0125, se = 0.25;
  Show_MLConfidenceTable(app, e, mode, diff, se);
  EXPECT_EQ(app.fw.ReportText, kThreePointTable);
  // NumFormat is left holding the last format used.
  EXPECT_EQ(app.fw.NumFormat, "0.0000E+000   ");
  auto& w = app.Form<frmMaxLike>();
  EXPECT_TRUE(w.IsLoaded());
  EXPECT_EQ(w.rtbMaxLike.Props().text, kThreePointTable);
  EXPECT_EQ(w.CaptionState(), "Maximum likelihood statistics");
  // n + 9 lines; each row 99 characters.
  const std::string t = kThreePointTable;
  // Three rows plus nine other lines give 12 line ends.
  EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 3 + 9);
  // This measures from the start of row 1 to its CRLF, which is 99 characters.
  EXPECT_EQ(t.find("\r\n", t.find("    1    ")) - t.find("    1    "), 99u);
}

TEST_F(TablesTest, PosteriorTableDiffersOnlyInItsTitleAndWindow) {
  ThreePoints();
  double e = 0.0125, mode = 0, diff = -0.0125, se = 0.25;
  Show_PosteriorTable(app, e, mode, diff, se);
  std::string expected = kThreePointTable;
  expected.replace(0, std::string("Maximum-likelihood confidence distribution data").size(),
                   "Bayesian posterior distribution data");
  EXPECT_EQ(app.Form<frmBayesian>().rtbBayesian.Props().text, expected);
  EXPECT_EQ(app.Form<frmBayesian>().CaptionState(), "Bayesian statistics");
  // The posterior table loads only its own window.
  EXPECT_FALSE(app.IsLoaded<frmMaxLike>());
}

TEST_F(TablesTest, RowNumbersAndAnExpectedValueOfZero) {
  auto& fw = app.fw;
  fw.NProfilePoints = 1001;
  for (auto* a : {&fw.ProfileParValues, &fw.ProfileLikelihood, &fw.ProfileDistribution,
                  &fw.ProfileModeRegion, &fw.ProfileMeanRegion, &fw.ProfileGaussian})
    a->ReDim(0, 1001);
  // With all arrays zero and an expected value of 0, the percent difference is printed as
  // "undefined" instead of dividing by zero. Row numbers are right-aligned in five columns, so
  // both "    1" and " 1001" appear.
  const std::string t = Build_EvalTable(fw, kMLTableTitle, 0, 0.5, 0.5, 1);
  EXPECT_NE(t.find("\r\n    1     0.0000E+000"), std::string::npos);
  EXPECT_NE(t.find("\r\n 1001     0.0000E+000"), std::string::npos);
  EXPECT_NE(t.find("\r\nPercent Diff:         undefined\r\n"), std::string::npos);
}

TEST_F(TablesTest, SavingTwiceStacksTheHeaders) {
  ThreePoints();
  double e = 0.0125, mode = 0, diff = -0.0125, se = 0.25;
  Show_MLConfidenceTable(app, e, mode, diff, se);
  auto& w = app.Form<frmMaxLike>();
  const std::string first = Path("first.mlc"), second = Path("second.mlc");
  // Two file-dialog answers are queued, one for each click.
  ports.Save(first).Save(second);
  w.cmdSaveML.Click();
  EXPECT_EQ(Slurp(first), "Originally saved with the file name: " + first + "\r\n\r\n" + kThreePointTable);
  // The second save writes the pane text, which already starts with the first header, so the
  // headers stack with the newest on top.
  w.cmdSaveML.Click();
  EXPECT_EQ(Slurp(second), "Originally saved with the file name: " + second + "\r\n\r\n" +
                               "Originally saved with the file name: " + first + "\r\n\r\n" +
                               kThreePointTable);
  const auto& d = ports.transcript[0].dialog;
  EXPECT_TRUE(d.save);
  EXPECT_EQ(d.title, "Save maximum-likelihood values in...");
  EXPECT_EQ(d.filter, "All files (*.*)|*.*|Max-like files (*.mlc)|*.mlc");
  EXPECT_EQ(d.filterIndex, 2);
  EXPECT_EQ(d.fileName, "12140905.mlc");
  EXPECT_TRUE(d.overwritePrompt);
}

TEST_F(TablesTest, CancelWritesNothingAndAFailedSaveIsReported) {
  ThreePoints();
  double e = 0.0125, mode = 0, diff = -0.0125, se = 0.25;
  Show_PosteriorTable(app, e, mode, diff, se);
  auto& w = app.Form<frmBayesian>();
  // A nullopt answer cancels the dialog, so no file is written and no message is shown.
  ports.Save(std::nullopt);
  w.cmdSaveBayesian.Click();
  EXPECT_EQ(w.rtbBayesian.Props().text.rfind("Bayesian posterior", 0), 0u);
  EXPECT_EQ(ports.transcript.size(), 1u);
  EXPECT_EQ(ports.transcript[0].dialog.filter,
            "All files (*.*)|*.*|Bayesian posterior files (*.pos)|*.pos");
  EXPECT_EQ(ports.transcript[0].dialog.fileName, "12140905.pos");

  const std::string bad = Path("no_such_folder/table.pos");
  // The folder does not exist, so the save fails and reports through the scripted message box.
  ports.Save(bad).Msg("Save Bayesian posterior data", rt::vbOK);
  w.cmdSaveBayesian.Click();
  const auto& m = ports.transcript.back();
  EXPECT_EQ(m.style, 48);
  EXPECT_EQ(m.text.rfind("The Bayesian posterior data could not be saved in " + bad + "\r\n\r\n", 0), 0u);
  // The message goes on past the path and the blank line.
  EXPECT_GT(m.text.size(), ("The Bayesian posterior data could not be saved in " + bad + "\r\n\r\n").size());
  // A save that failed names no file in the window.
  EXPECT_EQ(w.rtbBayesian.Props().text.rfind("Bayesian posterior", 0), 0u);
}

// Saves over good files that fail part-way keep them: the tables (.mlc,
// .pos) and the grid file, whose lines go out one by one.
TEST_F(TablesTest, FailedSavesKeepTheFilesSavedBefore) {
  ThreePoints();
  double e = 0.0125, mode = 0, diff = -0.0125, se = 0.25;
  Show_MLConfidenceTable(app, e, mode, diff, se);
  const std::string mlc = Path("good.mlc");
  // The helper receives the path of the file to keep and the save action that must fail.
  ExpectFailedSavesKeepTheOldFile(mlc, [&] {
    ports.Save(mlc).Msg("Save maximum-likelihood data", rt::vbOK);
    app.Form<frmMaxLike>().cmdSaveML.Click();
    EXPECT_EQ(ports.transcript.back().text.rfind("The maximum-likelihood data could not be saved in " + mlc, 0), 0u)
        << ports.transcript.back().text;
    EXPECT_NE(ports.transcript.back().text.find("Disk full"), std::string::npos);
  });
  Show_PosteriorTable(app, e, mode, diff, se);
  const std::string pos = Path("good.pos");
  ExpectFailedSavesKeepTheOldFile(pos, [&] {
    ports.Save(pos).Msg("Save Bayesian posterior data", rt::vbOK);
    app.Form<frmBayesian>().cmdSaveBayesian.Click();
    EXPECT_NE(ports.transcript.back().text.find(pos + "\r\n\r\nDisk full"), std::string::npos);
  });

  auto& fw = app.fw;
  // With 40 x 40 zeros, the grid file is long enough that its lines go out one by one.
  fw.NProfilePoints = 40;
  fw.NGridPoints = 40;
  fw.AdjMap.ReDim(0, 1);
  rt::Array<double> x, y;
  rt::Array2<double> z;
  x.ReDim(0, 40);
  y.ReDim(0, 40);
  z.ReDim(0, 40, 0, 40);
  const std::string grd = Path("good.grd");
  ExpectFailedSavesKeepTheOldFile(grd, [&] {
    ports.Save(grd).Msg("Save grid values", rt::vbOK);
    Save_GridFile(app, x, y, z);
    EXPECT_NE(ports.transcript.back().text.find(grd + "\r\n\r\nDisk full"), std::string::npos);
  }, 5000);
  EXPECT_TRUE(ports.Done());
}

TEST_F(TablesTest, GridFileByteForByte) {
  auto& fw = app.fw;
  fw.NProfilePoints = 2;
  fw.NGridPoints = 3;
  // ProfiledPar and AdjMap(1) supply the two parameter numbers in the title, 4 and 12.
  fw.ProfiledPar = 4;
  fw.AdjMap.ReDim(0, 2);
  fw.AdjMap(1) = 12;
  rt::Array<double> x, y;
  rt::Array2<double> z;
  x.ReDim(0, 2);
  y.ReDim(0, 3);
  z.ReDim(0, 2, 0, 3);
  x(1) = 0.5;
  x(2) = 0.75;
  y(1) = 1;
  y(2) = 2;
  y(3) = 30;
  // Here z(i, j) = 0.125 * i * j, so the last line, for i = 2 and j = 3, is 0.75. Each x is
  // written with every y in turn.
  for (long i = 1; i <= 2; ++i)
    for (long j = 1; j <= 3; ++j) z(i, j) = 0.125 * static_cast<double>(i * j);
  const std::string path = Path("grid.grd");
  ports.Save(path);
  Save_GridFile(app, x, y, z);
  EXPECT_EQ(Slurp(path),
            "Bivariate plot data for parameters 4 and 12 \r\n"
            "        X_Coord,        Y_Coord,  Prob_Density\r\n"
            "    5.0000E-001     1.0000E+000    1.2500E-001\r\n"
            "    5.0000E-001     2.0000E+000    2.5000E-001\r\n"
            "    5.0000E-001     3.0000E+001    3.7500E-001\r\n"
            "    7.5000E-001     1.0000E+000    2.5000E-001\r\n"
            "    7.5000E-001     2.0000E+000    5.0000E-001\r\n"
            "    7.5000E-001     3.0000E+001    7.5000E-001\r\n");
  const auto& d = ports.transcript[0].dialog;
  EXPECT_EQ(d.title, "Save grid values in...");
  EXPECT_EQ(d.filter, "All files (*.*)|*.*|Grid files (*.grd)|*.grd");
  EXPECT_EQ(d.fileName, "12140905.grd");

  // A missing folder reports a failure. The cancel after it writes nothing, and Done confirms both
  // scripted answers were used.
  ports.Save(Path("missing/grid.grd")).Msg("Save grid values", rt::vbOK);
  Save_GridFile(app, x, y, z);
  EXPECT_EQ(ports.transcript.back().text.rfind("The grid values could not be saved in ", 0), 0u);
  ports.Save(std::nullopt);
  Save_GridFile(app, x, y, z);
  EXPECT_TRUE(ports.Done());
}

TEST_F(TablesTest, TableWindowLayoutFollowsItsSize) {
  auto& w = app.Use<frmMaxLike>();
  // The save button spans the window, the pane is 120 narrower, and the pane's height leaves room
  // for the button plus 400.
  EXPECT_EQ(w.cmdSaveML.Width(), w.Width());
  EXPECT_EQ(w.rtbMaxLike.Width(), w.Width() - 120);
  EXPECT_EQ(w.rtbMaxLike.Height(), w.Height() - w.cmdSaveML.Height() - 400);
  w.HostResized(9000, 5000);
  EXPECT_EQ(w.cmdSaveML.Width(), 9000);
  EXPECT_EQ(w.rtbMaxLike.Width(), 8880);
  // The button is 375 high, so the pane gets 5000 - 375 - 400 = 4225.
  EXPECT_EQ(w.rtbMaxLike.Height(), 5000 - 375 - 400);
  const long h = w.rtbMaxLike.Height();
  // 500 - 375 - 400 is negative, so the pane keeps its previous height.
  w.HostResized(3000, 500);  // too low for the pane: its height stays
  EXPECT_EQ(w.rtbMaxLike.Height(), h);
  EXPECT_EQ(w.rtbMaxLike.Props().fontName, "Courier New");
  EXPECT_EQ(w.cmdSaveML.ToolTipText(), "Saves the (possibly edited) output appearing in the textbox below");
}

TEST_F(TablesTest, ClosingTheTableWindowsShowsWhereTheyCameFrom) {
  app.Form<frmMenu>().Unload();
  // Closing the ML table while the menu is unloaded reloads the menu.
  app.Use<frmMaxLike>().Unload();
  EXPECT_TRUE(app.Form<frmMenu>().IsLoaded());

  app.Form<frmMenu>().Unload();
  int ranks = 0;
  Hook<MultimodelHook>(app).on.ReturnToRank = [&] { ++ranks; };
  app.fw.BayesFromRankOn = "on";
  app.fw.BayesFromMenuOn = "off";
  app.Form<frmMain>().stbMain5.SetPanel(1, "busy");
  // With BayesFromRankOn set, closing the Bayesian window returns to the ranking once, turns the
  // flag off and clears panel 1, but does not load the menu.
  app.Use<frmBayesian>().Unload();
  EXPECT_EQ(ranks, 1);
  EXPECT_EQ(app.fw.BayesFromRankOn, "off");
  EXPECT_FALSE(app.Form<frmMenu>().IsLoaded());
  EXPECT_EQ(Panel(1), "");

  app.fw.BayesFromMenuOn = "on";
  // With BayesFromMenuOn set, closing it shows the menu, and there is no further return to the
  // ranking.
  app.Use<frmBayesian>().Unload();
  EXPECT_EQ(app.fw.BayesFromMenuOn, "off");
  EXPECT_TRUE(app.Form<frmMenu>().IsLoaded());
  EXPECT_EQ(ranks, 1);
}

// The chooser between the main menu and the two evaluations.
class ChooserTest : public MLFixture {
 protected:
  // The objective depends only on parameter 1, and parameter 2 has a step of 0.
  ChooserTest() {
    objective = [](const rt::Array<double>& P) { return P(1) * P(1); };
    Parameters({0, 1}, {0.1, 0});
    app.Form<frmMain>().InitializeAlready = true;
    app.fw.AlgFileName = "x.alg";
    app.Form<frmMenu>().Unload();
    app.Form<frmMenu>().Show();
  }
  frmParEvals& chooser() { return app.Form<frmParEvals>(); }
  bool AppMenu() { return app.Form<frmMain>().mnuApplication.Props().enabled; }
};

TEST_F(ChooserTest, MenuCommandOpensTheChooser) {
  app.fw.PriorPlotOn = "on";
  app.Form<frmMenu>().cmdParEstimate.Click();
  EXPECT_FALSE(app.Form<frmMenu>().IsLoaded());
  EXPECT_TRUE(chooser().IsLoaded());
  EXPECT_TRUE(chooser().VisibleState());
  EXPECT_EQ(chooser().LeftState(), 3000);
  EXPECT_EQ(chooser().TopState(), 1200);
  EXPECT_EQ(chooser().CaptionState(), "Evaluation of estimates");
  EXPECT_EQ(app.fw.PriorPlotOn, "off");
  EXPECT_TRUE(AppMenu());  // the chooser's load enables it
  EXPECT_EQ(chooser().cmdML.Caption(), "&Maximium likelihood (ML) confidence distributions");
  EXPECT_EQ(chooser().cmdBP.Caption(), "&Bayesian posterior (BP) distributions");
  EXPECT_EQ(chooser().lblNote4.Caption(), "Only the lowest ordinal linked parameter can be evaluated");
  EXPECT_TRUE(ports.transcript.empty());
}

TEST_F(ChooserTest, CancelGoesBackToTheMenu) {
  app.Form<frmMenu>().cmdParEstimate.Click();
  chooser().cmdCancel.Click();
  EXPECT_FALSE(chooser().IsLoaded());
  EXPECT_TRUE(app.Form<frmMenu>().VisibleState());
  EXPECT_EQ(MenuButtonStates(app.Form<frmMenu>()), "EEEEEEEEEEEEE");
  EXPECT_TRUE(AppMenu());
}

TEST_F(ChooserTest, CloseBoxOnlyEnablesTheApplicationMenu) {
  app.Form<frmMenu>().cmdParEstimate.Click();
  app.Form<frmMain>().mnuApplication.SetEnabled(false);
  chooser().UserClose();
  EXPECT_TRUE(AppMenu());
  EXPECT_FALSE(app.Form<frmMenu>().IsLoaded());
  app.Form<frmMain>().mnuMenu.Click();
  EXPECT_TRUE(app.Form<frmMenu>().VisibleState());
}

TEST_F(ChooserTest, ApplicationMenuIsOffWhileAnEvaluationRuns) {
  app.Form<frmMenu>().cmdParEstimate.Click();
  std::vector<bool> during;
  // Each yield during a run records whether the application menu is enabled. The ASSERT below
  // ensures at least one yield happened, so that Each(false) is not vacuous.
  ports.onYield = [&] { during.push_back(AppMenu()); };
  // An evaluation that ends in its first question.
  ports.Msg(kML, rt::vbOK).Msg(kML, rt::vbNo);
  chooser().cmdML.Click();
  EXPECT_FALSE(chooser().IsLoaded());
  ASSERT_FALSE(during.empty());
  EXPECT_THAT(during, ::testing::Each(false));
  EXPECT_TRUE(AppMenu());
  EXPECT_TRUE(app.Form<frmMenu>().VisibleState());
  EXPECT_EQ(MenuButtonStates(app.Form<frmMenu>()), "EEEEEEEEEEEEE");

  // A whole profile: the table window stays open beside the menu.
  app.Form<frmMenu>().cmdParEstimate.Click();
  during.clear();
  Dialogue("1", "3");
  Reminder();
  chooser().cmdML.Click();
  EXPECT_THAT(during, ::testing::Each(false));
  EXPECT_TRUE(AppMenu());
  EXPECT_TRUE(app.IsLoaded<frmMaxLike>());
  EXPECT_TRUE(app.Form<frmMenu>().VisibleState());
  EXPECT_TRUE(ports.Done());
}

TEST_F(ChooserTest, BayesianButtonRunsTheBayesianEvaluation) {
  app.Form<frmMenu>().cmdParEstimate.Click();
  ports.Msg("Bayesian parameter estimate evaluation", rt::vbOK)
      .Msg("Bayesian parameter estimate evaluation", rt::vbNo);
  // Answering No to the second Bayesian question closes the chooser and returns to the menu.
  chooser().cmdBP.Click();
  EXPECT_FALSE(chooser().IsLoaded());
  EXPECT_TRUE(AppMenu());
  EXPECT_TRUE(app.Form<frmMenu>().VisibleState());
  EXPECT_TRUE(ports.Done());
}

}  // namespace
}  // namespace ostrivel::testing
