// A real bootstrap: the example data, the real likelihood, simulation and
// Simplex search, a few replicates; it ends with the original data, the
// parameter set and the best-so-far fit exactly as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "framework/alg_file.h"
#include "framework/evaluation.h"
#include "framework/fuses.h"
#include "model/bootstrap/boot_files.h"
#include "model/bootstrap/driver.h"
#include "tests/model/data/data_fixture.h"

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

  std::filesystem::path root_;
};

TEST_F(BootRealRunTest, AFewReplicatesWithTheSimplexRestoreEverything) {
  const std::string data = (root_ / "broods.dat").string();
  std::filesystem::copy_file(std::string(OSTRIVEL_FIXTURES) + "/../../examples/broods.dat", data);
  Initialise(data, 1995, 1997);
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
  hooks.ChooseMarquardt = [](App&) { return false; };
  double objective = 0;
  int32_t nf = -1;
  ModelTask t{objective, fw.ParValue, fw.ParStep, fw.ParDescription, fw.ParFuse,
              fw.NPar,   nf,          fw.NResiduals, fw.NObs};
  ASSERT_EQ(Run_Bootstraps(app, st, hooks, t), BootEnding::Completed);
  EXPECT_EQ(st.NBoot, 3);
  EXPECT_EQ(st.Folder, (root_ / "bootstrap").string());
  long files = 0;
  for (const auto& e : std::filesystem::directory_iterator(st.Folder)) files += e.is_regular_file();
  EXPECT_EQ(files, st.AttemptsStarted - st.SimulationRejects);
  for (int b = 1; b <= 3; ++b) {
    EXPECT_TRUE(std::isfinite(st.acc.BootDeviance(b)));
    EXPECT_GT(st.acc.BootDeviance(b), 0);
    // Each replicate's data differ, so its deviance differs from the original's.
    EXPECT_NE(st.acc.BootDeviance(b), best);
  }
  EXPECT_EQ(st.acc.NAdj(), 3);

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

}  // namespace
}  // namespace ostrivel::testing
