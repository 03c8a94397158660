// The prior-setting window: the grid as it opens, the row highlight, the
// closing sequence, the quit dialogue, help and the window arrangement.
#include "fixture.h"

#include "framework/frmAbout.h"
#include "platform/runtime/palette.h"

namespace ostrivel::testing {
namespace {

// Tests the prior-setting window through PriorsFixture's app and scripted ports. Queued Msg, Input
// and Save answers are used in order by the dialogs each click raises; ports.transcript records
// them and Done is checked where every answer must be used. Grid checks read cell text and drawn
// foreground colours. These four constants are palette entries 0, 1, 2 and 12, named for the
// colours the tests compare. Closing tests follow the order of notice, optional save, then
// constant, and check BayesPriorsOn, CovConstant and which windows stay loaded. An exit that ends
// the program shows up as a ProgramEnded exception.
const long kBlack = rt::QBColor(0), kBlue = rt::QBColor(1), kGreen = rt::QBColor(2),
           kRed = rt::QBColor(12);

class SettingWindowTest : public PriorsFixture {
 protected:
  rt::Grid& grid() { return setting().grdSetPriors; }
  std::string Cell(int r, int c) { return grid().CellAt(r, c).text; }
  long Colour(int r, int c) { return grid().DrawnForeColor(r, c); }
  // Mouse down on column 1 of the row and then a click, the way a user selects a row.
  void Click(int row) {
    grid().UserMouseDown(row, 1);
    grid().UserClick();
  }
  // The window opened from the main menu through the entry window.
  void OpenFromMenu(int n) {
    Initialised(n);
    SetPrior(1, "N", 0, 1);
    menu().cmdBayesian.Click();
    entry().cmdSet.Click();
  }
};

TEST_F(SettingWindowTest, TheGridShowsEveryPriorHeld) {
  Initialised(4);
  SetPrior(2, "N", 0.5, 0.1);
  SetPrior(3, "T", -1, 0, "10", "1E-100");
  SetPrior(4, "X", 1E-100, 2);
  setting().Show();
  auto& g = grid();
  // Two header rows plus one row per parameter: 4 parameters give 6 rows, as 1 gives 3 below.
  EXPECT_EQ(g.RowsState(), 6);
  EXPECT_EQ(g.ColsState(), 7);
  EXPECT_EQ(g.FixedRowsState(), 2);
  EXPECT_EQ(g.FixedColsState(), 1);
  // Row 2 is the first parameter row, so the window opens on parameter 1.
  EXPECT_EQ(g.RowState(), 2);
  EXPECT_EQ(g.Props().width, 11900);
  const long widths[] = {1000, 1600, 1000, 1000, 1000, 1000, 6000};
  for (int c = 0; c < 7; ++c) EXPECT_EQ(g.ColWidthState(c), widths[c]);
  const char* row0[] = {"", "Distribution", "First term", "First term", "Second term",
                        "Second term", ""};
  const char* row1[] = {"Parameter", "Type", "Mean", "SD", "Mean", "SD",
                        "Parameter description [null value]"};
  for (int c = 0; c < 7; ++c) {
    EXPECT_EQ(Cell(0, c), row0[c]);
    EXPECT_EQ(Cell(1, c), row1[c]);
  }
  EXPECT_EQ(g.DrawnAlignment(1, 6), rt::flexAlignLeftCenter);
  EXPECT_EQ(g.DrawnAlignment(1, 2), rt::flexAlignCenterCenter);

  // Expected by these rows: a term of 1E-100 is shown as "*", and the type "X" gives an empty type
  // cell.
  struct Row {
    int r;
    const char* texts[7];
    long colours[6];  // columns 1..5 (index 0 unused)
  } rows[] = {
      {2, {"1", "Uniform - unbounded", "*", "*", "Unused", "Unused", "Description 1"},
       {0, kBlack, kBlack, kBlack, kBlack, kBlack}},
      {3, {"2", "Gaussian or Normal", "5.000E-001", "1.000E-001", "Unused", "Unused",
           "Description 2"},
       {0, kBlue, kBlue, kBlue, kBlack, kBlack}},
      {4, {"3", "Uniform - bounded", "-1.000E+000", "0.000E+000", "10", "*", "Description 3"},
       {0, kBlue, kBlue, kBlue, kBlue, kBlue}},
      {5, {"4", "", "*", "2.000E+000", "Unused", "Unused", "Description 4"},
       {0, kBlack, kBlack, kBlue, kBlack, kBlack}},
  };
  for (const auto& row : rows) {
    for (int c = 0; c < 7; ++c) EXPECT_EQ(Cell(row.r, c), row.texts[c]) << row.r << "," << c;
    for (int c = 1; c <= 5; ++c) EXPECT_EQ(Colour(row.r, c), row.colours[c]) << row.r << "," << c;
    EXPECT_EQ(g.DrawnAlignment(row.r, 6), rt::flexAlignLeftCenter);
    EXPECT_EQ(g.DrawnAlignment(row.r, 3), rt::flexAlignCenterCenter);
  }
  EXPECT_EQ(main().stbMain5.Props().panels[0],
            "Note: Unset parameters in your Bayesian Priors file have the value '*'");
  EXPECT_FALSE(setting().mnuMenu.Props().enabled);
  EXPECT_EQ(setting().LeftState(), 1500);
  EXPECT_EQ(setting().TopState(), 2000);
  EXPECT_EQ(setting().WidthState(), 12200);
  EXPECT_EQ(setting().HeightState(), 5900);  // the label below the grid in view
  EXPECT_EQ(app.fw.NumFormat, "0.000E+000");
}

TEST_F(SettingWindowTest, OneParameterGivesThreeRows) {
  Initialised(1);
  setting().Show();
  EXPECT_EQ(grid().RowsState(), 3);
  EXPECT_EQ(grid().RowState(), 2);
}

TEST_F(SettingWindowTest, TheHighlightFollowsTheClickedRow) {
  Initialised(5);
  SetPrior(2, "G", 2, 1);  // row 3: blue
  SetPrior(4, "T", 0, 1, "1", "1");  // row 5: blue, five columns
  setting().Show();
  // Row 3 holds the gamma prior: its columns 1..3 turn green while column 4 stays black.
  Click(3);
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(Colour(3, c), kGreen);
  EXPECT_EQ(Colour(3, 4), kBlack);
  EXPECT_EQ(setting().RowHighlighted, 1);
  // Selecting another row gives the previous row back its saved blue. Clicking the same row again
  // keeps it green.
  Click(5);
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(Colour(3, c), kBlue);
  for (int c = 1; c <= 5; ++c) EXPECT_EQ(Colour(5, c), kGreen);
  Click(5);
  for (int c = 1; c <= 5; ++c) EXPECT_EQ(Colour(5, c), kGreen);
  Click(2);
  for (int c = 1; c <= 5; ++c) EXPECT_EQ(Colour(5, c), kBlue);
  // One saved colour serves the whole row: row 2's black name.
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(Colour(2, c), kGreen);
}

TEST_F(SettingWindowTest, AChangedRowKeepsItsRedAfterTheNextClick) {
  Initialised(3);
  setting().Show();
  // Setting a uniform prior on the selected row turns it red and clears RowHighlighted to 0; the
  // red stays after the next row is clicked.
  Click(3);
  setting().mnuU.Click();
  EXPECT_EQ(setting().RowHighlighted, 0);
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(Colour(3, c), kRed);
  Click(2);
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(Colour(3, c), kRed);
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(Colour(2, c), kGreen);
}

TEST_F(SettingWindowTest, ClosingWithEveryPriorUniformAsksNothingMore) {
  Initialised(2);
  menu().cmdBayesian.Click();
  ports.Msg("Setting Bayesian Priors", rt::vbYes);
  entry().cmdSet.Click();
  // With only uniform priors the closing shows just this notice: it asks neither for a save nor
  // for a constant, and leaves both switches off.
  ports.Msg("Just so you know", "Bayesian priors data, if changed, have been updated", rt::vbOK);
  setting().mnuFinish.Click();
  EXPECT_EQ(ports.transcript.back().style, 64);
  EXPECT_FALSE(setting().IsLoaded());
  EXPECT_EQ(app.fw.BayesPriorsOn, "off");
  EXPECT_EQ(app.fw.BayesFromMenuOn, "off");
  EXPECT_TRUE(menu().VisibleState());
  EXPECT_TRUE(main().mnuApplication.Props().enabled);
  EXPECT_EQ(main().stbMain5.Props().panels[0], "");
}

TEST_F(SettingWindowTest, ClosingWithAPriorOffersTheSaveAndAsksTheConstant) {
  OpenFromMenu(2);
  ports.Msg("Just so you know", rt::vbOK)
      .Msg("Save Bayesian priors", "Save Bayesian priors now?", rt::vbNo)
      .Input("Enter constant", "0.5");
  EXPECT_TRUE(setting().UserClose());
  EXPECT_EQ(ports.transcript[1].style, 36);
  EXPECT_EQ(app.fw.BayesPriorsOn, "on");
  // The answer 0.5 leaves CovConstant at 2 here and in the session test, and the answer 1 leaves 1
  // in the failing-save test below.
  EXPECT_EQ(app.fw.CovConstant, 2);
  EXPECT_TRUE(menu().VisibleState());
  EXPECT_EQ(app.fw.BayesFromMenuOn, "off");
  EXPECT_TRUE(entry().IsLoaded());  // hidden behind, until Cancel closes it
}

// The constant box can be left with Cancel: the constant held stays; with
// none held the priors are off, so no evaluation divides by a zero constant.
TEST_F(SettingWindowTest, CancelInTheConstantBoxEndsTheClosing) {
  struct Case {
    double held;
    const char* priorsOn;
  } cases[] = {{0, "off"}, {0.25, "on"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    OpenFromMenu(2);
    app.fw.CovConstant = c.held;
    ports.Msg("Just so you know", rt::vbOK)
        .Msg("Save Bayesian priors", rt::vbNo)
        .Input("Enter constant", "");
    EXPECT_TRUE(setting().UserClose());
    EXPECT_TRUE(ports.Done());
    EXPECT_FALSE(setting().IsLoaded());
    EXPECT_EQ(app.fw.CovConstant, c.held);
    EXPECT_EQ(app.fw.BayesPriorsOn, c.priorsOn);
    EXPECT_TRUE(menu().VisibleState());
    EXPECT_TRUE(main().mnuApplication.Props().enabled);
    // The entry window behind settles the switch again on closing: with no
    // constant it asks once more, and Cancel there too leaves the priors off.
    if (c.held == 0) ports.Input("Enter constant", "");
    entry().cmdCancel.Click();
    EXPECT_TRUE(ports.Done());
    EXPECT_EQ(app.fw.BayesPriorsOn, c.priorsOn);
  }
}

TEST_F(SettingWindowTest, ClosingWithASaveThatFailsKeepsTheWindow) {
  OpenFromMenu(2);
  ports.Msg("Just so you know", rt::vbOK)
      .Msg("Save Bayesian priors", rt::vbYes)
      .Save(Path("no/folder/x.pri"))
      .Msg("Save Bayesian priors", rt::vbOK);
  // The failed save makes UserClose return false and keeps the window loaded with BayesFromMenuOn
  // still "on"; closing again with a good path goes through.
  EXPECT_FALSE(setting().UserClose());
  EXPECT_TRUE(setting().IsLoaded());
  EXPECT_EQ(app.fw.BayesFromMenuOn, "on");
  ports.Msg("Just so you know", rt::vbOK)
      .Msg("Save Bayesian priors", rt::vbYes)
      .Save(Path("p.pri"))
      .Input("Enter constant", "1");
  EXPECT_TRUE(setting().UserClose());
  EXPECT_TRUE(std::filesystem::exists(Path("p.pri")));
  EXPECT_EQ(app.fw.CovConstant, 1);
}

TEST_F(SettingWindowTest, ExitAnsweredNoLeavesEverything) {
  OpenFromMenu(2);
  // Declining the exit question must leave the window loaded and must not end the program.
  ports.Msg("Exit Ostrivel", rt::vbNo);
  setting().mnuExit.Click();
  EXPECT_EQ(ports.transcript.back().style, 292);
  EXPECT_TRUE(setting().IsLoaded());
  EXPECT_EQ(ports.ends, 0);
}

TEST_F(SettingWindowTest, ExitSavesThePriorsWithThisWindowsWriterAndEnds) {
  OpenFromMenu(2);
  ports.Msg("Exit Ostrivel", rt::vbYes)
      .Msg("What about algorithm data?", rt::vbNo)
      .Msg("What about Bayesian priors?", "Save Bayesian priors?", rt::vbYes)
      .Save(Path("quit.pri"));
  // Ending the program is seen as ProgramEnded thrown out of the click.
  EXPECT_THROW(setting().mnuExit.Click(), ProgramEnded);
  EXPECT_TRUE(std::filesystem::exists(Path("quit.pri")));
  EXPECT_TRUE(setting().IsLoaded());  // no unload handler ran
}

// Priors the user asked to save and that were not saved (the save failed,
// or its dialogue was cancelled) keep the program; the algorithm data file
// saved earlier in the same quitting stays saved.
TEST_F(SettingWindowTest, QuittingStopsWhenThePriorsAreNotSaved) {
  OpenFromMenu(2);
  ports.Msg("Exit Ostrivel", rt::vbYes)
      .Msg("What about algorithm data?", rt::vbNo)
      .Msg("What about Bayesian priors?", rt::vbYes)
      .Save(Path("none/x.pri"))
      .Msg("Save Bayesian priors", rt::vbOK);
  // The three attempts go through the main form, the menu and the setting window: a failed save,
  // then a cancelled save after the algorithm file was saved, then a cancelled save alone. None of
  // them ends the program.
  EXPECT_NO_THROW(main().mnuExit.Click());
  EXPECT_EQ(ports.ends, 0);
  ports.Msg("Exit Ostrivel", rt::vbYes)
      .Msg("What about algorithm data?", rt::vbYes)
      .Save(Path("kept.alg"))
      .Msg("What about Bayesian priors?", rt::vbYes)
      .Save(std::nullopt);
  EXPECT_NO_THROW(menu().cmdQuit.Click());
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(ports.ends, 0);
  EXPECT_TRUE(std::filesystem::exists(Path("kept.alg")));
  EXPECT_TRUE(main().IsLoaded());
  ports.Msg("Exit Ostrivel", rt::vbYes)
      .Msg("What about algorithm data?", rt::vbNo)
      .Msg("What about Bayesian priors?", rt::vbYes)
      .Save(std::nullopt);
  EXPECT_NO_THROW(setting().mnuExit.Click());
  EXPECT_EQ(ports.ends, 0);
  EXPECT_TRUE(setting().IsLoaded());
}

TEST_F(SettingWindowTest, HelpTextLineByLine) {
  Initialised(1);
  setting().mnuHelpSetting.Click();
  const std::string text = app.Form<frmHelp>().rtbHelp.Text();
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Splits on CRLF; the piece after the last CRLF is pushed as well, so a trailing line counts
  // among the 28.
  for (std::size_t k; (k = text.find("\r\n", start)) != std::string::npos; start = k + 2)
    lines.push_back(text.substr(start, k - start));
  lines.push_back(text.substr(start));
  ASSERT_EQ(lines.size(), 28u);
  EXPECT_EQ(lines[0], "For each parameter you have the option to choose the mean and SD of a:");
  EXPECT_EQ(lines[5], "     Beta distribution;");
  EXPECT_EQ(lines[6], "");
  EXPECT_EQ(lines[9], "          Right-side cliff distribution;");
  EXPECT_EQ(lines[18],
            "Next select the 'Edit prior distributions' menu and choose the distribution type "
            "and its mean and");
  EXPECT_EQ(lines[19], "");
  EXPECT_EQ(lines[20],
            "SD.  All distributions are defined by a mean and a SD except the uniform-bounded "
            "distribution.");
  EXPECT_EQ(lines[27],
            "Note that unrequired values are labelled 'Unused' whereas unset values are assigned "
            "an asterisk (*).");
}

TEST_F(SettingWindowTest, WindowItemsArrangeTheChildWindows) {
  Initialised(1);
  rt::Control* items[] = {&setting().mnuCascade, &setting().mnuTileHorizontal,
                          &setting().mnuTileVertical, &setting().mnuArrangeIcons};
  // Items are clicked in order, and host.lastArrange must equal each item's index, from 0 for
  // cascade to 3 for arrange icons.
  for (int k = 0; k < 4; ++k) {
    items[k]->Click();
    EXPECT_EQ(host.lastArrange, k);
  }
  EXPECT_EQ(setting().mnuCascade.Props().shortcut, "Shift+F5");
  EXPECT_EQ(setting().mnuU.Props().shortcut, "Ctrl+U");
}

}  // namespace
}  // namespace ostrivel::testing
