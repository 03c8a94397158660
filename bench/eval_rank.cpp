/*
 * Parses the ranking options and drives the ranking window headless. The first algorithm file is
 * loaded and the window is opened through the main menu. Each further file is loaded and then
 * added as a model through the AICc button. Because every load replaces the App's current
 * algorithm data, each file must be loaded right before its model is added. The table is then
 * ranked and printed model by model. With an .mms file, the models are averaged when the table
 * allows it, and the statistics are saved.
 */
#include "bench/eval_rank.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "framework/alg_file.h"
#include "framework/frmMenu.h"
#include "multimodel/frmRank.h"

namespace ostrivel::bench {

namespace {

[[noreturn]] void Usage(const std::string& message) {
  std::cerr << "ostrivel-eval: " << message << "\n";
  std::exit(1);
}

bool Load(App& app, const std::string& alg) {
  app.fw.AlgFileName = alg;
  try {
    // A runtime error thrown by Load_Alg and a nonzero InputFailed both yield false, which the
    // caller turns into exit status 2.
    Load_Alg(app);
  } catch (const rt::RuntimeError& e) {
    std::cerr << "ostrivel-eval: cannot open the algorithm data file " << alg << ": " << e.what()
              << "\n";
    return false;
  }
  if (app.fw.InputFailed != 0) {
    std::cerr << "ostrivel-eval: the algorithm data file " << alg << " could not be read\n";
    return false;
  }
  return true;
}

}  // namespace

bool Parse_RankOption(int argc, char** argv, int& i, RankOptions& o) {
  const std::string a = argv[i];
  if (a == "--rank") {
    while (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) o.algs.push_back(argv[++i]);
    if (o.algs.empty()) Usage("--rank wants one or more algorithm data files");
    return true;
  }
  if (a == "--mms") {
    if (i + 1 >= argc || argv[i + 1][0] == '\0') Usage("--mms wants a file name");
    o.mms = argv[++i];
    return true;
  }
  return false;
}

int Run_Rank(App& app, ConsolePorts& /*ports*/, const RankOptions& o) {
  if (!Load(app, o.algs.front())) return 2;
  // The constant 0.5 for every model; C-hat stays 1, so it is never asked.
  frmRank& rank = app.Form<frmRank>();
  RankAddOptions add;
  add.constant = 0.5;
  // The add options are set before cmdRank_Click, so the first model is also added with the
  // constant 0.5.
  rank.SetAddOptions(add);
  app.Form<frmMenu>().cmdRank_Click();
  for (std::size_t i = 1; i < o.algs.size(); ++i) {
    if (!Load(app, o.algs[i])) return 2;
    rank.cmdAICc_Click();
  }
  const ModelTable& table = rank.Table();
  // A model count that differs from the number of files means at least one file was not added as a
  // model.
  if (table.NModels() != static_cast<int>(o.algs.size())) {
    std::cerr << "ostrivel-eval: not every algorithm data file could be added as a model\n";
    return 2;
  }
  rank.cmdRank_Click();
  // In the order of the list: model m is the m-th file.
  for (int m = 1; m <= table.NModels(); ++m)
    for (int p = 1; p <= table.NModels(); ++p) {
      const RankModel& model = table.At(p);
      if (model.number != m) continue;
      const auto aicc = table.Criterion(model);
      if (aicc)
        std::printf("aicc.%d=%.17g\n", m, *aicc);
      else
        std::printf("aicc.%d=undefined\n", m);
      if (model.weight)
        std::printf("weight.%d=%.17g\n", m, *model.weight);
      else
        std::printf("weight.%d=undefined\n", m);
      std::printf("k.%d=%d\nn.%d=%ld\n", m, model.k, m, static_cast<long>(model.n));
    }
  if (!table.HasWeights()) {
    std::cerr << "ostrivel-eval: no model has a criterion (n - K - 1 is not positive for "
                 "every model), so the models have no weights and cannot be ranked or averaged\n";
    return 2;
  }
  if (o.mms.empty()) return 0;
  if (table.CanAverage()) {
    rank.cmdAverage_Click();
    if (!rank.AveragedOn) {
      std::cerr << "ostrivel-eval: the models could not be averaged (see the message above)\n";
      return 2;
    }
  }
  // Flushes the per-model lines already printed before the file is written.
  std::fflush(stdout);
  if (!rank.Save_RanksTo(o.mms)) {
    std::cerr << "ostrivel-eval: the multi-model statistics file could not be written\n";
    return 2;
  }
  // averaged=0 reports a file written without averaging, which happens when CanAverage was false.
  std::printf("mms=%s\naveraged=%d\n", o.mms.c_str(), rank.AveragedOn ? 1 : 0);
  return 0;
}

}  // namespace ostrivel::bench
