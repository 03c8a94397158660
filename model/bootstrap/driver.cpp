#include "model/bootstrap/driver.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>

#include "framework/alg_file.h"
#include "framework/evaluation.h"
#include "framework/fuses.h"
#include "framework/model_entry.h"
#include "minimisers/search_core.h"
#include "model/bootstrap/boot_files.h"
#include "model/bootstrap/boot_writer.h"
#include "model/data/model_data.h"
#include "model/modTALIV.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"
#include "platform/runtime/textfile.h"

namespace ostrivel {

namespace {

constexpr const char* kStopTitle = "Bootstrap stopped";
// Consecutive attempts whose simulation failed after which the run stops:
// parameters that cannot be simulated from fail every time.
constexpr int kSimulationFailureLimit = 10;

// The parameter set and the minimiser options, as the algorithm data hold them.
struct AlgSet {
  rt::Array<double> ParValue, ParStep;
  rt::Array<std::string> ParFuse;
  double ConvergenceTC = 0;
  int32_t MaxIterations = 0;
  int16_t TerminalFreq = 0, FileFreq = 0;
  std::string LogFileName;
  double StepReductionFraction = 0;

  static AlgSet Of(const modOstrivel& fw) {
    return {fw.ParValue,     fw.ParStep,      fw.ParFuse,     fw.ConvergenceTC,
            fw.MaxIterations, fw.TerminalFreq, fw.FileFreq,    fw.LogFileName,
            fw.StepReductionFraction};
  }
  void Into(modOstrivel& fw) const {
    fw.ParValue = ParValue;
    fw.ParStep = ParStep;
    fw.ParFuse = ParFuse;
    fw.ConvergenceTC = ConvergenceTC;
    fw.MaxIterations = MaxIterations;
    fw.TerminalFreq = TerminalFreq;
    fw.FileFreq = FileFreq;
    fw.LogFileName = LogFileName;
    fw.StepReductionFraction = StepReductionFraction;
  }
};

std::vector<int16_t> Adjustable_List(modOstrivel& fw) {
  Setup_Fuses(fw);
  Pack_Adjustable(fw);
  std::vector<int16_t> list;
  for (long k = 1; k <= fw.NAdj; ++k) list.push_back(fw.AdjMap(k));
  return list;
}

// A tolerance closer to 0 than 1E-06 becomes +/-1E-06 (0 stays 0).
double Clamp_Tolerance(double tc) {
  if (std::fabs(tc) < 1E-06) return rt::Sgn(tc) * 1E-06;
  return tc;
}

// A brood whose records the data file holds apart, with a record of another
// year between them: the reader counts the visits of the year's brood on
// from those of the other year's brood, so a later record of the brood takes
// the place of an earlier one and the brood keeps visit slots that hold no
// record. A data set cannot repeat such slots (it writes the records the
// brood holds), so it would not read back as the data did. The reason, for
// the first such brood; "" when there is none.
std::string Brood_ReadApart(const modTALIV& m, const std::string& dataFile) {
  for (long y = m.FirstYear; y <= m.LastYear; ++y) {
    const long nb = m.NBroodsInYear.Contains(y) ? m.NBroodsInYear(y) : 0;
    for (long b = 1; b <= nb; ++b) {
      const long nv = m.Stage.VisitHi(b, y);
      long empty = 0;
      for (long v = 1; v <= nv; ++v) empty += m.Stage(b, v, y) == 0;
      if (empty == 0) continue;
      return "Brood " + std::to_string(b) + " of " + std::to_string(y) + " (code \"" +
             rt::Trim(m.BroodCode(b, y)) + "\") cannot be written as a bootstrap data set: the "
             "data file " + dataFile + " holds that brood's records apart, with a record of "
             "another year between them, so " + std::to_string(empty) + " of its " +
             std::to_string(nv) + " visits were not read as its own (a later record took the "
             "place of an earlier one). Put each brood's records together in the data file "
             "and initialise and fit the model again; the bootstrap stops.";
    }
  }
  return "";
}

std::string Join_Numbers(const std::vector<int16_t>& v) {
  std::string s;
  for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + std::to_string(v[i]);
  return v.empty() ? std::string("none") : s;
}

class Run {
 public:
  Run(App& app, BootstrapState& st, const BootstrapHooks& hooks, const ModelTask& t)
      : app_(app), fw_(app.fw), m_(app.tal), st_(st), hooks_(hooks), t_(t),
        status_(app.Status()) {}

  BootEnding Go();

 private:
  bool Load_AlgorithmData();
  bool Check_StoredSet(const std::vector<int16_t>& inMemory);
  bool Stage(const std::string& text);
  bool Read_Data(bool original);
  void Reject(int32_t& counter, const std::string& notice);
  void Time_Estimate();
  void Stop(const std::string& prompt);
  void Finish();

  App& app_;
  modOstrivel& fw_;
  modTALIV& m_;
  BootstrapState& st_;
  const BootstrapHooks& hooks_;
  const ModelTask& t_;
  StatusTexts& status_;  // the main window's status bars, on the desktop

  bool Original_Data();

  AlgSet before_;   // the parameter set in memory before the run
  // The model module as the first read of the original data and the
  // evaluation of the stored set left it, and that evaluation's objective.
  std::unique_ptr<modTALIV> original_;
  double originalObjective_ = 0;
  AlgSet stored_;   // the algorithm data file's, from which every attempt starts
  // The attempt's data set as written, which task 0 reads back (the counts
  // from it, the rest as the first full read of a data set found it).
  DataSetInMemory dataSet_;
  BootDataWriter writer_;  // the data sets' texts, the design's fields formatted once
  int32_t callsBefore_ = 0;
  double start_ = 0, lastReading_ = 0;
  bool stopped_ = false;
};

void Stop_Message(App& app, const std::string& prompt) {
  app.ModelMsg().Show(prompt, rt::vbExclamation, kStopTitle);
}

// The stored parameter set is read once, before the first attempt: a file
// that cannot be opened gets one chance to be chosen again; a file whose
// adjustable parameters are not those in memory is refused.
bool Run::Load_AlgorithmData() {
  const std::vector<int16_t> inMemory = Adjustable_List(fw_);
  if (hooks_.StoredSet) {
    fw_.InputFailed = hooks_.StoredSet(app_) ? 0 : 1;
    return Check_StoredSet(inMemory);
  }
  bool opened = false;
  for (int tries = 0; tries < 2 && !opened; ++tries) {
    try {
      rt::TextFile probe;
      probe.OpenInput(fw_.AlgFileName);
      opened = true;
    } catch (const rt::RuntimeError& e) {
      rt::RethrowProgrammingError(e);
      if (tries > 0) break;
      app_.ModelMsg().Show(
          std::string("Please try again and choose an existing algorithm file name.") + rt::vbCrLf,
          rt::vbCritical, "No Algorithm File");
      if (!Open_AlgFile(app_)) break;
    }
  }
  if (!opened) {
    app_.ModelMsg().Show("The bootstrap needs the algorithm data file that holds the estimates; " +
                             std::string("none could be opened (") + fw_.AlgFileName +
                             "). No bootstrap was run.",
                         rt::vbExclamation, "No Algorithm File");
    return false;
  }
  try {
    Load_Alg(app_);
  } catch (const rt::RuntimeError& e) {
    rt::RethrowProgrammingError(e);
    fw_.InputFailed = 1;
  }
  return Check_StoredSet(inMemory);
}

// The stored set just read (InputFailed says whether it could be): refused
// when unreadable or when its adjustable parameters are not those in memory.
bool Run::Check_StoredSet(const std::vector<int16_t>& inMemory) {
  if (fw_.InputFailed != 0) {
    before_.Into(fw_);
    Adjustable_List(fw_);
    app_.ModelMsg().Show("The algorithm data file " + fw_.AlgFileName +
                             " could not be read, so no bootstrap was run.",
                         rt::vbExclamation, "Bootstrap not run");
    return false;
  }
  const std::vector<int16_t> inFile = Adjustable_List(fw_);
  if (inFile != inMemory) {
    before_.Into(fw_);
    Adjustable_List(fw_);
    app_.ModelMsg().Show(
        "The adjustable parameters of the algorithm data file " + fw_.AlgFileName + " (" +
            Join_Numbers(inFile) + ") differ from those of the parameter set in memory (" +
            Join_Numbers(inMemory) +
            "). Save the algorithm data of this analysis, then run the bootstrap again.",
        rt::vbExclamation, "Bootstrap not run");
    return false;
  }
  fw_.ConvergenceTC = Clamp_Tolerance(fw_.ConvergenceTC);
  st_.RefitTolerance = fw_.ConvergenceTC;
  stored_ = AlgSet::Of(fw_);
  return true;
}

// A stage's text in panel 2, then a turn for the window system; false when
// the run has been stopped.
bool Run::Stage(const std::string& text) {
  status_.SetPanel(2, 2, text);
  app_.ports.DoEvents();
  return !stopped_;
}

// Task 0 on the original data or the attempt's data set, then the stored
// parameter set; false (after the message) when the read failed.
bool Run::Read_Data(bool original) {
  m_.ReadOriginalData = original;
  m_.ReadBootData = !original;
  m_.DataReadOK = false;
  {
    struct Lent {
      modTALIV& m;
      ~Lent() { m.BootDataInMemory = nullptr; }
    } lent{m_};
    if (!original && !hooks_.ReadDataSetsInFull) m_.BootDataInMemory = &dataSet_;
    MODEL_On(app_, t_.Objective, fw_.ParValue, 0);
  }
  stored_.Into(fw_);
  if (!m_.DataReadOK) {
    Stop(original ? "The original data (" + fw_.DataFileName +
                        ") could not be read again, so the bootstrap stops."
                  : "The bootstrap data set " + m_.BootDataFile +
                        " could not be read back, so the bootstrap stops.");
    return false;
  }
  if (!st_.acc.SameDesign(m_)) {
    Stop("The data read from " + (original ? fw_.DataFileName : m_.BootDataFile) +
         " do not hold the broods and visits of the data the bootstrap started from (" +
         st_.acc.DesignDifference(m_) + "), so the bootstrap stops.");
    return false;
  }
  if (original) {
    const std::string apart = Brood_ReadApart(m_, fw_.DataFileName);
    if (!apart.empty()) {
      Stop(apart);
      return false;
    }
  }
  return true;
}

// The original data with the stored parameter set evaluated on them. The
// first attempt reads the data file and evaluates; it keeps the model's
// state, which every later attempt takes back from memory: the same data,
// best-so-far copies and interval plan as a read and an evaluation would give,
// without their cost. (A design too large to keep twice is read every time.)
bool Run::Original_Data() {
  if (original_) {
    const ModelFrameworkVars flags = m_;  // the run's flags stay as they are
    const std::string bootFile = m_.BootDataFile;
    m_ = *original_;
    static_cast<ModelFrameworkVars&>(m_) = flags;
    m_.BootDataFile = bootFile;
    m_.ReadOriginalData = true;
    m_.ReadBootData = false;
    stored_.Into(fw_);
    t_.Objective = originalObjective_;
    return true;
  }
  if (!Read_Data(true)) return false;
  t_.Objective = EvaluationSequence(app_).In_Place(fw_.ParValue, 1);
  // About 300 bytes a visit slot: a copy of up to some 60 MB.
  constexpr double kMaxKeptSlots = 2E+05;
  const NestLayout* layout = m_.ObsCount.Layout();
  if (!hooks_.RereadOriginal && layout &&
      static_cast<double>(layout->Broods()) * (layout->MaxVisits() + 1) <= kMaxKeptSlots) {
    original_ = std::make_unique<modTALIV>(m_);
    originalObjective_ = t_.Objective;
  }
  return true;
}

void Run::Reject(int32_t& counter, const std::string& notice) {
  ++counter;
  ++st_.AttemptsExpected;
  status_.SetPanel(5, 5, notice);
}

void Run::Time_Estimate() {
  const double t = app_.ports.Timer();
  if (t < lastReading_) start_ -= 86400;  // the timer passed midnight
  lastReading_ = t;
  const double seconds = (t - start_) / st_.AttemptsStarted *
                         (st_.AttemptsExpected - st_.AttemptsStarted);
  status_.SetPanel(2, 3, Boot_TimeText(seconds));
}

void Run::Stop(const std::string& prompt) {
  if (stopped_) return;
  stopped_ = true;
  Stop_Message(app_, prompt + " The " + std::to_string(st_.acc.Accepted()) +
                         " bootstraps accepted so far are kept.");
}

BootEnding Run::Go() {
  before_ = AlgSet::Of(fw_);
  callsBefore_ = fw_.FunctionCalls;
  const std::vector<int16_t> adjustable = Adjustable_List(fw_);
  st_.HasRun = false;
  st_.PenaltyRejects = st_.InversionRejects = st_.SimulationRejects = st_.SearchRejects = 0;
  st_.BootPenaltySum = 0;
  st_.AttemptsStarted = 0;

  if (!Load_AlgorithmData()) return st_.Ending = BootEnding::Refused;
  if (hooks_.Folder.empty())
    st_.Folder = Bootstrap_Folder(fw_.DataFileName, User_DataFolder());
  else
    st_.Folder = Writable_Folder(hooks_.Folder) ? hooks_.Folder : std::string();
  if (st_.Folder.empty()) {
    before_.Into(fw_);
    Adjustable_List(fw_);
    app_.ModelMsg().Show("No folder could be made for the bootstrap data sets, neither beside "
                         "the data file nor in your own data folder. No bootstrap was run.",
                         rt::vbExclamation, "Bootstrap not run");
    return st_.Ending = BootEnding::Refused;
  }

  const int nBoot = st_.NBoot;
  st_.acc.Start(m_, nBoot, static_cast<int>(adjustable.size()), st_.OrigDeviance);
  st_.HasRun = true;
  app_.Menus().CloseMenuWindows();
  // The choice is kept for the whole run: a model message in between cannot change it.
  st_.BootUsesMarquardt = hooks_.ChooseMarquardt
                              ? hooks_.ChooseMarquardt(app_)
                              : app_.ModelMsg().Show("Choose 'Yes' to minimize with Simplex, "
                                                     "'No' for Marquardt",
                                                     rt::vbYesNo,
                                                     "Choose minimization algorithm") == rt::vbNo;
  m_.AbortRequested = false;
  app_.services.simulation->ShowAbortWindow("Abort all bootstraps?");
  if (hooks_.EnableSummary) hooks_.EnableSummary(app_, false);
  app_.Menus().EnableApplicationMenu(false);

  st_.AttemptsExpected = nBoot;
  status_.SetPanel(2, 3,
                   "Estimated time remaining (h:mm:ss) will be calculated after the 1st "
                   "bootstrap estimate is complete");
  status_.ShowBar(2, true);
  status_.SetPanel(5, 1, "Bootstrap data sets are written to " + st_.Folder);

  app_.random.Randomize();
  fw_.InBootstrap = true;
  start_ = app_.ports.Timer();
  lastReading_ = start_;
  int failedSimulations = 0;
  BootEnding ending = BootEnding::Completed;

  for (int b = 1; b <= nBoot && !stopped_; ++b) {
    ++st_.AttemptsStarted;
    const long r = static_cast<long>(rt::Int(app_.random.Rnd() * 1000000 + 0.5));
    m_.BootDataFile = BootData_FileName(st_.Folder, b, r);
    status_.SetPanel(2, 1,
                     "Performing parametric bootstrap " + std::to_string(b) + " of " +
                         std::to_string(nBoot));
    fw_.LUFailedQuiet = false;
    EvaluationSequence eval(app_);

    // The stored parameter set on the original data: the best-so-far copies
    // the simulation draws from.
    if (!Stage("Reading original data") || !Original_Data()) break;

    if (!Stage("Simulating new data")) break;
    const SimulationOutcome sim = app_.services.simulation->Simulate_Data();
    if (sim.Failed) {
      --b;
      Reject(st_.SimulationRejects,
             "Last bootstrap attempt rejected because the data could not be simulated");
      if (++failedSimulations >= kSimulationFailureLimit) {
        Stop("The data could not be simulated from the stored parameter values in " +
             std::to_string(kSimulationFailureLimit) + " attempts in a row, so the bootstrap "
             "stops.");
        break;
      }
    } else {
      failedSimulations = 0;
      if (!Stage("Writing simulated data")) break;
      try {
        dataSet_.Text = writer_.Text(m_);
        Write_BootFile(m_.BootDataFile, dataSet_.Text);
      } catch (const rt::RuntimeError& e) {
        rt::RethrowProgrammingError(e);
        Stop("The bootstrap data set " + m_.BootDataFile + " could not be written (" +
             std::string(e.what()) + "), so the bootstrap stops.");
        break;
      }

      if (!Stage("Reading simulated data") || !Read_Data(false)) break;

      if (!Stage("Estimating parameters for simulated data")) break;
      t_.Objective = eval.In_Place(fw_.ParValue, 1);
      const bool marquardt = st_.BootUsesMarquardt;
      const SearchOutcome outcome =
          hooks_.Refit ? hooks_.Refit(app_, marquardt)
                       : (marquardt ? Run_Boot_Marquardt(app_) : Run_Boot_Simplex(app_));
      for (int p = 2; p <= 4; ++p) status_.SetPanel(5, p, "");
      status_.SetPanel(5, 1, "Bootstrap data sets are written to " + st_.Folder);
      // The estimates evaluated once more: the penalty and the best-so-far
      // copies (the survival probabilities read them) are the refit's.
      t_.Objective = eval.In_Place(fw_.ParValue, 1);
      const double penalty = m_.Penalty;
      st_.BootPenaltySum += penalty;
      status_.SetPanel(5, 5, "");

      // The verdict: a penalty, then a singular matrix, then any other failure
      // of the search (the model's error, an objective that is no number).
      if (penalty > 0) {
        --b;
        Reject(st_.PenaltyRejects,
               "Last bootstrap attempt rejected due to a penalty added to the Deviance");
      } else if (fw_.LUFailedQuiet) {
        --b;
        Reject(st_.InversionRejects,
               "Last bootstrap attempt rejected due to a matrix inversion failure");
      } else if (outcome == SearchOutcome::Failed || !std::isfinite(t_.Objective)) {
        --b;
        Reject(st_.SearchRejects, "Last bootstrap attempt rejected because its search failed");
      } else {
        if (hooks_.SurvivalProbabilities) {
          if (!Stage("Calculating survival probabilities")) break;
          hooks_.SurvivalProbabilities(app_, st_.BootFledgeAge);
        }
        std::vector<double> estimates;
        for (long k = 1; k <= fw_.NAdj; ++k) estimates.push_back(fw_.ParValue(fw_.AdjMap(k)));
        // The survival table prints ages 0 to D' and the probabilities to D'
        // exist up to it: gathered up to the larger of D and D'.
        st_.acc.Accept(b, t_.Objective, estimates, m_,
                       std::max<int>(m_.FledgeAge, st_.BootFledgeAge));
      }
    }

    Time_Estimate();
    if (m_.AbortRequested) {
      m_.AbortRequested = false;
      ending = BootEnding::Aborted;
      break;
    }
    app_.ports.DoEvents();
  }
  if (stopped_) ending = BootEnding::Stopped;
  st_.NBoot = static_cast<int16_t>(st_.acc.Accepted());
  Finish();
  return st_.Ending = ending;
}

// The end of every run, whatever ended it: the windows and panels as they
// were, the original data read again and the parameter set of before the
// run, with its best-so-far copies, put back.
void Run::Finish() {
  app_.services.simulation->CloseAbortWindow();
  for (int p = 1; p <= 3; ++p) status_.SetPanel(2, p, "");
  status_.SetPanel(5, 5, "");
  status_.SetPanel(5, 1, "");
  status_.ShowBar(2, false);
  if (hooks_.EnableSummary) hooks_.EnableSummary(app_, true);
  app_.Menus().EnableApplicationMenu(true);

  m_.ReadOriginalData = true;
  m_.ReadBootData = false;
  m_.DataReadOK = false;
  MODEL_On(app_, t_.Objective, fw_.ParValue, 0);
  fw_.InBootstrap = false;
  before_.Into(fw_);
  Adjustable_List(fw_);
  fw_.MinArraysReady = 0;
  if (m_.DataReadOK) {
    t_.Objective = EvaluationSequence(app_).In_Place(fw_.ParValue, 1);
    before_.Into(fw_);  // the evaluation works on the vector in place
  } else {
    Stop_Message(app_, "The original data (" + fw_.DataFileName +
                           ") could not be read again after the bootstrap. Initialise the model "
                           "again before you go on.");
  }
  fw_.FunctionCalls = callsBefore_;
}

}  // namespace

std::string Boot_TimeText(double seconds) {
  const double s0 = rt::RoundHalfEven(seconds < 0 ? 0 : seconds);
  const long total = static_cast<long>(s0);
  const long h = total / 3600, m = (total - 3600 * h) / 60, s = total - 3600 * h - 60 * m;
  auto two = [](long x) { return (x < 10 ? "0" : "") + std::to_string(x); };
  return "Estimated time remaining (h:mm:ss) is " + std::to_string(h) + ":" + two(m) + ":" + two(s);
}

BootEnding Run_Bootstraps(App& app, BootstrapState& st, const BootstrapHooks& hooks,
                          const ModelTask& t) {
  return Run(app, st, hooks, t).Go();
}

namespace {

// The refit's callbacks: the search's progress on panels 2 to 4 (panel 1
// shows where the data sets go), a turn for the window system every
// iteration so the abort window is heard; no questions (the call limit ends
// the search) and no interrupt (an abort is honoured after the attempt).
SearchCallbacks Refit_Callbacks(App& app) {
  SearchCallbacks cb;
  cb.panel = [&app](int i, const std::string& text) {
    if (i >= 2) app.Status().SetPanel(5, i, text);
  };
  cb.yield = [&app] { app.ports.DoEvents(); };
  return cb;
}

constexpr SearchOptions kRefitOptions{.Profiling = false, .Bootstrap = true};

// Where the abort window waits during a refit in its window.
constexpr long kRefitAbortLeft = 12000, kRefitAbortTop = 7500;

}  // namespace

SearchOutcome Run_Boot_Simplex(App& app) {
  auto& fw = app.fw;
  Setup_Fuses(fw);
  Pack_Adjustable(fw);
  fw.MinArraysReady = 0;  // a fresh simplex around the stored values
  MinimiserState state;
  return Simplex_Search(fw, state, Counted_Objective(app), Packed_Start(fw), kRefitOptions,
                        Refit_Callbacks(app))
      .outcome;
}

SearchOutcome Run_Boot_Marquardt(App& app) {
  auto& fw = app.fw;
  fw.DerivMode = "N";
  Setup_Fuses(fw);
  Pack_Adjustable(fw);
  Size_MarquardtArrays(fw);
  MarquardtState mq;
  return Marquardt_Search(fw, mq, Marquardt_Objective(app, mq), Packed_Start(fw), kRefitOptions,
                          Refit_Callbacks(app))
      .outcome;
}

SearchOutcome Refit_InWindow(App& app, bool marquardt) {
  auto& fw = app.fw;
  MinimisersService& searches = *app.services.minimisers;
  // The window is unloaded while the run is still marked, however the search
  // ended: its unload then leaves the main menu closed.
  struct Running {
    bool& flag;
    MinimisersService& searches;
    bool simplex;
    Running(bool& f, MinimisersService& s, bool simplexSearch)
        : flag(f), searches(s), simplex(simplexSearch) {
      flag = true;
    }
    ~Running() {
      searches.UnloadSearchWindow(simplex);
      flag = false;
    }
  } mark(marquardt ? fw.MarquardtRunning : fw.SimplexRunning, searches, !marquardt);
  if (marquardt) {
    fw.DerivMode = "N";
    fw.MarquardtPause = "no";
  }
  Setup_Fuses(fw);
  Pack_Adjustable(fw);
  fw.MinArraysReady = 0;  // a fresh simplex around the stored values
  // (Each search sizes the work arrays it uses, as the window-less refit does.)
  app.services.simulation->PlaceAbortWindow(kRefitAbortLeft, kRefitAbortTop);
  return marquardt ? searches.Run_Marquardt() : searches.Run_Simplex();
}

bool Open_AlgFile(App& app) {
  auto& fw = app.fw;
  rt::FileDialogRequest rq;
  rq.title = "Open algorithm data file";
  fw.FileFilter = std::string("All files (*.*)|*.*|") + "Algorithm files (*.alg)|*.alg";
  rq.filter = fw.FileFilter;
  rq.filterIndex = 2;
  rq.fileName = fw.AlgFileName;
  std::string path;
  try {
    path = rt::ShowOpen(app.ports, rq);
  } catch (const rt::CancelError&) {
    return false;
  }
  fw.AlgFileName = path;
  // The base name: the file's name without its extension (whatever its length).
  const auto sep = path.find_last_of("/\\");
  if (sep != std::string::npos) fw.AlgBaseName = std::filesystem::path(path.substr(sep + 1)).stem().string();
  try {
    rt::TextFile probe;
    probe.OpenInput(path);
  } catch (const rt::RuntimeError& e) {
    rt::RethrowProgrammingError(e);
    return false;
  }
  fw.MinArraysReady = 0;
  app.ports.DoEvents();
  return true;
}

}  // namespace ostrivel
