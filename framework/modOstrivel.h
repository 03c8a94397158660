#pragma once
// The framework module's shared variables: the parameter set, the minimiser
// options, file names, switches, flags and the work arrays the subsystems share.
// One instance lives in the application object.
#include <cstdint>
#include <string>

#include "framework/switch.h"
#include "platform/runtime/rarray.h"

namespace ostrivel {

struct modOstrivel {
  // Parameter set (element 0 unused).
  int16_t NPar = 0;
  rt::Array<double> ParValue, ParStep;
  rt::Array<std::string> ParFuse, ParDescription;
  // While an evaluation that moves the parameter set runs: the set as it
  // stood when the evaluation began (framework/parameter_set.h).
  const struct ParameterSnapshot* HeldParameters = nullptr;

  // Minimiser options, as stored in the algorithm data file.
  double ConvergenceTC = 0;
  int32_t MaxIterations = 0;
  int16_t TerminalFreq = 0;
  int16_t FileFreq = 0;
  std::string LogFileName;
  double StepReductionFraction = 0;

  // File names and reader state.
  std::string AlgFileName, AlgBaseName;
  std::string PriorsFileName, PriorsBaseName;
  std::string DataFileName, DataBaseName;
  int16_t InputFailed = 0;

  // Fuse groups and the adjustable list.
  int16_t NFuseGroups = 0;
  rt::Array<std::string> FuseGroupCode;
  rt::Array<int16_t> FuseGroupSize;
  rt::Array<double> FuseGroupValue;
  int32_t NAdj = 0;
  rt::Array<double> AdjValues, AdjSteps;
  rt::Array<int16_t> AdjMap;
  int16_t LastEvalValid = 0;
  // The single-parameter evaluations: the kind of the last one ("ML" or "BP";
  // LastEvalValid says whether its profile may be shown again), the minimiser
  // of a profile ("S" or "M"), the dialogue's answers, the grid points per
  // integrated parameter of the Bayesian evaluation, and the shared text in
  // which a dialog's filter is built.
  std::string LastEvalKind;
  std::string ProfileMinimizer, ParChoiceText, CovStepChoice;
  int16_t NGridPoints = 0;
  std::string FileFilter;

  // Model-call counters.
  int32_t FunctionCalls = 0;
  int32_t NObs = 0;
  int32_t NResiduals = 0;
  double ScratchObjective = 0;

  // Bayesian priors.
  Switch BayesPriorsOn;
  rt::Array<std::string> PriorType;
  rt::Array<double> Prior1, Prior2;
  rt::Array<std::string> Prior3, Prior4;
  rt::Array<double> ParPenalty;
  double PriorPenalty = 0;
  Switch BayesFromMenuOn, PriorPlotOn;
  Switch BayesFromRankOn;

  // Stop and wait flags.
  bool InterruptSimplex = false, InterruptMarquardt = false, InterruptCovariance = false;
  bool InterruptML = false, InterruptBayes = false;
  bool WaitFormClosed = false;

  // Output text, the shared number pattern and the framework's message variables.
  std::string ReportText;
  std::string NumFormat;
  std::string MsgText, MsgTitle;
  double MsgStyle = 0, MsgAnswer = 0;

  // Switches of the evaluations and the covariance calculator.
  Switch CovResultsOn;
  std::string CovJustCalculated;
  Switch MLModeOn, BayesModeOn;
  int16_t ProfiledPar = 0;
  // The profiled parameter's value at the mode of its profile.
  double ProfiledEstimate = 0;
  bool OptimisticSEs = false;
  float ModelCovConstant = 0;
  // The reciprocal of the constant that makes the objective the -ln[likelihood]
  // (positive once the user has entered it); it also scales the prior penalty.
  double CovConstant = 0;
  // The profile-point loop of the maximum-likelihood evaluation: the current
  // point, the number of points, and the point at which the user quit.
  int16_t ProfilePoint = 0, NProfilePoints = 0, InterruptedPoint = 0;
  // Set when a decomposition failed silently during the bootstrap (which clears it).
  bool LUFailedQuiet = false;

  // Algorithm data editor and the minimisation log (file number 203).
  rt::Array<int16_t> EditSectionLocked;
  Switch EditFromMenuOn, EditFromRankOn, EditFromCovOn;
  bool LogFileOpen = false;  // the log itself is the App's LogFile
  double StepProportion = 0;

  // Minimiser state.
  int16_t MinArraysReady = 0;
  bool SimplexRunning = false, MarquardtRunning = false, OneFunctionRunning = false;
  std::string DerivMode, MarquardtPause;
  // 0 while a paused Marquardt search waits, 1 when it is released.
  int16_t MarquardtProceed = 0;

  bool InBootstrap = false;
  std::string ModelName;

  // Work arrays shared by the minimisers, the covariance calculator and the evaluations.
  rt::Array<double> ProfileLikelihood, ProfileMeanRegion, ProfileParValues, ProfileDistribution,
      ProfileGaussian, ProfileModeRegion, ProfileCumulative, GridParams;
  rt::Array<double> ModelGradient, Gradient;
  rt::Array2<double> ModelHessian, HessianMatrix, InverseWork, CholeskyWork;
  rt::Array3<double> GridValues, CovResults;
  rt::Array<double> GridMean, GridSD, GridFactor;
  rt::Array<std::string> GridCellsA, GridCellsB;
  rt::Array2<double> SimplexP;
  rt::Array<double> SimplexY, WorkParams, TrialVertex, ExpansionVertex, MarquardtTrial;
  rt::Array2<double> MarquardtRHS;
  // Per-parameter work arrays of the covariance calculator (0 To NPar).
  rt::Array<double> CovValues, CovSteps, CholeskyDiag, LUScale, StencilParams;
  rt::Array<int16_t> ParToFree, FreeToPar, LUIndex;
  // The covariance run: the method ("A" or "N"), the number of free
  // parameters, the objective at the centre (prior penalty included when
  // priors are on), the grid being processed and whether the user quit it.
  std::string CovMethod, GridQuit;
  int32_t NCovPar = 0;
  double ObjValue = 0;
  int16_t CurrentGrid = 0;
};

}  // namespace ostrivel
