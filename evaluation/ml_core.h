#pragma once
// The maximum-likelihood profile without windows: the profiled parameter
// fixed at each of n points about its value, the other adjustable
// parameters minimised again at every point, the profile integrated into
// its distribution. The dialogue (Run_MLDialogue), the headless tool and the
// tests fill the options; the callbacks carry the progress, the interrupt,
// the point searches and the questions that stay questions.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "evaluation/ml_evaluation.h"
#include "framework/app.h"

namespace ostrivel {

struct ProfileOptions {
  int16_t parameter = 0;   // 1..NPar
  long points = 25;        // 3..1001; an even count becomes the next odd one
  bool marquardt = false;  // the minimiser at each point (else the Simplex)
  int stepsFromGrid = 0;   // 0: the steps as they stand; 1..3: from that covariance grid
  // The constant c (CovConstant := 1/c); none: CovConstant as it stands.
  std::optional<double> constant;
};

struct ProfileCallbacks {
  // Status bar 4 (the profile's: remaining points, time) or 5 (the main
  // one: the point of a profile without other adjustable parameters).
  std::function<void(int bar, int panel, const std::string& text)> status;
  // The profile's points begin: called with false, then once more with true
  // when no other parameter is adjustable.
  std::function<void(bool noAdjustable)> started;
  std::function<void()> yield;
  // A profile without other adjustable parameters: true when the user quits
  // at this point (an interrupt, answered).
  std::function<bool()> quit;
  // The search of the other adjustable parameters at the point (the
  // minimisers' Run_PointSearch in the windows): true when it ends the
  // profile. Needed when other parameters are adjustable.
  std::function<bool(bool simplex)> pointSearch;
  // The Marquardt's derivatives, before the first point: false for Cancel.
  // Empty: the minimisers' Choose_Derivatives (which asks).
  std::function<bool()> chooseDerivatives;
  // The model stopped at a point (the profile ends there): what to tell the user.
  std::function<void(const std::string& text)> modelFailed;
  // The distribution is formed: show it (before the parameter set is given back).
  std::function<void()> shown;
};

enum class ProfileOutcome {
  Done,             // the profile and its distribution (MLEvaluation, Profile* arrays)
  NoStandardError,  // the covariance grid has no positive SE for `parameter`
  ZeroStep,         // the profiled parameter has a step of 0 (fixed, or a follower)
  Ended,            // too few points (quit early), or the derivatives cancelled
};

struct ProfileResult {
  ProfileOutcome outcome = ProfileOutcome::Done;
  int16_t parameter = 0;  // NoStandardError: the parameter without one
};

// Runs the profile on the current parameter set (the steps from a grid when
// asked, then the fuse groups set up and the parameters packed, as the
// editor's closing does) and gives the set back (values, steps, fuse codes)
// however it ends. Options out of their range
// are rt::PreconditionError.
ProfileResult ML_Profile(App& app, MLEvaluation& ml, const ProfileOptions& options,
                         const ProfileCallbacks& callbacks);

// The distribution of the profile in the Profile* arrays (the lowest point
// found): false when there is none. Marks it as the last evaluation.
bool ML_Integrate(modOstrivel& fw, MLEvaluation& ml);

}  // namespace ostrivel
