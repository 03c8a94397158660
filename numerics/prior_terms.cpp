// The prior families.
//
// Terms outside a family's valid range can come from a priors file (which is
// read without checks). They are settled here so that the penalty is always
// a number:
// - an SD of 0 for the normal, gamma, ln-normal or beta prior makes the prior
//   a point mass at its mean: a wall of 1E+20 x (x - mean)^2;
// - an exponential mean of 0 likewise puts the whole prior at 0;
// - a gamma or ln-normal prior with a mean of 0 or below adds nothing;
// - a gamma prior whose shape is 1 or less has its mode at the foot of the
//   support, taken as 1E-6;
// - a beta prior whose alpha + beta is exactly 2 has its mode at the end its
//   density rises to (uniform when alpha = 1: it adds nothing);
// - a negative SD at a cliff foot counts as its size;
// - a bounded uniform's right foot or right SD that is not a number leaves
//   the right cliff out.
//
// Every term is a number for every prior the checks accept (Check_Prior) and
// every parameter value: a family's direct form is kept wherever it is a
// number; where it is not (the shapes of extreme terms squared beyond the
// range of a Double, or a mode that underflows), the same term is formed in
// a way that stays in range; and a term truly beyond the range of a Double
// (a normal prior a googol of SDs away, a wall at a parameter of 1E+300)
// is held at kPriorCeiling, far above any objective.
#include "numerics/prior_terms.h"

#include <cmath>

#include "numerics/special.h"
#include "platform/runtime/convert.h"

namespace ostrivel {

namespace {

constexpr double kWall = 1E+20;
constexpr double kPriorCeiling = 1E+300;

// A term held within the range of numbers (not a number counts as beyond it).
double Held(double term) {
  if (term > -kPriorCeiling && term < kPriorCeiling) return term;
  return term < 0 ? -kPriorCeiling : kPriorCeiling;
}
constexpr double kLow = 1E-6, kHigh = 0.999999;

double Sq(double v) { return v * v; }

// A left-side cliff at `foot` with SD `sd` (a hard wall when sd is 0).
double LeftCliff(double x, double foot, double sd) {
  sd = std::fabs(sd);
  if (sd == 0) return x < foot ? kWall * Sq(x - foot) : 0;
  const double z = (x - foot) / sd;
  const double p = NormalCDF(z);
  return p > 0 ? -std::log(p) : kWall * Sq(z);
}

// A right-side cliff at `foot` with SD `sd`, added to `term` (replacing it
// with the hard wall when sd is 0 and x is beyond the foot).
double RightCliff(double term, double x, double foot, double sd) {
  sd = std::fabs(sd);
  if (sd == 0) return x > foot ? kWall * Sq(x - foot) : term;
  const double z = (x - foot) / sd;
  const double p = NormalCDF(z);
  return term + (1 - p > 0 ? -std::log(1 - p) : kWall * Sq(z));
}

double Normal(double x, double mean, double sd) {
  if (sd == 0) return kWall * Sq(x - mean);
  return 0.5 * Sq((x - mean) / sd);
}

double Gamma(double x, double mean, double sd) {
  if (x < kLow) return kWall * Sq(x - kLow);
  if (sd == 0) return kWall * Sq(x - mean);
  if (!(mean > 0)) return 0;
  const double a = Sq(mean / sd);
  const double t = std::fabs(Sq(sd) / mean);
  double m = (a - 1) * t;
  if (!(m > 0)) m = kLow;
  auto g = [&](double y) { return y / t + (1 - a) * std::log(y); };
  const double direct = g(x) - g(m);
  if (std::isfinite(direct)) return direct;
  // The scale SD^2 / mean as SD x (SD / mean), which stays in range when
  // the SD's square does not; the differences before the products.
  const double scale = std::fabs(sd * (sd / mean));
  double mode = (a - 1) * scale;
  if (!(mode > 0)) mode = kLow;
  return (x - mode) / scale + (1 - a) * (std::log(x) - std::log(mode));
}

double Exponential(double x, double mean) {
  if (x <= 0) return kWall * Sq(x);
  if (mean == 0) return kWall * Sq(x);
  return x / std::fabs(mean);
}

double LnNormal(double x, double mean, double sd) {
  if (x < kLow) return kWall * Sq(x - kLow);
  if (sd == 0) return kWall * Sq(x - mean);
  if (!(mean > 0)) return 0;
  const double sigma = std::sqrt(std::log(Sq(mean) + Sq(sd)) - 2 * std::log(mean));
  const double mu = std::log(mean) - Sq(sigma) / 2;
  const double m = std::exp(mu - Sq(sigma));
  auto h = [&](double y) { return 0.5 * Sq((std::log(y) - mu) / sigma) + std::log(y); };
  const double direct = h(x) - h(m);
  if (std::isfinite(direct)) return direct;
  // In logarithms throughout: sigma^2 = ln(1 + (SD / mean)^2), the mode's
  // logarithm mu - sigma^2, and h(x) - h(mode) = ((ln x - ln mode) / sigma)^2 / 2.
  const double r = std::fabs(sd / mean);
  double s;
  if (r < 1E-100)
    s = r;  // ln(1 + r^2) = r^2 to the last bit
  else if (r > 1E+100)
    s = std::sqrt(2 * std::log(r));  // ln(1 + r^2) = 2 ln r to the last bit
  else
    s = std::sqrt(std::log1p(r * r));
  const double lnMode = std::log(mean) - 1.5 * Sq(s);
  return 0.5 * Sq((std::log(x) - lnMode) / s);
}

double Beta(double x, double mean, double sd) {
  if (x < kLow) return kWall * Sq(x - kLow);
  if (x > kHigh) return kWall * Sq(x - kHigh);
  if (sd == 0) return kWall * Sq(x - mean);
  const double v = mean - Sq(mean);
  const double alpha = mean * (v - Sq(sd)) / Sq(sd);
  const double beta = (1 - mean) * (v - Sq(sd)) / Sq(sd);
  const double denominator = 2 - alpha - beta;
  double m;
  if (denominator == 0) {
    if (alpha == 1) return 0;  // alpha = beta = 1: the uniform density
    m = alpha < 1 ? kLow : kHigh;
  } else {
    m = (1 - alpha) / denominator;
  }
  if (m < kLow) m = kLow;
  if (m > kHigh) m = kHigh;
  auto k = [&](double y) { return (1 - alpha) * std::log(y) + (1 - beta) * std::log(1 - y); };
  const double direct = k(x) - k(m);
  if (std::isfinite(direct)) return direct;
  // Shapes so large that their products with the logarithms leave the range
  // of numbers: the logarithms' differences first.
  return (1 - alpha) * (std::log(x) - std::log(m)) +
         (1 - beta) * (std::log1p(-x) - std::log1p(-m));
}

double Family_Term(const std::string& type, double x, double P1, double P2, const std::string& P3,
                   const std::string& P4) {
  if (type == "U") return 0;
  if (type == "N") return Normal(x, P1, P2);
  if (type == "G") return Gamma(x, P1, P2);
  if (type == "E") return Exponential(x, P1);
  if (type == "L") return LnNormal(x, P1, P2);
  if (type == "B") return Beta(x, P1, P2);
  if (type == "S") return LeftCliff(x, P1, P2);
  if (type == "D") return RightCliff(0, x, P1, P2);
  if (type == "T") {
    const double term = LeftCliff(x, P1, P2);
    if (!rt::IsNumeric(P3) || !rt::IsNumeric(P4)) return term;
    return RightCliff(term, x, rt::CDbl(P3), rt::CDbl(P4));
  }
  return 0;
}

}  // namespace

double Prior_Term(const std::string& type, double x, double P1, double P2, const std::string& P3,
                  const std::string& P4) {
  return Held(Family_Term(type, x, P1, P2, P3, P4));
}

double Held_PriorTerm(double term) { return Held(term); }

}  // namespace ostrivel
