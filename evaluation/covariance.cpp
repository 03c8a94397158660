#include "evaluation/covariance.h"

#include <cmath>

#include "framework/cov_constant.h"
#include "evaluation/cov_report.h"
#include "evaluation/frmCovData.h"
#include "evaluation/frmCovDisplay.h"
#include "evaluation/hessian.h"
#include "evaluation/install.h"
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
  explicit EditFromCovGuard(modOstrivel& fw) : fw(fw) { fw.EditFromCovOn = "on"; }
  ~EditFromCovGuard() { fw.EditFromCovOn = "off"; }
  modOstrivel& fw;
};

// The per-parameter arrays the model's initialisation sizes and the grid
// arrays the main window's load sizes, checked here so a run never indexes
// past them (the matrices are sized by Size_CovarianceArrays before the run).
void Size_WorkArrays(modOstrivel& fw) {
  const long n = fw.NPar;
  for (auto* a : {&fw.CovValues, &fw.CovSteps, &fw.StencilParams, &fw.CholeskyDiag})
    if (a->UBound() < n) a->ReDim(0, n);
  for (auto* a : {&fw.FreeToPar, &fw.ParToFree})
    if (a->UBound() < n) a->ReDim(0, n);
  for (auto* a : {&fw.GridFactor, &fw.GridMean, &fw.GridSD})
    if (a->UBound() < 3) a->ReDim(0, 3);
  if (fw.EditSectionLocked.UBound() < 9) fw.EditSectionLocked.ReDim(0, 9);
  if (fw.Gradient.UBound() < n || fw.GridValues.UBound(1) < n || fw.CovResults.UBound(1) < n)
    Size_CovarianceArrays(fw);
}

int Ask(App& app, const std::string& text, int style) { return app.ShowMsg(text, style, kTitle); }

void BringMenuBack(App& app) { app.Form<frmMenu>().Show(); }

void Copy_CovValues(modOstrivel& fw) {
  for (long i = 1; i <= fw.NPar; ++i) {
    fw.CovValues(i) = fw.ParValue(i);
    fw.CovSteps(i) = fw.ParStep(i);
  }
}

// The evaluation at the centre: ObjValue, with the prior penalty when priors
// are on. False (the user told why) when the model cannot evaluate it.
bool Evaluate_Centre(App& app, double& modelObjective) {
  auto& fw = app.fw;
  try {
    fw.ObjValue = Evaluate_CovPoint(app, fw.CovValues, &modelObjective);
    return true;
  } catch (const rt::RuntimeError& e) {
    app.Form<frmMain>().stbMain5.SetPanel(1, "");
    Ask(app,
        "The objective function could not be calculated at the current parameter values: "
        "the model stopped with run-time error " +
            std::to_string(e.Number()) + " (" + e.what() + ")." + kCrLf + kCrLf +
            "No covariances were calculated; check the parameter values (and steps) in the "
            "algorithm data.",
        48);
    return false;
  }
}

// Once the constant is known, the centre's prior penalty is formed again
// with it, so the centre and the grid points carry the same prior scaling.
void Rescale_CentrePenalty(App& app, double modelObjective) {
  auto& fw = app.fw;
  if (fw.BayesPriorsOn != "on") return;
  fw.ObjValue = modelObjective + EvaluationSequence(app).Prior(fw.CovValues);
}

// A grid whose Hessian holds a value that is not a number.
void Report_NonFiniteHessian(App& app, int g) {
  auto& fw = app.fw;
  for (long x = 0; x <= fw.NCovPar; ++x)
    for (long y = 0; y <= fw.NCovPar; ++y) fw.CovResults(x, y, g) = -1;
  Append_CovPane(app,
                 "Sorry, Hessian matrix #" + std::to_string(g) +
                     " holds values beyond the range of numbers; a valid covariance matrix "
                     "cannot be created for this grid." +
                     kCrLf + kCrLf);
}

bool Ask_GridFactors(App& app) {
  auto& fw = app.fw;
  for (;;) {
    for (int g = 1; g <= 3; ++g) {
      const std::string answer = app.ports.InputBox(GridFactor_Prompt(fw, g), kTitle,
                                                    rt::NumText(fw.GridFactor(g)));
      if (answer.empty()) return false;
      double v = 0;
      if (rt::IsNumeric(answer)) v = rt::CDbl(answer);
      if (!(v > 0) || !std::isfinite(v)) {
        // Said, and the same factor asked for again.
        Ask(app, "\"" + answer + "\" is not a positive number; grid factor " +
                     std::to_string(g) + " must be a positive number. Please enter it again.",
            48);
        --g;
        continue;
      }
      fw.GridFactor(g) = v;
    }
    if (Ask(app, GridFactors_Confirmation(fw), 36) == rt::vbYes) return true;
  }
}

void Run_NumericalGrids(App& app) {
  auto& fw = app.fw;
  // A stop request left from an earlier run (pressed after its last point)
  // does not stop this one.
  fw.InterruptCovariance = false;
  for (fw.CurrentGrid = 1; fw.CurrentGrid <= 3; ++fw.CurrentGrid) {
    const int g = fw.CurrentGrid;
    fw.GridQuit = "false";
    Evaluate_HessianGrid(app, fw.GridFactor(g), fw.GridMean(g), fw.GridSD(g), g, 3);
    if (fw.GridQuit == "true") continue;
    if (Build_Hessian(fw, fw.GridFactor(g)))
      Invert_Hessian(app);
    else
      Report_NonFiniteHessian(app, g);
  }
  fw.CurrentGrid = 3;
  app.Form<frmMain>().stbMain5.SetPanel(2, "");
}

void Run_AnalyticalGrids(App& app) {
  auto& fw = app.fw;
  const long n = fw.NPar;
  for (fw.CurrentGrid = 1; fw.CurrentGrid <= 3; ++fw.CurrentGrid) {
    const int g = fw.CurrentGrid;
    fw.GridFactor(g) = 0;
    fw.ModelHessian.ReDim(0, n, 0, n);
    fw.ModelGradient.ReDim(0, n);
    Apply_Fuses(fw, fw.CovValues, Fuse_Options(fw));
    int32_t NF = -2;
    MODEL(app, fw.ObjValue, fw.CovValues, fw.CovSteps, fw.ParDescription, fw.ParFuse, fw.NPar,
          NF, fw.NResiduals, fw.ModelGradient, fw.ModelHessian, fw.NObs);
    fw.HessianMatrix.ReDim(0, fw.NAdj, 0, fw.NAdj);
    bool finite = true;
    for (long i = 1; i <= fw.NAdj; ++i) {
      for (long j = 1; j <= fw.NAdj; ++j) {
        const double h = fw.ModelHessian(fw.FreeToPar(i), fw.FreeToPar(j));
        if (!std::isfinite(h)) finite = false;
        fw.HessianMatrix(i, j) = h;
      }
      fw.Gradient(i) = fw.ModelGradient(fw.FreeToPar(i));
    }
    if (finite)
      Invert_Hessian(app);
    else
      Report_NonFiniteHessian(app, g);
  }
  fw.CurrentGrid = 3;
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
  fw.MsgTitle = "Calculate optimistic SEs only?";
  fw.MsgText = std::string("Choose the quicker option to calculate under-estimated conditional SEs?") +
               kCrLf + "Each SE estimate assumes the SE of all other parameters to be zero (0)." +
               kCrLf +
               "(This is not recommended for final analyses, but can be a time-efficient way " +
               kCrLf + "to rapidly assess relative parameter uncertainty in preliminary analyses).";
  fw.MsgStyle = 292;
  fw.OptimisticSEs = app.ShowMsg() == rt::vbYes;
}

bool Calc_Covariance(App& app) {
  auto& fw = app.fw;
  auto& panels = app.Form<frmMain>().stbMain5;
  EditFromCovGuard editing(fw);
  fw.CovMethod.clear();
  Size_WorkArrays(fw);
  double modelObjective = 0;

  const int method = Ask(app, CovMethod_Prompt(), 35);
  if (method == rt::vbYes) {
    fw.CovMethod = "A";
    panels.SetPanel(1, "One moment please while one function call is executed");
    Copy_CovValues(fw);
    if (!Evaluate_Centre(app, modelObjective)) {
      BringMenuBack(app);
      return false;
    }
    panels.SetPanel(1, "");
    Make_FreeList(fw);
    if (!Enter_CovConstant(app)) {
      BringMenuBack(app);
      return false;
    }
    Rescale_CentrePenalty(app, modelObjective);
    Ask_OptimisticSEs(app);
    panels.SetPanel(1, "Calculating covariances, one moment please...");
    Run_AnalyticalGrids(app);
    panels.SetPanel(1, "");
  } else if (method == rt::vbNo) {
    fw.CovMethod = "N";
    if (Ask(app, CovExplanation_Prompt(), 65) != rt::vbOK) {
      BringMenuBack(app);
      return false;
    }
    for (long k = 4; k <= 9; ++k) fw.EditSectionLocked(k) = 1;
    fw.WaitFormClosed = false;
    app.services.editor->Show_AlgoEditor();
    app.ports.WaitUntil([&fw] { return fw.WaitFormClosed; });
    fw.WaitFormClosed = false;
    for (long k = 4; k <= 9; ++k) fw.EditSectionLocked(k) = 0;

    fw.GridFactor(1) = 1;
    fw.GridFactor(2) = 0.1;
    fw.GridFactor(3) = 0.01;
    Copy_CovValues(fw);
    fw.NumFormat = "0.000E+00";
    if (!Ask_GridFactors(app)) {
      BringMenuBack(app);
      return false;
    }
    panels.SetPanel(1, "One moment please...");
    app.ports.DoEvents();
    Make_FreeList(fw);
    if (!Evaluate_Centre(app, modelObjective)) {
      BringMenuBack(app);
      return false;
    }
    if (!Enter_CovConstant(app)) {
      BringMenuBack(app);
      return false;
    }
    Rescale_CentrePenalty(app, modelObjective);
    Ask_OptimisticSEs(app);
    Run_NumericalGrids(app);
  } else {
    BringMenuBack(app);
    return false;
  }

  fw.CovJustCalculated = "1";
  auto& display = app.Form<frmCovDisplay>();
  display.Show();
  display.ZOrder(0);
  return true;
}

}  // namespace ostrivel
