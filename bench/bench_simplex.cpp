// Full Simplex fits, headless: on a toy least-squares objective with many
// parameters, and on the nest survival model with generated data of 1,000
// broods. Each reports the time of the whole fit and the share of it spent
// outside the objective (the minimiser's own work, the fuse groups, the
// windows as data). Beside the model's Simplex fit, a Marquardt fit (numerical
// derivatives) of the same start on the same data.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/application.h"
#include "app/wiring.h"
#include "bench/console_ports.h"
#include "bench/data_shapes.h"
#include "bench/generated_broods.h"
#include "bench/stand_ins.h"
#include "framework/frmMain.h"
#include "framework/fuses.h"
#include "minimisers/install.h"
#include "minimisers/marquardt.h"
#include "minimisers/simplex.h"
#include "platform/testing/scripted_ports.h"

namespace {

using namespace ostrivel;
using Clock = std::chrono::steady_clock;

// The process's minor page faults so far: each is a page touched for the
// first time, which costs far more than the work on it on some virtual
// machines.
long MinorFaults() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return r.ru_minflt;
}

// y_k = sum_i p_i x_ik exactly at p_i = 1 / i; the objective is the residual
// sum of squares over 200 observations.
struct ToyData {
  explicit ToyData(int n) : n(n), x(static_cast<std::size_t>(n * kObs)), y(kObs) {
    for (int k = 0; k < kObs; ++k) {
      double sum = 0;
      for (int i = 0; i < n; ++i) {
        const double v = std::sin(0.37 * (k + 1) * (i + 1)) + 0.1 * (i % 3);
        x[static_cast<std::size_t>(k * n + i)] = v;
        sum += v / (i + 1);
      }
      y[static_cast<std::size_t>(k)] = sum;
    }
  }
  double Objective(const rt::Array<double>& P) const {
    double f = 0;
    for (int k = 0; k < kObs; ++k) {
      double fit = 0;
      const double* row = &x[static_cast<std::size_t>(k * n)];
      for (int i = 0; i < n; ++i) fit += P(i + 1) * row[i];
      const double r = y[static_cast<std::size_t>(k)] - fit;
      f += r * r;
    }
    return f;
  }
  static constexpr int kObs = 200;
  int n;
  std::vector<double> x, y;
};

void BM_SimplexFit(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ToyData data(n);
  rt::testing::ScriptedPorts ports;
  ports.AnswerDefaults();
  rt::HeadlessHost host;
  Application app{ports, host};
  Wire(app);
  auto st = std::make_shared<MinimiserState>();
  Install_Minimisers(app, st);
  double inside = 0;
  app.services.likelihood = std::make_unique<ostrivel::bench::MeteredModel>(
      [&](const ModelTask& t) { t.Objective = data.Objective(t.P); }, nullptr, &inside);
  app.Form<frmMain>().Load();

  auto& fw = app.fw;
  fw.NPar = static_cast<int16_t>(n);
  for (auto* a : {&fw.ParValue, &fw.ParStep, &fw.AdjValues, &fw.AdjSteps, &fw.WorkParams,
                  &fw.TrialVertex, &fw.ExpansionVertex})
    a->ReDim(0, n);
  fw.AdjMap.ReDim(0, n);
  fw.SimplexY.ReDim(0, n + 1);
  fw.ParFuse.ReDim(0, n, "~~");
  fw.ParDescription.ReDim(0, n, "toy");
  fw.ConvergenceTC = 1e-8;
  fw.MaxIterations = 100000000;
  fw.TerminalFreq = 100;
  fw.FileFreq = 0;
  fw.StepReductionFraction = 0.1;
  fw.BayesPriorsOn = "off";
  fw.SimplexRunning = true;

  double total = 0, outside = 0;
  long calls = 0, iterations = 0;
  for (auto _ : state) {
    for (int i = 1; i <= n; ++i) {
      fw.ParValue(i) = 0;
      fw.ParStep(i) = 0.2;
    }
    Setup_Fuses(app);
    Pack_Adjustable(app);
    fw.SimplexP.ReDim(0, n, 0, n + 2);
    fw.MinArraysReady = 0;
    inside = 0;
    const auto t0 = Clock::now();
    Run_Simplex(app, *st);
    const double run = std::chrono::duration<double>(Clock::now() - t0).count();
    total += run;
    outside += run - inside;
    calls += fw.FunctionCalls;
    iterations += st->Iterations;
    benchmark::DoNotOptimize(fw.ParValue(1));
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["calls"] = static_cast<double>(calls) / runs;
  state.counters["iterations"] = static_cast<double>(iterations) / runs;
  state.counters["outside_share"] = total > 0 ? outside / total : 0;
  state.counters["outside_per_call_ns"] = calls > 0 ? outside / static_cast<double>(calls) * 1e9 : 0;
}

BENCHMARK(BM_SimplexFit)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

// Which parameters the model fits adjust: set 0 the survival and correlation
// terms (parameters 5 to 8 and 11 to 22, the adjustable set of the example
// algorithm data); set 1 only 11 to 22. The generated broods have no clutch
// visits, so parameters 5 to 8 do not change the objective: the Simplex
// wanders along them, the Marquardt search reports them as dead.
bool Adjustable(long i, int set) {
  return (set == 0 && i >= 5 && i <= 8) || (i >= 11 && i <= 22);
}

// The nest survival model fitted to 1,000 generated broods (binomial errors,
// with correlated mortality), as the main menu's Simplex command runs it:
// the adjustable set above with steps of a tenth of
// their starting values, an absolute tolerance of 1E-3, a step reduction
// fraction of 0.1 and at most 20,000 function calls. The time inside MODEL is
// measured by a timer around the installed model service.
//
// Counters: calls, iterations and restarts of one fit; objective = the
// minimum found; model_ms_per_call = time of one evaluation; outside_share =
// the share of the fit spent outside MODEL; outside_per_call_us = that time
// per call.
void BM_SimplexFitModel(benchmark::State& state) {
  const int broods = static_cast<int>(state.range(0));
  const int set = static_cast<int>(state.range(1));
  ostrivel::bench::ConsolePorts ports(true);
  rt::HeadlessHost host;
  Application app{ports, host};
  Wire(app);
  auto st = std::make_shared<MinimiserState>();
  Install_Minimisers(app, st);
  bool limitReached = false;
  st->CallLimitAnswer = [&] {
    limitReached = true;
    return false;
  };
  ostrivel::bench::Generate_Broods(app, broods);
  double inside = 0;
  app.services.likelihood =
      ostrivel::bench::MeteredModel::Around(std::move(app.services.likelihood), nullptr, &inside);
  app.Form<frmMain>().Load();

  auto& fw = app.fw;
  ostrivel::bench::Set_BenchSearch(app);
  fw.SimplexRunning = true;

  double total = 0, outside = 0, objective = 0;
  long calls = 0, iterations = 0, restarts = 0;
  for (auto _ : state) {
    ostrivel::bench::Set_BenchParameters(app, false, true);
    for (long i = 1; i <= fw.NPar; ++i) {
      fw.ParStep(i) = Adjustable(i, set) ? 0.1 * fw.ParValue(i) : 0;
    }
    Setup_Fuses(app);
    Pack_Adjustable(app);
    fw.SimplexP.ReDim(0, fw.NPar, 0, fw.NPar + 2);
    fw.MinArraysReady = 0;
    inside = 0;
    const auto t0 = Clock::now();
    Run_Simplex(app, *st);
    const double run = std::chrono::duration<double>(Clock::now() - t0).count();
    if (st->EvaluationFailed) state.SkipWithError("the model failed during the fit");
    total += run;
    outside += run - inside;
    calls += fw.FunctionCalls;
    iterations += st->Iterations;
    restarts += st->Restarts;
    objective = fw.SimplexY(st->ILo);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["calls"] = static_cast<double>(calls) / runs;
  state.counters["iterations"] = static_cast<double>(iterations) / runs;
  state.counters["restarts"] = static_cast<double>(restarts) / runs;
  state.counters["objective"] = objective;
  state.counters["model_ms_per_call"] =
      calls > 0 ? (total - outside) / static_cast<double>(calls) * 1e3 : 0;
  state.counters["outside_share"] = total > 0 ? outside / total : 0;
  state.counters["outside_per_call_us"] =
      calls > 0 ? outside / static_cast<double>(calls) * 1e6 : 0;
  state.SetLabel(limitReached ? "stopped at the function-call limit" : "verified minimum");
}

// One fit takes seconds: one iteration (--benchmark_repetitions for more).
BENCHMARK(BM_SimplexFitModel)
    ->ArgNames({"broods", "set"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The same model, data, start, adjustable sets, tolerance and step reduction
// fraction, fitted by the Marquardt search with numerical derivatives and no
// pause (at most 20,000 iterations).
//
// Counters: calls = the search's counted function calls (trials and stencil
// points); evaluations = every model call of the fit, the axial probes and the
// final evaluation included; iterations and verifications of one fit;
// objective = the objective at the point the search ends on; model_ms_per_call
// and outside_share as for the Simplex.
void BM_MarquardtFitModel(benchmark::State& state) {
  const int broods = static_cast<int>(state.range(0));
  const int set = static_cast<int>(state.range(1));
  ostrivel::bench::ConsolePorts ports(true);
  rt::HeadlessHost host;
  Application app{ports, host};
  Wire(app);
  auto st = std::make_shared<MinimiserState>();
  Install_Minimisers(app, st);
  ostrivel::bench::Generate_Broods(app, broods);
  double inside = 0;
  long evaluations = 0;
  app.services.likelihood = ostrivel::bench::MeteredModel::Around(
      std::move(app.services.likelihood), &evaluations, &inside);
  app.Form<frmMain>().Load();

  auto& fw = app.fw;
  ostrivel::bench::Set_BenchSearch(app);
  fw.MLModeOn = "off";
  fw.DerivMode = "N";
  fw.MarquardtPause = "no";
  fw.MarquardtRunning = true;

  double total = 0, outside = 0, objective = 0;
  long calls = 0, iterations = 0, verifications = 0, allEvaluations = 0;
  MarquardtEnding ending = MarquardtEnding::None;
  for (auto _ : state) {
    ostrivel::bench::Set_BenchParameters(app, false, true);
    for (long i = 1; i <= fw.NPar; ++i) {
      fw.ParStep(i) = Adjustable(i, set) ? 0.1 * fw.ParValue(i) : 0;
    }
    Setup_Fuses(app);
    Pack_Adjustable(app);
    Size_MarquardtArrays(fw);
    inside = 0;
    evaluations = 0;
    const auto t0 = Clock::now();
    Run_Marquardt(app, st->mq);
    const double run = std::chrono::duration<double>(Clock::now() - t0).count();
    ending = st->mq.Ending;
    if (ending == MarquardtEnding::ModelError) state.SkipWithError("the model failed during the fit");
    total += run;
    outside += run - inside;
    calls += fw.FunctionCalls;
    allEvaluations += evaluations;
    iterations += st->mq.Iterations;
    verifications += st->mq.VerifyCount;
    objective = st->mq.Objective;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["calls"] = static_cast<double>(calls) / runs;
  state.counters["evaluations"] = static_cast<double>(allEvaluations) / runs;
  state.counters["iterations"] = static_cast<double>(iterations) / runs;
  state.counters["verifications"] = static_cast<double>(verifications) / runs;
  state.counters["objective"] = objective;
  state.counters["model_ms_per_call"] =
      allEvaluations > 0 ? (total - outside) / static_cast<double>(allEvaluations) * 1e3 : 0;
  state.counters["outside_share"] = total > 0 ? outside / total : 0;
  const char* how = ending == MarquardtEnding::Converged    ? "verified minimum"
                    : ending == MarquardtEnding::Stopped    ? "stopped at the iteration limit"
                    : ending == MarquardtEnding::Frustrated ? "ended in frustration"
                    : ending == MarquardtEnding::LUFailure  ? "the damped system could not be solved"
                                                            : "ended otherwise";
  state.SetLabel(how);
}

BENCHMARK(BM_MarquardtFitModel)
    ->ArgNames({"broods", "set"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Fits of four free parameters (the Weibull terms of random mortality, 15
// to 18, steps a tenth of their values) from the binomial mixture, on every
// data shape of the objective's benchmark (bench/data_shapes.h) at 1,000 and
// 10,000 broods, as the main menu's Simplex command runs them (tolerance
// 1E-3, step reduction fraction 0.1, at most 20,000 calls); the data are made
// and the one function call the program asks for before a fit is run before
// the clock starts. On one thread (threads:1) and on the default
// threads (threads:0), alone (others:0) or while four other copies of the
// same fit run at once in processes of their own (others:4), as when several
// fits run side by side. Counters: calls; ms_per_call = the fit's wall time
// per call, to set beside bench_likelihood's time per call of the same data
// and vector (BM_Objective, vector:1); new_best_share = the share of calls
// that were a new best; page_faults = the pages the fit touched for the first
// time (see MinorFaults). One fit per run (--benchmark_repetitions for more).
struct ShapeFit {
  ShapeFit(bench::DataShape shape, int broods, int threads) {
    Wire(app);
    st = std::make_shared<MinimiserState>();
    Install_Minimisers(app, st);
    st->CallLimitAnswer = [] { return false; };
    bench::Generate_Shape(app, shape, broods);
    app.tal.Caches.threads = threads;
    auto* m = &app.tal;
    std::shared_ptr<LikelihoodService> inner = std::move(app.services.likelihood);
    app.services.likelihood = std::make_unique<bench::MeteredModel>([inner, m, this](const ModelTask& t) {
      const double best = m->BestObjective;
      inner->Evaluate_Model(t);
      if (t.NF != 1 && m->BestObjective != best) ++newBests;
    });
    app.Form<frmMain>().Load();
    auto& fw = app.fw;
    bench::Set_BenchSearch(app);
    fw.SimplexRunning = true;
  }
  // One fit from the start: its wall time in seconds.
  double Fit() {
    auto& fw = app.fw;
    bench::Set_BenchVector(fw.ParValue, bench::BenchVector::BinomialMixture);
    for (long i = 1; i <= fw.NPar; ++i) fw.ParStep(i) = i >= 15 && i <= 18 ? 0.1 * fw.ParValue(i) : 0;
    Setup_Fuses(app);
    Pack_Adjustable(app);
    // The one function call the program asks for before a fit (menu's
    // "1 Function Call"): it makes the interval plan, as on the desktop.
    fw.OneFunctionRunning = true;
    app.services.minimisers->Do_OneFunctionCall();
    fw.OneFunctionRunning = false;
    fw.SimplexP.ReDim(0, fw.NPar, 0, fw.NPar + 2);
    fw.MinArraysReady = 0;
    newBests = 0;
    const long faults0 = MinorFaults();
    const auto t0 = Clock::now();
    Run_Simplex(app, *st);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    faults = MinorFaults() - faults0;
    return seconds;
  }
  bench::ConsolePorts ports{true};
  rt::HeadlessHost host;
  Application app{ports, host};
  std::shared_ptr<MinimiserState> st;
  long newBests = 0;
  long faults = 0;  // pages the last fit touched for the first time
};

void BM_SimplexFitShapes(benchmark::State& state) {
  const auto shape = bench::kDataShapes[state.range(0)];
  const int broods = static_cast<int>(state.range(1));
  const int threads = static_cast<int>(state.range(2));
  const int others = static_cast<int>(state.range(3));
  // The other copies: processes of their own, fitting until stopped.
  std::vector<pid_t> children;
  for (int k = 0; k < others; ++k) {
    const pid_t pid = fork();
    if (pid == 0) {
      ShapeFit other(shape, broods, threads);
      for (;;) other.Fit();
    }
    if (pid > 0) children.push_back(pid);
  }
  ShapeFit fit(shape, broods, threads);
  if (others > 0) std::this_thread::sleep_for(std::chrono::milliseconds(300));  // (their data made)
  double seconds = 0;
  long calls = 0, newBests = 0, faults = 0;
  for (auto _ : state) {
    seconds += fit.Fit();
    if (fit.st->EvaluationFailed) state.SkipWithError("the model failed during the fit");
    calls += fit.app.fw.FunctionCalls;
    newBests += fit.newBests;
    faults += fit.faults;
  }
  for (const pid_t pid : children) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["calls"] = static_cast<double>(calls) / runs;
  state.counters["ms_per_call"] = calls > 0 ? seconds / static_cast<double>(calls) * 1e3 : 0;
  state.counters["new_best_share"] =
      calls > 0 ? static_cast<double>(newBests) / static_cast<double>(calls) : 0;
  state.counters["page_faults"] = static_cast<double>(faults) / runs;
  state.SetLabel(bench::Name(shape));
}

BENCHMARK(BM_SimplexFitShapes)
    ->ArgNames({"shape", "broods", "threads", "others"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1000, 10000}, {1, 0}, {0, 4}})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
