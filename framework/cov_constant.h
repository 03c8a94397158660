#pragma once
// The covariance constant: the number c that turns the objective into the
// -ln[likelihood] (c x objective = -ln L). The user enters c; CovConstant
// holds 1/c, so an objective difference divided by CovConstant is a
// difference in -ln L, the inverse Hessian of the objective times
// CovConstant is the covariance matrix, and the prior penalty is scaled by
// it. Asked by the covariance calculator, the maximum-likelihood and the
// Bayesian evaluations, the prior-setting window and the ranking window.
#include <optional>
#include <string>

#include "framework/app.h"

namespace ostrivel {

// Asks for c until the answer is a positive number, then CovConstant := 1/c
// and true. Cancel (the empty answer) gives false and leaves CovConstant as
// it was: the caller ends its dialogue as its own way out does. An answer
// that is not a number says so and asks again. Reads ModelCovConstant and
// NResiduals; with NResiduals > 0 also ObjValue and NCovPar, which form the
// sums-of-squares suggestion. The box stands at 5000, 2000 twips.
bool Enter_CovConstant(App& app);

// "Cannot accept a negative or zero constant; ..." (style 48).
void Warn_InsufficientDF(App& app);

// The constant an answer gives: its leading number when that is positive
// and its reciprocal is a finite number; nothing otherwise (an empty answer
// included).
std::optional<double> CovConstant_Answer(const std::string& answer);

// The sums-of-squares suggestion (NResiduals - NCovPar) / (2 x ObjValue)
// as the box proposes it ("0.0000000E+00"); empty when it cannot be formed
// (ObjValue 0).
std::string SumOfSquares_Suggestion(int32_t NResiduals, int32_t NCovPar, double ObjValue);

}  // namespace ostrivel
