#pragma once
// Special functions.

namespace ostrivel {

// ln Gamma(x), x > 0: six-term Lanczos series, reflection below 1. For
// x <= 0 (outside the domain) the reflection may need the logarithm of a
// number that is not positive: rt::InvalidCallError.
double LnGamma(double x);

// Standard normal distribution function (Chebyshev form of erfc).
double NormalCDF(double x);

}  // namespace ostrivel
