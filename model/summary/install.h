#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "framework/app.h"
#include "model/summary/summary.h"

namespace ostrivel {

// The results summary; at its end it offers the installed bootstrap.
void Install_Summary(App& app);

// The count draw of the goodness-of-fit test: the simulation's, its
// distributions shared by the rounds of one test.
CountDraw Summary_CountDraw(App& app);

// The value of an answer as a count (its leading number rounded half to
// even); nullopt when it cannot be held in 16 bits.
std::optional<int16_t> Count_Answer(const std::string& text);

}  // namespace ostrivel
