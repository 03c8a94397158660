#pragma once
// What the subsystems provide to each other: one interface per subsystem,
// with its entry points, their arguments and their results. Each subsystem
// installs its implementation once at start-up (app/wiring.cpp), or a stand-in
// that says it is not available yet; the framework calls them through
// App::services. An outcome the caller acts on is returned.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/rarray.h"

namespace ostrivel {

using Action = std::function<void()>;

// The nine arguments the model's task procedures take, by reference.
struct ModelTask {
  double& Objective;
  rt::Array<double>& P;
  rt::Array<double>& ParStep;
  rt::Array<std::string>& ParDescription;
  rt::Array<std::string>& ParFuse;
  int16_t& NPar;
  int32_t& NF;
  int32_t& NResiduals;
  int32_t& NObs;
};

// The model's data: task 0 of MODEL, the default algorithm values and the
// initialisation window.
class ModelDataService {
 public:
  virtual ~ModelDataService() = default;
  virtual void Setup_Data(const ModelTask& t) = 0;
  virtual void Set_Default_AlgValues() = 0;
  // frmInitialize, shown without blocking.
  virtual void ShowInitialize() = 0;
};

// The likelihood: MODEL tasks 1 and above.
class LikelihoodService {
 public:
  virtual ~LikelihoodService() = default;
  virtual void Evaluate_Model(const ModelTask& t) = 0;
  // Task -2: the analytical first and second derivatives of the objective at
  // t.P into Gradient and Hessian, indexed by parameter number. The survival
  // model provides none and leaves both unchanged.
  virtual void Model_Derivatives(const ModelTask& t, rt::Array<double>& Gradient,
                                 rt::Array2<double>& Hessian) {
    (void)t;
    (void)Gradient;
    (void)Hessian;
  }
};

// What a simulation run left for its caller to report.
struct SimulationOutcome {
  bool HatchSizeMissing = false;  // E[brood size@hatch] could not be worked out
  bool HatchDayMissing = false;   // Hatch Day could not be worked out
  bool Failed = false;            // an error ended the run: its counts are not data
};

// The simulator (MODEL task -1 in simulation mode) and its abort window.
class SimulationService {
 public:
  virtual ~SimulationService() = default;
  virtual void ShowAbortWindow(const std::string& caption) = 0;
  virtual void CloseAbortWindow() = 0;
  // While the abort window is open: behind the other child windows, at left
  // and top (twips; the window host keeps it inside the window area).
  virtual void PlaceAbortWindow(long left, long top) { (void)left, (void)top; }
  virtual SimulationOutcome Simulate_Data() = 0;
  virtual void Write_Simulated_Data() = 0;
};

// The single-model results summary (MODEL task -1 otherwise).
class SummaryService {
 public:
  virtual ~SummaryService() = default;
  virtual void Build_Results_Summary(const ModelTask& t) = 0;
  // Shows the simulated data text (fw.ReportText) in the summary window,
  // whose Save button then saves it as a ".sim" file without a header.
  virtual void Show_SimulatedData() = 0;
};

// The parametric bootstrap that the results summary offers before it ends:
// its questions, the run, its report and the saves of its results.
class BootstrapService {
 public:
  virtual ~BootstrapService() = default;
  virtual void Bootstrap_Dialogue(const ModelTask& t) = 0;
};

// The algorithm data editor.
class EditorService {
 public:
  virtual ~EditorService() = default;
  virtual void Show_AlgoEditor() = 0;
};

// How a search ended.
enum class SearchOutcome {
  Minimum,    // a verified minimum
  Stopped,    // the user stopped it (or would not go past the call limit)
  NextPoint,  // profile points: the user chose to go on with the next point
  Failed,     // the model failed, or the tolerance could not be formed
};

// How a search run as one point of a procedure (a profile) ended.
struct PointSearch {
  SearchOutcome outcome = SearchOutcome::Failed;
  // The user quit the procedure, or the model failed at this point: the
  // procedure ends here.
  bool endsProcedure = false;
};

// The derivatives chosen for the Marquardt search.
enum class DerivativeChoice { Numerical, Analytical, Cancelled };

// The minimisers.
class MinimisersService {
 public:
  virtual ~MinimisersService() = default;
  virtual void Do_OneFunctionCall() = 0;
  virtual SearchOutcome Run_Simplex() = 0;
  // Sets DerivMode ("N", "A", or "" when cancelled) and says what was chosen.
  virtual DerivativeChoice Choose_Derivatives() = 0;
  virtual SearchOutcome Run_Marquardt() = 0;
  // One point of a profile: the Simplex (simplex) or the Marquardt search as
  // Run_Simplex or Run_Marquardt runs it, and whether it ends the profile.
  virtual PointSearch Run_PointSearch(bool simplex) = 0;
  // Before the first of a series of profile searches: the work arrays of the
  // Simplex (simplex) or of the Marquardt search for NPar parameters, those
  // of the other search emptied.
  virtual void Size_SearchArrays(bool simplex) = 0;
  // frmOneFunction, frmSimplex, frmMarquardt.
  virtual void UnloadMinimiserWindows() = 0;
  // The progress window of the Simplex (simplex) or of the Marquardt search alone.
  virtual void UnloadSearchWindow(bool simplex) { (void)simplex, UnloadMinimiserWindows(); }
  // While a search runs: its best point so far written into ParValue, as an
  // interrupt would write it back (the quit dialogue saves it). Does nothing
  // when no search runs.
  virtual void Store_BestSoFar() {}
};

// The covariance calculator and the single-model evaluations.
class EvaluationService {
 public:
  virtual ~EvaluationService() = default;
  // True when the calculation completed (its results are shown in the
  // chooser); false when the user cancelled it or it could not start.
  virtual bool Calc_Covariance() = 0;
  virtual void ShowCovDisplay() = 0;
  virtual void ShowParEvals() = 0;
  // Asks for the constant that makes the objective the -ln[likelihood] and
  // sets CovConstant to its reciprocal; false when the user gave none
  // (CovConstant unchanged).
  virtual bool Enter_CovConstant() = 0;
};

// The Bayesian priors.
class PriorsService {
 public:
  virtual ~PriorsService() = default;
  virtual void ShowLoadPriors() = 0;
  // The priors file writer: false when the priors could not be saved (the
  // user has been told why); true when saved or the user cancelled.
  virtual bool Save_Priors() = 0;
  // ParPenalty and PriorPenalty for the full vector P; returns PriorPenalty.
  virtual double Calc_PriorPenalty(const rt::Array<double>& P) = 0;
  // The review of the current parameter values under their priors (after a
  // minimum or a one function call with priors on), in its window.
  virtual void Review_PriorLikelihoods() = 0;
};

// Multi-model statistics.
class MultimodelService {
 public:
  virtual ~MultimodelService() = default;
  virtual void ShowRank() = 0;
  // The ranking window visible again, the focus on its cmdAICc (the editor
  // it opened has closed).
  virtual void ReturnToRank() = 0;
};

// The plots: three modal windows, each filled from its arguments and shown;
// each call returns when the user has closed its window.
class PlotsService {
 public:
  virtual ~PlotsService() = default;
  // A one-parameter evaluation's profile and its six derived curves (rows
  // 1..n); the drawing takes its x values, n and the estimate from
  // ProfileParValues, NProfilePoints and ProfiledEstimate of the framework.
  virtual void Setup_DistPlot(const rt::Array<double>& likelihood, double ev, double diff,
                              double estimate, double se, int16_t n,
                              const rt::Array<double>& distribution,
                              const rt::Array<double>& modeRegion,
                              const rt::Array<double>& meanRegion,
                              const rt::Array<double>& cumulative,
                              const rt::Array<double>& gaussian, const rt::Array<double>& x,
                              const std::string& PriorPlotOn, const std::string& BayesModeOn,
                              const std::string& MLModeOn) = 0;
  // One page of a result series: the table (column, row; 1E-100 = no value),
  // its limits, the row scale's title, the column names, the first and last
  // row drawn, the number of columns offered, the page text and the X values
  // of the first and last row. A one-row scale widened while plotting comes
  // back widened. Returns false when the user quit the series ("Quit plots").
  virtual bool Show_XYPlot(const rt::Array2<double>& PlotTable,
                           const rt::Array<double>& PlotLowerLimits,
                           const rt::Array<double>& PlotUpperLimits,
                           const std::string& PlotTitle,
                           const rt::Array<std::string>& PlotVarNames, double& PlotXLowScale,
                           double& PlotXHighScale, double NPlotVars, const std::string& pageText,
                           double& PlotXLow, double& PlotXHigh) = 0;
  // A relative density z(0..nx, 0..ny) over x(1..nx) and y(1..ny) of two
  // parameters; not shown when a range or zmax is 0.
  virtual void Plot_Bivariate(const rt::Array<double>& x, const rt::Array<double>& y,
                              const rt::Array2<double>& z, double zmax, int16_t firstPar,
                              int16_t secondPar, int16_t nx, int16_t ny, double xpeak,
                              double ypeak) = 0;
};

// The installed interfaces, one per subsystem. Each is set once by its
// subsystem's Install_ function; a test may replace one with its own.
struct Services {
  std::unique_ptr<ModelDataService> data;
  std::unique_ptr<LikelihoodService> likelihood;
  std::unique_ptr<SimulationService> simulation;
  std::unique_ptr<SummaryService> summary;
  std::unique_ptr<BootstrapService> bootstrap;
  std::unique_ptr<EditorService> editor;
  std::unique_ptr<MinimisersService> minimisers;
  std::unique_ptr<EvaluationService> evaluation;
  std::unique_ptr<PriorsService> priors;
  std::unique_ptr<MultimodelService> multimodel;
  std::unique_ptr<PlotsService> plots;
};

}  // namespace ostrivel
