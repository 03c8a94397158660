// The maximum-likelihood evaluation of one parameter of the nest survival
// model on 1,000 generated broods: a 25-point profile with three further
// adjustable parameters re-minimised by the Simplex at every point, run as
// the chooser's ML button runs it (the dialogue answered: constant 0.5, the
// parameter, 25 points, Simplex, the editor closed unchanged).
//
// Counters: calls = evaluations of the model in the whole profile (the
// minimisations and the single evaluation of each point); per_point_ms = the
// time of one profile point; se = the profile's standard error (a check that
// the run did what it should).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>

#include "app/application.h"
#include "app/wiring.h"
#include "bench/console_ports.h"
#include "bench/generated_broods.h"
#include "bench/stand_ins.h"
#include "evaluation/frmParEvals.h"
#include "evaluation/ml_core.h"
#include "evaluation/ml_evaluation.h"
#include "framework/frmMain.h"
#include "framework/fuses.h"
#include "minimisers/install.h"

namespace {

using namespace ostrivel;
using Clock = std::chrono::steady_clock;

void BM_MLProfile(benchmark::State& state) {
  const int broods = static_cast<int>(state.range(0));
  const int points = 25;
  const int profiled = 5;
  ostrivel::bench::ConsolePorts ports(true);
  rt::HeadlessHost host;
  Application app{ports, host};
  Wire(app);
  ostrivel::bench::Generate_Broods(app, broods);
  long calls = 0;
  app.services.likelihood = bench::MeteredModel::Around(std::move(app.services.likelihood), &calls);
  auto ml = std::make_shared<MLEvaluation>();
  Install_MLEvaluation(app, ml);
  app.Form<frmMain>().Load();

  auto& fw = app.fw;
  ostrivel::bench::Set_BenchSearch(app);

  double total = 0, se = 0;
  long allCalls = 0;
  for (auto _ : state) {
    ostrivel::bench::Set_BenchParameters(app, false, true);
    // Four adjustable parameters: the profiled one (steps of 2 % of its
    // value) and three survival terms.
    for (long i = 1; i <= fw.NPar; ++i) fw.ParStep(i) = 0;
    fw.ParStep(profiled) = 0.02 * fw.ParValue(profiled);
    for (long i : {6L, 11L, 12L}) fw.ParStep(i) = 0.1 * fw.ParValue(i);
    Setup_Fuses(app);
    Pack_Adjustable(app);
    fw.LastEvalValid = 0;
    calls = 0;
    const auto t0 = Clock::now();
    ProfileOptions options;
    options.parameter = profiled;
    options.points = points;
    options.constant = 0.5;
    ProfileCallbacks callbacks;
    callbacks.yield = [&app] { app.ports.DoEvents(); };
    callbacks.pointSearch = [&app](bool simplex) {
      return app.services.minimisers->Run_PointSearch(simplex).endsProcedure;
    };
    ML_Profile(app, *ml, options, callbacks);
    total += std::chrono::duration<double>(Clock::now() - t0).count();
    if (fw.NProfilePoints != points) state.SkipWithError("the profile did not complete");
    allCalls += calls;
    se = ml->EstimatedSE;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["calls"] = static_cast<double>(allCalls) / runs;
  state.counters["per_point_ms"] = total / runs / points * 1e3;
  state.counters["se"] = se;
}

// One profile takes seconds: one iteration (--benchmark_repetitions for more).
BENCHMARK(BM_MLProfile)->ArgName("broods")->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
