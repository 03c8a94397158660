#include "numeric.h"

#include <cmath>

#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"

namespace ostrivel {

std::string RJust(const std::string& text, double width) {
  const long n = rt::CLng(width);  // halves to the even neighbour
  if (n <= 0) return std::string();
  const auto w = static_cast<std::size_t>(n);
  if (text.size() >= w) return text.substr(0, w);
  return std::string(w - text.size(), ' ') + text;
}

std::string RJust(double value, double width) { return RJust(rt::NumText(value), width); }

namespace {
// The t density with 999 degrees of freedom, without its constant.
double TDensity999(double x) { return std::exp(1000 * -0.5 * std::log(1 + x * x / 999)); }
}  // namespace

PValue TwoTailPValue(float tIn) {
  const double t = tIn;
  if (t >= 20) return std::string("<0.0001");
  const double h = (t + 20) / 4000;
  double sum = 0;
  for (int k = 1999; k >= -2000; --k) {
    const double xk = t + (k - 2000) * h;
    sum += (TDensity999(xk) + 4 * TDensity999(xk + h / 2) + TDensity999(xk + h)) * h / 6;
  }
  const double pi = 4 * std::atan(1.0);
  const double F =
      std::exp(LnGamma(500) - LnGamma(499.5) - std::log(std::sqrt(999 * pi))) * sum;
  const double q = 1 - rt::Int(F * 10000 + 0.5) / 10000;
  const double p = rt::Val(rt::Format(q, "0.0000")) * 2;
  if (p < 0.0001) return std::string("<0.0001");
  return p;
}

}  // namespace ostrivel
