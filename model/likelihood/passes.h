#pragma once
// The likelihood's passes over the broods, one brood at a time: the brood
// preparation (the clutch stage of every brood, then the juvenile stage of
// every brood: Prep_Broods) and the visit pairs (Do_Likelihoods).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/likelihood/likelihood.h"
#include "model/likelihood/visit_run.h"
#include "platform/runtime/errors.h"

namespace ostrivel {

// A covariate-adjusted juvenile term, base x exp(min(L, 10)), capped at 10;
// a capped term carries its range penalty, which is charged at every visit
// the term serves.
struct Adjusted {
  // Left unset by the default constructor: a brood's terms are formed before
  // they are read, and clearing them for every brood costs more than the rest
  // of their bookkeeping.
  double value, penalty;
  bool capped;
  Adjusted() = default;
  Adjusted(double base, double L)
      : value(rt::CheckFinite(base * std::exp(std::min(L, 10.0)))), penalty(0), capped(false) {
    if (value > 10) {
      const double excess = value - 10;
      penalty = rt::CheckFinite(1E+20 * rt::CheckFinite(excess * excess));
      capped = true;
      value = 10;
    }
  }
  double Charge(modTALIV& m) const {
    if (capped) m.Penalty = rt::CheckFinite(m.Penalty + penalty);
    return value;
  }
};

// One covariate-adjusted juvenile term of a brood, with the cap: the one
// routine for the brood parameters of the likelihood, the simulation and the
// survival probabilities. V and Vx are the term's coefficients and
// interactions, x1 E[brood size@hatch], x2 the hatch day, cov[1..nCov] the
// brood's covariates (see LinearPredictor). A caller that prices no penalty
// takes .value.
inline Adjusted Brood_Term(double base, const rt::Array<double>& V, const rt::Array2<double>& Vx,
                           double x1, double x2, const double* cov, long nCov, bool builtIn) {
  return Adjusted(base, LinearPredictor(V, Vx, x1, x2, cov, nCov, builtIn));
}

// The juvenile terms of a brood whose linear predictors are 0. When every
// covariate coefficient is 0, each product in a linear predictor is a zero
// (the brood's values being finite), so the predictor is 0 and the adjusted
// terms are the same for every such brood: they are formed once per pass,
// at the first brood that needs them.
class SharedTerms {
 public:
  explicit SharedTerms(const modTALIV& m) {
    const long nc = m.NCov + 2;
    zero_ = true;
    for (const auto* V : {&m.ZetaBR, &m.GammaBR, &m.ZetaBC, &m.GammaBC})
      for (long k = 1; k <= nc && zero_; ++k) zero_ = (*V)(k) == 0;
    for (const auto* Vx : {&m.ZetaBRx, &m.GammaBRx, &m.ZetaBCx, &m.GammaBCx})
      for (long i = 1; i <= 2 && zero_; ++i)
        for (long k = i + 1; k <= nc && zero_; ++k) zero_ = (*Vx)(i, k) == 0;
  }
  // Whether every covariate coefficient is 0 (broods with finite values then
  // have the shared terms).
  bool Zero() const { return zero_; }
  // Whether a brood with these values has the shared terms.
  bool Serve(double x1, double x2, const double* cov, long nCov) const {
    if (!zero_ || !std::isfinite(x1) || !std::isfinite(x2)) return false;
    for (long k = 1; k <= nCov; ++k)
      if (!std::isfinite(cov[k])) return false;
    return true;
  }
  const Adjusted& Term(int k, double base) {
    if (!formed_[k]) {
      t_[k] = Adjusted(base, 0.0);
      formed_[k] = true;
    }
    return t_[k];
  }

 private:
  bool zero_ = false;
  bool formed_[4] = {};
  Adjusted t_[4];
};

// Whether a brood of known clutch ages reaches hatch from an egg visit whose
// count is missing, so that its clutch stage predicts no E[brood size@hatch]:
// a visit of known age on or after the hatch day (and not before laying)
// right after an egg visit of known age without a count.
template <class Ages, class Counts>
bool Hatch_FromMissingCount(const Ages& age, const Counts& obs, long nv, double laying) {
  for (long j = 2; j <= nv; ++j) {
    const double a = age[j], a0 = age[j - 1];
    if (a != kMissing && a >= 0 && a >= laying && a0 != kMissing && a0 < 0 &&
        obs[j - 1] == kMissing)
      return true;
  }
  return false;
}

// The brood preparation, brood by brood: every brood's clutch stage must be
// prepared before its juvenile stage.
class PrepPass {
 public:
  explicit PrepPass(LikelihoodState s);
  void Clutch(const BroodView& v);  // the brood's predictions afresh, then its clutch stage
  void StartYoung();                // before the first brood's juvenile stage
  void Young(const BroodView& v);

 private:
  LikelihoodState s_;
  SharedTerms shared_;
};

// One egg or juvenile interval: its two components and their mixture with
// the weight w of correlated mortality.
struct SingleStage {
  bool randomOn, corrOn;  // the parameters leave the component in the mixture
  int16_t distRandom, distCorr;
  double thetaRandom, thetaCorr0, atten, origin;
  // The correlated component's overdispersion at the age a0 an interval
  // starts from (Attenuated), formed once per whole age from -64 to 63 (the
  // ages visits have) while the stage's parameters last.
  double ThetaCorr(double a0) const;

  static constexpr int kAges = 128;
  struct Kept {
    double theta = 0;
    bool formed = false;
  };
  mutable Kept kept[kAges] = {};
};

// The parameters of the four cases of an interval spanning hatch.
struct SpanCases {
  bool eggAllCorr, juvAllCorr, noEggCorr, noJuvCorr;
  bool betaA, betaB, betaC, betaD;
};

// The stages' and the four cases' parameters as the module holds them.
SingleStage Egg_Stage(const modTALIV& m);
SingleStage Juvenile_Stage(const modTALIV& m);
SpanCases Span_Cases(const modTALIV& m);

// An egg or juvenile interval of N individuals ending at K, from the
// expectations pr and pc, the age a0 at its start and the weight w of
// correlated mortality.
SingleOutcome Single_Interval(const SingleStage& k, int16_t N, int16_t K, double pr, double pc,
                              double a0, double w);
// An interval spanning hatch: each case's probability is the entry at K
// (Span_Probability) whatever the task code. With whole, every case's
// distribution is also built into the module's vectors, for the accuracy
// checks alone.
SpanOutcome Span_Interval(LikelihoodState s, const SpanCases& k, int16_t N, int16_t K, double a0,
                          double hatchR, double hatchC, double spanA, double spanB, double spanC,
                          double spanD, double wE, double wJ, bool whole);

// The visit pairs, brood by brood, adding -2 ln P to Objective (see
// Do_Likelihoods).
class LikelihoodPass {
 public:
  LikelihoodPass(LikelihoodState s, double& Objective, int32_t NF);
  void Brood(const BroodView& v);

 private:
  LikelihoodState s_;
  double& objective_;
  // A first call: intervals spanning hatch also form their whole
  // distributions (their sum checks; the probabilities charged are those of
  // any other call), an outcome served to another interval of its class
  // showing again the messages forming it showed.
  bool whole_;
  SingleStage egg_, juvenile_;
  SpanCases span_;
};

}  // namespace ostrivel
