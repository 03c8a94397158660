#include "multimodel/rank_core.h"

#include <cmath>
#include <vector>

#include "framework/evaluation.h"
#include "framework/fuses.h"
#include "framework/model_vars.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"
#include "platform/runtime/textfile.h"

namespace ostrivel {

namespace {

const std::string kCrLf = rt::vbCrLf;
const char* kTitle = "Calculate model AICc";

std::string FolderOf(const std::string& path) {
  return path.substr(0, path.size() - NameWithoutFolder(path).size());
}

bool HasFolder(const std::string& name) { return name.find_first_of("/\\") != std::string::npos; }

bool CanOpen(const std::string& name) {
  rt::TextFile file;
  try {
    file.OpenInput(name);
    file.Close();
  } catch (const rt::RuntimeError& e) {
    rt::RethrowProgrammingError(e);
    return false;
  }
  return true;
}

}  // namespace

RankAddResult Rank_AddModel(App& app, ModelTable& table, const RankAddOptions& o,
                            const RankAddCallbacks& cb) {
  auto& fw = app.fw;
  RankAddResult r;
  const auto status = [&](const std::string& s) {
    if (cb.status) cb.status(s);
  };
  const auto notify = [&](const std::string& text, const std::string& title, int style) {
    if (cb.notify) cb.notify(text, title, style);
  };
  if (table.Full()) {
    notify("Sorry, no more than 99 models can be ranked", "Model limit reached", 0);
    return r;
  }
  // A model is the evaluation of algorithm data on data: without algorithm
  // data in memory (none loaded or made since the last initialisation), or
  // with a model initialised to simulate data, there is nothing to add.
  const char* nothing = fw.AlgFileName.empty()
                            ? "There are no algorithm data in memory: load or create algorithm "
                              "data first."
                        : app.model.SimulateMode
                            ? "The model is initialised to simulate data: there are no data to "
                              "evaluate the algorithm data on."
                            : nullptr;
  if (nothing) {
    notify(std::string(nothing) + kCrLf + kCrLf + "No model was added.", kTitle, 48);
    return r;
  }
  status("One moment please while one function is executed...");

  // One evaluation of the open algorithm data, through the one sequence.
  // Should the model fail, the values it had before are put back.
  const std::vector<double> before = fw.ParValue.vec();
  EvaluationSequence eval(app);
  double objective = 0;
  try {
    Setup_Fuses(fw);
    Pack_Adjustable(fw);
    objective = eval.Model(fw.ParValue, 1);
  } catch (const rt::RuntimeError& e) {
    rt::RethrowProgrammingError(e);
    fw.ParValue.vec() = before;
    status("");
    notify(std::string("The model could not be evaluated, so no model was added:") + kCrLf +
               kCrLf + e.what(),
           kTitle, 48);
    return r;
  }
  const int32_t n = fw.NObs;
  // The constant is taken before the first model's prior penalty, which it
  // scales, so that every row is in the same units.
  if (table.NModels() == 0) {
    bool given = false;
    if (o.constant) {
      const double c = *o.constant;
      if (!(c > 0) || !std::isfinite(1 / c))
        throw rt::PreconditionError("Rank_AddModel, options.constant " + rt::NumText(c));
      fw.CovConstant = 1 / c;
      given = true;
    } else {
      given = cb.askConstant && cb.askConstant();
    }
    if (!given) {  // cancelled: no model, the values as they were
      fw.ParValue.vec() = before;
      status("");
      r.outcome = RankAddOutcome::Cancelled;
      return r;
    }
  }
  double penalty = 0;
  try {
    penalty = eval.Prior(fw.ParValue);
  } catch (const rt::RuntimeError& e) {
    rt::RethrowProgrammingError(e);
    penalty = std::nan("");
  }
  r.objective = objective + penalty;

  NewModel m;
  m.nll = *r.objective / fw.CovConstant;
  for (long i = 1; i <= fw.NPar; ++i)
    if (fw.ParStep(i) != 0) ++m.k;
  m.n = n;
  m.algFile = NameWithoutFolder(fw.AlgFileName);
  m.folder = FolderOf(fw.AlgFileName);
  if (o.covFile) {
    m.covFile = NameWithoutFolder(*o.covFile);
    m.covPath = *o.covFile;
  } else {
    m.covFile = CovNameFor(m.algFile);
    m.covPath = m.folder + m.covFile;
  }
  if (!CanOpen(m.covPath)) {
    m.covFile = kNoCovFileFound;
    m.covPath.clear();
  }
  // Priors entered by hand carry a date-time name with no folder: they have
  // no file, and the cell stays empty.
  m.priorsFile = fw.PriorsFileName.empty()       ? std::string(kNoPriorsLoaded)
                 : HasFolder(fw.PriorsFileName) ? NameWithoutFolder(fw.PriorsFileName)
                                                : std::string();
  const auto aicc = AICc(m.nll, m.k, m.n);
  if (!std::isfinite(m.nll) || (aicc && !std::isfinite(*aicc))) {
    status("");
    notify(!std::isfinite(m.nll)
               ? "The objective of these algorithm data is not a finite number (" +
                     rt::NumText(m.nll) + "), so no model was added."
               : "The AICc of these algorithm data (-ln[L] " + rt::NumText(m.nll) +
                     ") is beyond the largest number the program can hold, so no model "
                     "was added.",
           kTitle, 48);
    return r;
  }
  r.position = table.Add(m);
  r.outcome = RankAddOutcome::Added;
  r.aiccUndefined = !aicc;
  r.k = m.k;
  r.n = m.n;
  return r;
}

}  // namespace ostrivel
