// The priors entry window: its four buttons, the return to the caller, and
// the load that runs only when the window is created.
#include "fixture.h"

namespace ostrivel::testing {
namespace {

class EntryWindowTest : public PriorsFixture {
 protected:
  // Initialises the fixture with 3 and opens the window the way a user does, through the menu's
  // Bayesian command, so the window's load runs.
  void Open() {
    Initialised(3);
    menu().cmdBayesian.Click();
  }
  // The state that every way back to the menu leaves: the from-menu switch off, the menu loaded
  // and shown again, and the main window's application menu enabled.
  void ExpectBackAtTheMenu() {
    EXPECT_EQ(app.fw.BayesFromMenuOn, "off");
    EXPECT_TRUE(menu().IsLoaded());
    EXPECT_TRUE(menu().VisibleState());
    EXPECT_TRUE(main().mnuApplication.Props().enabled);
  }
};

// MinArraysReady is set to 1 first so that its reset to 0 on opening can be seen.
TEST_F(EntryWindowTest, TheMenuCommandOpensItAndHidesTheMenu) {
  app.fw.MinArraysReady = 1;
  Open();
  EXPECT_TRUE(entry().IsLoaded());
  EXPECT_TRUE(entry().VisibleState());
  EXPECT_EQ(entry().CaptionState(), "Load Bayesian priors");
  EXPECT_EQ(entry().LeftState(), 5800);
  EXPECT_EQ(entry().TopState(), 3000);
  EXPECT_EQ(app.fw.BayesFromMenuOn, "on");
  EXPECT_EQ(app.fw.BayesPriorsOn, "on");
  EXPECT_EQ(app.fw.MinArraysReady, 0);
  EXPECT_TRUE(menu().IsLoaded());
  EXPECT_FALSE(menu().VisibleState());
  EXPECT_FALSE(main().mnuApplication.Props().enabled);
  const char* captions[] = {"&Open an existing Bayesian Priors file",
                            "Set &uniform-unbounded prior distributions",
                            "&Set or reset prior distributions", "&Cancel"};
  rt::Control* buttons[] = {&entry().cmdOpen, &entry().cmdUniform, &entry().cmdSet,
                            &entry().cmdCancel};
  // The four buttons stand 600 apart, starting at 240: their tops are 240, 840, 1440 and 2040.
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(buttons[k]->Caption(), captions[k]);
    EXPECT_EQ(buttons[k]->Top(), 240 + 600 * k);
    EXPECT_EQ(buttons[k]->Width(), 3255);
  }
}

TEST_F(EntryWindowTest, UniformResetsEveryPriorAndReturns) {
  Open();
  SetPrior(2, "N", 1, 1);
  app.fw.PriorsFileName = "/work/old.pri";
  // Scripted answers are queued before the click, and the prompts that the click raises consume
  // them in order.
  ports.Msg("Default prior probabilities",
            "Prior probabilities have been set to default (uniform-unbounded) values", rt::vbOK);
  entry().cmdUniform.Click();
  EXPECT_EQ(ports.transcript.back().style, 64);
  EXPECT_EQ(app.fw.PriorType(2), "U");
  EXPECT_EQ(app.fw.Prior3(2), "Unused");
  EXPECT_EQ(app.fw.BayesPriorsOn, "off");
  EXPECT_EQ(Panel1_2(), "Bayesian priors file: ");
  // Uniform clears the name from the status panel but keeps PriorsFileName as it was.
  EXPECT_EQ(app.fw.PriorsFileName, "/work/old.pri");
  EXPECT_TRUE(entry().IsLoaded());
  // The window is hidden, not unloaded, and that is what lets the reopening below skip its load.
  EXPECT_FALSE(entry().VisibleState());
  ExpectBackAtTheMenu();

  // Shown again, the window is not created again: its load does not run.
  menu().cmdBayesian.Click();
  EXPECT_TRUE(entry().VisibleState());
  // The load would have set this switch to on, as it did at the first opening; it stays off, while
  // the application menu is still disabled by the menu command itself.
  EXPECT_EQ(app.fw.BayesPriorsOn, "off");
  EXPECT_FALSE(main().mnuApplication.Props().enabled);
}

TEST_F(EntryWindowTest, SetWithAPriorHeldOpensTheSettingWindowAtOnce) {
  Open();
  SetPrior(3, "E", 2, 2);
  main().stbMain1.SetPanel(2, "Bayesian priors file: kept");
  entry().cmdSet.Click();
  // With a non-uniform prior held, Set raises no question or message at all.
  EXPECT_TRUE(ports.transcript.empty());
  EXPECT_TRUE(setting().IsLoaded());
  EXPECT_FALSE(entry().VisibleState());
  EXPECT_EQ(Panel1_2(), "Bayesian priors file: kept");
  EXPECT_EQ(app.fw.BayesFromMenuOn, "on");
}

TEST_F(EntryWindowTest, SetWithEveryPriorUniformAndNoReturns) {
  Open();
  ports.Msg("Setting Bayesian Priors", rt::vbNo)
      .Msg("Default prior probabilities", rt::vbOK);
  entry().cmdSet.Click();
  // The first transcript entry is the question; only its start, its two paragraph breaks and its
  // end are checked.
  const auto& q = ports.transcript[0];
  EXPECT_EQ(q.style, 36);
  EXPECT_EQ(q.text.substr(0, 80),
            "Note that although you can add prior probability distributions to your model wit");
  EXPECT_NE(q.text.find("in this routine. \r\n\r\nIf you wish"), std::string::npos);
  EXPECT_NE(q.text.find("selected parameters.\r\n\r\nNote that a priors file"), std::string::npos);
  EXPECT_EQ(q.text.substr(q.text.size() - 11), "analysis.\r\n");
  EXPECT_FALSE(setting().IsLoaded());
  EXPECT_EQ(app.fw.BayesPriorsOn, "off");
  EXPECT_EQ(Panel1_2(), "Bayesian priors file: ");
  ExpectBackAtTheMenu();
}

TEST_F(EntryWindowTest, SetWithEveryPriorUniformAndYesStampsTheFileName) {
  Open();
  ports.Msg("Setting Bayesian Priors", rt::vbYes);
  entry().cmdSet.Click();
  EXPECT_TRUE(setting().IsLoaded());
  // The file name is set to this fixed string while the base name stays empty, so the status panel
  // names no file.
  EXPECT_EQ(app.fw.PriorsFileName, "12140905");
  EXPECT_EQ(app.fw.PriorsBaseName, "");
  EXPECT_EQ(Panel1_2(), "Bayesian priors file: ");
  EXPECT_EQ(app.fw.BayesFromMenuOn, "on");
  EXPECT_FALSE(menu().VisibleState());
}

TEST_F(EntryWindowTest, CancelSettlesTheSwitchAndReturns) {
  Open();
  // Unlike Uniform, Cancel unloads the window rather than hiding it.
  entry().cmdCancel.Click();
  EXPECT_FALSE(entry().IsLoaded());
  EXPECT_EQ(app.fw.BayesPriorsOn, "off");
  ExpectBackAtTheMenu();
}

// Priors held but no constant yet: the constant is asked for before they count.
TEST_F(EntryWindowTest, CancelWithPriorsAndNoConstantAsksForIt) {
  Open();
  SetPrior(1, "N", 0, 1);
  app.fw.ModelCovConstant = 0.5f;
  // The answer 0 is refused with a message and the prompt is asked again; only the second answer
  // is taken.
  ports.Input("Enter constant", "0").Msg("Insufficient degrees of freedom", rt::vbOK)
      .Input("Enter constant", "0.5");
  entry().cmdCancel.Click();
  EXPECT_EQ(app.fw.BayesPriorsOn, "on");
  // The constant stored is 2, not the typed 0.5.
  EXPECT_EQ(app.fw.CovConstant, 2);
  EXPECT_EQ(ports.transcript[0].text,
            "Enter the constant WHICH WILL MAKE the objective function the -ln[likelihood]\r\n"
            "\r\nYour model suggests you use this constant: ");
  ExpectBackAtTheMenu();
}

TEST_F(EntryWindowTest, OpenReadsTheFileAndGoesOnToTheSettingWindow) {
  Open();
  // Three rows for three parameters: a count line, then one line per parameter with its type and,
  // for N, two terms.
  const std::string path =
      Write("run1.pri", "3\r\n  1   U\r\n  2   N 3.000E+000 2.000E+000\r\n  3   U\r\n");
  ports.Open(path).Msg("Bayes information", rt::vbOK);
  entry().cmdOpen.Click();
  const auto& d = ports.transcript[0].dialog;
  EXPECT_FALSE(d.save);
  EXPECT_EQ(d.title, "Load Bayesian Priors file");
  EXPECT_EQ(d.filter, "All files (*.*)|*.*|Bayesian priors files (*.pri)|*.pri");
  // Filter index 2 picks the second pair of the filter string, the .pri files.
  EXPECT_EQ(d.filterIndex, 2);
  EXPECT_EQ(app.fw.PriorType(2), "N");
  EXPECT_FALSE(entry().VisibleState());
  EXPECT_TRUE(setting().IsLoaded());
  EXPECT_EQ(app.fw.PriorsFileName, path);
  // The base name drops the directory and the .pri ending, and the status panel shows it.
  EXPECT_EQ(app.fw.PriorsBaseName, "run1");
  EXPECT_EQ(Panel1_2(), "Bayesian priors file: run1");
  EXPECT_EQ(app.fw.BayesFromMenuOn, "on");
}

TEST_F(EntryWindowTest, OpenCancelledChangesNothing) {
  Open();
  // nullopt scripts a dialog that the user cancels.
  ports.Open(std::nullopt);
  entry().cmdOpen.Click();
  EXPECT_TRUE(entry().VisibleState());
  EXPECT_FALSE(setting().IsLoaded());
  EXPECT_EQ(app.fw.PriorsFileName, "");
}

TEST_F(EntryWindowTest, AMalformedFileIsRefusedAndTheWindowStays) {
  Open();
  SetPrior(1, "G", 2, 1);
  app.fw.PriorsFileName = "/work/previous.pri";
  const std::string path = Write("bad.pri", "3\r\n  1   U\r\n");
  ports.Open(path).Msg("Bayes information", rt::vbOK);
  entry().cmdOpen.Click();
  EXPECT_NE(LastMessage().text.find("is malformed at line 3"), std::string::npos);
  EXPECT_EQ(app.fw.PriorType(1), "G");
  EXPECT_EQ(app.fw.PriorsFileName, "/work/previous.pri");
  EXPECT_TRUE(entry().VisibleState());
  EXPECT_FALSE(setting().IsLoaded());
}

TEST_F(EntryWindowTest, ACountMismatchStillOpensTheSettingWindowButNamesNoFile) {
  Open();
  app.fw.PriorsFileName = "/work/previous.pri";
  app.Form<frmMain>().stbMain1.SetPanel(2, "Bayesian priors file: previous");
  // A count of 2 against three parameters is not refused: the setting window still opens on
  // defaults.
  ports.Open(Write("two.pri", "2\r\n")).Msg("Bayes information", rt::vbOK);
  entry().cmdOpen.Click();
  EXPECT_EQ(ports.transcript.back().style, 80);
  EXPECT_TRUE(setting().IsLoaded());
  EXPECT_EQ(app.fw.BayesPriorsOn, "off");
  // The defaults are in no file; the next save proposes the user's own file.
  EXPECT_EQ(app.fw.PriorsFileName, "/work/previous.pri");
  EXPECT_EQ(Panel1_2(), "Bayesian priors file: ");
}

// The malformed file of the examples, opened from the window of a model it
// fits in size: refused whole, and nothing the user had changes.
TEST_F(EntryWindowTest, TheExamplesMalformedFileLeavesThePriorsTheirFileAndTheStatusBar) {
  Initialised(34);
  menu().cmdBayesian.Click();
  SetPrior(1, "G", 2, 1);
  app.fw.PriorsFileName = "/work/previous.pri";
  app.Form<frmMain>().stbMain1.SetPanel(2, "Bayesian priors file: previous");
  ports.Open(std::string(OSTRIVEL_FIXTURES) + "/priors/example34_bad.pri")
      .Msg("Bayes information", rt::vbOK);
  entry().cmdOpen.Click();
  EXPECT_NE(LastMessage().text.find("is malformed at line 8"), std::string::npos);
  EXPECT_EQ(app.fw.PriorType(1), "G");
  EXPECT_EQ(app.fw.PriorsFileName, "/work/previous.pri");
  EXPECT_EQ(Panel1_2(), "Bayesian priors file: previous");
  EXPECT_TRUE(entry().VisibleState());
}

}  // namespace
}  // namespace ostrivel::testing
