// The parametric bootstrap: 100 replicates refitted with the Simplex search
// on data of 1,000 broods of each shape the objective's benchmark has
// (random mortality only, its four Weibull terms free). The goal: the time
// spent outside the objective (simulating, writing and reading the data
// sets, re-loading) is at most a tenth of the run; the counter outside_share
// is that share, seconds_per_replicate the run's time over the replicates
// accepted.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/application.h"
#include "app/wiring.h"
#include "bench/console_ports.h"
#include "bench/data_shapes.h"
#include "bench/alg_writer.h"
#include "bench/generated_broods.h"
#include "bench/private_folder.h"
#include "bench/stand_ins.h"
#include "framework/evaluation.h"
#include "framework/fuses.h"
#include "model/bootstrap/boot_files.h"
#include "model/bootstrap/driver.h"
#include "model/data/model_data.h"
#include "platform/runtime/format.h"

namespace ostrivel::bench {
namespace {

void BM_Bootstrap(benchmark::State& state) {
  ConsolePorts ports(true);
  rt::HeadlessHost host;
  Application app(ports, host);
  Wire(app);
  auto& fw = app.fw;
  auto& m = app.tal;
  const auto folder = PrivateFolder() / "bootstrap";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);

  // The data of the shape (their own counts) as a data file, read as the
  // original data.
  const DataShape shape = kDataShapes[state.range(2)];
  state.SetLabel(Name(shape));
  Generate_Shape(app, shape, static_cast<int>(state.range(1)));
  for (long y = m.FirstYear; y <= m.LastYear; ++y)
    for (long b = 1; b <= m.NBroodsInYear(y); ++b)
      for (long v = 1, nv = m.ObsCount.VisitHi(b, y); v <= nv; ++v)
        m.SimCount(b, v, y) = m.ObsCount(b, v, y);
  if (!Initialize_FromGeneratedFile(app, (folder / "broods.dat").string())) {
    state.SkipWithError("the generated data could not be read");
    return;
  }

  Set_BenchVector(fw.ParValue, BenchVector::RandomOnly);
  for (const auto& [i, step] : {std::pair{15L, 0.002}, {16L, 0.1}, {17L, 0.003}, {18L, 0.1}})
    fw.ParStep(i) = step;
  fw.ConvergenceTC = -1E-06;
  fw.MaxIterations = 20000;
  fw.TerminalFreq = 32000;
  fw.StepReductionFraction = 0.5;
  fw.AlgFileName = (folder / "fit.alg").string();
  Write_AlgFile(fw, fw.AlgFileName);
  Setup_Fuses(app);
  EvaluationSequence(app).In_Place(fw.ParValue, 1);

  long calls = 0;
  double inside = 0;
  app.services.likelihood = MeteredModel::Around(std::move(app.services.likelihood), &calls, &inside);
  app.random.FixSeed(20261215);

  for (auto _ : state) {
    BootstrapState st;
    st.NBoot = static_cast<int16_t>(state.range(0));
    st.BootFledgeAge = 20;
    st.OrigDeviance = m.BestObjective;
    BootstrapHooks hooks;
    hooks.ChooseMarquardt = [](App&) { return false; };
    hooks.Folder = (folder / "replicates").string();
    double objective = 0;
    int32_t nf = -1;
    ModelTask t{objective, fw.ParValue, fw.ParStep, fw.ParDescription, fw.ParFuse,
                fw.NPar,   nf,          fw.NResiduals, fw.NObs};
    calls = 0;
    inside = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const BootEnding ending = Run_Bootstraps(app, st, hooks, t);
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (ending != BootEnding::Completed) state.SkipWithError("the bootstrap did not complete");
    state.counters["accepted"] = st.NBoot;
    state.counters["rejected"] = st.PenaltyRejects + st.InversionRejects + st.SimulationRejects +
                                 st.SearchRejects;
    state.counters["evaluations"] = static_cast<double>(calls);
    state.counters["seconds_per_replicate"] = total / std::max<int>(1, st.NBoot);
    state.counters["outside_share"] = (total - inside) / total;
  }
  std::filesystem::remove_all(folder);
}

BENCHMARK(BM_Bootstrap)
    ->ArgNames({"replicates", "broods", "shape"})
    ->ArgsProduct({{100}, {1000}, {0, 1, 2, 3, 4}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace ostrivel::bench

BENCHMARK_MAIN();
