/*
 * Drives the covariance calculation from the windows. Calc_Covariance asks for the method; for
 * numerical covariances it also pauses in the algorithm editor and asks for the three grid
 * factors. It then hands the options and the window callbacks to Covariance_Run, and shows the
 * covariance display when the run is done. Covariance_WindowCallbacks binds the core's status,
 * yield, report, interrupt and question hooks to the main status bar, the event loop, the
 * covariance pane and message boxes. Make_FreeList builds the free-parameter map (NCovPar,
 * FreeToPar, ParToFree) that the covariance code indexes by.
 */
#include "evaluation/covariance.h"

#include <cmath>

#include "evaluation/cov_report.h"
#include "evaluation/covariance_core.h"
#include "evaluation/frmCovData.h"
#include "evaluation/frmCovDisplay.h"
#include "evaluation/hessian.h"
#include "evaluation/install.h"
#include "framework/cov_constant.h"
#include "framework/evaluation.h"
#include "framework/frmMain.h"
#include "framework/frmMenu.h"
#include "framework/fuses.h"
#include "framework/model_entry.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"

namespace ostrivel {

namespace {

constexpr const char* kTitle = "Covariance calculator";
const std::string kCrLf = rt::vbCrLf;

// EditFromCovOn is "off" however the run ends.
struct EditFromCovGuard {
  // Setting the flag in the constructor and clearing it in the destructor keeps it from staying
  // "on" after an early return or an exception in Calc_Covariance.
  explicit EditFromCovGuard(modOstrivel& fw) : fw(fw) { fw.EditFromCovOn = "on"; }
  ~EditFromCovGuard() { fw.EditFromCovOn = "off"; }
  modOstrivel& fw;
};

int Ask(App& app, const std::string& text, int style) { return app.ShowMsg(text, style, kTitle); }

void BringMenuBack(App& app) { app.Form<frmMenu>().Show(); }

bool Ask_GridFactors(App& app) {
  auto& fw = app.fw;
  // The three questions repeat until the user confirms the set; each value is stored as soon as it
  // is entered, so a No starts over with those values as the defaults.
  for (;;) {
    for (int g = 1; g <= 3; ++g) {
      const std::string answer = app.ports.InputBox(GridFactor_Prompt(fw, g), kTitle,
                                                    rt::NumText(fw.GridFactor(g)));
      // An empty answer counts as cancel and returns false; factors already entered stay in
      // GridFactor.
      if (answer.empty()) return false;
      double v = 0;
      // Non-numeric text leaves v at 0, so it fails the test below; NaN fails too, because !(v >
      // 0) holds for it.
      if (rt::IsNumeric(answer)) v = rt::CDbl(answer);
      if (!(v > 0) || !std::isfinite(v)) {
        // Said, and the same factor asked for again.
        Ask(app, "\"" + answer + "\" is not a positive number; grid factor " +
                     std::to_string(g) + " must be a positive number. Please enter it again.",
            48);
        // Decrementing g before continue makes the loop's ++g ask for the same grid again.
        --g;
        continue;
      }
      fw.GridFactor(g) = v;
    }
    if (Ask(app, GridFactors_Confirmation(fw), 36) == rt::vbYes) return true;
  }
}

}  // namespace

std::string CovMethod_Prompt() {
  return std::string("Do you want to calculate covariances analytically or numerically?") +
         "  Numerical covariances are provided automatically, whereas for analytical "
         "covariances you must have provided analytical" +
         " derivatives in your model code (i.e., in that section of Sub MODEL() accessed when "
         "NF=-2)." +
         kCrLf + kCrLf +
         "WARNING: Analytical covariances will fail if Bayesian prior probabilities contribute "
         "to the likelihood function." +
         kCrLf + kCrLf +
         "DO NOT USE ANALYTICAL COVARIANCES IN CONJUNCTION WITH BAYESIAN PRIOR DISTRIBUTIONS!" +
         kCrLf +
         "               THE PRIOR DISTRIBUTION FOR ALL PARAMETERS MUST BE UNIFORM-UNBOUNDED!" +
         kCrLf + kCrLf +
         "Choose 'Yes' if you have provided ANALYTICAL derivatives; else 'No' to calculate "
         "covariances NUMERICALLY";
}

std::string CovExplanation_Prompt() {
  return std::string(
             "A covariance matrix is calculated by inverting the numerically calculated") +
         " Hessian matrix of second partial derivatives of the likelihood function." +
         "  Three grids are used to calculate the derivatives.  Each grid is formed" +
         " using the current parameter values and (non-zero) step sizes. Three scale" +
         " factors are required. The initial steps will be multiplied by these scale" +
         " factors to adjust the size of the grid." + kCrLf + kCrLf +
         "When interpreting the three grid results under the multinormal assumption," +
         " the standard deviations of the -ln[likelihood] should span a range from" +
         " near zero for the smallest step to about 5 for the largest step." +
         "  This should reassure the user that the multinormal assumption holds over" +
         " the entire posterior distributions of the parameters if the model is parsimonious," +
         " 'close-to linear', and there are no extraordinarily high correlations." + kCrLf +
         kCrLf + "You can now edit the parameter values and step sizes (if so desired);" +
         " realizing that for meaningful results you might have to carefully choose step sizes." +
         kCrLf;
}

namespace {
std::string FactorsText(const modOstrivel& fw, const char* lead) {
  // Uses fw.NumFormat, which Ask_CovarianceOptions sets before the prompts.
  const std::string& p = fw.NumFormat;
  return lead + rt::Format(fw.GridFactor(1), p) + "     2) " + rt::Format(fw.GridFactor(2), p) +
         "     3) " + rt::Format(fw.GridFactor(3), p);
}
}  // namespace

std::string GridFactor_Prompt(const modOstrivel& fw, int g) {
  return "Default grid factor for Grid " + std::to_string(g) + " :" + kCrLf + kCrLf +
         FactorsText(fw, " Currently:   1) ") + kCrLf + kCrLf +
         "Value must be positive for all factors";
}

std::string GridFactors_Confirmation(const modOstrivel& fw) {
  return "Are these default grid factors OK?" + kCrLf + kCrLf + FactorsText(fw, " 1) ");
}

// NAdj and NCovPar both count the parameters with a nonzero CovSteps; e.g. steps (0.1, 0, 0.2)
// give NCovPar = 2, FreeToPar(1) = 1, FreeToPar(2) = 3 and ParToFree(3) = 2.
void Make_FreeList(modOstrivel& fw) {
  fw.NAdj = 0;
  for (long i = 1; i <= fw.NPar; ++i)
    if (fw.CovSteps(i) != 0) ++fw.NAdj;
  fw.NCovPar = 0;
  for (long i = 1; i <= fw.NPar; ++i) {
    if (fw.CovSteps(i) == 0) continue;
    ++fw.NCovPar;
    fw.FreeToPar(fw.NCovPar) = static_cast<int16_t>(i);
    fw.ParToFree(i) = static_cast<int16_t>(fw.NCovPar);
  }
}

void Ask_OptimisticSEs(App& app) {
  auto& fw = app.fw;
  const std::string text =
      std::string("Choose the quicker option to calculate under-estimated conditional SEs?") +
      kCrLf + "Each SE estimate assumes the SE of all other parameters to be zero (0)." + kCrLf +
      "(This is not recommended for final analyses, but can be a time-efficient way " + kCrLf +
      "to rapidly assess relative parameter uncertainty in preliminary analyses).";
  // Only a Yes sets the optimistic mode; any other answer clears it.
  fw.OptimisticSEs = app.ShowMsg(text, 292, "Calculate optimistic SEs only?") == rt::vbYes;
}

CovarianceCallbacks Covariance_WindowCallbacks(App& app) {
  auto& fw = app.fw;
  // The callbacks hold app and fw by reference, so they can be used only while app lives.
  CovarianceCallbacks cb;
  cb.status = [&app](int panel, const std::string& text) {
    app.Form<frmMain>().stbMain5.SetPanel(panel, text);
  };
  cb.yield = [&app] { app.ports.DoEvents(); };
  cb.report = [&app](const std::string& text) { Append_CovPane(app, text); };
  // The flag is read and cleared in one call, so each interrupt request reaches the core once.
  cb.interrupt = [&fw] {
    const bool pending = fw.InterruptCovariance;
    fw.InterruptCovariance = false;
    return pending;
  };
  cb.quitGrid = [&app] {
    app.Form<frmCovData>().cmdStop.SetEnabled(true);
    return app.ShowMsg("Interrupt received. Do you want to quit calculating this grid?", 36,
                       "Covariance calculations") == rt::vbYes;
  };
  cb.askConstant = [&app] { return Enter_CovConstant(app); };
  cb.askOptimistic = [&app] {
    Ask_OptimisticSEs(app);
    return app.fw.OptimisticSEs;
  };
  return cb;
}

GridOutcome Evaluate_HessianGrid(App& app, double f, double& mean, double& sd, int g, int G) {
  return Evaluate_HessianGrid(app, f, mean, sd, g, G, Covariance_WindowCallbacks(app));
}

std::optional<CovarianceOptions> Ask_CovarianceOptions(App& app) {
  auto& fw = app.fw;
  CovarianceOptions options;
  // Yes chooses analytical covariances, which need no grid factors and return at once; No chooses
  // numerical ones; any other answer ends the dialogue with no options.
  const int method = Ask(app, CovMethod_Prompt(), 35);
  if (method == rt::vbYes) {
    options.method = CovarianceMethod::Analytical;
    return options;
  }
  if (method != rt::vbNo) return std::nullopt;
  options.method = CovarianceMethod::Numerical;
  if (Ask(app, CovExplanation_Prompt(), 65) != rt::vbOK) return std::nullopt;
  // Editor sections 4 to 9 stay locked only while the editor is shown.
  for (long k = 4; k <= 9; ++k) fw.EditSectionLocked(k) = 1;
  // The flag is cleared before the editor opens so that a stale true cannot end the wait at once,
  // and cleared again afterwards so the next wait starts from false.
  fw.WaitFormClosed = false;
  app.services.editor->Show_AlgoEditor();
  app.ports.WaitUntil([&fw] { return fw.WaitFormClosed; });
  fw.WaitFormClosed = false;
  for (long k = 4; k <= 9; ++k) fw.EditSectionLocked(k) = 0;

  // Each numerical run starts from the defaults 1, 0.1 and 0.01, not from the last run's factors;
  // they stay in GridFactor even if the dialogue is then cancelled.
  fw.GridFactor(1) = 1;
  fw.GridFactor(2) = 0.1;
  fw.GridFactor(3) = 0.01;
  fw.NumFormat = "0.000E+00";
  if (!Ask_GridFactors(app)) return std::nullopt;
  for (int g = 1; g <= 3; ++g)
    options.gridFactors[static_cast<std::size_t>(g - 1)] = fw.GridFactor(g);
  return options;
}

bool Calc_Covariance(App& app) {
  auto& fw = app.fw;
  EditFromCovGuard editing(fw);
  // CovMethod is emptied before the dialogue, so a cancelled or failed run keeps no method from an
  // earlier run.
  fw.CovMethod.clear();
  Size_CovarianceWork(fw);
  const std::optional<CovarianceOptions> options = Ask_CovarianceOptions(app);
  if (!options) {
    BringMenuBack(app);
    return false;
  }
  const CovarianceResult r = Covariance_Run(app, *options, Covariance_WindowCallbacks(app));
  if (r.outcome != CovarianceOutcome::Done) {
    // Only a failed centre evaluation gets a message here, with the core's own text; every other
    // unfinished outcome returns to the menu silently.
    if (r.outcome == CovarianceOutcome::CentreFailed) Ask(app, r.message, 48);
    BringMenuBack(app);
    return false;
  }
  // CovJustCalculated becomes "1" only after a run that ended Done; the display is then shown and
  // brought to the front.
  fw.CovJustCalculated = "1";
  auto& display = app.Form<frmCovDisplay>();
  display.Show();
  display.ZOrder(0);
  return true;
}

}  // namespace ostrivel
