#pragma once
// What the subsystems provide to each other, wired once at start-up. The
// framework calls these; each subsystem installs its own (or a stand-in that
// says it is not available yet).
#include <cstdint>
#include <functional>
#include <string>

#include "platform/runtime/rarray.h"

namespace ostrivel {

// The nine arguments the model's task procedures take.
using TaskProc = std::function<void(double& Objective, rt::Array<double>& P,
                                    rt::Array<double>& ParStep,
                                    rt::Array<std::string>& ParDescription,
                                    rt::Array<std::string>& ParFuse, int16_t& NPar, int32_t& NF,
                                    int32_t& NResiduals, int32_t& NObs)>;
using Action = std::function<void()>;

struct Services {
  // The model (tasks of MODEL, the defaults, the simulator).
  TaskProc Setup_Data, Evaluate_Model, Build_Results_Summary;
  // Task -2: the analytical first and second derivatives of the objective at
  // P, indexed by parameter number. The survival model provides none (left
  // unset, MODEL leaves both arrays unchanged).
  std::function<void(rt::Array<double>& P, rt::Array<double>& Gradient,
                     rt::Array2<double>& Hessian)>
      Model_Derivatives;
  Action Simulate_Data, Write_Simulated_Data, Set_Default_AlgValues;
  std::function<void(const std::string& caption)> ShowAbortWindow;
  Action CloseAbortWindow;
  Action ShowInitialize;  // frmInitialize, without blocking

  // Framework windows built with their own subsystem's work.
  Action Show_AlgoEditor;

  // Minimisers.
  Action Do_OneFunctionCall, Run_Simplex, Choose_Derivatives, Run_Marquardt;
  Action UnloadMinimiserWindows;  // frmOneFunction, frmSimplex, frmMarquardt

  // Covariance and single-model evaluation. Calc_Covariance returns true
  // when the calculation completed (false: cancelled or failed).
  std::function<bool()> Calc_Covariance;
  Action ShowCovDisplay, ShowParEvals;

  // Bayesian priors.
  Action ShowLoadPriors, Save_Priors;
  std::function<void(rt::Array<double>& P)> Calc_PriorPenalty;

  // Multi-model statistics.
  Action ShowRank;
  // The ranking window visible again, the focus on its cmdAICc (the editor
  // it opened has closed).
  Action ReturnToRank;
};

}  // namespace ostrivel
