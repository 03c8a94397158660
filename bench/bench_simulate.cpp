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

// One count drawn from a brood of n (a count the data reader accepts up to
// 32,767): an egg interval (beta-binomial random and correlated parts) and
// an interval spanning hatch (both stages beta-binomial, the four cases).
// The distribution of an egg or juvenile interval is formed in time linear
// in n; one spanning hatch in n times the width of the juvenile stage's
// distributions (n squared at most, each step a multiplication).
void BM_CountDraw(benchmark::State& state) {
  ConsolePorts ports(true);
  rt::HeadlessHost host;
  Application app(ports, host);
  Wire(app);
  auto& m = app.tal;
  m.DistEggRandom = m.DistJuvRandom = m.DistEggCorr = m.DistJuvCorr = 2;
  m.BestThetaNR2 = m.BestThetaBR2 = 0.02;
  m.BestThetaNC2 = m.BestThetaBC2 = 0.3;
  m.BestThetaAttenN = m.BestThetaAttenB = 0;
  m.LayingAge = -25;
  m.BestCN = m.BestCB = 0.3;
  m.BestFN = m.BestFB = 1;
  const auto n = static_cast<int16_t>(state.range(1));
  DrawInterval iv;
  iv.a1 = -3;
  if (state.range(0) == 0) {
    iv.kind = DrawKind::kEgg;
    iv.expRandom = 0.9 * n;
    iv.expCorr = 0.7 * n;
    iv.w = 0.2;
  } else {
    iv.kind = DrawKind::kSpan;
    iv.hatchR = 0.9 * n;
    iv.hatchC = 0.8 * n;
    iv.spanA = 0.8 * n;
    iv.spanB = 0.7 * n;
    iv.spanC = 0.6 * n;
    iv.spanD = 0.5 * n;
    iv.w1 = 0.2;
    iv.w2 = 0.3;
  }
  app.random.FixSeed(20261215);
  app.random.Randomize();
  const SimulationState st{{m, Likelihood_Options(app.fw), app.ports, app.ModelMsg()},
                           app.random};
  for (auto _ : state) {
    double pearson = 0, deviance = 0;
    int16_t k = 0;
    Draw_Count(st, iv, n, pearson, deviance, k);
    benchmark::DoNotOptimize(k);
  }
  state.SetLabel(state.range(0) == 0 ? "egg interval" : "spanning hatch");
}

BENCHMARK(BM_CountDraw)
    ->ArgNames({"span", "n"})
    ->ArgsProduct({{0, 1}, {100, 1000, 10000, 30000}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ostrivel::bench

BENCHMARK_MAIN();
