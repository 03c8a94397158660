#pragma once
#include <string>

#include "framework/app.h"
namespace ostrivel {
void Install_Simulation(App& app);
// Asks for a ".sim" file name (the extension added when the name lacks it)
// and saves the simulated data text there without a header; Cancel writes
// nothing.
void Save_SimulatedData(App& app, const std::string& text);
}
