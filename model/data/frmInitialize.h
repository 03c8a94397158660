#pragma once
// The model initialisation window: read a brood survival data file or set up
// the simulation of such data. The window keeps every choice in its controls;
// Continue gives them to the model set-up as its settings (Settings()).
#include <string>

#include "framework/app.h"
#include "model/setup_settings.h"
#include "platform/runtime/ui.h"

namespace ostrivel {

class frmInitialize : public rt::Form {
 public:
  explicit frmInitialize(App& app);

  // Read or simulate.
  rt::Control fraReadorSim, optRead, optSimulate;
  // Data file, years, covariates, censoring.
  rt::Control cmdLoadData, lblDataInput, txtDataInput;
  rt::Control lblYears, cboStartYear, lbl5, cboEndYear;
  rt::Control lblBroodCovs, cboBroodCovs, lblFormat, cboFormat;
  rt::Control chkCensorEggs, chkCensorJuvs;
  // Values for simulations.
  rt::Control fraSims;
  rt::Control lblSimInitBroodAge, cboInitBroodAge, lblSimFinalBroodAge, cboFinalBroodAge;
  rt::Control lblNClutchesBroods, cboNClutchesBroods;
  rt::Control lblSimMinInitBroodSize, cboMinInitBroodSize;
  rt::Control lblSimMaxInitBroodSize, cboMaxInitBroodSize;
  rt::Control lblMinHatchDay, cboMinHatchDay, lblMaxHatchDay, cboMaxHatchDay;
  rt::Control lblSampFreq1, cboSampFreq1, lblSampFreq2, cboSampFreq2, lblSampFreq3;
  // Explanations.
  rt::Control lbl1, txtInitialize, lbl2, txtDataFormat, lblLimits, txtLimits, Label1;
  // Commands.
  rt::Control cmdDone, cmdCancel;

  void optRead_Click();
  void optSimulate_Click();
  void chkCensorEggs_Click();
  void chkCensorJuvs_Click();
  void cboBroodCovs_Change();
  void cboFormat_Change();
  void cboMinHatchDay_Change();
  void cboMaxHatchDay_Change();
  void cmdLoadData_Click();
  void cmdDone_Click();
  void cmdCancel_Click();

  // The checks of Continue, in order: the first that fails gives its message
  // title and text; empty when every check passes.
  struct Refusal {
    std::string title, text;
  };
  Refusal Check_Choices();

  // The model set-up's settings as the controls show them (the simulation
  // design only in simulate mode).
  SetupSettings Settings();

 protected:
  void Form_Load() override;

 private:
  void Apply_Mode(bool simulate);
  App& app_;
};

// The filter string of the data file dialog.
extern const char* const kDataFileFilter;

}  // namespace ostrivel
