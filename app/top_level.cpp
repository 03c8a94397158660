/*
 * Builds the report text for an error that no handler caught, and clears the running flags once it
 * has been reported.
 */
#include "app/top_level.h"

#include "framework/app.h"
#include "framework/frmMain.h"
#include "platform/runtime/errors.h"

namespace ostrivel {

std::string Unhandled_ErrorText(const std::exception& e) {
  int number = 0;
  if (const auto* r = dynamic_cast<const rt::RuntimeError*>(&e)) number = r->Number();
  if (const auto* p = dynamic_cast<const rt::ProgrammingError*>(&e)) number = p->Number();
  // A number of 9 gives "Run-time error '9':", a blank line, then what(). A number of 0 falls
  // through to the unexpected-error text.
  if (number != 0) return "Run-time error '" + std::to_string(number) + "':\n\n" + e.what();
  return std::string("Unexpected error:\n\n") + e.what();
}

void Recover_FromUnhandledError(App& app) {
  app.fw.SimplexRunning = app.fw.MarquardtRunning = false;
  app.fw.OneFunctionRunning = false;
  app.Form<frmMain>().mnuApplication.SetEnabled(true);
}

}  // namespace ostrivel
