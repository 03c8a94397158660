#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "framework/app.h"
#include "model/summary/summary.h"
#include "model/summary/summary_core.h"

namespace ostrivel {

// The results summary; at its end it offers the installed bootstrap.
void Install_Summary(App& app);

// The summary's window adapter with the answers of options (a field left
// empty is asked as the menu's summary asks it): the questions, the summary
// window, the status bar, the plots and the bootstrap offer.
void Summary_InWindow(App& app, const ModelTask& t, const SummaryOptions& o);

// The count draw of the goodness-of-fit test: the simulation's, its
// distributions shared by the rounds of one test.
CountDraw Summary_CountDraw(App& app);

// The value of an answer as a count (its leading number rounded half to
// even); nullopt when it cannot be held in 16 bits.
std::optional<int16_t> Count_Answer(const std::string& text);

}  // namespace ostrivel
