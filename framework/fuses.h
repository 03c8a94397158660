#pragma once
// Fuse groups and the list of adjustable parameters.
#include "framework/app.h"

namespace ostrivel {

// Each works on the framework module alone; the forms over the application
// are for its windows and older callers.
void Setup_Fuses(modOstrivel& fw);
// How the fuse groups are applied, filled by the caller from its run's mode.
// Profiling: the evaluation belongs to a maximum-likelihood or Bayesian
// evaluation, where the parameter held fixed (ProfiledPar, step 0) becomes its
// group's source from its own position on.
struct FuseOptions {
  bool Profiling = false;
};
// The options of the framework's present mode: profiling while MLModeOn or
// BayesModeOn is on.
FuseOptions Fuse_Options(const modOstrivel& fw);
void Apply_Fuses(modOstrivel& fw, rt::Array<double>& P, const FuseOptions& options);
void Pack_Adjustable(modOstrivel& fw);
inline void Setup_Fuses(App& app) { Setup_Fuses(app.fw); }
inline void Pack_Adjustable(App& app) { Pack_Adjustable(app.fw); }

}  // namespace ostrivel
