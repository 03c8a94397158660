// The covariance run, headless, on the nest survival model with generated
// data: the centre and three grids of 16 free parameters (817 evaluations),
// each Hessian tested and inverted, then the report built. Reports the time
// of the run, of one evaluation, and the share spent outside the model.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "app/application.h"
#include "app/wiring.h"
#include "bench/console_ports.h"
#include "bench/covariance_answers.h"
#include "bench/generated_broods.h"
#include "bench/stand_ins.h"
#include "evaluation/cov_report.h"
#include "evaluation/covariance.h"
#include "evaluation/frmCovData.h"
#include "evaluation/frmCovDisplay.h"
#include "evaluation/install.h"
#include "framework/frmMain.h"
#include "framework/fuses.h"
#include "framework/parameter_set.h"

namespace {

using namespace ostrivel;
using Clock = std::chrono::steady_clock;

// At the estimates of a Simplex fit (binomial errors, correlated mortality)
// of 16 terms (11 to 26: correlation, Weibull and the two built-in covariates'
// coefficients), free with steps of a hundredth of their values. The
// generated data hold no correlated mortality, so the correlated Weibull
// terms are nearly flat and the Hessians are not positive-definite (grids_ok
// 0): the time is that of the 817 evaluations and the three tests;
// BM_InvertHessian times the inversion and the report of a definite one. Counters: calls = model evaluations of one
// run, model_ms_per_call, outside_share (grids, inversions, windows as
// data), report_ms (building the report afterwards), grids_ok = grids whose
// Hessian was positive definite.
void BM_CovarianceRun(benchmark::State& state) {
  const int broods = static_cast<int>(state.range(0));
  ostrivel::bench::ConsolePorts ports(true);
  rt::HeadlessHost host;
  ostrivel::Application app{ports, host};
  Wire(app);
  ostrivel::bench::Generate_Broods(app, broods);
  double inside = 0;
  long calls = 0;
  app.services.likelihood =
      bench::MeteredModel::Around(std::move(app.services.likelihood), &calls, &inside);
  app.Form<frmMain>().Load();
  auto& fw = app.fw;
  fw.BayesPriorsOn = "off";
  fw.ModelCovConstant = 0.5f;

  // The estimates: one Simplex fit from the benchmarks' values, as the user
  // fits before asking for covariances (not timed).
  auto freeStep = [](long i, double value) {
    const bool free = i >= 11 && i <= 26;
    if (!free) return 0.0;
    return value != 0 ? 0.01 * std::fabs(value) : 1e-4;
  };
  ostrivel::bench::Set_BenchParameters(app, false, true);
  for (long i = 1; i <= fw.NPar; ++i) fw.ParStep(i) = 10 * freeStep(i, fw.ParValue(i));
  fw.ConvergenceTC = 1e-3;
  fw.MaxIterations = 20000;
  fw.TerminalFreq = 100;
  fw.FileFreq = 0;
  fw.StepReductionFraction = 0.1;
  Setup_Fuses(app);
  Pack_Adjustable(app);
  fw.SimplexP.ReDim(0, fw.NPar, 0, fw.NPar + 2);
  fw.MinArraysReady = 0;
  fw.SimplexRunning = true;
  app.services.minimisers->Run_Simplex();
  fw.SimplexRunning = false;
  const std::vector<double> estimates = fw.ParValue.vec();

  double total = 0, outside = 0, report = 0;
  long runs = 0, totalCalls = 0, gridsOk = 0;
  for (auto _ : state) {
    fw.ParValue.vec() = estimates;
    for (long i = 1; i <= fw.NPar; ++i) fw.ParStep(i) = freeStep(i, fw.ParValue(i));
    Setup_Fuses(app);
    Pack_Adjustable(app);
    Size_CovarianceArrays(fw);
    inside = 0;
    calls = 0;
    const auto t0 = Clock::now();
    const bool completed = Covariance_Run(app, ostrivel::bench::Default_CovarianceOptions(),
                                          Covariance_WindowCallbacks(app))
                               .outcome == CovarianceOutcome::Done;
    const double run = std::chrono::duration<double>(Clock::now() - t0).count();
    if (!completed) state.SkipWithError("the covariance run did not complete");
    const auto t1 = Clock::now();
    Collate_CovOutput(app);
    report += std::chrono::duration<double>(Clock::now() - t1).count();
    app.Form<frmCovDisplay>().cmdFinish_Click();
    total += run;
    outside += run - inside;
    totalCalls += calls;
    for (int g = 1; g <= 3; ++g) gridsOk += fw.CovResults(0, 0, g) != -1 ? 1 : 0;
    ++runs;
  }
  state.counters["free"] = static_cast<double>(fw.NCovPar);
  state.counters["calls"] = static_cast<double>(totalCalls) / static_cast<double>(runs);
  state.counters["model_ms_per_call"] =
      totalCalls > 0 ? (total - outside) / static_cast<double>(totalCalls) * 1e3 : 0;
  state.counters["outside_share"] = total > 0 ? outside / total : 0;
  state.counters["report_ms"] = report / static_cast<double>(runs) * 1e3;
  state.counters["grids_ok"] = static_cast<double>(gridsOk) / static_cast<double>(runs);
}

// The inversion of three positive-definite 16 x 16 Hessians and the report.
void BM_InvertHessian(benchmark::State& state) {
  const long n = state.range(0);
  ostrivel::bench::ConsolePorts ports(true);
  rt::HeadlessHost host;
  ostrivel::Application app{ports, host};
  Wire(app);
  app.Form<frmMain>().Load();
  auto& fw = app.fw;
  fw.NPar = static_cast<int16_t>(n);
  fw.ParDescription.ReDim(0, n);
  Size_ParameterSet(app);
  for (long i = 1; i <= n; ++i) {
    fw.ParValue(i) = fw.CovValues(i) = 0.1 * static_cast<double>(i);
    fw.ParStep(i) = fw.CovSteps(i) = 0.01;
  }
  Size_CovarianceArrays(fw);
  Make_FreeList(fw);
  fw.CovConstant = 2;
  fw.CovMethod = "N";
  for (auto _ : state) {
    for (fw.CurrentGrid = 1; fw.CurrentGrid <= 3; ++fw.CurrentGrid) {
      fw.HessianMatrix.ReDim(0, n, 0, n);
      for (long i = 1; i <= n; ++i)
        for (long j = 1; j <= n; ++j)
          fw.HessianMatrix(i, j) = (i == j ? 2.0 * static_cast<double>(n) : 0.0) + 1.0 / static_cast<double>(i + j);
      Invert_Hessian(app);
    }
    fw.ReportText = CovReport_Text(fw);
    app.UnloadForm<frmCovData>();
  }
  state.counters["grids_ok"] = fw.CovResults(0, 0, 1) != -1 && fw.CovResults(0, 0, 3) != -1;
}
BENCHMARK(BM_InvertHessian)->Arg(16)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_CovarianceRun)
    ->ArgName("broods")
    ->Arg(1000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
