#pragma once
// The one evaluation sequence. Every evaluation of the objective goes through
// it: the one function call, the Simplex vertices and axial probes, and the
// Marquardt trials and stencils, covariance grid points, profile and grid
// points, ranking additions and bootstrap fits as they come.
//
// The sequence, in order:
//   1. count the call in FunctionCalls (only where the caller counts; the
//      count is then the task code),
//   2. fill the work vector: WorkParams := ParValue, with the adjustable
//      coordinates taken from the packed point (x[j - 1] is adjustable j,
//      at ParValue index AdjMap(j)),
//   3. Apply_Fuses, profiling while the maximum-likelihood or Bayesian
//      evaluation is on (Fuse_Options of the framework's mode at the call),
//   4. MODEL with the task code (positive: evaluate; 1 for an evaluation
//      that must leave the count alone),
//   5. the prior penalty added while priors are on; the Bayesian variant
//      gives (objective + PriorPenalty) / CovConstant instead.
//
// What the fuse groups and the model do to the vector stays in the work
// vector: ParValue and the caller's point are never changed (except by
// In_Place, which evaluates the vector it is given).
//
// A new caller:
//   EvaluationSequence eval(app);
//   double f = eval.Counted(x);          // a search step that counts
//   double g = eval.Uncounted(x, 1);     // a grid point: count untouched
//   double b = eval.Bayesian(x, 1);      // a posterior grid point
#include <cstdint>
#include <string>

#include "framework/app.h"
#include "platform/runtime/errors.h"

namespace ostrivel {

class EvaluationSequence {
 public:
  explicit EvaluationSequence(App& app) : app_(app) {}

  // Steps 1 to 5 at the packed point x: FunctionCalls + 1 is the task code.
  double Counted(const double* x);
  // Steps 2 to 5 at the packed point x, with the task code given.
  double Uncounted(const double* x, int32_t task);
  // Steps 1 to 4, then (objective + PriorPenalty) / CovConstant (the penalty
  // while priors are on). A CovConstant of 0 is a division by zero.
  double BayesianCounted(const double* x);
  // Steps 2 to 4, then (objective + PriorPenalty) / CovConstant.
  double Bayesian(const double* x, int32_t task);

  // Steps 3 to 5 on the vector P itself (the one function call works on
  // ParValue in place). Not counted.
  double In_Place(rt::Array<double>& P, int32_t task);

  // The single steps, for a caller that needs them apart.
  // Step 2: WorkParams filled from ParValue and the packed point; returned.
  rt::Array<double>& Fill_Work(const double* x);
  // Steps 3 and 4 on P: the model's objective, no prior penalty.
  double Model(rt::Array<double>& P, int32_t task);
  // Step 5 for the vector P (as the model left it): the penalty to add, 0
  // while priors are off. Sets PriorPenalty and ParPenalty when on.
  double Prior(rt::Array<double>& P);

 private:
  int32_t Count();
  App& app_;
};

// The message shown when a run-time error of the model ends an operation:
// what went wrong, its likely cause and what became of the parameter values.
// `during` names the operation ("the one function call").
std::string Evaluation_ErrorText(const rt::RuntimeError& e, const std::string& during);

}  // namespace ostrivel
