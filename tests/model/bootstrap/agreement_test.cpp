// The bootstrap against the covariance calculator: on data of a few hundred
// broods drawn from the model itself, the bootstrap standard deviations of
// the free parameters (the four Weibull terms of random mortality) agree
// with the standard errors of the covariance calculator within 30 %. Everything runs for real (the simulation, the
// data files, the reader, the Simplex refits, the numerical Hessian), with
// fixed seeds.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

#include "app/application.h"
#include "app/wiring.h"
#include "bench/console_ports.h"
#include "bench/covariance_answers.h"
#include "bench/alg_writer.h"
#include "bench/generated_broods.h"
#include "framework/evaluation.h"
#include "framework/frmMenu.h"
#include "framework/fuses.h"
#include "minimisers/search_core.h"
#include "model/bootstrap/boot_files.h"
#include "model/bootstrap/driver.h"
#include "model/data/model_data.h"
#include "model/modTALIV.h"

namespace ostrivel::testing {
namespace {

using namespace ostrivel::bench;

// The model with random mortality only (its four Weibull terms free), on a
// design of `broods` broods whose counts are drawn from the model, written as
// a data file and read as the original data.
class Agreement : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::path(::testing::TempDir()) /
            ("ostrivel_boot_agreement_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  void Drawn_Data(int broods) {
    auto& fw = app.fw;
    Generate_Broods(app, broods, 20261215);
    Set_BenchVector(fw.ParValue, BenchVector::RandomOnly);
    fw.ParValue(15) = kNestScale;
    Setup_Fuses(app);
    app.random.FixSeed(7);
    EvaluationSequence(app).In_Place(fw.ParValue, 1);
    fw.InBootstrap = true;  // each brood's chain starts at its first observed count
    ASSERT_FALSE(app.services.simulation->Simulate_Data().Failed);
    fw.InBootstrap = false;
    ASSERT_TRUE(Initialize_FromGeneratedFile(app, (root_ / "drawn.dat").string()));
    Set_BenchVector(fw.ParValue, BenchVector::RandomOnly);
    fw.ParValue(15) = kNestScale;
    for (const auto& [i, step] : kSteps) fw.ParStep(i) = step;
    fw.ConvergenceTC = -1E-09;
    fw.MaxIterations = 20000;
    fw.StepReductionFraction = 0.5;
  }

  // The nest stage's Weibull scale: large enough for the nest losses to
  // determine it (near 0 its estimate is skewed, and no standard error
  // from the curvature describes it).
  static constexpr double kNestScale = 0.05;
  static constexpr std::pair<long, double> kSteps[] = {{15, 0.002}, {16, 0.1}, {17, 0.003},
                                                       {18, 0.1}};
  ConsolePorts ports{true};
  rt::HeadlessHost host;
  Application app{ports, host};
  std::filesystem::path root_;
};

TEST_F(Agreement, BootstrapDeviationsMatchTheCovarianceStandardErrors) {
  Wire(app);
  Drawn_Data(400);
  auto& fw = app.fw;

  // The maximum-likelihood estimates: the Simplex from the drawn data's
  // parameters, twice (the second from the first's minimum).
  for (int pass = 0; pass < 2; ++pass) {
    Setup_Fuses(app);
    Pack_Adjustable(fw);
    fw.MinArraysReady = 0;
    MinimiserState state;
    const SearchResult r = Simplex_Search(fw, state, Counted_Objective(app), Packed_Start(fw),
                                          SearchOptions{}, SearchCallbacks{});
    ASSERT_EQ(r.outcome, SearchOutcome::Minimum);
  }
  const auto estimates = fw.ParValue;

  // The covariance calculator's standard errors (numerical, grid 1).
  ASSERT_EQ(Covariance_Run(app, Default_CovarianceOptions(), CovarianceCallbacks{}).outcome,
            CovarianceOutcome::Done);
  ASSERT_EQ(fw.NCovPar, 4);
  std::map<long, double> se;
  // Grid 2 (steps of a tenth): the first grid's steps reach beyond the
  // quadratic region of these terms.
  for (long i = 1; i <= fw.NCovPar; ++i) se[fw.FreeToPar(i)] = fw.CovResults(0, i, 2);

  // 100 bootstraps from the estimates, refitted with the Simplex.
  fw.ParValue = estimates;
  const double deviance = EvaluationSequence(app).In_Place(fw.ParValue, 1);
  fw.AlgFileName = (root_ / "fit.alg").string();
  Write_AlgFile(fw, fw.AlgFileName);
  BootstrapState st;
  st.NBoot = 100;
  st.BootFledgeAge = 20;
  st.OrigDeviance = deviance;
  BootstrapHooks hooks;
  hooks.ChooseMarquardt = [](App&) { return false; };
  hooks.Folder = (root_ / "replicates").string();
  double objective = 0;
  int32_t nf = -1;
  ModelTask t{objective, fw.ParValue, fw.ParStep, fw.ParDescription, fw.ParFuse,
              fw.NPar,   nf,          fw.NResiduals, fw.NObs};
  app.random.FixSeed(20261215);
  ASSERT_EQ(Run_Bootstraps(app, st, hooks, t), BootEnding::Completed);
  ASSERT_EQ(st.NBoot, 100);
  for (int k = 1; k <= st.acc.NAdj(); ++k) {
    const long n = fw.AdjMap(k);
    const double mean = st.acc.BootParamSum(k) / st.NBoot;
    const double sd = std::sqrt(
        std::max(0.0, (st.acc.BootParamSumSq(k) - st.NBoot * mean * mean) / (st.NBoot - 1)));
    ASSERT_TRUE(se.count(n)) << n;
    EXPECT_GT(se[n], 0) << n;
    EXPECT_NEAR(sd / se[n], 1.0, 0.3) << "parameter " << n << ": bootstrap SD " << sd
                                       << ", covariance SE " << se[n];
  }
}

}  // namespace
}  // namespace ostrivel::testing
