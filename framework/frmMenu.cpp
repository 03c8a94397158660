/*
 * The main menu window, a fixed-border child of the main window, with one command button per
 * operation. The constructor lays out the controls and binds each button to its handler. Form_Load
 * enables buttons by three tests: whether the main window has been initialised, whether an
 * algorithm file is named, and whether the model is in simulate mode. Long operations go through
 * StartOperation, which closes the minimiser windows and this window and disables the Application
 * menu; each handler enables that menu again when it ends. All shared state lives in app_.fw,
 * including the message to show: MsgTitle, MsgText and MsgStyle are set before each ShowMsg.
 */
#include "framework/frmMenu.h"

#include "framework/alg_file.h"
#include "framework/controls.h"
#include "framework/evaluation.h"
#include "framework/frmMain.h"
#include "framework/fuses.h"
#include "framework/model_entry.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"

namespace ostrivel {

using namespace design;

namespace {
// Captions and tips that Apply_ButtonSet swaps on cmdUserSummary; kSummaryTipCreated is only used
// at construction, and the first Apply_ButtonSet replaces it with the normal or the simulation
// tip.
const char* kSummaryCaption = "Single model res&ults summary";
const char* kSummaryTipCreated =
    "Produces a saveable summary (and perhaps plots) of the results for a single model at the "
    "current parameter estimates";
const char* kSummaryTipNormal =
    "Produces a saveable summary (and perhaps plots) of model results for the current parameter "
    "estimates";
const char* kSimulateCaption = "S&imulate a data set";
const char* kSimulateTip =
    "Simulates brood survivorship data using your initialization input and parameter values from "
    "the algorithm data";

// Takes the properties by value and returns the changed copy, so it wraps a Button(...) call
// inline; every button except Initialize and Quit starts disabled.
rt::ControlProps Disabled(rt::ControlProps p) {
  p.enabled = false;
  return p;
}
}  // namespace

// Members are constructed in declaration order, so the header's order decides creation and tab
// order, not the order written here.
frmMenu::frmMenu(App& app)
    : rt::Form(app.host, "frmMenu", Kind::MdiChild, "Main menu", 2500, 2000, 9840, 5400),
      lblWelcome(*this, "lblWelcome", rt::CtlKind::Label,
                 [] {
                   // Built in an immediately called lambda so the font settings can be applied
                   // before the properties reach the control.
                   auto p = Text("Welcome to Ostrivel: a parameter estimation and evaluation "
                                 "infrastructure for non-linear models",
                                 600, 240, 8400, 1000);
                   p.fontName = "Times New Roman";
                   p.fontSize = 14;
                   p.fontBold = true;
                   return p;
                 }()),
      cmdInitialize(*this, "cmdInitialize", rt::CtlKind::CommandButton,
                    Button("&Initialize model", 600, 1440, 1920, 555,
                           "Loads a form that tells you how to prepare your data and initialize "
                           "your model")),
      cmdLoadAlg(*this, "cmdLoadAlg", rt::CtlKind::CommandButton,
                 Disabled(Button("&Load algorithm data", 2760, 1440, 1920, 555,
                                 "Loads or creates a file that contains parameter estimates and "
                                 "other info used by the minimization algorithms"))),
      cmdEditAlg(*this, "cmdEditAlg", rt::CtlKind::CommandButton,
                 Disabled(Button("&Edit  algorithm data", 4920, 1440, 1920, 555,
                                 "Allows you to edit the algorithm data"))),
      cmdSaveAlg(*this, "cmdSaveAlg", rt::CtlKind::CommandButton,
                 Disabled(Button("&Save algorithm data", 7080, 1440, 1920, 555,
                                 "Allows you to save the algorithm data"))),
      lblMinimize(*this, "lblMinimize", rt::CtlKind::Label,
                  Text("Minimize with...", 4920, 2130, 1920, 210)),
      cmdSimplex(*this, "cmdSimplex", rt::CtlKind::CommandButton,
                 Disabled(Button("Simple&x", 4920, 2340, 960, 375,
                                 "Searches for an objective function minimum using simplex "
                                 "geometry"))),
      cmdMarquardt(*this, "cmdMarquardt", rt::CtlKind::CommandButton,
                   Disabled(Button("&Marquardt", 5940, 2340, 900, 375,
                                   "Searches for an objective function minimum using numerical "
                                   "(automatic) or analytical (if user-supplied) derivatives"))),
      cmdUserSummary(*this, "cmdUserSummary", rt::CtlKind::CommandButton,
                     Disabled(Button(kSummaryCaption, 600, 2880, 1920, 555, kSummaryTipCreated))),
      cmdOneFunction(*this, "cmdOneFunction", rt::CtlKind::CommandButton,
                     Disabled(Button("        &1 Function call        (Run before minimization)",
                                     600, 2160, 1920, 555,
                                     "Calculates the objective function at the current parameter "
                                     "estimates"))),
      cmdCovariance(*this, "cmdCovariance", rt::CtlKind::CommandButton,
                    Disabled(Button("&Single model covariances", 2760, 2880, 1920, 555,
                                    "Produces an asymptotically consistent (i.e., central limit "
                                    "theorem applies when sample size is large) covariance matrix "
                                    "of the estimated parameters"))),
      cmdBayesian(*this, "cmdBayesian", rt::CtlKind::CommandButton,
                  Disabled(Button("Set &Bayesian priors", 2760, 2160, 1920, 555,
                                  "Allows you to assign Bayesian prior probabilities to the "
                                  "parameters to be estimated"))),
      cmdParEstimate(*this, "cmdParEstimate", rt::CtlKind::CommandButton,
                     Disabled(Button("  E&valuate single model    parameter estimates", 4920, 2880,
                                     1920, 555,
                                     "Uses maximum-likelihood or Bayesian procedures to assess "
                                     "individual parameter estimates"))),
      cmdQuit(*this, "cmdQuit", rt::CtlKind::CommandButton,
              Button("&Quit", 7080, 2880, 1920, 555, "Quit Ostrivel")),
      cmdRank(*this, "cmdRank", rt::CtlKind::CommandButton,
              Disabled(Button("&Multi-model statistics", 7080, 2160, 1920, 555,
                              "Uses AICc to rank and average among the best competing models"))),
      lblModelname(*this, "lblModelname", rt::CtlKind::Label,
                   [] {
                     auto p = Text("Unnamed model", 600, 3720, 7200, 450);
                     p.fontSize = 14;
                     p.fontBold = true;
                     return p;
                   }()),
      lblVersion(*this, "lblVersion", rt::CtlKind::Label, Text("Version:", 600, 4200, 7200, 300)),
      imgHandshake(*this, "imgHandshake", rt::CtlKind::Image, Box(8280, 3720, 720, 720)),
      app_(app) {
  SetFixedBorder(true);
  // Each handler captures this, so the bindings belong to this window instance.
  cmdInitialize.Click = [this] { cmdInitialize_Click(); };
  cmdLoadAlg.Click = [this] { cmdLoadAlg_Click(); };
  cmdEditAlg.Click = [this] { cmdEditAlg_Click(); };
  cmdSaveAlg.Click = [this] { cmdSaveAlg_Click(); };
  cmdOneFunction.Click = [this] { cmdOneFunction_Click(); };
  cmdSimplex.Click = [this] { cmdSimplex_Click(); };
  cmdMarquardt.Click = [this] { cmdMarquardt_Click(); };
  cmdUserSummary.Click = [this] { cmdUserSummary_Click(); };
  cmdCovariance.Click = [this] { cmdCovariance_Click(); };
  cmdBayesian.Click = [this] { cmdBayesian_Click(); };
  cmdParEstimate.Click = [this] { cmdParEstimate_Click(); };
  cmdRank.Click = [this] { cmdRank_Click(); };
  cmdQuit.Click = [this] { cmdQuit_Click(); };
}

void frmMenu::Form_Load() {
  // Puts the window back at its constructor position each time it loads.
  Move(2500, 2000);
  ZOrder(0);
  auto& fw = app_.fw;
  // Until the main window's start-up has finished, nothing is enabled here, leaving only
  // Initialize and Quit usable.
  if (app_.Form<frmMain>().InitializeAlready) {
    // In simulate mode with a file named, the simulation button set applies; Load is added because
    // Apply_ButtonSet does not touch it.
    if (!fw.AlgFileName.empty() && app_.model.SimulateMode) {
      // A simulation's menu offers what the simulation can do, however often
      // the window is created again.
      Apply_ButtonSet();
      cmdLoadAlg.SetEnabled(true);
    } else if (!fw.AlgFileName.empty()) {
      // A named file outside simulation enables all eleven operation buttons, but the summary
      // button keeps the caption and tip it was constructed with.
      for (rt::Control* c : {&cmdLoadAlg, &cmdEditAlg, &cmdSaveAlg, &cmdSimplex, &cmdMarquardt,
                             &cmdUserSummary, &cmdOneFunction, &cmdCovariance, &cmdBayesian,
                             &cmdParEstimate, &cmdRank})
        c->SetEnabled(true);
    } else {
      // No algorithm data yet: loading is the only new step offered.
      cmdLoadAlg.SetEnabled(true);
    }
  }
  // Version and model name are refreshed on every load, since the window may be recreated after a
  // new initialisation.
  Show_ModelVersion(app_);
  lblModelname.SetCaption(fw.ModelName);
}

// Edit, Save and the summary button are always enabled; the seven computation buttons are enabled
// only outside simulation. Initialize and Load are left for the caller to set.
void frmMenu::Apply_ButtonSet() {
  const bool sim = app_.model.SimulateMode;
  cmdEditAlg.SetEnabled(true);
  cmdSaveAlg.SetEnabled(true);
  cmdUserSummary.SetEnabled(true);
  for (rt::Control* c : {&cmdSimplex, &cmdMarquardt, &cmdOneFunction, &cmdCovariance,
                         &cmdBayesian, &cmdParEstimate, &cmdRank})
    c->SetEnabled(!sim);
  cmdUserSummary.SetCaption(sim ? kSimulateCaption : kSummaryCaption);
  cmdUserSummary.SetToolTipText(sim ? kSimulateTip : kSummaryTipNormal);
}

void frmMenu::CloseMinimiserWindows() {
  app_.services.minimisers->UnloadMinimiserWindows();
}

// Before a long operation: the minimiser windows, then this window, are
// closed and the Application menu is disabled, so nothing else can be started
// while the computation yields.
frmMain& frmMenu::StartOperation() {
  // The minimiser windows are closed before this window unloads.
  CloseMinimiserWindows();
  Unload();
  frmMain& main = app_.Form<frmMain>();
  main.mnuApplication.SetEnabled(false);
  return main;
}

void frmMenu::cmdInitialize_Click() {
  auto& fw = app_.fw;
  // The save question is asked only when algorithm data exist.
  if (!fw.AlgFileName.empty()) {
    fw.MsgTitle = "Initialize";
    fw.MsgText = std::string("Algorithm data will be lost during this initialization.") +
                 rt::vbCrLf + rt::vbCrLf + "  Do you need to save current algorithm data?";
    fw.MsgStyle = 51;
    const int answer = app_.ShowMsg();
    if (answer == rt::vbYes) {
      // A save cancelled or failed keeps the parameter set: the command ends.
      if (!SaveAlg_Command()) return;
      fw.AlgFileName.clear();
    } else if (answer == rt::vbNo) {
      fw.AlgFileName.clear();
    } else {
      // Any answer other than Yes or No leaves everything as it was.
      return;
    }
  }
  app_.services.data->ShowInitialize();
  // The menu is disabled and unloaded once the initialisation window is up. The read flags are
  // then set so the next data read takes the original data, not bootstrap data.
  SetEnabled(false);
  Unload();
  fw.InBootstrap = false;
  app_.model.ReadOriginalData = true;
  app_.model.ReadBootData = false;
}

void frmMenu::cmdLoadAlg_Click() {
  auto& fw = app_.fw;
  CloseMinimiserWindows();
  // A file that is not loaded changes no name: the editor's title, the save
  // dialog and the status bar go on naming the file the data came from.
  const std::string keptFile = fw.AlgFileName, keptBase = fw.AlgBaseName;
  // Restores both names as they were before the command, for every exit that loads nothing.
  auto keepNames = [&] {
    fw.AlgFileName = keptFile;
    fw.AlgBaseName = keptBase;
  };
  try {
    fw.MsgTitle = "Load algorithm data";
    fw.MsgText = std::string("Load an existing algorithm data file?") + rt::vbCrLf + rt::vbCrLf +
                 "     Choose NO for default values";
    fw.MsgStyle = 35;
    const int answer = app_.ShowMsg();
    // Any answer but Yes or No returns here, and the closing re-enable steps below are skipped.
    if (answer != rt::vbYes && answer != rt::vbNo) return;
    if (answer == rt::vbNo) {
      app_.services.data->Set_Default_AlgValues();
      // The default name is a date-time string plus ".alg". Its base name keeps the extension,
      // unlike a loaded file's base name.
      fw.AlgFileName = rt::DateTimeName(app_.ports.Now()) + ".alg";
      fw.AlgBaseName = fw.AlgFileName;
      fw.MsgTitle = "Default Algorithm Values";
      fw.MsgText = std::string("                     Algorithm data set to default values.") +
                   rt::vbCrLf + rt::vbCrLf + "Algorithm file given the date-time based name: " +
                   fw.AlgFileName;
      fw.MsgStyle = 64;
      app_.ShowMsg();
    } else {
      rt::FileDialogRequest rq;
      rq.title = "Open algorithm data file";
      rq.filter = "All files (*.*)|*.*|Algorithm files (*.alg)|*.alg";
      rq.filterIndex = 2;
      rq.fileName = fw.AlgFileName;
      // Cancelling or failing the open dialog throws, which the catch below turns into keepNames.
      fw.AlgFileName = rt::ShowOpen(app_.ports, rq);
      // Either separator is accepted. For "C:\data\run1.alg", the name is "run1.alg" and the base
      // name drops the last four characters, giving "run1".
      const auto sep = fw.AlgFileName.find_last_of("/\\");
      if (sep != std::string::npos) {
        const std::string name = fw.AlgFileName.substr(sep + 1);
        // A name shorter than four characters throws too, so the names are restored by the catch.
        if (name.size() < 4) throw rt::InvalidCallError();
        fw.AlgBaseName = name.substr(0, name.size() - 4);
      }
      Load_Alg(app_);
      // A nonzero tolerance smaller than 1e-06 in magnitude is raised to 1e-06 with its own sign:
      // -3e-07 becomes -1e-06. Zero is left as it is.
      if (std::fabs(fw.ConvergenceTC) < 1e-06 && fw.ConvergenceTC != 0)
        fw.ConvergenceTC = (fw.ConvergenceTC > 0 ? 1 : -1) * 1e-06;
      // The reader reports failure through InputFailed; the values it may have changed stay, but
      // the file names revert.
      if (fw.InputFailed == 1) {
        keepNames();
        return;
      }
    }
    // Another parameter set: the last evaluation's results are not its own.
    fw.LastEvalValid = 0;
    // Minimiser arrays are marked not ready for the new parameter set.
    fw.MinArraysReady = 0;
    app_.Form<frmMain>().stbMain1.SetPanel(1, "Algorithm file: " + fw.AlgBaseName);
    // Pending events are processed so the status bar shows the new name before the buttons change.
    app_.ports.DoEvents();
    Apply_ButtonSet();
    cmdInitialize.SetEnabled(true);
    cmdLoadAlg.SetEnabled(true);
    (app_.model.SimulateMode ? cmdUserSummary : cmdEditAlg).SetFocus();
  } catch (const rt::RuntimeError&) {
    // A cancelled dialog or a file that cannot be opened ends the command quietly.
    keepNames();
  }
  // Reached after a successful load or a caught error, so both buttons are usable again either
  // way.
  cmdInitialize.SetEnabled(true);
  cmdLoadAlg.SetEnabled(true);
}

void frmMenu::cmdEditAlg_Click() {
  auto& fw = app_.fw;
  fw.EditFromMenuOn = "on";
  CloseMinimiserWindows();
  // All nine editor sections are unlocked when editing starts from the menu.
  for (long i = 1; i <= 9; ++i) fw.EditSectionLocked(i) = 0;
  app_.services.editor->Show_AlgoEditor();
  Apply_ButtonSet();
  (app_.model.SimulateMode ? cmdUserSummary : cmdOneFunction).SetFocus();
  // Hidden, not unloaded, so the window and its button states survive the editor.
  Hide();
}

bool frmMenu::Save_Alg() { return ostrivel::Save_Alg(app_, AlgWriter::Menu); }

bool frmMenu::Save_Priors() {
  return app_.services.priors->Save_Priors();
}

void frmMenu::cmdSaveAlg_Click() { SaveAlg_Command(); }

// The minimiser windows are closed and the buttons reapplied whether or not the save happened. The
// result is what lets cmdInitialize stop on a failed save.
bool frmMenu::SaveAlg_Command() {
  const bool saved = Save_Alg();
  CloseMinimiserWindows();
  Apply_ButtonSet();
  (app_.model.SimulateMode ? cmdUserSummary : cmdOneFunction).SetFocus();
  return saved;
}

void frmMenu::cmdOneFunction_Click() {
  auto& fw = app_.fw;
  frmMain& main = StartOperation();
  // Setup_Fuses zeroes followers' steps before Pack_Adjustable reads the steps, so fused followers
  // never enter the adjustable list.
  Setup_Fuses(app_);
  Pack_Adjustable(app_);
  fw.OneFunctionRunning = true;
  app_.services.minimisers->Do_OneFunctionCall();
  fw.OneFunctionRunning = false;
  main.mnuApplication.SetEnabled(true);
}

// The reminder before a minimisation; Yes checks nothing.
bool frmMenu::ConfirmOneFunctionRun() {
  auto& fw = app_.fw;
  fw.MsgTitle = "Just checking";
  fw.MsgText = "Have you run '1 Function Call' as required?";
  fw.MsgStyle = 36;
  // Any answer but No, such as closing the box, counts as confirmation.
  return app_.ShowMsg() != rt::vbNo;
}

void frmMenu::ReportNothingToDo() {
  auto& fw = app_.fw;
  fw.MsgTitle = "There is nothing to do";
  fw.MsgText = "All step sizes are zero";
  fw.MsgStyle = 48;
  app_.ShowMsg();
}

// However a search command ends (its search run, or nothing to run), the
// Application menu comes back and the search no longer counts as running.
void frmMenu::EndSearchCommand(frmMain& main, bool& running) {
  main.mnuApplication.SetEnabled(true);
  running = false;
}

void frmMenu::cmdSimplex_Click() {
  auto& fw = app_.fw;
  if (!ConfirmOneFunctionRun()) return;
  // The flag is set before the windows close, so it is already true while StartOperation runs.
  fw.SimplexRunning = true;
  frmMain& main = StartOperation();
  Setup_Fuses(app_);
  Pack_Adjustable(app_);
  // NAdj is zero when every step is zero or NaN, counting the steps the fuses have just zeroed.
  // The menu is shown again before the message.
  if (fw.NAdj == 0) {
    Show();
    ReportNothingToDo();
    EndSearchCommand(main, fw.SimplexRunning);
    return;
  }
  // Earlier covariance results are marked stale because the search will move the parameters.
  fw.CovResultsOn = "off";
  fw.OptimisticSEs = false;
  app_.services.minimisers->Run_Simplex();
  Show();
  EndSearchCommand(main, fw.SimplexRunning);
}

void frmMenu::cmdMarquardt_Click() {
  auto& fw = app_.fw;
  if (!ConfirmOneFunctionRun()) return;
  fw.MarquardtRunning = true;
  frmMain& main = StartOperation();
  // The derivative choice comes before the fuses. A cancel closes any minimiser window the choice
  // opened and ends the command.
  if (app_.services.minimisers->Choose_Derivatives() == DerivativeChoice::Cancelled) {
    CloseMinimiserWindows();
    Show();
    EndSearchCommand(main, fw.MarquardtRunning);
    return;
  }
  Setup_Fuses(app_);
  Pack_Adjustable(app_);
  if (fw.NAdj == 0) {
    CloseMinimiserWindows();
    Show();
    ReportNothingToDo();
    EndSearchCommand(main, fw.MarquardtRunning);
    return;
  }
  fw.CovResultsOn = "off";
  fw.OptimisticSEs = false;
  app_.services.minimisers->Run_Marquardt();
  // Marquardt's work arrays are marked not ready after each run.
  fw.MinArraysReady = 0;
  Show();
  EndSearchCommand(main, fw.MarquardtRunning);
}

void frmMenu::cmdUserSummary_Click() {
  UserSummary([this] { MODEL_On(app_, app_.fw.ScratchObjective, app_.fw.ParValue, -1); });
}

void frmMenu::UserSummary(const std::function<void()>& summary) {
  auto& fw = app_.fw;
  // With every value zero, or with NPar 0, the model call is skipped and ScratchObjective keeps
  // its previous value.
  bool allZero = true;
  for (long i = 1; i <= fw.NPar; ++i)
    if (fw.ParValue(i) != 0) allZero = false;
  frmMain& main = StartOperation();
  if (!allZero) {
    main.stbMain5.SetPanel(1, "One moment please while one function call is executed...");
    // Task 1 evaluates the objective at the current values; the summary task later reads
    // ScratchObjective.
    fw.ScratchObjective = EvaluationSequence(app_).Model(fw.ParValue, 1);
    main.stbMain5.SetPanel(1, "");
  }
  // Followers receive their leader's value in ParValue before the summary runs, using the
  // profiling mode of the current switches.
  Apply_Fuses(fw, fw.ParValue, Fuse_Options(fw));
  summary();
  main.mnuApplication.SetEnabled(true);
}

void frmMenu::cmdCovariance_Click() {
  auto& fw = app_.fw;
  frmMain& main = StartOperation();
  if (fw.CovResultsOn == "on") {
    fw.MsgTitle = "Covariance";
    fw.MsgText = "View the last set of calculated covariance results?";
    fw.MsgStyle = 36;
    // On Yes, the stored results are displayed and the calculator is not run. CovJustCalculated is
    // set to "0" first.
    if (app_.ShowMsg() == rt::vbYes) {
      fw.CovJustCalculated = "0";
      app_.services.evaluation->ShowCovDisplay();
      return;
    }
  }
  // The calculator sizes its arrays afresh: earlier results are gone, and
  // there are results to offer again only when this run completes.
  fw.CovResultsOn = "off";
  // Results count as available again only when the calculator reports success.
  if (app_.services.evaluation->Calc_Covariance()) fw.CovResultsOn = "on";
  main.mnuApplication.SetEnabled(true);
}

void frmMenu::cmdBayesian_Click() {
  app_.fw.BayesFromMenuOn = "on";
  // This window unloads before the minimiser windows close, the reverse of StartOperation's order,
  // and the Application menu stays enabled.
  Unload();
  CloseMinimiserWindows();
  app_.services.priors->ShowLoadPriors();
}

void frmMenu::cmdParEstimate_Click() {
  StartOperation();
  // Prior plotting is switched off before the evaluation window opens.
  app_.fw.PriorPlotOn = "off";
  app_.services.evaluation->ShowParEvals();
}

void frmMenu::cmdRank_Click() {
  Unload();
  // The Application menu is disabled here without closing the minimiser windows.
  app_.Form<frmMain>().mnuApplication.SetEnabled(false);
  app_.services.multimodel->ShowRank();
}

// If the user confirms, the dialogue ends the program; otherwise control returns here and nothing
// changes.
void frmMenu::cmdQuit_Click() { Run_QuitDialogue(app_); }

}  // namespace ostrivel
