#pragma once
#include <memory>

#include "framework/app.h"
#include "plots/plotting.h"

namespace ostrivel {

// Installs the plots' interface with windows and module variables of its own.
void Install_Plots(App& app);
// The same with the plotting object given (tests keep it to look inside).
void Install_Plots(App& app, std::shared_ptr<plots::Plotting> plotting);

}  // namespace ostrivel
