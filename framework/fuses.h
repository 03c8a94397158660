#pragma once
// Fuse groups and the list of adjustable parameters.
#include "framework/app.h"

namespace ostrivel {

// Each works on the framework module alone; the forms over the application
// are for its windows and older callers.
void Setup_Fuses(modOstrivel& fw);
void Apply_Fuses(modOstrivel& fw, rt::Array<double>& P);
void Pack_Adjustable(modOstrivel& fw);
inline void Setup_Fuses(App& app) { Setup_Fuses(app.fw); }
inline void Apply_Fuses(App& app, rt::Array<double>& P) { Apply_Fuses(app.fw, P); }
inline void Pack_Adjustable(App& app) { Pack_Adjustable(app.fw); }

}  // namespace ostrivel
