#pragma once
// The parametric bootstrap run: replicates simulated from the fitted model,
// written as data sets, read back in place of the data and estimated again
// until NBoot replicates have been accepted; then the original data and the
// parameter set are put back exactly as they were.
//
// An attempt is rejected (and repeated under the same number) when its
// simulation failed, its search failed, its final evaluation carries a
// penalty, or the Marquardt search met a singular matrix. A problem the run
// cannot go on from (a data set that cannot be written or read back, a read
// of the original data that fails) stops it with one message; the replicates
// accepted so far are kept.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/app.h"
#include "model/bootstrap/accumulators.h"

namespace ostrivel {

// How a run ended.
enum class BootEnding {
  Completed,  // NBoot replicates accepted
  Aborted,    // the user's abort, honoured after an attempt
  Stopped,    // a problem the run could not go on from (told to the user)
  Refused,    // did not start (told to the user); nothing changed
};

// The bootstrap's state: what the dialogue sets, what the run gathers, and
// what the report and the saves read.
struct BootstrapState {
  int16_t NBoot = 0;          // wanted; after the run, the replicates accepted
  int16_t BootFledgeAge = 0;  // D' of the survival estimates
  double OrigDeviance = 0;    // -2 ln L of the original data
  bool BootUsesMarquardt = false;
  int32_t PenaltyRejects = 0, InversionRejects = 0;
  int32_t SimulationRejects = 0, SearchRejects = 0;
  double BootPenaltySum = 0;
  int32_t AttemptsStarted = 0, AttemptsExpected = 0;
  std::string Folder;  // where this run's data sets were written
  double RefitTolerance = 0;  // the tolerance the refits used (the file's, kept away from 0)
  BootEnding Ending = BootEnding::Completed;
  BootAccumulators acc;
  bool HasRun = false;  // a run has gathered the statistics the saves write
};

// What the run uses around the model entry, set by the installed bootstrap;
// a test may replace any of them.
struct BootstrapHooks {
  // The nine per-visit survival probabilities at the best-so-far fit for D'
  // (the results summary's routines).
  std::function<void(App&, int fledgeAge)> SurvivalProbabilities;
  // The minimiser question: true for the Marquardt search. Default: the
  // message box "Choose minimization algorithm".
  std::function<bool(App&)> ChooseMarquardt;
  // Enables or disables the results summary window (while the run goes on).
  std::function<void(App&, bool)> EnableSummary;
  // A folder for the data sets chosen by the caller (made when missing) in
  // place of the one beside the data file.
  std::string Folder;
  // The refit of an attempt (true: the Marquardt search); it leaves its
  // estimates in ParValue. Default: the searches' window-less cores
  // (Run_Boot_Simplex, Run_Boot_Marquardt).
  std::function<SearchOutcome(App&, bool marquardt)> Refit;
  // The stored parameter set from which every attempt starts, put into the
  // framework module (values, steps, fuse codes and the minimiser options)
  // in place of reading the algorithm data file; false when it cannot be.
  std::function<bool(App&)> StoredSet;
  // Read the original data file again at every attempt, as the first attempt
  // does, instead of taking the model's state after that read (and the
  // evaluation of the stored set) from a copy in memory.
  bool RereadOriginal = false;
  // Read every data set from its file in full, instead of the counts alone
  // from the text just written once a data set of the design has been read
  // in full (DataSetInMemory).
  bool ReadDataSetsInFull = false;
};

// The run. `t` are the summary's nine arguments (Objective receives the last
// evaluation's objective). The state's NBoot, BootFledgeAge and OrigDeviance
// are set by the caller.
BootEnding Run_Bootstraps(App& app, BootstrapState& st, const BootstrapHooks& hooks,
                          const ModelTask& t);

// One minimisation of the parameter set in memory on the data in memory by
// a search core without windows: every evaluation through the evaluation
// sequence, the progress on panels 2 to 4 of the status bar, a turn for the
// window system (the abort window) every iteration, the call limit ending the
// search. ParValue holds the estimates (or, after a failure of the model, the
// start). The Marquardt search uses numerical derivatives; a singular system
// sets LUFailedQuiet.
SearchOutcome Run_Boot_Simplex(App& app);
SearchOutcome Run_Boot_Marquardt(App& app);

// The desktop's refit (BootstrapHooks::Refit): the same search in its
// progress window, through the minimisers' service. While InBootstrap is
// True the window's stop button offers to end this refit with the estimate
// it has (after the interrupt question), no closing minimum message is shown,
// and the call-limit question is asked. Before the search the abort window
// goes behind the other child windows at Left 12000, Top 7500 twips; after
// it the search's window is unloaded (SimplexRunning or MarquardtRunning
// True meanwhile, so the menu stays closed). The Marquardt search takes
// numerical derivatives and does not pause.
SearchOutcome Refit_InWindow(App& app, bool marquardt);

// Open dialog for another algorithm data file: sets AlgFileName and
// AlgBaseName when a file was chosen that opens; false on Cancel or when the
// chosen file does not open.
bool Open_AlgFile(App& app);

// "Estimated time remaining (h:mm:ss) is h:mm:ss" for the seconds given
// (rounded half to even).
std::string Boot_TimeText(double seconds);

}  // namespace ostrivel
