// The one quit dialogue, from each of the places that run it.
#include "fixture.h"

#include <filesystem>
#include <functional>

namespace ostrivel::testing {
namespace {

class QuitTest : public AppFixture {};

TEST_F(QuitTest, NoKeepsEverything) {
  ports.Msg("Exit Ostrivel", "Do you want to quit Ostrivel?", rt::vbNo);
  menu().cmdQuit.Click();
  EXPECT_EQ(ports.ends, 0);
  EXPECT_EQ(ports.transcript[0].style, 292);
  EXPECT_TRUE(menu().IsLoaded());
}

TEST_F(QuitTest, ClosingTheMainWindowAndAnsweringNoKeepsItOpen) {
  ports.Msg("Exit Ostrivel", rt::vbNo);
  EXPECT_FALSE(main().UserClose());
  EXPECT_TRUE(main().IsLoaded());
  EXPECT_TRUE(menu().IsLoaded());
}

TEST_F(QuitTest, BeforeAnyModelOnlyTwoQuestionsThenTheProgramEnds) {
  ports.Msg("Exit Ostrivel", rt::vbYes)
      .Msg("What about algorithm data?", "Save algorithm data?", rt::vbNo);
  EXPECT_THROW(main().mnuExit.Click(), ProgramEnded);
  EXPECT_EQ(ports.ends, 1);
  EXPECT_EQ(ports.transcript.back().style, 36);
}

// "Save algorithm data?" answered Yes, then the save dialogue cancelled: the
// estimates the user asked to keep are not saved, so the program stays, from
// every place the dialogue runs.
TEST_F(QuitTest, ACancelledAlgorithmSaveKeepsTheProgram) {
  Initialised(3);
  app.fw.AlgFileName = "/runs/fit.alg";
  app.fw.ParValue(2) = 0.25;
  struct Case {
    const char* name;
    std::function<void()> quit;
  } cases[] = {
      {"Quit", [&] { menu().cmdQuit.Click(); }},
      {"Exit", [&] { main().mnuExit.Click(); }},
      {"closing the main window", [&] { EXPECT_FALSE(main().UserClose()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ports.Msg("Exit Ostrivel", rt::vbYes)
        .Msg("What about algorithm data?", "Save algorithm data?", rt::vbYes)
        .Save(std::nullopt);
    EXPECT_NO_THROW(c.quit());
    EXPECT_TRUE(ports.Done());
    EXPECT_EQ(ports.ends, 0);
    EXPECT_TRUE(main().IsLoaded());
    EXPECT_TRUE(menu().IsLoaded());
    EXPECT_EQ(app.fw.ParValue(2), 0.25);
  }
}

TEST_F(QuitTest, APriorOtherThanUniformAddsTheThirdQuestion) {
  Initialised(5);
  app.fw.PriorType(4) = "N";
  int priorSaves = 0;
  Hook<PriorsHook>(app).on.Save_Priors = [&] { ++priorSaves; return true; };
  ports.Msg("Exit Ostrivel", rt::vbYes)
      .Msg("What about algorithm data?", rt::vbNo)
      .Msg("What about Bayesian priors?", "Save Bayesian priors?", rt::vbYes);
  EXPECT_THROW(menu().cmdQuit.Click(), ProgramEnded);
  EXPECT_EQ(priorSaves, 1);
}

TEST_F(QuitTest, EveryPriorUniformAsksTwoQuestions) {
  Initialised(5);
  ports.Msg("Exit Ostrivel", rt::vbYes).Msg("What about algorithm data?", rt::vbNo);
  EXPECT_THROW(main().UserClose(), ProgramEnded);
  EXPECT_EQ(ports.MessageTitles().size(), 2u);
}

TEST_F(QuitTest, TheCallingWindowsPriorsWriterIsUsed) {
  Initialised(2);
  app.fw.PriorType(1) = "G";
  int own = 0;
  ports.Msg("Exit Ostrivel", rt::vbYes)
      .Msg("What about algorithm data?", rt::vbNo)
      .Msg("What about Bayesian priors?", rt::vbYes);
  EXPECT_THROW(Run_QuitDialogue(app, [&] { ++own; return true; }), ProgramEnded);
  EXPECT_EQ(own, 1);
}

// The log is closed on quitting; a log that cannot be closed cleanly (its
// last lines do not fit on the disk) does not keep the program running.
TEST_F(QuitTest, TheLogIsClosedAndAFailedCloseStillEndsTheProgram) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  app.LogFile.OpenOutput("/dev/full");
  app.fw.LogFileOpen = true;
  app.LogFile.Print("Simplex iteration");  // held in the buffer until the close
  ports.Msg("Exit Ostrivel", rt::vbYes).Msg("What about algorithm data?", rt::vbNo);
  EXPECT_THROW(menu().cmdQuit.Click(), ProgramEnded);
  EXPECT_EQ(ports.ends, 1);
  EXPECT_FALSE(app.LogFile.IsOpen());
  EXPECT_FALSE(app.fw.LogFileOpen);
}

}  // namespace
}  // namespace ostrivel::testing
