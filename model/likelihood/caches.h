#pragma once
// The likelihood's caches: results that repeat across the intervals of one
// evaluation, kept by the exact bits of their inputs (model/likelihood/result_table.h).
// Each is filled by one pass and cleared where that pass starts, because its
// results also depend on the evaluation's parameters, which its key leaves
// out where it says so.
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/layout.h"
#include "model/likelihood/result_table.h"

namespace ostrivel {

// Where each call of a pass found its entry in the pass before: the n-th
// lookup of a pass starts at the entry the n-th lookup of the last pass used
// (a hint only; the key is always compared). Calls beyond the reserved room
// share one spare hint.
class CallHints {
 public:
  void Reserve(std::size_t n) {
    if (hints_.size() < n) hints_.assign(n, kNone);
    room_ = hints_.size();
  }
  void Restart() { next_ = 0; }
  std::uint32_t& Next() { return next_ < room_ ? hints_[next_++] : spare_; }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  std::vector<std::uint32_t> hints_;
  std::size_t room_ = 0;  // hints_.size()
  std::size_t next_ = 0;
  std::uint32_t spare_ = kNone;
};

// ------------------------------------------------------------------ survival
// One interval's expected survivors, before the penalty is charged: w, ER, EC
// and E of the interval survival function, the penalty of its floor, and
// whether it took its error exit. An error exit for an arithmetic failure
// carries kSurvivalFailurePenalty, so that no search can lower the objective
// by making intervals fail and drop out; an interval that starts before
// laying (a negative t1) carries none.
inline constexpr double kSurvivalFailurePenalty = 1E+20;  // as the parameter range checks
struct SurvivalOutcome {
  double w = 0, ER = 0, EC = 0, E = 0, penalty = 0;
  bool failed = false;
};

// The survival curves under one set of curve parameters (aR, bR, aC, bC, c,
// f): the terms that depend on the parameters alone (N0 and the two
// fractions c a / (f + a)) and each curve's value at the ages met, each
// formed at its first use and kept, a failure (an arithmetic error) too.
// Ages that are whole numbers from 0 to kDirect - 1 (visit ages and days of
// the year) have a slot of their own; others share a ring of the last 64.
// Invalidation: any change of the six parameters starts a new generation,
// which forgets every value at once.
class CurvePoints {
 public:
  enum State : std::uint8_t { kNone = 0, kFormed = 1, kFailed = 2 };
  struct Value {
    double x = 0;
    State state = kNone;
  };
  struct Point {
    double t = 0;
    Value R, C;
    std::uint32_t generation = 0;
  };
  static constexpr int kDirect = 1024;

  CurvePoints() : direct_(kDirect) {}
  // Starts a new generation unless the parameters are those of the values
  // held; true when it did.
  bool Use(double aR, double bR, double aC, double bC, double c, double f) {
    const double p[6] = {aR, bR, aC, bC, c, f};
    bool same = generation_ != 0;
    for (int i = 0; i < 6 && same; ++i) same = std::bit_cast<std::uint64_t>(p[i]) == bits_[i];
    if (same) return false;
    for (int i = 0; i < 6; ++i) bits_[i] = std::bit_cast<std::uint64_t>(p[i]);
    if (++generation_ == 0) {  // after 2^32 generations: forget the old stamps once
      for (Point& q : direct_) q.generation = 0;
      generation_ = 1;
    }
    N0 = kR = kC = Value{};
    count_ = 0;
    return true;
  }
  Point& At(double t) {
    if (t >= 0 && t < kDirect) {
      const int i = static_cast<int>(t);
      if (i == t && !std::signbit(t)) {
        Point& p = direct_[static_cast<std::size_t>(i)];
        if (p.generation != generation_) p = Point{t, {}, {}, generation_};
        return p;
      }
    }
    const auto bits = std::bit_cast<std::uint64_t>(t);
    for (int i = 0; i < count_; ++i)
      if (std::bit_cast<std::uint64_t>(ring_[i].t) == bits) return ring_[i];
    if (count_ == kRing) count_ = 0;
    ring_[count_] = Point{t, {}, {}, generation_};
    return ring_[count_++];
  }
  // The parameters' own terms: N0, c aR / (f + aR), c aC / (f + aC).
  Value N0, kR, kC;
  // Which parameters are held: a new number at every change.
  std::uint32_t Generation() const { return generation_; }

 private:
  static constexpr int kRing = 64;
  std::uint64_t bits_[6] = {};
  std::uint32_t generation_ = 0;
  std::vector<Point> direct_;
  Point ring_[kRing];
  int count_ = 0;
};

// The interval survival function without side effects (see
// Calc_IntervalSurvival); with points, the curves' values and the
// parameters' terms are shared with earlier calls under the same curve
// parameters (the caller has made points Use them).
SurvivalOutcome Interval_Survival(double aR, double bR, double aC, double bC, double t1, double t2,
                                  double c, double f, double n, bool inBootstrap,
                                  CurvePoints* points = nullptr);
// Charges an outcome's penalty and stores its results, as the interval
// survival function does (an overflowing penalty is its error exit).
inline void Apply_Survival(const SurvivalOutcome& r, double& Penalty, double& w, double& ER,
                           double& EC, double& E) {
  // The outcome's penalty is charged whether or not it failed; a sum beyond
  // the range of a Double is itself the error exit.
  bool failed = r.failed;
  const double sum = Penalty + r.penalty;
  if (std::isfinite(sum))
    Penalty = sum;
  else
    failed = true;
  if (failed) {
    // The error exit.
    w = 0;
    ER = kMissing;
    EC = kMissing;
    E = kMissing;
    return;
  }
  w = r.w;
  ER = r.ER;
  EC = r.EC;
  E = r.E;
}

// Interval survival under the curve parameters last used: broods evaluated
// under the same parameters (every brood's clutch stage, and every brood's
// juvenile stage unless covariates make its terms its own) share each
// curve value, and intervals with the same ages and starting count share
// the whole outcome. Invalidation: a change of the six curve parameters
// forgets the outcomes with the curve values (the outcomes' key is the
// rest of their inputs: the two ages, the starting count, the bootstrap
// flag). The brood preparation also clears the outcomes at its start, to
// keep the table as small as one pass's distinct intervals, and each stage
// has a cache of its own, so that the clutch and juvenile stages do not
// forget each other's outcomes.
class SurvivalCache {
 public:
  void Clear() {
    outcomes_.Clear();
    hints_.Restart();
  }
  void Reserve(std::size_t n) {
    outcomes_.Reserve(n);
    hints_.Reserve(n);
  }
  const SurvivalOutcome& Of(double aR, double bR, double aC, double bC, double t1, double t2,
                            double c, double f, double n, bool inBootstrap) {
    return Curves(aR, bR, aC, bC, c, f).Of(t1, t2, n, inBootstrap);
  }
  // The outcome formed from the shared curve values but not kept: for curves
  // that serve one brood only, whose outcomes no other interval will ask for.
  SurvivalOutcome Fresh(double aR, double bR, double aC, double bC, double t1, double t2,
                        double c, double f, double n, bool inBootstrap) {
    if (points_.Use(aR, bR, aC, bC, c, f)) outcomes_.Clear();
    return Interval_Survival(aR, bR, aC, bC, t1, t2, c, f, n, inBootstrap, &points_);
  }

  // The cache under one set of curve parameters, for a run of calls that
  // share them (the values held are those parameters' as long as no other
  // parameters were used meanwhile; else they are taken up again).
  class Curve {
   public:
    const SurvivalOutcome& Of(double t1, double t2, double n, bool inBootstrap) {
      if (c_.points_.Generation() != generation_) generation_ = c_.Use(p_);
      const auto key = Table::KeyOf(t1, t2, n, inBootstrap);
      std::uint32_t& hint = c_.hints_.Next();
      if (const SurvivalOutcome* r = c_.outcomes_.AtHint(key, hint)) return *r;
      return c_.Form(p_, t1, t2, n, inBootstrap, key, hint);
    }

   private:
    friend class SurvivalCache;
    Curve(SurvivalCache& c, const double* p) : c_(c) {
      for (int i = 0; i < 6; ++i) p_[i] = p[i];
      generation_ = c_.Use(p_);
    }
    SurvivalCache& c_;
    double p_[6];  // aR, bR, aC, bC, c, f
    std::uint32_t generation_;
  };
  Curve Curves(double aR, double bR, double aC, double bC, double c, double f) {
    const double p[6] = {aR, bR, aC, bC, c, f};
    return Curve(*this, p);
  }

 private:
  using Table = ResultTable<4, SurvivalOutcome>;
  // Takes up the parameters p (forgetting the outcomes of others); gives the
  // generation of the values held.
  std::uint32_t Use(const double* p) {
    if (points_.Use(p[0], p[1], p[2], p[3], p[4], p[5])) outcomes_.Clear();
    return points_.Generation();
  }
  [[gnu::noinline]] const SurvivalOutcome& Form(const double* p, double t1, double t2, double n,
                                                bool inBootstrap, const Table::Key& key,
                                                std::uint32_t& hint) {
    return outcomes_.Search(key, hint, [&] {
      return Interval_Survival(p[0], p[1], p[2], p[3], t1, t2, p[4], p[5], n, inBootstrap,
                               &points_);
    });
  }
  CurvePoints points_;
  Table outcomes_;
  CallHints hints_;
};

// ------------------------------------------------------------------ visit pairs
// What one evaluated egg or juvenile interval gives: its deviance and the
// penalty of a probability that is not positive, the two components'
// probabilities and variances, and the expected counts as the
// beta-binomial's clamp leaves them.
struct SingleOutcome {
  double deviance = 0, price = 0;
  double pRandom = 1, pCorr = 1;
  double varRandom = 0, varCorr = 0;
  double predRandom = 0, predCorr = 0;
  bool priced = false;  // the probability was not positive: the penalty is charged the price
};

// What one evaluated interval spanning hatch gives: its deviance and price,
// the four case probabilities, the error distribution last used, and with
// whole distributions their weighted sum.
struct SpanOutcome {
  double deviance = 0, price = 0;
  double spanSum = 0;
  double probA = 1, probB = 1, probC = 1, probD = 1;
  std::int16_t distCode = 0;
  bool priced = false;
};

// Interval outcomes by their inputs: for an egg or juvenile interval its
// kind, counts, expected counts, weight and the age at the previous visit;
// for an interval spanning hatch its counts, that age, the brood's expected
// numbers hatched, hatch terms and weights. The parameters that are the same
// for every interval of an evaluation (error distributions,
// overdispersions, attenuations, c and f, the age at laying) are not in the
// keys: the likelihood pass clears the tables at its start.
class IntervalCache {
 public:
  void Clear() {
    single_.Clear();
    span_.Clear();
    singleHints_.Restart();
    spanHints_.Restart();
  }
  void Reserve(std::size_t n) {
    single_.Reserve(n);
    span_.Reserve(n);
    singleHints_.Reserve(n);
    spanHints_.Reserve(n);
  }
  // Lookups in two steps: the outcome stored for an interval's inputs at
  // the call's remembered place, or nullptr, then Form on a miss.
  // An egg or juvenile interval:
  using SingleTable = ResultTable<5, SingleOutcome>;
  using SingleLookup = SingleTable::Lookup;
  SingleLookup Single(int kind, std::int16_t N, std::int16_t K, double pr, double pc, double a0,
                      double w) {
    return single_.Look(SingleTable::KeyOf(Counts(kind, N, K), pr, pc, a0, w),
                        singleHints_.Next());
  }
  // An interval spanning hatch:
  using SpanTable = ResultTable<10, SpanOutcome>;
  using SpanLookup = SpanTable::Lookup;
  SpanLookup Span(std::int16_t N, std::int16_t K, double a0, double hatchR, double hatchC,
                  double A, double B, double C, double D, double wE, double wJ) {
    return span_.Look(SpanTable::KeyOf(Counts(0, N, K), a0, hatchR, hatchC, A, B, C, D, wE, wJ),
                      spanHints_.Next());
  }
  template <class Compute>
  const SingleOutcome& Form(const SingleLookup& l, Compute&& compute) {
    return single_.Search(l, compute);
  }
  template <class Compute>
  const SpanOutcome& Form(const SpanLookup& l, Compute&& compute) {
    return span_.Search(l, compute);
  }

 private:
  static std::int64_t Counts(int kind, std::int16_t N, std::int16_t K) {
    return (static_cast<std::int64_t>(kind) << 32) |
           (static_cast<std::int64_t>(static_cast<std::uint16_t>(N)) << 16) |
           static_cast<std::uint16_t>(K);
  }
  SingleTable single_;
  SpanTable span_;
  CallHints singleHints_, spanHints_;
};

struct LikelihoodCaches {
  // The clutch stage's and the juvenile stage's survival (kept apart: an
  // evaluation brood by brood takes turns with them).
  SurvivalCache clutchSurvival, broodSurvival;
  IntervalCache intervals;
  std::vector<double> covariates;  // one brood's covariate values while its terms are formed
  // Room for every interval the data can give (an evaluation makes at most
  // one clutch and two juvenile survival calls and one interval outcome per
  // visit slot), so that no later evaluation of the data set allocates.
  void Reserve(std::size_t visitSlots) {
    clutchSurvival.Reserve(visitSlots);
    broodSurvival.Reserve(2 * visitSlots);
    intervals.Reserve(visitSlots);
  }
};

}  // namespace ostrivel
