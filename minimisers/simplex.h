#pragma once
// The Simplex search: a Nelder-Mead simplex over the adjustable parameters.
//
// The vertices live in the framework module: SimplexP(j, k) is coordinate j
// (adjustable index 1..NAdj) of vertex k (1..NAdj + 1), column ICentroid the
// centroid; SimplexY(k) is the objective of vertex k, prior penalty included
// while priors are on. The bookkeeping (ILo, IHi, the counters) is in
// MinimiserState. Every objective evaluation copies the point into WorkParams
// first, so what the fuse groups or the model do to it never reaches the
// simplex.
#include <cstdint>

#include "framework/app.h"
#include "minimisers/objective.h"
#include "minimisers/search_core.h"
#include "minimisers/state.h"

namespace ostrivel {

// ---------------------------------------------------------------- geometry

// The objective of a packed point (x[j - 1] is coordinate j), counted: the
// evaluation sequence's Counted step (framework/evaluation.h).
double Evaluate_Packed(App& app, const double* x);

// The moves work on the vertices of the framework module and the simplex
// bookkeeping, with the objective they are given; each has a form over the
// application that uses Counted_Objective.

// Coordinates 1..NAdj of vertex k (contiguous).
double* Vertex(modOstrivel& fw, long k);
double* Vertex(App& app, long k);

// Builds vertices 2..n + 1 around vertex 1 (filled by the caller), evaluates
// all n + 1 vertices and runs Find_Centroid.
void Build_InitialSimplex(modOstrivel& fw, MinimiserState& st, const PackedObjective& f);
void Build_InitialSimplex(App& app, MinimiserState& st);
// Copies vertex 1 into vertices 2..n + 1.
void Copy_FirstVertex(modOstrivel& fw, MinimiserState& st);
void Copy_FirstVertex(App& app, MinimiserState& st);
// ILo, IHi (the lowest-numbered vertex wins ties) and the centroid of the
// vertices other than IHi.
void Find_Centroid(modOstrivel& fw, MinimiserState& st);
void Find_Centroid(App& app, MinimiserState& st);
// Copies the packed point into column IHi and returns value, which the caller
// stores in SimplexY(IHi).
double Store_Vertex(modOstrivel& fw, MinimiserState& st, const double* point, double value);
double Store_Vertex(App& app, MinimiserState& st, const double* point, double value);
// One move: reflection, then extension, contraction or reduction; sets
// TrialVertex, TrialValue, ImprovedCount and LastAction. Leaves ILo, IHi and
// the centroid stale.
void Step_Simplex(modOstrivel& fw, MinimiserState& st, const PackedObjective& f);
void Step_Simplex(App& app, MinimiserState& st);

// The labels of the moves (22 characters each).
inline constexpr const char* kReflection = "Reflection            ";
inline constexpr const char* kExtension = "Extension             ";
inline constexpr const char* kReflectionContraction = "Reflection-Contraction";
inline constexpr const char* kContraction = "Contraction           ";
inline constexpr const char* kReflectionReduction = "Reflection-Reduction  ";
inline constexpr const char* kReduction = "Reduction             ";

// The question the window asks at the function-call limit (Yes: go on with
// a fresh count), its title and its style.
inline constexpr const char* kCallLimitQuestion =
    "Maximum number of function calls reached, do you want to continue?";
inline constexpr const char* kCallLimitTitle = "Simplex minimization";
inline constexpr int kCallLimitStyle = 36;

// ---------------------------------------------------------------- search

// The search in its progress window, over the core Simplex_Search
// (search_core.h): builds a simplex (or continues the held one while
// MinArraysReady is not 0), iterates until a verified minimum or the user's
// stop, and writes the best vertex back into ParValue.
//
// A run-time error raised by the model (or the prior penalty) during an
// evaluation ends the run: ParValue is put back as it was at the start, the
// simplex is dropped (MinArraysReady 0), the status panels are cleared, a
// "Simplex error" message names the error and its likely cause, and
// EvaluationFailed is set. Returns how the search ended: Failed after such an
// error (or a relative tolerance at a best value of 0).
SearchOutcome Run_Simplex(App& app, MinimiserState& st);
// The same, with the core's whole result: inside the maximum-likelihood
// evaluation, endsProcedure says that the profile ends at this point (the
// user quit it, or the model failed).
SearchResult Simplex_InWindow(App& app, MinimiserState& st);

// While a run is going on: the best vertex so far written into ParValue (the
// fuse groups applied), as an interrupt would leave it. Nothing happens
// between runs or while the simplex is being built or rebuilt (ParValue then
// holds the values the run started from).
void Store_SimplexBest(App& app, const MinimiserState& st);

// The window's side of a confirmed minimum: stored as the profile point in
// the maximum-likelihood evaluation, reported otherwise.
void Report_SimplexMinimum(App& app, MinimiserState& st);
// The callbacks by which the Simplex core (search_core.h) shows its progress
// in frmSimplex and the status bar, asks its questions in message boxes and
// hears the window's stop button; inside a profile, the interrupt's "quit"
// ends the profile (Interruption::QuitAll).
SearchCallbacks Simplex_WindowCallbacks(App& app, MinimiserState& st);
// Probes every adjustable parameter a reduced step either side of vertex ILo;
// stops at the first probe better than BestValue by more than the threshold.
void Search_SimplexAxes(App& app, MinimiserState& st, const double& BestValue, int16_t& AxisPar,
                        bool& AxialImproved);
// The same over the framework module, evaluating f and telling its progress
// to panel (status panel i, text).
void Search_SimplexAxes(modOstrivel& fw, MinimiserState& st, const double& BestValue,
                        int16_t& AxisPar, bool& AxialImproved, const PackedObjective& f,
                        const ProgressPanel& panel);

// The initial block: the upper pane of frmSimplex and the log.
void Log_InitialSimplex(App& app, MinimiserState& st);
// The lower pane of frmSimplex for the current iteration.
void Show_SimplexIteration(App& app, MinimiserState& st, double Min, double Max);

// True when the simplex work arrays are large enough for NAdj and NPar.
bool Simplex_ArraysFit(const modOstrivel& fw);
// Without a held simplex (MinArraysReady 0), the vertices' array fresh for
// NPar; a held one is left as it is.
void Fresh_SimplexArrays(modOstrivel& fw);
// Sizes the simplex work arrays for NPar (fresh, zero).
void Size_SimplexArrays(modOstrivel& fw);

}  // namespace ostrivel
