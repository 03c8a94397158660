// The goodness-of-fit randomisation test: the observed sums of Pearson
// deviates and deviances against their distribution under the fitted model.
#include <cmath>

#include "model/layout.h"
#include "model/summary/summary.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ports.h"

namespace ostrivel {

// Tests goodness of fit by parametric bootstrap. GOF_Observed sums each visit's deviance and
// Pearson term over the visits the likelihood evaluated. Run_GOF_Randomization has run.draw fill
// one simulated pair of sums per round, and GOF_Statistic sets each observed sum against its
// simulated ones to give a cumulative p, its SE and a c-hat, which GOF_Report writes as text
// through Block. Pearson_Term maps a deviance D = -2ln L back to L = exp(-D/2) and returns (1 -
// L)/L, so D = 0 gives 0 and D = 2 gives about 1.718.
double Pearson_Term(double D) {
  const double L = std::exp(-0.5 * D);
  return (1 - L) / L;
}

void GOF_Observed(const modTALIV& m, double& pearson, double& deviance) {
  pearson = 0;
  deviance = 0;
  for (long y = m.FirstYear; y <= m.LastYear; ++y)
    for (long b = 1; b <= m.NBroodsInYear(y); ++b) {
      const long nv = m.BestVisitPred.VisitHi(b, y);
      // Sums start at the second visit because each prediction is one visit ahead, conditioned on
      // the visit before; the draw below is handed ObsCount at v - 1.
      for (long v = 2; v <= nv; ++v) {
        if (!Visit_Evaluated(m, b, v, y)) continue;
        const double D = m.BestVisitDeviance(b, v, y);
        pearson += Pearson_Term(D);
        deviance += D;
      }
    }
}

GofStatistic GOF_Statistic(double observed, const std::vector<double>& simulated) {
  GofStatistic g;
  g.n = static_cast<long>(simulated.size());
  g.observed = observed;
  // With no simulated values only n and observed are set, and mean, p and c-hat stay as
  // constructed.
  if (g.n == 0) return g;
  double sum = 0, sumSq = 0;
  long exceed = 0;
  for (double x : simulated) {
    sum += x;
    sumSq += x * x;
    if (x < g.min) g.min = x;
    if (x > g.max) g.max = x;
    if (x >= observed) ++exceed;  // a tie counts
  }
  const double n = static_cast<double>(g.n);
  g.mean = sum / n;
  // Variance over n, not n - 1, taken as E[x²] - mean². When it is not positive, sd stays empty,
  // and that also leaves c-hat uncalculated.
  const double var = sumSq / n - g.mean * g.mean;
  if (var > 0) g.sd = std::sqrt(var);
  // p is the share of rounds at least as large as observed. For example, 5 of 100 gives 0.05, and
  // pSE = sqrt(0.05 × 0.95 / 99) ≈ 0.022.
  g.p = static_cast<double>(exceed) / n;
  g.pSE = g.n == 1 ? 0 : std::sqrt(g.p * (1 - g.p) / (n - 1));
  if (g.sd && g.mean > 0) {
    // c-hat is observed over simulated mean, rounded half up to two places, and its SE is c-hat ×
    // sd / mean. For example, observed 120, mean 100 and sd 20 give 1.20 and 0.24.
    const double chat = rt::Int(100 * observed / g.mean + 0.5) / 100;
    g.chat = chat;
    g.chatSE = rt::Int(100 * chat * *g.sd / g.mean + 0.5) / 100;
  }
  return g;
}

namespace {

// The formatted value, or the given text where the statistic was never set.
std::string Or(const std::optional<double>& x, const char* pattern, const char* text) {
  return x ? rt::Format(*x, pattern) : std::string(text);
}

// Appends one test's block: citation, reject rule, simulated distribution, observed value with p
// and its SE, the reading of extreme p, then c-hat. The argument what names the statistic inside
// p[...].
void Block(std::string& t, const GofStatistic& g, const std::string& cite, const char* what,
           const char* simulated, const char* observed, const char* chatLabel) {
  const std::string crlf = rt::vbCrLf;
  const std::string p = std::string("cumulative p[") + what + "]";
  t += cite + crlf;
  t += "You can reject this model if the " + p +
       " is outside your acceptance range (e.g., 0.025 < p < 0.975)" + crlf;
  t += std::string(simulated) + " n:" + rt::Format(static_cast<double>(g.n), " ###0") +
       "; Mean:" + rt::Format(g.mean, " ###0.000") + "; SD:" + Or(g.sd, " ###0.000", " Undefined") +
       "; Minimum:" + rt::Format(g.min, " ###0.000") + "; Maximum:" +
       rt::Format(g.max, " ###0.000") + crlf;
  t += std::string(observed) + rt::Format(g.observed, " ###0.000") + "; Cumulative p[" + what +
       "]:" + rt::Format(g.p, " #0.000") + "; SE cumulative p[" + what +
       "]:" + rt::Format(g.pSE, " #0.000") + crlf;
  t += crlf;
  t += "A very small value for " + p +
       " (e.g., < 0.025) when n is large suggests the model underfits the data (fits too "
       "poorly)" +
       crlf;
  t += "A very large value for " + p +
       " (e.g., > 0.975) when n is large suggests the model overfits  the data (fits too well)" +
       crlf;
  t += crlf;
  t += std::string(chatLabel) + Or(g.chat, "###0.00", "Uncalculated") + " SE: " +
       Or(g.chatSE, "###0.00", "Uncalculated") + crlf;
}

}  // namespace

std::string GOF_Report(const GofStatistic& pearson, const GofStatistic& deviance) {
  std::string t;
  Block(t, pearson,
        "Pearson-deviates goodness-of-fit randomization test (a parametric bootstrap of the "
        "observed statistic; Efron and Tibshirani 1993, An Introduction to the Bootstrap):",
        "Pearson-deviates", "Simulated sum of Pearson-deviates>",
        "Observed sum of Pearson-deviates>", "A Pearson-deviates-based estimate of c-hat is: ");
  t += rt::vbCrLf;
  Block(t, deviance,
        "Deviance goodness-of-fit randomization test (a parametric bootstrap of the observed "
        "statistic; Efron and Tibshirani 1993, An Introduction to the Bootstrap):",
        "Deviance", "Simulated sum of Deviances>", "Observed sum of Deviances>",
        "A deviance-based estimate of c-hat is: ");
  return t;
}

std::optional<GofResult> Run_GOF_Randomization(const modTALIV& m, rt::Random& random, long n,
                                               const GofRun& run) {
  double obsPearson = 0, obsDeviance = 0;
  GOF_Observed(m, obsPearson, obsDeviance);
  // Reseeded once, after the observed sums and before any round draws.
  random.Randomize();
  run.yield();
  // A negative n gives empty vectors and no rounds, so both statistics then have n = 0.
  std::vector<double> simPearson(static_cast<std::size_t>(std::max(0L, n)), 0.0);
  std::vector<double> simDeviance(simPearson.size(), 0.0);
  for (long r = 1; r <= n; ++r) {
    run.status("Pearson-deviates & Deviance: Performing randomization # " + std::to_string(r) +
               " of " + std::to_string(n));
    run.yield();
    // Round r's sums live in slot r - 1. run.draw is handed both slots, which start at 0, with the
    // previous visit's observed count and the brood's fitted terms.
    double& sp = simPearson[static_cast<std::size_t>(r - 1)];
    double& sd = simDeviance[static_cast<std::size_t>(r - 1)];
    for (long y = m.FirstYear; y <= m.LastYear; ++y)
      for (long b = 1; b <= m.NBroodsInYear(y); ++b) {
        const long nv = m.BestVisitPred.VisitHi(b, y);
        for (long v = 1; v <= nv; ++v) {
          run.yield();
          if (Visit_Evaluated(m, b, v, y)) {
            int16_t drawn = 0;
            run.draw(static_cast<int16_t>(b), static_cast<int16_t>(v), static_cast<int16_t>(y),
                     m.ObsCount(b, v - 1, y), m.BestVisitPredRandom(b, v, y),
                     m.BestVisitPredCorr(b, v, y), sp, sd, drawn, m.BestPredHatchedRandom(b, y),
                     m.BestPredHatchedCorr(b, y), m.BestHatchSpanTermA(b, y),
                     m.BestHatchSpanTermB(b, y), m.BestHatchSpanTermC(b, y),
                     m.BestHatchSpanTermD(b, y));
          }
          run.yield();
          // Checked after every visit, so a stop takes effect within one visit; the partial round
          // is dropped and no result is returned.
          if (run.aborted()) {
            run.status("");  // no count of a run that has stopped stays shown
            return std::nullopt;
          }
        }
      }
    run.status("");
    run.yield();
  }
  return GofResult{GOF_Statistic(obsPearson, simPearson), GOF_Statistic(obsDeviance, simDeviance)};
}

}  // namespace ostrivel
