// The bootstrap run with the likelihood, the simulation and the minimisers
// faked: file names, verdicts and their counters, aborts, the tolerance
// clamp, the guards, and the exact restoration at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "boot_fixture.h"
#include "platform/testing/save_stand_ins.h"
#include "tests/support/recording_menu.h"

namespace ostrivel::testing {
namespace {

class BootDriverTest : public BootFixture {};

TEST(BootTimeTextTest, HoursMinutesAndSeconds) {
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {{3725, "1:02:05"}, {59, "0:00:59"}, {36000, "10:00:00"}, {0, "0:00:00"},
               {0.5, "0:00:00"},  {1.5, "0:00:02"}, {2.5, "0:00:02"},  {-3, "0:00:00"}};
  for (const Case& c : cases)
    EXPECT_EQ(Boot_TimeText(c.seconds), std::string("Estimated time remaining (h:mm:ss) is ") + c.text)
        << c.seconds;
}

TEST_F(BootDriverTest, ARunWithARejectionAcceptsNBootAndRestoresEverything) {
  const auto valuesBefore = app.fw.ParValue;
  const auto countsBefore = app.tal.ObsCount;
  penaltyAt[2] = 7.5;
  app.fw.ParValue(2) = 9;  // a value in memory that differs from the file's 2.5
  EXPECT_EQ(RunBoot(3), BootEnding::Completed);
  EXPECT_EQ(st.NBoot, 3);
  EXPECT_EQ(st.AttemptsStarted, 4);
  EXPECT_EQ(st.AttemptsStarted, st.NBoot + st.PenaltyRejects + st.InversionRejects);
  EXPECT_EQ(st.PenaltyRejects, 1);
  EXPECT_EQ(st.BootPenaltySum, 7.5);
  EXPECT_EQ(abortCaption, "Abort all bootstraps?");
  // Every attempt simulated from the stored parameter set, not the one in memory.
  // File names: the number repeats after the rejection, the digits differ.
  ASSERT_EQ(files.size(), 4u);
  const std::string prefix = BootFolder() + "/BootstrappedData";
  EXPECT_EQ(files[0].substr(0, prefix.size() + 6), prefix + "00001_");
  EXPECT_EQ(files[1].substr(0, prefix.size() + 6), prefix + "00002_");
  EXPECT_EQ(files[2].substr(0, prefix.size() + 6), prefix + "00002_");
  EXPECT_EQ(files[3].substr(0, prefix.size() + 6), prefix + "00003_");
  EXPECT_NE(files[1], files[2]);
  for (const auto& f : files) {
    EXPECT_EQ(f.size(), prefix.size() + 5 + 1 + 6 + 4) << f;
    EXPECT_TRUE(std::filesystem::exists(f)) << f;
  }
  // Accepted: attempts 1, 3 and 4 with estimates 2, 4 and 5 of parameter 2.
  EXPECT_EQ(st.acc.Accepted(), 3);
  EXPECT_EQ(st.acc.BootParamValues(1, 1), 2.0);
  EXPECT_EQ(st.acc.BootParamValues(1, 2), 4.0);
  EXPECT_EQ(st.acc.BootParamValues(1, 3), 5.0);
  EXPECT_EQ(st.acc.BootDeviance(3), 100 + 5.0 + 5.5);
  // Everything as before the run.
  auto& fw = app.fw;
  EXPECT_FALSE(fw.InBootstrap);
  for (int i = 0; i <= kNPar; ++i) EXPECT_EQ(fw.ParValue(i), i == 2 ? 9 : valuesBefore(i)) << i;
  EXPECT_EQ(fw.NAdj, 2);
  for (long b = 1; b <= 2; ++b)
    for (long v = 1; v <= 3; ++v)
      EXPECT_EQ(app.tal.ObsCount(b, v, 1995), countsBefore(b, v, 1995));
  EXPECT_TRUE(app.tal.ReadOriginalData);
  EXPECT_FALSE(app.tal.ReadBootData);
  auto& main = app.Form<frmMain>();
  EXPECT_FALSE(main.stbMain2.Visible());
  EXPECT_EQ(main.stbMain2.Panel(1), "");
  EXPECT_EQ(main.stbMain5.Panel(5), "");
  EXPECT_TRUE(main.mnuApplication.Enabled());
  EXPECT_EQ(app.tal.BestObjective, 100 + 9 + 5.5);  // the evaluation at the restored set
}

TEST_F(BootDriverTest, VerdictsInTheirOrderWithTheirCounters) {
  struct Case {
    std::map<int, double> penalty;
    std::set<int> lu, sim;
    SearchOutcome outcome;
    bool marquardt;
    int penaltyRejects, inversionRejects, simulationRejects, searchRejects, started;
  } cases[] = {
      // A penalty decides before an inversion failure.
      {{{1, 2.0}}, {1}, {}, SearchOutcome::Minimum, true, 1, 0, 0, 0, 3},
      {{}, {1, 2}, {}, SearchOutcome::Minimum, true, 0, 2, 0, 0, 4},
      {{}, {}, {2}, SearchOutcome::Minimum, false, 0, 0, 1, 0, 3},
      {{}, {}, {}, SearchOutcome::Failed, false, 0, 0, 0, 2, 2},
  };
  for (const Case& c : cases) {
    attempt = 0;
    files.clear();
    penaltyAt = c.penalty;
    luFailAt = c.lu;
    simulationFailsAt = c.sim;
    searchOutcome = c.outcome;
    useMarquardt = c.marquardt;
    int failedSearches = 0;
    if (c.outcome == SearchOutcome::Failed) {
      // The search fails twice, then succeeds.
      onSimulate = [&] { searchOutcome = ++failedSearches > 2 ? SearchOutcome::Minimum
                                                              : SearchOutcome::Failed; };
    } else {
      onSimulate = nullptr;
    }
    const BootEnding e = RunBoot(2);
    EXPECT_EQ(e, BootEnding::Completed);
    EXPECT_EQ(st.NBoot, 2);
    EXPECT_EQ(st.PenaltyRejects, c.penaltyRejects);
    EXPECT_EQ(st.InversionRejects, c.inversionRejects);
    EXPECT_EQ(st.SimulationRejects, c.simulationRejects);
    EXPECT_EQ(st.SearchRejects, c.searchRejects);
    EXPECT_EQ(st.AttemptsStarted, c.started + (c.outcome == SearchOutcome::Failed ? 2 : 0));
    EXPECT_EQ(st.BootUsesMarquardt, c.marquardt);
    EXPECT_EQ(marquardt, c.marquardt);
    // A failed simulation writes no data set.
    for (int a : c.sim) EXPECT_FALSE(std::filesystem::exists(files[a - 1]));
  }
}

TEST_F(BootDriverTest, AnAbortIsHonouredAfterItsAttempt) {
  struct Case {
    int abortAt;
    std::map<int, double> penalty;
    int nBoot;
    BootEnding ending;
  } cases[] = {
      {1, {{1, 1.0}}, 0, BootEnding::Aborted},  // rejected first attempt: nothing accepted
      {2, {}, 2, BootEnding::Aborted},
      {3, {{2, 1.0}}, 2, BootEnding::Aborted},  // after a rejection the number was lowered
  };
  for (const Case& c : cases) {
    attempt = 0;
    abortAt = {c.abortAt};
    penaltyAt = c.penalty;
    EXPECT_EQ(RunBoot(5), c.ending);
    EXPECT_EQ(st.NBoot, c.nBoot) << c.abortAt;
    EXPECT_EQ(st.acc.Accepted(), c.nBoot);
    EXPECT_FALSE(app.tal.AbortRequested);
    EXPECT_FALSE(app.fw.InBootstrap);
  }
}

// The refits use the file's tolerance kept away from 0, and the report
// prints that tolerance, not the one in memory before the run.
TEST_F(BootDriverTest, TheToleranceIsKeptAwayFromZero) {
  struct Case {
    double file, seen;
    const char* reported;  // the report's tolerance text ("" for no minimiser line)
  } cases[] = {{2e-7, 1e-6, "Simplex;  Absolute tolerance for convergence: 0.000001"},
               {-2e-7, -1e-6, "Simplex;  Relative tolerance for convergence: 0.000001"},
               {0, 0, ""},
               {1e-4, 1e-4, "Simplex;  Absolute tolerance for convergence: 0.000100"}};
  for (const Case& c : cases) {
    WriteAlg(app.fw.AlgFileName, c.file);
    RunBoot(1);
    EXPECT_EQ(toleranceSeen, c.seen) << c.file;
    EXPECT_EQ(app.fw.ConvergenceTC, 1E-05);  // the value in memory comes back
    app.fw.ReportText.clear();
    Report_BootGOF(app, st, BootstrapPresenter{});
    const std::string& report = app.fw.ReportText;
    if (*c.reported)
      EXPECT_NE(report.find(std::string("Minimizer: ") + c.reported + "\r\n"), std::string::npos)
          << c.file << "\n" << report;
    else
      EXPECT_EQ(report.find("tolerance for convergence"), std::string::npos) << c.file;
  }
}

TEST_F(BootDriverTest, TheMinimiserChosenOnceDecidesEveryAttempt) {
  // The message box, answered No (Marquardt); a model message during the run
  // answered Yes does not change the choice.
  hooks.ChooseMarquardt = nullptr;
  ports.Msg("Choose minimization algorithm", rt::vbNo);
  for (int i = 0; i < 3; ++i) ports.Msg("Model note", rt::vbYes);
  onSimulate = [this] { app.ModelMsg().Show("note", rt::vbYesNo, "Model note"); };
  int marquardtRuns = 0;
  hooks.Refit = [&](App&, bool useMarquardtSearch) {
    marquardtRuns += useMarquardtSearch;
    finalEvaluation = true;
    return SearchOutcome::Minimum;
  };
  EXPECT_EQ(RunBoot(3), BootEnding::Completed);
  EXPECT_EQ(marquardtRuns, 3);
  EXPECT_TRUE(st.BootUsesMarquardt);
  EXPECT_TRUE(ports.Done());
}

TEST_F(BootDriverTest, AnAdjustableSetThatDiffersFromTheFileIsRefused) {
  WriteAlg(app.fw.AlgFileName, {}, 0.0);  // parameter 2 fixed in the file
  const auto values = app.fw.ParValue;
  ports.Msg("Bootstrap not run", rt::vbOK);
  EXPECT_EQ(RunBoot(3), BootEnding::Refused);
  EXPECT_TRUE(ports.Done());
  EXPECT_NE(ports.transcript.back().text.find("(5)"), std::string::npos);
  EXPECT_NE(ports.transcript.back().text.find("(2, 5)"), std::string::npos);
  EXPECT_EQ(attempt, 0);
  EXPECT_EQ(app.fw.ParStep(2), 0.1);
  for (int i = 0; i <= kNPar; ++i) EXPECT_EQ(app.fw.ParValue(i), values(i));
  EXPECT_FALSE(app.fw.InBootstrap);
}

TEST_F(BootDriverTest, AMissingAlgorithmFileMayBeChosenAgain) {
  const std::string good = app.fw.AlgFileName;
  app.fw.AlgFileName = (root_ / "gone.alg").string();
  ports.Msg("No Algorithm File", rt::vbOK);
  ports.Open(good);
  EXPECT_EQ(RunBoot(1), BootEnding::Completed);
  EXPECT_EQ(app.fw.AlgFileName, good);
  EXPECT_EQ(app.fw.AlgBaseName, "fit");
  // Cancelled: nothing runs.
  app.fw.AlgFileName = (root_ / "gone.alg").string();
  ports.Msg("No Algorithm File", rt::vbOK);
  ports.Open(std::nullopt);
  ports.Msg("No Algorithm File", rt::vbOK);
  attempt = 0;
  EXPECT_EQ(RunBoot(1), BootEnding::Refused);
  EXPECT_EQ(attempt, 0);
  EXPECT_TRUE(ports.Done());
}

TEST_F(BootDriverTest, AnAlgorithmFileBaseNameLosesItsRealSuffix) {
  const std::string path = (root_ / "my.model.algorithm").string();
  WriteAlg(path);
  ports.Open(path);
  EXPECT_TRUE(Open_AlgFile(app));
  EXPECT_EQ(app.fw.AlgBaseName, "my.model");
  EXPECT_EQ(ports.transcript.back().dialog.title, "Open algorithm data file");
  EXPECT_EQ(ports.transcript.back().dialog.filterIndex, 2);
}

TEST_F(BootDriverTest, ADataSetThatCannotBeReadBackStopsTheRunAndKeepsTheAccepted) {
  onSimulate = [this] {
    if (attempt == 3) {
      // The data set is written, then made unreadable before the read.
      Hook<ModelDataHook>(app).on.Setup_Data = [this](const ModelTask& t) {
        if (app.tal.ReadBootData) std::filesystem::remove(app.tal.BootDataFile);
        Hook<ModelDataHook>(app).real->Setup_Data(t);
      };
    }
  };
  ports.Msg("Problem finding data file or reading data", rt::vbOK);
  ports.Msg("Bootstrap stopped", rt::vbOK);
  EXPECT_EQ(RunBoot(5), BootEnding::Stopped);
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(st.NBoot, 2);
  EXPECT_NE(ports.transcript.back().text.find("could not be read back"), std::string::npos);
  EXPECT_NE(ports.transcript.back().text.find("The 2 bootstraps accepted so far are kept."),
            std::string::npos);
  // The original data are back.
  EXPECT_EQ(app.tal.ObsCount(1, 2, 1995), 3);
  EXPECT_EQ(app.tal.ObsCount(1, 3, 1995), -999);
  EXPECT_FALSE(app.fw.InBootstrap);
}

TEST_F(BootDriverTest, ADataSetThatCannotBeWrittenStopsTheRun) {
  onSimulate = [this] {
    if (attempt == 2) {
      std::filesystem::remove_all(BootFolder());
      std::ofstream(BootFolder()) << "in the way";
    }
  };
  ports.Msg("Bootstrap stopped", rt::vbOK);
  EXPECT_EQ(RunBoot(4), BootEnding::Stopped);
  EXPECT_EQ(st.NBoot, 1);
  EXPECT_NE(ports.transcript.back().text.find("could not be written"), std::string::npos);
  EXPECT_NE(ports.transcript.back().text.find(BootFolder()), std::string::npos);
}

// A full disk while the third data set is written (part of it written, or
// nothing): the run stops with the reason, and no file of that data set, or
// of its temporary, is left beside the two written before.
TEST_F(BootDriverTest, ADataSetCutShortByAFullDiskLeavesNoFile) {
  for (const std::size_t room : {std::size_t{100}, std::size_t{0}}) {
    SCOPED_TRACE(room);
    std::filesystem::remove_all(BootFolder());
    attempt = 0;
    files.clear();
    std::optional<rt::testing::FailAfterBytes> full;
    onSimulate = [&] {
      if (attempt == 3) full.emplace(room);
    };
    ports.Msg("Bootstrap stopped", rt::vbOK);
    EXPECT_EQ(RunBoot(4), BootEnding::Stopped);
    full.reset();
    EXPECT_EQ(st.NBoot, 2);
    EXPECT_NE(ports.transcript.back().text.find("Disk full"), std::string::npos)
        << ports.transcript.back().text;
    ASSERT_EQ(files.size(), 3u);
    std::set<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(BootFolder()))
      left.insert(e.path().string());
    EXPECT_EQ(left, (std::set<std::string>{files[0], files[1]}));
  }
}

// Brood A of 1995 has a record of 1996 between its second and third: the
// reader counts A's third visit on from the 1996 brood's first, so it takes
// the place of the second and A keeps a slot that holds no record (brood B's
// three visits make room for three), which no
// data set can repeat. The run stops before its first simulation, naming
// the brood and why.
TEST_F(BootDriverTest, ABroodWhoseRecordsTheDataFileHoldsApartIsNamed) {
  // The initialisation refuses such a file: it was read with A's records
  // together, and changed before the bootstrap, which reads it again silently.
  const std::string path = (root_ / "apart.dat").string();
  const std::string a3 = Rec(1995, "A", 175, 170, 5, 3), x = Rec(1996, "X", 160, 170, -10, 3);
  auto write = [&](const std::string& third, const std::string& fourth) {
    std::ofstream(path, std::ios::binary)
        << Header() << "\r\n"
        << Rec(1995, "A", 160, 170, -10, 4) << "\r\n"
        << Rec(1995, "A", 165, 170, -5, 4) << "\r\n"
        << third << "\r\n"
        << fourth << "\r\n"
        << Rec(1995, "B", 161, 171, 0, 2) << "\r\n"
        << Rec(1995, "B", 166, 171, 5, 2) << "\r\n"
        << Rec(1995, "B", 171, 171, 10, 1) << "\r\n";
  };
  write(a3, x);
  ASSERT_TRUE(Read(path, 1995, 1996));
  ASSERT_EQ(app.tal.Stage.VisitHi(1, 1995), 3);
  write(x, a3);
  ports.Msg("Bootstrap stopped", rt::vbOK);
  EXPECT_EQ(RunBoot(3), BootEnding::Stopped);
  EXPECT_EQ(attempt, 0);
  EXPECT_EQ(searches, 0);
  const std::string& text = ports.transcript.back().text;
  EXPECT_NE(text.find("Brood 1 of 1995 (code \"A\") cannot be written as a bootstrap data set"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("holds that brood's records apart, with a record of another year between "
                      "them, so 1 of its 3 visits were not read as its own"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(path), std::string::npos);
  EXPECT_FALSE(app.fw.InBootstrap);
}

TEST_F(BootDriverTest, SimulationsThatKeepFailingStopTheRun) {
  for (int a = 1; a <= 20; ++a) simulationFailsAt.insert(a);
  ports.Msg("Bootstrap stopped", rt::vbOK);
  EXPECT_EQ(RunBoot(3), BootEnding::Stopped);
  EXPECT_EQ(st.SimulationRejects, 10);
  EXPECT_EQ(st.NBoot, 0);
  EXPECT_EQ(searches, 0);
}

TEST_F(BootDriverTest, TheTimeEstimateAfterEachAttemptAcrossMidnight) {
  // Attempts take 10 s each; the timer passes midnight during the second.
  ports.timer = 86390;
  std::vector<std::string> panels;
  onSimulate = [this, &panels] {
    if (attempt > 1) panels.push_back(app.Form<frmMain>().stbMain2.Panel(3));
    ports.timer = ports.timer + 10 >= 86400 ? ports.timer + 10 - 86400 : ports.timer + 10;
  };
  penaltyAt[2] = 1;
  EXPECT_EQ(RunBoot(3), BootEnding::Completed);
  ASSERT_EQ(panels.size(), 3u);
  // After 1 of 3: 10 s x 2; after 2 of 4 (one rejection): 10 s x 2; after 3 of 4: 10 s.
  EXPECT_EQ(panels[0], "Estimated time remaining (h:mm:ss) is 0:00:20");
  EXPECT_EQ(panels[1], "Estimated time remaining (h:mm:ss) is 0:00:20");
  EXPECT_EQ(panels[2], "Estimated time remaining (h:mm:ss) is 0:00:10");
}

// A status port that writes down what the run says, bar by bar.
class RecordingStatusTexts final : public StatusTexts {
 public:
  explicit RecordingStatusTexts(std::vector<std::string>& log) : log_(log) {}
  void SetPanel(int bar, int panel, const std::string& text) override {
    log_.push_back(std::to_string(bar) + "." + std::to_string(panel) + " " + text);
  }
  void ShowBar(int bar, bool visible) override {
    log_.push_back(std::to_string(bar) + (visible ? " shown" : " hidden"));
  }

 private:
  std::vector<std::string>& log_;
};

// The run's status texts go through the status port: the desktop's writes
// them into the main window's bars, another port gets them all and the
// window's bars are left alone.
TEST_F(BootDriverTest, TheStatusTextsGoThroughTheStatusPort) {
  std::vector<std::string> log;
  app.SetStatusTexts(std::make_unique<RecordingStatusTexts>(log));
  auto& main = app.Form<frmMain>();
  main.stbMain2.SetPanel(1, "before");
  EXPECT_EQ(RunBoot(2), BootEnding::Completed);
  auto has = [&log](const std::string& entry) {
    return std::find(log.begin(), log.end(), entry) != log.end();
  };
  EXPECT_EQ(log.front(), "2.3 Estimated time remaining (h:mm:ss) will be calculated after the 1st "
                         "bootstrap estimate is complete");
  EXPECT_TRUE(has("2 shown"));
  EXPECT_TRUE(has("2.1 Performing parametric bootstrap 2 of 2"));
  EXPECT_TRUE(has("2.2 Estimating parameters for simulated data"));
  EXPECT_EQ(log.back(), "2 hidden");
  EXPECT_EQ(main.stbMain2.Panel(1), "before");
  EXPECT_FALSE(main.stbMain2.Visible());
}

// The main menu and the initialisation window are closed, and the
// Application menu disabled until the end, through the menu port once the run is sure to start (its data and folder in place), before
// the minimiser is chosen; the bootstrap's own reads ask nothing of them.
TEST_F(BootDriverTest, TheRunClosesTheMenuWindowsThroughTheMenuPortBeforeTheChoice) {
  std::vector<std::string> log;
  RecordMenuWindows(app, log);
  hooks.ChooseMarquardt = [&](App&) {
    log.push_back("minimiser chosen");
    return false;
  };
  menu().Show();
  EXPECT_EQ(RunBoot(2), BootEnding::Completed);
  EXPECT_EQ(log, (std::vector<std::string>{"close menu windows", "minimiser chosen",
                                           "disable application menu",
                                           "enable application menu"}));
  EXPECT_TRUE(app.IsLoaded<frmMenu>()) << "the driver closes no window itself";

  // A run refused before it starts closes nothing.
  log.clear();
  WriteAlg(app.fw.AlgFileName, {}, 0.0);  // parameter 2 fixed in the file
  ports.Msg("Bootstrap not run", rt::vbOK);
  EXPECT_EQ(RunBoot(2), BootEnding::Refused);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(ports.Done());
}

}  // namespace
}  // namespace ostrivel::testing
