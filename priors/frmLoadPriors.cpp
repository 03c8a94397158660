/*
 * Runs the priors entry window: load a file, reset to uniform, go on to frmSetPriors, or cancel.
 * Form_Load marks priors on and hides the menu window when the menu opened it. Each button ends
 * either by showing frmSetPriors or by calling Return_FromPriors. Closing the window sets
 * BayesPriorsOn from whether any prior is not "U" and asks for the covariance constant while it is
 * 0. Open_PriorsEntry and Return_FromPriors bracket the dialogue: they disable and re-enable the
 * Application menu and clear the caller flag that was "on".
 */
#include "priors/frmLoadPriors.h"

#include "framework/cov_constant.h"
#include "framework/controls.h"
#include "framework/frmMain.h"
#include "framework/frmMenu.h"
#include <cmath>

#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"
#include "priors/frmSetPriors.h"
#include "priors/prior_file.h"

namespace ostrivel {

using namespace design;

namespace {
// The four buttons share this size and are stacked at a 600-twip pitch, from 240 to 2040.
constexpr long kButtonWidth = 3255, kButtonHeight = 495;

void ShowDefaultPriorsNotice(App& app) {
  auto& fw = app.fw;
  fw.MsgTitle = "Default prior probabilities";
  fw.MsgText = "Prior probabilities have been set to default (uniform-unbounded) values";
  fw.MsgStyle = 64;
  app.ShowMsg();
}

void SetPriorsPanel(App& app, const std::string& name) {
  app.Form<frmMain>().stbMain1.SetPanel(2, "Bayesian priors file: " + name);
}
}  // namespace

frmLoadPriors::frmLoadPriors(App& app)
    : rt::Form(app.host, "frmLoadPriors", Kind::MdiChild, "Load Bayesian priors", 5800, 3000,
               3456 + 120, 2724 + 420),
      cmdOpen(*this, "cmdOpen", rt::CtlKind::CommandButton,
              Button("&Open an existing Bayesian Priors file", 120, 240, kButtonWidth,
                     kButtonHeight)),
      cmdUniform(*this, "cmdUniform", rt::CtlKind::CommandButton,
                 Button("Set &uniform-unbounded prior distributions", 120, 840, kButtonWidth,
                        kButtonHeight)),
      cmdSet(*this, "cmdSet", rt::CtlKind::CommandButton,
             Button("&Set or reset prior distributions", 120, 1440, kButtonWidth, kButtonHeight)),
      cmdCancel(*this, "cmdCancel", rt::CtlKind::CommandButton,
                Button("&Cancel", 120, 2040, kButtonWidth, kButtonHeight)),
      app_(app) {
  SetFixedBorder(true);
  cmdOpen.Click = [this] { cmdOpen_Click(); };
  cmdUniform.Click = [this] { cmdUniform_Click(); };
  cmdSet.Click = [this] { cmdSet_Click(); };
  cmdCancel.Click = [this] { cmdCancel_Click(); };
}

void frmLoadPriors::Form_Load() {
  auto& fw = app_.fw;
  Move(5800, 3000);
  // The flag is on while the dialogue is open. Form_Unload sets it again from the priors actually
  // held.
  fw.BayesPriorsOn = "on";
  fw.MinArraysReady = 0;
  // The hidden menu window is shown again by Return_FromPriors.
  if (fw.BayesFromMenuOn == "on") app_.Form<frmMenu>().SetVisible(false);
  // A ranking window that opened this one has made itself invisible already.
}

void frmLoadPriors::cmdOpen_Click() {
  auto& fw = app_.fw;
  rt::FileDialogRequest rq;
  rq.title = "Load Bayesian Priors file";
  rq.filter = std::string("All files (*.*)|*.*|") + "Bayesian priors files (*.pri)|*.pri";
  // This selects the second filter, the .pri files.
  rq.filterIndex = 2;
  std::string chosen;
  try {
    chosen = rt::ShowOpen(app_.ports, rq);
  } catch (const rt::CancelError&) {
    // A cancelled dialogue leaves the file name and the priors untouched.
    return;
  }
  const std::string previous = fw.PriorsFileName;
  // Load_Priors is given only app_, so the chosen name is placed in fw.PriorsFileName before the
  // call.
  fw.PriorsFileName = chosen;
  const PriorsLoad loaded = Load_Priors(app_);
  if (loaded == PriorsLoad::Refused) {
    // Nothing was taken from the file: the priors and their file stay as they were.
    fw.PriorsFileName = previous;
    return;
  }
  // After a full load or a count mismatch, the entry window hides and the setting window shows the
  // priors now held.
  Hide();
  app_.Form<frmSetPriors>().Show();
  if (loaded == PriorsLoad::CountMismatch) {
    // The file is for another model: the priors are the defaults now, held
    // in no file, and the next save does not propose the other model's file.
    fw.PriorsFileName = previous;
    SetPriorsPanel(app_, "");
    return;
  }
  Set_PriorsBaseName(app_);
  SetPriorsPanel(app_, fw.PriorsBaseName);
}

void frmLoadPriors::cmdUniform_Click() {
  // Hide, not Unload, is used here, so Form_Unload does not run and BayesPriorsOn is set to "off"
  // directly.
  Reset_Priors(app_);
  Hide();
  app_.fw.BayesPriorsOn = "off";
  SetPriorsPanel(app_, "");
  ShowDefaultPriorsNotice(app_);
  Return_FromPriors(app_);
}

void frmLoadPriors::cmdSet_Click() {
  auto& fw = app_.fw;
  Hide();
  // If priors are already set, the user goes straight to editing them without the notice.
  if (Any_PriorSet(app_)) {
    app_.Form<frmSetPriors>().Show();
    return;
  }
  fw.MsgTitle = "Setting Bayesian Priors";
  fw.MsgText =
      std::string(
          "Note that although you can add prior probability distributions to your model with "
          "this routine, there is nothing to stop you from doing the same as part of your model "
          "building in your subroutine MODEL.  For example, the addition of penalty functions in "
          "your model routine to restrict a parameter value to greater than zero is essentially "
          "adding a prior distribution equivalent to the 'cliff' distribution in this routine. ") +
      rt::vbCrLf + rt::vbCrLf +
      "If you wish to assume uniform-unbounded prior distributions for all parameters then "
      "choose 'No', otherwise choose 'Yes' to set prior distributions for selected parameters." +
      rt::vbCrLf + rt::vbCrLf +
      "Note that a priors file applies to all algorithm files associated with the analysis." +
      rt::vbCrLf;
  fw.MsgStyle = 36;
  // Any answer but Yes takes the uniform defaults and returns to the caller.
  if (app_.ShowMsg() != rt::vbYes) {
    Reset_Priors(app_);
    SetPriorsPanel(app_, "");
    fw.BayesPriorsOn = "off";
    ShowDefaultPriorsNotice(app_);
    Return_FromPriors(app_);
    return;
  }
  app_.Form<frmSetPriors>().Show();
  // Without a file yet, a name is made from the current date and time, so the base name and status
  // panel have something to show.
  if (fw.PriorsFileName.empty()) fw.PriorsFileName = rt::DateTimeName(app_.ports.Now());
  Set_PriorsBaseName(app_);
  SetPriorsPanel(app_, fw.PriorsBaseName);
}

// Unloading runs Form_Unload, which settles BayesPriorsOn and returns to the caller.
void frmLoadPriors::cmdCancel_Click() { Unload(); }

void frmLoadPriors::Form_Unload(int& Cancel) {
  (void)Cancel;
  auto& fw = app_.fw;
  // Priors count as on only while some parameter holds a prior other than uniform.
  fw.BayesPriorsOn = Any_PriorSet(app_) ? "on" : "off";
  // Priors count only once the constant that scales them is known.
  if (fw.BayesPriorsOn == "on" && fw.CovConstant == 0) Ask_CovConstantForPriors(app_);
  Return_FromPriors(app_);
}

void Open_PriorsEntry(App& app) {
  app.Form<frmMain>().mnuApplication.SetEnabled(false);
  app.Form<frmLoadPriors>().Show();
}

void Return_FromPriors(App& app) {
  auto& fw = app.fw;
  if (fw.BayesFromMenuOn == "on") {
    fw.BayesFromMenuOn = "off";
    app.Form<frmMain>().mnuApplication.SetEnabled(true);
    app.Form<frmMenu>().Show();
  }
  if (fw.BayesFromRankOn == "on") {
    fw.BayesFromRankOn = "off";
    // The ranking return is made only when the multimodel service is present.
    if (app.services.multimodel) app.services.multimodel->ReturnToRank();
  }
}

bool Any_PriorSet(const App& app) {
  const auto& fw = app.fw;
  for (long i = 1; i <= fw.NPar; ++i)
    if (fw.PriorType(i) != "U") return true;
  return false;
}

void Reset_Priors(App& app) {
  // A default PriorTerms is stored for each of parameters 1..NPar.
  for (long i = 1; i <= app.fw.NPar; ++i) Store_Prior(app, i, PriorTerms{});
}

// The constant dialogue of the covariance calculator. Cancel keeps the
// constant held; with none held (0) the priors are turned off, so that no
// evaluation divides by it.
void Ask_CovConstantForPriors(App& app) {
  auto& fw = app.fw;
  // Priors stay on only if the dialogue gives a constant or a non-zero one is held already.
  if (!Enter_CovConstant(app) && fw.CovConstant == 0) fw.BayesPriorsOn = "off";
}

}  // namespace ostrivel
