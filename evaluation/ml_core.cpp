#include "evaluation/ml_core.h"

#include <cmath>
#include <utility>

#include "evaluation/eval_tables.h"
#include "framework/evaluation.h"
#include "framework/fuses.h"
#include "framework/parameter_set.h"
#include "framework/profile.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"

namespace ostrivel {

namespace {

// One evaluation at the point's (conditional) minimum, in -ln L units: the
// fuse groups applied to ParValue, the model with task code 1 (the count of
// calls untouched), the prior penalty while priors are on.
void Evaluate_Point(App& app, long k) {
  auto& fw = app.fw;
  const double f = EvaluationSequence(app).In_Place(fw.ParValue, 1);
  fw.ProfileLikelihood(k) = f / fw.CovConstant;
}

// Steps 2 to 13: the profile. Returns false when the evaluation must end
// without a display (derivative question cancelled, fewer than 3 points).
bool Run_Profile(App& app, MLEvaluation& ml, bool& prepared, const ProfileCallbacks& cb) {
  auto& fw = app.fw;
  auto Status = [&cb](int bar, int panel, const std::string& text) {
    if (cb.status) cb.status(bar, panel, text);
  };
  auto Yield = [&cb] {
    if (cb.yield) cb.yield();
  };
  const long p = fw.ProfiledPar;
  long n = fw.NProfilePoints;

  for (auto* a : {&fw.ProfileLikelihood, &fw.ProfileParValues, &fw.ProfileDistribution,
                  &fw.ProfileGaussian, &fw.ProfileModeRegion, &fw.ProfileMeanRegion})
    a->ReDim(0, n);
  ml.CentreValue = fw.ParValue(p);
  ml.ProfileStep = fw.ParStep(p);
  ml.SavedStep = fw.ParStep(p);
  fw.ParStep(p) = 0;
  prepared = true;
  ml.LowestValue = 1E+100;
  ml.LowestIndex = 0;
  ml.CentreIndex = static_cast<double>((n - 1) / 2 + 1);
  ml.StartTime = app.ports.Timer();

  if (cb.started) cb.started(false);
  Setup_Fuses(app);
  Pack_Adjustable(app);
  if (fw.NAdj == 0 && cb.started) cb.started(true);
  Yield();

  const bool simplex = fw.ProfileMinimizer == "S";
  for (fw.ProfilePoint = 1; fw.ProfilePoint <= n; ++fw.ProfilePoint) {
    const long k = fw.ProfilePoint;
    const double x = ml.CentreValue - (ml.CentreIndex - static_cast<double>(k)) * ml.ProfileStep;
    fw.ParValue(p) = x;
    fw.ProfileParValues(k) = x;
    // The user quit the profile at this point, or the model failed here.
    bool ends = false;
    try {
      if (fw.NAdj == 0) {
        Status(5, 1, ML_PointText(k, n, p, x));
        Yield();
        Evaluate_Point(app, k);
        if (cb.quit) ends = cb.quit();
      } else {
        if (simplex) {
          fw.MinArraysReady = 0;
          if (k == 1) app.services.minimisers->Size_SearchArrays(true);
        } else if (k == 1) {
          if (cb.chooseDerivatives) {
            cb.chooseDerivatives();
          } else {
            app.services.minimisers->Choose_Derivatives();
          }
          app.services.minimisers->Size_SearchArrays(false);
          if (fw.DerivMode.empty()) return false;
        }
        fw.CovResultsOn = "off";
        fw.OptimisticSEs = false;
        if (!cb.pointSearch)
          throw rt::PreconditionError("ML_Profile: no callbacks.pointSearch for parameter " +
                                      std::to_string(p) + "'s profile with " +
                                      std::to_string(fw.NAdj) + " other adjustable parameters");
        ends = cb.pointSearch(simplex);
        if (!ends) Evaluate_Point(app, k);
      }
    } catch (const rt::RuntimeError& e) {
      // The model stopped at this point: the profile ends here as after a quit.
      if (cb.modelFailed)
        cb.modelFailed(Evaluation_ErrorText(e, "the maximum-likelihood evaluation"));
      ends = true;
    }
    if (ends) {
      // The profile keeps its points 1 to k - 2.
      fw.InterruptedPoint = static_cast<int16_t>(k);
      n = k - 2;
      break;
    }
    const long kk = k;
    if (fw.ProfileLikelihood(kk) < ml.LowestValue) {
      fw.ProfiledEstimate = fw.ProfileParValues(kk);
      ml.LowestValue = fw.ProfileLikelihood(kk);
      ml.LowestIndex = static_cast<int16_t>(kk);
    }
    double elapsed = app.ports.Timer() - ml.StartTime;
    if (elapsed < 0) elapsed += 86400;  // past midnight
    ML_TimeLeft(ml, elapsed, kk, n);
    Status(4, 1, "Minimizations remaining: " + rt::Str(static_cast<double>(n - kk)));
    Status(4, 2, "Estimated time remaining (m:s): " + ml.MinutesText + ":" + ml.SecondsText);
    Yield();
  }

  fw.ParValue(p) = ml.CentreValue;
  fw.ParStep(p) = ml.ProfileStep;
  // Simpson's rule needs an odd count: a profile cut back by a quit to an
  // even number loses one more point, its last, or its first when the last
  // holds the lowest value.
  if (n > 0 && n % 2 == 0) {
    if (ml.LowestIndex == n) {
      for (long k = 1; k < n; ++k) {
        fw.ProfileParValues(k) = fw.ProfileParValues(k + 1);
        fw.ProfileLikelihood(k) = fw.ProfileLikelihood(k + 1);
      }
      --ml.LowestIndex;
    }
    fw.ProfileParValues(n) = 0;
    fw.ProfileLikelihood(n) = 0;
    --n;
  }
  fw.NProfilePoints = static_cast<int16_t>(n < 0 ? 0 : n);
  if (n < 3) {
    fw.NProfilePoints = 0;
    return false;
  }
  if (ml.ProfileStep < 0) {
    for (long k = 1; k <= n / 2; ++k) {
      std::swap(fw.ProfileParValues(k), fw.ProfileParValues(n + 1 - k));
      std::swap(fw.ProfileLikelihood(k), fw.ProfileLikelihood(n + 1 - k));
    }
    ml.LowestIndex = static_cast<int16_t>(n + 1 - ml.LowestIndex);
    if (ml.LowestIndex >= 1 && ml.LowestIndex <= n) {
      fw.ProfiledEstimate = fw.ProfileParValues(ml.LowestIndex);
      ml.LowestValue = fw.ProfileLikelihood(ml.LowestIndex);
    }
    ml.ProfileStep = -ml.ProfileStep;
  }
  app.ports.Beep();
  return true;
}

}  // namespace

bool ML_Integrate(modOstrivel& fw, MLEvaluation& ml) {
  const long n = fw.NProfilePoints;
  if (ml.LowestIndex < 1 || ml.LowestIndex > n) return false;
  Integrate_Profile(fw, ml.ExpectedValue, ml.EstimateDiff, ml.EstimatedSE, ml.LowestIndex,
                    ml.ProfileStep);
  // Only a completed profile may be shown again, and only as what it is.
  fw.LastEvalKind = "ML";
  fw.LastEvalValid = 1;
  return true;
}

ProfileResult ML_Profile(App& app, MLEvaluation& ml, const ProfileOptions& o,
                         const ProfileCallbacks& callbacks) {
  auto& fw = app.fw;
  if (o.parameter < 1 || o.parameter > fw.NPar)
    throw rt::PreconditionError("ML_Profile: options.parameter " + std::to_string(o.parameter) +
                                " outside 1 to " + std::to_string(fw.NPar));
  if (o.points < 3 || o.points > 1001)
    throw rt::PreconditionError("ML_Profile: options.points " + std::to_string(o.points) +
                                " outside 3 to 1001");
  if (o.stepsFromGrid < 0 || o.stepsFromGrid > 3)
    throw rt::PreconditionError("ML_Profile: options.stepsFromGrid " +
                                std::to_string(o.stepsFromGrid) + " outside 0 to 3");
  if (o.constant && (!(*o.constant > 0) || !std::isfinite(1 / *o.constant)))
    throw rt::PreconditionError("ML_Profile: options.constant " + rt::NumText(*o.constant) +
                                " is not a positive number");
  // The profile moves every adjustable parameter about; the set comes back
  // however it ends.
  HeldParameterSet hold(app);
  fw.MLModeOn = "on";
  if (o.constant) fw.CovConstant = 1 / *o.constant;
  fw.ProfiledPar = o.parameter;
  long n = o.points;
  if (n % 2 == 0) ++n;
  fw.NProfilePoints = static_cast<int16_t>(n);
  fw.ProfileMinimizer = o.marquardt ? "M" : "S";

  bool prepared = false;
  ProfileResult result;
  auto WayOut = [&](ProfileOutcome outcome) {
    fw.MinArraysReady = 0;
    hold.Release();
    if (prepared) fw.NAdj += 1;
    fw.MLModeOn = "off";
    result.outcome = outcome;
    return result;
  };

  if (o.stepsFromGrid != 0) {
    if (const int16_t missing = Apply_CovarianceSteps(app, o.stepsFromGrid, n)) {
      result.parameter = missing;
      return WayOut(ProfileOutcome::NoStandardError);
    }
  }
  // The set as the algorithm editor leaves it when closed: the fuse groups
  // set up, the adjustable parameters packed with their steps.
  Setup_Fuses(app);
  Pack_Adjustable(app);
  if (fw.ParStep(fw.ProfiledPar) == 0) {
    fw.NProfilePoints = 0;
    return WayOut(ProfileOutcome::ZeroStep);
  }
  if (!Run_Profile(app, ml, prepared, callbacks) || !ML_Integrate(fw, ml))
    return WayOut(ProfileOutcome::Ended);
  if (callbacks.shown) callbacks.shown();
  return WayOut(ProfileOutcome::Done);
}

}  // namespace ostrivel
