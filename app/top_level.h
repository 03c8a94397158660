#pragma once
// The top-level handler: an error that no handler below caught is reported,
// as the old run time did, and the program goes on, the user keeping the
// data and the windows. A programming error (rt::ProgrammingError) always
// ends here, since no handler of run-time errors can catch it.
#include <exception>
#include <string>

namespace ostrivel {

class App;

// The report of an error no handler caught: "Run-time error '9':" and the
// message for the run time's errors and programming errors, "Unexpected
// error:" and the message for any other.
std::string Unhandled_ErrorText(const std::exception& e);

// Whatever operation was running has stopped: the running flags are cleared
// and the "Main menu" item of the Application menu brings the main menu back.
void Recover_FromUnhandledError(App& app);

// Runs `run` under the top-level handler: an error that escaped it is given
// to `report` (its text from Unhandled_ErrorText), then the running operation
// is stopped (when `app` is set). Returns false after such an error.
template <class Run, class Report>
bool Run_TopLevel(App* app, Run&& run, Report&& report) {
  try {
    run();
    return true;
  } catch (const std::exception& e) {
    report(Unhandled_ErrorText(e));
    if (app) Recover_FromUnhandledError(*app);
  }
  return false;
}

}  // namespace ostrivel
