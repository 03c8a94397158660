/*
 * Parses the profile options and runs a maximum-likelihood profile of one parameter headless.
 * Run_MLProfile installs a fresh MLEvaluation state on the App and fills ProfileOptions from the
 * parsed values and the framework's covariance settings. It gives ML_Profile callbacks that pump
 * events, run a point search through the installed minimisers and show model failures. The results
 * are read back from both the state and the framework arrays, and the final parameter values are
 * printed.
 */
#include "bench/ml_profile_eval.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "bench/stand_ins.h"
#include "evaluation/frmParEvals.h"
#include "evaluation/ml_core.h"
#include "evaluation/ml_evaluation.h"
#include "framework/fuses.h"
#include "platform/runtime/convert.h"

#include "bench/whole_number.h"

namespace ostrivel::bench {

namespace {

[[noreturn]] void Usage(const std::string& message) {
  std::cerr << "ostrivel-eval: " << message << "\n";
  std::exit(1);
}

// Ends the program with status 1 and the message `what` when s is not a whole number from lo to
// hi.
int Whole(const std::string& s, int lo, int hi, const char* what) {
  int v = 0;
  if (!WholeNumber(s, lo, hi, v)) Usage(std::string(what));
  return v;
}

}  // namespace

bool Parse_MLProfileOption(int argc, char** argv, int& i, MLProfileOptions& o) {
  const std::string a = argv[i];
  if (a != "--ml-profile" && a != "--points" && a != "--minimiser" && a != "--steps-grid")
    return false;
  // Every one of the four options takes a value, so a missing value ends the program here, before
  // the option is looked at further.
  if (i + 1 >= argc) Usage("missing value after " + a);
  const std::string v = argv[++i];
  if (a == "--ml-profile") {
    o.parameter = Whole(v, 1, 32767, "--ml-profile wants a parameter number");
  } else if (a == "--points") {
    o.points = Whole(v, 3, 1001, "--points wants 3 to 1001");
  } else if (a == "--steps-grid") {
    if (v != "1" && v != "2" && v != "3") Usage("--steps-grid wants 1, 2 or 3");
    // Kept as text; Run_MLProfile compares it with "N" before converting it with stoi.
    o.stepsFrom = v;
  } else if (v == "simplex" || v == "marquardt") {
    o.marquardt = v == "marquardt";
  } else {
    Usage("--minimiser wants simplex or marquardt");
  }
  return true;
}

int Run_MLProfile(App& app, [[maybe_unused]] ConsolePorts& ports, const MLProfileOptions& o) {
  auto& fw = app.fw;
  // Only the upper bound is checked here, because the parser already required at least 1.
  if (o.parameter > fw.NPar) {
    std::cerr << "ostrivel-eval: --ml-profile " << o.parameter << " is not a parameter of the model (1 to "
              << fw.NPar << ")\n";
    return 1;
  }
  auto state = std::make_shared<MLEvaluation>();
  Install_MLEvaluation(app, state);

  ProfileOptions options;
  options.parameter = static_cast<int16_t>(o.parameter);
  options.points = o.points;
  options.marquardt = o.marquardt;
  // The steps come from a covariance grid only when there are covariance results.
  if (fw.CovResultsOn == "on" && o.stepsFrom != "N") options.stepsFromGrid = std::stoi(o.stepsFrom);
  // A sum-of-squares objective keeps a constant already entered.
  if (fw.NResiduals == 0 || !(fw.CovConstant > 0)) options.constant = 0.5;
  ProfileCallbacks callbacks;
  callbacks.yield = [&app] { app.ports.DoEvents(); };
  callbacks.pointSearch = [&app](bool simplex) {
    return app.services.minimisers->Run_PointSearch(simplex).endsProcedure;
  };
  callbacks.modelFailed = [&app](const std::string& text) {
    app.ShowMsg(text, 48, "Maximum-likelihood calculations");
  };
  fw.LastEvalValid = 0;  // a profile, not a replay
  const ProfileResult r = ML_Profile(app, *state, options, callbacks);
  if (r.outcome == ProfileOutcome::ZeroStep)
    app.ShowMsg("The parameter chosen has a step size of zero; please try again", 48,
                "ML parameter estimate evaluation");
  // The steps may have been set from a covariance grid: the reminder the
  // evaluation's way out gives after the steps were open to editing.
  app.ShowMsg("Your algorithm file may have been automatically edited", 48, "A friendly reminder");
  if (r.outcome == ProfileOutcome::NoStandardError) {
    std::cerr << "ostrivel-eval: covariance grid " << options.stepsFromGrid
              << " has no positive standard error for parameter " << r.parameter << "\n";
    return 3;
  }

  // The step is read after the profile, which may have set steps from a covariance grid; a zero
  // step gives status 4.
  if (fw.ParStep(o.parameter) == 0) {
    std::cerr << "ostrivel-eval: parameter " << o.parameter
              << " has a step of 0 (fixed, or a follower of a fuse group): nothing to profile\n";
    return 4;
  }
  // A completed profile leaves LastEvalKind "ML", LastEvalValid 1 (reset to 0 before the run) and
  // at least three points; anything else gives status 3.
  if (fw.LastEvalKind != "ML" || fw.LastEvalValid != 1 || fw.NProfilePoints < 3) {
    std::cerr << "ostrivel-eval: the profile gave no distribution (see the messages above)\n";
    return 3;
  }
  std::printf("profile=%d\n", o.parameter);
  for (long k = 1; k <= fw.NProfilePoints; ++k)
    std::printf("point.%ld=%.17g %.17g\n", k, fw.ProfileParValues(k), fw.ProfileLikelihood(k));
  // The mode comes from the framework's ProfiledEstimate; the minimum, mean and se come from the
  // evaluation state.
  std::printf("minimum=%.17g\nmean=%.17g\nse=%.17g\nmode=%.17g\n", state->LowestValue,
              state->ExpectedValue, state->EstimatedSE, fw.ProfiledEstimate);
  Print_ParameterValues(app);
  return 0;
}

// Prints every parameter from 1 to NPar, fixed ones included, with the values the run left in
// ParValue.
void Print_ParameterValues(const App& app) {
  for (long i = 1; i <= app.fw.NPar; ++i) std::printf("value.%ld=%.17g\n", i, app.fw.ParValue(i));
}

}  // namespace ostrivel::bench
