#pragma once
// The parameter set sized for a freshly initialised model, and the hold an
// evaluation keeps on it while it runs.
#include <functional>

#include "framework/app.h"

namespace ostrivel {

// Sizes every per-parameter array afresh to 0 To NPar: values and steps 0,
// every fuse code "~~", every prior "U" with its terms unset (1E-100, "Unused").
// ParDescription is the model's (task 0 sizes and fills it).
void Size_ParameterSet(App& app);

// The values, steps and fuse codes of the parameter set.
struct ParameterSnapshot {
  rt::Array<double> values, steps;
  rt::Array<std::string> fuses;
};

// An evaluation that moves parameters about while it runs (a profile, a
// posterior) holds the set as it stood when it began. However the evaluation
// ends (completed, interrupted, a model error, the program quit), the
// destructor puts every value, step and fuse code back; a save offered
// meanwhile writes the held set (Save_WithHeldParameters). Holds nest: only
// the outermost one counts.
class HeldParameterSet {
 public:
  explicit HeldParameterSet(App& app);
  ~HeldParameterSet();
  // Puts the set back now (the evaluation's way out) and ends the hold.
  void Release();
  HeldParameterSet(const HeldParameterSet&) = delete;
  HeldParameterSet& operator=(const HeldParameterSet&) = delete;

 private:
  modOstrivel& fw_;
  ParameterSnapshot held_;
  bool outermost_ = false;
};

// Runs `save` with the parameter set an evaluation holds in place (the set as
// it stood when the evaluation began), then puts the running values back;
// without a hold, `save` sees the set as it is. Returns what `save` returns.
bool Save_WithHeldParameters(App& app, const std::function<bool()>& save);

}  // namespace ostrivel
