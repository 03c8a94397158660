#pragma once
#include <memory>

#include "framework/app.h"
#include "minimisers/state.h"

namespace ostrivel {

// Installs the minimisers' interface with a fresh state of their own.
void Install_Minimisers(App& app);
// The same with the state given (tests keep it to look inside).
void Install_Minimisers(App& app, std::shared_ptr<MinimiserState> state);

// The Marquardt search and its derivative choice (stand-ins: not built yet).
DerivativeChoice Choose_Derivatives(App& app);
SearchOutcome Run_Marquardt(App& app);

// The Marquardt search's work arrays, fresh, for NPar parameters and the
// chosen derivatives (DerivMode): the Hessian and its inverse, the gradient,
// the stencil grid for numerical derivatives, the model's own Hessian and
// gradient for analytical ones.
void Size_MarquardtArrays(modOstrivel& fw);

}  // namespace ostrivel
