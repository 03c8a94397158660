#pragma once
// The covariance calculator: the user chooses analytical or numerical
// covariances, may edit values and steps, sets three grid factors and the
// covariance constant; the objective is evaluated at the current values,
// a Hessian of the free parameters is built on each of three grids (or taken
// from the model's analytical derivatives) and inverted into a covariance
// matrix; then the chooser window opens.
#include <optional>
#include <string>

#include "evaluation/covariance_core.h"
#include "framework/app.h"

namespace ostrivel {

// Runs the whole covariance dialogue and calculation. Returns true when the
// run completed and the chooser frmCovDisplay is open, false when the user
// cancelled it (the main menu is then shown again) or the objective could
// not be evaluated at the current values (the user is told why).
bool Calc_Covariance(App& app);

// The dialogue before the calculation: the method, the explanation, the
// editor and the grid factors, in that order; none when the user cancelled.
std::optional<CovarianceOptions> Ask_CovarianceOptions(App& app);
// The windows' callbacks: status panels of the main window, the covariance
// pane, its stop button and the questions in message and input boxes.
CovarianceCallbacks Covariance_WindowCallbacks(App& app);

// The quick diagonal-only Hessian? OptimisticSEs := the answer is Yes.
void Ask_OptimisticSEs(App& app);

// The method question's prompt.
std::string CovMethod_Prompt();
// The explanation before the editor.
std::string CovExplanation_Prompt();
// The grid-factor box's prompt for grid g and the confirmation's prompt,
// with the factors as they stand.
std::string GridFactor_Prompt(const modOstrivel& fw, int g);
std::string GridFactors_Confirmation(const modOstrivel& fw);

// The free list: NAdj and NCovPar = the number of parameters with a
// non-zero CovSteps; FreeToPar and ParToFree map between free index and
// parameter number.
void Make_FreeList(modOstrivel& fw);

}  // namespace ostrivel
