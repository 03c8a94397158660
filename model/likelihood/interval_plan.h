#pragma once
// The interval plan: which visit intervals of a data set receive identical
// inputs under every parameter vector, found once per data set, so that an
// evaluation computes each such class of intervals once, into a dense array
// indexed by the class's number, instead of once per interval.
//
// Building rule (Plan_Intervals). Each visit slot j >= 2 of a stored brood
// (the interval from visit j - 1 to visit j) gets up to four class numbers,
// each the number of a key formed from the data alone; slots with equal keys
// share the number:
//   clutch   the clutch stage's survival: ages known (age j-1, age j, or
//            "hatch" when age j >= 0, count j-1); ages unknown (day j-1,
//            day j, count j-1);
//   young    the juvenile stage's survival: ages known, from a juvenile
//            visit (age j-1, age j, count j-1); from an egg visit (the
//            interval spans hatch), from the numbers hatched under random
//            mortality (age j-1, age j, count j-1); ages unknown (day j-1,
//            day j, count j-1);
//   youngC   an interval spanning hatch, from the numbers hatched under
//            correlated mortality (age j-1, age j, count j-1);
//   outcome  the visit pair's outcome: its kind (egg, juvenile, spanning
//            hatch; from the stages and age j), count j-1, count j, age j-1
//            and the class numbers of the survival that formed its
//            expectations (egg: clutch; juvenile: young; spanning hatch:
//            clutch, young and youngC).
//
// Why two intervals of one class get identical inputs. Within one pass the
// parameters are the same for every interval: the clutch curves, the
// juvenile curves of the shared terms (survival classes serve only broods
// whose juvenile terms are shared, never a brood with terms of its own), the
// error distributions, overdispersions, attenuations, c, f, the ages at
// laying and fledging and the bootstrap flag. The rest of the inputs follow
// from the key:
// - clutch survival: t1 = age j-1 - laying age, t2 = -laying age when age j
//   >= 0, else age j - laying age, n = count j-1 (unknown ages: t1 = day j-1,
//   t2 = day j);
// - juvenile survival: t1 = age j-1, t2 = age j, n = count j-1 (unknown
//   ages: the days); spanning hatch t1 = 0, t2 = age j and n = the numbers
//   hatched, which the clutch interval of the same visit pair formed from
//   age j-1 and count j-1;
// - an egg or juvenile outcome: N = count j-1, K = count j, the age j-1, and
//   the expectations and weight its survival class wrote (an egg visit on
//   the hatch day reads the brood's weight, which the same clutch interval
//   wrote); a spanning outcome likewise from its three survival classes.
// Every routine is a pure function of its inputs and the pass's parameters,
// so identical inputs give identical results, bit for bit.
//
// The rule holds for data as the reader leaves them. A class's result serves
// an interval only when the interval's inputs have the bits the result was
// formed from (a check of a few words), so the exceptions are computed on
// their own: a count carried over from an earlier interval (the interval had
// no expectation), an expectation at its error exit, stages and ages that
// disagree, data changed since the plan was made.
//
// The class-wise pass (a minimiser's call). On top of the classes above, the
// plan groups the visit pairs of the broods it covers by (age j-1, age j,
// count j-1, count j, and on a stage of unknown ages day j-1 and day j;
// with the brood's two age flags and the stages). A brood is covered when
// its data alone tell what each of its visit pairs adds to the objective:
// egg visits, then juvenile visits; on a stage of known ages every age known,
// above the one before and of the stage (egg stage before age 0), on a stage
// of unknown ages none known; counts known or missing; covariates finite;
// the brood stored in the layout. Why equal pairs of covered broods add the
// same deviance, individuals at risk and prediction counts:
// - the clutch stage predicts pair j when age j >= the laying age and age
//   j-1 < 0, from count j-1, up to hatch when age j >= 0; the ages rising,
//   a brood has at most one pair across age 0, and its hatch figures
//   (numbers hatched, weight at hatch) are that pair's own;
// - the juvenile stage predicts pair j when 0 < age j (and age j < the
//   fledging age, if one is set), from count j-1 when age j-1 >= 0, else
//   from that pair's numbers hatched, under the shared juvenile terms (the
//   pass runs only when every covariate coefficient is 0);
// - the likelihood starts pair j from count j-1 whenever the pair has an
//   expectation; a pair without one adds nothing (its probability is 1);
// - on a stage of unknown ages the stage's survival runs from day j-1 to day
//   j, from count j-1, when both visits are of the stage and count j is
//   known; a pair across hatch then has no expectation;
// - a count j-1 that is missing starts no evaluated interval, a missing
//   count j ends none;
// - the stages give the pair's kind.
// All of these are the survival and outcome classes' inputs above, so the
// pair's results are those of its classes. Broods the plan does not cover are
// evaluated on their own, in their place among the others. The pass sums the
// deviances in the passes' order (pair by pair), so the objective has the
// same bits as the brood-by-brood evaluation's; it gives way to that
// evaluation when any penalty would be charged, so the penalty is its too.
//
// Juvenile terms of a brood's own (a covariate coefficient not 0). A
// brood's four terms are a function of the parameters and its own inputs:
// its age flag (with brood ages known, E[brood size@hatch] x1 and the hatch
// day x2 enter as terms of their own), x1, x2 and its covariates. Of a
// covered brood x1 is: with brood ages known and visit 1 on the hatch day
// (age 0), the count of visit 1; else, with the ages of both stages known,
// the clutch stage's survivors up to hatch from the last egg visit (the
// brood's one pair across age 0; an age at laying above 0 would leave it
// unformed, and the pass then gives way), which is that pair's clutch
// class's result from (age, count) of the egg visit; else not known (-999).
// Broods with equal flags, equal source of x1 and its inputs, equal hatch
// days and equal covariates therefore have identical terms: one term class.
// A second grouping of the pairs adds to each pair's key its brood's term
// class where the juvenile stage can predict it (brood ages known and age j
// > 0; brood ages unknown, both visits juvenile and count j known); its
// juvenile survival is then formed under the class's terms, not through the
// survival classes (which serve one set of terms). The pass takes that
// grouping when some covariate coefficient is not 0, the pairs of one term
// class one after the other; it is made at the first such pass.
// The plan keeps the data set's change number (modTALIV::DataGeneration)
// and its layout: a minimiser's call on data of another number or layout
// makes a new plan first.
#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <vector>

#include "model/likelihood/caches.h"
#include "model/likelihood/pass_workers.h"
#include "model/nest_arrays.h"

namespace ostrivel {

struct modTALIV;

// Whether two values have the same bits.
inline bool SameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// A new pass number; after 2^32 passes every entry's number is cleared once.
template <class Entry>
void NewStamp(std::uint32_t& stamp, std::vector<Entry>& entries) {
  if (++stamp != 0) return;
  for (Entry& e : entries) e.stamp = 0;
  stamp = 1;
}

// The results of the survival classes in one pass: each class's survival
// formed at its first use in the pass and given again to the class's other
// intervals. Each thread of a class-wise pass has a table of its own.
class SurvivalTable {
 public:
  void Resize(std::size_t classes) {
    entries_.assign(classes, {});
    stamp_ = 0;
  }
  std::size_t Size() const { return entries_.size(); }
  // Each pass starts afresh: results of an earlier pass are not used.
  void Start() { NewStamp(stamp_, entries_); }

  // The survival of class id from t1 to t2 of n (the curve being the
  // class's): the class's result when it was formed from these inputs,
  // formed now if the class has none yet in this pass.
  const SurvivalOutcome& Survival(std::int32_t id, const SurvivalCurve& curve, double t1,
                                  double t2, double n, bool inBootstrap) {
    if (static_cast<std::uint32_t>(id) < entries_.size()) {
      Entry& e = entries_[static_cast<std::size_t>(id)];
      if (e.stamp == stamp_) {
        if (SameBits(e.t1, t1) && SameBits(e.t2, t2) && SameBits(e.n, n)) return e.r;
      } else {
        return Form(e, curve, t1, t2, n, inBootstrap);
      }
    }
    own_ = curve.Form(t1, t2, n, inBootstrap);
    return own_;
  }

 private:
  struct Entry {
    std::uint32_t stamp = 0;
    double t1 = 0, t2 = 0, n = 0;
    SurvivalOutcome r;
  };
  [[gnu::noinline]] const SurvivalOutcome& Form(Entry& e, const SurvivalCurve& curve, double t1,
                                                double t2, double n, bool inBootstrap) {
    e.r = curve.Form(t1, t2, n, inBootstrap);
    e.stamp = stamp_;
    e.t1 = t1;
    e.t2 = t2;
    e.n = n;
    return e.r;
  }
  std::vector<Entry> entries_;
  std::uint32_t stamp_ = 0;
  SurvivalOutcome own_;
};

class IntervalPlan {
 public:
  static constexpr std::int32_t kNone = -1;
  // The class numbers of one visit slot (kNone: none).
  struct Slot {
    std::int32_t clutch = kNone, young = kNone, youngC = kNone, outcome = kNone;
  };
  enum Kind : int { kEgg = 1, kJuvenile = 2, kSpan = 3 };

  // For tests: every interval computed on its own, as if there were no plan.
  bool intervalWise = false;

  // The slots of a brood's visits 1 To nv ([0] is visit 1), or nullptr when
  // the plan does not cover the brood (its intervals are then computed on
  // their own).
  const Slot* SlotsOf(const NestLayout::Place& p, long nv) const {
    if (intervalWise || p.layout != layout_ || p.layout == nullptr || p.g < 0) return nullptr;
    const auto first = p.visit[1];
    if (first < 0 || static_cast<std::size_t>(first + nv) > slots_.size()) return nullptr;
    return slots_.data() + first;
  }
  // Whether the plan was made for the data set in the model's arrays (its
  // change number and layout).
  bool Current(const modTALIV& m) const;

  // Each pass starts afresh: results of an earlier pass are not used.
  void StartSurvival() { survival_.Start(); }
  // The survival results of the passes (of the calling thread).
  SurvivalTable& Survivals() { return survival_; }
  void StartOutcomes() {
    NewStamp(singleStamp_, single_);
    NewStamp(spanStamp_, span_);
  }

  // The survival of class id from t1 to t2 of n (see SurvivalTable).
  const SurvivalOutcome& Survival(std::int32_t id, const SurvivalCurve& curve, double t1,
                                  double t2, double n, bool inBootstrap) {
    return survival_.Survival(id, curve, t1, t2, n, inBootstrap);
  }

  // The outcome of an egg or juvenile interval of class id; form() computes
  // it from the inputs given.
  template <class F>
  const SingleOutcome& Single(std::int32_t id, int kind, std::int16_t N, std::int16_t K, double pr,
                              double pc, double a0, double w, F&& form) {
    if (static_cast<std::uint32_t>(id) < single_.size()) {
      SingleEntry& e = single_[static_cast<std::size_t>(id)];
      if (e.stamp == singleStamp_) {
        if (e.kind == kind && e.N == N && e.K == K && Same(e.pr, pr) && Same(e.pc, pc) &&
            Same(e.a0, a0) && Same(e.w, w))
          return e.r;
      } else {
        e.r = form();
        e.stamp = singleStamp_;
        e.kind = kind;
        e.N = N;
        e.K = K;
        e.pr = pr;
        e.pc = pc;
        e.a0 = a0;
        e.w = w;
        return e.r;
      }
    }
    ownSingle_ = form();
    return ownSingle_;
  }

  // The outcome of an interval spanning hatch of class id.
  template <class F>
  const SpanOutcome& Span(std::int32_t id, std::int16_t N, std::int16_t K, const double (&x)[9],
                          F&& form) {
    if (static_cast<std::uint32_t>(id) < span_.size()) {
      SpanEntry& e = span_[static_cast<std::size_t>(id)];
      if (e.stamp == spanStamp_) {
        bool same = e.N == N && e.K == K;
        for (int i = 0; i < 9; ++i) same = same && Same(e.x[i], x[i]);
        if (same) return e.r;
      } else {
        e.r = form();
        e.stamp = spanStamp_;
        e.N = N;
        e.K = K;
        for (int i = 0; i < 9; ++i) e.x[i] = x[i];
        return e.r;
      }
    }
    ownSpan_ = form();
    return ownSpan_;
  }

  // ---------------------------------------------------------------- class-wise pass
  // A class of visit pairs of covered broods: its ages, counts and survival
  // classes, and how many visit slots it has.
  struct VisitPair {
    double a0 = 0, a1 = 0;  // ages (-999 on a stage of unknown ages)
    double d0 = 0, d1 = 0;  // days
    std::int16_t n0 = 0, n1 = 0;
    std::int8_t s0 = 0, s1 = 0;  // stages
    bool clutchKnown = true, broodKnown = true;  // the brood's ages
    Slot slot;
    std::int32_t terms = kNone;  // the brood's juvenile-term class (grouped by terms only)
    std::int32_t count = 0;
  };
  // A class of covered broods whose juvenile terms get identical inputs
  // (the rule above): the age flag, E[brood size@hatch], the hatch day and
  // the covariates.
  struct TermClass {
    // Where E[brood size@hatch] comes from: not known (-999), the count of
    // visit 1 on the hatch day, or the clutch stage up to hatch from the
    // last egg visit (its age, count and clutch class).
    enum Hatched : std::int8_t { kNotKnown, kCountOnHatchDay, kClutchToHatch };
    bool broodKnown = true;
    Hatched hatched = kNotKnown;
    double count = 0, a0 = 0, n0 = 0;
    std::int32_t clutch = kNone;
    double hatchDay = 0;
    std::int32_t covariates = 0;  // where its values stand in TermCovariates() (1 To NCov)
  };
  // A brood the class-wise pass evaluates on its own.
  struct OwnBrood {
    std::int16_t b = 0, year = 0;
  };
  // The classes of visit pairs and the order of the passes: for each covered
  // brood the numbers of the pairs of its visits 2 To nv, for each brood not
  // covered ~k, k its number in OwnBroods().
  // firstAt[c]: the first place of class c in order (the order of the
  // classes' numbers is not that of the passes: see Group_Pairs).
  struct Grouping {
    std::vector<VisitPair> pairs;
    std::vector<std::int32_t> order;
    std::vector<std::uint32_t> firstAt;
  };
  // Grouped for juvenile terms every brood shares (every covariate
  // coefficient 0), or by each brood's term class, the pairs of one term
  // class next to each other.
  // (The grouping by terms and the term classes are made at the first pass
  // that takes them, by Plan_Terms: a fit whose terms every brood shares
  // never pays for them.)
  const Grouping& Pairs(bool byTerms) const { return byTerms ? byTerms_ : shared_; }
  bool TermsMade() const { return termsMade_; }
  const std::vector<TermClass>& TermClasses() const { return terms_; }
  const std::vector<double>& TermCovariates() const { return termCovariates_; }
  const std::vector<OwnBrood>& OwnBroods() const { return own_; }
  // Room for one value per pair (kept from one pass to the next).
  std::vector<double>& PairValues() { return pairValues_; }
  std::size_t SurvivalClasses() const { return survival_.Size(); }
  std::size_t OutcomeClasses() const { return single_.size() + span_.size(); }

 private:
  friend void Plan_Intervals(const modTALIV& m, IntervalPlan& plan);
  friend void Plan_Terms(const modTALIV& m, IntervalPlan& plan);

  struct SingleEntry {
    std::uint32_t stamp = 0;
    int kind = 0;
    std::int16_t N = 0, K = 0;
    double pr = 0, pc = 0, a0 = 0, w = 0;
    SingleOutcome r;
  };
  struct SpanEntry {
    std::uint32_t stamp = 0;
    std::int16_t N = 0, K = 0;
    double x[9] = {};  // a0, hatchR, hatchC, spanA, spanB, spanC, spanD, wE, wJ
    SpanOutcome r;
  };

  static bool Same(double a, double b) { return SameBits(a, b); }

  bool made_ = false;
  const NestLayout* layout_ = nullptr;
  std::vector<Slot> slots_;  // per visit slot of the layout (visits from 1)
  SurvivalTable survival_;
  std::vector<SingleEntry> single_;
  std::vector<SpanEntry> span_;
  std::uint32_t singleStamp_ = 0, spanStamp_ = 0;
  SingleOutcome ownSingle_;
  SpanOutcome ownSpan_;
  Grouping shared_, byTerms_;
  bool termsMade_ = false;  // byTerms_, terms_ and termCovariates_
  std::vector<TermClass> terms_;
  std::vector<double> termCovariates_;
  std::vector<OwnBrood> own_;
  std::vector<double> pairValues_;
  std::uint64_t generation_ = 0;  // the change number of the data it was made from
};

// Makes the plan of the data set in the model's arrays (its layout is that
// of the counts); all its storage is taken here, but for the term classes'.
void Plan_Intervals(const modTALIV& m, IntervalPlan& plan);
// Adds to the plan (made for the data in the model's arrays) the term
// classes and the grouping of the pairs by term class, with their storage.
void Plan_Terms(const modTALIV& m, IntervalPlan& plan);

// The curve values of the passes' survival curves, each curve its own:
// the clutch stage's of known and of unknown ages, the juvenile stage's
// shared terms of known and of unknown ages, and the terms of a brood of
// its own (taken up again for each such brood).
struct CurveCaches {
  CurvePoints clutchKnown, clutchUnknown, youngKnown, youngUnknown, youngOwn;
};

// What a thread of the class-wise pass other than the calling one works
// with: survival results and curve values of its own.
struct ClassPassWorkspace {
  SurvivalTable survival;
  CurveCaches curves;
};

// Whether the class-wise pass runs on its threads or on the calling thread
// alone, when left to choose. A round starts by asking whether the machine
// has room for the pass's threads beside those running now (room(): see
// RunnableThreads and ClassWise_Likelihoods); where it has not, the whole
// round runs alone and the next round asks again. Where it has, one untimed pass on the threads wakes
// them (a thread the system must wake takes far longer to start than one
// that waits awake between passes, as they do between a minimiser's calls),
// then kTrials timed passes on the threads and kTrials alone, and the rest
// of the round keeps the threads only where their passes took, on the whole,
// less than nine tenths of the time of the passes alone (a thread the system
// sets aside now and then holds up a whole pass: the sum sees it). Where
// the threads lose, the next round is twice as long (up to kLongest), so
// that a machine where they do not pay spends few passes on them.
struct ThreadChoice {
  static constexpr int kTrials = 3, kRound = 64, kLongest = 1024;
  // This pass: 0 untimed (then `one` says how), 2 untimed on the threads,
  // +1 timed on the threads, -1 timed on the calling thread alone.
  template <class Room>
  int Trial(Room&& room) {
    const int k = at++;
    if (k == 0) {
      many = alone = 0;
      full = !room();
      if (full) one = true;
    }
    if (at >= round) {
      at = 0;
      round = full ? kRound : one ? std::min(2 * round, kLongest) : kRound;
    }
    if (full) return 0;
    if (k == 0) return 2;
    // Timed: the threads' passes first (awake), then the passes alone.
    const int t = k - 1;
    return t < kTrials ? 1 : t < 2 * kTrials ? -1 : 0;
  }
  void Timed(bool onThreads, double seconds) {
    (onThreads ? many : alone) += seconds;
    one = !(many < 0.9 * alone);
  }
  int at = 0, round = kRound;
  double many = 0, alone = 0;
  bool one = true;
  bool full = false;  // this round: no processor free for the threads
};

// The threads of the class-wise pass and the workspaces of all but the
// calling one. They belong to the model they serve: a copy of the model
// starts without threads, and a model assigned another's values keeps its
// own (see Ready_ClassPass).
struct ClassPassThreads {
  PassWorkers workers;
  std::vector<ClassPassWorkspace> workspaces;
  int processors = 0;  // UsableProcessors(), once asked
  ThreadChoice choice;
  bool lastOnThreads = false;  // the last pass ran on the threads
  ClassPassThreads() = default;
  ClassPassThreads(const ClassPassThreads&) {}
  ClassPassThreads& operator=(const ClassPassThreads&) { return *this; }
};

// What the likelihood's passes read besides the data and the covariate
// coefficients, as the module holds it: the parameters, the error
// distributions, the ages at laying and at fledging, whether the built-in
// brood covariates are in play, and the penalty the passes add to. The
// passes' inputs are swapped in and out of the module as this one value
// (Pass_Inputs, Set_PassInputs: the only places that name them field by
// field), so that none can be left behind.
struct PassInputs {
  double AlphaNR, BetaNR, AlphaBR, BetaBR, AlphaNC, BetaNC, AlphaBC, BetaBC;
  double CN, FN, CB, FB, ThetaNR2, ThetaBR2, ThetaBC2, ThetaNC2, ThetaAttenN, ThetaAttenB;
  std::int16_t DistEggRandom, DistJuvRandom, DistEggCorr, DistJuvCorr;
  std::int16_t LayingAge, FledgeAge;
  bool UsesHatchSizeCovariate, UsesHatchDayCovariate;
  double Penalty;
};

struct LikelihoodCaches {
  // Which intervals share their results.
  IntervalPlan plan;
  CurveCaches curves;
  std::vector<double> covariates;  // one brood's covariate values while its terms are formed
  // The working per-visit and per-brood series are those of an earlier
  // evaluation: the last one was a class-wise pass (see Form_LikelihoodSeries).
  bool seriesBehind = false;
  // A new best of a minimiser's call (class-wise) keeps its objective and
  // parameter values in the module at once; its best-so-far series are
  // formed when a reader asks for them (Form_BestSeries), from what is kept
  // here: what the passes read besides the values the module keeps.
  struct PendingBest {
    bool pending = false;     // the best-so-far series are not yet the best's
    bool last = false;        // the last evaluation was this best
    std::uint64_t data = 0;   // the data set's change number at the best
    bool oneFunctionRunning = false, inBootstrap = false;
    // What the passes read at the best (its penalty: the parameters' range
    // penalties, before the passes).
    PassInputs inputs{};
  } best;
  std::vector<double> coefficients;  // the working covariate coefficients while it is formed
  // How many threads the class-wise pass uses (0: half the processors the
  // process may use, up to 8, where the plan has the work for them; 1: the
  // calling thread alone), and the threads.
  int threads = 0;
  ClassPassThreads pool;
};

}  // namespace ostrivel
