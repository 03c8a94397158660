#pragma once
// The choices of a user who takes every default of the covariance command:
// numerical covariances, the default grid factors, the constant 0.5
// (CovConstant 2), not optimistic. For the headless tool, the benchmarks and
// the tests, which run the covariance core with them.
#include "evaluation/covariance_core.h"

namespace ostrivel::bench {

inline CovarianceOptions Default_CovarianceOptions() {
  CovarianceOptions o;
  o.method = CovarianceMethod::Numerical;
  o.gridFactors = {1, 0.1, 0.01};
  o.constant = 0.5;
  o.optimistic = false;
  return o;
}

}  // namespace ostrivel::bench
