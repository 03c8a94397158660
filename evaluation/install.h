#pragma once
#include "framework/app.h"
namespace ostrivel {
void Install_Evaluation(App& app);
// The covariance calculator's work arrays, fresh, for NPar parameters: the
// Hessians, gradients and the inversion's work matrices, the grid of stencil
// values (3 per pair) and the results (4 per pair).
void Size_CovarianceArrays(modOstrivel& fw);
}
