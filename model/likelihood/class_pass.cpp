// The class-wise pass of a minimiser's call (the rule: interval_plan.h):
// each class of visit pairs of the broods the plan covers is evaluated once,
// then the objective adds every pair's deviance in the order of the passes;
// the broods the plan does not cover are evaluated on their own, in their
// place.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <limits>
#include <string>
#include <utility>

#include "model/likelihood/likelihood.h"
#include "model/likelihood/passes.h"
#include "model/likelihood/visit_run.h"
#include "platform/runtime/errors.h"

namespace ostrivel {

namespace {

// What every visit pair of one class adds.
struct PairResult {
  double deviance = 0;  // 0 when the pair adds none
  std::int32_t eggs = 0, juveniles = 0;  // individuals at risk
  std::int32_t clutchPredictions = 0, broodPredictions = 0;
  bool evaluated = false;  // its outcome was evaluated (a yield, as at every such visit)
};

// One pair of a covered brood through the clutch stage, the juvenile stage
// and the likelihood, as the brood-by-brood passes take it (see
// Clutch_KnownAge, Clutch_UnknownAge, Brood_KnownAge, Brood_UnknownAge and
// LikelihoodPass::Brood); false when a penalty would be charged.
class PairPass {
 public:
  // With the survival results and curve values of one thread.
  PairPass(LikelihoodState s, SurvivalTable& survivals, CurveCaches& curves)
      : s_(s),
        m_(s.m),
        plan_(s.m.Caches.plan),
        survivals_(survivals),
        curves_(curves),
        clutch_{&curves.clutchKnown, m_.AlphaNR, m_.BetaNR, m_.AlphaNC, m_.BetaNC, m_.CN, m_.FN},
        clutchDays_{&curves.clutchUnknown, m_.AlphaNR, 1, m_.AlphaNC, 1, m_.CN, m_.FN},
        egg_(Egg_Stage(m_)),
        juvenile_(Juvenile_Stage(m_)),
        span_(Span_Cases(m_)) {}

  // The juvenile terms every brood shares, formed as the brood passes form
  // them; a capped one would be charged its penalty at every juvenile visit.
  void Shared_Terms() {
    SharedTerms shared(m_);
    const double base[4] = {m_.AlphaBR, m_.BetaBR, m_.AlphaBC, m_.BetaBC};
    double t[4];
    termsCapped_ = false;
    for (int k = 0; k < 4; ++k) {
      const Adjusted& a = shared.Term(k, base[k]);
      t[k] = a.value;
      termsCapped_ = termsCapped_ || a.capped;
    }
    young_ = {&curves_.youngKnown, t[0], t[1], t[2], t[3], m_.CB, m_.FB};
    youngDays_ = {&curves_.youngUnknown, t[0], 1, t[2], 1, m_.CB, m_.FB};
    ownTerms_ = false;
  }

  // The terms of the broods of one term class, formed as the brood passes
  // form a brood's terms of its own (see BroodTerms): from its E[brood
  // size@hatch] (what the clutch stage left: the count on the hatch day, the
  // survivors up to hatch, or -999), its hatch day and covariates. False
  // when the clutch stage would charge a penalty there.
  bool Terms_Of(const IntervalPlan::TermClass& t) {
    double x1 = kMissing;
    if (t.hatched == t.kCountOnHatchDay) {
      x1 = t.count;
    } else if (t.hatched == t.kClutchToHatch) {
      double w = 0, ER = 0, EC = 0;
      if (!Survival(t.clutch, clutch_, t.a0 - m_.LayingAge, -m_.LayingAge, t.n0, w, ER, EC, x1))
        return false;
    }
    const double* cov = plan_.TermCovariates().data() + t.covariates;
    const double base[4] = {m_.AlphaBR, m_.BetaBR, m_.AlphaBC, m_.BetaBC};
    const rt::Array<double>* V[4] = {&m_.ZetaBR, &m_.GammaBR, &m_.ZetaBC, &m_.GammaBC};
    const rt::Array2<double>* Vx[4] = {&m_.ZetaBRx, &m_.GammaBRx, &m_.ZetaBCx, &m_.GammaBCx};
    double v[4] = {};
    termsCapped_ = false;
    for (int k = 0; k < 4; ++k)
      if (t.broodKnown || k % 2 == 0) {
        const Adjusted a = Brood_Term(base[k], *V[k], *Vx[k], x1, t.hatchDay, cov, m_.NCov,
                                      t.broodKnown);
        v[k] = a.value;
        termsCapped_ = termsCapped_ || a.capped;
      }
    young_ = {&curves_.youngOwn, v[0], v[1], v[2], v[3], m_.CB, m_.FB};
    youngDays_ = {&curves_.youngOwn, v[0], 1, v[2], 1, m_.CB, m_.FB};
    ownTerms_ = true;
    return true;
  }

  bool Evaluate(const IntervalPlan::VisitPair& p, PairResult& r) {
    constexpr double M = kMissing;
    const double a0 = p.a0, a = p.a1, laying = m_.LayingAge;
    const int s0 = p.s0, s1 = p.s1;
    double pr = M, pc = M, pred = M, cw = M, cw2 = M;
    double hatched = M, hatchedR = M, hatchedC = M, wE = M;
    double spanA = M, spanB = M, spanC = M, spanD = M;
    r = PairResult{};

    if (p.clutchKnown) {
      // The clutch stage: ages before 0 up to the laying age and on.
      if (a != M && a >= laying && a0 != M && a0 < 0 && p.n0 != M) {
        if (a >= 0) {
          // The hatch lies in the interval: the clutch stage runs up to hatch.
          if (!Survival(p.slot.clutch, clutch_, a0 - laying, -laying, p.n0, wE, hatchedR,
                        hatchedC, hatched))
            return false;
          pr = hatchedR;
          pc = hatchedC;
          pred = hatched;
          cw = wE;
        } else if (!Survival(p.slot.clutch, clutch_, a0 - laying, a - laying, p.n0, cw, pr, pc,
                             pred)) {
          return false;
        }
        ++r.clutchPredictions;
      }
    } else if (s0 == -1 && s1 == -1 && p.n1 != M && p.n0 != M) {
      // Unknown ages: from day to day.
      if (!Survival(p.slot.clutch, clutchDays_, p.d0, p.d1, p.n0, cw, pr, pc, pred)) return false;
      ++r.clutchPredictions;
    }

    if (p.broodKnown) {
      // The juvenile stage: after the hatch day and before fledging.
      if ((a < m_.FledgeAge || m_.FledgeAge == 0) && a > 0 && a != M) {
        if (termsCapped_) return false;
        if (a0 == M) {
          // No age to start from.
        } else if (a0 < 0) {
          if (hatched != M) {
            const double hr = hatchedR, hc = hatchedC;
            if (hr != M && !Survival(Young(p.slot.young), young_, 0, a, hr, cw2, spanA, spanC, pr))
              return false;
            if (hc != M && !Survival(Young(p.slot.youngC), young_, 0, a, hc, cw2, spanB, spanD, pc))
              return false;
            pr = (1 - wE) * spanA + wE * spanB;
            pc = (1 - wE) * spanC + wE * spanD;
            pred = (1 - cw2) * pr + cw2 * pc;
            ++r.clutchPredictions;
          }
        } else if (p.n0 != M) {
          if (!Survival(Young(p.slot.young), young_, a0, a, p.n0, cw2, pr, pc, pred)) return false;
          ++r.broodPredictions;
        }
      }
    } else if (s0 == 1 && s1 == 1 && p.n1 != M) {
      if (termsCapped_) return false;
      if (p.n0 != M) {
        if (!Survival(Young(p.slot.young), youngDays_, p.d0, p.d1, p.n0, cw2, pr, pc, pred))
          return false;
        ++r.broodPredictions;
      }
    }

    // The likelihood: a pair with an expectation starts from count j-1; one
    // without adds nothing (its probability is 1; none starts from a missing
    // count).
    const bool expected = pr != M || pc != M;
    if (!expected) return pred == M;  // (else the count would be carried over)
    const std::int16_t N = p.n0, K = p.n1;
    if (N < 1 || K == M) return true;
    double deviance = 0;
    if (s0 == -1 && (s1 == -1 || a == 0)) {
      const SingleOutcome o = Single_Interval(egg_, N, K, pr, pc, a0, a == 0 ? wE : cw);
      if (o.priced) return false;
      deviance = o.deviance;
    } else if (s0 == 1 && s1 == 1) {
      const SingleOutcome o = Single_Interval(juvenile_, N, K, pr, pc, a0, cw2);
      if (o.priced) return false;
      deviance = o.deviance;
    } else {
      const SpanOutcome o = Span_Interval(s_, span_, N, K, a0, hatchedR, hatchedC, spanA, spanB,
                                          spanC, spanD, wE, cw2, false);
      if (o.priced) return false;
      deviance = o.deviance;
    }
    r.evaluated = true;
    if (pred != M) {
      r.deviance = deviance;
      (s0 == -1 ? r.eggs : r.juveniles) = N;
    }
    return true;
  }

 private:
  // A juvenile survival class: none under terms of a term class (the
  // survival classes serve the shared terms).
  std::int32_t Young(std::int32_t id) const { return ownTerms_ ? IntervalPlan::kNone : id; }
  // The interval survival of class id, as the passes apply it; false when it
  // carries a penalty.
  bool Survival(std::int32_t id, const SurvivalCurve& curve, double t1, double t2, double n,
                double& w, double& ER, double& EC, double& E) {
    const SurvivalOutcome& o = survivals_.Survival(id, curve, t1, t2, n, s_.options.InBootstrap);
    if (o.penalty != 0) return false;
    double none = 0;
    Apply_Survival(o, none, w, ER, EC, E);
    return true;
  }

  LikelihoodState s_;
  const modTALIV& m_;
  const IntervalPlan& plan_;
  SurvivalTable& survivals_;
  CurveCaches& curves_;
  SurvivalCurve clutch_, clutchDays_, young_{}, youngDays_{};
  SingleStage egg_, juvenile_;
  SpanCases span_;
  bool termsCapped_ = false, ownTerms_ = false;
};

// A sum of individuals or predictions: beyond a Long the run time overflowed.
void AddCount(std::int32_t& sum, std::int64_t x) {
  const std::int64_t s = static_cast<std::int64_t>(sum) + x;
  if (s > std::numeric_limits<std::int32_t>::max() || s < std::numeric_limits<std::int32_t>::min())
    throw rt::OverflowError();
  sum = static_cast<std::int32_t>(s);
}

}  // namespace

// The classes of pairs are shared out among the pass's threads in blocks of
// kBlock, each thread taking the next block when it is done with one (every
// class is a pure function of its inputs and the pass's parameters, so which
// thread forms it does not matter); a thread forms the survival classes it
// meets in its own table. A pass shares out no fewer than kPairsPerThread
// classes per thread: below that, waking a thread costs more than it saves.
// Left to itself it uses half the machine's processors: a thread the system
// sets aside for another program holds up the whole pass until it runs
// again, so the pass leaves room for the rest of the machine.
constexpr std::size_t kBlock = 64, kPairsPerThread = 256;
constexpr int kMostThreads = 8;

namespace {

// What one thread of the pass gathers: its sums, and the first place in the
// passes' order at which the pass would stop, with the error that stopped
// it there (none: a penalty would be charged), and any programming error. Each on a cache line of its
// own, so that the threads' sums do not share one.
constexpr std::uint32_t kNoStop = std::numeric_limits<std::uint32_t>::max();
struct alignas(64) ThreadSums {
  std::int64_t eggs = 0, juveniles = 0, clutchPredictions = 0, broodPredictions = 0;
  std::int64_t evaluated = 0;
  std::uint32_t stopAt = kNoStop;  // a place in the passes' order
  std::exception_ptr error;
  std::uint32_t programmingAt = kNoStop;
  std::exception_ptr programming;  // a programming error met (raised before any stop)
};

// Adds to sum, in order, the deviances of the pairs from at up to the first
// brood evaluated on its own (or end), leaving at there. (A function of its
// own, so that the sum stays in a register.)
[[gnu::noinline]] double Add_Run(const std::int32_t*& at, const std::int32_t* end,
                                 const double* deviance, double sum) {
  const std::int32_t* e = at;
  for (; e != end && *e >= 0; ++e) sum += deviance[*e];
  at = e;
  return sum;
}

}  // namespace

void Ready_ClassPass(modTALIV& m) {
  LikelihoodCaches& caches = m.Caches;
  int threads = std::min(caches.threads, kMostThreads);
  if (threads <= 0) {
    // Half the processors the process may use, where the plan has the work
    // for them.
    const std::size_t pairs =
        std::max(caches.plan.Pairs(false).pairs.size(), caches.plan.Pairs(true).pairs.size());
    if (caches.pool.processors == 0) caches.pool.processors = UsableProcessors();
    const auto machine =
        static_cast<std::size_t>(std::clamp(caches.pool.processors / 2, 1, kMostThreads));
    threads = static_cast<int>(std::clamp<std::size_t>(pairs / kPairsPerThread, 1, machine));
  }
  caches.pool.workers.Resize(threads);
  // (As many workspaces as threads started: the system may start fewer.)
  caches.pool.workspaces.resize(static_cast<std::size_t>(caches.pool.workers.Size() - 1));
  for (ClassPassWorkspace& w : caches.pool.workspaces)
    w.survival.Resize(caches.plan.SurvivalClasses());
}

void Ready_TermClasses(modTALIV& m) {
  IntervalPlan& plan = m.Caches.plan;
  if (plan.TermsMade() || !plan.Current(m) || SharedTerms(m).Zero()) return;
  Plan_Terms(m, plan);
  Ready_ClassPass(m);  // (threads for the classes of that grouping)
}

bool ClassWise_Likelihoods(LikelihoodState s, double& Objective) {
  auto& m = s.m;
  auto& plan = m.Caches.plan;
  if (plan.intervalWise || m.SimulateMode || !plan.Current(m)) return false;
  const BroodViews views(m);
  if (!views.Direct()) return false;
  // Terms of the broods' own: the pairs grouped by term class (a laying age
  // above 0 would leave E[brood size@hatch] unformed at some: see the rule).
  const bool byTerms = !SharedTerms(m).Zero();
  if (byTerms && m.LayingAge > 0) return false;
  if (byTerms) Ready_TermClasses(m);
  const IntervalPlan::Grouping& grouping = plan.Pairs(byTerms);
  // (A model given another's values keeps its threads, readied for a plan
  // of its own.)
  ClassPassThreads& pool = m.Caches.pool;
  if (pool.workspaces.size() + 1 != static_cast<std::size_t>(pool.workers.Size()) ||
      (!pool.workspaces.empty() &&
       pool.workspaces.front().survival.Size() != plan.SurvivalClasses()))
    Ready_ClassPass(m);
  PassWorkers& workers = pool.workers;

  const double penalty = m.Penalty;
  m.EvalEggs = 0;
  m.EvalJuveniles = 0;
  PrepPass prep(s);
  prep.StartYoung();
  s.ports.DoEvents();  // as between the two preparation passes

  // Every class of pairs once, shared out among the threads.
  const auto& pairs = grouping.pairs;
  const std::size_t classes = pairs.size();
  double* const deviance = plan.PairValues().data();
  const std::uint32_t* const firstAt = grouping.firstAt.data();
  ThreadSums sums[kMostThreads];
  std::atomic<std::size_t> nextBlock{0};
  // The earliest stop met so far by any thread, as a place in the passes'
  // order: a class first met later need not be evaluated.
  std::atomic<std::uint32_t> stopAt{kNoStop};
  auto work = [&](int k) {
    ThreadSums& t = sums[k];
    SurvivalTable& survivals =
        k == 0 ? plan.Survivals() : pool.workspaces[static_cast<std::size_t>(k - 1)].survival;
    CurveCaches& curves =
        k == 0 ? m.Caches.curves : pool.workspaces[static_cast<std::size_t>(k - 1)].curves;
    // A stop at class c: kept where it comes before this thread's others in
    // the passes' order, a programming error before anything else.
    auto stop = [&](std::uint32_t at, std::exception_ptr error, bool programming) {
      if (programming) {
        if (!t.programming || at < t.programmingAt) {
          t.programming = std::move(error);
          t.programmingAt = at;
        }
        at = 0;  // (nothing else is needed once it is raised)
      } else if (at < t.stopAt) {
        t.stopAt = at;
        t.error = std::move(error);
      }
      for (std::uint32_t now = stopAt.load(std::memory_order_relaxed);
           at < now && !stopAt.compare_exchange_weak(now, at, std::memory_order_relaxed);) {
      }
    };
    try {
      if (k != 0) survivals.Start();  // (the calling thread's: at the preparation above)
      PairPass pairPass(s, survivals, curves);
      if (!byTerms) pairPass.Shared_Terms();
      PairResult r;
      for (;;) {
        const std::size_t begin = nextBlock.fetch_add(kBlock, std::memory_order_relaxed);
        if (begin >= classes) break;
        const std::size_t end = std::min(begin + kBlock, classes);
        std::int32_t terms = IntervalPlan::kNone;
        for (std::size_t c = begin; c < end; ++c) {
          // (A class's place in the passes' order is not its number: a class
          // numbered after a stop may still come before it.)
          const std::uint32_t at = firstAt[c];
          if (at >= stopAt.load(std::memory_order_relaxed)) continue;
          const IntervalPlan::VisitPair& p = pairs[c];
          bool ok = false;
          try {
            if (p.terms != terms) {
              terms = p.terms;
              ok = pairPass.Terms_Of(plan.TermClasses()[static_cast<std::size_t>(terms)]);
            } else {
              ok = true;
            }
            ok = ok && pairPass.Evaluate(p, r);
          } catch (const rt::ProgrammingError&) {
            stop(at, std::current_exception(), true);
          } catch (...) {
            stop(at, std::current_exception(), false);
          }
          if (!ok) {
            // (The next class of these terms forms them again: it meets the
            // same stop where it comes before this one.)
            terms = IntervalPlan::kNone;
            if (at < t.stopAt && !t.programming) stop(at, nullptr, false);
            continue;
          }
          deviance[c] = r.deviance;
          t.eggs += std::int64_t{r.eggs} * p.count;
          t.juveniles += std::int64_t{r.juveniles} * p.count;
          t.clutchPredictions += std::int64_t{r.clutchPredictions} * p.count;
          t.broodPredictions += std::int64_t{r.broodPredictions} * p.count;
          t.evaluated += r.evaluated;
        }
      }
    } catch (const rt::ProgrammingError&) {
      stop(0, std::current_exception(), true);
    } catch (...) {
      // (Before any class: the first stop of all.)
      stop(0, std::current_exception(), false);
    }
  };
  // Left to itself (the default), the pass keeps its threads only while
  // they pay: now and then it times a pass on its threads and one on the
  // calling thread alone, and takes the faster until the next trial (on a
  // busy machine a thread may wait long for a processor). The results are
  // the same either way.
  ThreadChoice& choice = pool.choice;
  if (workers.Size() == 1) {
    work(0);
  } else if (m.Caches.threads > 0) {
    workers.Run(work);
  } else {
    // Room for the threads: the pass's threads and those of the machine
    // running now fit in half its processors (a processor that shares a
    // core with a busy one, or a virtual one whose host is busy, gives a
    // thread little, and other fits may take their threads at any moment). Of the threads running now, this pass's own
    // are this one and, where the last pass ran on the threads, its others
    // still awake.
    const int extra = workers.Size() - 1;
    const int trial = choice.Trial([&] {
      if (pool.processors == 0) pool.processors = UsableProcessors();
      const int runnable = RunnableThreads();
      if (runnable < 0) return true;
      const int others = runnable - 1 - (pool.lastOnThreads ? extra : 0);
      return 2 * (others + extra + 1) <= pool.processors;
    });
    pool.lastOnThreads = trial > 0 || trial == 2 || (trial == 0 && !choice.one);
    if (trial == 0 && choice.one) {
      work(0);
    } else if (trial == 0 || trial == 2) {
      workers.Run(work);
    } else {
      const auto t0 = std::chrono::steady_clock::now();
      if (trial > 0)
        workers.Run(work);
      else
        work(0);
      choice.Timed(trial > 0, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0)
                                  .count());
    }
  }

  // A programming error is raised first, wherever it arose. Otherwise the
  // first stop in the passes' order is the pass's: an error there is raised
  // as the pass would have raised it, a penalty gives way to the
  // brood-by-brood passes.
  std::int64_t eggs = 0, juveniles = 0, clutchPredictions = 0, broodPredictions = 0, evaluated = 0;
  const ThreadSums* first = nullptr;
  const ThreadSums* programming = nullptr;
  for (int k = 0; k < workers.Size(); ++k) {
    const ThreadSums& t = sums[k];
    if (t.programming && (!programming || t.programmingAt < programming->programmingAt))
      programming = &t;
    if (t.stopAt != kNoStop && (!first || t.stopAt < first->stopAt)) first = &t;
    eggs += t.eggs;
    juveniles += t.juveniles;
    clutchPredictions += t.clutchPredictions;
    broodPredictions += t.broodPredictions;
    evaluated += t.evaluated;
  }
  if (programming) std::rethrow_exception(programming->programming);
  if (first) {
    if (first->error) std::rethrow_exception(first->error);
    m.Penalty = penalty;
    return false;
  }
  // A yield for each evaluated class, as at every evaluated visit.
  for (std::int64_t i = 0; i < evaluated; ++i) s.ports.DoEvents();
  // The individuals at risk and the predictions, each a sum of terms of 0
  // or more: the sum overflows a Long where some part of it would have.
  AddCount(m.EvalEggs, eggs);
  AddCount(m.EvalJuveniles, juveniles);

  // The deviances in the passes' order; the broods not covered in their
  // place, adding to the same sum.
  double objective = 0;
  LikelihoodPass pass(s, objective, 2);
  const auto& own = plan.OwnBroods();
  const std::int32_t* at = grouping.order.data();
  const std::int32_t* const end = at + grouping.order.size();
  for (;;) {
    objective = Add_Run(at, end, deviance, objective);
    if (at == end) break;
    const IntervalPlan::OwnBrood& o = own[static_cast<std::size_t>(~*at++)];
    m.CurrentYear = o.year;
    m.CurrentBrood = o.b;
    const BroodView v = views.Of(o.b, o.year);
    prep.Clutch(v);
    prep.Young(v);
    pass.Brood(v);
  }
  if (m.Penalty != penalty) {
    m.Penalty = penalty;
    return false;
  }
  AddCount(m.NClutchPredictions, clutchPredictions);
  AddCount(m.NBroodPredictions, broodPredictions);
  Objective += objective;
  m.Caches.seriesBehind = true;
  return true;
}

}  // namespace ostrivel
