// The covariance windows: the progress window's stop button and geometry,
// the chooser's buttons, the report on screen, and the covariance file.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cov_fixture.h"
#include "framework/report_save.h"
#include "tests/support/failing_saves.h"

namespace ostrivel::testing {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class WindowsTest : public CovFixture {
 protected:
  // A completed run on a quadratic in two of three parameters.
  void CompletedRun() {
    Parameters({0.5, 9, -0.25}, {0.1, 0, 0.2});
    objective = [](const rt::Array<double>& P) {
      const double x = P(1), y = P(3);
      return 3 * x * x + 2 * x * y + y * y + 10;
    };
    main().InitializeAlready = true;
    app.fw.AlgFileName = "/data/broods.alg";
    app.fw.AlgBaseName = "broods";
    menu().Unload();
    menu().Show();
    ScriptNumericalRun();
    menu().cmdCovariance.Click();
    ASSERT_TRUE(ports.Done());
    ASSERT_TRUE(app.IsLoaded<frmCovDisplay>());
  }
  std::string TempPath(const char* name) {
    return ::testing::TempDir() + "/" + name;
  }
};

TEST_F(WindowsTest, ProgressWindowLayout) {
  data().Load();
  EXPECT_EQ(data().CaptionState(), "Covariance calculations");
  EXPECT_EQ(data().LeftState(), 100);
  EXPECT_EQ(data().TopState(), 500);
  EXPECT_EQ(data().WidthState(), 15000);
  EXPECT_EQ(data().cmdStop.Props().width, 15000);
  EXPECT_EQ(data().cmdStop.Props().caption, "&Interrupt these calculations");
  EXPECT_EQ(data().rtbCovData.Props().width, 15000 - 120);
  EXPECT_EQ(data().rtbCovData.Props().height,
            data().HeightState() - data().cmdStop.Props().height - 400);
  EXPECT_EQ(data().rtbCovData.Props().fontName, "Courier New");
  // A window too low for the pane keeps the pane's last height.
  const long h = data().rtbCovData.Props().height;
  data().HostResized(9000, 500);
  EXPECT_EQ(data().rtbCovData.Props().width, 9000 - 120);
  EXPECT_EQ(data().rtbCovData.Props().height, h);
}

TEST_F(WindowsTest, ChooserScreenSaveAndFinish) {
  CompletedRun();
  EXPECT_EQ(display().CaptionState(), "Covariance data");
  EXPECT_EQ(display().LeftState(), 11000);
  EXPECT_EQ(display().TopState(), 1200);
  EXPECT_EQ(display().ActiveControl(), "cmdScreen");
  EXPECT_EQ(display().txtExplain.Props().text.substr(0, 60),
            "If the results for numerically calculated SEs etc. are simil");
  EXPECT_NE(display().txtExplain.Props().text.find(
                "estimates' from the Main Menu, then use maximum-likelihood or Bayesian "
                "utilities to evaluate parameter uncertainty."),
            std::string::npos);
  EXPECT_EQ(display().cmdFile.Props().toolTip, "Saves the (possibly edited) covariance output");
  EXPECT_FALSE(display().cmdFile.Props().enabled);
  // The pane holds the progress of the three grids.
  EXPECT_EQ(Pane().substr(0, 51), "\r\nNow calculating -ln[likelihood] on grid #1\r\nAvera");

  display().cmdScreen.Click();
  EXPECT_TRUE(display().cmdScreen.Props().enabled);
  EXPECT_TRUE(display().cmdFile.Props().enabled);
  EXPECT_EQ(Pane(), app.fw.ReportText);
  EXPECT_EQ(Pane().substr(0, 40), "Parameter values, step sizes, link codes");
  EXPECT_EQ(data().cmdStop.Props().caption, kCovSaveHint);
  EXPECT_EQ(app.fw.NumFormat, "0.0000000E+00");
  EXPECT_EQ(Panel(1), "");

  // The stop button now only brings the chooser forward.
  const int z = display().ZOrderSerial();
  data().cmdStop.Click();
  EXPECT_FALSE(app.fw.InterruptCovariance);
  EXPECT_GT(display().ZOrderSerial(), z);

  // Save: the dialog as documented, the header pair in the pane and the file.
  const std::string path = TempPath("ChooserScreenSaveAndFinish.cov");
  std::remove(path.c_str());
  ports.Save(path);
  display().cmdFile.Click();
  const rt::FileDialogRequest& rq = ports.transcript.back().dialog;
  EXPECT_EQ(rq.title, "Save covariance data in...");
  EXPECT_EQ(rq.filter,
            "All files (*.*)|*.*|Covariance files (*.cov)|*.cov|Named for algorithm file "
            "(broods.*)|broods.*|");
  EXPECT_EQ(rq.filterIndex, 3);
  EXPECT_EQ(rq.fileName, "12140905.cov");
  EXPECT_TRUE(rq.overwritePrompt);
  const std::string saved = ReadFile(path);
  EXPECT_EQ(saved, "Originally saved with the file name: " + path + "\r\n\r\n" + app.fw.ReportText);
  EXPECT_EQ(Pane(), saved);
  const std::vector<std::string> lines = Lines(saved);
  EXPECT_EQ(lines[2].substr(0, 16), "Parameter values");

  // A second save from the same pane (after an edit by the user, with the
  // pane's own line ends) keeps exactly one header pair.
  data().rtbCovData.UserSetText("Originally saved with the file name: " + path +
                                "\n\nParameter values edited\nline two\n");
  const std::string second = TempPath("ChooserScreenSaveAndFinish2.cov");
  ports.Save(second);
  display().cmdFile.Click();
  EXPECT_EQ(ReadFile(second), "Originally saved with the file name: " + second +
                                  "\r\n\r\nParameter values edited\r\nline two\r\n");

  // Cancel changes nothing.
  const std::string before = Pane();
  ports.Save(std::nullopt);
  const std::size_t shown = ports.transcript.size();
  display().cmdFile.Click();
  EXPECT_EQ(Pane(), before);
  EXPECT_EQ(ports.transcript.size(), shown + 1);  // the dialog only, no message

  // Finish closes both windows and gives the menu back.
  display().cmdFinish.Click();
  EXPECT_FALSE(app.IsLoaded<frmCovDisplay>());
  EXPECT_FALSE(app.IsLoaded<frmCovData>());
  EXPECT_TRUE(menu().IsLoaded());
  EXPECT_TRUE(main().mnuApplication.Props().enabled);
  std::remove(path.c_str());
  std::remove(second.c_str());
}

TEST_F(WindowsTest, ASaveThatFailsSaysWhereAndWhy) {
  CompletedRun();
  display().cmdScreen.Click();
  const std::string before = Pane();
  const std::string path = TempPath("no_such_folder/x.cov");
  ports.Save(path).Msg("Save covariance data in...", rt::vbOK);
  display().cmdFile.Click();
  EXPECT_EQ(ports.transcript.back().style, 48);
  EXPECT_EQ(ports.transcript.back().text,
            "The covariance results could not be saved in " + path + "\r\n\r\nPath not found");
  EXPECT_EQ(Pane(), before);  // no header for a file that was not written
}

// A save over a good .cov file that fails part-way keeps the old file.
TEST_F(WindowsTest, AFailedSaveKeepsTheFileSavedBefore) {
  CompletedRun();
  display().cmdScreen.Click();
  const std::string before = Pane();
  const auto folder = std::filesystem::path(::testing::TempDir()) /
                      ("ostrivel_covsave_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "good.cov").string();
  ExpectFailedSavesKeepTheOldFile(path, [&] {
    ports.Save(path).Msg("Save covariance data in...", rt::vbOK);
    display().cmdFile.Click();
    EXPECT_EQ(ports.transcript.back().text,
              "The covariance results could not be saved in " + path + "\r\n\r\nDisk full");
    EXPECT_EQ(Pane(), before);
  });
  std::filesystem::remove_all(folder);
}

TEST_F(WindowsTest, ClosingTheProgressWindowDisablesSaveAndScreenFillsItAgain) {
  CompletedRun();
  display().cmdScreen.Click();
  EXPECT_TRUE(display().cmdFile.Props().enabled);
  data().UserClose();
  EXPECT_FALSE(display().cmdFile.Props().enabled);
  EXPECT_TRUE(app.IsLoaded<frmCovDisplay>());
  display().cmdScreen.Click();
  EXPECT_TRUE(app.IsLoaded<frmCovData>());
  EXPECT_EQ(Pane(), app.fw.ReportText);
  EXPECT_TRUE(display().cmdFile.Props().enabled);
  // Closing the chooser by its close box is Finish.
  display().UserClose();
  EXPECT_FALSE(app.IsLoaded<frmCovData>());
  EXPECT_TRUE(menu().IsLoaded());
}

TEST_F(WindowsTest, LastResultsShownAgainFromTheMenu) {
  CompletedRun();
  display().cmdFinish.Click();
  ports.Msg("Covariance", "View the last set of calculated covariance results?", rt::vbYes);
  menu().cmdCovariance.Click();
  EXPECT_TRUE(app.IsLoaded<frmCovDisplay>());
  EXPECT_FALSE(menu().IsLoaded());
  EXPECT_EQ(display().lblCovDisplay.Props().caption, "Do you wish to:");
  display().cmdScreen.Click();
  EXPECT_EQ(Pane(), app.fw.ReportText);
  EXPECT_NE(Pane().find("Standard errors of the estimates"), std::string::npos);
}

// A stop pressed after the last grid point neither stops the next run nor
// leaves the button dead beside the report.
TEST_F(WindowsTest, AStopAfterTheLastPointIsNotCarriedOver) {
  CompletedRun();
  data().cmdStop.Click();
  EXPECT_TRUE(app.fw.InterruptCovariance);
  display().cmdScreen.Click();
  EXPECT_TRUE(data().cmdStop.Props().enabled);
  display().cmdFinish.Click();
  ports.Msg("Covariance", rt::vbNo);
  ScriptNumericalRun();  // no "Interrupt received" question
  menu().cmdCovariance.Click();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(app.fw.CovResultsOn, "on");
}

// The save header: exactly one pair in front, whatever the pane held.
TEST(SaveHeaderTest, OnePairInFront) {
  const std::string h = "Originally saved with the file name: /d/new.cov\r\n\r\n";
  struct Case {
    const char* pane;
    std::string saved;
  } cases[] = {
      {"Report\r\n", h + "Report\r\n"},
      {"", h},
      {"Originally saved with the file name: /d/old.cov\r\n\r\nReport\r\n", h + "Report\r\n"},
      // Two pairs stacked by an earlier program, and a pane edited (LF line ends).
      {"Originally saved with the file name: a\r\n\r\nOriginally saved with the file name: "
       "b\n\nReport\n",
       h + "Report\n"},
      // A header line without its empty line is the user's text, kept.
      {"Originally saved with the file name: x\r\nReport\r\n",
       h + "Originally saved with the file name: x\r\nReport\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Put_SaveHeader(c.pane, "/d/new.cov"), c.saved) << c.pane;
}

TEST_F(WindowsTest, StopButtonRequestsTheInterruptOnce) {
  data().Load();
  data().cmdStop.Click();
  EXPECT_TRUE(app.fw.InterruptCovariance);
  EXPECT_FALSE(data().cmdStop.Props().enabled);
}

}  // namespace
}  // namespace ostrivel::testing
