#pragma once
// ostrivel-eval --fit marquardt: the main menu's Marquardt command, headless.
#include <optional>
#include <string>

#include "framework/app.h"
#include "minimisers/state.h"

namespace ostrivel::bench {

// Runs the command on the parameter set as it stands and prints
//   fit=marquardt, objective=, estimate.<n>= (one per adjustable parameter),
//   iterations=, calls=
// with 17 significant digits. Returns the exit status: 0 done (a run that
// stopped at the iteration limit or in frustration says so on standard
// error), 3 the fit failed, 4 nothing to fit.
int Fit_Marquardt(App& app, const MinimiserState& st);

}  // namespace ostrivel::bench
