#include "numerics/special.h"

#include <cmath>

#include "platform/runtime/errors.h"

namespace ostrivel {

double LnGamma(double x) {
  static constexpr double kC[6] = {76.18009173,  -86.50532033,  24.01409822,
                                   -1.231739516, 0.00120858003, -5.36382E-06};
  const double z = x >= 1 ? x : 2 - x;
  double y = z - 1;
  double tmp = y + 5.5;
  tmp = (y + 0.5) * std::log(tmp) - tmp;
  double ser = 1;
  for (double c : kC) {
    y = y + 1;
    ser = ser + c / y;
  }
  const double g = tmp + std::log(2.50662827465 * ser);
  if (x >= 1) return g;
  // Reflection for x < 1. Outside the domain (x <= 0) the logarithm's
  // argument can be 0 or negative: the run time's invalid-call error.
  const double pi = 4 * std::atan(1.0);
  return rt::Log(pi * (1 - x) / (std::sin(pi * (1 - x)) * std::exp(g)));
}

namespace {

// ser(z) = 1 + sum of c_i / (z + i), i = 0 .. 5 (LnGamma's coefficients),
// over one denominator: P(z) / Q(z), Q(z) = z (z + 1) .. (z + 5). P's
// coefficients, lowest first, are Q's plus the sum of c_i times those of
// Q / (z + i); all are positive, so that Horner's rule keeps P's rounding
// small for every z >= 1.
struct SeriesNumerator {
  double p[7] = {};
  constexpr SeriesNumerator() {
    constexpr double c[6] = {76.18009173,  -86.50532033,  24.01409822,
                             -1.231739516, 0.00120858003, -5.36382E-06};
    double q[7] = {1, 0, 0, 0, 0, 0, 0};
    for (int j = 0; j < 6; ++j)
      for (int k = j + 1; k >= 0; --k) q[k] = (k > 0 ? q[k - 1] : 0) + q[k] * j;
    for (int k = 0; k < 7; ++k) p[k] = q[k];
    for (int i = 0; i < 6; ++i) {
      double r[7] = {1, 0, 0, 0, 0, 0, 0};
      int degree = 0;
      for (int j = 0; j < 6; ++j) {
        if (j == i) continue;
        ++degree;
        for (int k = degree; k >= 0; --k) r[k] = (k > 0 ? r[k - 1] : 0) + r[k] * j;
      }
      for (int k = 0; k < 6; ++k) p[k] += c[i] * r[k];
    }
  }
};
constexpr SeriesNumerator kSeriesP{};

// t and f of z >= 1.
inline LnGammaParts SeriesParts(double z) {
  const double* p = kSeriesP.p;
  double num = p[6];
  for (int k = 5; k >= 0; --k) num = num * z + p[k];
  const double den = z * (z + 1) * (z + 2) * (z + 3) * (z + 4) * (z + 5);
  const double tmp = z + 4.5;
  return {(z - 0.5) * std::log(tmp) - tmp, 2.50662827465 * num / den};
}

}  // namespace

LnGammaParts SplitLnGamma(double x) {
  if (x >= 1) return SeriesParts(x);
  // Reflection: ln(pi (1 - x) / sin(pi (1 - x))) - ln Gamma(2 - x), with
  // the sine of the same rounded argument as LnGamma's.
  const LnGammaParts g = SeriesParts(2 - x);
  const double pi = 4 * std::atan(1.0);
  return {-g.t, pi * (1 - x) / (std::sin(pi * (1 - x)) * g.f)};
}

double NormalCDF(double x) {
  static constexpr double kC[11] = {0,           -1.26551223, 1.00002368,  0.37409196,
                                    0.09678418,  -0.18628806, 0.27886807,  -1.13520398,
                                    1.48851587,  -0.82215223, 0.17087277};
  const double z = std::fabs(x) / std::sqrt(2.0);
  const double t = 1 / (1 + z / 2);
  double s = 0;
  for (int k = 10; k >= 2; --k) s = (s + kC[k]) * t;
  const double e = t * std::exp(s + kC[1] - z * z);  // erfc(z)
  if (x < 0) return e / 2;
  return (1 - e) / 2 + 0.5;
}

}  // namespace ostrivel
