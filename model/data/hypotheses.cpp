// The hypothesis rules: the dependencies between the model's parameters, and
// between the parameters and the data, enforced on the parameter set itself.
#include "model/data/hypotheses.h"

#include <vector>

#include "framework/numeric.h"
#include "model/layout.h"
#include "model/modTALIV.h"
#include "platform/runtime/format.h"

namespace ostrivel {

namespace {

// Texts of the rules.
const char* const kP5 = "DO NOT ESTIMATE (MUST=0) Overdispersion Theta_NC^2 for eggs";
const char* const kP6 =
    "DO NOT ESTIMATE (MUST=0) Clutch age attenuation coefficient for Theta_NC^2";
const char* const kP7 = "DO NOT ESTIMATE (MUST=0) Overdispersion Theta_BC^2 for juveniles";
const char* const kP8 = "DO NOT ESTIMATE (MUST=0) Brood age attenuation coefficient for Theta_BC^2";
const char* const kP11 =
    "DO NOT ESTIMATE (MUST=0) p[Clutch experiences correlated mortality @ a=I] (c_N)";
const char* const kP12 = "DO NOT ESTIMATE (MUST=0) Clutch age attenuation coefficient (f_N)";
const char* const kP13 =
    "DO NOT ESTIMATE (MUST=0) p[Brood experiences correlated mortality @ a=0] (c_B)";
const char* const kP14 = "DO NOT ESTIMATE (MUST=0) Brood age attenuation coefficient (f_B)";
const char* const kP15Fix = "DO NOT ESTIMATE (MUST=0) Alpha_NR for egg survival";
const char* const kP15Pos = "DO ESTIMATE     (MUST>0) Alpha_NR for egg survival";
const char* const kP16 = "DO NOT ESTIMATE (MUST=1) Beta_NR  for egg survival";
const char* const kP16Ages = "DO NOT ESTIMATE (MUST=1) Weibull parameter Beta_NR";
const char* const kP17Fix = "DO NOT ESTIMATE (MUST=0) Alpha_BR for juvenile survival";
const char* const kP17Pos = "DO ESTIMATE (MUST>0) Alpha_BR for juvenile survival";
const char* const kP18 = "DO NOT ESTIMATE (MUST=1) Beta_BR for juvenile survival";
const char* const kP18Ages = "DO NOT ESTIMATE (MUST=1) Weibull parameter Beta_BR";
const char* const kP19Fix = "DO NOT ESTIMATE (MUST=0) Alpha_NC for egg survival";
const char* const kP19Pos = "DO ESTIMATE     (MUST>0) Alpha_NC for egg survival";
const char* const kP20 = "DO NOT ESTIMATE (MUST=1) Beta_NC  for egg survival";
const char* const kP20Ages = "DO NOT ESTIMATE (MUST=1) Weibull parameter Beta_NC";
const char* const kP21Fix = "DO NOT ESTIMATE (MUST=0) Alpha_BC for juvenile survival";
const char* const kP21Pos = "DO ESTIMATE (MUST>0) Alpha_BC for juvenile survival";
const char* const kP22 = "DO NOT ESTIMATE (MUST=1) Beta_BC for juvenile survival";
const char* const kP22Ages = "DO NOT ESTIMATE (MUST=1) Weibull parameter Beta_BC";
const char* const kCovariates = "DO NOT ESTIMATE (MUST=0) Brood covariates";
const char* const kCovariatesCorr =
    "DO NOT ESTIMATE (MUST=0) Brood covariates (correlated mortality)";
const char* const kCovariatesRandom =
    "DO NOT ESTIMATE (MUST=0) Brood covariates (random mortality)";
const char* const kInteractionsCorr =
    "DO NOT ESTIMATE (MUST=0) Brood covariate interactions  (correlated mortality)";
const char* const kInteractionsRandom =
    "DO NOT ESTIMATE (MUST=0) Brood covariate interactions  (random mortality)";
const char* const kAttributesBoth =
    "DO NOT ESTIMATE (MUST=0) Brood attributes (random & correlated mortality)";
const char* const kCovariatesBoth =
    "DO NOT ESTIMATE (MUST=0) Brood covariates (random & correlated mortality)";
const char* const kCovariatesInteractionsBoth =
    "DO NOT ESTIMATE (MUST=0) Brood covariates & interactions (random & correlated mortality)";

// The coefficients of the two built-in covariates, P23 .. P30, as the
// hatch-data scan fixes them.
const char* const kHatchTerms[8] = {
    "DO NOT ESTIMATE (MUST=0) Zeta_BR(01)  (on Alpha_BR): E[brood size@hatch]",
    "DO NOT ESTIMATE (MUST=0) Zeta_BR(02)  (on Alpha_BR): Hatch date",
    "DO NOT ESTIMATE (MUST=0) Gamma_BR(01) (on Beta_BR):  E[brood size@hatch]",
    "DO NOT ESTIMATE (MUST=0) Gamma_BR(02) (on Beta_BR):  Hatch date",
    "DO NOT ESTIMATE (MUST=0) Zeta_BC(01)  (on Alpha_BC): E[brood size@hatch]",
    "DO NOT ESTIMATE (MUST=0) Zeta_BC(02)  (on Alpha_BC): Hatch date",
    "DO NOT ESTIMATE (MUST=0) Gamma_BC(01) (on Beta_BC):  E[brood size@hatch]",
    "DO NOT ESTIMATE (MUST=0) Gamma_BC(02) (on Beta_BC):  Hatch date",
};
// The four (01) x (02) interactions, P(NMainPar + 1) .. P(NMainPar + 4).
const char* const kSizeDayTerms[4] = {
    "DO NOT ESTIMATE (MUST=0) Interaction term coefficients Zeta_BR(01) x  Zeta_BR(02)",
    "DO NOT ESTIMATE (MUST=0) Interaction term coefficients Gamma_BR(01) x Gamma_BR(02)",
    "DO NOT ESTIMATE (MUST=0) Interaction term coefficients  Zeta_BC(01) x  Zeta_BC(02)",
    "DO NOT ESTIMATE (MUST=0) Interaction term coefficients Gamma_BC(01) x Gamma_BC(02)",
};
// Interactions of a built-in covariate with brood covariate k, group g = 0 .. 7
// (even g: E[brood size@hatch], odd g: hatch date).
const char* const kInteractionPrefix[8] = {
    "DO NOT ESTIMATE (MUST=0) Interaction term coefficients  Zeta_BR(01) x  Zeta_BR(",
    "DO NOT ESTIMATE (MUST=0) Interaction term coefficients  Zeta_BR(02) x  Zeta_BR(",
    "DO NOT ESTIMATE (MUST=0) Interaction term coefficients Gamma_BR(01) x Gamma_BR(",
    "DO NOT ESTIMATE (MUST=0) Interaction term coefficients Gamma_BR(02) x Gamma_BR(",
    "DO NOT ESTIMATE (MUST=0) Interaction term coefficients  Zeta_BC(01) x  Zeta_BC(",
    "DO NOT ESTIMATE (MUST=0) Interaction term coefficients  Zeta_BC(02) x  Zeta_BC(",
    "DO NOT ESTIMATE (MUST=0) Interaction term coefficients Gamma_BC(01) x Gamma_BC(",
    "DO NOT ESTIMATE (MUST=0) Interaction term coefficients Gamma_BC(02) x Gamma_BC(",
};

class Rules {
 public:
  Rules(App& app, int16_t NPar, rt::Array<double>& P, rt::Array<double>& ParStep,
        rt::Array<std::string>& ParDescription)
      : m_(app.tal), n_(NPar), P_(P), S_(ParStep), D_(ParDescription) {}

  void Run() {
    const long nCov = m_.NCov, nMain = m_.NMainPar;
    // 1, 2: random mortality takes the binomial distribution only.
    for (long i : {par::kDistEggRandom, par::kDistJuvRandom}) {
      if (P_(i) == 2) {
        P_(i) = 1;
        S_(i) = 0;
      }
    }
    // 3 .. 6: no overdispersion without the beta-binomial, no attenuation
    // without overdispersion.
    if (P_(par::kDistEggCorr) == 1) {
      Fix0(par::kThetaNC2, kP5);
      Fix0(par::kThetaAttenN, kP6);
    }
    if (P_(par::kDistJuvCorr) == 1) {
      Fix0(par::kThetaBC2, kP7);
      Fix0(par::kThetaAttenB, kP8);
    }
    if (P_(par::kThetaNC2) == 0) Fix0(par::kThetaAttenN, kP6);
    if (P_(par::kThetaBC2) == 0) Fix0(par::kThetaAttenB, kP8);
    // 7: no correlated egg mortality.
    if (P_(par::kCN) == 0) {
      Fix0(par::kThetaNC2, kP5);
      Fix0(par::kThetaAttenN, kP6);
      Fix0(par::kFN, kP12);
      Fix0(par::kAlphaNC, kP19Fix);
      Fix1(par::kBetaNC, kP20);
      MakePositive(par::kAlphaNR, kP15Pos);
    }
    // 8: all egg mortality correlated.
    if (P_(par::kCN) == 1 && P_(par::kFN) == 0) {
      Fix0(par::kAlphaNR, kP15Fix);
      Fix1(par::kBetaNR, kP16);
      MakePositive(par::kAlphaNC, kP19Pos);
    }
    // 9: no correlated juvenile mortality.
    if (P_(par::kCB) == 0) {
      Fix0(par::kThetaBC2, kP7);
      Fix0(par::kThetaAttenB, kP8);
      Fix0(par::kFB, kP14);
      Fix0(par::kAlphaBC, kP21Fix);
      MakePositive(par::kAlphaBR, kP17Pos);
      HatchDataScan();
      for (long i = par::ZetaBC(1); i <= par::GammaBC(2); ++i) Fix0(i, kCovariates);
      for (long k = 1; k <= nCov; ++k)
        Fix0(par::Covariate(par::kZetaBCBlock, nCov, k), kCovariatesCorr);
      for (long k = 1; k <= nCov; ++k)
        Fix0(par::Covariate(par::kGammaBCBlock, nCov, k), kCovariatesCorr);
      Fix0(par::SizeDay(nMain, 3), kInteractionsCorr);
      Fix0(par::SizeDay(nMain, 4), kInteractionsCorr);
      for (long j = 1; j <= 4 * nCov; ++j)
        Fix0(par::Interaction(nMain, nCov, 4, j), kInteractionsCorr);
      Fix1(par::kBetaBC, kP22);
    }
    // 10: all juvenile mortality correlated.
    if (P_(par::kCB) == 1 && P_(par::kFB) == 0) {
      Fix0(par::kAlphaBR, kP17Fix);
      MakePositive(par::kAlphaBC, kP21Pos);
      for (long i = par::ZetaBR(1); i <= par::GammaBR(2); ++i) Fix0(i, kCovariatesRandom);
      for (long k = 1; k <= nCov; ++k)
        Fix0(par::Covariate(par::kZetaBRBlock, nCov, k), kCovariatesRandom);
      for (long k = 1; k <= nCov; ++k)
        Fix0(par::Covariate(par::kGammaBRBlock, nCov, k), kCovariatesRandom);
      Fix0(par::SizeDay(nMain, 1), kInteractionsRandom);
      Fix0(par::SizeDay(nMain, 2), kInteractionsRandom);
      for (long j = 1; j <= 4 * nCov; ++j)
        Fix0(par::Interaction(nMain, nCov, 0, j), kInteractionsRandom);
      Fix1(par::kBetaBR, kP18);
    }
    // 11, 12: mixed mortality needs both scales.
    if ((P_(par::kCN) > 0 && P_(par::kCN) < 1) || (P_(par::kCN) == 1 && P_(par::kFN) > 0)) {
      MakePositive(par::kAlphaNC, kP19Pos);
      MakePositive(par::kAlphaNR, kP15Pos);
    }
    if ((P_(par::kCB) > 0 && P_(par::kCB) < 1) || (P_(par::kCB) == 1 && P_(par::kFB) > 0)) {
      MakePositive(par::kAlphaBR, kP17Pos);
      MakePositive(par::kAlphaBC, kP21Pos);
    }
    // 13: no egg-stage predictions.
    if (m_.NClutchPredictions == 0) {
      Fix0(par::kThetaNC2, kP5);
      Fix0(par::kThetaAttenN, kP6);
      Fix0(par::kCN, kP11);
      Fix0(par::kFN, kP12);
      Fix0(par::kAlphaNR, kP15Fix);
      Fix0(par::kAlphaNC, kP19Fix);
      Fix1(par::kBetaNR, kP16);
      Fix1(par::kBetaNC, kP20);
    }
    // 14: no juvenile-stage predictions.
    if (m_.NBroodPredictions == 0) {
      Fix0(par::kThetaBC2, kP7);
      Fix0(par::kThetaAttenB, kP8);
      Fix0(par::kCB, kP13);
      Fix0(par::kFB, kP14);
      Fix0(par::kAlphaBR, kP17Fix);
      Fix0(par::kAlphaBC, kP21Fix);
      for (long i = par::kFirstBuiltInCoef; i <= par::kLastBuiltInCoef; ++i)
        Fix0(i, kAttributesBoth);
      for (long i = par::kMainCount + 1; i <= n_; ++i) Fix0(i, kCovariatesBoth);
      Fix1(par::kBetaBR, kP18);
      Fix1(par::kBetaBC, kP22);
    }
    // 15: clutch ages lacking.
    if (!m_.ClutchAgesAvailable) {
      Fix0(par::kFN, kP12);
      Fix1(par::kBetaNR, kP16Ages);
      Fix1(par::kBetaNC, kP20Ages);
    }
    // 16: brood ages lacking.
    if (!m_.BroodAgesAvailable) {
      Fix0(par::kFB, kP14);
      Fix1(par::kBetaBR, kP18Ages);
      Fix1(par::kBetaBC, kP22Ages);
      for (long i = par::kFirstBuiltInCoef; i <= par::kLastBuiltInCoef; ++i)
        Fix0(i, kHatchTerms[i - par::kFirstBuiltInCoef]);
      for (long i = par::kMainCount + 1; i <= n_; ++i) Fix0(i, kCovariatesInteractionsBoth);
    }
    // 17: simulated data carry no brood covariates.
    if (m_.SimulateMode)
      for (long i = par::kMainCount + 1; i <= n_; ++i) Fix0(i, kCovariatesInteractionsBoth);
  }

 private:
  void Fix0(long i, const std::string& text) {
    P_(i) = 0;
    S_(i) = 0;
    D_(i) = text;
  }
  void Fix1(long i, const std::string& text) {
    P_(i) = 1;
    S_(i) = 0;
    D_(i) = text;
  }
  void MakePositive(long i, const std::string& text) {
    if (P_(i) != 0) return;
    P_(i) = 0.01;
    S_(i) = 0.001;
    D_(i) = text;
  }

  // The interaction of built-in covariate term g with brood covariate k.
  std::string InteractionText(long g, long k) {
    return kInteractionPrefix[g] + rt::Format(static_cast<double>(k + 2), "00") + ")        " +
           RJust(m_.CovName(k), 12);
  }

  // Juvenile visits with a prediction whose brood lacks E[brood size@hatch]
  // or its hatch day: the terms of that covariate are fixed at 0.
  void HatchDataScan() {
    const long nCov = m_.NCov, nMain = m_.NMainPar;
    for (long y = m_.FirstYear; y <= m_.LastYear; ++y) {
      m_.CurrentYear = static_cast<int16_t>(y);
      for (long b = 1, nb = m_.VisitAge.BroodHi(y); b <= nb; ++b) {
        m_.CurrentBrood = static_cast<int16_t>(b);
        for (long v = 1, nv = m_.VisitAge.VisitHi(b, y); v <= nv; ++v) {
          m_.CurrentVisit = static_cast<int16_t>(v);
          const bool predicted =
              m_.VisitPredRandom(b, v, y) != kMissing || m_.VisitPredCorr(b, v, y) != kMissing;
          if (!predicted || !(m_.VisitAge(b, v, y) > 0)) continue;
          const bool noSize = m_.PredHatched(b, y) == kMissing;
          const bool noDay = m_.BroodHatchDay(b, y) == 0;
          if (noSize) {
            for (long g : {0L, 2L, 4L, 6L}) Fix0(par::kFirstBuiltInCoef + g, kHatchTerms[g]);
            for (long k = 1; k <= nCov; ++k) {
              m_.CovIndex = static_cast<int16_t>(k);
              for (long g : {0L, 2L, 4L, 6L})
                Fix0(par::Interaction(nMain, nCov, g, k), InteractionText(g, k));
            }
          }
          if (noDay) {
            for (long g : {1L, 3L, 5L, 7L}) Fix0(par::kFirstBuiltInCoef + g, kHatchTerms[g]);
            for (long k = 1; k <= nCov; ++k) {
              m_.CovIndex = static_cast<int16_t>(k);
              for (long g : {1L, 3L, 5L, 7L})
                Fix0(par::Interaction(nMain, nCov, g, k), InteractionText(g, k));
            }
          }
          if (noSize || noDay)
            for (long i = 0; i < 4; ++i) Fix0(par::SizeDay(nMain, 1 + i), kSizeDayTerms[i]);
        }
      }
    }
  }

  modTALIV& m_;
  long n_;
  rt::Array<double>& P_;
  rt::Array<double>& S_;
  rt::Array<std::string>& D_;
};

}  // namespace

void Apply_Hypotheses(App& app, int16_t& NPar, rt::Array<double>& P, rt::Array<double>& ParStep,
                      rt::Array<std::string>& ParDescription, rt::Array<std::string>& ParFuse,
                      int16_t& altered) {
  altered = 0;
  const long n = NPar;
  std::vector<double> values(static_cast<std::size_t>(n + 1)), steps(values.size());
  for (long i = 1; i <= n; ++i) {
    values[static_cast<std::size_t>(i)] = P(i);
    steps[static_cast<std::size_t>(i)] = ParStep(i);
  }
  Rules(app, NPar, P, ParStep, ParDescription).Run();
  for (long i = 1; i <= n; ++i) {
    if (P(i) != values[static_cast<std::size_t>(i)] ||
        ParStep(i) != steps[static_cast<std::size_t>(i)]) {
      ParFuse(i) = "~~";
      altered = -1;
    }
  }
}

}  // namespace ostrivel
