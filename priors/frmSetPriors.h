#pragma once
// The prior-setting window: every parameter's prior in one grid; the user
// picks a row and a command of the menu bar (a family, the profile, save,
// help, finished).
#include <functional>
#include <string>
#include <vector>

#include "framework/app.h"
#include "platform/runtime/grid.h"
#include "platform/runtime/ui.h"
#include "priors/prior_file.h"

namespace ostrivel {

class frmSetPriors : public rt::Form {
 public:
  explicit frmSetPriors(App& app);

  rt::Control mnuApplication, mnuMenu, mnuSep1, mnuExit;
  rt::Control mnuDistribution, mnuMeanSd, mnuN, mnuG, mnuE, mnuL, mnuB;
  rt::Control mnuFoot, MnuS, mnuR, mnuT, mnuSep2, mnuU;
  rt::Control mnuProfile, mnuSavePrior;
  rt::Control mnuWindow, mnuCascade, mnuTileHorizontal, mnuTileVertical, mnuArrangeIcons;
  rt::Control mnuHelpSetting, mnuFinish;
  rt::Grid grdSetPriors;
  rt::Control Lbl1;

  // 1 while a row is highlighted and its colour must be put back.
  int RowHighlighted = 0;

  void Highlight_PriorRow();
  void mnuExit_Click();
  void mnuHelpSetting_Click();
  void mnuSavePrior_Click();
  void mnuFinish_Click();
  void mnuCascade_Click();
  void mnuTileHorizontal_Click();
  void mnuTileVertical_Click();
  void mnuArrangeIcons_Click();

  // The family commands.
  void mnuN_Click();
  void mnuG_Click();
  void mnuE_Click();
  void mnuL_Click();
  void mnuB_Click();
  void MnuS_Click();
  void mnuR_Click();
  void mnuT_Click();
  void mnuU_Click();

  // The prior profile.
  void mnuProfile_Click();
  // Its back ends: the profile integration (expected value, difference and
  // standard error out; the index of the lowest point and the step in) and
  // the distribution plot. Without an integration the command says it is
  // not available; without a plot the profile goes straight to its report.
  std::function<void(double& ExpectedValue, double& EstimateDiff, double& EstimatedSE,
                     int16_t ModeIndex, double PointStep)>
      IntegrateProfile;
  std::function<void(double ExpectedValue, double EstimateDiff, double EstimatedSE)> PlotProfile;

  // Public operations: the prior profile's report and the priors file writer
  // (false when the priors could not be saved; the user has been told).
  void Save_PriorDists(double ExpectedValue, double Estimate, double Difference,
                       double StandardError);
  bool Save_Priors();

  // The parameter of the current row (row r shows parameter r - 1).
  long CurrentParameter();
  // Writes parameter p's row as the window shows it when it opens.
  void Fill_PriorRow(long p);
  // Writes parameter p's row after a family command: its texts, columns 1
  // to 3 light red (1 to 5 when allRed), the others black.
  void Show_ChangedRow(long p, int family, bool allRed);
  // Enables or disables every menu of the bar (while the profile runs).
  void Enable_Menus(bool on);

 protected:
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;

 private:
  void SetCell(int row, int col, const std::string& text, long color = -2);
  // One family dialogue: asks the prompts (an empty answer ends it: false);
  // every answer must be a number (otherwise the user is told: false).
  bool Ask_Terms(const std::string& title, const std::vector<std::string>& prompts,
                 std::vector<std::string>& answers, std::vector<double>& values);
  // Stores the prior when its family can use it, else tells the user why.
  bool Store_Checked(long p, const std::string& title, const PriorTerms& t);

  App& app_;
  // The row highlight's memory between clicks.
  int previousRow_ = 0, newRow_ = 0;
  long savedColor_ = 0;
};

// The prior profile's centre m and step h for parameter p's prior and N
// points; false when the prior has no domain (uniform-unbounded).
bool Profile_Domain(const App& app, long p, long N, double& m, double& h);
// Tabulates the prior of parameter p at N points into the profile arrays
// (values, -ln terms), sets ProfiledPar, NProfilePoints and ProfiledEstimate
// and the index of the lowest point; returns the spacing of the points.
double Tabulate_PriorProfile(App& app, long p, long N, int16_t& kmin);

}  // namespace ostrivel
