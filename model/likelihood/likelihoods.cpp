// The likelihood of the visit pairs: -2 ln P of the count observed at each
// visit given the count at the brood's previous visit, summed into the
// objective, with the individuals at risk counted for the sample size.
#include <cmath>
#include <cstdint>
#include <limits>

#include "model/likelihood/likelihood.h"
#include "model/likelihood/visit_run.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"

namespace ostrivel {

namespace {

// An overdispersion attenuated over an age: theta0 x exp(-v x age). For a
// visit of unknown age (-999) the formula still runs on -999; since every
// overdispersion of 1 or more gives the same probabilities (the
// beta-binomial holds it below 1), the result is held at 1 there, which also
// keeps an exponential beyond its range from arising. For a known age the
// run time's rules hold: an exponential out of range is an overflow error.
double Attenuated(double theta0, double v, double age, double origin) {
  if (age == kMissing) {
    const double x = -v * (age - origin);
    if (!(theta0 > 0)) return theta0;
    if (!(x < 700)) return 1;
    const double theta = theta0 * std::exp(x);
    return theta > 1 ? 1 : theta;
  }
  const double x = rt::CheckFinite(-v * (age - origin));
  return rt::CheckFinite(theta0 * rt::Exp(x));
}

// -2 ln P into the visit's deviance; a probability that is not positive
// gives 0 and is priced in the penalty.
void StoreDeviance(modTALIV& m, double P, double& deviance) {
  if (P > 0) {
    deviance = -2 * std::log(P);
  } else {
    deviance = 0;
    // A probability that is not a number has no square: it is priced as the
    // largest impossible one.
    const double price = std::isnan(P) ? 1E+20 : 1E+20 * (P * P);
    m.Penalty = rt::CheckFinite(m.Penalty + price);
  }
}

// The entry of an outcome distribution at the observed count (0 outside it).
double At(const rt::Array<double>& vec, int16_t k) { return vec.Contains(k) ? vec(k) : 0; }

void AddAtRisk(int32_t& sum, int16_t count) {
  const int64_t s = static_cast<int64_t>(sum) + count;
  if (s > std::numeric_limits<int32_t>::max() || s < std::numeric_limits<int32_t>::min())
    throw rt::OverflowError();
  sum = static_cast<int32_t>(s);
}

}  // namespace

void Check_SpanSum(App& app, double s) {
  if ((s < 0.999999 || s > 1.000001) && s != 0) {
    auto& m = app.tal;
    m.ModelMsgTitle =
        "Calculation problem: Sum of probabilities <> 1 @ " + rt::Format(s, "0.00000000");
    m.ModelMsgPrompt =
        "Unacceptably poor numerical accuracy in probability calculation in procedure "
        "'Do_Likelihoods'";
    m.ModelMsgStyle = 16;
    app.ShowModelMsg();
  }
}

void Do_Likelihoods(App& app, double& Objective, int32_t& NF) {
  auto& m = app.tal;
  for (long y = m.FirstYear; y <= m.LastYear; ++y) {
    m.CurrentYear = static_cast<int16_t>(y);
    for (long b = 1; b <= m.NBroodsInYear(y); ++b) {
      m.CurrentBrood = static_cast<int16_t>(b);
      const long nv = m.ObsCount.VisitHi(b, y);  // the brood's visits
      const auto st = RunOf(m.Stage, b, y);
      const auto age = RunOf(m.VisitAge, b, y);
      const auto obs = RunOf(m.ObsCount, b, y);
      const auto pr = RunOf(m.VisitPredRandom, b, y), pc = RunOf(m.VisitPredCorr, b, y);
      const auto pred = RunOf(m.VisitPred, b, y);
      const auto vr = RunOf(m.VisitVarRandom, b, y), vc = RunOf(m.VisitVarCorr, b, y);
      const auto cw = RunOf(m.VisitCorrWeight, b, y), cw2 = RunOf(m.VisitCorrWeight2, b, y);
      const auto dev = RunOf(m.VisitDeviance, b, y);
      for (long j = 1; j <= nv; ++j) {
        m.CurrentVisit = static_cast<int16_t>(j);
        m.PObsRandom = 1;
        m.PObsCorr = 1;
        m.IntervalProbA = m.IntervalProbB = m.IntervalProbC = m.IntervalProbD = 1;
        vr[j] = 0;
        vc[j] = 0;
        // Visit 1 never ends an interval.
        if (j >= 2 && (pr[j] != kMissing || pc[j] != kMissing)) m.PrevCount = obs[j - 1];
        if (m.PrevCount < 1) continue;
        // A missing count ends no interval that can be evaluated.
        const int16_t K = obs[j];
        if (K == kMissing) continue;

        const int16_t N = m.PrevCount;
        const int16_t s0 = st[j - 1], s1 = st[j];
        const double a1 = age[j];
        if (s0 == -1 && (s1 == -1 || a1 == 0)) {
          // Egg interval (or the last egg visit to a visit on the hatch day).
          if (!(m.CN >= 1 && m.FN <= 0) && pr[j] != kMissing) {
            double theta = m.ThetaNR2;
            Calc_Random_Probs(m.DistEggRandom, theta, N, K, pr[j], vr[j], m.PObsRandom);
          }
          if (m.CN > 0 && pc[j] != kMissing) {
            double theta = Attenuated(m.ThetaNC2, m.ThetaAttenN, age[j - 1], m.LayingAge);
            Calc_Random_Probs(m.DistEggCorr, theta, N, K, pc[j], vc[j], m.PObsCorr);
          }
          const double w = a1 == 0 ? m.BroodCorrWeight(b, y) : cw[j];
          StoreDeviance(m, (1 - w) * m.PObsRandom + w * m.PObsCorr, dev[j]);
        } else if (s0 == 1 && s1 == 1) {
          // Juvenile interval.
          if (!(m.CB >= 1 && m.FB <= 0) && pr[j] != kMissing) {
            double theta = m.ThetaBR2;
            Calc_Random_Probs(m.DistJuvRandom, theta, N, K, pr[j], vr[j], m.PObsRandom);
          }
          if (m.CB > 0 && pc[j] != kMissing) {
            double theta = Attenuated(m.ThetaBC2, m.ThetaAttenB, age[j - 1], 0);
            Calc_Random_Probs(m.DistJuvCorr, theta, N, K, pc[j], vc[j], m.PObsCorr);
          }
          const double w = cw2[j];
          StoreDeviance(m, (1 - w) * m.PObsRandom + w * m.PObsCorr, dev[j]);
        } else if (s0 == -1 && s1 == 1 && a1 != 0) {
          // Interval spanning hatch: four two-stage distributions, egg stage
          // random or correlated, juvenile stage random or correlated.
          const bool eggAllCorr = m.CN >= 1 && m.FN <= 0, juvAllCorr = m.CB >= 1 && m.FB <= 0;
          const double spanA = m.HatchSpanTermA(b, y), spanB = m.HatchSpanTermB(b, y);
          const double spanC = m.HatchSpanTermC(b, y), spanD = m.HatchSpanTermD(b, y);
          const bool skipA = eggAllCorr || juvAllCorr || spanA == kMissing;
          const bool skipB = juvAllCorr || m.CN <= 0 || spanB == kMissing;
          const bool skipC = eggAllCorr || m.CB <= 0 || spanC == kMissing;
          const bool skipD = m.CN <= 0 || m.CB <= 0 || spanD == kMissing;
          for (auto* vec : {&m.ProbVecA, &m.ProbVecB, &m.ProbVecC, &m.ProbVecD}) vec->ReDim(0, N);
          const double a0 = age[j - 1];
          const bool needN = !skipB || !skipD, needB = !skipC || !skipD;
          const double thetaN = needN ? Attenuated(m.ThetaNC2, m.ThetaAttenN, a0, m.LayingAge) : 0;
          const double thetaB = needB ? Attenuated(m.ThetaBC2, m.ThetaAttenB, a0, 0) : 0;
          const double hatchR = m.PredHatchedRandom(b, y), hatchC = m.PredHatchedCorr(b, y);

          auto twoStage = [&](bool skip, bool beta, double eggTheta, double juvTheta, double E1,
                              double E2, rt::Array<double>& vec, double& prob) {
            if (skip) return;
            m.DistCode = beta ? 2 : 1;
            if (E2 > 0) {
              double variance = 0;
              Calc_Probs_and_Theta(app, m.DistCode, N, eggTheta, juvTheta, variance, E1, E2, vec);
            }
            prob = At(vec, K);
          };
          twoStage(skipA, m.DistEggRandom == 2 || m.DistJuvRandom == 2, m.ThetaNR2, m.ThetaBR2,
                   hatchR, spanA, m.ProbVecA, m.IntervalProbA);
          twoStage(skipB, m.DistEggCorr == 2 || m.DistJuvRandom == 2, thetaN, m.ThetaBR2, hatchC,
                   spanB, m.ProbVecB, m.IntervalProbB);
          twoStage(skipC, m.DistEggRandom == 2 || m.DistJuvCorr == 2, m.ThetaNR2, thetaB, hatchR,
                   spanC, m.ProbVecC, m.IntervalProbC);
          twoStage(skipD, m.DistEggCorr == 2 || m.DistJuvCorr == 2, thetaN, thetaB, hatchC, spanD,
                   m.ProbVecD, m.IntervalProbD);

          const double wE = m.BroodCorrWeight(b, y), wJ = cw2[j];
          const double kA = (1 - wJ) * (1 - wE), kB = (1 - wJ) * wE;
          const double kC = wJ * (1 - wE), kD = wJ * wE;
          StoreDeviance(m,
                        kA * m.IntervalProbA + kB * m.IntervalProbB + kC * m.IntervalProbC +
                            kD * m.IntervalProbD,
                        dev[j]);
          if (NF == 1) {
            double s = 0;
            for (long i = 0; i <= N; ++i)
              s +=
                  kA * m.ProbVecA(i) + kB * m.ProbVecB(i) + kC * m.ProbVecC(i) + kD * m.ProbVecD(i);
            Check_SpanSum(app, s);
          }
        }
        // Closing of the visit.
        if (pred[j] != kMissing) {
          Objective += dev[j];
          if (s0 == -1)
            AddAtRisk(m.EvalEggs, obs[j - 1]);
          else if (s0 == 1)
            AddAtRisk(m.EvalJuveniles, obs[j - 1]);
        }
        app.ports.DoEvents();
      }
    }
  }
}

}  // namespace ostrivel
