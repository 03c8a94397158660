#pragma once
// The ranking's addition of a model without windows: one evaluation of the
// algorithm data in memory through the one sequence, the constant (the first
// model's), the prior penalty, and the new row of the model table. The
// ranking window is an adapter that asks and shows; ostrivel-eval and the
// tests fill the options.
#include <functional>
#include <optional>
#include <string>

#include "framework/app.h"
#include "multimodel/model_table.h"

namespace ostrivel {

struct RankAddOptions {
  // The constant c (CovConstant := 1/c), taken before the first model; else
  // askConstant.
  std::optional<double> constant;
  // The covariance file of the model; else the .cov file beside the
  // algorithm data file.
  std::optional<std::string> covFile;
};

struct RankAddCallbacks {
  std::function<void(const std::string&)> status;  // panel 1 of the status bar
  std::function<bool()> askConstant;               // false: Cancel (no model)
  // Why no model was added (text, title, style).
  std::function<void(const std::string&, const std::string&, int)> notify;
};

enum class RankAddOutcome { Added, Refused, Cancelled };

struct RankAddResult {
  RankAddOutcome outcome = RankAddOutcome::Refused;
  int position = 0;                 // the new row (Added)
  bool aiccUndefined = false;       // n - K - 1 is not positive
  int16_t k = 0;
  int32_t n = 0;
  std::optional<double> objective;  // objective + prior penalty, once formed
};

// Adds the algorithm data in memory as a model of `table`. A question
// without a callback ends the addition as its Cancel does.
RankAddResult Rank_AddModel(App& app, ModelTable& table, const RankAddOptions& o,
                            const RankAddCallbacks& cb);

}  // namespace ostrivel
