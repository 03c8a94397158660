#pragma once
// The abort window: one button through which the user asks a long
// computation of the model to stop. It stops nothing itself: it sets
// AbortRequested, which the computation polls after yielding, and closes.
#include "framework/app.h"
#include "platform/runtime/ui.h"

namespace ostrivel {

class frmAbort : public rt::Form {
 public:
  explicit frmAbort(App& app);

  rt::Control cmdAbort;

  void cmdAbort_Click();

 protected:
  void Form_Load() override;
  void Form_QueryUnload(int& Cancel) override;

 private:
  App& app_;
};

// The callers' pattern: AbortRequested := False, the caption, shown modeless.
void Show_AbortWindow(App& app, const std::string& caption);
// Unloads the window (nothing when the button has closed it already).
void Close_AbortWindow(App& app);
// While the window is open: sent behind the other child windows and moved to
// left, top (twips). A window the button has closed stays closed.
void Place_AbortWindow(App& app, long left, long top);

}  // namespace ostrivel
