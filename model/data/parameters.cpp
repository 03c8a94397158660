// The model's parameter list: the description text of every parameter, with
// the DO NOT ESTIMATE texts for the parameters the data cannot support.
#include <string>

#include "framework/numeric.h"
#include "model/data/model_data.h"
#include "model/layout.h"
#include "platform/runtime/format.h"

namespace ostrivel {

namespace {

// Parameters 1 to 30.
const char* const kMainDescription[par::kMainCount] = {
    "Error dist'n for eggs      (random mortality):        Fix and DNE>         BI [1]",
    "Error dist'n for juveniles (random mortality):        Fix and DNE>         BI [1]",
    "Error dist'n for eggs      (correlated mortality):    Fix and DNE> BI [1]; BB [2]",
    "Error dist'n for juveniles (correlated mortality):    Fix and DNE> BI [1]; BB [2]",
    "Overdispersion Theta_NC^2 for eggs         (BB only, correlated mortality)    [0]",
    "Clutch age attenuation coefficient for Theta_NC^2 (BB only, v_N)              [0]",
    "Overdispersion Theta_BC^2 for juveniles    (BB only, correlated mortality)    [0]",
    "Brood age attenuation coefficient for Theta_BC^2 (BB only, v_B)               [0]",
    "Age @ laying (I, a negative number of days prior to hatch day) Fix and DNE    [0]",
    "Age @ fledge (D, a positive number of days after hatch day) Fix and DNE       [0]",
    "Probability a clutch experiences correlated mortality at lay date (c_N)       [0]",
    "Clutch age attenuation coefficient for correlated mortality (f_N)             [0]",
    "Probability a brood experiences correlated mortality at hatch date (c_B)      [0]",
    "Brood age attenuation coefficient for correlated mortality (f_B)              [0]",
    "Weibull Alpha_NR for egg survival to hatch (random mortality)                 [0]",
    "Weibull Beta_NR  for egg survival to hatch (random mortality)                 [1]",
    "Weibull Alpha_BR for juvenile survival     (random mortality)                 [0]",
    "Weibull Beta_BR  for juvenile survival     (random mortality)                 [1]",
    "Weibull Alpha_NC for egg survival to hatch (correlated mortality)             [0]",
    "Weibull Beta_NC  for egg survival to hatch (correlated mortality)             [1]",
    "Weibull Alpha_BC for juvenile survival     (correlated mortality)             [0]",
    "Weibull Beta_BC  for juvenile survival     (correlated mortality)             [1]",
    "Zeta_BR(01) (on Alpha_BR): E[brood size@hatch] (brood random mortality)       [0]",
    "Zeta_BR(02) (on Alpha_BR): Hatch date          (brood random mortality)       [0]",
    "Gamma_BR(01) (on Beta_BR): E[brood size@hatch] (brood random mortality)       [0]",
    "Gamma_BR(02) (on Beta_BR): Hatch date          (brood random mortality)       [0]",
    "Zeta_BC(01) (on Alpha_BC): E[brood size@hatch] (brood correlated mortality)   [0]",
    "Zeta_BC(02) (on Alpha_BC): Hatch date          (brood correlated mortality)   [0]",
    "Gamma_BC(01) (on Beta_BC): E[brood size@hatch] (brood correlated mortality)   [0]",
    "Gamma_BC(02) (on Beta_BC): Hatch date          (brood correlated mortality)   [0]",
};

// Replacements when some egg visit lacks its clutch age (parameters 12, 16, 20).
const struct {
  long n;
  const char* text;
} kNoClutchAges[] = {
    {par::kFN, "DO NOT ESTIMATE (MUST=0) Clutch age attenuation coef   (egg corr'd mortality) [0]"},
    {par::kBetaNR,
     "DO NOT ESTIMATE (MUST=1) Weibull parameter Beta_NR     (egg random mortality) [1]"},
    {par::kBetaNC,
     "DO NOT ESTIMATE (MUST=1) Weibull parameter Beta_NC     (egg corr'd mortality) [1]"},
};

// Replacements when some juvenile visit lacks its brood age (14, 18, 22 to 30).
const struct {
  long n;
  const char* text;
} kNoBroodAges[] = {
    {par::kFB, "DO NOT ESTIMATE (MUST=0) Brood age attenuation coef    (juv corr'd mortality) [0]"},
    {par::kBetaBR,
     "DO NOT ESTIMATE (MUST=1) Weibull parameter Beta_BR  (juv random mortality)    [1]"},
    {par::kBetaBC,
     "DO NOT ESTIMATE (MUST=1) Weibull parameter Beta_BC  (juv corr'd mortality)    [1]"},
    {par::ZetaBR(1),
     "DO NOT ESTIMATE (MUST=0) Zeta_BR(01)  (on Alpha_BR): E[brood size@hatch]      [0]"},
    {par::ZetaBR(2),
     "DO NOT ESTIMATE (MUST=0) Zeta_BR(02)  (on Alpha_BR): Hatch date               [0]"},
    {par::GammaBR(1),
     "DO NOT ESTIMATE (MUST=0) Gamma_BR(01) (on Beta_BR):  E[brood size@hatch]      [0]"},
    {par::GammaBR(2),
     "DO NOT ESTIMATE (MUST=0) Gamma_BR(02) (on Beta_BR):  Hatch date               [0]"},
    {par::ZetaBC(1),
     "DO NOT ESTIMATE (MUST=0) Zeta_BC(01)  (on Alpha_BC): E[brood size@hatch]      [0]"},
    {par::ZetaBC(2),
     "DO NOT ESTIMATE (MUST=0) Zeta_BC(02)  (on Alpha_BC): Hatch date               [0]"},
    {par::GammaBC(1),
     "DO NOT ESTIMATE (MUST=0) Gamma_BC(01) (on Beta_BC):  E[brood size@hatch]      [0]"},
    {par::GammaBC(2),
     "DO NOT ESTIMATE (MUST=0) Gamma_BC(02) (on Beta_BC):  Hatch date               [0]"},
};

// The four interaction terms of the two built-in covariates (NMainPar + 1 .. + 4).
const char* const kBuiltInInteraction[4] = {
    "Interaction term coefficients Zeta_BR(01) x  Zeta_BR(02)                      [0]",
    "Interaction term coefficients Gamma_BR(01) x Gamma_BR(02)                     [0]",
    "Interaction term coefficients  Zeta_BC(01) x  Zeta_BC(02)                     [0]",
    "Interaction term coefficients Gamma_BC(01) x Gamma_BC(02)                     [0]",
};
const char* const kBuiltInInteractionDNE[4] = {
    "DO NOT ESTIMATE (MUST=0) Interaction term coef  Zeta_BR(01) x  Zeta_BR(02)    [0]",
    "DO NOT ESTIMATE (MUST=0) Interaction term coef Gamma_BR(01) x Gamma_BR(02)    [0]",
    "DO NOT ESTIMATE (MUST=0) Interaction term coef  Zeta_BC(01) x  Zeta_BC(02)    [0]",
    "DO NOT ESTIMATE (MUST=0) Interaction term coef Gamma_BC(01) x Gamma_BC(02)    [0]",
};

// The four blocks of brood-covariate coefficients (30 + b x NCov + k).
const struct {
  const char* head;
  const char* tail;
} kCovariateBlock[4] = {
    {"Zeta_BR(", ") (on Alpha_BR): Brood covariate "},
    {"Zeta_BC(", ") (on Alpha_BC): Brood covariate "},
    {"Gamma_BR(", ") (on Beta_BR): Brood covariate "},
    {"Gamma_BC(", ") (on Beta_BC): Brood covariate "},
};
const char* const kCovariateKind[4] = {" (random mortality) ", " (corr'd mortality) ",
                                        " (random mortality) ", " (corr'd mortality) "};

// The eight blocks of interactions of a built-in with a brood covariate.
const char* const kInteractionPrefix[8] = {
    "Interaction term coefficients  Zeta_BR(01) x  Zeta_BR(",
    "Interaction term coefficients  Zeta_BR(02) x  Zeta_BR(",
    "Interaction term coefficients Gamma_BR(01) x Gamma_BR(",
    "Interaction term coefficients Gamma_BR(02) x Gamma_BR(",
    "Interaction term coefficients  Zeta_BC(01) x  Zeta_BC(",
    "Interaction term coefficients  Zeta_BC(02) x  Zeta_BC(",
    "Interaction term coefficients Gamma_BC(01) x Gamma_BC(",
    "Interaction term coefficients Gamma_BC(02) x Gamma_BC(",
};

const char* const kCovariatesDNE =
    "DO NOT ESTIMATE (MUST=0) Brood covariates                                     [0]";
const char* const kCovariateInteractionsDNE =
    "DO NOT ESTIMATE (MUST=0) Brood covariate interaction terms                    [0]";

// A whole number with at least two digits.
std::string Dd(long x) { return rt::Format(static_cast<double>(x), "00"); }

}  // namespace

void Define_Parameters(App& app, rt::Array<std::string>& ParDescription, int16_t& NPar) {
  const auto& m = app.tal;
  const long nCov = m.NCov, nMain = m.NMainPar;
  auto name12 = [&](long k) { return RJust(m.CovName(k), 12); };

  for (long n = 1; n <= par::kMainCount; ++n) ParDescription(n) = kMainDescription[n - 1];
  for (long k = 1; k <= nCov; ++k)
    for (long b = 0; b < 4; ++b)
      ParDescription(par::Covariate(b, nCov, k)) = kCovariateBlock[b].head + Dd(k + 2) +
                                                   kCovariateBlock[b].tail + Dd(k) +
                                                   kCovariateKind[b] + name12(k) + " [0]";
  for (long i = 1; i <= 4; ++i) ParDescription(par::SizeDay(nMain, i)) = kBuiltInInteraction[i - 1];
  for (long k = 1; k <= nCov; ++k)
    for (long g = 0; g < 8; ++g)
      ParDescription(par::Interaction(nMain, nCov, g, k)) =
          kInteractionPrefix[g] + Dd(k + 2) + ")        " + name12(k) + " [0]";

  if (!m.ClutchAgesAvailable)
    for (const auto& r : kNoClutchAges) ParDescription(r.n) = r.text;
  if (!m.BroodAgesAvailable) {
    for (const auto& r : kNoBroodAges) ParDescription(r.n) = r.text;
    for (long n = par::kMainCount + 1; n <= nMain; ++n) ParDescription(n) = kCovariatesDNE;
    for (long i = 1; i <= 4; ++i)
      ParDescription(par::SizeDay(nMain, i)) = kBuiltInInteractionDNE[i - 1];
    for (long n = par::Interaction(nMain, nCov, 0, 1); n <= NPar; ++n)
      ParDescription(n) = kCovariateInteractionsDNE;
  }
}

}  // namespace ostrivel
