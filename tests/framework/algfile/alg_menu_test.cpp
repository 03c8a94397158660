// The main menu's load command and the quit dialogue with real algorithm files.
#include "alg_fixture.h"
#include "framework/frmAlgo.h"

namespace ostrivel::testing {
namespace {

class AlgMenuTest : public AlgFixture {
 protected:
  // good3.alg with another tolerance text in columns 1-14 of its tolerance line.
  std::string WithTolerance(const std::string& tolerance) {
    // The copy is written to the test's own temporary directory, so the fixture file itself is
    // never changed.
    std::string bytes = Bytes(Fixture("good3.alg"));
    const std::string old = " 1.0000000E-05  Tolerance";
    const auto at = bytes.find(old);
    EXPECT_NE(at, std::string::npos);
    // The replaced text starts with its blank, so its 14 characters are the whole tolerance field.
    // The new text is right-aligned with leading blanks, so "5.0000000E-07" (13 characters)
    // becomes " 5.0000000E-07".
    bytes.replace(at, 14, std::string(14 - tolerance.size(), ' ') + tolerance);
    const std::string path = Temp("tolerance.alg");
    WriteBytes(path, bytes);
    return path;
  }
  void LoadThroughMenu(const std::string& path) {
    // Answers are queued in the order the load asks for them: first the "Load algorithm data"
    // question, answered Yes, then the open dialog, answered with path.
    ports.Msg("Load algorithm data", rt::vbYes).Open(path);
    menu().cmdLoadAlg.Click();
  }
};

// Each case puts a tolerance into good3.alg and loads it through the menu. A nonzero tolerance
// smaller than 1E-06 in size is raised to 1E-06 and keeps its sign, so 5E-07 loads as 1E-06 and
// -5E-07 as -1E-06. Zero stays zero, and 1E-06 and -2E-06 pass unchanged.
TEST_F(AlgMenuTest, LoadRaisesATinyToleranceToOneMillionth) {
  struct Case {
    const char* inFile;
    double loaded;
  } cases[] = {
      {"5.0000000E-07", 1E-06}, {"-5.0000000E-07", -1E-06}, {"0.0000000E+00", 0},
      {"1.0000000E-06", 1E-06}, {"-2.0000000E-06", -2E-06},
  };
  for (const Case& c : cases) {
    // The model is rebuilt on every pass, so each load starts from a freshly sized model with the
    // menu shown.
    Model(3);
    LoadThroughMenu(WithTolerance(c.inFile));
    EXPECT_EQ(app.fw.InputFailed, 0) << c.inFile;
    EXPECT_EQ(app.fw.ConvergenceTC, c.loaded) << c.inFile;
  }
}

// The name holds a blank and two dots. Only the last extension is dropped, so "my run.v2.alg"
// gives the base name "my run.v2".
TEST_F(AlgMenuTest, LoadShowsTheBaseNameAndEnablesTheOperations) {
  Model(3);
  // MinArraysReady is set to 1 so that the test can see the load reset it to 0.
  app.fw.MinArraysReady = 1;
  const std::string path = Temp("my run.v2.alg");
  WriteBytes(path, Bytes(Fixture("good3.alg")));
  LoadThroughMenu(path);
  EXPECT_EQ(app.fw.AlgFileName, path);
  EXPECT_EQ(app.fw.AlgBaseName, "my run.v2");
  EXPECT_EQ(main().stbMain1.Props().panels[0], "Algorithm file: my run.v2");
  EXPECT_EQ(app.fw.MinArraysReady, 0);
  EXPECT_EQ(app.fw.ParValue(2), -2.5);
  EXPECT_EQ(menu().ActiveControl(), "cmdEditAlg");
  for (rt::Control* c : {&menu().cmdEditAlg, &menu().cmdSaveAlg, &menu().cmdSimplex,
                         &menu().cmdMarquardt, &menu().cmdUserSummary, &menu().cmdRank})
    EXPECT_TRUE(c->Props().enabled) << c->Name();
}

// The previous names and status text are set first, so the test can check that a failed read
// leaves them as they were.
TEST_F(AlgMenuTest, AFileTheReaderRejectsKeepsTheNamesTheStatusBarAndTheButtons) {
  Model(3);
  main().stbMain1.SetPanel(1, "Algorithm file: previous");
  app.fw.AlgBaseName = "previous";
  app.fw.AlgFileName = "/runs/previous.alg";
  // There are three scripted exchanges: the question, the open dialog with a file that ends too
  // early, and the failure message acknowledged with OK.
  ports.Msg("Load algorithm data", rt::vbYes)
      .Open(Fixture("too_few.alg"))
      .Msg("Algorithm file - information input failed", rt::vbOK);
  menu().cmdLoadAlg.Click();
  EXPECT_EQ(app.fw.InputFailed, 1);
  // The next save proposes, and the editor's title shows, the file the data came from.
  EXPECT_EQ(app.fw.AlgBaseName, "previous");
  EXPECT_EQ(app.fw.AlgFileName, "/runs/previous.alg");
  // The message says where the reading stopped.
  EXPECT_NE(ports.transcript.back().text.find("too_few.alg ends after line 9"), std::string::npos);
  EXPECT_EQ(main().stbMain1.Props().panels[0], "Algorithm file: previous");
  EXPECT_TRUE(menu().VisibleState());
  EXPECT_TRUE(menu().cmdLoadAlg.Props().enabled);
  EXPECT_TRUE(menu().cmdInitialize.Props().enabled);
  // No load has succeeded in this test, so editing stays disabled while loading and initialising
  // remain enabled.
  EXPECT_FALSE(menu().cmdEditAlg.Props().enabled);

  // This notice is used up between the editor's show and its unload below; ports.Done() at the end
  // checks that it was asked for.
  ports.Msg("Just so you know", rt::vbOK);
  app.services.editor->Show_AlgoEditor();
  EXPECT_EQ(app.Form<frmAlgo>().CaptionState(),
            "Algorithm data file name is:  /runs/previous.alg");
  app.Form<frmAlgo>().Unload();
  // The save dialog is cancelled, because only the file name the dialog proposes matters here.
  ports.Save(std::nullopt);
  menu().cmdSaveAlg.Click();
  EXPECT_EQ(ports.transcript.back().dialog.fileName, "/runs/previous.alg");
  EXPECT_TRUE(ports.Done());
}

// gone.alg is never written, so opening it fails after the question has been answered.
TEST_F(AlgMenuTest, AFileThatCannotBeOpenedEndsTheLoadWithoutAMessage) {
  Model(3);
  const std::string path = Temp("gone.alg");
  app.fw.AlgFileName = "/runs/previous.alg";
  LoadThroughMenu(path);
  // Only the load question appears; the failed open shows no message of its own.
  EXPECT_EQ(ports.MessageTitles().size(), 1u);  // only the question
  EXPECT_EQ(app.fw.AlgFileName, "/runs/previous.alg");
  // Nothing in this test has set the status panel, and the failed open leaves it empty.
  EXPECT_EQ(main().stbMain1.Props().panels[0], "");
  EXPECT_TRUE(menu().cmdLoadAlg.Props().enabled);
  EXPECT_TRUE(menu().cmdInitialize.Props().enabled);
}

TEST_F(AlgMenuTest, SaveButtonWritesTheFileAndShowsItsName) {
  Model(2);
  app.fw.LogFileName = "minimize.vlg";
  const std::string path = Temp("saved.alg");
  ports.Save(path);
  menu().cmdSaveAlg.Click();
  EXPECT_TRUE(rt::FileExists(path));
  // The status bar shows the base name "saved", without the .alg extension.
  EXPECT_EQ(main().stbMain1.Props().panels[0], "Algorithm file: saved");
  EXPECT_EQ(menu().ActiveControl(), "cmdOneFunction");
}

TEST_F(AlgMenuTest, QuittingWithYesToAlgorithmDataWritesTheFileBeforeTheEnd) {
  Model(1);
  app.fw.ParValue(1) = 0.75;
  app.fw.ParFuse(1) = "~~";
  app.fw.LogFileName = "minimize.vlg";
  app.fw.MaxIterations = 9999;
  const std::string path = Temp("at quit.alg");
  ports.Msg("Exit Ostrivel", rt::vbYes)
      .Msg("What about algorithm data?", "Save algorithm data?", rt::vbYes)
      .Save(path);
  // The end of the program reaches the test as a ProgramEnded exception, and ports.ends counts it.
  EXPECT_THROW(menu().cmdQuit.Click(), ProgramEnded);
  EXPECT_EQ(ports.ends, 1);
  const std::string bytes = Bytes(path);
  // The first 38 bytes are the count 1 right-aligned in 14 columns, two blanks, the 20-character
  // label and CR LF: 14 + 2 + 20 + 2 = 38.
  EXPECT_EQ(bytes.substr(0, 38), "             1  Number of parameters\r\n");
  // The value 0.75 is written in exponent form, followed by the zero step, the code "~~" and the
  // line's label.
  EXPECT_NE(bytes.find(" 7.5000000E-01   0.0000000E+00  ~~  Value, step then link for \r\n"),
            std::string::npos);
}

// Nothing was saved: the program goes on, so the data are not lost.
TEST_F(AlgMenuTest, QuittingStopsWhenTheSaveIsCancelled) {
  Model(1);
  ports.Msg("Exit Ostrivel", rt::vbYes).Msg("What about algorithm data?", rt::vbYes).Save(
      std::nullopt);
  // The main window's Exit item leads to the same quit dialogue as the menu's Quit button.
  EXPECT_NO_THROW(main().mnuExit.Click());
  EXPECT_EQ(ports.ends, 0);
  // The cancelled dialog leaves AlgFileName with no chosen path in it.
  EXPECT_EQ(app.fw.AlgFileName, "12140905");
}

}  // namespace
}  // namespace ostrivel::testing
