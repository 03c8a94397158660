// One objective evaluation (a minimiser's ordinary call, task code above 1)
// on generated nest-visit data: 100, 1,000 and 10,000 broods of six visits
// from the egg stage into the juvenile stage; binomial or beta-binomial
// correlated mortality; with or without correlated mortality.
//
// Counters: intervals = visit intervals evaluated per call; per_interval =
// time per evaluated interval.
#include <benchmark/benchmark.h>

#include "app/application.h"
#include "app/wiring.h"
#include "bench/console_ports.h"
#include "bench/generated_broods.h"
#include "model/likelihood/likelihood.h"

namespace ostrivel::bench {
namespace {

class Model {
 public:
  Model(int broods, bool betaBinomial, bool correlated) {
    Wire(app_);
    Generate_Broods(app_, broods);
    Set_BenchParameters(app_, betaBinomial, correlated);
    Evaluate(1);  // the first call of a run
  }

  double Evaluate(int32_t NF) {
    auto& fw = app_.fw;
    double objective = 0;
    Evaluate_Model(app_, objective, fw.ParValue, fw.ParStep, fw.ParDescription, fw.ParFuse, fw.NPar,
                   NF, fw.NResiduals, fw.NObs);
    return objective;
  }

  long Intervals() const { return Generated_Intervals(app_); }

 private:
  ConsolePorts ports_{true};
  rt::HeadlessHost host_;
  Application app_{ports_, host_};
};

void BM_Objective(benchmark::State& state) {
  Model model(static_cast<int>(state.range(0)), state.range(1) != 0, state.range(2) != 0);
  for (auto _ : state) {
    double objective = model.Evaluate(2);
    benchmark::DoNotOptimize(objective);
  }
  const double intervals = static_cast<double>(model.Intervals());
  state.counters["intervals"] = intervals;
  state.counters["per_interval"] = benchmark::Counter(
      intervals, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel(std::string(state.range(1) ? "beta-binomial" : "binomial") +
                 (state.range(2) ? ", correlated" : ", random only"));
}

BENCHMARK(BM_Objective)
    ->ArgNames({"broods", "beta", "corr"})
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ostrivel::bench

BENCHMARK_MAIN();
