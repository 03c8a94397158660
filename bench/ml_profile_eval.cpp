#include "bench/ml_profile_eval.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "bench/stand_ins.h"

#include "evaluation/frmParEvals.h"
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
  if (i + 1 >= argc) Usage("missing value after " + a);
  const std::string v = argv[++i];
  if (a == "--ml-profile") {
    o.parameter = Whole(v, 1, 32767, "--ml-profile wants a parameter number");
  } else if (a == "--points") {
    o.points = Whole(v, 3, 1001, "--points wants 3 to 1001");
  } else if (a == "--steps-grid") {
    if (v != "1" && v != "2" && v != "3") Usage("--steps-grid wants 1, 2 or 3");
    o.stepsFrom = v;
  } else if (v == "simplex" || v == "marquardt") {
    o.marquardt = v == "marquardt";
  } else {
    Usage("--minimiser wants simplex or marquardt");
  }
  return true;
}

int Run_MLProfile(App& app, ConsolePorts& ports, const MLProfileOptions& o) {
  auto& fw = app.fw;
  if (o.parameter > fw.NPar) {
    std::cerr << "ostrivel-eval: --ml-profile " << o.parameter << " is not a parameter of the model (1 to "
              << fw.NPar << ")\n";
    return 1;
  }
  auto state = std::make_shared<MLEvaluation>();
  Install_MLEvaluation(app, state);
  app.services.editor =
      std::make_unique<bench::UnchangedEditor>(app, bench::UnchangedEditor::Close::Repack);

  const auto previous = ports.answerFor;
  ports.answerFor = [&](const std::string& prompt, int style,
                        const std::string& title) -> std::optional<int> {
    if (prompt.rfind("Choose 'Yes' to minimize with SIMPLEX", 0) == 0)
      return o.marquardt ? rt::vbNo : rt::vbYes;
    return previous ? previous(prompt, style, title) : std::nullopt;
  };
  ports.inputFor = [&](const std::string& prompt, const std::string& title) -> std::optional<std::string> {
    if (title == "Enter constant") return "0.5";
    if (prompt.rfind("Choose the parameter number", 0) == 0) return std::to_string(o.parameter);
    if (prompt.rfind("Choose the number of x-y data points", 0) == 0) return std::to_string(o.points);
    if (prompt.rfind("Base step sizes", 0) == 0) return o.stepsFrom;
    return std::nullopt;
  };

  fw.LastEvalValid = 0;  // a profile, not a replay
  Evaluate_ML(app, *state);
  ports.answerFor = previous;
  ports.inputFor = nullptr;

  if (fw.ParStep(o.parameter) == 0) {
    std::cerr << "ostrivel-eval: parameter " << o.parameter
              << " has a step of 0 (fixed, or a follower of a fuse group): nothing to profile\n";
    return 4;
  }
  if (fw.LastEvalKind != "ML" || fw.LastEvalValid != 1 || fw.NProfilePoints < 3) {
    std::cerr << "ostrivel-eval: the profile gave no distribution (see the messages above)\n";
    return 3;
  }
  std::printf("profile=%d\n", o.parameter);
  for (long k = 1; k <= fw.NProfilePoints; ++k)
    std::printf("point.%ld=%.17g %.17g\n", k, fw.ProfileParValues(k), fw.ProfileLikelihood(k));
  std::printf("minimum=%.17g\nmean=%.17g\nse=%.17g\nmode=%.17g\n", state->LowestValue,
              state->ExpectedValue, state->EstimatedSE, fw.ProfiledEstimate);
  Print_ParameterValues(app);
  return 0;
}

void Print_ParameterValues(const App& app) {
  for (long i = 1; i <= app.fw.NPar; ++i) std::printf("value.%ld=%.17g\n", i, app.fw.ParValue(i));
}

}  // namespace ostrivel::bench
