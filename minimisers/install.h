#pragma once
#include <memory>

#include "framework/app.h"
#include "minimisers/state.h"

namespace ostrivel {

// Installs the minimisers' interface with a fresh state of their own.
void Install_Minimisers(App& app);
// The same with the state given (tests keep it to look inside).
void Install_Minimisers(App& app, std::shared_ptr<MinimiserState> state);

}  // namespace ostrivel
