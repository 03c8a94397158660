// Simulating a data set: 10,000 generated broods of six visits (the design
// of bench_likelihood) simulated from the best-so-far fit at each of the
// five parameter vectors of the objective's speed goal. The goal: one
// simulated data set costs no more than five evaluations of the objective on
// the same data; the counter objective_ratio is the time of one simulation
// over the time of one evaluation (a minimiser's call) measured alongside,
// each the least of a few.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/application.h"
#include "app/wiring.h"
#include "bench/console_ports.h"
#include "bench/generated_broods.h"
#include "framework/evaluation.h"
#include "model/simulation/simulate.h"

namespace ostrivel::bench {
namespace {

void BM_Simulate(benchmark::State& state) {
  ConsolePorts ports(true);
  rt::HeadlessHost host;
  Application app(ports, host);
  Wire(app);
  const auto vector = kBenchVectors[state.range(1)];
  Generate_Broods(app, static_cast<int>(state.range(0)));
  Set_BenchVector(app.fw.ParValue, vector);
  app.random.FixSeed(20261215);
  EvaluationSequence(app).In_Place(app.fw.ParValue, 1);  // the best-so-far copies
  const SimulationState st{{app.tal, Likelihood_Options(app.fw), app.ports, app.ModelMsg()},
                           app.random};
  long drawn = 0;
  for (auto _ : state) {
    const SimulationRun r = Simulate_Data(st, {.SimulateMode = true});
    if (!r.ok) state.SkipWithError("the simulation failed");
    benchmark::DoNotOptimize(app.tal.SimCount(1, 2, kGeneratedYear));
  }
  for (long b = 1; b <= app.tal.NBroodsInYear(kGeneratedYear); ++b)
    for (long v = 2; v <= kGeneratedVisits; ++v) drawn += app.tal.SimCount(b, v, kGeneratedYear) >= 0;

  // One evaluation's time on the same data (minimiser's calls at parameters
  // of their own), for the ratio.
  // Both the least of a few runs, so that the machine's other work weighs
  // on neither.
  double simSeconds = 1e300;
  for (int k = 1; k <= 5; ++k) {
    const auto t0 = std::chrono::steady_clock::now();
    Simulate_Data(st, {.SimulateMode = true});
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (s < simSeconds) simSeconds = s;
  }
  double evalSeconds = 1e300;
  for (int k = 1; k <= 7; ++k) {
    app.fw.ParValue(15) *= 1 + 1e-9;
    const auto t0 = std::chrono::steady_clock::now();
    double objective = EvaluationSequence(app).In_Place(app.fw.ParValue, 2);
    benchmark::DoNotOptimize(objective);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (s < evalSeconds) evalSeconds = s;
  }
  state.counters["drawn"] = static_cast<double>(drawn);
  state.counters["objective_ratio"] = simSeconds / evalSeconds;
  state.SetLabel(Name(vector));
}

BENCHMARK(BM_Simulate)
    ->ArgNames({"broods", "vector"})
    ->ArgsProduct({{10000}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ostrivel::bench

BENCHMARK_MAIN();
