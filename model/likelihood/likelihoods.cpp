// The likelihood of the visit pairs: -2 ln P of the count observed at each
// visit given the count at the brood's previous visit, summed into the
// objective, with the individuals at risk counted for the sample size.
#include <cmath>
#include <cstdint>
#include <limits>

#include "model/likelihood/likelihood.h"
#include "model/likelihood/passes.h"
#include "model/likelihood/visit_run.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"

namespace ostrivel {

double Attenuated(double theta0, double v, double age, double origin) {
  if (age == kMissing) {
    const double x = -v * (age - origin);
    if (!(theta0 > 0)) return theta0;
    if (!(x < 700)) return 1;
    const double theta = theta0 * std::exp(x);
    return theta > 1 ? 1 : theta;
  }
  const double x = rt::CheckFinite(-v * (age - origin));
  // exp(0) is 1 exactly: no attenuation needs no exponential.
  return rt::CheckFinite(theta0 * (x == 0 ? 1.0 : rt::Exp(x)));
}

namespace {

// -2 ln P as the visit's deviance; a probability that is not positive gives
// 0 and the price the penalty is charged.
template <class Outcome>
void Deviance_Of(double P, Outcome& r) {
  if (P > 0) {
    r.deviance = -2 * std::log(P);
  } else {
    r.deviance = 0;
    r.priced = true;
    // A probability that is not a number has no square: it is priced as the
    // largest impossible one.
    r.price = std::isnan(P) ? 1E+20 : 1E+20 * (P * P);
  }
}

inline void AddAtRisk(int32_t& sum, int16_t count) {
  const int64_t s = static_cast<int64_t>(sum) + count;
  if (s > std::numeric_limits<int32_t>::max() || s < std::numeric_limits<int32_t>::min())
    throw rt::OverflowError();
  sum = static_cast<int32_t>(s);
}

}  // namespace

void Check_SpanSum(LikelihoodState state, double s) {
  if ((s < 0.999999 || s > 1.000001) && s != 0)
    Show_ModelMessage(state,
                      "Calculation problem: Sum of probabilities <> 1 @ " +
                          rt::Format(s, "0.00000000"),
                      "Unacceptably poor numerical accuracy in probability calculation in "
                      "procedure 'Do_Likelihoods'",
                      16);
}

double SingleStage::ThetaCorr(double a0) const {
  constexpr double lowest = -kAges / 2;
  if (!(a0 >= lowest && a0 < -lowest) || a0 != std::floor(a0))
    return Attenuated(thetaCorr0, atten, a0, origin);
  Kept& at = kept[static_cast<int>(a0 - lowest)];
  if (!at.formed) {
    at.theta = Attenuated(thetaCorr0, atten, a0, origin);
    at.formed = true;
  }
  return at.theta;
}

SingleOutcome Single_Interval(const SingleStage& k, int16_t N, int16_t K, double pr, double pc,
                              double a0, double w) {
  SingleOutcome r;
  r.predRandom = pr;
  r.predCorr = pc;
  if (k.randomOn && pr != kMissing) {
    double theta = k.thetaRandom;
    Calc_Random_Probs(k.distRandom, theta, N, K, r.predRandom, r.varRandom, r.pRandom);
  }
  if (k.corrOn && pc != kMissing) {
    double theta = k.ThetaCorr(a0);
    Calc_Random_Probs(k.distCorr, theta, N, K, r.predCorr, r.varCorr, r.pCorr);
  }
  Deviance_Of((1 - w) * r.pRandom + w * r.pCorr, r);
  return r;
}

// An interval spanning hatch. Each case's probability is the entry at K
// alone (Span_Probability), whatever the task code, so that every call
// charges the same bits; with whole, every case's distribution is also built
// into its vector, for the accuracy checks only.
SpanOutcome Span_Interval(LikelihoodState s, const SpanCases& k, int16_t N, int16_t K, double a0,
                          double hatchR, double hatchC, double spanA, double spanB, double spanC,
                          double spanD, double wE, double wJ, bool whole) {
  auto& m = s.m;
  SpanOutcome r;
  const bool skipA = k.eggAllCorr || k.juvAllCorr || spanA == kMissing;
  const bool skipB = k.juvAllCorr || k.noEggCorr || spanB == kMissing;
  const bool skipC = k.eggAllCorr || k.noJuvCorr || spanC == kMissing;
  const bool skipD = k.noEggCorr || k.noJuvCorr || spanD == kMissing;
  if (whole)
    for (auto* vec : {&m.ProbVecA, &m.ProbVecB, &m.ProbVecC, &m.ProbVecD}) vec->ReDim(0, N);
  const bool needN = !skipB || !skipD, needB = !skipC || !skipD;
  const double thetaN = needN ? Attenuated(m.ThetaNC2, m.ThetaAttenN, a0, m.LayingAge) : 0;
  const double thetaB = needB ? Attenuated(m.ThetaBC2, m.ThetaAttenB, a0, 0) : 0;

  auto twoStage = [&](bool skip, bool beta, double eggTheta, double juvTheta, double E1, double E2,
                      rt::Array<double>& vec, double& prob) {
    if (skip) return;
    r.distCode = beta ? 2 : 1;
    prob = E2 > 0 ? Span_Probability(r.distCode, N, K, eggTheta, juvTheta, E1, E2) : 0;
    if (whole && E2 > 0) {
      double variance = 0;
      if (Calc_Probs_and_Theta(s, r.distCode, N, eggTheta, juvTheta, variance, E1, E2, vec))
        ++r.poorAccuracy;
    }
  };
  twoStage(skipA, k.betaA, m.ThetaNR2, m.ThetaBR2, hatchR, spanA, m.ProbVecA, r.probA);
  twoStage(skipB, k.betaB, thetaN, m.ThetaBR2, hatchC, spanB, m.ProbVecB, r.probB);
  twoStage(skipC, k.betaC, m.ThetaNR2, thetaB, hatchR, spanC, m.ProbVecC, r.probC);
  twoStage(skipD, k.betaD, thetaN, thetaB, hatchC, spanD, m.ProbVecD, r.probD);

  const double kA = (1 - wJ) * (1 - wE), kB = (1 - wJ) * wE;
  const double kC = wJ * (1 - wE), kD = wJ * wE;
  Deviance_Of(kA * r.probA + kB * r.probB + kC * r.probC + kD * r.probD, r);
  if (whole) {
    // The deviance stands; the check only informs.
    double sum = 0;
    for (long i = 0; i <= N; ++i)
      sum += kA * m.ProbVecA(i) + kB * m.ProbVecB(i) + kC * m.ProbVecC(i) + kD * m.ProbVecD(i);
    r.spanSum = sum;
  }
  return r;
}

SingleStage Egg_Stage(const modTALIV& m) {
  SingleStage k;
  k.randomOn = !(m.CN >= 1 && m.FN <= 0);
  k.corrOn = m.CN > 0;
  k.distRandom = m.DistEggRandom;
  k.distCorr = m.DistEggCorr;
  k.thetaRandom = m.ThetaNR2;
  k.thetaCorr0 = m.ThetaNC2;
  k.atten = m.ThetaAttenN;
  k.origin = static_cast<double>(m.LayingAge);
  return k;
}

SingleStage Juvenile_Stage(const modTALIV& m) {
  SingleStage k;
  k.randomOn = !(m.CB >= 1 && m.FB <= 0);
  k.corrOn = m.CB > 0;
  k.distRandom = m.DistJuvRandom;
  k.distCorr = m.DistJuvCorr;
  k.thetaRandom = m.ThetaBR2;
  k.thetaCorr0 = m.ThetaBC2;
  k.atten = m.ThetaAttenB;
  k.origin = 0;
  return k;
}

SpanCases Span_Cases(const modTALIV& m) {
  return {m.CN >= 1 && m.FN <= 0,
          m.CB >= 1 && m.FB <= 0,
          m.CN <= 0,
          m.CB <= 0,
          m.DistEggRandom == 2 || m.DistJuvRandom == 2,
          m.DistEggCorr == 2 || m.DistJuvRandom == 2,
          m.DistEggRandom == 2 || m.DistJuvCorr == 2,
          m.DistEggCorr == 2 || m.DistJuvCorr == 2};
}

LikelihoodPass::LikelihoodPass(LikelihoodState s, double& Objective, int32_t NF)
    : s_(s), objective_(Objective), whole_(NF == 1) {
  auto& m = s.m;
  m.Caches.plan.StartOutcomes();
  egg_ = Egg_Stage(m);
  juvenile_ = Juvenile_Stage(m);
  span_ = Span_Cases(m);
}

void LikelihoodPass::Brood(const BroodView& v) {
  auto& m = s_.m;
  auto& plan = m.Caches.plan;
  const LikelihoodState s = s_;
  const bool whole = whole_;
  using Kind = IntervalPlan::Kind;
  constexpr Kind kEgg = IntervalPlan::kEgg, kJuvenile = IntervalPlan::kJuvenile;
  constexpr Kind kSpan = IntervalPlan::kSpan;
  // The last visit's figures in locals; they go back to the module when the
  // brood ends, also when an error ends it. The current visit's outcome, if
  // it has one, gives its probabilities (1 where it has none); an outcome
  // stays where it is while its visit lasts (a table grows only at a lookup).
  int16_t prevCount = m.PrevCount, distCode = m.DistCode;
  double Objective = objective_;
  bool visited = false;
  const SingleOutcome* single = nullptr;
  const SpanOutcome* span = nullptr;
  auto keep = [&] {
    m.PrevCount = prevCount;
    m.DistCode = distCode;
    if (visited) {
      m.PObsRandom = single ? single->pRandom : 1;
      m.PObsCorr = single ? single->pCorr : 1;
      m.IntervalProbA = span ? span->probA : 1;
      m.IntervalProbB = span ? span->probB : 1;
      m.IntervalProbC = span ? span->probC : 1;
      m.IntervalProbD = span ? span->probD : 1;
    }
    objective_ = Objective;
  };
  struct Keep {
    decltype(keep)& k;
    ~Keep() { k(); }
  } keeper{keep};

  const long nv = v.nv;
  // The runs by value: held where the calls of the loop cannot touch them.
  const auto st = v.st(), obs = v.obs();
  const auto age = v.age(), pr = v.pr(), pc = v.pc(), pred = v.pred();
  const auto vr = v.vr(), vc = v.vc(), cw = v.cw(), cw2 = v.cw2(), dev = v.dev();
  const double broodWeight = *v.wE();
  const IntervalPlan::Slot* const slots = plan.SlotsOf(v.place, nv);
  for (long j = 1; j <= nv; ++j) {
    m.CurrentVisit = static_cast<int16_t>(j);
    visited = true;
    single = nullptr;
    span = nullptr;
    vr[j] = 0;
    vc[j] = 0;
    // Visit 1 never ends an interval: nothing it could compute reaches the
    // objective, and a brood's visits are stored from visit 1 on, so the
    // previous visit of visit 1 is never read.
    if (j == 1) continue;
    // (No prediction starts from a missing count: such an interval is passed
    // over as one from no individuals, not from a count carried over.)
    if (pr[j] != kMissing || pc[j] != kMissing || obs[j - 1] == kMissing) prevCount = obs[j - 1];
    if (prevCount < 1) continue;
    // A missing count ends no interval that can be evaluated.
    const int16_t K = obs[j];
    if (K == kMissing) continue;

    const int16_t N = prevCount;
    const int16_t s0 = st[j - 1], s1 = st[j];
    const double a0 = age[j - 1], a1 = age[j];
    Kind kind;
    if (s0 == -1 && (s1 == -1 || a1 == 0))
      kind = kEgg;  // egg interval (or the last egg visit to a visit on the hatch day)
    else if (s0 == 1 && s1 == 1)
      kind = kJuvenile;
    else if (s0 == -1 && s1 == 1 && a1 != 0)
      kind = kSpan;  // four two-stage distributions: egg, juvenile stage random or correlated
    else
      kind = Kind{0};

    if (kind == kEgg || kind == kJuvenile) {
      const SingleStage& k = kind == kEgg ? egg_ : juvenile_;
      const double w = kind == kJuvenile ? cw2[j] : a1 == 0 ? broodWeight : cw[j];
      const double prj = pr[j], pcj = pc[j];
      // (Captured by value, so that the values need no place in memory on
      // the way to a found outcome.)
      const SingleOutcome* const r =
          &plan.Single(slots ? slots[j - 1].outcome : IntervalPlan::kNone, kind, N, K, prj, pcj,
                       a0, w, [&k, N, K, prj, pcj, a0, w] {
                         return Single_Interval(k, N, K, prj, pcj, a0, w);
                       });
      single = r;
      pr[j] = r->predRandom;
      pc[j] = r->predCorr;
      vr[j] = r->varRandom;
      vc[j] = r->varCorr;
      dev[j] = r->deviance;
      if (r->priced) m.Penalty = rt::CheckFinite(m.Penalty + r->price);
    } else if (kind == kSpan) {
      const double hatchR = *v.hatchedR(), hatchC = *v.hatchedC();
      const double spanA = *v.spanA(), spanB = *v.spanB(), spanC = *v.spanC(), spanD = *v.spanD();
      const double wE = broodWeight, wJ = cw2[j];
      const double x[9] = {a0, hatchR, hatchC, spanA, spanB, spanC, spanD, wE, wJ};
      bool formed = false;
      const SpanOutcome* const r =
          &plan.Span(slots ? slots[j - 1].outcome : IntervalPlan::kNone, N, K, x, [=, &formed, this] {
            formed = true;
            return Span_Interval(s, span_, N, K, a0, hatchR, hatchC, spanA, spanB, spanC, spanD,
                                 wE, wJ, whole);
          });
      // An interval served by another's outcome shows what forming it would
      // have shown.
      if (whole && !formed)
        for (int k = 0; k < r->poorAccuracy; ++k) Show_PoorAccuracy(s);
      span = r;
      if (r->distCode != 0) distCode = r->distCode;
      dev[j] = r->deviance;
      if (r->priced) m.Penalty = rt::CheckFinite(m.Penalty + r->price);
      if (whole) Check_SpanSum(s, r->spanSum);
    }
    // Closing of the visit.
    if (pred[j] != kMissing) {
      Objective += dev[j];
      if (s0 == -1)
        AddAtRisk(m.EvalEggs, obs[j - 1]);
      else if (s0 == 1)
        AddAtRisk(m.EvalJuveniles, obs[j - 1]);
    }
    s.ports.DoEvents();
  }
}

void Do_Likelihoods(LikelihoodState s, double& Objective, int32_t& NF) {
  auto& m = s.m;
  LikelihoodPass pass(s, Objective, NF);
  BroodViews(m).ForEach([&](const BroodView& v) { pass.Brood(v); });
}

}  // namespace ostrivel
