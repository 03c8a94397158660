/*
 * Sets up a bootstrap on a two-brood 1995 data set that is written to disk and read with the real
 * reader, with a 34-parameter set written as the algorithm file. The likelihood, simulation and
 * refit are fakes driven by fields the tests set. Each simulation raises `attempt` and copies the
 * observed counts into the simulated ones. The refit that follows puts 1 + attempt into parameter
 * 2 and arms `finalEvaluation`. The next evaluation inside the bootstrap then applies the penalty,
 * LU failure or abort the test keyed to that attempt. RunBoot fills the state and runs
 * Run_Bootstraps.
 */
#pragma once
// A bootstrap on a small data set with the likelihood, the simulation and the
// minimisers faked: each attempt's objective, penalty and estimate come from
// the test, and the data sets are written and read back for real.
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>
#include <optional>
#include <set>

#include "framework/frmMain.h"
#include "framework/parameter_set.h"
#include "model/bootstrap/dialogue.h"
#include "model/bootstrap/driver.h"
#include "model/layout.h"
#include "platform/runtime/format.h"
#include "tests/model/data/data_fixture.h"
#include "tests/support/service_hooks.h"

namespace ostrivel::testing {

class BootFixture : public DataFixture {
 protected:
  static constexpr int kNPar = 34;

  void SetUp() override {
    // The folder name carries the test name and process id, so different tests and concurrent runs
    // do not share files; it is removed before being created so files left by an earlier run are
    // gone.
    root_ = std::filesystem::path(::testing::TempDir()) /
            ("ostrivel_boot_" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
             std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    dataPath = (root_ / "nests.dat").string();
    // Brood A has visits at ages -10, 5 and 10, the last count missing (-999); brood B hatched on
    // day 171 and is seen at ages 0 and 9.
    std::ofstream(dataPath, std::ios::binary)
        << Header() << "\r\n"
        << Rec(1995, "A", 160, 170, -10, 4) << "\r\n"
        << Rec(1995, "A", 175, 170, 5, 3) << "\r\n"
        << Rec(1995, "A", 180, 170, 10, -999) << "\r\n"
        << Rec(1995, "B", 161, 171, 0, 2) << "\r\n"
        << Rec(1995, "B", 170, 171, 9, 1) << "\r\n";
    ASSERT_TRUE(Read(dataPath));
    auto& fw = app.fw;
    fw.NPar = kNPar;
    Size_ParameterSet(app);
    fw.ParDescription.ReDim(0, kNPar);
    for (int i = 1; i <= kNPar; ++i) {
      fw.ParValue(i) = 0.5 + i;
      fw.ParFuse(i) = "~~";
      fw.ParDescription(i) = "parameter " + std::to_string(i);
    }
    fw.ParStep(2) = 0.1;
    fw.ParStep(5) = 0.2;
    fw.ConvergenceTC = 1E-05;
    fw.MaxIterations = 500;
    fw.AlgFileName = (root_ / "fit.alg").string();
    WriteAlg(fw.AlgFileName);
    app.tal.FledgeAge = 20;

    // The fakes.
    Hook<LikelihoodHook>(app).on.Evaluate_Model = [this](const ModelTask& t) {
      // With the starting values 2.5 and 5.5 for parameters 2 and 5, the objective is 108.
      ++evaluations;
      t.Objective = 100 + t.P(2) + t.P(5);
      app.tal.Penalty = 0;
      // Penalty is reset on every call, but only the first evaluation after a fake refit during a
      // bootstrap gets the test's per-attempt penalty, LU failure or abort.
      if (app.fw.InBootstrap && finalEvaluation) {
        finalEvaluation = false;
        const int a = app.fw.InBootstrap ? attempt : 0;
        if (penaltyAt.count(a)) app.tal.Penalty = penaltyAt[a];
        if (luFailAt.count(a)) app.fw.LUFailedQuiet = true;
        if (abortAt.count(a)) app.tal.AbortRequested = true;
      }
      app.tal.BestObjective = t.Objective;
    };
    Hook<SimulationHook>(app).on.Simulate_Data = [this] {
      // Attempts are numbered from 1 and include simulations that fail, so the keys of the
      // per-attempt maps are these numbers.
      ++attempt;
      files.push_back(app.tal.BootDataFile);
      // Every replicate therefore carries the original counts, missing ones included.
      for (long b = 1; b <= app.tal.NBroodsInYear(1995); ++b)
        for (long v = 1; v <= app.tal.MaxVisits; ++v)
          app.tal.SimCount(b, v, 1995) = app.tal.ObsCount(b, v, 1995);
      if (onSimulate) onSimulate();
      SimulationOutcome o;
      o.Failed = simulationFailsAt.count(attempt) > 0;
      return o;
    };
    Hook<SimulationHook>(app).on.ShowAbortWindow = [this](const std::string& c) {
      abortCaption = c;
    };
    Hook<SimulationHook>(app).on.CloseAbortWindow = [] {};
    // The fake search ignores the task, records the tolerance in force so tests can check what the
    // driver set, and leaves parameter 2 at 1 + attempt, e.g. 4.0 after attempt 3.
    auto search = [this] {
      ++searches;
      toleranceSeen = app.fw.ConvergenceTC;
      app.fw.ParValue(2) = 1.0 + attempt;  // the estimate
      finalEvaluation = true;
      return searchOutcome;
    };
    // Records which minimiser the driver asked for.
    hooks.Refit = [this, search](App&, bool useMarquardtSearch) {
      marquardt = useMarquardtSearch;
      return search();
    };
    hooks.ChooseMarquardt = [this](App&) { return useMarquardt; };
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // The parameter set in memory as an algorithm data file, with its
  // tolerance (and step 2 replaced when asked).
  void WriteAlg(const std::string& path, std::optional<double> tolerance = {},
                std::optional<double> step2 = {}) {
    auto& fw = app.fw;
    std::ofstream out(path, std::ios::binary);
    out << RJ(std::to_string(kNPar), 14) << "  Number of parameters\r\n";
    for (int i = 1; i <= kNPar; ++i) {
      // Only the file's step for parameter 2 changes; the step in memory is kept.
      const double step = i == 2 && step2 ? *step2 : fw.ParStep(i);
      out << RJ(rt::Format(fw.ParValue(i), "0.0000000E+00"), 14)
          << RJ(rt::Format(step, "0.0000000E+00"), 16) << "  ~~  Value\r\n";
    }
    // The tolerance written defaults to the one in memory.
    out << RJ(rt::Format(tolerance.value_or(fw.ConvergenceTC), "0.0000000E+00"), 14)
        << "  tolerance\r\n"
        << RJ("500", 14) << "  calls\r\n"
        << RJ("0", 14) << "  terminal\r\n"
        << RJ("0", 14) << "  file\r\n"
        << RJ("log.txt", 14) << "  log\r\n"
        << RJ("5.0000000E-01", 14) << "  reduction\r\n";
  }

  // The fledge age 15 lies below the data's FledgeAge of 20.
  BootEnding RunBoot(int nBoot) {
    st.NBoot = static_cast<int16_t>(nBoot);
    st.BootFledgeAge = 15;
    st.OrigDeviance = 105;
    auto& fw = app.fw;
    ModelTask t{objective, fw.ParValue, fw.ParStep, fw.ParDescription, fw.ParFuse,
                fw.NPar,   nf,          fw.NResiduals, fw.NObs};
    return Run_Bootstraps(app, st, hooks, t);
  }

  // The folder beside nests.dat, which is where Bootstrap_Folder places it when it can be made
  // beside the data file.
  std::string BootFolder() const { return (root_ / "bootstrap").string(); }

  std::filesystem::path root_;
  std::string dataPath;
  BootstrapState st;
  BootstrapHooks hooks;
  double objective = 0;
  int32_t nf = -1;

  // What the fakes do and saw.
  int attempt = 0, searches = 0, evaluations = 0;
  bool finalEvaluation = false, useMarquardt = false, marquardt = false;
  SearchOutcome searchOutcome = SearchOutcome::Minimum;
  double toleranceSeen = 0;
  // Each map or set is keyed by attempt number.
  std::map<int, double> penaltyAt;
  std::set<int> luFailAt, abortAt, simulationFailsAt;
  std::function<void()> onSimulate;
  std::vector<std::string> files;
  std::string abortCaption;
};

}  // namespace ostrivel::testing
