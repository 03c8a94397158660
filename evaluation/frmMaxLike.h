#pragma once
// The text windows of the two single-parameter evaluations: the table of the
// maximum-likelihood confidence distribution and of the Bayesian posterior,
// editable, with a save button across the top.
#include "framework/app.h"
#include "platform/runtime/ui.h"

namespace ostrivel {

class frmMaxLike : public rt::Form {
 public:
  explicit frmMaxLike(App& app);

  rt::Control cmdSaveML, rtbMaxLike;

  void cmdSaveML_Click();
  void Fit_Controls();

 protected:
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;
  void Form_Resize() override { Fit_Controls(); }

 private:
  App& app_;
};

// The button across the top and the pane below it, 120 twips narrower than
// the window and as high as the window less the button less 400 twips (not
// applied when that would be negative, unless `always`).
void Fit_TableWindow(rt::Form& w, rt::Control& button, rt::Control& pane, bool always);

}  // namespace ostrivel
