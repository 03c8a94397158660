#pragma once
// Small helpers the minimisers share.
#include <cmath>
#include <string>

#include "framework/app.h"
#include "framework/evaluation.h"  // Evaluation_ErrorText
#include "platform/runtime/errors.h"

namespace ostrivel {

// Sets panel i (1..4) of the progress status bar stbMain5.
void Set_ProgressPanel(App& app, int i, const std::string& text);
// Clears panels 1 to 4 of stbMain5, in that order.
void Clear_ProgressPanels(App& app);


// A search whose best objective or best point is not a number (NaN or an
// infinity) has found nothing: it fails like a run-time error of the model
// (the start values restored, the user told), and no report or file
// receives the values. Raises OverflowError then.
inline void Require_FiniteEnd(double objective, const double* x, long n) {
  bool finite = std::isfinite(objective);
  for (long j = 0; j < n && finite; ++j) finite = std::isfinite(x[j]);
  if (!finite)
    throw rt::OverflowError("The search ended on an objective or a parameter value that is not a number");
}

}  // namespace ostrivel
