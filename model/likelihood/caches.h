#pragma once
// The likelihood's caches: results that repeat across the intervals of one
// evaluation, kept by the exact bits of their inputs (model/likelihood/result_table.h).
// Each is filled by one pass and cleared where that pass starts, because its
// results also depend on the evaluation's parameters, which its key leaves
// out where it says so.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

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
  }
  void Restart() { next_ = 0; }
  std::uint32_t& Next() { return next_ < hints_.size() ? hints_[next_++] : spare_; }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  std::vector<std::uint32_t> hints_;
  std::size_t next_ = 0;
  std::uint32_t spare_ = kNone;
};

// ------------------------------------------------------------------ survival
// One interval's expected survivors, before the penalty is charged: w, ER, EC
// and E of the interval survival function, the penalty of its floor, and
// whether it took its error exit.
struct SurvivalOutcome {
  double w = 0, ER = 0, EC = 0, E = 0, penalty = 0;
  bool failed = false;
};

// The two survival curves' values at the ages met under one set of curve
// parameters. The survival cache misses on every interval of a brood whose
// juvenile terms are its own (covariates), but such a brood's intervals share
// their ages: one ends where the next starts, and the two hatch-spanning calls
// differ only in their starting counts. Invalidation: any change of the six
// curve parameters empties it; it holds the last 64 ages.
class CurvePoints {
 public:
  struct Point {
    double t = 0, R = 0, C = 0;
    std::uint8_t r = 0, c = 0;  // 0 not formed, 1 formed, 2 failed (an arithmetic error)
  };
  // Starts afresh unless the parameters are those of the points held.
  void Use(double aR, double bR, double aC, double bC, double c, double f) {
    const double p[6] = {aR, bR, aC, bC, c, f};
    bool same = held_;
    for (int i = 0; i < 6 && same; ++i) same = std::bit_cast<std::uint64_t>(p[i]) == bits_[i];
    if (same) return;
    for (int i = 0; i < 6; ++i) bits_[i] = std::bit_cast<std::uint64_t>(p[i]);
    held_ = true;
    count_ = 0;
  }
  Point& At(double t) {
    const auto bits = std::bit_cast<std::uint64_t>(t);
    for (int i = 0; i < count_; ++i)
      if (std::bit_cast<std::uint64_t>(points_[i].t) == bits) return points_[i];
    if (count_ == kSize) count_ = 0;
    points_[count_] = Point{t};
    return points_[count_++];
  }

 private:
  static constexpr int kSize = 64;
  std::uint64_t bits_[6] = {};
  bool held_ = false;
  Point points_[kSize];
  int count_ = 0;
};

// The interval survival function without side effects (see
// Calc_IntervalSurvival); with points, the curves' values are shared with
// earlier calls under the same curve parameters.
SurvivalOutcome Interval_Survival(double aR, double bR, double aC, double bC, double t1, double t2,
                                  double c, double f, double n, bool inBootstrap,
                                  CurvePoints* points = nullptr);
// Charges an outcome's penalty and stores its results, as the interval
// survival function does (an overflowing penalty is its error exit).
void Apply_Survival(const SurvivalOutcome& r, double& Penalty, double& w, double& ER, double& EC,
                    double& E);

// Interval survival by all its arguments: broods with the same ages, counts
// and parameters share one computation. The key holds every input, so an
// entry never goes stale; the brood preparation clears it at its start only
// to keep the table as small as one evaluation's distinct intervals.
class SurvivalCache {
 public:
  void Clear() {
    table_.Clear();
    hints_.Restart();
  }
  void Reserve(std::size_t n) {
    table_.Reserve(n);
    hints_.Reserve(n);
  }
  const SurvivalOutcome& Of(double aR, double bR, double aC, double bC, double t1, double t2,
                            double c, double f, double n, bool inBootstrap) {
    const auto key = Table::KeyOf(aR, bR, aC, bC, t1, t2, c, f, n, inBootstrap);
    return table_.Get(key, hints_.Next(), [&] {
      points_.Use(aR, bR, aC, bC, c, f);
      return Interval_Survival(aR, bR, aC, bC, t1, t2, c, f, n, inBootstrap, &points_);
    });
  }

 private:
  using Table = ResultTable<10, SurvivalOutcome>;
  Table table_;
  CallHints hints_;
  CurvePoints points_;
};

// ------------------------------------------------------------------ visit pairs
// What one evaluated interval gives: its deviance and the penalty of a
// probability that is not positive, the component probabilities (and, for an
// interval spanning hatch, the four case probabilities), the variances, and
// the expected counts as the beta-binomial's clamp leaves them.
struct IntervalOutcome {
  double deviance = 0, price = 0;
  bool priced = false;  // the probability was not positive: the penalty is charged the price
  double spanSum = 0;   // an interval spanning hatch, whole distributions: their weighted sum
  double pRandom = 1, pCorr = 1;
  double probA = 1, probB = 1, probC = 1, probD = 1;
  double varRandom = 0, varCorr = 0;
  double predRandom = 0, predCorr = 0;
  std::int16_t distCode = 0;
};

// Interval outcomes by their inputs (kind of interval, counts, expected
// counts, weights, the age at the previous visit). The parameters that are
// the same for every interval of an evaluation (error distributions,
// overdispersions, attenuations, c and f, the age at laying) are not in the
// key: the likelihood pass clears the table at its start.
class IntervalCache {
 public:
  using Table = ResultTable<12, IntervalOutcome>;
  void Clear() {
    table_.Clear();
    hints_.Restart();
  }
  void Reserve(std::size_t n) {
    table_.Reserve(n);
    hints_.Reserve(n);
  }
  template <class Compute>
  const IntervalOutcome& Get(const Table::Key& key, Compute&& compute) {
    return table_.Get(key, hints_.Next(), compute);
  }

 private:
  Table table_;
  CallHints hints_;
};

struct LikelihoodCaches {
  SurvivalCache survival;
  IntervalCache intervals;
  // Room for every interval the data can give (an evaluation makes at most
  // three survival calls and one interval outcome per visit slot), so that
  // no later evaluation of the data set allocates.
  void Reserve(std::size_t visitSlots) {
    survival.Reserve(3 * visitSlots);
    intervals.Reserve(visitSlots);
  }
};

}  // namespace ostrivel
