/*
 * Turns the bootstrap accumulators' sums into the figures of the closing report, then formats
 * them. BootReport_Figures derives the mean and standard deviation of the replicates' deviances,
 * c-hat as the original deviance over that mean, its standard error, and the cumulative p with its
 * error. BootGOF_Text calls it and writes the tolerance line, one line per adjustable parameter,
 * the deviance figures, c-hat and, for more than one replicate, p and the reject counts.
 */
#include "model/bootstrap/boot_report.h"

#include <algorithm>
#include <cmath>

#include "framework/numeric.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/format.h"

namespace ostrivel {

namespace {

constexpr const char* kCrLf = "\r\n";

// Mean and standard deviation (divisor n) of a sum and a sum of squares.
void MeanSD(double sum, double sumSq, int n, double& mean, double& sd) {
  // Population figures: the variance is sumSq/n minus the squared mean, and a value that rounding
  // takes below 0 counts as 0. With sum 6, sumSq 20 and n 2: mean 3, variance 10 - 9 = 1, sd 1.
  mean = sum / n;
  sd = std::sqrt(std::max(0.0, sumSq / n - mean * mean));
}

}  // namespace

BootReportFigures BootReport_Figures(const BootAccumulators& acc, int nBoot) {
  BootReportFigures f;
  // With no replicates every figure stays 0 and CHatDefined stays false, so no division by zero
  // happens.
  if (nBoot < 1) return f;
  MeanSD(acc.BootDevSum, acc.BootDevSumSq, nBoot, f.DevMean, f.DevSD);
  // A mean deviance of 0 makes the ratio infinite or NaN; both cases leave c-hat undefined.
  const double ratio = acc.OrigDeviance() / f.DevMean;
  f.CHatDefined = f.DevMean != 0 && std::isfinite(ratio);
  if (f.CHatDefined) {
    // Rounded to two decimals by adding 0.5 to 100 times the ratio and taking rt::Int. For a ratio
    // of 1.234 this gives 123.9, then 123, then 1.23.
    f.CHat = rt::Int(100 * ratio + 0.5) / 100;
    // The standard error scales the rounded c-hat by the deviances' relative spread, rounded the
    // same way. For CHat 1.23, SD 4 and mean 20: 0.246, then 24.6 + 0.5 gives 25, then 0.25.
    f.CHatSE = rt::Int(100 * f.CHat * f.DevSD / f.DevMean + 0.5) / 100;
  }
  if (nBoot > 1) {
    // P is the share of accepted replicates counted in BootDevExceed. Its binomial standard error
    // uses divisor nBoot - 1, which is why this block needs nBoot > 1. For P 0.1 and nBoot 101:
    // sqrt(0.09 / 100) = 0.03.
    f.P = acc.BootDevExceed / nBoot;
    f.PSE = std::sqrt(std::max(0.0, (1 - f.P) * f.P / (nBoot - 1)));
  }
  return f;
}

std::string BootGOF_Text(const BootAccumulators& acc, const BootReportInput& in,
                         const rt::Array<int16_t>& adjMap,
                         const rt::Array<std::string>& parDescription) {
  const int nb = in.NBoot;
  const BootReportFigures f = BootReport_Figures(acc, nb);
  // The block opens with a line end, which closes the report text it is appended to.
  std::string t = kCrLf;
  t += "Results from execution of " + std::to_string(nb) + " parametric bootstraps:" + kCrLf +
       kCrLf;
  // A tolerance of 0 prints no minimiser line. A positive value is an absolute tolerance; a
  // negative one is relative and is printed as its magnitude.
  if (in.ConvergenceTC != 0) {
    t += std::string("Minimizer: ") + (in.BootUsesMarquardt ? "Marquardt;" : "Simplex;");
    if (in.ConvergenceTC > 0)
      t += "  Absolute tolerance for convergence: " + rt::Format(in.ConvergenceTC, "0.000000");
    else
      t += "  Relative tolerance for convergence: " +
           rt::Format(std::fabs(in.ConvergenceTC), "0.000000");
    t += std::string(kCrLf) + kCrLf;
  }
  for (int k = 1; k <= acc.NAdj(); ++k) {
    double mean = 0, sd = 0;
    MeanSD(acc.BootParamSum(k), acc.BootParamSumSq(k), nb, mean, sd);
    // k is the slot among the adjustable parameters. adjMap turns it into the parameter's number,
    // falling back to k itself when the map has no entry. The description is empty when none
    // exists.
    const int16_t par = adjMap.Contains(k) ? adjMap(k) : static_cast<int16_t>(k);
    const std::string description =
        parDescription.Contains(par) ? parDescription(par) : std::string();
    t += "Parameter # " + rt::Format(par, "000") + " Mean: " +
         RJust(rt::Format(mean, "0.0000000  "), 14) + " SD: " +
         RJust(rt::Format(sd, "0.0000000  "), 14) + description + kCrLf;
  }
  t += kCrLf;
  t += "Original data Deviance (-2lnL):          " +
       RJust(rt::Format(acc.OrigDeviance(), "####0.00"), 10) + kCrLf + kCrLf;
  t += "Bootstrapped data Deviance (-2lnL) Mean: " + RJust(rt::Format(f.DevMean, "####0.00"), 10) +
       "     SD: " + RJust(rt::Format(f.DevSD, "####0.00  "), 10) + "Min:     " +
       RJust(rt::Format(acc.BootDevMin, "####0.00"), 10) + "     Max: " +
       RJust(rt::Format(acc.BootDevMax, "####0.00  "), 10) + kCrLf + kCrLf;
  // An undefined c-hat prints " Undefined" in place of both the value and its standard error.
  t += "A parametric deviance-based estimate of c-hat is: " +
       (f.CHatDefined ? rt::Format(f.CHat, "###0.00") : std::string(" Undefined")) + " SE: " +
       (f.CHatDefined ? rt::Format(f.CHatSE, "###0.00") : std::string(" Undefined")) + kCrLf;
  // The p value, its reading and the reject counts appear only when there is more than one
  // replicate. Each reject line appears only when its count is above 0.
  if (nb > 1) {
    t += kCrLf;
    t += std::string("Method: the original deviance among the deviances of data sets simulated "
                     "from the fitted model (parametric bootstrap; Efron and Tibshirani 1993, An "
                     "Introduction to the Bootstrap, Chapman & Hall)") +
         kCrLf;
    t += std::string("You can reject this model if the cumulative p[Deviance] is outside your "
                     "acceptance range (e.g., 0.025 < p < 0.975)") +
         kCrLf + kCrLf;
    t += "Cumulative p[Deviance]:" + rt::Format(f.P, " #0.000") +
         "; SE cumulative p[Deviance]:" + rt::Format(f.PSE, " #0.000") + kCrLf + kCrLf;
    t += std::string("A very small value for cumulative p[Deviance] (e.g., < 0.025) when n is "
                     "large suggests the model underfits the data (fits too poorly)") +
         kCrLf;
    t += std::string("A very large value for cumulative p[Deviance] (e.g., > 0.975) when n is "
                     "large suggests the model overfits  the data (fits too well)") +
         kCrLf + kCrLf;
    if (in.InversionRejects > 0)
      t += "The number of bootstraps rejected due to a maxtrix inversion failure was " +
           RJust(rt::Format(in.InversionRejects, "####0"), 8) + kCrLf;
    t += kCrLf;
    if (in.PenaltyRejects > 0)
      t += "The number of bootstraps rejected due to a penalty being added to the Deviance was " +
           RJust(rt::Format(in.PenaltyRejects, "####0"), 8) + kCrLf;
    t += kCrLf;
    if (in.SimulationRejects > 0)
      t += "The number of bootstraps rejected because the data could not be simulated was " +
           RJust(rt::Format(in.SimulationRejects, "####0"), 8) + kCrLf + kCrLf;
    if (in.SearchRejects > 0)
      t += "The number of bootstraps rejected because the estimation failed was " +
           RJust(rt::Format(in.SearchRejects, "####0"), 8) + kCrLf + kCrLf;
    if (in.BootPenaltySum > 0)
      t += "The 'penalty rejected' bootstraps included penalties summing to " +
           RJust(rt::Format(in.BootPenaltySum, "0.0000000E+00"), 16) + kCrLf;
    t += kCrLf;
  }
  return t;
}

}  // namespace ostrivel
