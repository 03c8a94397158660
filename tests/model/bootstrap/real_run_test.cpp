// A real bootstrap: the example data, the real likelihood, simulation and
// Simplex search, a few replicates; it ends with the original data, the
// parameter set and the best-so-far fit exactly as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include <unistd.h>

#include "framework/alg_file.h"
#include "framework/evaluation.h"
#include "framework/fuses.h"
#include "framework/frmMenu.h"
#include "minimisers/frmMarquardt.h"
#include "minimisers/frmSimplex.h"
#include "model/bootstrap/boot_files.h"
#include "model/bootstrap/driver.h"
#include "model/likelihood/likelihood.h"
#include "model/simulation/frmAbort.h"
#include "model/summary/summary.h"
#include "model/summary/frmSummary.h"
#include "tests/model/data/data_fixture.h"
#include "tests/support/service_hooks.h"

namespace ostrivel::testing {
namespace {

class BootRealRunTest : public DataFixture {
 protected:
  void SetUp() override {
    // A folder of this test's own: tests run in parallel, also from other builds.
    root_ = std::filesystem::path(::testing::TempDir()) /
            ("ostrivel_boot_real_" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
             std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // The model initialised on a data file (no covariate) and the three-parameter
  // algorithm data loaded and evaluated.
  void Initialise(const std::string& data, int first, int last) {
    app.random.FixSeed(20261215);
    menu().cmdInitialize.Click();
    frmInitialize& w = init();
    w.txtDataInput.SetText(data);
    w.cboStartYear.SetText(std::to_string(first));
    w.cboEndYear.SetText(std::to_string(last));
    w.cboBroodCovs.SetText("0");
    ports.AnswerDefaults();
    w.cmdDone.Click();
    ASSERT_TRUE(app.tal.DataReadOK);
    ASSERT_EQ(app.fw.NPar, 34);
    app.fw.AlgFileName = std::string(OSTRIVEL_FIXTURES) + "/../bench/fit3.alg";
    Load_Alg(app);
    ASSERT_EQ(app.fw.InputFailed, 0);
    Setup_Fuses(app);
    EvaluationSequence(app).In_Place(app.fw.ParValue, 1);
  }

  // Four Simplex replicates from a fixed seed with the given hooks: each
  // one's deviance and adjustable values, then the attempts started.
  std::vector<double> Four_Replicates(BootstrapHooks hooks, BootstrapState& st) {
    auto& fw = app.fw;
    app.random.FixSeed(20261215);
    st.NBoot = 4;
    st.BootFledgeAge = 20;
    st.OrigDeviance = app.tal.BestObjective;
    hooks.ChooseMarquardt = [](App&) { return false; };
    double objective = 0;
    int32_t nf = -1;
    ModelTask t{objective, fw.ParValue, fw.ParStep, fw.ParDescription, fw.ParFuse,
                fw.NPar,   nf,          fw.NResiduals, fw.NObs};
    EXPECT_EQ(Run_Bootstraps(app, st, hooks, t), BootEnding::Completed);
    std::vector<double> figures;
    for (int b = 1; b <= 4; ++b) {
      figures.push_back(st.acc.BootDeviance(b));
      for (int k = 1; k <= st.acc.NAdj(); ++k) figures.push_back(st.acc.BootParamValues(k, b));
    }
    figures.push_back(st.AttemptsStarted);
    return figures;
  }

  std::filesystem::path root_;
};

TEST_F(BootRealRunTest, AFewReplicatesWithEachSearchRestoreEverything) {
  const std::string data = (root_ / "broods.dat").string();
  std::filesystem::copy_file(std::string(OSTRIVEL_FIXTURES) + "/../../examples/broods.dat", data);
  Initialise(data, 1995, 1997);
  // The Simplex, then the Marquardt search from what the first run restored.
  for (const bool marquardt : {false, true}) {
    SCOPED_TRACE(marquardt ? "Marquardt" : "Simplex");
    std::filesystem::remove_all(root_ / "bootstrap");
    auto& fw = app.fw;
    auto& m = app.tal;
    const auto values = fw.ParValue;
    const auto steps = fw.ParStep;
    const auto counts = m.ObsCount;
    const double best = m.BestObjective;
    const auto bestPred = m.BestVisitPred;

    BootstrapState st;
    st.NBoot = 3;
    st.BootFledgeAge = 20;
    st.OrigDeviance = best;
    BootstrapHooks hooks;
    hooks.ChooseMarquardt = [marquardt](App&) { return marquardt; };
    double objective = 0;
    int32_t nf = -1;
    ModelTask t{objective, fw.ParValue, fw.ParStep, fw.ParDescription, fw.ParFuse,
                fw.NPar,   nf,          fw.NResiduals, fw.NObs};
    ASSERT_EQ(Run_Bootstraps(app, st, hooks, t), BootEnding::Completed);
    EXPECT_EQ(st.NBoot, 3);
    EXPECT_EQ(st.BootUsesMarquardt, marquardt);
    EXPECT_EQ(st.SearchRejects, 0);
    EXPECT_EQ(st.Folder, (root_ / "bootstrap").string());
    long files = 0;
    for (const auto& e : std::filesystem::directory_iterator(st.Folder))
      files += e.is_regular_file();
    EXPECT_EQ(files, st.AttemptsStarted - st.SimulationRejects);
    EXPECT_EQ(st.acc.NAdj(), 3);
    for (int b = 1; b <= 3; ++b) {
      EXPECT_TRUE(std::isfinite(st.acc.BootDeviance(b)));
      EXPECT_GT(st.acc.BootDeviance(b), 0);
      // Each replicate's data differ, so its deviance differs from the original's.
      EXPECT_NE(st.acc.BootDeviance(b), best);
      // The refit moved away from the stored start.
      bool moved = false;
      for (int k = 1; k <= 3; ++k) moved = moved || st.acc.BootParamValues(k, b) != values(fw.AdjMap(k));
      EXPECT_TRUE(moved) << b;
    }

    // Exactly as before.
    EXPECT_FALSE(fw.InBootstrap);
    for (long i = 0; i <= fw.NPar; ++i) {
      EXPECT_EQ(fw.ParValue(i), values(i)) << i;
      EXPECT_EQ(fw.ParStep(i), steps(i)) << i;
    }
    for (long y = 1995; y <= 1997; ++y)
      for (long b = 1; b <= m.NBroodsInYear(y); ++b)
        for (long v = 1; v <= m.ObsCount.VisitHi(b, y); ++v) {
          EXPECT_EQ(m.ObsCount(b, v, y), counts(b, v, y));
          EXPECT_EQ(m.BestVisitPred(b, v, y), bestPred(b, v, y));
        }
    EXPECT_EQ(m.BestObjective, best);
  }
}

// Every attempt after the first takes the original data and their evaluation
// from memory: the replicates are those of a run that reads the file again
// at every attempt, bit for bit.
TEST_F(BootRealRunTest, TheOriginalDataKeptInMemoryGiveTheReplicatesOfARereadEveryTime) {
  const std::string data = (root_ / "broods.dat").string();
  std::filesystem::copy_file(std::string(OSTRIVEL_FIXTURES) + "/../../examples/broods.dat", data);
  Initialise(data, 1995, 1997);
  std::vector<std::vector<double>> runs;
  for (const bool reread : {true, false}) {
    BootstrapState st;
    BootstrapHooks hooks;
    hooks.RereadOriginal = reread;
    runs.push_back(Four_Replicates(hooks, st));
  }
  EXPECT_EQ(runs[0], runs[1]);
}

// Every data set after the first is read from the text just written (its
// counts; the rest as the first full read found it): the replicates are those
// of a run that reads every data set's file in full, bit for bit.
TEST_F(BootRealRunTest, DataSetsReadFromMemoryGiveTheReplicatesOfFullReads) {
  const std::string data = (root_ / "broods.dat").string();
  std::filesystem::copy_file(std::string(OSTRIVEL_FIXTURES) + "/../../examples/broods.dat", data);
  Initialise(data, 1995, 1997);
  // How each data set was read, seen after task 0 reads it.
  long fullReads = 0, memoryReads = 0;
  Hook<ModelDataHook>(app).on.Setup_Data = [&](const ModelTask& t) {
    Hook<ModelDataHook>(app).real->Setup_Data(t);
    if (const DataSetInMemory* in = app.tal.BootDataInMemory) {
      fullReads = in->FullReads;
      memoryReads = in->MemoryReads;
    }
  };
  std::vector<std::vector<double>> runs;
  for (const bool inFull : {true, false}) {
    BootstrapState st;
    BootstrapHooks hooks;
    hooks.ReadDataSetsInFull = inFull;
    runs.push_back(Four_Replicates(hooks, st));
    if (inFull) {
      EXPECT_EQ(memoryReads, 0);
    } else {
      EXPECT_EQ(fullReads, 1);
      EXPECT_EQ(memoryReads, st.AttemptsStarted - st.SimulationRejects - 1);
    }
  }
  EXPECT_EQ(runs[0], runs[1]);
}

// The bootstrap the summary offers, as installed: the minimiser question, the
// per-visit survival probabilities of every replicate, the report in the
// summary window and the saves.
TEST_F(BootRealRunTest, TheInstalledDialogueGathersSurvivalAndReportsInTheSummaryWindow) {
  const std::string data = (root_ / "broods.dat").string();
  std::filesystem::copy_file(std::string(OSTRIVEL_FIXTURES) + "/../../examples/broods.dat", data);
  // The algorithm data with a fledging age of 20 days (parameter 10).
  std::ifstream in(std::string(OSTRIVEL_FIXTURES) + "/../bench/fit3.alg", std::ios::binary);
  std::string alg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string fledge10 = " 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for parameter 10";
  ASSERT_NE(alg.find(fledge10), std::string::npos);
  alg.replace(alg.find(fledge10), 15, " 2.0000000E+01 ");
  const std::string algPath = (root_ / "fit.alg").string();
  std::ofstream(algPath, std::ios::binary) << alg;
  Initialise(data, 1995, 1997);
  auto& fw = app.fw;
  auto& m = app.tal;
  fw.AlgFileName = algPath;
  Load_Alg(app);
  Setup_Fuses(app);
  EvaluationSequence(app).In_Place(fw.ParValue, 1);
  ASSERT_EQ(m.FledgeAge, 20);
  fw.ReportText = "The summary.\r\n";

  ports.AnswerDefaults(false);
  ports.Input("Parametric Bootstraps for GOF etc.", "2")
      .Input("Choose a brood age for calculating survival", "15")
      .Msg("Choose minimization algorithm", rt::vbYes)
      .Msg("Save bootstrapped values?", rt::vbNo)
      .Msg("Save bootstrapped survival estimates etc.?", rt::vbYes)
      .Save((root_ / "survival").string())
      .Msg("Confirmation request", rt::vbYes);
  double objective = 0;
  int32_t nf = -1;
  ModelTask t{objective, fw.ParValue, fw.ParStep, fw.ParDescription, fw.ParFuse,
              fw.NPar,   nf,          fw.NResiduals, fw.NObs};
  // Each refit shows its search in the Simplex window, with the bootstrap's stop button.
  std::set<std::string> shownCaptions;
  ports.onYield = [&] {
    if (app.IsLoaded<frmSimplex>() && app.Form<frmSimplex>().SearchRunning)
      shownCaptions.insert(app.Form<frmSimplex>().cmdStop.Props().caption);
  };
  app.services.bootstrap->Bootstrap_Dialogue(t);
  ports.onYield = nullptr;
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(shownCaptions, std::set<std::string>{kStopCaptionBootstrap});
  EXPECT_FALSE(app.IsLoaded<frmSimplex>());
  const std::string shown = app.Form<frmSummary>().rtbOut.Text();
  EXPECT_EQ(shown.rfind("The summary.\r\n", 0), 0u);
  EXPECT_NE(shown.find("Results from execution of 2 parametric"), std::string::npos) << shown;
  EXPECT_TRUE(app.Form<frmSummary>().EnabledState());

  // The survival estimates hold both replicates' one-day survival and their
  // survival to D' from hatch at the juvenile visits of known age below the
  // fledging age: the means and standard errors are numbers, not -999.
  std::ifstream bse(root_ / "survival.bse", std::ios::binary);
  std::string line, text;
  long oneDay = 0, fromHatch = 0;
  while (std::getline(bse, line)) {
    text += line + "\n";
    std::vector<std::string> f;
    std::stringstream ss(line);
    for (std::string x; std::getline(ss, x, ',');) f.push_back(x.substr(x.find_first_not_of(' ')));
    if (f.size() != 6 + 36 || f[0] == "Year") continue;
    oneDay += f[6] != "-999" && f[7] != "-999";               // Mean, SE p[Live 1 Day]
    fromHatch += f[6 + 24] != "-999" && f[6 + 25] != "-999";  // Mean, SE p[Fledge(0;D')]
  }
  EXPECT_GT(oneDay, 10) << text;
  EXPECT_GT(fromHatch, 10) << text;
}

// In the desktop each refit runs in its search's window. The user stops the
// second refit with the window's stop button and answers the interrupt
// question: that refit ends with the estimate it has, which is judged and
// accepted like any other, and the run goes on to the third.
TEST_F(BootRealRunTest, ARefitStoppedInItsWindowIsAcceptedAndTheRunGoesOn) {
  const std::string data = (root_ / "broods.dat").string();
  std::filesystem::copy_file(std::string(OSTRIVEL_FIXTURES) + "/../../examples/broods.dat", data);
  Initialise(data, 1995, 1997);
  for (const bool marquardt : {false, true}) {
    SCOPED_TRACE(marquardt ? "Marquardt" : "Simplex");
    std::filesystem::remove_all(root_ / "bootstrap");
    auto& fw = app.fw;
    // What each refit left (its adjustable values) and how it ended.
    std::vector<std::vector<double>> estimates;
    std::vector<SearchOutcome> outcomes;
    int refit = 0;
    bool stopped = false;
    std::set<std::string> captions;
    long abortLeft = 0, abortTop = 0;
    bool abortBehind = false, menuShown = false;
    BootstrapHooks hooks;
    hooks.ChooseMarquardt = [marquardt](App&) { return marquardt; };
    hooks.Refit = [&](App& a, bool useMarquardt) {
      ++refit;
      const SearchOutcome o = Refit_InWindow(a, useMarquardt);
      std::vector<double> e;
      for (long k = 1; k <= fw.NAdj; ++k) e.push_back(fw.ParValue(fw.AdjMap(k)));
      estimates.push_back(e);
      outcomes.push_back(o);
      // The search's window is closed after its refit; the menu stays closed.
      EXPECT_FALSE(a.IsLoaded<frmSimplex>());
      EXPECT_FALSE(a.IsLoaded<frmMarquardt>());
      return o;
    };
    ports.onYield = [&] {
      menuShown = menuShown || (app.IsLoaded<frmMenu>() && app.Form<frmMenu>().VisibleState());
      const bool simplexUp = !marquardt && app.IsLoaded<frmSimplex>() &&
                             app.Form<frmSimplex>().SearchRunning;
      const bool marquardtUp = marquardt && app.IsLoaded<frmMarquardt>() &&
                               app.Form<frmMarquardt>().SearchRunning;
      if (!simplexUp && !marquardtUp) return;
      rt::Control& stop =
          simplexUp ? app.Form<frmSimplex>().cmdStop : app.Form<frmMarquardt>().cmdStop;
      // (The Marquardt's button is disabled, with its designed caption, during
      // the first evaluation.)
      if (stop.Props().enabled) captions.insert(stop.Props().caption);
      if (app.IsLoaded<frmAbort>()) {
        frmAbort& w = app.Form<frmAbort>();
        abortLeft = w.LeftState();
        abortTop = w.TopState();
        abortBehind = w.ZOrderSerial() < 0;
      }
      if (refit == 2 && !stopped && fw.FunctionCalls > 12 && stop.Props().enabled) {
        stopped = true;
        stop.Click();
      }
    };
    // The interrupt question remains, and the Marquardt's stopped box; no
    // minimum message is shown (an unexpected prompt fails the test).
    ports.AnswerDefaults(false);
    if (marquardt)
      ports.Msg("Marquardt interrupt", "Interrupt received. Do you want to quit minimizing?",
                rt::vbYes)
          .Msg("Marquart minimization stopped", rt::vbOK);
    else
      ports.Msg("Simplex interrupt", "Interrupt received. Do you want to quit minimizing?",
                rt::vbYes);

    BootstrapState st;
    st.NBoot = 3;
    st.BootFledgeAge = 20;
    st.OrigDeviance = app.tal.BestObjective;
    double objective = 0;
    int32_t nf = -1;
    ModelTask t{objective, fw.ParValue, fw.ParStep, fw.ParDescription, fw.ParFuse,
                fw.NPar,   nf,          fw.NResiduals, fw.NObs};
    ASSERT_EQ(Run_Bootstraps(app, st, hooks, t), BootEnding::Completed);
    ports.onYield = nullptr;
    EXPECT_TRUE(ports.Done());
    EXPECT_TRUE(stopped);
    EXPECT_EQ(captions, std::set<std::string>{kStopCaptionBootstrap});
    EXPECT_EQ(abortLeft, 12000);
    EXPECT_EQ(abortTop, 7500);
    EXPECT_TRUE(abortBehind);
    EXPECT_FALSE(menuShown);
    ASSERT_EQ(st.NBoot, 3);
    ASSERT_EQ(st.AttemptsStarted, 3) << "no attempt rejected";
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[0], SearchOutcome::Minimum);
    EXPECT_EQ(outcomes[1], SearchOutcome::Stopped);
    EXPECT_EQ(outcomes[2], SearchOutcome::Minimum);
    // Each replicate holds what its refit left: the stopped one included.
    for (int b = 1; b <= 3; ++b)
      for (int k = 1; k <= st.acc.NAdj(); ++k)
        EXPECT_EQ(st.acc.BootParamValues(k, b), estimates[b - 1][k - 1]) << b << " " << k;
  }
}

// "Abort all bootstraps?" pressed while the second refit runs in its window
// ends the run after that bootstrap, which is still judged and accepted.
TEST_F(BootRealRunTest, AnAbortDuringARefitInItsWindowEndsTheRunAfterThatBootstrap) {
  const std::string data = (root_ / "broods.dat").string();
  std::filesystem::copy_file(std::string(OSTRIVEL_FIXTURES) + "/../../examples/broods.dat", data);
  Initialise(data, 1995, 1997);
  auto& fw = app.fw;
  int refit = 0, refitsAfterAbort = 0;
  bool aborted = false;
  BootstrapHooks hooks;
  hooks.ChooseMarquardt = [](App&) { return false; };
  hooks.Refit = [&](App& a, bool useMarquardt) {
    ++refit;
    if (aborted) ++refitsAfterAbort;
    return Refit_InWindow(a, useMarquardt);
  };
  ports.onYield = [&] {
    if (refit == 2 && !aborted && app.IsLoaded<frmSimplex>() &&
        app.Form<frmSimplex>().SearchRunning && app.IsLoaded<frmAbort>()) {
      aborted = true;
      app.Form<frmAbort>().cmdAbort.Click();
    }
  };
  BootstrapState st;
  st.NBoot = 5;
  st.BootFledgeAge = 20;
  st.OrigDeviance = app.tal.BestObjective;
  double objective = 0;
  int32_t nf = -1;
  ModelTask t{objective, fw.ParValue, fw.ParStep, fw.ParDescription, fw.ParFuse,
              fw.NPar,   nf,          fw.NResiduals, fw.NObs};
  EXPECT_EQ(Run_Bootstraps(app, st, hooks, t), BootEnding::Aborted);
  ports.onYield = nullptr;
  EXPECT_TRUE(aborted);
  EXPECT_EQ(refitsAfterAbort, 0);
  EXPECT_EQ(st.NBoot, 2);
  EXPECT_FALSE(app.IsLoaded<frmAbort>());
  EXPECT_FALSE(app.IsLoaded<frmSimplex>());
}

TEST_F(BootRealRunTest, ABroodsChainStartsAtItsFirstObservedCount) {
  // Brood A's first count is missing; its later counts are observed.
  const std::string data = (root_ / "first_missing.dat").string();
  std::ofstream(data, std::ios::binary)
      << Header() << "\r\n"
      << Rec(1995, "A", 160, 170, -10, -999) << "\r\n"
      << Rec(1995, "A", 165, 170, -5, 5) << "\r\n"
      << Rec(1995, "A", 175, 170, 5, 4) << "\r\n"
      << Rec(1995, "A", 180, 170, 10, 3) << "\r\n"
      << Rec(1995, "B", 161, 171, -10, 4) << "\r\n"
      << Rec(1995, "B", 171, 171, 0, 4) << "\r\n";
  Initialise(data, 1995, 1995);
  auto& m = app.tal;
  app.fw.InBootstrap = true;
  const SimulationOutcome sim = app.services.simulation->Simulate_Data();
  app.fw.InBootstrap = false;
  ASSERT_FALSE(sim.Failed);
  EXPECT_EQ(m.SimCount(1, 1, 1995), -999);
  EXPECT_EQ(m.SimCount(1, 2, 1995), 5);
  EXPECT_NE(m.SimCount(1, 3, 1995), -999);
  EXPECT_LE(m.SimCount(1, 3, 1995), 5);
  // Written as a bootstrap data set: the missing count stays missing.
  const std::string text = BootData_Text(m);
  EXPECT_NE(text.find("     160,     170,     -10,    -999\r\n"), std::string::npos);
  EXPECT_NE(text.find("     165,     170,      -5,       5\r\n"), std::string::npos);
}

// A D' above the model's age at fledging (20): the survival estimates are
// gathered at every juvenile visit up to D' (24), so the visits aged 21 to 23
// carry their survival to D' from the visit and from hatch.
TEST_F(BootRealRunTest, SurvivalIsGatheredUpToTheLargerOfTheFledgeAgeAndTheAgeAskedFor) {
  const std::string data = (root_ / "broods.dat").string();
  std::filesystem::copy_file(std::string(OSTRIVEL_FIXTURES) + "/../../examples/broods.dat", data);
  std::ifstream in(std::string(OSTRIVEL_FIXTURES) + "/../bench/fit3.alg", std::ios::binary);
  std::string alg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string fledge10 = " 0.0000000E+00   0.0000000E+00  ~~  Value, step then link for parameter 10";
  ASSERT_NE(alg.find(fledge10), std::string::npos);
  alg.replace(alg.find(fledge10), 15, " 2.0000000E+01 ");
  const std::string algPath = (root_ / "fit.alg").string();
  std::ofstream(algPath, std::ios::binary) << alg;
  Initialise(data, 1995, 1995);
  auto& fw = app.fw;
  auto& m = app.tal;
  fw.AlgFileName = algPath;
  Load_Alg(app);
  Setup_Fuses(app);
  EvaluationSequence(app).In_Place(fw.ParValue, 1);
  ASSERT_EQ(m.FledgeAge, 20);

  BootstrapState st;
  st.NBoot = 2;
  st.BootFledgeAge = 24;
  st.OrigDeviance = m.BestObjective;
  BootstrapHooks hooks;
  hooks.ChooseMarquardt = [](App&) { return false; };
  hooks.SurvivalProbabilities = [](App& a, int fledgeAge) {
    const LikelihoodState s{a.tal, Likelihood_Options(a.fw), a.ports, a.ModelMsg()};
    const ProgressText quiet = [](const std::string&) {};
    Calc_PSurvive1Day(s, quiet);
    Calc_PFledge(s, static_cast<int16_t>(fledgeAge), quiet);
  };
  double objective = 0;
  int32_t nf = -1;
  ModelTask t{objective, fw.ParValue, fw.ParStep, fw.ParDescription, fw.ParFuse,
              fw.NPar,   nf,          fw.NResiduals, fw.NObs};
  ASSERT_EQ(Run_Bootstraps(app, st, hooks, t), BootEnding::Completed);
  long beyond = 0;
  for (long b = 1; b <= m.NBroodsInYear(1995); ++b)
    for (long v = 1; v <= m.MaxVisits; ++v) {
      const double age = m.VisitAge(b, v, 1995);
      if (m.Stage(b, v, 1995) != 1 || age == -999 || age <= 20 || age >= 24) continue;
      ++beyond;
      SCOPED_TRACE(std::to_string(b) + " " + std::to_string(v));
      for (int stem : {kFledgeAD, kFledge0D}) {
        const BootCell& c = st.acc.Cell(stem, b, v, 1995);
        EXPECT_EQ(c.n, 2);
        EXPECT_GT(c.Mean(), 0);
        EXPECT_LE(c.Mean(), 1);
      }
    }
  EXPECT_GT(beyond, 3);
}

}  // namespace
}  // namespace ostrivel::testing
