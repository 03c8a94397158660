#pragma once
// The Bayesian evaluation of one parameter: for each of an odd number of
// values of the profiled parameter it sums the relative posterior over a grid
// of up to six further adjustable parameters, then shows the posterior
// profile (distribution plot, bivariate plot and grid file when one further
// parameter was integrated, posterior table).
//
// Three stages share the evaluation's kept values (BayesEvaluation):
//   the set-up: introductions, the offer to show the last results again, the
//     dialogue (parameter, points, grid points, steps from a covariance
//     grid), the pause in the algorithm editor, the checks and the fixing of
//     the profiled parameter;
//   the integration: the profile loop with up to six nested grid levels;
//   the completion and the common end every exit passes through.
//
// Every posterior point goes through the one evaluation sequence's Bayesian
// variant: f = (objective + PriorPenalty) / CovConstant, task code 1.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/app.h"

namespace ostrivel {

struct BayesEvaluation {
  // Set-up.
  int16_t IntroFlag = 0;     // 1 once the algorithm editor was shown in this pass
  std::string ParAnswer;     // text answered to the parameter question
  std::string PointsAnswer;  // text answered to the profile-points question
  double CentreValue = 0;    // the profiled parameter's value at the centre point
  double ProfileStep = 0;    // spacing of the profile points (positive after the reversal)
  double SavedStep = 0;      // the profiled parameter's step before the fixing
  int16_t ProfileCentre = 0;
  int16_t GridCentre = 0;
  double MinF = 1E+100;  // smallest profile value so far

  // Integration.
  double RefMinF = 0;    // f at the centre of the grid: the reference of the weights
  double CurrentF = 0;   // f at the current grid point
  double TotalMass = 0;  // the point's summed weights, relative to its running minimum
  double PointMinF = 0;  // the running minimum of f over the point's grid
  int16_t ModeIndex = 0;
  std::array<int16_t, 7> LevelPoint{};  // grid index of each nesting level (1..6)
  rt::Array2<double> BivarDensity;      // one integrated parameter: exp(-(f - RefMinF))
  rt::Array<double> BivarX, BivarY;
  double MaxW = 0, PeakX = 0, PeakY = 0;
  int32_t CallsMade = 0;
  double LoopStartTime = 0;
  int32_t SecondsLeft = 0;
  std::string MinutesText, SecondsText;
  int16_t RestartBayesSetup = 0;

  // Completion.
  double PosteriorMean = 0, EstimateDiff = 0, EstimatedSE = 0;

  // What the last completed integration left, so that its results are only
  // shown again while the shared profile arrays still hold them: the
  // integrated parameters and copies of the two profile columns.
  std::vector<int16_t> Integrated;
  std::vector<double> KeptX, KeptL;
  int16_t KeptPar = 0, KeptGrid = 0;

  // The neighbours the evaluation calls, set by Install_BayesLinks (tests may
  // replace them): the covariance constant question, the profile
  // integration, the posterior table, the grid file, and the monotonic clock
  // (seconds) behind the remaining-time estimate.
  std::function<bool()> EnterCovConstant;  // false: cancelled
  std::function<void(double& mean, double& diff, double& se, int16_t mode, double step)>
      IntegrateProfile;
  std::function<void(double& mean, double& estimate, double& diff, double& se)>
      ShowPosteriorTable;
  std::function<void()> SaveGridFile;
  std::function<double()> Clock;
  // Sizes the bivariate arrays (a test may make it fail as an allocation does).
  std::function<void(BayesEvaluation&, long nPoints, long nGrid)> SizeBivariate;
};

// The links to the neighbouring subsystems, where not already set.
void Install_BayesLinks(App& app, BayesEvaluation& be);
// Only the computing ones (profile integration, clock, the bivariate grid's
// sizes), where not set: what the core needs without any window.
void Install_BayesComputingLinks(App& app, BayesEvaluation& be);

// The posterior's distribution plot (the plots service).
void Show_PosteriorDistribution(App& app, BayesEvaluation& be);

// The whole evaluation, as the chooser's Bayesian button runs it: the
// dialogue, then the core's integration (bayes_core.h) with the windows'
// callbacks. Returns
// when the evaluation has ended (every exit passes the common end).
void Evaluate_Bayes(App& app, BayesEvaluation& be);

// The two parts of the remaining-time text after `calls` of `total`
// evaluations, `elapsed` seconds in: never negative, never beyond a Long.
void Bayes_TimeLeft(BayesEvaluation& be, double elapsed, double calls, double total);

// True when the last Bayesian results can be shown again: they were the
// last completed evaluation, nothing has repacked the parameters since, and
// the shared profile arrays still hold exactly those results.
bool Bayes_ReplayPossible(const modOstrivel& fw, const BayesEvaluation& be);

}  // namespace ostrivel
