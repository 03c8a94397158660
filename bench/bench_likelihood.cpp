// One objective evaluation (a minimiser's ordinary call, task code above 1)
// at the five parameter vectors of the speed goal (bench/generated_broods.h)
// on nest-visit data of every shape bench/data_shapes.h makes, each at 1,000
// and 10,000 broods; the making of the interval plan of 10,000 broods of
// each shape; and a Simplex fit of four free parameters on 10,000 generated
// broods.
//
// Each call is made at parameters of its own, as a minimiser's calls are
// (Model::Next), with the class-wise pass on the machine's threads (threads:0,
// as the program runs) and on one (threads:1); times are wall-clock times.
// Counters: intervals = visit intervals evaluated per call; new_bests =
// calls that were a new best (0 expected); per_interval = time per evaluated
// interval; pair_classes = classes of visit pairs the plan
// evaluates once each (the goal at 10,000 broods: 20 ns for the binomial
// vectors, 30 ns for the beta-binomial ones; at 1,000 broods 30 and 45 ns;
// two and a half times those with hatch covariates). Each objective
// benchmark runs three times; at the end a table per thread setting gives,
// per shape, size and vector, the least time per interval of the runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/application.h"
#include "app/wiring.h"
#include "bench/console_ports.h"
#include "bench/data_shapes.h"
#include "bench/generated_broods.h"
#include "framework/evaluation.h"
#include "framework/frmMain.h"
#include "framework/fuses.h"
#include "minimisers/install.h"
#include "minimisers/simplex.h"
#include "model/likelihood/passes.h"
#include "minimisers/state.h"

namespace ostrivel::bench {
namespace {

class Model {
 public:
  Model(DataShape shape, int broods, BenchVector v, int threads = 0) {
    Wire(app_);
    Generate_Shape(app_, shape, broods);
    app_.tal.Caches.threads = threads;
    Set_BenchVector(app_.fw.ParValue, v);
    Evaluate(1);  // the first call of a run
    for (long i = kFirstFree; i <= kLastFree; ++i) base_[i - kFirstFree] = app_.fw.ParValue(i);
    // Calls move the way that makes the objective worse.
    const double here = app_.tal.BestObjective;
    Move(1e-9);
    const bool worse = Evaluate(2) >= here;
    direction_ = worse ? 1 : -1;
    newBests_ = 0;
  }

  // The next call's parameters, as a minimiser's calls have them: different
  // from every earlier call's (the Weibull terms of random mortality, 15 to
  // 18, scaled by 1 + k 1E-9 at call k), so that nothing formed under one
  // call's parameters can serve the next, and moving the way that makes the
  // objective worse, so that no call is a new best (the best-so-far copies
  // belong to a fit: BM_SimplexFit4). The figures are those of the vector to
  // a few parts in a million.
  void Next() { Move(direction_ * 1e-9 * static_cast<double>(++calls_)); }
  long NewBests() const { return newBests_; }
  // The next call a new best.
  void ForgetBest() { app_.tal.BestObjective = 1E+300; }

  // The objective as the program asks for it (fuses, model, prior penalty).
  double Evaluate(int32_t NF) {
    const double best = app_.tal.BestObjective;
    const double objective = EvaluationSequence(app_).In_Place(app_.fw.ParValue, NF);
    if (NF != 1 && app_.tal.BestObjective != best) ++newBests_;
    return objective;
  }

  long Intervals() { return Evaluated_Intervals(app_); }
  // The classes of visit pairs the plan evaluates once each per call.
  long PairClasses() const {
    const auto& m = app_.tal;
    return static_cast<long>(m.Caches.plan.Pairs(!SharedTerms(m).Zero()).pairs.size());
  }

 private:
  static constexpr long kFirstFree = 15, kLastFree = 18;
  void Move(double relative) {
    for (long i = kFirstFree; i <= kLastFree; ++i)
      app_.fw.ParValue(i) = base_[i - kFirstFree] * (1 + relative);
  }

  ConsolePorts ports_{true};
  rt::HeadlessHost host_;
  Application app_{ports_, host_};
  double base_[kLastFree - kFirstFree + 1] = {};
  double direction_ = 1;
  long calls_ = 0, newBests_ = 0;
};

void BM_Objective(benchmark::State& state) {
  const auto shape = kDataShapes[state.range(0)];
  const auto vector = kBenchVectors[state.range(2)];
  Model model(shape, static_cast<int>(state.range(1)), vector, static_cast<int>(state.range(3)));
  for (auto _ : state) {
    state.PauseTiming();
    model.Next();
    state.ResumeTiming();
    double objective = model.Evaluate(2);
    benchmark::DoNotOptimize(objective);
  }
  const double intervals = static_cast<double>(model.Intervals());
  state.counters["intervals"] = intervals;
  state.counters["new_bests"] = static_cast<double>(model.NewBests());
  state.counters["pair_classes"] = static_cast<double>(model.PairClasses());
  state.counters["per_interval"] = benchmark::Counter(
      intervals, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel(std::string(Name(shape)) + ", " + Name(vector));
}

BENCHMARK(BM_Objective)
    ->ArgNames({"shape", "broods", "vector", "threads"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1000, 10000}, {0, 1, 2, 3, 4}, {0, 1}})
    ->Repetitions(3)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// The same calls, each one a new best (the best so far set beyond reach
// before it, outside the timing), as a search's improving steps are: the
// best-so-far series are left to their readers, so such a call costs what
// any other does. The binomial mixture (vector:1), one thread and the
// default threads.
void BM_ObjectiveNewBest(benchmark::State& state) {
  const auto shape = kDataShapes[state.range(0)];
  Model model(shape, static_cast<int>(state.range(1)), BenchVector::BinomialMixture,
              static_cast<int>(state.range(2)));
  for (auto _ : state) {
    state.PauseTiming();
    model.Next();
    model.ForgetBest();
    state.ResumeTiming();
    double objective = model.Evaluate(2);
    benchmark::DoNotOptimize(objective);
  }
  state.counters["new_bests"] = benchmark::Counter(
      static_cast<double>(model.NewBests()), benchmark::Counter::kAvgIterations);
  state.SetLabel(std::string(Name(shape)) + ", every call a new best");
}

BENCHMARK(BM_ObjectiveNewBest)
    ->ArgNames({"shape", "broods", "threads"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1000, 10000}, {1, 0}})
    ->Repetitions(3)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// Making the interval plan of a data set (once per data set: at a first
// call, and after the data changed, as at each bootstrap data set), 10,000
// broods of each shape.
void BM_IntervalPlan(benchmark::State& state) {
  ConsolePorts ports(true);
  rt::HeadlessHost host;
  Application app{ports, host};
  Wire(app);
  const auto shape = kDataShapes[state.range(0)];
  Generate_Shape(app, shape, 10000);
  for (auto _ : state) Plan_Intervals(app.tal, app.tal.Caches.plan);
  state.SetLabel(Name(shape));
}

BENCHMARK(BM_IntervalPlan)->ArgNames({"shape"})->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The main menu's Simplex search on 10,000 broods from the binomial mixture,
// with the four Weibull terms of random mortality free (steps a tenth of
// their values), an absolute tolerance of 1E-3 and a step reduction fraction
// of 0.1. Counters: calls; ms_per_call = the fit's time per call.
void BM_SimplexFit4(benchmark::State& state) {
  ConsolePorts ports(true);
  rt::HeadlessHost host;
  Application app{ports, host};
  Wire(app);
  auto st = std::make_shared<MinimiserState>();
  Install_Minimisers(app, st);
  st->CallLimitAnswer = [] { return false; };  // the fit ends at the call limit
  Generate_Broods(app, static_cast<int>(state.range(0)));
  app.Form<frmMain>().Load();
  auto& fw = app.fw;
  ostrivel::bench::Set_BenchSearch(app);
  fw.SimplexRunning = true;
  double seconds = 0, objective = 0;
  long calls = 0;
  for (auto _ : state) {
    Set_BenchVector(fw.ParValue, BenchVector::BinomialMixture);
    for (long i = 1; i <= fw.NPar; ++i) fw.ParStep(i) = i >= 15 && i <= 18 ? 0.1 * fw.ParValue(i) : 0;
    Setup_Fuses(app);
    Pack_Adjustable(app);
    fw.SimplexP.ReDim(0, fw.NPar, 0, fw.NPar + 2);
    fw.MinArraysReady = 0;
    const auto t0 = std::chrono::steady_clock::now();
    Run_Simplex(app, *st);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (st->EvaluationFailed) state.SkipWithError("the model failed during the fit");
    calls += fw.FunctionCalls;
    objective = fw.SimplexY(st->ILo);
  }
  state.counters["calls"] = static_cast<double>(calls) / static_cast<double>(state.iterations());
  state.counters["ms_per_call"] = calls > 0 ? seconds / static_cast<double>(calls) * 1e3 : 0;
  state.counters["objective"] = objective;
}

BENCHMARK(BM_SimplexFit4)->ArgNames({"broods"})->Arg(10000)->Iterations(1)->Unit(
    benchmark::kMillisecond);

// The console's report, and at the end one table of the objective's runs:
// shape x size x vector, the least time per interval of each one's runs.
class TableReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const auto counter = run.counters.find("per_interval");
      int shape = 0, broods = 0, vector = 0, threads = 0;
      if (counter == run.counters.end() ||
          std::sscanf(run.run_name.args.c_str(), "shape:%d/broods:%d/vector:%d/threads:%d", &shape,
                      &broods, &vector, &threads) != 4)
        continue;
      const double ns = counter->second.value * 1e9;
      auto [at, added] = least_.try_emplace(std::tuple{threads, shape, broods, vector}, ns, 0);
      at->second.first = std::min(at->second.first, ns);
      ++at->second.second;
      intervals_[{threads, shape, broods}] = run.counters.at("intervals").value;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (least_.empty()) return;
    for (const int threads : {0, 1}) {
      bool any = false;
      for (const auto& [key, intervals] : intervals_) {
        const auto [t, shape, broods] = key;
        if (t != threads) continue;
        if (!any) {
          std::printf("\nObjective, ns per visit interval, %s (least of the runs; task code 2, each"
                      " call at parameters of its own)\n\n",
                      threads == 1 ? "one thread" : "the machine's threads (as the program runs)");
          std::printf("| shape | broods | intervals |");
          for (BenchVector v : kBenchVectors) std::printf(" %s |", Name(v));
          std::printf("\n|---|---:|---:|");
          for (std::size_t i = 0; i < std::size(kBenchVectors); ++i) std::printf("---:|");
          std::printf("\n");
          any = true;
        }
        std::printf("| %s | %d | %.0f |", Name(kDataShapes[shape]), broods, intervals);
        for (int v = 0; v < static_cast<int>(std::size(kBenchVectors)); ++v) {
          const auto at = least_.find({threads, shape, broods, v});
          if (at == least_.end())
            std::printf(" |");
          else
            std::printf(" %.1f (%d) |", at->second.first, at->second.second);
        }
        std::printf("\n");
      }
    }
    std::printf("\n(n) = runs; the goal: 20 ns binomial, 30 ns beta-binomial at 10,000 broods, 30"
                " and 45 ns at 1,000, 2.5 times those with hatch covariates.\n");
    std::fflush(stdout);
  }

 private:
  std::map<std::tuple<int, int, int, int>, std::pair<double, int>> least_;
  std::map<std::tuple<int, int, int>, double> intervals_;
};

}  // namespace
}  // namespace ostrivel::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ostrivel::bench::TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
