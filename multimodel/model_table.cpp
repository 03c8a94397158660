/*
 * Forms each model's information criterion and keeps the model table in its working order. An
 * addition, a deletion or a new C-hat clears every difference and weight and marks the table
 * unranked; Rank reorders the models and fills them in again, and cell edits leave the ranked
 * state alone. Average combines the covariance-file estimates of the weighted models, in ranked
 * order, into values and standard errors, and MmsText writes the table as the statistics file.
 * Positions taken from callers are 1-based and checked before use.
 */
#include "multimodel/model_table.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "framework/numeric.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"

namespace ostrivel {

namespace {

const std::string kCrLf = "\r\n";

std::string Fmt(double x, const char* pattern) { return rt::Format(x, pattern); }

// The correction term 2 K n / (n - K - 1), in double; nothing when the
// denominator is 0 or below.
std::optional<double> Correction(long k, long n) {
  // Formed in long long so that n - k - 1 cannot overflow a 32-bit long. For example k 3, n 10
  // gives d 6 and a correction of 2*3*10/6 = 10, while k 3, n 4 gives d 0 and no criterion.
  const long long d = static_cast<long long>(n) - k - 1;
  if (d <= 0) return std::nullopt;
  return 2.0 * static_cast<double>(k) * static_cast<double>(n) / static_cast<double>(d);
}

}  // namespace

// With nll 50, k 3, n 10: 2*50 + 10 = 110.
std::optional<double> AICc(double nll, long k, long n) {
  const auto c = Correction(k, n);
  if (!c) return std::nullopt;
  return 2 * nll + *c;
}

// C-hat divides only the likelihood term: nll 50, k 3, n 10, chat 2 gives 50 + 10 = 60.
std::optional<double> QAICc(double nll, long k, long n, double chat) {
  const auto c = Correction(k, n);
  if (!c) return std::nullopt;
  return 2 * nll / chat + *c;
}

// Pads one-digit values so that labels line up: position 3, number 12 gives "   3)  12".
std::string RowLabel(long position, long number) {
  return std::string(position <= 9 ? "   " : " ") + std::to_string(position) + ")" +
         (number <= 9 ? "    " : "  ") + std::to_string(number);
}

bool IsCovMarker(const std::string& name) {
  return name == kNoCovFileFound || name == kNoSuchFile;
}

std::string NameWithoutFolder(const std::string& path) {
  const auto sep = path.find_last_of("/\\");
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

// "dir/fit.alg" gives "dir/fit.cov"; "dir/fit" has no dot and gives "dir/fit.cov"; ".hidden" gives
// ".hidden.cov".
std::string CovNameFor(const std::string& algName) {
  const std::string name = NameWithoutFolder(algName);
  const std::string folder = algName.substr(0, algName.size() - name.size());
  const auto dot = name.find_last_of('.');
  // A leading dot names a hidden file, not an extension.
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  return folder + stem + ".cov";
}

// Positions are 1-based, so position 1 is models_[0].
const RankModel& ModelTable::At(int p) const {
  Check_Position(p, "ModelTable::At");
  return models_[static_cast<std::size_t>(p - 1)];
}

void ModelTable::Check_Position(int p, const char* routine) const {
  if (p >= 1 && p <= NModels()) return;
  throw rt::SubscriptError("index " + std::to_string(p) + " outside " +
                           (NModels() == 0 ? std::string("an empty table")
                                           : "1 to " + std::to_string(NModels())) +
                           " in " + routine + " (argument p)");
}

std::optional<double> ModelTable::Criterion(const RankModel& m) const {
  return UsesQAICc() ? QAICc(m.nll, m.k, m.n, chat_) : AICc(m.nll, m.k, m.n);
}

int ModelTable::Add(const NewModel& nm) {
  if (Full())
    throw rt::PreconditionError("ModelTable::Add: model " + std::to_string(NModels() + 1) +
                                " added to a table that holds " +
                                std::to_string(kMaxRankModels) + " models at most");
  // Old weights summed to 1 over the old set, so they no longer fit once a model is added; every
  // row is cleared until the next Rank.
  for (auto& m : models_) m.diff = m.weight = std::nullopt;
  RankModel m;
  // The number is the count after the addition.
  m.number = static_cast<int16_t>(NModels() + 1);
  m.nll = nm.nll;
  m.k = nm.k;
  m.n = nm.n;
  m.algFile = nm.algFile;
  m.covFile = nm.covFile;
  m.covPath = nm.covPath;
  m.folder = nm.folder;
  m.priorsFile = nm.priorsFile;
  models_.push_back(std::move(m));
  ranked_ = false;
  return NModels();
}

void ModelTable::SetCHat(double chat) {
  // Written as !(chat >= 1) so that NaN, for which every comparison is false, is refused too;
  // isfinite refuses infinity.
  if (!(chat >= 1) || !std::isfinite(chat))
    throw rt::PreconditionError("ModelTable::SetCHat: chat " + rt::NumText(chat) +
                                " is not a number of 1 or greater");
  chat_ = chat;
  for (auto& m : models_) m.diff = m.weight = std::nullopt;
  ranked_ = false;
}

void ModelTable::Rank() {
  std::vector<std::optional<double>> c;
  c.reserve(models_.size());
  std::vector<std::size_t> order(models_.size());
  std::iota(order.begin(), order.end(), 0);
  for (const auto& m : models_) c.push_back(Criterion(m));
  // A defined criterion sorts before an undefined one, and two undefined ones compare equal. The
  // sort is stable, so equal and undefined models keep their earlier relative order.
  std::stable_sort(order.begin(), order.end(), [&c](std::size_t a, std::size_t b) {
    if (!c[a] || !c[b]) return c[a].has_value() && !c[b].has_value();
    return *c[a] < *c[b];
  });
  std::vector<RankModel> ranked;
  ranked.reserve(models_.size());
  // Models are moved into the new order; the moved-from vector is then replaced as a whole.
  for (std::size_t i : order) ranked.push_back(std::move(models_[i]));
  // Criteria are reordered alongside the models so that rc[i] belongs to models_[i].
  std::vector<std::optional<double>> rc;
  for (std::size_t i : order) rc.push_back(c[i]);
  models_ = std::move(ranked);

  // Differences to the best model and the weights exp(-diff / 2) / sum.
  double sum = 0;
  for (std::size_t i = 0; i < models_.size(); ++i) {
    auto& m = models_[i];
    m.diff = m.weight = std::nullopt;
    if (!rc[i]) continue;
    // Undefined criteria sort last, so when any model has one, rc[0] is defined and is the
    // smallest. When none has one, every row is skipped, sum stays 0, and no weight is divided by
    // it. Diffs 0 and 2 give terms 1 and 0.3679, and weights 0.731 and 0.269.
    m.diff = i == 0 ? 0.0 : *rc[i] - *rc[0];
    sum += std::exp(-0.5 * *m.diff);
  }
  for (auto& m : models_)
    if (m.diff) m.weight = std::exp(-0.5 * *m.diff) / sum;
  ranked_ = true;
}

void ModelTable::Delete(int p) {
  Check_Position(p, "ModelTable::Delete");
  // Models after p move up one position.
  models_.erase(models_.begin() + (p - 1));
  for (auto& m : models_) m.diff = m.weight = std::nullopt;
  ranked_ = false;
}

void ModelTable::SetCovFile(int p, const std::string& name, const std::string& path) {
  Check_Position(p, "ModelTable::SetCovFile");
  auto& m = models_[static_cast<std::size_t>(p - 1)];
  m.covFile = name;
  // Keeps the rule that covPath is empty whenever covFile holds a marker text.
  m.covPath = IsCovMarker(name) ? std::string() : path;
}

void ModelTable::SetNotes(int p, const std::string& notes) {
  Check_Position(p, "ModelTable::SetNotes");
  models_[static_cast<std::size_t>(p - 1)].notes = notes;
}

bool ModelTable::SampleSizesDiffer() const {
  std::optional<int32_t> n;
  for (const auto& m : models_) {
    // Only models with a criterion take part; the first such model's n is the one the others are
    // compared with.
    if (!Criterion(m)) continue;
    if (n && *n != m.n) return true;
    n = m.n;
  }
  return false;
}

bool ModelTable::CanAverage() const {
  if (!ranked_ || NModels() < 2 || !HasWeights()) return false;
  for (const auto& m : models_)
    if (m.weight && IsCovMarker(m.covFile)) return false;
  return true;
}

bool ModelTable::HasWeights() const {
  return std::any_of(models_.begin(), models_.end(), [](const RankModel& m) { return m.weight.has_value(); });
}

Averaging ModelTable::Average(const std::vector<cov_file::Estimates>& files, long npar) const {
  std::vector<const RankModel*> used;
  for (const auto& m : models_)
    if (m.weight) used.push_back(&m);
  // Without a model that has a weight there is nothing to average (the
  // result would be a table of zeros): callers ask CanAverage first.
  if (used.empty())
    throw rt::PreconditionError("ModelTable::Average: no model has an Akaike weight");
  // files[m] must belong to used[m], the m-th weighted model in ranked order.
  if (files.size() != used.size())
    throw rt::PreconditionError("ModelTable::Average: files holds " + std::to_string(files.size()) +
                                " covariance files for " + std::to_string(used.size()) +
                                " models with a weight");
  // A negative npar is treated as 0, which leaves only the header lines of the text.
  const std::size_t np = static_cast<std::size_t>(npar < 0 ? 0 : npar);
  // A parameter absent from a file counts as estimate 0. An absent standard error also counts as
  // 0.
  auto Estimate = [&](std::size_t m, std::size_t j) {
    const auto& v = files[m].value;
    return j < v.size() ? v[j] : 0.0;
  };
  auto SE = [&](std::size_t m, long j, int g) {
    const auto it = files[m].se.find(j);
    return it == files[m].se.end() ? 0.0 : it->second[static_cast<std::size_t>(g)];
  };
  // One missing standard error for any parameter in any file marks that whole grid, so every
  // parameter reports -1 on it.
  std::array<bool, 3> missing{};
  for (const auto& f : files)
    for (const auto& [par, se] : f.se)
      for (int g = 0; g < 3; ++g)
        if (se[static_cast<std::size_t>(g)] == cov_file::kMissingSE) missing[static_cast<std::size_t>(g)] = true;

  Averaging a;
  // Index 0 is unused so that parameters are indexed 1..np.
  a.value.assign(np + 1, 0.0);
  a.se.assign(np + 1, {0.0, 0.0, 0.0});
  for (std::size_t j = 1; j <= np; ++j) {
    // Summed as differences from the first model's estimate: a parameter
    // that every model holds at one value averages to exactly that value
    // (weights that add up to 1 only to rounding would otherwise leave a
    // standard error of 1E-17 or so instead of 0).
    const double ref = used.empty() ? 0.0 : Estimate(0, j);
    double shift = 0;
    // With weights 0.7 and 0.3 and estimates 2 and 4: ref 2, shift 0.3*2 = 0.6, value 2.6.
    for (std::size_t m = 0; m < used.size(); ++m) shift += *used[m]->weight * (Estimate(m, j) - ref);
    a.value[j] = ref + shift;
    // Estimates far apart near the largest double overflow their differences
    // although their weighted mean is representable: formed again in units
    // of a power of two (exact) near the largest estimate.
    if (!std::isfinite(a.value[j])) {
      double largest = 0;
      for (std::size_t m = 0; m < used.size(); ++m) largest = std::max(largest, std::fabs(Estimate(m, j)));
      // Dividing by 2^e brings the largest estimate into [1, 2), so neither the products nor their
      // sum can overflow; scaling back by 2^e is exact unless the result itself overflows.
      const int e = std::ilogb(largest);
      double sum = 0;
      for (std::size_t m = 0; m < used.size(); ++m)
        sum += *used[m]->weight * std::scalbn(Estimate(m, j), -e);
      a.value[j] = std::scalbn(sum, e);
      if (!std::isfinite(a.value[j]))
        throw AveragingError("The averaged value of parameter " + std::to_string(j) +
                             " is beyond the largest number the program can hold.");
    }
    for (int g = 0; g < 3; ++g) {
      if (missing[static_cast<std::size_t>(g)]) {
        a.se[j][static_cast<std::size_t>(g)] = -1;
        continue;
      }
      double& sum = a.se[j][static_cast<std::size_t>(g)];
      for (std::size_t m = 0; m < used.size(); ++m) {
        const double w = *used[m]->weight;
        const double est = Estimate(m, j);
        const double se = SE(m, static_cast<long>(j), g);
        const double d = (est - a.value[j]) * (est - a.value[j]);
        // Weight times sqrt(C-hat * SE² + (estimate − average)²). With w 0.7, SE 0.5, estimate 2,
        // average 2.6, C-hat 1: sqrt(0.25 + 0.36) = 0.781, so the term is 0.547.
        double term = w * std::sqrt(chat_ * se * se + d);
        // A square beyond the largest double (a standard error or a
        // difference above about 1E+154): the same term formed in units of a
        // power of two near the largest of its numbers, so that only a term
        // that is itself beyond the largest double is refused.
        if (!std::isfinite(term)) {
          const double largest = std::max({std::fabs(se), std::fabs(est), std::fabs(a.value[j])});
          const int e = std::ilogb(largest);
          // hypot adds the two squares without forming them directly, so the scaled terms cannot
          // overflow.
          const double r = std::hypot(std::sqrt(chat_) * std::scalbn(se, -e),
                                      std::scalbn(est, -e) - std::scalbn(a.value[j], -e));
          term = std::scalbn(w * r, e);
        }
        sum += term;
        // Checked after each term so that the message names the model whose term carried the sum
        // past the largest double.
        if (!std::isfinite(sum))
          throw AveragingError("The standard error of parameter " + std::to_string(j) +
                               " on grid " + std::to_string(g + 1) + " cannot be averaged: with model " +
                               std::to_string(used[m]->number) +
                               " it is beyond the largest number the program can hold.");
      }
    }
  }

  std::string& t = a.text;
  t += "Parameter estimates and their SEs resulting from averaging across all ranked models." + kCrLf;
  t += "Each model contributes to the reported averages according to its AIC Weight." + kCrLf;
  t += "SEs will report a value of -1 if any model is missing an estimate for SE." + kCrLf;
  t += kCrLf;
  t += std::string("Parameter_#  Parameter_Value") + "     SEs_Grid_#1     SEs_Grid_#2     SEs_Grid_#3" +
       kCrLf;
  for (std::size_t j = 1; j <= np; ++j) {
    // Columns are right-justified to widths 11 and 16 to line up under the header.
    t += RJust(Fmt(static_cast<double>(j), "##0"), 11) + " " + RJust(Fmt(a.value[j], kFmtCriterion), 16);
    for (int g = 0; g < 3; ++g) t += RJust(Fmt(a.se[j][static_cast<std::size_t>(g)], kFmtCriterion), 16);
    t += kCrLf;
  }
  return a;
}

std::string ModelTable::MmsText(const std::string* averagingText) const {
  const bool q = UsesQAICc();
  // The first line gives the count; a C-hat above 1 adds its value, since the criteria are then
  // QAICc.
  std::string t = RJust(Fmt(NModels(), "####0"), 6) + " < Number of models ranked";
  if (q) t += "; C-hat for QAICc calculation: " + Fmt(chat_, "0.000");
  t += kCrLf;
  t += q ? " Model     -nln[L] #Prms       QAICc      dQAICc     QAIC Wt"
         : " Model     -nln[L] #Prms        AICc       dAICc      AIC Wt";
  t += "  " + RJust("Algorithm file", 40) + "  " + RJust("Covariance file", 40) + "  Notes>" + kCrLf;
  // A missing criterion, difference or weight is written as "undefined" rather than left blank.
  auto Value = [](const std::optional<double>& v, const char* pattern) {
    return v ? Fmt(*v, pattern) : std::string(kUndefined);
  };
  for (int p = 1; p <= NModels(); ++p) {
    const RankModel& m = At(p);
    t += RJust(Fmt(p, "####0"), 6) + RJust(Fmt(m.nll, kFmtCriterion), 12) +
         RJust(Fmt(m.k, "####0"), 6) + RJust(Value(Criterion(m), kFmtCriterion), 12) +
         RJust(Value(m.diff, kFmtCriterion), 12) + RJust(Value(m.weight, "0.00000"), 12) + "  " +
         RJust(m.algFile, 40) + "  " + RJust(m.covFile, 40) + "  " + m.notes + kCrLf;
  }
  // The averaging text is set off by a blank line after the model rows.
  if (averagingText) t += kCrLf + *averagingText + kCrLf;
  return t;
}

}  // namespace ostrivel
