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
