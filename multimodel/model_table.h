#pragma once
// The ranking window's model table without the window: the competing models
// in their working order, their information criteria, the ranking with its
// Akaike weights, the cell edits, the model averaging from the models'
// covariance files and the lines of the multi-model statistics file (".mms").
// The window (frmRank) renders it.
//
// Differences from a table that keeps one sample size for all models: every
// model keeps the n of its own evaluation, and its criterion is formed with
// it. A model whose n - K - 1 is 0 or below has no criterion ("undefined"):
// it is ranked after every model that has one, gets no difference and no
// weight, and takes no part in the averaging.
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/cov_file.h"

namespace ostrivel {

inline constexpr int kMaxRankModels = 99;
inline constexpr const char* kNoCovFileFound = "No covariance file found";
inline constexpr const char* kNoSuchFile = "No such file exists";
inline constexpr const char* kNoPriorsLoaded = "No Priors loaded";
inline constexpr const char* kUndefined = "undefined";
// The grid's number formats.
inline constexpr const char* kFmtCriterion = "0.0000E+00";
inline constexpr const char* kFmtDiff = "####0.00";
inline constexpr const char* kFmtWeight = "0.000000";

// AICc = 2 NLL + 2 K n / (n - K - 1); nothing when n - K - 1 <= 0.
std::optional<double> AICc(double nll, long k, long n);
// QAICc = 2 NLL / C-hat + 2 K n / (n - K - 1); nothing when n - K - 1 <= 0.
std::optional<double> QAICc(double nll, long k, long n, double chat);

// The first cell of a model row: the position, ")" and the model's number.
std::string RowLabel(long position, long number);

// A covariance-file cell that holds a marker text instead of a name.
bool IsCovMarker(const std::string& name);

// The part of a path after its last slash or backslash (the whole path when
// it has neither).
std::string NameWithoutFolder(const std::string& path);
// The covariance file that belongs to an algorithm data file: the name with
// its extension (the part from its last dot, when that dot follows the last
// folder separator) replaced by ".cov".
std::string CovNameFor(const std::string& algName);

struct RankModel {
  int16_t number = 0;  // given at the addition; kept through rankings and deletions
  double nll = 0;      // -ln[L]
  int16_t k = 0;       // estimated parameters
  int32_t n = 0;       // the sample size of its evaluation
  std::string algFile, covFile, priorsFile, notes;
  // Where the covariance file is opened (covFile with the folder it was
  // found in); empty while covFile holds a marker text.
  std::string covPath;
  // The algorithm data file's folder ("" or ending in a separator): a
  // covariance file named without folder is looked for there.
  std::string folder;
  // After a ranking, for a model with a criterion: its difference to the best
  // model and its Akaike weight. Nothing while the table is unranked.
  std::optional<double> diff, weight;
};

// What one addition records.
struct NewModel {
  double nll = 0;
  int16_t k = 0;
  int32_t n = 0;
  std::string algFile, covFile, priorsFile;
  std::string covPath, folder;
};

// An averaging whose result cannot be held as a number (beyond the largest
// double); the text names the parameter, the grid and the model.
struct AveragingError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The result of a model averaging.
struct Averaging {
  std::vector<double> value;                   // 1..NPar
  std::vector<std::array<double, 3>> se;       // 1..NPar, grids 1..3; -1 for a grid missing
  std::string text;                            // the averaging box's text, lines ending CR LF
};

class ModelTable {
 public:
  int NModels() const { return static_cast<int>(models_.size()); }
  bool Full() const { return NModels() >= kMaxRankModels; }
  // The model at position p (1-based) of the working order.
  const RankModel& At(int p) const;
  // True after a ranking, until an addition, a deletion or a new C-hat.
  bool Ranked() const { return ranked_; }
  double CHat() const { return chat_; }
  bool UsesQAICc() const { return chat_ > 1; }

  // The criterion in force (AICc while C-hat is 1, else QAICc) of a model.
  std::optional<double> Criterion(const RankModel& m) const;
  std::optional<double> CriterionAt(int p) const { return Criterion(At(p)); }

  // Appends a model (its number the new count) and returns its position.
  // The table becomes unranked. A full table is a broken precondition
  // (rt::PreconditionError).
  int Add(const NewModel& m);
  // A new C-hat (1 or greater): every criterion is formed again with it and
  // the table becomes unranked.
  void SetCHat(double chat);
  // Orders the models by ascending criterion (a stable sort over all of them:
  // equal criteria keep their order; models without a criterion go last),
  // and gives each model with a criterion its difference to the best one and
  // its Akaike weight. The ranked order becomes the working order.
  void Rank();
  // Removes the model at position p; the table becomes unranked.
  void Delete(int p);
  // Cell edits (the ranked state stays).
  void SetCovFile(int p, const std::string& name, const std::string& path);
  void SetNotes(int p, const std::string& notes);

  // True when models with a criterion were evaluated with different n.
  bool SampleSizesDiffer() const;
  // After a ranking: at least one model has a criterion, and so a weight.
  bool HasWeights() const;
  // Averaging is possible: a ranked table of at least two models, at least
  // one of them with a weight, every model with a weight having a covariance
  // file name (not a marker).
  bool CanAverage() const;

  // The averaging over the ranked models with a criterion, from their
  // covariance files' estimates (in their ranked order, models without a
  // criterion left out) for NPar parameters. A value or standard error whose
  // squares or differences overflow is formed in scaled units; one that is
  // itself beyond the largest double raises AveragingError: no Inf or NaN
  // is ever part of the result.
  Averaging Average(const std::vector<cov_file::Estimates>& files, long npar) const;

  // The multi-model statistics file's text (lines ending CR LF); the
  // averaging text is appended when given.
  std::string MmsText(const std::string* averagingText) const;

 private:
  // rt::SubscriptError naming the routine and the position unless 1 <= p <= NModels().
  void Check_Position(int p, const char* routine) const;

  std::vector<RankModel> models_;
  bool ranked_ = false;
  double chat_ = 1;
};

}  // namespace ostrivel
