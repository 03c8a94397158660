/*
 * Shows the evaluation chooser and starts the chosen single-parameter evaluation. Each evaluation
 * button unloads the chooser, disables the main window's application menu for the run, creates the
 * evaluation's kept values on first use, and enables the menu again when the evaluation returns.
 * Cancel goes back to the menu form instead.
 */
#include "evaluation/frmParEvals.h"

#include "evaluation/ml_links.h"
#include "framework/controls.h"
#include "framework/frmMain.h"
#include "framework/frmMenu.h"
#include "framework/standin.h"

namespace ostrivel {

using design::Button;
using design::Text;

frmParEvals::frmParEvals(App& app)
    : rt::Form(app.host, "frmParEvals", Kind::MdiChild, "Evaluation of estimates", 3000, 1200,
               6480, 4560),
      lblChoice(*this, "lblChoice", rt::CtlKind::Label,
                Text("For any free parameter you have the choice to generate:", 240, 120, 6000,
                     255)),
      cmdML(*this, "cmdML", rt::CtlKind::CommandButton,
            Button("&Maximium likelihood (ML) confidence distributions", 240, 480, 6000, 495)),
      cmdBP(*this, "cmdBP", rt::CtlKind::CommandButton,
            Button("&Bayesian posterior (BP) distributions", 240, 1080, 6000, 495)),
      lblNote1(*this, "lblNote1", rt::CtlKind::Label,
               Text("Results are valid only if the objective function is the Sum of Squares or "
                    "the -ln[L]",
                    240, 1740, 6000, 435)),
      lblNote3(*this, "lblNote3", rt::CtlKind::Label,
               Text("These routines can automatically edit your algorithm file so take care not "
                    "to inadvertently save these edits",
                    240, 2280, 6000, 435)),
      lblNote4(*this, "lblNote4", rt::CtlKind::Label,
               Text("Only the lowest ordinal linked parameter can be evaluated", 240, 2820, 6000,
                    255)),
      cmdCancel(*this, "cmdCancel", rt::CtlKind::CommandButton,
                Button("&Cancel", 2280, 3360, 1920, 495)),
      app_(app) {
  cmdML.Click = [this] { cmdML_Click(); };
  cmdBP.Click = [this] { cmdBP_Click(); };
  cmdCancel.Click = [this] { cmdCancel_Click(); };
}

void frmParEvals::Form_Load() {
  // The chooser is put back at its designed position whenever it loads.
  Move(3000, 1200);
  app_.Form<frmMain>().mnuApplication.SetEnabled(true);
}

void frmParEvals::Form_Unload(int& Cancel) {
  (void)Cancel;
  app_.Form<frmMain>().mnuApplication.SetEnabled(true);
}

void frmParEvals::cmdML_Click() {
  // Unloading has to come first: Form_Unload enables the application menu, so disabling it before
  // this call would be undone.
  Unload();
  auto& menu = app_.Form<frmMain>().mnuApplication;
  menu.SetEnabled(false);
  // The state is created only once, and the shared pointer stays on the form, so values kept by
  // one run are there for the next.
  if (!ml) ml = std::make_shared<MLEvaluation>();
  Evaluate_ML(app_, *ml);
  menu.SetEnabled(true);
}

void frmParEvals::cmdBP_Click() {
  Unload();
  auto& menu = app_.Form<frmMain>().mnuApplication;
  menu.SetEnabled(false);
  if (!bayes) bayes = std::make_shared<BayesEvaluation>();
  Evaluate_Bayes(app_, *bayes);
  menu.SetEnabled(true);
}

void frmParEvals::cmdCancel_Click() {
  Unload();
  app_.Form<frmMenu>().Show();
  app_.Form<frmMain>().mnuApplication.SetEnabled(true);
}

void Install_MLEvaluation(App& app, std::shared_ptr<MLEvaluation> state) {
  if (!state) state = std::make_shared<MLEvaluation>();
  // Only missing links are filled, so callbacks already set on a given state are kept; both
  // lambdas hold app by reference.
  if (!state->EnterCovConstant) state->EnterCovConstant = [&app] { return ML_EnterCovConstant(app); };
  // The plot link holds a raw pointer to the state, which stays alive because the form's ml keeps
  // it after the next line.
  if (!state->ShowDistPlot) state->ShowDistPlot = [&app, s = state.get()] { ML_ShowDistPlot(app, *s); };
  app.Form<frmParEvals>().ml = state;
}

void Show_ParEvals(App& app) { app.Form<frmParEvals>().Show(); }

}  // namespace ostrivel
