#pragma once
// The minimisers' own state: the simplex bookkeeping that goes with the
// vertices held in the framework module (SimplexP, SimplexY, TrialVertex,
// ExpansionVertex, WorkParams), the counters of the current or last Simplex
// run, and the Simplex driver's flags that outlive a call. The profile-point
// protocol that the maximum-likelihood evaluation shares with the minimisers
// lives in the framework module.
//
// One instance belongs to each application: Install_Minimisers creates it and
// the installed services keep it alive.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/rarray.h"

namespace ostrivel {

// How a search runs, fixed when it starts from the framework's mode flags:
// as a point of the maximum-likelihood profile (MLModeOn: no interrupt
// question, the profile's point protocol) and inside a bootstrap (InBootstrap:
// no minimum message, the bootstrap's stop caption and verification limit).
struct SearchOptions {
  bool Profiling = false;
  bool Bootstrap = false;
};

// How the last Marquardt run ended.
enum class MarquardtEnding {
  None,             // not run yet
  Converged,        // verified minimum
  Stopped,          // the iteration limit or the user's stop after an accepted step
  Frustrated,       // Lambda beyond 1E+20, the verification limit, or no better probe
  LUFailure,        // the damped system could not be solved
  NoDerivatives,    // analytical derivatives chosen, the model gave none
  Interrupted,      // an immediate end after the user's answers
  NextPoint,        // profile points: the user chose to go on with the next point
  ModelError,       // the model raised a run-time error
};

// The Marquardt search's counters and the derivatives its latest step was
// solved from; one instance lives beside the Simplex's state.
struct MarquardtState {
  int32_t Iterations = 0;
  int16_t AnalyticDerivsFound = 0;
  // The last stencil value (F at the minus point of the last parameter).
  double ObjValue = 0;
  // The packed point being evaluated (a stencil point, a probe, a trial).
  std::vector<double> Point;
  // Copies of Gradient and HessianMatrix as the last fresh derivatives left
  // them (1..NAdj), listed by the progress window.
  rt::Array<double> SavedGradient;
  rt::Array2<double> SavedHessian;
  // Of the last run: its damping factor, its verifications and how it ended.
  double Lambda = 0;
  int16_t VerifyCount = 0;
  // The objective of the point the run left in ParValue (prior penalty included).
  double Objective = 0;
  MarquardtEnding Ending = MarquardtEnding::None;
};

struct MinimiserState {
  // Best and worst vertex and the column of the centroid (NAdj + 2).
  int16_t ILo = 0, IHi = 0, ICentroid = 0;
  // Objective of the last trial point; the spread before each tolerance test.
  double TrialValue = 0;
  // Vertices the reflected point beat in the last move, and the move's label.
  int16_t ImprovedCount = 0;
  std::string LastAction;

  // How the current or last Simplex run runs (set at its start).
  SearchOptions Options;

  // Counters of the Simplex run (reset at every start).
  int32_t Iterations = 0;
  int32_t TermCounter = 0, FileCounter = 0;
  int32_t Restarts = 0;

  // Run_Simplex's flags, kept from one call to the next.
  int16_t Done = 0;
  bool FinalShow = false;

  // The adjustable list the held simplex was built for; a run that would
  // continue it with another list builds a new simplex instead.
  std::vector<int16_t> HeldAdjMap;
  bool HeldValid = false;

  // True while a search runs; VerticesValid while its vertices and ILo
  // describe evaluated points (not while the simplex is built or rebuilt).
  bool Searching = false;
  bool VerticesValid = false;

  // True when the last run was abandoned because the model raised a run-time
  // error during an evaluation (reset at every start).
  bool EvaluationFailed = false;

  // The Simplex window's answer at the function-call limit for a caller
  // without a user (ostrivel-eval, the benchmarks): when set, the window asks
  // it instead of the user (true: go on with a fresh count). Left empty, the
  // window asks in a message box.
  std::function<bool()> CallLimitAnswer;

  // The Marquardt's two derivative questions answered for a caller without a
  // user: when set, it is asked each question (0: analytical derivatives?,
  // 1: show the derivatives at each iteration?) with the message's text and
  // style, and returns the button (vbYes, vbNo, vbCancel). Left empty, the
  // questions go to message boxes.
  std::function<int(int question, const std::string& text, int style)> DerivativeAnswer;

  // The Marquardt search.
  MarquardtState mq;
};

}  // namespace ostrivel
