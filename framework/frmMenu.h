#pragma once
// The main menu: one command button per operation, and the rules that decide
// which operations are possible.
#include <functional>

#include "framework/app.h"
#include "platform/runtime/ui.h"

namespace ostrivel {

class frmMain;

class frmMenu : public rt::Form {
 public:
  explicit frmMenu(App& app);

  // Declared (and so created) in the buttons' tab order.
  rt::Control lblWelcome;
  rt::Control cmdInitialize, cmdLoadAlg, cmdEditAlg, cmdSaveAlg;
  rt::Control lblMinimize, cmdSimplex, cmdMarquardt, cmdUserSummary, cmdOneFunction;
  rt::Control cmdCovariance, cmdBayesian, cmdParEstimate, cmdQuit, cmdRank;
  rt::Control lblModelname, lblVersion, imgHandshake;

  void cmdInitialize_Click();
  void cmdLoadAlg_Click();
  void cmdEditAlg_Click();
  void cmdSaveAlg_Click();
  void cmdOneFunction_Click();
  void cmdSimplex_Click();
  void cmdMarquardt_Click();
  void cmdUserSummary_Click();
  // The summary command's preparation (one call at the current values, the
  // fuses) around `summary`, which runs MODEL task -1 or a summary core.
  void UserSummary(const std::function<void()>& summary);
  void cmdCovariance_Click();
  void cmdBayesian_Click();
  void cmdParEstimate_Click();
  void cmdRank_Click();
  void cmdQuit_Click();

  // The public procedures other windows call.
  bool Save_Alg();  // false when nothing was saved (cancelled or failed)
  bool Save_Priors();  // false when the priors were not saved

  // The normal or the simulation button set, chosen by SimulateMode.
  void Apply_ButtonSet();

 protected:
  void Form_Load() override;

 private:
  void CloseMinimiserWindows();
  frmMain& StartOperation();
  bool ConfirmOneFunctionRun();
  void ReportNothingToDo();
  void EndSearchCommand(frmMain& main, bool& running);
  // The save command; true when the algorithm data were saved.
  bool SaveAlg_Command();
  App& app_;
};

}  // namespace ostrivel
