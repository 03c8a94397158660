#pragma once
// The prior penalty: the prior terms of the parameters
// (numerics/prior_terms.h), summed and scaled into objective units.
#include "framework/app.h"
#include "numerics/prior_terms.h"

namespace ostrivel {

// ParPenalty(1..NPar) := the term of each parameter of the full vector X;
// PriorPenalty := CovConstant (framework module) x their sum.
void Calc_PriorPenalty(App& app, const rt::Array<double>& X);

}  // namespace ostrivel
