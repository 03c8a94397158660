#pragma once
// Special functions.

namespace ostrivel {

// ln Gamma(x), x > 0: six-term Lanczos series, reflection below 1. For
// x <= 0 (outside the domain) the reflection may need the logarithm of a
// number that is not positive: rt::InvalidCallError.
double LnGamma(double x);

// The same series as LnGamma split in two, ln Gamma(x) = t + ln f, so that
// a sum and difference of several values needs one logarithm: the sum and
// difference of their t plus the logarithm of the product and quotient of
// their f. t is the series' (x - 0.5) ln(x + 4.5) - (x + 4.5); f is
// 2.50662827465 ser(x), ser's six fractions over one denominator; below 1
// the reflection's factor pi (1 - x) / sin(pi (1 - x)) joins f, and t is
// that of 2 - x, negated. The values differ from LnGamma's by rounding only
// (a few units in the last place of the larger of 1 and ln Gamma). For
// 0 < x < 1E15 only: the caller takes LnGamma elsewhere (and its errors).
struct LnGammaParts {
  double t, f;
};
LnGammaParts SplitLnGamma(double x);

// Standard normal distribution function (Chebyshev form of erfc).
double NormalCDF(double x);

}  // namespace ostrivel
