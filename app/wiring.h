#pragma once
#include "framework/app.h"
namespace ostrivel {
// Installs every subsystem's services into the application object, and
// the main menu's and the initialisation window's side of the menu port.
void Wire(App& app);
}
