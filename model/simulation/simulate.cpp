// The count draw and the simulation run.
#include "model/simulation/simulate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "model/layout.h"
#include "model/likelihood/caches.h"
#include "model/likelihood/passes.h"
#include "model/likelihood/visit_run.h"
#include "platform/runtime/errors.h"

namespace ostrivel {

namespace {

constexpr double kTolerance = 1E-06;

// Working vectors of one draw, kept between draws so that a run allocates
// only for the largest count it meets.
struct DrawWork {
  std::vector<double> P, PR, PC, R, C;
  rt::Array<double> vecA, vecB, vecC, vecD;
};
DrawWork& Work() {
  static thread_local DrawWork w;
  return w;
}

double Variance(const std::vector<double>& p, int16_t n) {
  double mean = 0, second = 0;
  for (int k = 0; k <= n; ++k) {
    mean += k * p[static_cast<std::size_t>(k)];
    second += static_cast<double>(k) * k * p[static_cast<std::size_t>(k)];
  }
  return second - mean * mean;
}

double Total(const std::vector<double>& p, int16_t n) {
  double t = 0;
  for (int k = 0; k <= n; ++k) t += p[static_cast<std::size_t>(k)];
  return t;
}

bool OffOne(double total) { return std::fabs(1 - total) > kTolerance && total != 0; }

// One interval's count distribution, renormalised by its total, ready to
// draw from: P(0..n), the last outcome that can occur (where the cumulative
// probability reaches 1), and the variances.
struct Distribution {
  std::vector<double> P;
  int16_t last = 0;
  bool drawable = false;  // the total was positive
  DrawVariances variances;
};

// The first k with u < F(k), F reaching 1 at the last outcome that can
// occur (so that an outcome of probability 0 is never drawn).
int16_t Pick(const Distribution& d, double u) {
  double F = 0;
  int16_t k = 0;
  for (;; ++k) {
    F += d.P[static_cast<std::size_t>(k)];
    if (k == d.last || u < F) return k;
  }
}

void Form_Distribution(SimulationState st, const DrawInterval& iv, int16_t n, Distribution& d) {
  if (n < 1)
    throw rt::InvalidCallError(
        "Invalid procedure call or argument: a count drawn from an interval that starts with no "
        "individuals");
  auto& m = st.s.m;
  DrawWork& wk = Work();
  const auto size = static_cast<std::size_t>(n) + 1;
  wk.P.assign(size, 0.0);
  const bool span = iv.kind == DrawKind::kSpan;
  if (span) {
    wk.PR.assign(size, 0.0);
    wk.PC.assign(size, 0.0);
  }

  if (iv.kind == DrawKind::kEgg || iv.kind == DrawKind::kJuvenile) {
    const bool egg = iv.kind == DrawKind::kEgg;
    const double c = egg ? m.BestCN : m.BestCB, f = egg ? m.BestFN : m.BestFB;
    const bool randomOn = !(c >= 1 && f <= 0), corrOn = c > 0;
    const double thetaR = egg ? m.BestThetaNR2 : m.BestThetaBR2;
    const double thetaC =
        corrOn ? (egg ? Attenuated(m.BestThetaNC2, m.BestThetaAttenN, iv.a1, m.LayingAge)
                      : Attenuated(m.BestThetaBC2, m.BestThetaAttenB, iv.a1, 0))
               : 0;
    const int16_t dR = egg ? m.DistEggRandom : m.DistJuvRandom;
    const int16_t dC = egg ? m.DistEggCorr : m.DistJuvCorr;
    // Each part's whole distribution, then their mixture.
    wk.R.assign(size, 0.0);
    wk.C.assign(size, 0.0);
    if (randomOn) Count_Distribution(dR, thetaR, n, iv.expRandom, wk.R.data());
    if (corrOn) Count_Distribution(dC, thetaC, n, iv.expCorr, wk.C.data());
    for (std::size_t k = 0; k < size; ++k) wk.P[k] = (1 - iv.w) * wk.R[k] + iv.w * wk.C[k];
  } else if (span) {
    // The four cases' distributions, each built once; a case the parameters
    // rule out has probability 1 (weighted out), a case without a positive
    // expected count (-999 included) probability 0.
    const bool eggAllCorr = m.BestCN >= 1 && m.BestFN <= 0, juvAllCorr = m.BestCB >= 1 && m.BestFB <= 0;
    const bool noEggCorr = m.BestCN <= 0, noJuvCorr = m.BestCB <= 0;
    const double thetaN = Attenuated(m.BestThetaNC2, m.BestThetaAttenN, iv.a1, m.LayingAge);
    const double thetaB = Attenuated(m.BestThetaBC2, m.BestThetaAttenB, iv.a1, 0);
    struct Case {
      bool skip;
      bool beta;
      double eggTheta, juvTheta, hatched, E;
      rt::Array<double>* vec;
    } cases[4] = {
        {eggAllCorr || juvAllCorr,
         m.DistEggRandom == 2 || m.DistJuvRandom == 2, m.BestThetaNR2, m.BestThetaBR2, iv.hatchR,
         iv.spanA, &wk.vecA},
        {noEggCorr || juvAllCorr,
         m.DistEggCorr == 2 || m.DistJuvRandom == 2, thetaN, m.BestThetaBR2, iv.hatchC, iv.spanB,
         &wk.vecB},
        {eggAllCorr || noJuvCorr,
         m.DistEggRandom == 2 || m.DistJuvCorr == 2, m.BestThetaNR2, thetaB, iv.hatchR, iv.spanC,
         &wk.vecC},
        {noEggCorr || noJuvCorr,
         m.DistEggCorr == 2 || m.DistJuvCorr == 2, thetaN, thetaB, iv.hatchC, iv.spanD,
         &wk.vecD},
    };
    for (Case& c : cases) {
      if (c.skip) continue;
      m.DistCode = c.beta ? 2 : 1;
      c.vec->ReDim(0, n);
      if (c.E > 0) {
        double variance = 0, eggTheta = c.eggTheta, juvTheta = c.juvTheta;
        Calc_Probs_and_Theta(st.s, m.DistCode, n, eggTheta, juvTheta, variance, c.hatched, c.E,
                             *c.vec);
      }
    }
    const double w1 = iv.w1, w2 = iv.w2;
    for (int16_t k = 0; k <= n; ++k) {
      auto prob = [&](const Case& c) { return c.skip ? 1.0 : (*c.vec)(k); };
      const double a = (1 - w1) * (1 - w2) * prob(cases[0]);
      const double b = w1 * (1 - w2) * prob(cases[1]);
      const double c = (1 - w1) * w2 * prob(cases[2]);
      const double d = w1 * w2 * prob(cases[3]);
      const auto i = static_cast<std::size_t>(k);
      wk.PR[i] = 1 - w2 > 0 ? (a + b) / (1 - w2) : 0;
      wk.PC[i] = w2 > 0 ? (c + d) / w2 : 0;
      wk.P[i] = a + b + c + d;
    }
    m.IntervalProbA = m.IntervalProbB = m.IntervalProbC = m.IntervalProbD = 1;
  }

  // The accuracy check, then the distribution renormalised by its total.
  const double total = rt::CheckFinite(Total(wk.P, n));
  bool off = OffOne(total);
  double totalR = 0, totalC = 0;
  if (span) {
    totalR = Total(wk.PR, n);
    totalC = Total(wk.PC, n);
    if ((OffOne(totalR) || OffOne(totalC)) && totalR != 0 && totalC != 0) off = true;
  }
  if (off)
    Show_ModelMessage(st.s, "Calculation problem",
                      "Unacceptably poor numerical accuracy in probability calculation in "
                      "procedure 'Simulate_Pick_ChiSq'",
                      16);
  d.variances = DrawVariances{};
  d.drawable = total > 0;
  if (!d.drawable) return;
  for (double& p : wk.P) p /= total;
  d.variances.all = Variance(wk.P, n);
  if (span) {
    if (totalR > 0)
      for (double& p : wk.PR) p /= totalR;
    if (totalC > 0)
      for (double& p : wk.PC) p /= totalC;
    d.variances.random = Variance(wk.PR, n);
    d.variances.corr = Variance(wk.PC, n);
  }
  d.P.assign(wk.P.begin(), wk.P.end());
  d.last = n;
  while (d.last > 0 && !(d.P[static_cast<std::size_t>(d.last)] > 0)) --d.last;
}

// Adds the drawn outcome's terms.
void AddTerms(double p, double& PearsonSum, double& DevianceSum) {
  PearsonSum += (1 - p) / p;
  DevianceSum -= 2 * std::log(p);
}

}  // namespace

bool Draw_Count(SimulationState st, const DrawInterval& iv, int16_t n, double& PearsonSum,
                double& DevianceSum, int16_t& DrawnCount, DrawVariances* variances) {
  static thread_local Distribution d;
  Form_Distribution(st, iv, n, d);
  if (variances) *variances = d.variances;
  if (!d.drawable) return false;
  const int16_t k = Pick(d, st.random.Rnd());
  DrawnCount = k;
  AddTerms(d.P[static_cast<std::size_t>(k)], PearsonSum, DevianceSum);
  return true;
}

namespace {

// The interval ending at visit j of brood i in year y, routed by the two
// visits' stages and ages, its weights from the best-so-far copies.
DrawInterval Visit_Interval(const modTALIV& m, long i, long j, long y, double ExpRandom,
                            double ExpCorr, double HatchExpRandom, double HatchExpCorr,
                            double SpanExpA, double SpanExpB, double SpanExpC, double SpanExpD) {
  const int16_t s1 = m.Stage(i, j - 1, y), s2 = m.Stage(i, j, y);
  const double a2 = m.VisitAge(i, j, y);
  DrawInterval iv;
  iv.a1 = m.VisitAge(i, j - 1, y);
  iv.expRandom = ExpRandom;
  iv.expCorr = ExpCorr;
  if (s1 == -1 && (s2 == -1 || a2 == 0)) {
    iv.kind = DrawKind::kEgg;
    iv.w = a2 == 0 ? m.BestBroodCorrWeight(i, y) : m.BestVisitCorrWeight(i, j, y);
  } else if (s1 == 1 && s2 == 1) {
    iv.kind = DrawKind::kJuvenile;
    iv.w = m.BestVisitCorrWeight2(i, j, y);
  } else if (s1 == -1 && s2 == 1 && a2 != 0) {
    iv.kind = DrawKind::kSpan;
    iv.hatchR = HatchExpRandom;
    iv.hatchC = HatchExpCorr;
    iv.spanA = SpanExpA;
    iv.spanB = SpanExpB;
    iv.spanC = SpanExpC;
    iv.spanD = SpanExpD;
    iv.w1 = m.BestBroodCorrWeight(i, y);
    iv.w2 = m.BestVisitCorrWeight2(i, j, y);
  }
  return iv;
}

void Store_Variances(modTALIV& m, long i, long j, long y, DrawKind kind,
                     const DrawVariances& var) {
  m.BestVisitVar(i, j, y) = var.all;
  if (kind == DrawKind::kSpan) {
    m.BestVisitVarRandom(i, j, y) = var.random;
    m.BestVisitVarCorr(i, j, y) = var.corr;
  }
}

// The exact bits of an interval's inputs and its starting count.
using IntervalKey = std::array<std::uint64_t, 14>;
struct IntervalKeyHash {
  std::size_t operator()(const IntervalKey& k) const {
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (std::uint64_t x : k) {
      h ^= x;
      h *= 0xFF51AFD7ED558CCDull;
      h ^= h >> 32;
    }
    return static_cast<std::size_t>(h);
  }
};
IntervalKey KeyOf(const DrawInterval& iv, int16_t n) {
  auto b = [](double x) { return std::bit_cast<std::uint64_t>(x); };
  return {(static_cast<std::uint64_t>(iv.kind) << 16) | static_cast<std::uint16_t>(n),
          b(iv.a1), b(iv.expRandom), b(iv.expCorr), b(iv.w), b(iv.hatchR), b(iv.hatchC),
          b(iv.spanA), b(iv.spanB), b(iv.spanC), b(iv.spanD), b(iv.w1), b(iv.w2), 0};
}

}  // namespace

bool Simulate_Pick_ChiSq(SimulationState st, int16_t BroodIndex, int16_t VisitIndex,
                         int16_t YearIndex, int16_t StartCount, double ExpRandom, double ExpCorr,
                         double& PearsonSum, double& DevianceSum, int16_t& DrawnCount,
                         double HatchExpRandom, double HatchExpCorr, double SpanExpA,
                         double SpanExpB, double SpanExpC, double SpanExpD) {
  auto& m = st.s.m;
  const long i = BroodIndex, j = VisitIndex, y = YearIndex;
  const DrawInterval iv = Visit_Interval(m, i, j, y, ExpRandom, ExpCorr, HatchExpRandom,
                                         HatchExpCorr, SpanExpA, SpanExpB, SpanExpC, SpanExpD);
  DrawVariances var;
  const bool drawn =
      Draw_Count(st, iv, StartCount, PearsonSum, DevianceSum, DrawnCount, &var);
  Store_Variances(m, i, j, y, iv.kind, var);
  return drawn;
}

// A distribution kept for later rounds, with the Pearson and deviance terms
// of each of its outcomes formed as AddTerms forms them.
struct RepeatedCountDraws::Kept {
  Distribution d;
  std::vector<double> pearson, deviance;
};

std::size_t RepeatedCountDraws::KeyHash::operator()(const IntervalKey& k) const {
  return IntervalKeyHash{}(k);
}

RepeatedCountDraws::RepeatedCountDraws(SimulationState st) : st_(st) {}
RepeatedCountDraws::~RepeatedCountDraws() = default;

bool RepeatedCountDraws::Pick_ChiSq(int16_t BroodIndex, int16_t VisitIndex, int16_t YearIndex,
                                    int16_t StartCount, double ExpRandom, double ExpCorr,
                                    double& PearsonSum, double& DevianceSum,
                                    int16_t& DrawnCount, double HatchExpRandom,
                                    double HatchExpCorr, double SpanExpA, double SpanExpB,
                                    double SpanExpC, double SpanExpD) {
  auto& m = st_.s.m;
  const long i = BroodIndex, j = VisitIndex, y = YearIndex;
  const DrawInterval iv = Visit_Interval(m, i, j, y, ExpRandom, ExpCorr, HatchExpRandom,
                                         HatchExpCorr, SpanExpA, SpanExpB, SpanExpC, SpanExpD);
  // The visit's slot remembers the distribution it drew from last; the map
  // shares distributions between visits with the same inputs.
  const IntervalKey key = KeyOf(iv, StartCount);
  Slot* slot = nullptr;
  const auto& shape = m.BestVisitVar;
  if (i >= shape.LBound(1) && i <= shape.UBound(1) && j >= shape.LBound(2) &&
      j <= shape.UBound(2) && y >= shape.LBound(3) && y <= shape.UBound(3)) {
    const auto span = [&](int d) {
      return static_cast<std::size_t>(shape.UBound(d) - shape.LBound(d) + 1);
    };
    if (slots_.empty()) slots_.resize(span(1) * span(2) * span(3));
    slot = &slots_[(static_cast<std::size_t>(y - shape.LBound(3)) * span(2) +
                    static_cast<std::size_t>(j - shape.LBound(2))) * span(1) +
                   static_cast<std::size_t>(i - shape.LBound(1))];
    if (slot->kept && slot->key == key)
      return Draw_Kept(*slot->kept, i, j, y, iv.kind, PearsonSum, DevianceSum, DrawnCount);
  }
  const auto [it, formed] = kept_.try_emplace(key);
  if (formed) {
    it->second = std::make_unique<Kept>();
    try {
      Form_Distribution(st_, iv, StartCount, it->second->d);
    } catch (...) {
      kept_.erase(it);
      throw;
    }
    Kept& f = *it->second;
    if (f.d.drawable)
      for (int16_t o = 0; o <= f.d.last; ++o) {
        double pearson = 0, deviance = 0;
        AddTerms(f.d.P[static_cast<std::size_t>(o)], pearson, deviance);
        f.pearson.push_back(pearson);
        f.deviance.push_back(deviance);
      }
  }
  if (slot) *slot = Slot{key, it->second.get()};
  return Draw_Kept(*it->second, i, j, y, iv.kind, PearsonSum, DevianceSum, DrawnCount);
}

bool RepeatedCountDraws::Draw_Kept(const Kept& kd, long i, long j, long y, DrawKind kind,
                                   double& PearsonSum, double& DevianceSum, int16_t& DrawnCount) {
  Store_Variances(st_.s.m, i, j, y, kind, kd.d.variances);
  if (!kd.d.drawable) return false;
  const int16_t o = Pick(kd.d, st_.random.Rnd());
  DrawnCount = o;
  PearsonSum += kd.pearson[static_cast<std::size_t>(o)];
  DevianceSum += kd.deviance[static_cast<std::size_t>(o)];
  return true;
}

// ---------------------------------------------------------------- the run

namespace {

// One stage's survival under curve parameters that stay the same over many
// intervals: the curves' values at each age are formed once (the outcome is
// the interval survival function's, bit for bit). An arithmetic failure
// raises rt::OverflowError.
class StageSurvival {
 public:
  SurvivalOutcome Of(double aR, double bR, double aC, double bC, double t1, double t2, double c,
                     double f, double n, bool inBootstrap) {
    points_.Use(aR, bR, aC, bC, c, f);
    SurvivalOutcome r = Interval_Survival(aR, bR, aC, bC, t1, t2, c, f, n, inBootstrap, &points_);
    if (r.failed) throw rt::OverflowError();
    return r;
  }

 private:
  CurvePoints points_;
};

// Distributions of one run's intervals by their inputs (exact bits): the
// same interval (the same count, ages, expectations and weights) recurs
// across broods and is formed once. The parameters are the run's throughout.
class DistributionCache {
 public:
  const Distribution& Of(SimulationState st, const DrawInterval& iv, int16_t n) {
    const auto [it, formed] = map_.try_emplace(KeyOf(iv, n));
    if (formed) {
      try {
        Form_Distribution(st, iv, n, it->second);
      } catch (...) {
        map_.erase(it);
        throw;
      }
    }
    return it->second;
  }

 private:
  std::unordered_map<IntervalKey, Distribution, IntervalKeyHash> map_;
};

// One brood's simulation.
class BroodSim {
 public:
  // pastFledging: intervals ending at or after the age at fledging are
  // drawn from the juvenile process with no fledging limit (the fit ignores
  // them); otherwise they end the brood.
  BroodSim(SimulationState st, StageSurvival& clutch, StageSurvival& young, SimulationRun& run,
           long b, long y, long nv, bool pastFledging)
      : st_(st), m_(st.s.m), clutch_(clutch), young_(young), run_(run), b_(b), y_(y),
        pastFledging_(pastFledging),
        place_(PlaceOf(m_, b, y)), stage_(RunOf(m_.Stage, place_)),
        day_(RunOf(m_.VisitDay, place_)), age_(RunOf(m_.VisitAge, place_)),
        clutchKnown_(m_.ClutchAgeKnown(b, y) != 0), broodKnown_(m_.BroodAgeKnown(b, y) != 0),
        // (A simulation design's counts are still to be drawn, not missing.)
        hatchFromMissing_(!m_.SimulateMode && clutchKnown_ &&
                          Hatch_FromMissingCount(age_, RunOf(m_.ObsCount, place_), nv,
                                                 m_.LayingAge)) {}

  // The expectations of the interval v - 1 to v from n alive at v - 1, or
  // false when the brood ends there.
  bool Interval(long v, int16_t n, DrawInterval& iv) {
    auto& m = m_;
    const int16_t s1 = stage_[v - 1], s2 = stage_[v];
    const double a1 = age_[v - 1], a2 = age_[v];
    const bool clutchKnown = clutchKnown_, broodKnown = broodKnown_;
    const double laying = m.LayingAge;
    const bool boot = st_.s.options.InBootstrap;
    const bool beforeFledging = pastFledging_ || m.FledgeAge == 0 || a2 < m.FledgeAge;
    iv = DrawInterval{};
    iv.a1 = a1;
    if (s1 == 0 || s2 == 0) return false;  // an empty slot: the brood's visits are over
    if (s1 == -1 && (s2 == -1 || a2 == 0)) {
      iv.kind = DrawKind::kEgg;
      if (clutchKnown) {
        if (a1 == kMissing || a2 == kMissing || !(a1 >= laying) || !(a1 < 0)) return false;
        if (a2 >= 0) {
          Hatch(a1, n);
          iv.expRandom = hR_;
          iv.expCorr = hC_;
          iv.w = wE_;
        } else {
          const auto r = clutch_.Of(m.BestAlphaNR, m.BestBetaNR, m.BestAlphaNC, m.BestBetaNC,
                                    a1 - laying, a2 - laying, m.BestCN, m.BestFN, n, boot);
          iv.expRandom = r.ER;
          iv.expCorr = r.EC;
          iv.w = r.w;
        }
      } else {
        if (s2 != -1) return false;
        const int16_t d1 = day_[v - 1], d2 = day_[v];
        if (d1 == kMissing || d2 == kMissing) return false;
        const auto r = clutch_.Of(m.BestAlphaNR, 1, m.BestAlphaNC, 1, d1, d2, m.BestCN, m.BestFN,
                                  n, boot);
        iv.expRandom = r.ER;
        iv.expCorr = r.EC;
        iv.w = r.w;
      }
      return true;
    }
    if (s1 == 1 && s2 == 1) {
      iv.kind = DrawKind::kJuvenile;
      if (broodKnown) {
        if (a1 == kMissing || a2 == kMissing || !(a2 > 0) || !(a1 >= 0) || !beforeFledging)
          return false;
        Flags(v);
        const Terms t = Known();
        const auto r = young_.Of(t.aR, t.bR, t.aC, t.bC, a1, a2, m.BestCB, m.BestFB, n, boot);
        iv.expRandom = r.ER;
        iv.expCorr = r.EC;
        iv.w = r.w;
      } else {
        const int16_t d1 = day_[v - 1], d2 = day_[v];
        if (d1 == kMissing || d2 == kMissing) return false;
        const Terms t = Unknown();
        const auto r = young_.Of(t.aR, 1, t.aC, 1, d1, d2, m.BestCB, m.BestFB, n, boot);
        iv.expRandom = r.ER;
        iv.expCorr = r.EC;
        iv.w = r.w;
      }
      return true;
    }
    if (s1 == -1 && s2 == 1 && a2 != 0) {
      // Across hatch: both stages' ages must be known.
      if (!clutchKnown || !broodKnown) return false;
      if (a1 == kMissing || a2 == kMissing || !(a1 >= laying) || !(a1 < 0) || !(a2 > 0) ||
          !beforeFledging)
        return false;
      iv.kind = DrawKind::kSpan;
      Hatch(a1, n);
      Flags(v);
      const Terms t = Known();
      iv.hatchR = hR_;
      iv.hatchC = hC_;
      iv.w1 = wE_;
      iv.spanA = iv.spanB = iv.spanC = iv.spanD = kMissing;
      iv.expRandom = iv.expCorr = kMissing;
      if (hR_ != kMissing) {
        const auto r = young_.Of(t.aR, t.bR, t.aC, t.bC, 0, a2, m.BestCB, m.BestFB, hR_, boot);
        iv.spanA = r.ER;
        iv.spanC = r.EC;
        iv.expRandom = r.E;
        iv.w2 = r.w;
      }
      if (hC_ != kMissing) {
        const auto r = young_.Of(t.aR, t.bR, t.aC, t.bC, 0, a2, m.BestCB, m.BestFB, hC_, boot);
        iv.spanB = r.ER;
        iv.spanD = r.EC;
        iv.expCorr = r.E;
        iv.w2 = r.w;
      }
      return true;
    }
    return false;
  }

  // A first visit on the hatch day gives the brood's hatch sizes.
  void FirstCount(long v, int16_t count) {
    if (age_[v] == 0) {
      hR_ = hC_ = hM_ = count;
      termsFormed_ = false;
    }
  }

 private:
  struct Terms {
    double aR, bR, aC, bC;
  };

  // The clutch stage from age a1 to hatch, from n eggs: the hatch sizes.
  void Hatch(double a1, int16_t n) {
    auto& m = m_;
    const auto r = clutch_.Of(m.BestAlphaNR, m.BestBetaNR, m.BestAlphaNC, m.BestBetaNC,
                              a1 - m.LayingAge, -m.LayingAge, m.BestCN, m.BestFN, n,
                              st_.s.options.InBootstrap);
    hR_ = r.ER;
    hC_ = r.EC;
    hM_ = r.E;
    wE_ = r.w;
    termsFormed_ = false;
  }

  // The juvenile terms need E[brood size@hatch] or the hatch day: flagged
  // when the brood's second visit finds them unknown, and E[brood size@hatch]
  // at any visit of a brood whose data reach hatch from a missing count.
  void Flags(long v) {
    if (v != 2 && !hatchFromMissing_) return;
    if (m_.UsesHatchSizeCovariate && hM_ == kMissing) run_.HatchSizeMissing = true;
    if (v != 2) return;
    if (m_.UsesHatchDayCovariate && m_.BroodHatchDay(b_, y_) == 0) run_.HatchDayMissing = true;
  }

  // The brood's juvenile terms through the likelihood's routine, with its cap.
  Terms Form(bool known) {
    auto& m = m_;
    const long nCov = m.NCov;
    cov_.resize(static_cast<std::size_t>(nCov) + 1);
    for (long k = 1; k <= nCov; ++k) cov_[static_cast<std::size_t>(k)] = m.CovValue(b_, y_, k);
    const double H = hM_, HD = m.BroodHatchDay(b_, y_);
    const double* c = cov_.data();
    Terms t{Brood_Term(m.BestAlphaBR, m.BestZetaBR, m.BestZetaBRx, H, HD, c, nCov, known).value,
            1,
            Brood_Term(m.BestAlphaBC, m.BestZetaBC, m.BestZetaBCx, H, HD, c, nCov, known).value,
            1};
    if (known) {
      t.bR = Brood_Term(m.BestBetaBR, m.BestGammaBR, m.BestGammaBRx, H, HD, c, nCov, true).value;
      t.bC = Brood_Term(m.BestBetaBC, m.BestGammaBC, m.BestGammaBCx, H, HD, c, nCov, true).value;
    }
    return t;
  }
  Terms Known() {
    if (!termsFormed_) {
      terms_ = Form(true);
      termsFormed_ = true;
    }
    return terms_;
  }
  Terms Unknown() {
    if (!termsFormed_) {
      terms_ = Form(false);
      termsFormed_ = true;
    }
    return terms_;
  }

  SimulationState st_;
  modTALIV& m_;
  StageSurvival &clutch_, &young_;
  SimulationRun& run_;
  long b_, y_;
  bool pastFledging_;
  NestLayout::Place place_;
  VisitRun<int16_t> stage_, day_;
  VisitRun<double> age_;
  bool clutchKnown_, broodKnown_;
  bool hatchFromMissing_;  // the data reach hatch from an egg visit without a count
  double hR_ = kMissing, hC_ = kMissing, hM_ = kMissing, wE_ = 0;
  bool termsFormed_ = false;
  Terms terms_{};
  std::vector<double> cov_;
};

}  // namespace

SimulationRun Simulate_Data(SimulationState st, const SimulationOptions& options) {
  auto& m = st.s.m;
  Form_BestSeries(st.s);  // the best-so-far series it draws from
  const bool boot = st.s.options.InBootstrap;
  SimulationRun run;
  st.random.Randomize();
  m.SimHatchSizeMissing = false;
  m.SimHatchDayMissing = false;
  // Every slot is this run's: drawn, or -999.
  m.SimCount.Fill(static_cast<int16_t>(kMissing));
  auto status = [&](const std::string& text) {
    if (!boot && options.Status) options.Status(text);
  };
  status("Simulating data, one moment please...");
  const bool every = options.SimulateMode || boot;
  // A simulated data set (not a bootstrap's) carries its broods on past
  // fledging, so that a count written as 0 always means the brood died out.
  const bool pastFledging = options.SimulateMode && !boot;
  StageSurvival clutch, young;
  DistributionCache distributions;
  try {
    for (long y = m.FirstYear; y <= m.LastYear && !run.aborted; ++y) {
      for (long b = 1, nb = m.NBroodsInYear(y); b <= nb && !run.aborted; ++b) {
        // The brood's stored visits; the slots after them hold no visit.
        const long nv = std::min<long>(m.MaxVisits, m.SimCount.VisitHi(b, y));
        if (nv < 1) continue;
        BroodSim brood(st, clutch, young, run, b, y, nv, pastFledging);
        const auto place = PlaceOf(m, b, y);
        const VisitRun<int16_t> sim = RunOf(m.SimCount, place);
        const VisitRun<double> pred = RunOf(m.BestVisitPred, place);
        const VisitRun<double> var = RunOf(m.BestVisitVar, place);
        const VisitRun<int16_t> obs = RunOf(m.ObsCount, place);
        // The chain starts at the brood's first observed count: counts
        // missing before it are not simulated.
        long v0 = 1;
        while (v0 < nv && obs[v0] == kMissing) ++v0;
        const int16_t first = obs[v0];
        sim[v0] = first;
        brood.FirstCount(v0, first);
        for (long v = v0 + 1; v <= nv; ++v) {
          st.s.ports.DoEvents();
          if (every || pred[v] != kMissing) {
            const int16_t n = sim[v - 1];
            if (n <= 0) break;  // died out, or nothing drawn before: the rest keep -999
            DrawInterval iv;
            if (!brood.Interval(v, n, iv)) break;
            const Distribution& d = distributions.Of(st, iv, n);
            if (!d.drawable) break;  // no outcome has a probability
            sim[v] = Pick(d, st.random.Rnd());
            var[v] = d.variances.all;
            if (iv.kind == DrawKind::kSpan) {
              m.BestVisitVarRandom(b, v, y) = d.variances.random;
              m.BestVisitVarCorr(b, v, y) = d.variances.corr;
            }
          }
          if (m.AbortRequested && !boot) break;
        }
        if (m.AbortRequested && !boot) run.aborted = true;
      }
    }
  } catch (const rt::RuntimeError& e) {
    rt::RethrowProgrammingError(e);
    run.ok = false;
    Show_ModelMessage(st.s, "Simulation Error",
                      "Check that algorithm data are loaded and parameters have appropriate "
                      "values",
                      16);
  }
  status("");
  m.SimHatchSizeMissing = run.HatchSizeMissing;
  m.SimHatchDayMissing = run.HatchDayMissing;
  return run;
}

}  // namespace ostrivel
