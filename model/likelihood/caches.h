#pragma once
// The likelihood's results of one interval (survival, visit-pair outcomes)
// and the survival curves' values by age, kept under the parameters last
// used.
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/layout.h"

namespace ostrivel {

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

// One survival curve of a pass: its parameters (aR, bR, aC, bC, c, f) and the
// curve values kept for them. Form gives what the interval survival function
// gives under them, bit for bit.
struct SurvivalCurve {
  CurvePoints* points;
  double aR, bR, aC, bC, c, f;
  SurvivalOutcome Form(double t1, double t2, double n, bool inBootstrap) const {
    points->Use(aR, bR, aC, bC, c, f);
    return Interval_Survival(aR, bR, aC, bC, t1, t2, c, f, n, inBootstrap, points);
  }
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
  // The sum check's messages shown while the whole distributions were
  // formed (shown again for each interval the outcome serves).
  std::int8_t poorAccuracy = 0;
  bool priced = false;
};

}  // namespace ostrivel
