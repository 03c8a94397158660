#pragma once
#include "framework/app.h"
namespace ostrivel {
void Install_Bootstrap(App& app);
}
