#pragma once
// ostrivel-eval --priors FILE: the Bayesian priors file read as the priors
// entry window reads it, the covariance constant 2 (the constant 0.5 this
// model suggests for its -2 ln L objective) and priors on when some parameter
// has one, so that the evaluation and the fit add the prior penalty.
#include <string>

#include "framework/app.h"
#include "priors/frmLoadPriors.h"
#include "priors/prior_file.h"

namespace ostrivel::bench {

// False when the file could not be used (its message has been shown).
inline bool Load_PriorsFile(App& app, const std::string& path) {
  auto& fw = app.fw;
  fw.PriorsFileName = path;
  if (Load_Priors(app) != PriorsLoad::Loaded) return false;
  Set_PriorsBaseName(app);
  fw.CovConstant = 2;
  fw.BayesPriorsOn = Any_PriorSet(app) ? "on" : "off";
  return true;
}

}  // namespace ostrivel::bench
