// The results summary's goodness-of-fit randomisation test on generated
// nest-visit data (1,000 broods of six visits, bench/generated_broods.h):
// 1,000 randomisations, each drawing every evaluated visit's count anew from
// the fitted model. Counters: per_randomisation (processor seconds) and
// objectives_per_randomisation, the cost of one randomisation in
// evaluations of the objective on the same data (the goal: at most 2).
#include <benchmark/benchmark.h>

#include <ctime>

#include "app/application.h"
#include "app/wiring.h"
#include "bench/console_ports.h"
#include "bench/generated_broods.h"
#include "framework/evaluation.h"
#include "model/summary/install.h"
#include "model/summary/summary.h"

namespace ostrivel::bench {
namespace {

// Processor time of this process: the ratio of two such times holds on a
// machine busy with other work, where the wall clock's would not.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void BM_GofRandomizations(benchmark::State& state) {
  ConsolePorts ports(true);
  rt::HeadlessHost host;
  Application app{ports, host};
  Wire(app);
  Generate_Broods(app, 1000);
  Set_BenchVector(app.fw.ParValue, BenchVector::BetaMixture);
  EvaluationSequence eval(app);
  eval.In_Place(app.fw.ParValue, 1);
  // The objective's time on the same data (a minimiser's call).
  const int calls = 20;
  const double t0 = CpuSeconds();
  for (int i = 0; i < calls; ++i) eval.In_Place(app.fw.ParValue, 2);
  const double perObjective = (CpuSeconds() - t0) / calls;
  eval.In_Place(app.fw.ParValue, 1);

  const CountDraw draw = Summary_CountDraw(app);
  const long n = state.range(0);
  GofRun run{draw, [](const std::string&) {}, [&ports] { ports.DoEvents(); },
             [] { return false; }};
  double seconds = 0;
  for (auto _ : state) {
    const double s0 = CpuSeconds();
    const auto r = Run_GOF_Randomization(app.tal, app.random, n, run);
    seconds += CpuSeconds() - s0;
    benchmark::DoNotOptimize(r);
  }
  const double perRandomisation = seconds / static_cast<double>(state.iterations()) / n;
  state.counters["per_randomisation"] = perRandomisation;
  state.counters["objectives_per_randomisation"] = perRandomisation / perObjective;
  state.counters["visits"] = static_cast<double>(app.tal.EvalEggs + app.tal.EvalJuveniles);
}
BENCHMARK(BM_GofRandomizations)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace ostrivel::bench

BENCHMARK_MAIN();
