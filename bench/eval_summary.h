#pragma once
// ostrivel-eval --summary FILE [--randomizations R]: the main menu's
// "Single model results summary" run headless on the loaded model and
// algorithm data.
#include <optional>
#include <string>

#include "bench/eval_covariance.h"
#include "framework/app.h"

namespace ostrivel::bench {

// Runs the summary with the options of a user who chooses R randomisations,
// the partition listing (form A) and no plots, and no bootstrap; writes the summary text to file exactly as "Save results
// summary as..." does, and prints k=, n=, aicc=, ess.eggs=, ess.juveniles=,
// gof.pearson.p=, gof.deviance.p= and chat= (the deviance-based c-hat):
// numbers with 17 significant digits, "undefined" where the value is
// undefined and "unavailable" where the test did not run. app.ports must be
// ConsolePorts. Nothing on success.
std::optional<EvalFailure> Run_Summary(App& app, const std::string& file, int randomizations);

}  // namespace ostrivel::bench
