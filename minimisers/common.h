#pragma once
// Small helpers the minimisers share.
#include <string>

#include "framework/app.h"
#include "framework/evaluation.h"  // Evaluation_ErrorText
#include "platform/runtime/errors.h"

namespace ostrivel {

// Sets panel i (1..4) of the progress status bar stbMain5.
void Set_ProgressPanel(App& app, int i, const std::string& text);
// Clears panels 1 to 4 of stbMain5, in that order.
void Clear_ProgressPanels(App& app);


}  // namespace ostrivel
