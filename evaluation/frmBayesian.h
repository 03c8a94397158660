/*
 * Declares the Bayesian posterior window, whose every resize refits its button and pane through
 * Fit_Controls.
 */
#pragma once
#include "framework/app.h"
#include "platform/runtime/ui.h"

namespace ostrivel {

// The Bayesian posterior table; see frmMaxLike.
class frmBayesian : public rt::Form {
 public:
  explicit frmBayesian(App& app);

  rt::Control cmdSaveBayesian, rtbBayesian;

  void cmdSaveBayesian_Click();
  void Fit_Controls();

 protected:
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;
  void Form_Resize() override { Fit_Controls(); }

 private:
  App& app_;
};

}  // namespace ostrivel
