/*
 * Carries out the covariance calculation without windows. Covariance_Run sizes the work arrays and
 * copies ParValue and ParStep into CovValues and CovSteps. It then builds the free list, evaluates
 * the objective at that centre, settles the constant and the optimistic answer, and fills three
 * grids, either numerically or from the model's analytical derivatives. Each grid either inverts
 * its Hessian or has its CovResults slice set to -1. Progress wraps the optional callbacks so
 * every helper can report without checking for empty functions. The centre's prior penalty is
 * formed again only after the constant is settled.
 */
#include "evaluation/covariance_core.h"

#include <cmath>

#include "evaluation/cov_report.h"
#include "evaluation/covariance.h"
#include "evaluation/hessian.h"
#include "evaluation/install.h"
#include "framework/evaluation.h"
#include "framework/fuses.h"
#include "framework/model_entry.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"

namespace ostrivel {

namespace {

const std::string kCrLf = rt::vbCrLf;

// What the callbacks do, each a no-op when not given.
struct Progress {
  // Held by reference, so a Progress must not outlive the callbacks it wraps.
  const CovarianceCallbacks& cb;
  void Status(int panel, const std::string& text) const {
    if (cb.status) cb.status(panel, text);
  }
  void Yield() const {
    if (cb.yield) cb.yield();
  }
  void Report(const std::string& text) const {
    if (cb.report) cb.report(text);
  }
};

// Indices run from 1 to NPar, and element 0 of each array is left as it is.
void Copy_CovValues(modOstrivel& fw) {
  for (long i = 1; i <= fw.NPar; ++i) {
    fw.CovValues(i) = fw.ParValue(i);
    fw.CovSteps(i) = fw.ParStep(i);
  }
}

// The evaluation at the centre: ObjValue, with the prior penalty when priors
// are on. The message for the user when the model cannot evaluate it.
std::optional<std::string> Evaluate_Centre(App& app, double& modelObjective) {
  auto& fw = app.fw;
  try {
    // The model's objective comes back through modelObjective, which Rescale_CentrePenalty later
    // adds the prior to. Only rt::RuntimeError is turned into a message; any other exception
    // leaves the run.
    fw.ObjValue = Evaluate_CovPoint(app, fw.CovValues, &modelObjective);
    return std::nullopt;
  } catch (const rt::RuntimeError& e) {
    return "The objective function could not be calculated at the current parameter values: "
           "the model stopped with run-time error " +
           std::to_string(e.Number()) + " (" + e.what() + ")." + kCrLf + kCrLf +
           "No covariances were calculated; check the parameter values (and steps) in the "
           "algorithm data.";
  }
}

// Once the constant is known, the centre's prior penalty is formed again
// with it, so the centre and the grid points carry the same prior scaling.
void Rescale_CentrePenalty(App& app, double modelObjective) {
  auto& fw = app.fw;
  // Only the exact string "on" counts. Any other value leaves ObjValue as the centre evaluation
  // set it.
  if (fw.BayesPriorsOn != "on") return;
  fw.ObjValue = modelObjective + EvaluationSequence(app).Prior(fw.CovValues);
}

// A grid whose Hessian holds a value that is not a number.
void Report_NonFiniteHessian(modOstrivel& fw, const Progress& p, int g) {
  // Every cell of this grid's slice, row and column 0 included, becomes -1, which is the mark Done
  // documents for a grid that gave no result.
  for (long x = 0; x <= fw.NCovPar; ++x)
    for (long y = 0; y <= fw.NCovPar; ++y) fw.CovResults(x, y, g) = -1;
  p.Report("Sorry, Hessian matrix #" + std::to_string(g) +
           " holds values beyond the range of numbers; a valid covariance matrix "
           "cannot be created for this grid." +
           kCrLf + kCrLf);
}

void Run_NumericalGrids(App& app, const CovarianceCallbacks& cb, const Progress& p) {
  auto& fw = app.fw;
  // A stop request left from an earlier run (pressed after its last point)
  // does not stop this one.
  if (cb.interrupt) cb.interrupt();
  // The loop counts in fw.CurrentGrid itself, so that field reads 1, 2 or 3 while each grid is
  // evaluated.
  for (fw.CurrentGrid = 1; fw.CurrentGrid <= 3; ++fw.CurrentGrid) {
    const int g = fw.CurrentGrid;
    // GridQuit is reset before each grid. A grid that ends with "true" is skipped, so its Hessian
    // is neither built nor inverted.
    fw.GridQuit = "false";
    Evaluate_HessianGrid(app, fw.GridFactor(g), fw.GridMean(g), fw.GridSD(g), g, 3, cb);
    if (fw.GridQuit == "true") continue;
    if (Build_Hessian(fw, fw.GridFactor(g)))
      Invert_Hessian(fw, cb.report, cb.yield);
    else
      Report_NonFiniteHessian(fw, p, g);
  }
  // The loop leaves the counter at 4, so it is set back to the last grid's number.
  fw.CurrentGrid = 3;
  p.Status(2, "");
}

void Run_AnalyticalGrids(App& app, const CovarianceCallbacks& cb, const Progress& p) {
  auto& fw = app.fw;
  const long n = fw.NPar;
  for (fw.CurrentGrid = 1; fw.CurrentGrid <= 3; ++fw.CurrentGrid) {
    const int g = fw.CurrentGrid;
    // No grid factor applies to analytical derivatives, so each of the three is set to 0.
    fw.GridFactor(g) = 0;
    // ModelHessian and ModelGradient are sized 0..NPar afresh for each grid before the model call
    // fills them.
    fw.ModelHessian.ReDim(0, n, 0, n);
    fw.ModelGradient.ReDim(0, n);
    Apply_Fuses(fw, fw.CovValues, Fuse_Options(fw));
    int32_t NF = -2;
    MODEL(app, fw.ObjValue, fw.CovValues, fw.CovSteps, fw.ParDescription, fw.ParFuse, fw.NPar, NF,
          fw.NResiduals, fw.ModelGradient, fw.ModelHessian, fw.NObs);
    fw.HessianMatrix.ReDim(0, fw.NAdj, 0, fw.NAdj);
    bool finite = true;
    for (long i = 1; i <= fw.NAdj; ++i) {
      for (long j = 1; j <= fw.NAdj; ++j) {
        // Free index i maps to parameter FreeToPar(i), so only free rows and columns are copied.
        // With NPar 4 and parameter 3 fixed, FreeToPar is 1, 2, 4 and HessianMatrix(3,3) =
        // ModelHessian(4,4).
        const double h = fw.ModelHessian(fw.FreeToPar(i), fw.FreeToPar(j));
        // One NaN or infinite entry is enough for the grid to be reported instead of inverted, yet
        // the copy still runs to the end.
        if (!std::isfinite(h)) finite = false;
        fw.HessianMatrix(i, j) = h;
      }
      fw.Gradient(i) = fw.ModelGradient(fw.FreeToPar(i));
    }
    if (finite)
      Invert_Hessian(fw, cb.report, cb.yield);
    else
      Report_NonFiniteHessian(fw, p, g);
  }
  fw.CurrentGrid = 3;
}

// The constant and the optimistic answer: given, or asked. False for Cancel.
bool Settle_Questions(modOstrivel& fw, const CovarianceOptions& o, const CovarianceCallbacks& cb) {
  // A given c is stored as its reciprocal: c = 2 gives CovConstant 0.5. Zero, negatives and NaN
  // fail c > 0. A tiny positive c such as 1e-320 is refused too, because 1/c overflows to
  // infinity.
  if (o.constant) {
    const double c = *o.constant;
    if (!(c > 0) || !std::isfinite(1 / c))
      throw rt::PreconditionError("Covariance_Run: options.constant " + rt::NumText(c) +
                                  " is not a positive number");
    fw.CovConstant = 1 / c;
  } else if (!cb.askConstant || !cb.askConstant()) {
    return false;
  }
  return true;
}

// A missing askOptimistic counts as the answer No.
void Settle_Optimistic(modOstrivel& fw, const CovarianceOptions& o, const CovarianceCallbacks& cb) {
  if (o.optimistic)
    fw.OptimisticSEs = *o.optimistic;
  else
    fw.OptimisticSEs = cb.askOptimistic && cb.askOptimistic();
}

}  // namespace

// Arrays only grow: each is redimensioned to 0..NPar (or 0..3 for the grid arrays) only when its
// upper bound is smaller. A later run with fewer parameters keeps the larger arrays.
void Size_CovarianceWork(modOstrivel& fw) {
  const long n = fw.NPar;
  for (auto* a : {&fw.CovValues, &fw.CovSteps, &fw.StencilParams, &fw.CholeskyDiag})
    if (a->UBound() < n) a->ReDim(0, n);
  for (auto* a : {&fw.FreeToPar, &fw.ParToFree})
    if (a->UBound() < n) a->ReDim(0, n);
  for (auto* a : {&fw.GridFactor, &fw.GridMean, &fw.GridSD})
    if (a->UBound() < 3) a->ReDim(0, 3);
  if (fw.EditSectionLocked.UBound() < 9) fw.EditSectionLocked.ReDim(0, 9);
  // Gradient, GridValues and CovResults are sized together by Size_CovarianceArrays whenever any
  // of these three bounds is below NPar.
  if (fw.Gradient.UBound() < n || fw.GridValues.UBound(1) < n || fw.CovResults.UBound(1) < n)
    Size_CovarianceArrays(fw);
}

CovarianceResult Covariance_Run(App& app, const CovarianceOptions& options,
                                const CovarianceCallbacks& callbacks) {
  auto& fw = app.fw;
  const Progress p{callbacks};
  Size_CovarianceWork(fw);
  double modelObjective = 0;
  CovarianceResult result;
  // Clears panel 1 and returns the model's message; every other path leaves the outcome at Done.
  auto CentreFailed = [&](std::string message) {
    p.Status(1, "");
    result.outcome = CovarianceOutcome::CentreFailed;
    result.message = std::move(message);
    return result;
  };

  // The analytical path evaluates the centre before it builds the free list, whereas the numerical
  // path builds the free list first.
  if (options.method == CovarianceMethod::Analytical) {
    fw.CovMethod = "A";
    p.Status(1, "One moment please while one function call is executed");
    Copy_CovValues(fw);
    if (auto failed = Evaluate_Centre(app, modelObjective)) return CentreFailed(*failed);
    p.Status(1, "");
    Make_FreeList(fw);
    // A Cancel returns before any grid runs, leaving ObjValue as the centre evaluation set it.
    if (!Settle_Questions(fw, options, callbacks)) return {CovarianceOutcome::Cancelled, {}};
    Rescale_CentrePenalty(app, modelObjective);
    Settle_Optimistic(fw, options, callbacks);
    p.Status(1, "Calculating covariances, one moment please...");
    Run_AnalyticalGrids(app, callbacks, p);
    p.Status(1, "");
    return result;
  }

  fw.CovMethod = "N";
  for (int g = 1; g <= 3; ++g) {
    // gridFactors[0..2] feed GridFactor(1..3); the default {1, 0.1, 0.01} gives GridFactor(2) =
    // 0.1. A bad factor throws before the values are copied or the model is called, though
    // CovMethod and any earlier factors are already set.
    const double f = options.gridFactors[static_cast<std::size_t>(g - 1)];
    if (!(f > 0) || !std::isfinite(f))
      throw rt::PreconditionError("Covariance_Run: options.gridFactors[" + std::to_string(g - 1) +
                                  "] " + rt::NumText(f) + " is not a positive number");
    fw.GridFactor(g) = f;
  }
  Copy_CovValues(fw);
  fw.NumFormat = "0.000E+00";
  p.Status(1, "One moment please...");
  p.Yield();
  Make_FreeList(fw);
  if (auto failed = Evaluate_Centre(app, modelObjective)) return CentreFailed(*failed);
  if (!Settle_Questions(fw, options, callbacks)) return {CovarianceOutcome::Cancelled, {}};
  Rescale_CentrePenalty(app, modelObjective);
  Settle_Optimistic(fw, options, callbacks);
  Run_NumericalGrids(app, callbacks, p);
  return result;
}

}  // namespace ostrivel
