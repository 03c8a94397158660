#include "framework/frmMain.h"

#include "framework/controls.h"
#include "framework/frmAbout.h"
#include "framework/frmMenu.h"
#include "framework/parameter_set.h"
#include "framework/alg_file.h"

namespace ostrivel {

using namespace design;

frmMain::frmMain(App& app)
    : rt::Form(app.host, "frmMain", Kind::MdiParent, "Ostrivel", 0, 0, 15360, 11520),
      mnuApplication(*this, "mnuApplication", rt::CtlKind::Menu, MenuItem("&Application")),
      mnuMenu(*this, "mnuMenu", rt::CtlKind::Menu, MenuItem("Main &menu", "mnuApplication", "Ctrl+M")),
      mnuSep1(*this, "mnuSep1", rt::CtlKind::Menu, MenuItem("-", "mnuApplication")),
      mnuExit(*this, "mnuExit", rt::CtlKind::Menu, MenuItem("E&xit", "mnuApplication", "Ctrl+X")),
      mnuBayesianInt(*this, "mnuBayesianInt", rt::CtlKind::Menu, MenuItem("&Interrupt ", "", "", false)),
      mnuInterruptBayes(*this, "mnuInterruptBayes", rt::CtlKind::Menu,
                        MenuItem("I&nterrupt calculations", "mnuBayesianInt", "Ctrl+N")),
      mnuMLInt(*this, "mnuMLInt", rt::CtlKind::Menu, MenuItem("&Interrupt", "", "", false)),
      mnuInterruptML(*this, "mnuInterruptML", rt::CtlKind::Menu,
                     MenuItem("&Interrupt calculations", "mnuMLInt", "Ctrl+I")),
      mnuWindow(*this, "mnuWindow", rt::CtlKind::Menu,
                [] {
                  auto p = MenuItem("&Window");
                  p.windowList = true;
                  return p;
                }()),
      mnuCascade(*this, "mnuCascade", rt::CtlKind::Menu, MenuItem("&Cascade", "mnuWindow", "Ctrl+C")),
      mnuTileHorizontal(*this, "mnuTileHorizontal", rt::CtlKind::Menu,
                        MenuItem("Tile &Horizontal", "mnuWindow", "Ctrl+H")),
      mnuTileVertical(*this, "mnuTileVertical", rt::CtlKind::Menu,
                      MenuItem("Tile &Vertical", "mnuWindow", "Ctrl+V")),
      mnuArrangeIcons(*this, "mnuArrangeIcons", rt::CtlKind::Menu,
                      MenuItem("&Arrange Icons", "mnuWindow")),
      mnuDefaultNames(*this, "mnuDefaultNames", rt::CtlKind::Menu, MenuItem("&Defaults etc.")),
      mnuWisdom(*this, "mnuWisdom", rt::CtlKind::Menu, MenuItem("&Wisdom")),
      mnuAbout(*this, "mnuAbout", rt::CtlKind::Menu, MenuItem("&About")),
      mnuCredits(*this, "mnuCredits", rt::CtlKind::Menu, MenuItem("&Credits", "mnuAbout")),
      stbMain5(*this, "stbMain5", rt::CtlKind::StatusBar, Panels(5)),
      stbMain4(*this, "stbMain4", rt::CtlKind::StatusBar, Panels(2, false)),
      stbMain3(*this, "stbMain3", rt::CtlKind::StatusBar, Panels(6, false)),
      stbMain2(*this, "stbMain2", rt::CtlKind::StatusBar, Panels(3, false)),
      stbMain1(*this, "stbMain1", rt::CtlKind::StatusBar, Panels(2)),
      stbMain0(*this, "stbMain0", rt::CtlKind::StatusBar, Panels(2)),
      app_(app) {
  mnuMenu.Click = [this] { mnuMenu_Click(); };
  mnuExit.Click = [this] { mnuExit_Click(); };
  mnuCascade.Click = [this] { mnuCascade_Click(); };
  mnuTileHorizontal.Click = [this] { mnuTileHorizontal_Click(); };
  mnuTileVertical.Click = [this] { mnuTileVertical_Click(); };
  mnuArrangeIcons.Click = [this] { mnuArrangeIcons_Click(); };
  mnuInterruptBayes.Click = [this] { mnuInterruptBayes_Click(); };
  mnuInterruptML.Click = [this] { mnuInterruptML_Click(); };
  mnuDefaultNames.Click = [this] { mnuDefaultNames_Click(); };
  mnuWisdom.Click = [this] { mnuWisdom_Click(); };
  mnuCredits.Click = [this] { mnuCredits_Click(); };
}

void frmMain::Form_Load() {
  auto& fw = app_.fw;
  // Placeholder sizes, so the shared arrays exist before their owners size them.
  for (auto* a : {&fw.ProfileLikelihood, &fw.ProfileMeanRegion, &fw.ProfileParValues,
                  &fw.ProfileDistribution, &fw.ProfileGaussian, &fw.ProfileModeRegion,
                  &fw.ProfileCumulative, &fw.GridParams, &fw.ModelGradient})
    a->ReDim(0, 1);
  fw.ModelHessian.ReDim(0, 1, 0, 1);
  fw.EditSectionLocked.ReDim(0, 9);
  fw.GridMean.ReDim(0, 3);
  fw.GridSD.ReDim(0, 3);
  fw.GridFactor.ReDim(0, 3);
  fw.GridCellsA.ReDim(0, 3);
  fw.GridCellsB.ReDim(0, 3);

  // Start-up values.
  fw.BayesPriorsOn = "off";
  fw.CovResultsOn = "off";
  fw.MLModeOn = "off";
  fw.BayesModeOn = "off";
  fw.AlgFileName.clear();
  fw.PriorsFileName.clear();
  fw.OptimisticSEs = false;
  InitializeAlready = false;

  SetVisible(true);
  app_.Form<frmMenu>().Show();
}

void frmMain::Form_Unload(int& Cancel) {
  if (!Run_QuitDialogue(app_)) Cancel = -1;
}

void frmMain::mnuMenu_Click() {
  frmMenu& menu = app_.Form<frmMenu>();
  menu.Show();
}

void frmMain::mnuExit_Click() { Run_QuitDialogue(app_); }

void frmMain::mnuCascade_Click() { Host().Arrange(0); }
void frmMain::mnuTileHorizontal_Click() { Host().Arrange(1); }
void frmMain::mnuTileVertical_Click() { Host().Arrange(2); }
void frmMain::mnuArrangeIcons_Click() { Host().Arrange(3); }

void frmMain::mnuInterruptBayes_Click() { app_.fw.InterruptBayes = true; }
void frmMain::mnuInterruptML_Click() { app_.fw.InterruptML = true; }

void frmMain::mnuDefaultNames_Click() {
  SetEnabled(false);
  app_.Form<frmDefaults>().Show();
}
void frmMain::mnuWisdom_Click() {
  SetEnabled(false);
  app_.Form<frmWisdom>().Show();
}
void frmMain::mnuCredits_Click() {
  SetEnabled(false);
  app_.Form<frmCredits>().Show();
}

bool Run_QuitDialogue(App& app) {
  return Run_QuitDialogue(app, [&app] { return app.services.priors->Save_Priors(); });
}

bool Run_QuitDialogue(App& app, const std::function<bool()>& savePriors) {
  auto& fw = app.fw;
  fw.MsgText = "Do you want to quit Ostrivel?";
  fw.MsgTitle = "Exit Ostrivel";
  fw.MsgStyle = 292;
  if (app.ShowMsg() != rt::vbYes) return false;

  fw.MsgTitle = "What about algorithm data?";
  fw.MsgText = "Save algorithm data?";
  fw.MsgStyle = 36;
  // A save that fails or whose dialog is cancelled keeps the program: the
  // data the user asked to keep are not lost, and can be saved elsewhere.
  // During a minimisation the values saved are its best so far, as an
  // interrupt would have written them back; during an evaluation that holds
  // the parameter set, the set as it stood before the evaluation.
  if (app.ShowMsg() == rt::vbYes) {
    if (fw.HeldParameters == nullptr && app.services.minimisers)
      app.services.minimisers->Store_BestSoFar();
    if (!Save_WithHeldParameters(app, [&app] { return Save_Alg(app, AlgWriter::Menu); }))
      return false;
  }

  bool anyPrior = false;
  for (long i = 1; i <= fw.NPar && fw.PriorType.Contains(i); ++i) {
    if (fw.PriorType(i) != "U") {
      anyPrior = true;
      break;
    }
  }
  if (anyPrior) {
    fw.MsgTitle = "What about Bayesian priors?";
    fw.MsgText = "Save Bayesian priors?";
    fw.MsgStyle = 36;
    if (app.ShowMsg() == rt::vbYes && savePriors && !savePriors()) return false;
  }
  app.EndProgram();
}

}  // namespace ostrivel
