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
  Action Simulate_Data, Write_Simulated_Data, Set_Default_AlgValues;
  std::function<void(const std::string& caption)> ShowAbortWindow;
  Action CloseAbortWindow;
  Action ShowInitialize;  // frmInitialize, without blocking

  // Framework windows built with their own subsystem's work.
  Action Show_AlgoEditor;

  // Minimisers.
  Action Do_OneFunctionCall, Run_Simplex, Choose_Derivatives, Run_Marquardt;
  Action UnloadMinimiserWindows;  // frmOneFunction, frmSimplex, frmMarquardt

  // Covariance and single-model evaluation.
  Action Calc_Covariance, ShowCovDisplay, ShowParEvals;

  // Bayesian priors.
  Action ShowLoadPriors;
  // The priors file writer: false when the priors could not be saved.
  std::function<bool()> Save_Priors;
  std::function<void(rt::Array<double>& P)> Calc_PriorPenalty;

  // Multi-model statistics.
  Action ShowRank;
  // The ranking window visible again, the focus on its cmdAICc (the editor
  // it opened has closed).
  Action ReturnToRank;
};

}  // namespace ostrivel
