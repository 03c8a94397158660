#pragma once
// The Marquardt search: a damped Newton search over the adjustable
// parameters with numerical (or the model's analytical) first and second
// derivatives, an axial verification of its minimum, and the texts of its
// progress window.
//
// The derivative arrays (Gradient, HessianMatrix, GridValues, StencilParams,
// ModelGradient, ModelHessian), the trial vector MarquardtTrial and the
// right-hand side MarquardtRHS live in the framework module; the counters and
// the saved derivatives of the current or last run in MarquardtState.
#include <cstdint>
#include <functional>
#include <string>

#include "framework/app.h"
#include "framework/fuses.h"
#include "minimisers/objective.h"
#include "minimisers/search_core.h"
#include "minimisers/state.h"

namespace ostrivel {

// Every evaluation goes through the evaluation sequence on a packed point:
// the trials and the stencil points counted (the count is the task code),
// the axial probes and the final evaluation with task code 1, uncounted.

// Size_MarquardtArrays: search_core.h.

// ---------------------------------------------------------------- derivatives

// The model's own derivatives (task code -2) at ParValue, copied into
// Gradient and HessianMatrix by adjustable index when the model gave a
// non-zero second derivative (AnalyticDerivsFound 1); otherwise nothing is
// copied.
void Get_AnalyticDerivs(App& app, MarquardtState& mq);
// The stencil around the current point (ParValue, AdjValues): NAdj (NAdj + 1)
// evaluations stored in GridValues, the central-difference gradient in
// Gradient. DerivStep is the relative step; it comes back as it went in.
void Calc_NumericDerivs(App& app, MarquardtState& mq, const double& CurrentObjective,
                        double& DerivStep);
// The stencil itself over the framework module, evaluating f; progress (when
// set) hears of each evaluation before it runs: call k of calls.
using StencilProgress = std::function<void(long call, long calls)>;
void Calc_NumericDerivs(modOstrivel& fw, MarquardtState& mq, double& DerivStep,
                        const PackedObjective& f, const StencilProgress& progress);
// The stencil's progress on the status bar with a yield, or none while a
// profile runs (Profiling).
StencilProgress Stencil_Progress(App& app, bool Profiling);
// The second derivatives from the stored stencil values, without further
// evaluations; called right after Calc_NumericDerivs with the same arguments.
void Build_NumericHessian(App& app, const double& CurrentObjective, const double& DerivStep);
// The same over the framework module; yield (when set) runs after each row.
void Build_NumericHessian(modOstrivel& fw, const double& CurrentObjective, const double& DerivStep,
                          const std::function<void()>& yield);

// The step of adjustable parameter i at relative step f: f times its value,
// or f itself at a value of 0.
double Stencil_Step(const modOstrivel& fw, long i, double f);

// ---------------------------------------------------------------- choice

// The start dialogue: analytical or numerical derivatives (DerivMode "A", "N"
// or "" when cancelled) and whether to pause after each step (MarquardtPause).
DerivativeChoice Choose_Derivatives(
    App& app, const std::function<int(int, const std::string&, int)>& answer = {});

// ---------------------------------------------------------------- search

// The search in its progress window, over the core Marquardt_Search
// (search_core.h), from ParValue; on return ParValue holds the best point reached.
// How it ended is in mq.Ending; the outcome its callers act on is returned
// (a verified minimum; stopped, also for frustration and the user's stop; the
// next profile point; failed for a system that cannot be solved, missing
// analytical derivatives or an error of the model).
//
// A run-time error raised by the model (or the prior penalty) during an
// evaluation ends the run as it does the Simplex's: ParValue is put back as
// it was at the start, the status panels are cleared and a "Marquardt error"
// message names the error and its likely cause (Ending ModelError). In the
// maximum-likelihood evaluation it also ends the profile at this point.
SearchOutcome Run_Marquardt(App& app, MarquardtState& mq);
// The same, with the core's whole result: inside the maximum-likelihood
// evaluation, endsProcedure says that the profile ends at this point (the
// user quit it, or the model failed).
SearchResult Marquardt_InWindow(App& app, MarquardtState& mq);

// The callbacks by which the Marquardt core (search_core.h) shows its progress
// in frmMarquardt and the status bar (pausing after a step while
// MarquardtPause is "yes"), asks its questions in message boxes and hears the
// window's stop button; inside a profile, the interrupt's "quit" ends the
// profile (Interruption::QuitAll).
SearchCallbacks Marquardt_WindowCallbacks(App& app, MarquardtState& mq, const SearchOptions& opts);

// The axial verification: probes every parameter with a non-zero step a
// reduced step either side of MarquardtTrial; the best probe better than
// CurrentObjective by more than the tolerance moves MarquardtTrial and
// ParValue on its parameter and its objective goes to CurrentObjective.
void Search_MarquardtAxes(App& app, double& CurrentObjective, bool& AxialImproved);
// The same over the framework module: fuses applies the fuse groups to the
// trial at the end, f evaluates a probe (uncounted), panel shows the progress
// (status panel i, text), yield runs after each probe.
void Search_MarquardtAxes(modOstrivel& fw, double& CurrentObjective, bool& AxialImproved,
                          const FuseOptions& fuses, const PackedObjective& f, const ProgressPanel& panel,
                          const std::function<void()>& yield);

// Whether a probe value F counts as better than the reference Fb: by more
// than ConvergenceTC (absolute) or by a relative change of more than
// |ConvergenceTC| (negative tolerance); never at a tolerance of 0.
bool Marquardt_ProbeBetter(double F, double Fb, double ConvergenceTC);
// Whether an accepted step from Fp to Fn passes the tolerance test.
bool Marquardt_Converged(double Fn, double Fp, double ConvergenceTC);

// ---------------------------------------------------------------- window texts

// The derivative listing of SavedGradient and SavedHessian (empty for a
// DerivMode other than "N" or "A"); yields after each second-derivative line.
std::string Marquardt_DerivativeListing(App& app, const MarquardtState& mq);
// The text after an accepted step; pauses (waits for the window's buttons)
// while MarquardtPause is "yes" outside the maximum-likelihood evaluation.
void Show_MarquardtIteration(App& app, MarquardtState& mq, double& Fn, double& Fp);
// The final report of a converged run.
void Show_MarquardtResult(App& app, MarquardtState& mq, double& F);

// Caption of the pause box and the messages of the search.
inline constexpr const char* kMarquardtTitle = "Marquardt minimization";

}  // namespace ostrivel
