#pragma once
// The maximum-likelihood evaluation of one parameter: its dialogue, the
// likelihood profile (the other adjustable parameters minimised again at
// every point), the confidence distribution drawn and tabulated, the replay
// of the last profile, and the way out that puts the parameter set back.
#include <cstdint>
#include <functional>
#include <string>

#include "framework/app.h"

namespace ostrivel {

// What the evaluation keeps from one call to the next.
struct MLEvaluation {
  double CentreValue = 0;   // the profiled parameter's value when the profile was prepared
  double ProfileStep = 0;   // the spacing of the points (positive after a reversal)
  double SavedStep = 0;     // the step put back on the way out
  double CentreIndex = 0;   // (n - 1) / 2 + 1
  double LowestValue = 0;   // the lowest -ln L so far
  int16_t LowestIndex = 0;  // its point (the first reached wins a tie)
  double ExpectedValue = 0, EstimateDiff = 0, EstimatedSE = 0;
  double StartTime = 0;
  int32_t SecondsLeft = 0;
  std::string MinutesText, SecondsText;
  int16_t EditorShown = 0;  // 1 once the dialogue showed the algorithm editor in this call
  std::string PointsAnswer;

  // What the evaluation calls that other subsystems provide; the defaults
  // are set by Install_Evaluation. The covariance constant question; the
  // distribution plot of the integrated profile (modal).
  std::function<bool()> EnterCovConstant;  // false: cancelled
  std::function<void()> ShowDistPlot;
};

enum class MLOutcome { Profile, Replay, End };

// The opening dialogue: explanation, replay offer, covariance constant,
// parameter, number of points, minimiser, step source, the editor.
MLOutcome Run_MLDialogue(App& app, MLEvaluation& ml);

// The distribution plot and the confidence table of the profile integrated.
void Show_MLDistribution(App& app, MLEvaluation& ml);

// The whole evaluation, as the chooser's ML button runs it: the dialogue,
// then the profile core (ml_core.h) with the windows' callbacks.
void Evaluate_ML(App& app, MLEvaluation& ml);

// True when the last evaluation's profile can be shown again: it was a
// completed maximum-likelihood profile, nothing has repacked the parameters
// since, and its arrays hold n points spanning a range.
bool ML_ReplayPossible(const modOstrivel& fw);

// The step rule from covariance grid g (1..3): each adjustable parameter's
// step becomes 24 standard errors of grid g over 3 (n - 1), so the profile
// spans its centre +- 4 standard errors. The standard error of a parameter is
// found through the covariance run's own list of free parameters. Returns
// the number of a parameter without a positive standard error on that grid
// (the steps are then left as they were), or 0 when every step was set.
int16_t Apply_CovarianceSteps(App& app, int g, long n);

// The covariance run's free index of parameter p (its place among the
// parameters with a non-zero step in that run), 0 when p was not free.
long Covariance_FreeIndex(const modOstrivel& fw, long p);

// The status texts of the profile.
std::string ML_PointText(long k, long n, long p, double x);
// Minutes and seconds left after k of n points, `elapsed` seconds in.
void ML_TimeLeft(MLEvaluation& ml, double elapsed, long k, long n);

}  // namespace ostrivel
