/*
 * Computes the Hessian grids of the covariance calculation in the framework's shared arrays.
 * Evaluate_CovPoint gives the objective, model plus prior, at one point. Evaluate_HessianGrid
 * moves the centre CovValues to two points for every pair of parameters with a non-zero step,
 * stores each objective in GridValues, reports progress through optional callbacks, and returns
 * the mean and spread of the objective. Build_Hessian then turns a completed grid's GridValues
 * into HessianMatrix, so it needs the same factor f that filled them.
 */
#include "evaluation/hessian.h"

#include <cmath>

#include "framework/evaluation.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"

namespace ostrivel {

namespace {
constexpr double kSecondsPerDay = 86400;

std::string Plain(long n) { return std::to_string(n); }

// Marks grid g as without results: its summary and its results block -1.
void Mark_GridMissing(modOstrivel& fw, int g, double& mean, double& sd) {
  fw.GridQuit = "true";
  mean = -1;
  sd = -1;
  for (long x = 0; x <= fw.NPar; ++x)
    for (long y = 0; y <= fw.NPar; ++y) fw.CovResults(x, y, g) = -1;
}
}  // namespace

double Evaluate_CovPoint(App& app, rt::Array<double>& X, double* modelPart) {
  EvaluationSequence eval(app);
  const double f = eval.Model(X, 1);
  const double F = f + eval.Prior(X);
  if (!std::isfinite(F)) throw rt::OverflowError("the objective is not a finite number");
  if (modelPart) *modelPart = f;
  return F;
}

// For example, R = 125 gives M = 2 and S = "5", padded to "2:05".
std::string Remaining_TimeText(double R) {
  const double M = rt::Int(R / 60);
  std::string S = rt::NumText(R - 60 * M);
  if (S.size() == 1) S = "0" + S;
  return rt::NumText(M) + ":" + S;
}

GridOutcome Evaluate_HessianGrid(App& app, double f, double& mean, double& sd, int g, int G,
                                 const CovarianceCallbacks& callbacks) {
  auto& fw = app.fw;
  auto SetPanel = [&callbacks](int panel, const std::string& text) {
    if (callbacks.status) callbacks.status(panel, text);
  };
  auto Yield = [&callbacks] {
    if (callbacks.yield) callbacks.yield();
  };
  auto Report = [&callbacks](const std::string& text) {
    if (callbacks.report) callbacks.report(text);
  };
  mean = 0;
  sd = 0;
  const long nFree = fw.NCovPar;
  // Points left in this and the later grids: two signs for each pair i <= j of the nFree
  // parameters, which is nFree(nFree+1) per grid; with nFree = 3, g = 1 and G = 3 that is 3 * 12 =
  // 36.
  const int32_t T = static_cast<int32_t>((G - g + 1) * nFree * (nFree + 1));
  const double t0 = app.ports.Timer();
  Report(std::string(rt::vbCrLf) + "Now calculating -ln[likelihood] on grid #" +
                          Plain(g) + rt::vbCrLf);
  const std::string perGrid = rt::Format(static_cast<double>(nFree * (nFree + 1)), "###0");
  // n starts at 1 for the centre, whose difference from ObjValue is 0, so the centre counts in the
  // mean and variance without adding to S1 or S2.
  double n = 1, S1 = 0, S2 = 0;
  long k = 0;
  for (long i = 1; i <= fw.NPar; ++i) {
    if (fw.CovSteps(i) == 0) continue;
    for (long j = i; j <= fw.NPar; ++j) {
      if (fw.CovSteps(j) == 0) continue;
      const long a = fw.ParToFree(i), b = fw.ParToFree(j);
      for (int s = 1; s <= 2; ++s) {
        const double sigma = s == 1 ? 1 : -1;
        ++k;
        SetPanel(1, "Hessian function call " + rt::Format(static_cast<double>(k), "###0") +
                               " of " + perGrid);
        Yield();
        // The stencil goes back to the centre before each point, so only parameters i and j are
        // moved: i alone on the diagonal, both with the same sign otherwise.
        for (long m = 1; m <= fw.NPar; ++m) fw.StencilParams(m) = fw.CovValues(m);
        fw.StencilParams(i) = fw.StencilParams(i) + sigma * f * fw.CovSteps(i);
        if (j != i) fw.StencilParams(j) = fw.StencilParams(j) + sigma * f * fw.CovSteps(j);

        double F = 0;
        // With optimistic SEs the off-diagonal points are not evaluated; they take the centre
        // value, and Build_Hessian leaves those elements at 0.
        if (fw.OptimisticSEs && j != i) {
          F = fw.ObjValue;
        } else {
          try {
            F = Evaluate_CovPoint(app, fw.StencilParams);
          } catch (const rt::RuntimeError& e) {
            // No value at this point, so no Hessian for this grid: it is
            // reported like a Hessian that is not positive-definite.
            Mark_GridMissing(fw, g, mean, sd);
            Report("Sorry, the -ln[likelihood] could not be calculated at Hessian function call " +
                   Plain(k) + " of grid #" + Plain(g) +
                   "; a valid covariance matrix cannot be created for this grid." + rt::vbCrLf +
                   rt::vbCrLf + "The model stopped with run-time error " + Plain(e.Number()) +
                   " (" + e.what() + ")." + rt::vbCrLf +
                   "Possible reason: the grid's steps reach parameter values far from the "
                   "estimates; try a smaller grid factor or smaller step sizes." +
                   rt::vbCrLf + rt::vbCrLf);
            return GridOutcome::Failed;
          }
        }

        if (callbacks.interrupt && callbacks.interrupt()) {
          if (callbacks.quitGrid && callbacks.quitGrid()) {
            Mark_GridMissing(fw, g, mean, sd);
            return GridOutcome::Quit;
          }
        }

        const double d = F - fw.ObjValue;
        n = n + 1;
        S1 = S1 + d;
        S2 = S2 + d * d;
        fw.GridValues(a, b, s) = F;

        // The mean time per point so far, extrapolated to every point still
        // to come in this grid and the later ones. The timer counts seconds
        // since midnight: a run across midnight wraps.
        double e = app.ports.Timer() - t0;
        if (e < 0) e += kSecondsPerDay;
        // For example, 20 seconds after k = 4 of T = 36 points gives 20 / 4 * 32 = 160 seconds,
        // shown as 2:40.
        const double R = rt::RoundHalfEven(e / static_cast<double>(k) * (T - k));
        SetPanel(2, "Estimated time remaining for all three grids (m:s): " +
                               Remaining_TimeText(R));
        Yield();
      }
    }
  }
  mean = S1 / n + fw.ObjValue;
  const double v = S2 / n - (S1 / n) * (S1 / n);
  // A variance below zero, from rounding, gives minus the root of its size rather than a NaN.
  sd = v > 0 ? std::sqrt(v) : v < 0 ? -std::sqrt(-v) : 0;
  Report("Average: " + rt::Format(mean / fw.CovConstant, "0.0000000E+00") +
                          "; Standard deviation: " +
                          rt::Format(sd / fw.CovConstant, "0.0000000E+00") + rt::vbCrLf +
                          "Now calculating Hessian matrix #" + Plain(g) + rt::vbCrLf);
  return GridOutcome::Done;
}

bool Build_Hessian(modOstrivel& fw, double f) {
  const long n = fw.NAdj;
  fw.HessianMatrix.ReDim(0, n, 0, n);
  const double f0 = fw.ObjValue;
  auto D = [&](long x, long y, int s) { return fw.GridValues(x, y, s) - f0; };
  bool finite = true;
  for (long i = 1; i <= fw.NPar; ++i) {
    if (fw.CovSteps(i) == 0) continue;
    for (long j = i; j <= fw.NPar; ++j) {
      if (fw.CovSteps(j) == 0) continue;
      const long a = fw.ParToFree(i), b = fw.ParToFree(j);
      const double hi = fw.CovSteps(i), hj = fw.CovSteps(j);
      double h = 0;
      if (i == j) {
        const double fh = f * hi;
        // D subtracts the centre, so this is (F(x + f h) + F(x - f h) - 2 F0) / (f h)^2.
        h = (D(a, a, 1) + D(a, a, 2)) / (fh * fh);
      } else if (!fw.OptimisticSEs) {
        // The diagonal-direction points give the mixed second difference once the two single-axis
        // second differences are taken away: what remains is about 2 f^2 hi hj times the mixed
        // element.
        h = (D(a, b, 1) + D(a, b, 2) - D(a, a, 1) - D(a, a, 2) - D(b, b, 1) - D(b, b, 2)) /
            (2 * f * f * hi * hj);
      }
      // The loop goes on after a non-finite element, so every element is still written before
      // false is returned.
      if (!std::isfinite(h)) finite = false;
      fw.HessianMatrix(a, b) = h;
      fw.HessianMatrix(b, a) = h;
    }
  }
  return finite;
}

}  // namespace ostrivel
