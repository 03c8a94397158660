/*
 * Declares the hook that installs the simulation service into the app.
 */
#pragma once
#include <string>

#include "framework/app.h"
namespace ostrivel {
void Install_Simulation(App& app);
}
