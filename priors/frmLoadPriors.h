#pragma once
// The priors entry window: read a priors file, set every prior to the
// uniform-unbounded default, go on to the prior-setting window, or leave.
// Opened by the main menu's and the ranking window's "Set &Bayesian priors".
#include "framework/app.h"
#include "platform/runtime/ui.h"

namespace ostrivel {

class frmLoadPriors : public rt::Form {
 public:
  explicit frmLoadPriors(App& app);

  rt::Control cmdOpen, cmdUniform, cmdSet, cmdCancel;

  void cmdOpen_Click();
  void cmdUniform_Click();
  void cmdSet_Click();
  void cmdCancel_Click();

 protected:
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;

 private:
  App& app_;
};

// Opens the priors dialogue for the caller whose return flag is "on": the
// main window's "&Application" menu is disabled while the prior windows are
// open, and the entry window is shown (created, with its load, when closed).
void Open_PriorsEntry(App& app);

// The end of the priors dialogue: back to the caller whose return flag is
// "on" (the main menu, with "&Application" enabled again, or the ranking
// window), and the flag "off".
void Return_FromPriors(App& app);

// True when some parameter has a prior other than "U".
bool Any_PriorSet(const App& app);

// Every prior back to uniform-unbounded.
void Reset_Priors(App& app);

// The covariance constant the prior penalty is scaled by. Cancel keeps
// CovConstant; when that is 0, BayesPriorsOn becomes "off".
void Ask_CovConstantForPriors(App& app);

}  // namespace ostrivel
