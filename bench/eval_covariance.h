#pragma once
// ostrivel-eval --covariance FILE: the main menu's covariance command run
// headless on the loaded model and algorithm data.
#include <optional>
#include <string>

#include "framework/app.h"

namespace ostrivel::bench {

struct EvalFailure {
  int status;
  std::string message;
};

// Runs the covariance core with the choices of a user who takes every
// default (Default_CovarianceOptions: numerical covariances, the default grid
// factors, the constant 0.5, not optimistic) on the parameters as they
// stand. Then shows the report and writes it to file exactly as "Save
// covariance results as..." does (one save header pair), and prints
// se.<n>.<g>= for every free parameter n and grid g = 1, 2, 3 (-1 where the
// grid gave no results). Nothing on success.
std::optional<EvalFailure> Run_Covariance(App& app, const std::string& file);

}  // namespace ostrivel::bench
