#pragma once
// The Marquardt progress window: a stop button across the top, the latest
// accepted step (or the result) in one pane, and, while the search pauses
// after a step, the buttons that release it.
#include "framework/app.h"
#include "platform/runtime/ui.h"

namespace ostrivel {

class frmMarquardt : public rt::Form {
 public:
  explicit frmMarquardt(App& app);

  // The pane before the pause buttons, which stand over its right part.
  rt::Control cmdStop, rtbMarquardt, cmdIteration, cmdContinue;
  // True while a search runs; the stop button does nothing otherwise.
  bool SearchRunning = false;

  void cmdStop_Click();
  void cmdIteration_Click();
  void cmdContinue_Click();
  void Fit_Controls();

  // Next iteration and Continue shown and enabled (paused) or hidden and disabled.
  void Show_PauseButtons(bool on);

 protected:
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;
  void Form_Resize() override { Fit_Controls(); }

 private:
  App& app_;
};

}  // namespace ostrivel
