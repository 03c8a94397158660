/*
 * Handles ostrivel-eval's Bayesian option. Parse_BayesOption reads --bayes and --grid into
 * BayesOptions, and a bad value ends the program through Usage. Run_Bayes checks the parameter
 * number and installs the links into a local BayesEvaluation. It then runs Bayes_Posterior,
 * sending yields and messages to the App. Finally it checks the result and prints the profile
 * points, mean, se and mode.
 */
#include "bench/bayes_eval.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "bench/ml_profile_eval.h"
#include "bench/stand_ins.h"
#include "evaluation/bayes_core.h"
#include "evaluation/bayes_evaluation.h"
#include "framework/fuses.h"
#include "platform/runtime/convert.h"

#include "bench/whole_number.h"

namespace ostrivel::bench {

namespace {

[[noreturn]] void Usage(const std::string& message) {
  std::cerr << "ostrivel-eval: " << message << "\n";
  std::exit(1);
}

// The program exits with status 1 when s is not a whole number from lo to hi; for example, "--grid
// 2" fails the range 3 to 1001.
int Whole(const std::string& s, int lo, int hi, const char* what) {
  int v = 0;
  if (!WholeNumber(s, lo, hi, v)) Usage(std::string(what));
  return v;
}

}  // namespace

// On a match, i is moved onto the value so the caller's loop goes on past it. Any other argument
// returns false and leaves i unchanged.
bool Parse_BayesOption(int argc, char** argv, int& i, BayesOptions& o) {
  const std::string a = argv[i];
  if (a != "--bayes" && a != "--grid") return false;
  if (i + 1 >= argc) Usage("missing value after " + a);
  const std::string v = argv[++i];
  if (a == "--bayes")
    o.parameter = Whole(v, 1, 32767, "--bayes wants a parameter number");
  else
    o.grid = Whole(v, 3, 1001, "--grid wants 3 to 1001");
  return true;
}

int Run_Bayes(App& app, [[maybe_unused]] ConsolePorts& ports, const BayesOptions& o, int points) {
  auto& fw = app.fw;
  // The parser already keeps the number at 1 or more, so only the upper bound against NPar is
  // checked here; a failure gives status 1.
  if (o.parameter > fw.NPar) {
    std::cerr << "ostrivel-eval: --bayes " << o.parameter
              << " is not a parameter of the model (1 to " << fw.NPar << ")\n";
    return 1;
  }
  BayesEvaluation be;
  Install_BayesLinks(app, be);
  PosteriorOptions options;
  options.parameter = static_cast<int16_t>(o.parameter);
  options.points = points;
  options.grid = o.grid;
  // A sum-of-squares objective keeps a constant already entered.
  if (fw.NResiduals == 0) options.constant = 0.5;
  PosteriorCallbacks callbacks;
  callbacks.yield = [&app] { app.ports.DoEvents(); };
  callbacks.notify = [&app](const std::string& text, int style, const std::string& title) {
    app.ShowMsg(text, style, title);
  };
  fw.LastEvalValid = 0;  // an integration, not a replay
  Bayes_Posterior(app, be, options, callbacks);
  // The reminder the evaluation's way out gives after the steps were open to editing.
  app.ShowMsg("Your algorithm file may have been automatically edited", 48, "A friendly reminder");

  // The step is read after the run, as the evaluation left it, so a zero step gives status 4
  // before the no-posterior test.
  if (fw.ParStep(o.parameter) == 0) {
    std::cerr << "ostrivel-eval: parameter " << o.parameter
              << " has a step of 0 (fixed, or a follower of a fuse group): nothing to evaluate\n";
    return 4;
  }
  // The result counts only when it is tagged "BP", marked valid 1, and holds at least three
  // points; otherwise the status is 3.
  if (fw.LastEvalKind != "BP" || fw.LastEvalValid != 1 || fw.NProfilePoints < 3) {
    std::cerr << "ostrivel-eval: the evaluation gave no posterior (see the messages above)\n";
    return 3;
  }
  std::printf("bayes=%d\n", o.parameter);
  // Points are numbered from 1, and %.17g prints enough digits to give back each double exactly.
  for (long k = 1; k <= fw.NProfilePoints; ++k)
    std::printf("point.%ld=%.17g %.17g\n", k, fw.ProfileParValues(k), fw.ProfileLikelihood(k));
  std::printf("mean=%.17g\nse=%.17g\nmode=%.17g\n", be.PosteriorMean, be.EstimatedSE,
              fw.ProfiledEstimate);
  Print_ParameterValues(app);
  return 0;
}

}  // namespace ostrivel::bench
