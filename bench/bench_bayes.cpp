// The Bayesian evaluation of one parameter of the nest survival model on
// 1,000 generated broods: 25 profile points, one further parameter
// integrated over 11 grid points (275 evaluations and the reference), run as
// the chooser's Bayesian button runs it (the dialogue answered: constant
// 0.5, the parameter, 25 points, 11 grid points, the editor closed
// unchanged, No to the bivariate plot).
//
// Counters: calls = evaluations of the model; per_call_ms = the whole
// evaluation's time over its calls (the model's own time and the
// evaluation's progress texts, yields and sums); se = the posterior's
// standard deviation (a check that the run did what it should).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>

#include "app/application.h"
#include "app/wiring.h"
#include "bench/console_ports.h"
#include "bench/generated_broods.h"
#include "bench/stand_ins.h"
#include "evaluation/bayes_core.h"
#include "evaluation/bayes_evaluation.h"
#include "framework/frmMain.h"
#include "framework/fuses.h"

namespace {

using namespace ostrivel;
using Clock = std::chrono::steady_clock;

void BM_BayesPosterior(benchmark::State& state) {
  const int broods = static_cast<int>(state.range(0));
  const int points = 25, grid = 11;
  const int profiled = 5, integrated = 11;
  ostrivel::bench::ConsolePorts ports(true);
  rt::HeadlessHost host;
  Application app{ports, host};
  Wire(app);
  ostrivel::bench::Generate_Broods(app, broods);
  long calls = 0;
  app.services.likelihood = bench::MeteredModel::Around(std::move(app.services.likelihood), &calls);
  app.Form<frmMain>().Load();
  auto& fw = app.fw;
  fw.BayesPriorsOn = "off";

  double total = 0, se = 0;
  long allCalls = 0;
  for (auto _ : state) {
    ostrivel::bench::Set_BenchParameters(app, false, true);
    for (long i = 1; i <= fw.NPar; ++i) fw.ParStep(i) = 0;
    fw.ParStep(profiled) = 0.02 * fw.ParValue(profiled);
    fw.ParStep(integrated) = 0.05 * fw.ParValue(integrated);
    Setup_Fuses(app);
    Pack_Adjustable(app);
    fw.LastEvalValid = 0;
    BayesEvaluation be;
    calls = 0;
    const auto t0 = Clock::now();
    Install_BayesLinks(app, be);
    PosteriorOptions options;
    options.parameter = profiled;
    options.points = points;
    options.grid = grid;
    options.constant = 0.5;
    PosteriorCallbacks callbacks;
    callbacks.yield = [&app] { app.ports.DoEvents(); };
    Bayes_Posterior(app, be, options, callbacks);
    total += std::chrono::duration<double>(Clock::now() - t0).count();
    if (fw.NProfilePoints != points) state.SkipWithError("the evaluation did not complete");
    allCalls += calls;
    se = be.EstimatedSE;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["calls"] = static_cast<double>(allCalls) / runs;
  state.counters["per_call_ms"] = total / static_cast<double>(allCalls) * 1e3;
  state.counters["se"] = se;
}

BENCHMARK(BM_BayesPosterior)->ArgName("broods")->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
