#pragma once
// The Simplex and Marquardt searches without windows. Each core takes the
// objective, the start, the options and callbacks (progress, the call-limit
// question, the interrupt, and what a window shows), and returns how it ended
// and its best point. The progress windows with the menu's commands, the
// profile loops and the headless tool are adapters over the cores
// (Run_Simplex, Run_Marquardt); a caller without windows passes no callbacks.
//
// A fit without any window (a bootstrap refit), in five lines:
//
//   MinimiserState state;                  // the search's own bookkeeping
//   const std::vector<double> start = Packed_Start(app.fw);
//   SearchResult r = Simplex_Search(app.fw, state, Counted_Objective(app), start,
//                                   SearchOptions{.Bootstrap = true}, SearchCallbacks{});
//   if (r.outcome == SearchOutcome::Minimum) Use(r.best, r.objective);
//
// (The Marquardt likewise: Size_MarquardtArrays(app.fw) with DerivMode set,
// then Marquardt_Search(app.fw, state.mq, Marquardt_Objective(app, state.mq),
// start, options, callbacks).) This header is the minimisers' public
// interface for other subsystems (they link ostrivel_minimisers). The cores work on the framework module's parameter
// set and work arrays: the adjustable list (NAdj, AdjMap, AdjSteps), the
// tolerance, the call or iteration limit and the step reduction fraction; the
// Simplex's vertices (SimplexP, SimplexY) and the Marquardt's derivative
// arrays. On return ParValue holds the best point (the fuse groups applied),
// or, after a failure of the model, the values it held at the start.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/app.h"
#include "minimisers/objective.h"
#include "minimisers/state.h"
#include "platform/runtime/errors.h"

namespace ostrivel {

// The user's answer to an interrupt (the progress window's stop button).
enum class Interruption {
  None,       // no interrupt pending
  GoOn,       // an interrupt, and the user chose to go on
  Quit,       // end this search (the Marquardt: once the current step is complete)
  QuitAll,    // end this search and the procedure it is part of (a profile)
  NextPoint,  // end this search; the procedure goes on with its next point
};

// What a search has reached, for whoever shows or logs it. The search's state
// (the framework module, MinimiserState or MarquardtState) describes it.
enum class SearchEvent {
  Building,       // Simplex: a fresh simplex is about to be built
  Started,        // the start evaluated (Simplex: the initial simplex; Marquardt: its first call)
  ShowIteration,  // an iteration to show (every TerminalFreq-th; Marquardt: every accepted step)
  LogIteration,   // an iteration to log (every FileFreq-th; Marquardt: every accepted step)
  Verified,       // Marquardt: the minimum is verified; its final evaluation follows
  Minimum,        // a verified minimum (before the best point is written back)
  ZeroObjective,  // Simplex: a relative tolerance with a best value of 0; the search failed
  CallLimit,      // Marquardt: the iteration limit, or a stop after an accepted step
  Frustrated,     // Marquardt: no further progress can be made
  LUFailure,      // Marquardt: the damped system could not be solved (row in SearchStep)
  NoDerivatives,  // Marquardt: analytical derivatives chosen, the model gave none
  Closing,        // Marquardt: the search ends in a way that closes its window
};

// The numbers that go with an event.
struct SearchStep {
  double objective = 0;  // Simplex: best vertex; Marquardt: the accepted or final objective
  double previous = 0;   // Simplex: worst vertex; Marquardt: the objective before the step
  long row = 0;          // LUFailure: the row (adjustable index) that failed
};

// Every member may be left empty: nothing is shown, the call limit ends the
// search (outcome Stopped), no interrupt is ever pending.
struct SearchCallbacks {
  ProgressPanel panel;                        // status panel i (1..4) := text
  std::function<void()> yield;                // let windows repaint, buttons react
  std::function<bool()> continuePastCallLimit;  // Simplex: go on with a fresh count?
  std::function<Interruption()> interrupt;    // polled once an iteration
  std::function<void(SearchEvent, const SearchStep&)> notify;
};

struct SearchResult {
  SearchOutcome outcome = SearchOutcome::Failed;
  // The user quit the procedure the search is part of (Interruption::QuitAll),
  // or the model failed while the search was a point of a profile.
  bool endsProcedure = false;
  std::vector<double> best;  // the best point, packed (best[j - 1] is adjustable j)
  double objective = 0;      // its objective (prior penalty included while priors are on)
  int32_t iterations = 0;
  // The run-time error of the model (or of the prior penalty) that ended the
  // search (outcome Failed); ParValue is then as it was at the start.
  std::optional<rt::RuntimeError> modelError;
};

// The adjustable values of the parameter set, packed: the usual start.
std::vector<double> Packed_Start(const modOstrivel& fw);

// The evaluation sequence's counted step (framework/evaluation.h) for `app`:
// what the Simplex evaluates (FunctionCalls + 1 is the task code).
PackedObjective Counted_Objective(App& app);

// The Simplex search from `start` (or, while MinArraysReady is not 0 and the
// held simplex was built for this adjustable list, from the held simplex).
// f is the counted evaluation (Counted_Objective); the call limit reads
// FunctionCalls, which the core sets to 0 at its start.
SearchResult Simplex_Search(modOstrivel& fw, MinimiserState& st, const PackedObjective& f,
                            const std::vector<double>& start, const SearchOptions& options,
                            const SearchCallbacks& cb);

// What the Marquardt search evaluates: trials and stencil points counted,
// axial probes and the final evaluation uncounted with task code 1, and the
// model's own derivatives when DerivMode is "A".
struct MarquardtObjective {
  PackedObjective step;
  PackedObjective probe;
  std::function<void()> analyticDerivatives;  // Gradient, HessianMatrix, AnalyticDerivsFound
};
MarquardtObjective Marquardt_Objective(App& app, MarquardtState& mq);

// The Marquardt search's work arrays, fresh, for NPar parameters and the
// chosen derivatives (DerivMode): the trial vector and the right-hand side,
// the Hessian and its inverse, the gradient, the stencil table for numerical
// derivatives, the model's own Hessian and gradient for analytical ones.
void Size_MarquardtArrays(modOstrivel& fw);

// The Marquardt search from `start` with the derivatives DerivMode names; its
// work arrays must be sized (Size_MarquardtArrays). mq.Ending says how it
// ended in detail.
SearchResult Marquardt_Search(modOstrivel& fw, MarquardtState& mq, const MarquardtObjective& f,
                              const std::vector<double>& start, const SearchOptions& options,
                              const SearchCallbacks& cb);

}  // namespace ostrivel
