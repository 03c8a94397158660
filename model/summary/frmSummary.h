#pragma once
// The results summary window: one report text in an editable pane, saved as
// an Output file (.vsr, with the save header) or, in simulation mode, as a
// simulated data file (.sim, the pane's text alone). Closing it brings the
// main menu back, unless the summary that fills it is still running: then
// the menu comes back when the summary ends.
#include <string>

#include "framework/app.h"
#include "platform/runtime/ui.h"

namespace ostrivel {

class frmSummary : public rt::Form {
 public:
  explicit frmSummary(App& app);

  rt::Control cmdSaveSummary, rtbOut;

  void cmdSaveSummary_Click();
  // What the Save button does once its dialog has given path (the kind's
  // extension already appended): the header in front of the pane's text
  // (results summary), then the text written. False, the user told where and
  // why and the pane as it was, when the file cannot be written.
  bool Save_Summary(const std::string& path);
  void Fit_Controls();

 protected:
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;
  void Form_Resize() override { Fit_Controls(); }

 private:
  App& app_;
};

// The text into the window's pane (created and shown when needed), the view
// at its end.
void Show_SummaryText(App& app, const std::string& text);
// The main menu back with the button states of the current mode.
void Restore_MenuAfterSummary(App& app);

}  // namespace ostrivel
