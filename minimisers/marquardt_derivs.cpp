// The Marquardt search's derivatives (the model's own, or numerical from a
// symmetric stencil) and its start dialogue.
#include <vector>

#include "framework/evaluation.h"
#include "minimisers/common.h"
#include "minimisers/marquardt.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ports.h"

namespace ostrivel {

// ---------------------------------------------------------------- analytical

void Get_AnalyticDerivs(App& app, MarquardtState& mq) {
  auto& fw = app.fw;
  // The model's derivatives never include the prior, and the call is not counted.
  EvaluationSequence(app).Model(fw.ParValue, -2);  // the objective is not used
  app.ports.DoEvents();

  const long n = fw.NAdj;
  mq.AnalyticDerivsFound = 0;
  // Only the entries whose first index is the same or a later adjustable
  // parameter than the second count.
  for (long i = 1; i <= n; ++i)
    for (long j = i; j <= n; ++j)
      if (fw.ModelHessian(fw.AdjMap(j), fw.AdjMap(i)) != 0) mq.AnalyticDerivsFound = 1;
  // With no non-zero entry, Gradient and HessianMatrix keep whatever they held before, and the
  // caller sees AnalyticDerivsFound 0.
  if (mq.AnalyticDerivsFound == 0) return;
  // Both triangles are copied, though only one was tested above.
  for (long i = 1; i <= n; ++i) {
    for (long j = 1; j <= n; ++j)
      fw.HessianMatrix(i, j) = fw.ModelHessian(fw.AdjMap(i), fw.AdjMap(j));
    fw.Gradient(i) = fw.ModelGradient(fw.AdjMap(i));
  }
}

// ---------------------------------------------------------------- numerical

double Stencil_Step(const modOstrivel& fw, long i, double f) {
  const double v = fw.AdjValues(i);
  // With f = 0.001, a value of 2.5 gives a step of 0.0025 and a value of 0 gives 0.001 itself; a
  // negative f gives the mirrored step.
  return v != 0 ? f * v : f;
}

StencilProgress Stencil_Progress(App& app, bool Profiling) {
  // An empty function: the stencil tests it before each call, so nothing is shown.
  if (Profiling) return {};
  return [&app](long call, long calls) {
    Set_ProgressPanel(app, 1,
                      "Hessian function call " + rt::Format(static_cast<double>(call), "###0") +
                          " of " + rt::Format(static_cast<double>(calls), "###0"));
    app.ports.DoEvents();
  };
}

void Calc_NumericDerivs(App& app, MarquardtState& mq, const double& CurrentObjective,
                        double& DerivStep) {
  (void)CurrentObjective;  // the Hessian uses it; the gradient needs only the stencil
  EvaluationSequence eval(app);
  Calc_NumericDerivs(app.fw, mq, DerivStep, [&eval](const double* x) { return eval.Counted(x); },
                     Stencil_Progress(app, app.fw.MLModeOn.IsOn()));
}

void Calc_NumericDerivs(modOstrivel& fw, MarquardtState& mq, double& DerivStep,
                        const PackedObjective& f, const StencilProgress& progress) {
  const long n = fw.NAdj;
  std::vector<double>& x = mq.Point;
  x.resize(static_cast<std::size_t>(n));
  // n (n + 1) / 2 pairs with i <= j, two evaluations each: with n = 3, 12 calls.
  const long calls = (n + 1) * n;
  long k = 0;
  for (long i = 1; i <= n; ++i) {
    for (long j = i; j <= n; ++j) {
      // Pass 1 steps with DerivStep as it stands, pass 2 with its sign flipped at the end of pass
      // 1, so the two points mirror each other; after both flips DerivStep is back as it went in.
      for (int s = 1; s <= 2; ++s) {
        const double hi = Stencil_Step(fw, i, DerivStep);
        const double hj = Stencil_Step(fw, j, DerivStep);
        // The previous point's offsets undone.
        for (long m = 1; m <= n; ++m) x[static_cast<std::size_t>(m - 1)] = fw.AdjValues(m);
        x[static_cast<std::size_t>(i - 1)] += hi;
        if (j != i) x[static_cast<std::size_t>(j - 1)] += hj;
        if (progress) progress(++k, calls);
        mq.ObjValue = f(x.data());
        // With h the first pass's step, GridValues(i, i, 1) is f(x + h), ObjValue is f(x - h) and
        // -hi is h, giving (f(x + h) - f(x - h)) / 2h.
        if (j == i && s == 2) {
          // hi is the minus phase's step here; the difference is over the plus one.
          fw.Gradient(i) = (fw.GridValues(i, i, 1) - mq.ObjValue) / (2 * -hi);
        }
        // Pass 1 stores the point shifted by hi (and hj), pass 2 the one shifted by their
        // negatives.
        fw.GridValues(i, j, s) = mq.ObjValue;
        DerivStep = -DerivStep;
      }
    }
  }
}

void Build_NumericHessian(App& app, const double& CurrentObjective, const double& DerivStep) {
  Build_NumericHessian(app.fw, CurrentObjective, DerivStep, [&app] { app.ports.DoEvents(); });
}

void Build_NumericHessian(modOstrivel& fw, const double& CurrentObjective, const double& DerivStep,
                          const std::function<void()>& yield) {
  const long n = fw.NAdj;
  // F0 must be the objective at the stencil's centre, and DerivStep must carry the sign it had
  // going into Calc_NumericDerivs, so hi and hj match the first pass's steps.
  const double F0 = CurrentObjective;
  for (long i = 1; i <= n; ++i) {
    const double hi = Stencil_Step(fw, i, DerivStep);
    for (long j = i; j <= n; ++j) {
      double h;
      if (j == i) {
        // (f(x + h) + f(x - h) - 2 F0) / h², the central second difference.
        h = ((fw.GridValues(i, i, 1) - F0) + (fw.GridValues(i, i, 2) - F0)) / (hi * hi);
      } else {
        const double hj = Stencil_Step(fw, j, DerivStep);
        // Sums to f(x + hi + hj) + f(x - hi - hj) - f(x ± hi) - f(x ± hj) + 2 F0 over 2 hi hj,
        // from the stored points alone.
        h = ((fw.GridValues(i, j, 1) - F0) + (fw.GridValues(i, j, 2) - F0) -
             (fw.GridValues(i, i, 1) - F0) - (fw.GridValues(i, i, 2) - F0) -
             (fw.GridValues(j, j, 1) - F0) - (fw.GridValues(j, j, 2) - F0)) /
            (2 * hi * hj);
      }
      // Only i <= j is computed; the mirror entry is written too, keeping the matrix symmetric.
      fw.HessianMatrix(i, j) = h;
      fw.HessianMatrix(j, i) = h;
    }
    if (yield) yield();
  }
}

// ---------------------------------------------------------------- choice

DerivativeChoice Choose_Derivatives(
    App& app, const std::function<int(int, const std::string&, int)>& answer) {
  auto& fw = app.fw;
  const std::string e = rt::vbCrLf;
  fw.DerivMode = "";
  fw.MsgTitle = kMarquardtTitle;
  fw.MsgText =
      "Note: You must provide derivatives for calculating gradients and building the Hessian "
      "matrix." + e + e +
      "Numerical derivatives are provided automatically, whereas you must have provided "
      "analytical" + e +
      "derivatives in your model code (i.e., in that section of Sub MODEL() accessed when "
      "NF=-2)." + e + e +
      "WARNING: Analytical derivatives will fail if Bayesian prior probabilities contribute to "
      "the likelihood function." + e + e +
      "DO NOT USE ANALYTICAL DERIVATIVES IN CONJUNCTION WITH BAYESIAN PRIOR DISTRIBUTIONS!" + e +
      "            THE PRIOR DISTRIBUTION FOR ALL PARAMETERS MUST BE UNIFORM-UNBOUNDED!" + e + e +
      "Choose 'Yes' if you have provided ANALYTICAL derivatives; else 'No' to calculate "
      "NUMERICAL derivatives";
  fw.MsgStyle = 35;
  // When answer is set it gets the question's index (0 here, 1 for the pause question), text and
  // style instead of a box, so the choice can be made without the dialogue.
  const int kind = answer ? answer(0, fw.MsgText, fw.MsgStyle) : app.ShowMsg();
  if (kind == rt::vbYes) fw.DerivMode = "A";
  if (kind == rt::vbNo) fw.DerivMode = "N";
  // Any reply but Yes or No ends here with DerivMode empty; the later boxes are not shown and
  // MarquardtPause keeps its old value.
  if (fw.DerivMode.empty()) return DerivativeChoice::Cancelled;

  fw.MsgTitle = kMarquardtTitle;
  fw.MsgText = fw.DerivMode == "N"
                   ? "NUMERICAL derivatives it is: the computer does the calculus, you do the "
                     "waiting."
                   : "ANALYTICAL derivatives it is: may your calculus be as good as your "
                     "coffee.";
  fw.MsgStyle = 0;
  // This box goes through ShowMsg even when answer is set.
  app.ShowMsg();

  fw.MsgTitle = kMarquardtTitle;
  fw.MsgText =
      "Do you want to see the partial derivatives of the likelihood function wrt the "
      "parameters at each iteration?" + e + e +
      "If 'Yes', they will be displayed; then later choose 'Next iteration' to see the "
      "derivatives after the next iteration," + e +
      "           or 'Continue' to skip over the derivatives output." + e +
      "If 'No', then partial derivatives will not be displayed." + e + e +
      "Note: This is recommended and practical only for models with fewer than about a dozen "
      "parameters!" + e +
      "           It is intended for use mainly during model building to verify the analytical "
      "derivative formulations.";
  fw.MsgStyle = 36;
  const int show = answer ? answer(1, fw.MsgText, fw.MsgStyle) : app.ShowMsg();
  // Any reply but Yes gives "no".
  fw.MarquardtPause = show == rt::vbYes ? "yes" : "no";
  return fw.DerivMode == "A" ? DerivativeChoice::Analytical : DerivativeChoice::Numerical;
}

}  // namespace ostrivel
