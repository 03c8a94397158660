// The algorithm data editor: opening for each caller, the grid as filled,
// closing, the option boxes, the tolerance dialogue and the minimisation log.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "editor_fixture.h"
#include "platform/runtime/format.h"
#include "platform/runtime/textfile.h"

namespace ostrivel::testing {
namespace {

namespace fs = std::filesystem;

// EditorTest adds nothing to the fixture; it exists so that LogTest below can derive from it.
class EditorTest : public EditorFixture {};

TEST_F(EditorTest, OpenedFromTheMenuFillsEverySectionAndHidesTheMenu) {
  OpenFromMenu();
  frmAlgo& a = algo();
  ASSERT_TRUE(a.IsLoaded());
  EXPECT_TRUE(a.VisibleState());
  EXPECT_EQ(a.CaptionState(), "Algorithm data file name is:  /data/run1.alg");
  EXPECT_EQ(a.LeftState(), 500);
  EXPECT_EQ(a.TopState(), 1500);
  EXPECT_EQ(a.WidthState(), 14250);
  EXPECT_EQ(a.fraEditBox.Props().left, 9750);
  EXPECT_EQ(a.ActiveControl(), "cmdFinish");
  // Opening from the menu keeps the menu loaded but hidden while the editor is up.
  EXPECT_TRUE(menu().IsLoaded());
  EXPECT_FALSE(menu().VisibleState());
  // The menu's open sets EditFromMenuOn to "on", and closing sets it back to "off".
  EXPECT_EQ(app.fw.EditFromMenuOn, "on");

  for (rt::Control* c : {&a.lblAbsRel, &a.txtAbsRel, &a.lblMaxIterations, &a.lblMaxFunctions,
                         &a.txtMaxFunctions, &a.lblTerminalFreq, &a.txtTerminalFreq,
                         &a.lblReduction, &a.txtReduction, &a.cmdOpenLog, &a.fraLog,
                         &a.lblFilename})
    EXPECT_TRUE(c->Props().enabled) << c->Name();
  // The fixture opens no log, so the close button and the file-frequency controls stay disabled.
  // The file frequency test below enables them with LogFileOpen.
  for (rt::Control* c : {&a.cmdCloseLog, &a.lblFileFreq, &a.txtFileFreq})
    EXPECT_FALSE(c->Props().enabled) << c->Name();
  EXPECT_EQ(a.lblAbsRel.Props().caption, "Absolute tolerance for convergence (TC):");
  // The tolerance 1e-4 is shown with three decimals in its exponent form. The reduction fraction
  // 0.1 is shown with four decimals as "0.1000".
  EXPECT_EQ(a.txtAbsRel.Props().text, "1.000E-04");
  EXPECT_EQ(a.txtMaxFunctions.Props().text, "9999");
  EXPECT_EQ(a.txtTerminalFreq.Props().text, "10");
  EXPECT_EQ(a.txtReduction.Props().text, "0.1000");
  // The file name box stays empty even though LogFileName holds "minimize.vlg", because no log is
  // open.
  EXPECT_EQ(a.txtFileName.Props().text, "");
  EXPECT_EQ(a.txtFileFreq.Props().text, "0");
  // The cell editor stays hidden until a cell is double-clicked.
  EXPECT_FALSE(a.txtValue.Props().visible);
  EXPECT_EQ(a.txtValue.Props().backColor, rt::RGB(255, 255, 192));
}

TEST_F(EditorTest, TheGridIsLaidOutAndFilledAsDesigned) {
  OpenFromMenu();
  rt::Grid& g = grid();
  // There are 35 rows: one heading row and one row for each of the 34 parameters.
  EXPECT_EQ(g.RowsState(), 35);
  EXPECT_EQ(g.FixedRowsState(), 1);
  EXPECT_EQ(g.TopRowState(), 1);
  EXPECT_EQ(g.LeftColState(), 1);
  EXPECT_EQ(g.Props().width, 9500);
  EXPECT_EQ(g.Props().height, 19 * g.RowHeightState(0) + 60);
  EXPECT_EQ(g.GridColorState(), rt::QBColor(8));
  const long widths[5] = {850, 1000, 1000, 500, 10000};
  const char* headings[5] = {"Parameter", "Value", "Step", "Fuse",
                             "Parameter description [null value; valid values]"};
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(g.ColWidthState(c), widths[c]);
    EXPECT_EQ(Cell(0, c), headings[c]);
    EXPECT_EQ(g.DrawnAlignment(0, c),
              c == 4 ? rt::flexAlignLeftCenter : rt::flexAlignCenterCenter);
    if (c > 0) {
      EXPECT_EQ(Back(0, c), rt::QBColor(7));
    }
  }
  // Rows: number, value, step, fuse code, description.
  EXPECT_EQ(Cell(5, 0), "5");
  // A nonzero value is formatted with NumFormat and drawn dark blue, so 0.25 shows as
  // "2.5000E-01".
  EXPECT_EQ(Cell(5, 1), "2.5000E-01");
  EXPECT_EQ(Fore(5, 1), kDarkBlue);
  EXPECT_EQ(Cell(5, 2), "5.0000E-02");
  EXPECT_EQ(Cell(6, 1), "-1.5000E+00");
  // A zero value or zero step is shown as a plain "0" in black, not in the exponent format.
  EXPECT_EQ(Cell(2, 1), "0");
  EXPECT_EQ(Fore(2, 1), kBlack);
  EXPECT_EQ(Cell(2, 2), "0");
  EXPECT_EQ(Fore(2, 2), kBlack);
  EXPECT_EQ(Cell(2, 3), "~~");
  EXPECT_EQ(Fore(2, 3), kBlack);
  EXPECT_EQ(Cell(7, 4), "Parameter 7");
  EXPECT_EQ(Fore(7, 4), kDarkBlue);
  EXPECT_EQ(g.DrawnAlignment(7, 4), rt::flexAlignLeftCenter);
  EXPECT_EQ(g.DrawnAlignment(7, 1), rt::flexAlignCenterCenter);
  EXPECT_EQ(app.fw.NumFormat, "0.0000E+00");
}

// Parameters 5 and 9 share code "A". Parameter 9 takes leader 5's value 0.25 and loses its step
// 0.5.
TEST_F(EditorTest, OpeningRegroupsTheFuseCodes) {
  auto& fw = app.fw;
  fw.ParFuse(5) = "A";
  fw.ParFuse(9) = "A";
  fw.ParValue(9) = 7;
  fw.ParStep(9) = 0.5;
  fw.ParFuse(12) = "B";  // used once: not fused
  OpenFromMenu();
  EXPECT_EQ(fw.ParValue(9), 0.25);
  EXPECT_EQ(fw.ParStep(9), 0);
  EXPECT_EQ(Cell(9, 1), "2.5000E-01");
  EXPECT_EQ(Cell(9, 2), "0");
  EXPECT_EQ(Cell(9, 3), "A");
  EXPECT_EQ(Fore(9, 3), kDarkBlue);
  EXPECT_EQ(fw.ParFuse(12), "~~");
  EXPECT_EQ(Cell(12, 3), "~~");
  EXPECT_EQ(Fore(12, 3), kBlack);
  // Parameter 9 lost its step when it joined the group, so only 5 and 6 keep nonzero steps and are
  // adjustable.
  EXPECT_EQ(fw.NAdj, 2);  // parameters 5 and 6
}

// A zero step proportion becomes 0.1 when the editor opens. Update leaves -0.3 as it is, so it is
// the open that replaces the zero.
TEST_F(EditorTest, StepProportionZeroReadsOneTenthOnceTheEditorWasOpened) {
  app.fw.StepProportion = 0;
  OpenFromMenu();
  EXPECT_EQ(app.fw.StepProportion, 0.1);
  app.fw.StepProportion = -0.3;
  algo().cmdUpdate.Click();
  EXPECT_EQ(app.fw.StepProportion, -0.3);
}

TEST_F(EditorTest, ClosingAlwaysTellsTheUserAndBringsTheMenuBack) {
  OpenFromMenu();
  app.fw.WaitFormClosed = false;
  Finish();
  EXPECT_FALSE(algo().IsLoaded());
  EXPECT_TRUE(app.fw.WaitFormClosed);
  EXPECT_TRUE(menu().IsLoaded());
  EXPECT_TRUE(menu().VisibleState());
  EXPECT_EQ(app.fw.EditFromMenuOn, "off");
  // The closing notice is shown even when nothing was changed.
  EXPECT_EQ(ports.transcript.back().style, 64);
  // The menu item and the close box close it the same way.
  OpenFromMenu();
  ports.Msg("Just so you know", rt::vbOK);
  algo().mnuFinish.Click();
  EXPECT_FALSE(algo().IsLoaded());
  OpenFromMenu();
  ports.Msg("Just so you know", rt::vbOK);
  // UserClose returns true, meaning the close box is not cancelled and the editor closes as Finish
  // does.
  EXPECT_TRUE(algo().UserClose());
  EXPECT_TRUE(menu().VisibleState());
}

// Each caller of the editor, as it prepares it, and what it finds.
TEST_F(EditorTest, EachCallerFindsItsSectionsAndLogControls) {
  // Locked sections 4 to 9 disable and blank the option boxes. The log controls work unless the
  // covariance or ranking caller is active, so an evaluation after a ranking edit has locked
  // options but a usable log.
  struct Case {
    const char* caller;
    int locks;  // flags 4 to 9
    const char* rank;
    const char* cov;
    bool optionsOpen, logUsable;
  } cases[] = {
      {"menu", 0, "off", "off", true, true},
      {"covariance", 1, "off", "on", false, false},
      {"evaluation", 0, "off", "off", true, true},
      {"evaluation after ranking edit", 1, "off", "off", false, true},
      {"ranking", 1, "on", "off", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caller);
    auto& fw = app.fw;
    LockOptions(c.locks);
    fw.EditFromRankOn = c.rank;
    fw.EditFromCovOn = c.cov;
    // Only the menu case marks the open as coming from the menu; the others open as their callers
    // leave the flags.
    fw.EditFromMenuOn = std::string(c.caller) == "menu" ? "on" : "off";
    fw.WaitFormClosed = false;
    // The editor is shown directly, not through the menu button, so the flags set above are
    // exactly what the editor sees.
    Show_AlgoEditor(app);
    frmAlgo& a = algo();
    for (rt::Control* box : {&a.lblAbsRel, &a.txtAbsRel, &a.lblMaxIterations,
                             &a.lblMaxFunctions, &a.txtMaxFunctions, &a.lblTerminalFreq,
                             &a.txtTerminalFreq, &a.lblReduction, &a.txtReduction})
      EXPECT_EQ(box->Props().enabled, c.optionsOpen) << box->Name();
    EXPECT_EQ(a.txtMaxFunctions.Props().text, c.optionsOpen ? "9999" : "");
    EXPECT_EQ(a.lblAbsRel.Props().caption,
              c.optionsOpen ? "Absolute tolerance for convergence (TC):" : "");
    EXPECT_EQ(a.cmdOpenLog.Props().enabled, c.logUsable);
    EXPECT_EQ(a.fraLog.Props().enabled, c.logUsable);
    EXPECT_FALSE(a.cmdCloseLog.Props().enabled);
    // The grid is always filled.
    EXPECT_EQ(Cell(5, 1), "2.5000E-01");
    EXPECT_EQ(Cell(5, 2), "5.0000E-02");
    EXPECT_EQ(Cell(5, 3), "~~");
    Finish();
    EXPECT_TRUE(fw.WaitFormClosed);
    EXPECT_EQ(fw.EditFromCovOn, "off");
    EXPECT_EQ(fw.EditFromRankOn, c.rank);  // the ranking window's unload resets it
    // The locks are cleared so the next case starts from the fixture's unlocked state.
    LockOptions(0);
  }
}

TEST_F(EditorTest, AWaitingEvaluationResumesWhenTheEditorCloses) {
  auto& fw = app.fw;
  fw.WaitFormClosed = false;
  app.services.editor->Show_AlgoEditor();
  ASSERT_TRUE(algo().IsLoaded());
  int waited = 0;
  // The scripted ports run onWait while they wait. Finish closes the editor and sets
  // WaitFormClosed, so the wait ends after one pass.
  ports.onWait = [&] {
    ++waited;
    Finish();
  };
  app.ports.WaitUntil([&] { return fw.WaitFormClosed; });
  EXPECT_EQ(waited, 1);
  EXPECT_FALSE(algo().IsLoaded());
  EXPECT_TRUE(ports.Done());
}

TEST_F(EditorTest, ClosingAnEditOfTheRankingWindowReturnsToIt) {
  int returned = 0;
  // The hook replaces the return to the ranking window with a counter, so the test can see whether
  // closing called it.
  Hook<MultimodelHook>(app).on.ReturnToRank = [&] { ++returned; };
  app.fw.EditFromRankOn = "on";
  LockOptions(1);
  Show_AlgoEditor(app);
  Finish();
  EXPECT_EQ(returned, 1);
  EXPECT_EQ(app.fw.EditFromRankOn, "on");
  // The flags stay set: a later evaluation finds the options locked.
  app.fw.EditFromRankOn = "off";
  Show_AlgoEditor(app);
  EXPECT_FALSE(algo().txtMaxFunctions.Props().enabled);
  EXPECT_TRUE(algo().cmdOpenLog.Props().enabled);
  Finish();
  // The second close runs with EditFromRankOn off, so the return is not called again.
  EXPECT_EQ(returned, 1);
}

TEST_F(EditorTest, UpdateEditsRegroupsAndRefillsTheGrid) {
  OpenFromMenu();
  auto& fw = app.fw;
  fw.ParFuse(5) = "C";
  fw.ParFuse(6) = "C";
  // Unfuse sets every code to "~~" and draws it in light red.
  algo().mnuUnFuse.Click();  // every code "~~" in light red
  EXPECT_EQ(Fore(5, 3), kLightRed);
  fw.ParFuse(5) = "C";
  fw.ParFuse(6) = "C";
  // Update regroups the codes set again above, so parameter 6 takes leader 5's value 0.25 and a
  // zero step, and the grid is refilled in its normal colours.
  algo().cmdUpdate.Click();
  EXPECT_EQ(fw.ParValue(6), 0.25);
  EXPECT_EQ(fw.ParStep(6), 0);
  EXPECT_EQ(Cell(6, 1), "2.5000E-01");
  EXPECT_EQ(Cell(6, 2), "0");
  EXPECT_EQ(Fore(6, 2), kBlack);
  EXPECT_EQ(Fore(6, 3), kDarkBlue);
  EXPECT_EQ(Fore(7, 3), kBlack);  // the unfuse marks are gone
  EXPECT_TRUE(algo().IsLoaded());
  EXPECT_TRUE(ports.Done());
}

TEST_F(EditorTest, ClosingRegroupsTheFuseCodes) {
  OpenFromMenu();
  auto& fw = app.fw;
  fw.ParFuse(3) = "Q";
  fw.ParFuse(20) = "Q";
  fw.ParStep(20) = 0.4;
  fw.ParFuse(21) = "Z";
  Finish();
  // Parameter 20 joins parameter 3 in group Q and takes its value 2 and a zero step. "Z" is used
  // only once, so it is reset; its group still counts, giving 2 groups.
  EXPECT_EQ(fw.ParValue(20), 2);
  EXPECT_EQ(fw.ParStep(20), 0);
  EXPECT_EQ(fw.ParFuse(21), "~~");
  EXPECT_EQ(fw.NFuseGroups, 2);
}

// ---------------------------------------------------------------- tolerance

TEST_F(EditorTest, ToleranceDialogueAnswers) {
  struct Case {
    double before;
    int typeAnswer;
    const char* size;
    double after;
    const char* question;
  } cases[] = {
      {1e-4, rt::vbYes, "", 1e-4, "Current tolerance type is ABSOLUTE.\r\n\r\nDo you want to change to RELATIVE?"},
      {1e-4, rt::vbNo, "5E-3", 0.005, nullptr},
      {1e-4, rt::vbYes, "5E-3", -0.005, nullptr},
      {-1e-4, rt::vbYes, "5E-3", 0.005, "Current tolerance type is RELATIVE.\r\n\r\nDo you want to change to ABSOLUTE?"},
      {-1e-4, rt::vbNo, "-2E-4", -2e-4, nullptr},
      {1e-4, rt::vbNo, "0", 1e-06, nullptr},
      {1e-4, rt::vbYes, "abc", -1e-06, nullptr},
      {1e-4, rt::vbNo, "1E-9", 1e-06, nullptr},
      {1e-4, rt::vbNo, " 3e-2xyz", 0.03, nullptr},
      {1e-4, rt::vbNo, "1E999", 1e-4, nullptr},
  };
  OpenFromMenu();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    app.fw.ConvergenceTC = c.before;
    if (c.question)
      ports.Msg("Change the tolerance for convergence", c.question, c.typeAnswer);
    else
      ports.Msg("Change the tolerance for convergence", c.typeAnswer);
    ports.Input("Change the tolerance for convergence", c.size);
    algo().txtAbsRel.Click();
    EXPECT_DOUBLE_EQ(app.fw.ConvergenceTC, c.after);
    // The box always shows the size without its sign; the label tells the type.
    EXPECT_EQ(algo().txtAbsRel.Props().text, rt::Format(std::fabs(c.after), "0.000E+00"));
    EXPECT_EQ(algo().lblAbsRel.Props().caption,
              c.after < 0 ? "Relative tolerance for convergence (TC):"
                          : "Absolute tolerance for convergence (TC):");
    EXPECT_TRUE(ports.Done());
  }
  // The question's style and the size prompt with its proposal.
  const auto& t = ports.transcript;
  // The second-to-last entry is the type question and the last is the size prompt. The prompt
  // quotes the last case's tolerance, 1e-4, as "1.0E-04".
  EXPECT_EQ(t[t.size() - 2].style, 36);
  EXPECT_EQ(t.back().text, "Current tolerance is 1.0E-04  (Minimum allowed is 1E-06)");
}

// ---------------------------------------------------------------- option boxes

TEST_F(EditorTest, OptionBoxesStoreRoundedNumbersAndRefuseOthers) {
  // Each case starts from the value the previous case left. Halves round to even: 2.5 gives 2, 3.5
  // gives 4, and 500.5 gives 500. An accepted box keeps the text as typed. A refused entry puts
  // the stored value back in the box, with a message and focus returned to the box only for a
  // negative or too large number. Text that is not a number is refused without a message.
  struct Case {
    const char* box;
    const char* typed;
    double stored;     // the variable afterwards
    const char* shown; // the box afterwards
    const char* title; // message box, or nullptr
    const char* text;
  } cases[] = {
      {"txtTerminalFreq", "2.5", 2, "2.5", nullptr, nullptr},
      {"txtTerminalFreq", "3.5", 4, "3.5", nullptr, nullptr},
      {"txtTerminalFreq", "0", 0, "0", nullptr, nullptr},
      {"txtTerminalFreq", "-1", 0, "0", "Change the terminal display frequency", "Frequency must be positive"},
      {"txtTerminalFreq", "abc", 0, "0", nullptr, nullptr},
      {"txtTerminalFreq", "", 0, "0", nullptr, nullptr},
      {"txtTerminalFreq", "40000", 0, "0", "Change the terminal display frequency", "Frequency must not exceed 32767"},
      {"txtTerminalFreq", "32767", 32767, "32767", nullptr, nullptr},
      {"txtMaxFunctions", "500.5", 500, "500.5", nullptr, nullptr},
      {"txtMaxFunctions", "-0.4", 500, "500", "Change the maximum # of function calls", "Maximum number of functions must be positive"},
      {"txtMaxFunctions", "3E9", 500, "500", "Change the maximum # of function calls", "Maximum number of functions must not exceed 2147483647"},
      {"txtMaxFunctions", "x1", 500, "500", nullptr, nullptr},
      {"txtReduction", "0.12345", 0.12345, "0.12345", nullptr, nullptr},
      {"txtReduction", "-0.5", 0.12345, "0.1235", "Change the step size reduction fraction", "Fraction must be positive"},
      {"txtReduction", "1/2", 0.12345, "0.1235", nullptr, nullptr},
      {"txtReduction", "0", 0, "0", nullptr, nullptr},
  };
  OpenFromMenu();
  auto& fw = app.fw;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " " + c.typed);
    rt::Control* box = algo().FindControl(c.box);
    ASSERT_NE(box, nullptr);
    if (c.title) ports.Msg(c.title, c.text, rt::vbOK);
    box->UserSetText(c.typed);
    box->LostFocus();
    // The box's name picks the variable that box writes to.
    const double now = std::string(c.box) == "txtTerminalFreq"   ? fw.TerminalFreq
                       : std::string(c.box) == "txtMaxFunctions" ? fw.MaxIterations
                                                                 : fw.StepReductionFraction;
    EXPECT_EQ(now, c.stored);
    EXPECT_EQ(box->Props().text, c.shown);
    if (c.title) {
      EXPECT_EQ(algo().ActiveControl(), c.box);
      EXPECT_EQ(ports.transcript.back().style, 64);
    }
    EXPECT_TRUE(ports.Done());
  }
}

// The fraction is stored in full (0.12345) and only shown rounded to four decimals when the editor
// opens again.
TEST_F(EditorTest, TheFractionTypedIsKeptAndShownRoundedAtTheNextOpening) {
  OpenFromMenu();
  algo().txtReduction.UserSetText("0.12345");
  algo().txtReduction.LostFocus();
  Finish();
  EXPECT_EQ(app.fw.StepReductionFraction, 0.12345);
  OpenFromMenu();
  EXPECT_EQ(algo().txtReduction.Props().text, "0.1235");
}

TEST_F(EditorTest, FileFrequencyBoxStoresWhileTheLogIsOpen) {
  // Setting LogFileOpen without opening a file is enough to enable the frequency box. The flag is
  // cleared at the end so nothing later sees an open log.
  app.fw.LogFileOpen = true;
  app.fw.FileFreq = 10;
  OpenFromMenu();
  EXPECT_TRUE(algo().txtFileFreq.Props().enabled);
  EXPECT_EQ(algo().txtFileFreq.Props().text, "10");
  algo().txtFileFreq.UserSetText("4.5");
  algo().txtFileFreq.LostFocus();
  // 4.5 rounds to the even 4. The -3 below is refused, and the box shows the stored 4 again.
  EXPECT_EQ(app.fw.FileFreq, 4);
  ports.Msg("Change the file write frequency", "Frequency must be positive", rt::vbOK);
  algo().txtFileFreq.UserSetText("-3");
  algo().txtFileFreq.LostFocus();
  EXPECT_EQ(app.fw.FileFreq, 4);
  EXPECT_EQ(algo().txtFileFreq.Props().text, "4");
  app.fw.LogFileOpen = false;
}

// ---------------------------------------------------------------- the log

class LogTest : public EditorTest {
 protected:
  LogTest() {
    // The random seed and the test name go into the directory name, so each test works in its own
    // directory.
    dir = fs::temp_directory_path() /
          ("ostrivel_log_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~LogTest() override {
    // The log is closed first, so the file inside dir is released before the directory is removed.
    app.LogFile.Close();
    fs::remove_all(dir);
  }
  std::string Path(const std::string& name) { return (dir / name).string(); }
  fs::path dir;
};

TEST_F(LogTest, OpeningTheProposedLogEmptiesItAndClosingKeepsTheName) {
  {
    std::ofstream old(Path("minimize.vlg"));
    old << "old progress\n";
  }
  OpenFromMenu();
  const std::string name = Path("minimize.vlg");
  ports.Save(name).Msg("Log file management", "The log file " + name + " is now open for output",
                       rt::vbOK);
  algo().cmdOpenLog.Click();
  // The save dialog is second to last in the transcript, because the open message comes after it.
  const auto& dialog = ports.transcript[ports.transcript.size() - 2].dialog;
  EXPECT_EQ(dialog.title, "Save minimization progress in...");
  EXPECT_EQ(dialog.filter, "All files (*.*)|*.*|Ostrivel log files (*.vlg)|*.vlg");
  EXPECT_EQ(dialog.filterIndex, 2);
  EXPECT_EQ(dialog.fileName, "minimize.vlg");
  EXPECT_TRUE(dialog.overwritePrompt);
  EXPECT_TRUE(dialog.save);  // a save dialog: its button says "Save"
  EXPECT_FALSE(dialog.mustExist);
  auto& fw = app.fw;
  EXPECT_TRUE(fw.LogFileOpen);
  // Opening the log sets the file frequency to 10, though it was 0 before.
  EXPECT_EQ(fw.FileFreq, 10);
  EXPECT_EQ(fw.LogFileName, name);
  // The log is opened empty, so the old progress text is gone.
  EXPECT_EQ(fs::file_size(name), 0u);
  frmAlgo& a = algo();
  EXPECT_EQ(a.txtFileFreq.Props().text, "10");
  EXPECT_EQ(a.txtFileName.Props().text, name);
  EXPECT_TRUE(a.cmdCloseLog.Props().enabled);
  EXPECT_FALSE(a.cmdOpenLog.Props().enabled);
  EXPECT_TRUE(a.txtFileFreq.Props().enabled);
  EXPECT_TRUE(a.lblFileFreq.Props().enabled);

  // The log stays open across openings of the editor.
  Finish();
  OpenFromMenu();
  EXPECT_EQ(algo().txtFileName.Props().text, name);
  EXPECT_EQ(algo().txtFileFreq.Props().text, "10");
  EXPECT_TRUE(algo().cmdCloseLog.Props().enabled);
  app.LogFile.Print("block");

  ports.Msg("Log file management", "The old log file " + name + " is now closed for input",
            rt::vbOK);
  algo().cmdCloseLog.Click();
  EXPECT_FALSE(fw.LogFileOpen);
  EXPECT_FALSE(app.LogFile.IsOpen());
  EXPECT_EQ(fw.FileFreq, 0);
  // Closing keeps LogFileName, so the same name is proposed at the next open.
  EXPECT_EQ(fw.LogFileName, name);
  EXPECT_EQ(algo().txtFileName.Props().text, "");
  EXPECT_EQ(algo().txtFileFreq.Props().text, "0");
  EXPECT_FALSE(algo().cmdCloseLog.Props().enabled);
  EXPECT_TRUE(algo().cmdOpenLog.Props().enabled);
  EXPECT_FALSE(algo().txtFileFreq.Props().enabled);
  // "block" is 5 bytes and the line ends with CR LF, giving 7 bytes.
  EXPECT_EQ(fs::file_size(name), 7u);  // "block" CR LF
}

// Loading or saving algorithm data while a log is open changes the proposed
// log name; closing names the file that was open.
TEST_F(LogTest, ClosingNamesTheFileThatWasOpen) {
  OpenFromMenu();
  const std::string name = Path("run7.vlg");
  ports.Save(name).Msg("Log file management", rt::vbOK);
  algo().cmdOpenLog.Click();
  // The name changes while the log is open; the close message below still names the file that is
  // actually open.
  app.fw.LogFileName = "minimize.vlg";  // as a load of algorithm data leaves it
  ports.Msg("Log file management", "The old log file " + name + " is now closed for input",
            rt::vbOK);
  algo().cmdCloseLog.Click();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(app.fw.LogFileName, "minimize.vlg");
}

TEST_F(LogTest, TheLogNameGetsItsExtensionExactly) {
  struct Case {
    const char* chosen;
    const char* opened;
  } cases[] = {{"run2", "run2.vlg"}, {"run2.VLG", "run2.VLG.vlg"}, {"run3.vlg", "run3.vlg"},
               {"vlg", "vlg.vlg"}};
  OpenFromMenu();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    ports.Save(Path(c.chosen)).Msg("Log file management", rt::vbOK);
    algo().cmdOpenLog.Click();
    EXPECT_EQ(app.fw.LogFileName, Path(c.opened));
    EXPECT_TRUE(fs::exists(Path(c.opened)));
    ports.Msg("Log file management", rt::vbOK);
    algo().cmdCloseLog.Click();
  }
  EXPECT_EQ(LogNameFor(".vlg"), ".vlg");
  EXPECT_EQ(LogNameFor(""), ".vlg");
}

TEST_F(LogTest, CancelOrAnUnwritableFileLeavesTheLogAsItWas) {
  OpenFromMenu();
  // A cancelled dialog opens nothing and shows no message.
  ports.Save(std::nullopt);
  algo().cmdOpenLog.Click();
  EXPECT_FALSE(app.fw.LogFileOpen);
  EXPECT_EQ(app.fw.LogFileName, "minimize.vlg");
  EXPECT_TRUE(algo().cmdOpenLog.Props().enabled);

  // The folder does not exist, so the file cannot be created. The message names the file, and the
  // log state stays as it was.
  const std::string bad = Path("no_such_folder/run.vlg");
  ports.Save(bad).Msg("Log file management",
                      "The log file " + bad + " cannot be opened for output", rt::vbOK);
  algo().cmdOpenLog.Click();
  EXPECT_EQ(ports.transcript.back().style, 48);
  EXPECT_FALSE(app.fw.LogFileOpen);
  EXPECT_EQ(app.fw.FileFreq, 0);
  EXPECT_EQ(app.fw.LogFileName, "minimize.vlg");
  EXPECT_TRUE(algo().cmdOpenLog.Props().enabled);
  EXPECT_FALSE(algo().cmdCloseLog.Props().enabled);
  EXPECT_EQ(algo().txtFileFreq.Props().text, "0");
}

TEST_F(LogTest, OpeningAgainWhileTheLogIsOpenChangesNothing) {
  OpenFromMenu();
  const std::string first = Path("first.vlg");
  ports.Save(first).Msg("Log file management", rt::vbOK);
  algo().cmdOpenLog.Click();
  Finish();
  // An evaluation after an edit from the ranking window: the log buttons keep
  // their design state, so "&Open" is enabled although the log is open.
  LockOptions(1);
  // The locked evaluation keeps the log buttons in their design state. The attempt below leaves
  // the first log open and never creates the second file, though the message says it cannot be
  // opened.
  Show_AlgoEditor(app);
  ASSERT_TRUE(algo().cmdOpenLog.Props().enabled);
  const std::string second = Path("second.vlg");
  ports.Save(second).Msg("Log file management",
                         "The log file " + second + " cannot be opened for output", rt::vbOK);
  algo().cmdOpenLog.Click();
  EXPECT_TRUE(app.fw.LogFileOpen);
  EXPECT_EQ(app.fw.LogFileName, first);
  EXPECT_EQ(app.LogFile.Path(), first);
  EXPECT_EQ(app.fw.FileFreq, 10);
  EXPECT_FALSE(fs::exists(second));
  LockOptions(0);
}

TEST_F(LogTest, ANameReadFromTheFileIsProposedWithoutItsBlanks) {
  // The leading blanks are dropped from the name the dialog proposes.
  app.fw.LogFileName = "  minimize.vlg";
  OpenFromMenu();
  ports.Save(std::nullopt);
  algo().cmdOpenLog.Click();
  EXPECT_EQ(ports.transcript.back().dialog.fileName, "minimize.vlg");
}

TEST_F(LogTest, QuittingClosesAnOpenLog) {
  OpenFromMenu();
  ports.Save(Path("q.vlg")).Msg("Log file management", rt::vbOK);
  algo().cmdOpenLog.Click();
  ASSERT_TRUE(app.LogFile.IsOpen());
  // No is the answer to the algorithm-data question, so no save dialog appears before the end.
  ports.Msg("Exit Ostrivel", rt::vbYes).Msg("What about algorithm data?", rt::vbNo);
  EXPECT_THROW(algo().mnuExit.Click(), ProgramEnded);
  EXPECT_FALSE(app.LogFile.IsOpen());
  EXPECT_FALSE(app.fw.LogFileOpen);
}

TEST_F(EditorTest, WindowMenuArrangesTheChildWindows) {
  OpenFromMenu();
  const std::pair<rt::Control*, int> items[] = {{&algo().mnuCascade, 0},
                                                {&algo().mnuTileHorizontal, 1},
                                                {&algo().mnuTileVertical, 2},
                                                {&algo().mnuArrangeIcons, 3}};
  // Each Window menu item passes its own arrangement number to the host, which records the last
  // one in lastArrange.
  for (const auto& [item, how] : items) {
    item->Click();
    EXPECT_EQ(host.lastArrange, how);
  }
  EXPECT_EQ(algo().mnuFraction.Props().caption, "Change step size &proportion");
  EXPECT_EQ(algo().mnuFraction.Props().shortcut, "Ctrl+P");
  EXPECT_EQ(algo().mnuCascade.Props().shortcut, "Shift+F5");
}

}  // namespace
}  // namespace ostrivel::testing
