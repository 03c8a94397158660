// Brood preparation: the expected counts, weights of correlated mortality and
// hatch terms of every visit interval, for the parameters just unpacked.
#include <algorithm>
#include <cmath>
#include <vector>

#include "model/likelihood/likelihood.h"
#include "model/likelihood/passes.h"
#include "model/likelihood/visit_run.h"
#include "platform/runtime/errors.h"

namespace ostrivel {

namespace {

inline double Mul(double a, double b) { return rt::CheckFinite(a * b); }
inline double Add(double a, double b) { return rt::CheckFinite(a + b); }

// Whether an interval starting from count n is predicted. No prediction
// starts from a missing count, except in simulation mode: there the design's
// counts after a brood's first visit are missing until they are drawn, and
// its preparation serves the hypothesis rules alone, which must see the
// intervals the simulated data will have (nothing reads their values).
inline bool Predicted(const modTALIV& m, double n) { return n != kMissing || m.SimulateMode; }

// Every prediction of a brood is made afresh for the vector being evaluated:
// what an earlier vector predicted (for intervals this one does not predict)
// must not reach this evaluation.
void Reset_BroodPredictions(const BroodView& v) {
  const VisitRun<double> pr = v.pr(), pc = v.pc(), pred = v.pred(), cw = v.cw(), cw2 = v.cw2();
  for (long j = 1; j <= v.nv; ++j) pr[j] = pc[j] = pred[j] = cw[j] = cw2[j] = kMissing;
  for (double* x : {v.hatched(), v.hatchedR(), v.hatchedC(), v.wE(), v.spanA(), v.spanB(),
                    v.spanC(), v.spanD()})
    *x = kMissing;
}

}  // namespace

double LinearPredictor(const rt::Array<double>& V, const rt::Array2<double>& Vx, double x1,
                       double x2, const double* cov, long nCov, bool builtIn) {
  double L = 0;
  if (builtIn) L = Add(Mul(V(1), x1), Mul(V(2), x2));
  for (long k = 1; k <= nCov; ++k) L = Add(L, Mul(V(k + 2), cov[k]));
  L = Add(L, Mul(Mul(Vx(1, 2), x1), x2));
  for (long k = 1; k <= nCov; ++k) {
    const double xk = cov[k];
    L = Add(L, Mul(Mul(Vx(1, k + 2), x1), xk));
    L = Add(L, Mul(Mul(Vx(2, k + 2), x2), xk));
  }
  return L;
}

namespace {

// The adjusted juvenile terms of one brood. Its covariates, its hatch day and
// its E[brood size@hatch] (written at visit 1 only) stay the same over its
// visits, and so do the terms: they are formed at the first visit that needs
// them and charged again, in the same order, at every later one.
class BroodTerms {
 public:
  BroodTerms(modTALIV& m, SharedTerms& shared, const BroodView& v)
      : m_(m), shared_(shared), v_(v) {}
  // The four terms as they stand in the module, kept at hand for the
  // survival calls (read back from the module they would wait on its stores).
  struct Values {
    double alphaR, betaR, alphaC, betaC;
  };
  // BroodAlphaBR, BroodBetaBR, BroodAlphaBC, BroodBetaBC, with their penalties.
  Values Known() {
    if (!formed_) Form(true);
    Values x;
    m_.BroodAlphaBR = x.alphaR = t_[0].Charge(m_);
    m_.BroodBetaBR = x.betaR = t_[1].Charge(m_);
    m_.BroodAlphaBC = x.alphaC = t_[2].Charge(m_);
    m_.BroodBetaBC = x.betaC = t_[3].Charge(m_);
    return x;
  }
  // Whether the terms are the brood's own (its covariates make them so).
  bool Own() const { return own_; }
  // BroodAlphaBR and BroodAlphaBC of a brood of unknown ages.
  void Unknown() {
    if (!formed_) Form(false);
    m_.BroodAlphaBR = t_[0].Charge(m_);
    m_.BroodAlphaBC = t_[2].Charge(m_);
  }

 private:
  // Every term the brood uses, in the order they were always formed (an
  // arithmetic error stops at the same term).
  void Form(bool agesKnown) {
    const double x1 = *v_.hatched();
    const double x2 = m_.BroodHatchDay.Slot(v_.place);
    if (m_.NCov == 0 && shared_.Serve(x1, x2, nullptr, 0))
      Share(agesKnown);
    else
      FormWithCovariates(agesKnown, x1, x2);
    formed_ = true;
  }
  // The terms every brood without terms of its own shares, in their order.
  void Share(bool agesKnown) {
    t_[0] = shared_.Term(0, m_.AlphaBR);
    if (agesKnown) t_[1] = shared_.Term(1, m_.BetaBR);
    t_[2] = shared_.Term(2, m_.AlphaBC);
    if (agesKnown) t_[3] = shared_.Term(3, m_.BetaBC);
  }
  [[gnu::noinline]] void FormWithCovariates(bool agesKnown, double x1, double x2) {
    const long nCov = m_.NCov;
    // The brood's covariates, 1 To NCov (room kept from one call to the next).
    auto& room = m_.Caches.covariates;
    const auto needed = static_cast<std::size_t>(nCov) + 1;
    if (room.size() < needed) room.resize(needed);
    double* c = room.data();
    for (long k = 1; k <= nCov; ++k) c[k] = m_.CovValue(v_.place.b, v_.place.year, k);
    if (shared_.Serve(x1, x2, c, nCov)) {
      Share(agesKnown);
      return;
    }
    own_ = true;
    const double base[4] = {m_.AlphaBR, m_.BetaBR, m_.AlphaBC, m_.BetaBC};
    const rt::Array<double>* V[4] = {&m_.ZetaBR, &m_.GammaBR, &m_.ZetaBC, &m_.GammaBC};
    const rt::Array2<double>* Vx[4] = {&m_.ZetaBRx, &m_.GammaBRx, &m_.ZetaBCx, &m_.GammaBCx};
    for (int k = 0; k < 4; ++k)
      if (agesKnown || k % 2 == 0)
        t_[k] = Brood_Term(base[k], *V[k], *Vx[k], x1, x2, c, nCov, agesKnown);
  }

  modTALIV& m_;
  SharedTerms& shared_;
  const BroodView& v_;
  bool formed_ = false, own_ = false;
  Adjusted t_[4];
};

// Interval survival through the plan: the interval's class's result, the
// same, and the same penalty charged, as a call of its own.
[[gnu::always_inline]] inline void Survival(LikelihoodState s, std::int32_t id,
                                            const SurvivalCurve& curve, double t1, double t2,
                                            double& w, double n, double& ER, double& EC,
                                            double& E) {
  Apply_Survival(s.m.Caches.plan.Survival(id, curve, t1, t2, n, s.options.InBootstrap),
                 s.m.Penalty, w, ER, EC, E);
}

// The class numbers of a brood's visit j (visit 1 at [0]), or none.
inline const IntervalPlan::Slot& SlotOf(const IntervalPlan::Slot* slots, long j) {
  static const IntervalPlan::Slot kNoClass{};
  return slots ? slots[j - 1] : kNoClass;
}

void Clutch_KnownAge(LikelihoodState s, const BroodView& v) {
  // The runs by value: held where the calls of the loop cannot touch them.
  const VisitRun<double> age = v.age(), pr = v.pr(), pc = v.pc(), pred = v.pred(), cw = v.cw();
  const VisitRun<int16_t> obs = v.obs();
  double *const hatched = v.hatched(), *const hatchedR = v.hatchedR();
  double *const hatchedC = v.hatchedC(), *const wE = v.wE();
  auto& m = s.m;
  const double laying = m.LayingAge;
  const SurvivalCurve curve{&m.Caches.curves.clutchKnown, m.AlphaNR, m.BetaNR, m.AlphaNC,
                            m.BetaNC,              m.CN,      m.FN};
  const IntervalPlan::Slot* const slots = m.Caches.plan.SlotsOf(v.place, v.nv);
  for (long j = 1; j <= v.nv; ++j) {
    const double a = age[j];
    if (a == kMissing || !(a >= laying)) continue;
    if (j == 1 && a == 0) {
      const double count = obs[1];
      *hatched = count;
      *hatchedR = count;
      *hatchedC = count;
    }
    if (j == 1) continue;
    const double a0 = age[j - 1];
    if (!(a0 < 0 && a0 != kMissing)) continue;
    // No prediction starts from a missing count: the visit's predictions (and
    // at hatch the brood's hatch terms) stay -999.
    const double n = obs[j - 1];
    if (!Predicted(m, n)) continue;
    const double t1 = a0 - laying;
    if (a >= 0) {
      // The hatch lies in the interval: the clutch stage runs up to hatch.
      Survival(s, SlotOf(slots, j).clutch, curve, t1, -laying, *wE, n, *hatchedR, *hatchedC,
               *hatched);
      pr[j] = *hatchedR;
      pc[j] = *hatchedC;
      pred[j] = *hatched;
      cw[j] = *wE;
      ++m.NClutchPredictions;
    } else {
      Survival(s, SlotOf(slots, j).clutch, curve, t1, a - laying, cw[j], n, pr[j], pc[j],
               pred[j]);
      ++m.NClutchPredictions;
    }
  }
}

void Clutch_UnknownAge(LikelihoodState s, const BroodView& v) {
  auto& m = s.m;
  const VisitRun<int16_t> st = v.st(), obs = v.obs(), day = v.day();
  const VisitRun<double> pr = v.pr(), pc = v.pc(), pred = v.pred(), cw = v.cw();
  const SurvivalCurve curve{&m.Caches.curves.clutchUnknown, m.AlphaNR, 1, m.AlphaNC, 1, m.CN, m.FN};
  const IntervalPlan::Slot* const slots = m.Caches.plan.SlotsOf(v.place, v.nv);
  for (long j = 2; j <= v.nv; ++j) {
    if (st[j - 1] != -1 || st[j] != -1 || obs[j] == kMissing || !Predicted(m, obs[j - 1]))
      continue;
    Survival(s, SlotOf(slots, j).clutch, curve, day[j - 1], day[j], cw[j], obs[j - 1], pr[j],
             pc[j], pred[j]);
    ++m.NClutchPredictions;
  }
}

void Brood_KnownAge(LikelihoodState s, SharedTerms& shared, const BroodView& v) {
  // The runs by value: held where the calls of the loop cannot touch them.
  const VisitRun<double> age = v.age(), pr = v.pr(), pc = v.pc(), pred = v.pred(), cw2 = v.cw2();
  const VisitRun<int16_t> obs = v.obs();
  double *const hatched = v.hatched(), *const hatchedR = v.hatchedR();
  double *const hatchedC = v.hatchedC(), *const wE = v.wE(), *const spanA = v.spanA();
  double *const spanB = v.spanB(), *const spanC = v.spanC(), *const spanD = v.spanD();
  auto& m = s.m;
  const auto& p = v.place;
  const double fledge = m.FledgeAge;
  BroodTerms terms(m, shared, v);
  const IntervalPlan::Slot* const slots = m.Caches.plan.SlotsOf(v.place, v.nv);
  bool hatchScanned = false;
  for (long j = 1; j <= v.nv; ++j) {
    const double a = age[j];
    if (j == 1 && a == 0) {
      *hatched = obs[1];
      *hatchedR = 0;
      *hatchedC = 0;
    }
    // Juvenile visits after the hatch day and before fledging end an interval.
    if (!((a < fledge || m.FledgeAge == 0) && a > 0 && a != kMissing && j >= 2)) continue;

    // The brood's covariate-adjusted juvenile terms, with their penalties, at
    // every such visit.
    if (j == 2) {
      if (*hatched == kMissing && m.UsesHatchSizeCovariate) m.HatchSizeMissing = true;
      if (m.BroodHatchDay.Slot(p) == 0 && m.UsesHatchDayCovariate) m.HatchDayMissing = true;
    } else if (*hatched == kMissing && m.UsesHatchSizeCovariate && !m.HatchSizeMissing &&
               !hatchScanned) {
      // A brood whose clutch stage reaches hatch from a missing count has no
      // E[brood size@hatch]: its terms miss it at every visit, not only when
      // visit 2 is one of them. (Its data are looked at once.)
      hatchScanned = true;
      if (m.ClutchAgeKnown.Slot(p) && Hatch_FromMissingCount(age, obs, v.nv, m.LayingAge))
        m.HatchSizeMissing = true;
    }
    const auto bt = terms.Known();
    // The survival under the brood's terms: shared terms through the plan's
    // classes, terms of the brood's own computed for each interval.
    const bool own = terms.Own();
    const SurvivalCurve curve{own ? &m.Caches.curves.youngOwn : &m.Caches.curves.youngKnown,
                              bt.alphaR, bt.betaR, bt.alphaC, bt.betaC, m.CB, m.FB};
    const IntervalPlan::Slot& slot = SlotOf(slots, j);
    auto survival = [&](std::int32_t id, double t1, double t2, double& w, double n, double& ER,
                        double& EC, double& E) __attribute__((always_inline)) {
      Survival(s, own ? IntervalPlan::kNone : id, curve, t1, t2, w, n, ER, EC, E);
    };

    const double a0 = age[j - 1];
    if (a0 == kMissing) continue;
    if (a0 < 0) {
      // The interval spans hatch: the juvenile stage runs from hatch (age 0)
      // from the numbers predicted hatched.
      if (*hatched == kMissing) continue;
      const double hr = *hatchedR, hc = *hatchedC;
      if (hr != kMissing) survival(slot.young, 0, a, cw2[j], hr, *spanA, *spanC, pr[j]);
      if (hc != kMissing) survival(slot.youngC, 0, a, cw2[j], hc, *spanB, *spanD, pc[j]);
      const double weightE = *wE, wJ = cw2[j];
      pr[j] = (1 - weightE) * *spanA + weightE * *spanB;
      pc[j] = (1 - weightE) * *spanC + weightE * *spanD;
      pred[j] = (1 - wJ) * pr[j] + wJ * pc[j];
      ++m.NClutchPredictions;
    } else if (Predicted(m, obs[j - 1])) {
      survival(slot.young, a0, a, cw2[j], obs[j - 1], pr[j], pc[j], pred[j]);
      ++m.NBroodPredictions;
    }
  }
}

void Brood_UnknownAge(LikelihoodState s, SharedTerms& shared, const BroodView& v) {
  auto& m = s.m;
  BroodTerms terms(m, shared, v);
  const VisitRun<int16_t> st = v.st(), obs = v.obs(), day = v.day();
  const VisitRun<double> pr = v.pr(), pc = v.pc(), pred = v.pred(), cw2 = v.cw2();
  const IntervalPlan::Slot* const slots = m.Caches.plan.SlotsOf(v.place, v.nv);
  for (long j = 2; j <= v.nv; ++j) {
    if (st[j - 1] != 1 || st[j] != 1 || obs[j] == kMissing) continue;
    terms.Unknown();  // (its penalties are charged at every such visit)
    if (!Predicted(m, obs[j - 1])) continue;
    const bool own = terms.Own();
    const SurvivalCurve curve{own ? &m.Caches.curves.youngOwn : &m.Caches.curves.youngUnknown,
                              m.BroodAlphaBR, 1, m.BroodAlphaBC, 1, m.CB, m.FB};
    Survival(s, own ? IntervalPlan::kNone : SlotOf(slots, j).young, curve, day[j - 1], day[j],
             cw2[j], obs[j - 1], pr[j], pc[j], pred[j]);
    ++m.NBroodPredictions;
  }
}

}  // namespace

PrepPass::PrepPass(LikelihoodState s) : s_(s), shared_(s.m) {
  s.m.Caches.plan.StartSurvival();
  s.m.NClutchPredictions = 0;
}

void PrepPass::Clutch(const BroodView& v) {
  Reset_BroodPredictions(v);
  if (s_.m.ClutchAgeKnown.Slot(v.place))
    Clutch_KnownAge(s_, v);
  else
    Clutch_UnknownAge(s_, v);
}

void PrepPass::StartYoung() {
  s_.m.NBroodPredictions = 0;
  s_.m.HatchSizeMissing = false;
  s_.m.HatchDayMissing = false;
}

void PrepPass::Young(const BroodView& v) {
  if (s_.m.BroodAgeKnown.Slot(v.place))
    Brood_KnownAge(s_, shared_, v);
  else
    Brood_UnknownAge(s_, shared_, v);
}

void Prep_Broods(LikelihoodState s) {
  auto& m = s.m;
  PrepPass pass(s);
  const BroodViews views(m);
  views.ForEach([&](const BroodView& v) { pass.Clutch(v); });
  s.ports.DoEvents();
  pass.StartYoung();
  views.ForEach([&](const BroodView& v) { pass.Young(v); });
}

void Prep_Clutch_KnownAge(LikelihoodState s, int16_t& year, int16_t& brood) {
  s.m.Caches.plan.StartSurvival();  // results of no earlier pass
  Clutch_KnownAge(s, BroodViews(s.m).Of(brood, year));
}

void Prep_Clutch_UnknownAge(LikelihoodState s, int16_t& year, int16_t& brood) {
  s.m.Caches.plan.StartSurvival();  // results of no earlier pass
  Clutch_UnknownAge(s, BroodViews(s.m).Of(brood, year));
}

void Prep_Brood_KnownAge(LikelihoodState s, int16_t& year, int16_t& brood) {
  s.m.Caches.plan.StartSurvival();  // results of no earlier pass
  SharedTerms shared(s.m);
  Brood_KnownAge(s, shared, BroodViews(s.m).Of(brood, year));
}

void Prep_Brood_UnknownAge(LikelihoodState s, int16_t& year, int16_t& brood) {
  s.m.Caches.plan.StartSurvival();  // results of no earlier pass
  SharedTerms shared(s.m);
  Brood_UnknownAge(s, shared, BroodViews(s.m).Of(brood, year));
}

}  // namespace ostrivel
