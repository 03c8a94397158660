// Survival probabilities of the juvenile visits from the best estimates:
// one day, to the next visit, from the visit's age to a target age D and
// from hatch to D, each under random, correlated and mixed mortality.
#include <cmath>
#include <string>

#include "model/layout.h"
#include "model/likelihood/passes.h"
#include "model/summary/summary.h"
#include "platform/runtime/errors.h"

namespace ostrivel {

namespace {

// Whether a term's predictor can be formed: no non-zero coefficient meets a
// missing value.
bool Predictable(const rt::Array<double>& V, const rt::Array2<double>& Vx, const double* x,
                 long nCov) {
  // The predictor vector x is 1-based with nc = nCov + 2 entries: Best_BroodTerms puts the
  // predicted hatched brood size at x[1], the hatch day at x[2] and covariate k at x[k + 2].
  const long nc = nCov + 2;
  auto missing = [](double v) { return v == kMissing; };
  // A zero linear coefficient lets its value be missing. For example, with V(3) = 0, a missing
  // first covariate does not block the term.
  for (long j = 1; j <= nc; ++j)
    if (V(j) != 0 && missing(x[j])) return false;
  // An interaction only matters when its coefficient is non-zero, and then both of its values must
  // be present. The checks cover the pair (1, 2) and each of x[1] and x[2] with every covariate;
  // pairs of two covariates are not checked.
  auto pair = [&](long i, long k) { return Vx(i, k) == 0 || !(missing(x[i]) || missing(x[k])); };
  if (!pair(1, 2)) return false;
  for (long k = 3; k <= nc; ++k)
    if (!pair(1, k) || !pair(2, k)) return false;
  return true;
}

// Writes one visit's three results into three parallel arrays at the same (brood, visit, year)
// index.
void Store(VisitArray<double>& r, VisitArray<double>& c, VisitArray<double>& e, long b, long v,
           long y, double ER, double EC, double E) {
  r(b, v, y) = ER;
  c(b, v, y) = EC;
  e(b, v, y) = E;
}

}  // namespace

// Returns false before writing anything when any of the four terms cannot be formed. A runtime
// error inside Brood_Term also returns false, but the terms computed before it have already
// overwritten their brood fields.
bool Best_BroodTerms(modTALIV& m, long b, long y) {
  const long nCov = m.NCov;
  // The vector has nCov + 3 slots so that 1-based indices reach nCov + 2; x[0] stays unused.
  std::vector<double> x(static_cast<std::size_t>(nCov) + 3, 0.0);
  x[1] = m.BestPredHatched(b, y);
  x[2] = m.BroodHatchDay(b, y);
  for (long k = 1; k <= nCov; ++k) x[static_cast<std::size_t>(k) + 2] = m.CovValue(b, y, k);
  // Each row pairs a best base value with its linear (V) and interaction (Vx) coefficients and
  // with the brood field that receives the result: alpha and beta for the BR and the BC parts.
  struct Term {
    double base;
    const rt::Array<double>* V;
    const rt::Array2<double>* Vx;
    double* out;
  } terms[4] = {{m.BestAlphaBR, &m.BestZetaBR, &m.BestZetaBRx, &m.BroodAlphaBR},
                {m.BestBetaBR, &m.BestGammaBR, &m.BestGammaBRx, &m.BroodBetaBR},
                {m.BestAlphaBC, &m.BestZetaBC, &m.BestZetaBCx, &m.BroodAlphaBC},
                {m.BestBetaBC, &m.BestGammaBC, &m.BestGammaBCx, &m.BroodBetaBC}};
  // All four terms are checked before any is computed, so a refusal here leaves the brood fields
  // from the previous brood or call untouched.
  for (int k = 0; k < 4; ++k)
    if (!Predictable(*terms[k].V, *terms[k].Vx, x.data(), nCov)) return false;
  // The likelihood's routine, with its cap (its penalty is no concern of a
  // probability).
  for (int k = 0; k < 4; ++k) {
    // x.data() + 2 lets Brood_Term read covariate k at that pointer's index k.
    try {
      *terms[k].out = Brood_Term(terms[k].base, *terms[k].V, *terms[k].Vx, x[1], x[2],
                                 x.data() + 2, nCov, true)
                          .value;
    } catch (const rt::RuntimeError& e) {
      rt::RethrowProgrammingError(e);
      return false;
    }
  }
  return true;
}

void Calc_PSurvive1Day(LikelihoodState s, const ProgressText& progress) {
  auto& m = s.m;
  Form_BestSeries(s);  // the best-so-far series it reads (E[brood size@hatch])
  for (long y = m.FirstYear; y <= m.LastYear; ++y)
    for (long b = 1; b <= m.NBroodsInYear(y); ++b) {
      // The terms are formed before the age check, so brood fields are refreshed even for broods
      // this loop then skips.
      const bool terms = Best_BroodTerms(m, b, y);
      if (!m.BroodAgeKnown(b, y)) continue;
      progress("Calculating p[survive 1 day] " + std::to_string(y) + " brood # " +
               std::to_string(b) + " of " + std::to_string(m.NBroodsInYear(y)));
      s.ports.DoEvents();
      const long nv = m.MaxVisits;
      for (long j = 1; j <= nv; ++j) {
        const double a = m.VisitAge(b, j, y);
        // Only visits younger than FledgeAge qualify. With FledgeAge 20, age 19.5 gives the
        // interval 19.5 to 20.5, while age 20 is skipped and keeps whatever its slots held.
        if (terms && a != kMissing && a >= 0 && a < m.FledgeAge) {
          double w = 0, ER, EC, E;
          Calc_IntervalSurvival(s, m.BroodAlphaBR, m.BroodBetaBR, m.BroodAlphaBC, m.BroodBetaBC,
                                a, a + 1, m.BestCB, m.BestFB, w, 1, ER, EC, E);
          Store(m.PLive1DayR, m.PLive1DayC, m.PLive1Day, b, j, y, ER, EC, E);
          // The next-visit interval needs visit j + 1 within MaxVisits with both its age and its
          // year known. The result is stored at visit j, where the interval starts.
          if (j + 1 <= nv && m.VisitAge(b, j + 1, y) != kMissing &&
              m.VisitYear(b, j + 1, y) != kMissing) {
            Calc_IntervalSurvival(s, m.BroodAlphaBR, m.BroodBetaBR, m.BroodAlphaBC,
                                  m.BroodBetaBC, a, m.VisitAge(b, j + 1, y), m.BestCB, m.BestFB,
                                  w, 1, ER, EC, E);
            Store(m.PLiveNextVisitR, m.PLiveNextVisitC, m.PLiveNextVisit, b, j, y, ER, EC, E);
          }
        }
        s.ports.DoEvents();
      }
    }
  progress("");
  s.ports.DoEvents();
}

// D replaces FledgeAge as the upper age. Each eligible visit gets survival from its own age to D,
// and also the brood's hatch-to-D survival.
void Calc_PFledge(LikelihoodState s, int16_t D, const ProgressText& progress) {
  auto& m = s.m;
  Form_BestSeries(s);  // the best-so-far series it reads (E[brood size@hatch])
  for (long y = m.FirstYear; y <= m.LastYear; ++y)
    for (long b = 1; b <= m.NBroodsInYear(y); ++b) {
      const bool terms = Best_BroodTerms(m, b, y);
      if (!m.BroodAgeKnown(b, y)) continue;
      progress("Calculating p[fledge(a,D)] for " + std::to_string(y) + " brood # " +
               std::to_string(b) + " of " + std::to_string(m.NBroodsInYear(y)));
      s.ports.DoEvents();
      // Unlike Calc_PSurvive1Day, a brood whose terms cannot be formed is skipped as a whole once
      // its progress text has been shown.
      if (!terms) continue;
      const long nv = m.MaxVisits;
      auto eligible = [&](long j) {
        const double a = m.VisitAge(b, j, y);
        return a != kMissing && a >= 0 && a < D && m.VisitYear(b, j, y) != kMissing;
      };
      double w = 0, ER, EC, E;
      for (long j = 1; j <= nv; ++j) {
        if (!eligible(j)) continue;
        Calc_IntervalSurvival(s, m.BroodAlphaBR, m.BroodBetaBR, m.BroodAlphaBC, m.BroodBetaBC,
                              m.VisitAge(b, j, y), D, m.BestCB, m.BestFB, w, 1, ER, EC, E);
        Store(m.PFledgeADR, m.PFledgeADC, m.PFledgeAD, b, j, y, ER, EC, E);
      }
      // Survival from age 0 to D depends only on the brood, so it is computed at the first
      // eligible visit and copied to the rest. For example, with D = 15 and visit ages 3, missing
      // and 8, it is computed at visit 1 and stored at visits 1 and 3. A brood with no eligible
      // visit computes nothing.
      bool first = true;
      double R0 = 0, C0 = 0, E0 = 0;
      for (long j = 1; j <= nv; ++j) {
        if (!eligible(j)) continue;
        if (first) {
          Calc_IntervalSurvival(s, m.BroodAlphaBR, m.BroodBetaBR, m.BroodAlphaBC,
                                m.BroodBetaBC, 0, D, m.BestCB, m.BestFB, w, 1, R0, C0, E0);
          first = false;
        }
        Store(m.PFledge0DR, m.PFledge0DC, m.PFledge0D, b, j, y, R0, C0, E0);
      }
    }
  // An empty text clears the progress display once every year has been done.
  progress("");
  s.ports.DoEvents();
}

}  // namespace ostrivel
