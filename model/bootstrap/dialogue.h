#pragma once
// The bootstrap at the end of the results summary: the questions, the run,
// its report and the saves of its results.
#include <functional>
#include <optional>
#include <string>

#include "framework/app.h"
#include "model/bootstrap/driver.h"

namespace ostrivel {

// Where the bootstrap report goes: appended to ReportText, and the summary
// window shown with the whole text and its end in view. Default: ReportText only.
struct BootstrapPresenter {
  std::function<void(App&)> ShowReport;
};

// The dialogue with the summary's nine arguments.
void Bootstrap_Dialogue(App& app, BootstrapState& st, const BootstrapHooks& hooks,
                        const BootstrapPresenter& presenter, const ModelTask& t);

// Appends the bootstrap report to ReportText and shows it.
void Report_BootGOF(App& app, const BootstrapState& st, const BootstrapPresenter& presenter);

// The save dialogs and files. Cancel ends a save quietly; any other failure
// is told to the user with the path and the reason. True when a file was written.
bool Save_BootParams(App& app, const BootstrapState& st);
bool Save_BootSurvival(App& app, const BootstrapState& st);

// A count answered in an input box: the text's leading number rounded half
// to even; nullopt when it is below 0 or beyond 32767 (asked again).
std::optional<int16_t> Boot_Count(const std::string& answer);

}  // namespace ostrivel
