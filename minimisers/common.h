#pragma once
// Small helpers the minimisers share.
#include <string>

#include "framework/app.h"
#include "platform/runtime/errors.h"
// The prior review after a minimum or a one function call, when priors are on
// (Review_PriorLikelihoods).
#include "priors/frmReviewPriors.h"

namespace ostrivel {

// Sets panel i (1..4) of the progress status bar stbMain5.
void Set_ProgressPanel(App& app, int i, const std::string& text);
// Clears panels 1 to 4 of stbMain5, in that order.
void Clear_ProgressPanels(App& app);


// The message shown when a run-time error of the model ends an operation:
// what went wrong, its likely cause and what became of the parameter values.
// `during` names the operation ("the one function call").
std::string Evaluation_ErrorText(const rt::RuntimeError& e, const std::string& during);

}  // namespace ostrivel
