// The Bayesian priors' services.
#include "priors/install.h"

#include "priors/frmLoadPriors.h"
#include "priors/prior_file.h"
#include "priors/prior_penalty.h"

namespace ostrivel {

void Install_Priors(App& app) {
  auto& s = app.services;
  s.ShowLoadPriors = [&app] { Open_PriorsEntry(app); };
  s.Save_Priors = [&app] { return Save_Priors(app); };
  // Scaled by CovConstant, which is 0 (and so is the penalty) until the user
  // has entered the covariance constant.
  s.Calc_PriorPenalty = [&app](rt::Array<double>& X) { Calc_PriorPenalty(app, X); };
}

}  // namespace ostrivel
