#pragma once
// The Bayesian evaluation without windows: for each of an odd number of
// values of the profiled parameter the relative posterior summed over a grid
// of up to six further adjustable parameters, then the posterior profile
// integrated. The dialogue (Evaluate_Bayes), the headless tool and the tests
// fill the options; the callbacks carry the progress, the interrupt, the
// messages and the questions that stay questions (the bivariate plot).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "evaluation/bayes_evaluation.h"
#include "framework/app.h"

namespace ostrivel {

struct PosteriorOptions {
  int16_t parameter = 0;  // 1..NPar
  long points = 25;       // profile points, 1..1001: fewer than 3 become 3, an even count one more
  long grid = 25;         // grid points of each integrated parameter (with two or more), as points
  int stepsFromGrid = 0;  // 0: the steps as they stand; 1..3: from that covariance grid
  // The constant c (CovConstant := 1/c); none: CovConstant as it stands.
  std::optional<double> constant;
};

// Every callback may be left empty: nothing is shown, no interrupt comes,
// the bivariate plot is not offered.
struct PosteriorCallbacks {
  // Status bars 2 to 5 of the main window, by number, and their panels
  // (panel 0 of bar 3: the grid levels' bar is wanted).
  std::function<void(int bar, int panel, const std::string& text)> status;
  // The integration starts (true; the windows show their progress bars and
  // take the menu away) and the evaluation ends (false).
  std::function<void(bool running)> running;
  std::function<void()> yield;
  std::function<bool()> quit;  // an interrupt, answered: true to quit
  // A message the evaluation gives (a set-up that cannot run, the model's
  // error at a point): text, style, title.
  std::function<void(const std::string& text, int style, const std::string& title)> notify;
  std::function<void()> showDistribution;            // the distribution plot
  std::function<bool(int16_t other)> askBivariate;   // offer the bivariate plot?
  std::function<void(int16_t other)> showBivariate;  // the plot (and the grid file)
};

enum class PosteriorOutcome {
  Done,      // the posterior profile and its distribution
  ZeroStep,  // the profiled parameter has a step of 0
  NotRun,    // a set-up check refused the plan (the user was told why)
  Ended,     // too few points (a quit or the model's error), or the centre failed
  Restart,   // the bivariate arrays could not be sized (the user was told)
};

// Runs the evaluation on the current parameter set and gives it back
// however it ends. Uses be's neighbours where set (IntegrateProfile, the
// posterior table, the grid file, the clock, SizeBivariate); the computing
// ones default to the evaluation's own. Options out of their range are
// rt::PreconditionError.
PosteriorOutcome Bayes_Posterior(App& app, BayesEvaluation& be, const PosteriorOptions& options,
                                 const PosteriorCallbacks& callbacks);

}  // namespace ostrivel
