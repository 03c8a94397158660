// The Marquardt search's core: a damped Newton search from the start with
// fresh derivatives after every accepted step and an axial verification of
// its minimum; it asks its callbacks for everything else.
#include <cmath>
#include <optional>
#include <vector>

#include "framework/evaluation.h"
#include "framework/fuses.h"
#include "minimisers/common.h"
#include "minimisers/marquardt.h"
#include "minimisers/search_core.h"
#include "numerics/matrix.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"

namespace ostrivel {

namespace {

constexpr double kDerivStep = 0.001;
constexpr double kStartLambda = 0.001;
constexpr double kLambdaLimit = 1E+20;
constexpr int16_t kTrialLimit = 25;
constexpr const char* kDerivativesText = "Calculating derivatives, one moment please...";

// One run: its locals, and the steps the driver takes from more than one place.
class MarquardtRun {
 public:
  MarquardtRun(modOstrivel& fw, MarquardtState& mq, const MarquardtObjective& f,
               const SearchOptions& options, const SearchCallbacks& cb)
      : fw_(fw), mq_(mq), f_(f), opts_(options), cb_(cb) {}
  void Drive(const std::vector<double>& start);
  bool EndsProcedure() const { return endsProcedure_; }

 private:
  enum class After { Solved, Ended };

  void Take_Derivatives();
  After Solve();
  bool Verify(double& reference);
  void Restart();
  bool Poll_Stop();
  const double* Packed_Trial();

  void End_Converged();
  void End_Stopped();
  void End_Frustrated();
  void End_LUFailure(long row);
  void Common_End();

  void Panel(int i, const std::string& text) const {
    if (cb_.panel) cb_.panel(i, text);
  }
  void Yield() const {
    if (cb_.yield) cb_.yield();
  }
  void Notify(SearchEvent e, const SearchStep& s = {}) const {
    if (cb_.notify) cb_.notify(e, s);
  }

  modOstrivel& fw_;
  MarquardtState& mq_;
  const MarquardtObjective& f_;
  const SearchOptions opts_;
  const SearchCallbacks& cb_;
  bool endsProcedure_ = false;
  double CurrentObjective = 0, TrialObjective = 0;
  double DerivStep = kDerivStep;
  int16_t TrialCount = 0;
  int16_t VerifyLimit = 5;
  bool StopRequested = false;
  LUFactors lu_;
};

// ---------------------------------------------------------------- steps

// The adjustable coordinates of MarquardtTrial, packed for the evaluation.
const double* MarquardtRun::Packed_Trial() {
  std::vector<double>& x = mq_.Point;
  x.resize(static_cast<std::size_t>(fw_.NAdj));
  for (long k = 1; k <= fw_.NAdj; ++k)
    x[static_cast<std::size_t>(k - 1)] = fw_.MarquardtTrial(fw_.AdjMap(k));
  return x.data();
}

void MarquardtRun::Take_Derivatives() {
  if (fw_.DerivMode == "N") {
    // The stencil's progress on the status bar, none while a profile runs.
    StencilProgress progress;
    if (!opts_.Profiling)
      progress = [this](long call, long calls) {
        Panel(1, "Hessian function call " + rt::Format(static_cast<double>(call), "###0") +
                     " of " + rt::Format(static_cast<double>(calls), "###0"));
        Yield();
      };
    Calc_NumericDerivs(fw_, mq_, DerivStep, f_.step, progress);
    Build_NumericHessian(fw_, CurrentObjective, DerivStep, [this] { Yield(); });
  } else {
    f_.analyticDerivatives();
  }
}

// The damped system solved for the next trial point. Returns Ended when the
// run ended here (Lambda beyond its limit, a system that cannot be solved,
// or the verification after 25 rejected trials).
MarquardtRun::After MarquardtRun::Solve() {
  const long n = fw_.NAdj;
  for (;;) {
    if (TrialCount == 0) {
      // Fresh derivatives: kept for the listing and for the retries.
      mq_.SavedGradient.ReDim(0, fw_.NPar);
      mq_.SavedHessian.ReDim(0, fw_.NPar, 0, fw_.NPar);
      for (long i = 1; i <= n; ++i) {
        mq_.SavedGradient(i) = fw_.Gradient(i);
        for (long j = 1; j <= n; ++j) mq_.SavedHessian(i, j) = fw_.HessianMatrix(i, j);
      }
    } else {
      // The last solve left the factors in HessianMatrix: every damped
      // system is built from the undamped Hessian of the current point.
      for (long i = 1; i <= n; ++i)
        for (long j = 1; j <= n; ++j) fw_.HessianMatrix(i, j) = mq_.SavedHessian(i, j);
    }
    if (mq_.Lambda > kLambdaLimit) {
      End_Frustrated();
      return After::Ended;
    }
    for (long k = 1; k <= n; ++k) {
      fw_.HessianMatrix(k, k) = std::fabs(fw_.HessianMatrix(k, k)) * (1 + mq_.Lambda);
      fw_.MarquardtRHS(k, 1) = fw_.Gradient(k);
    }
    // A gradient that is not a number fails like a row of the matrix that
    // is not: no undefined step reaches the trial point.
    for (long k = 1; k <= n; ++k)
      if (!std::isfinite(fw_.MarquardtRHS(k, 1))) {
        End_LUFailure(k);
        return After::Ended;
      }
    const YieldFn yield = [this] { Yield(); };
    lu_.Size(n);
    const LUResult r = Decompose_LU(fw_.HessianMatrix, n, lu_, yield);
    if (r.Failed()) {
      End_LUFailure(r.row);
      return After::Ended;
    }
    Backsubstitute_LU(fw_.HessianMatrix, n, lu_, fw_.MarquardtRHS, 1, yield);
    // A pivot that had to stand in for 0 can carry the step beyond the
    // range of a Double: that system could not be solved either.
    for (long k = 1; k <= n; ++k)
      if (!std::isfinite(fw_.MarquardtRHS(k, 1))) {
        End_LUFailure(k);
        return After::Ended;
      }
    for (long k = 1; k <= n; ++k)
      fw_.MarquardtTrial(fw_.AdjMap(k)) = fw_.AdjValues(k) - fw_.MarquardtRHS(k, 1);

    if (TrialCount != kTrialLimit) {
      TrialCount = static_cast<int16_t>(TrialCount + 1);
      return After::Solved;
    }
    // 25 rejected trials in a row: the solved point is dropped and the
    // current point verified instead.
    for (long i = 1; i <= fw_.NPar; ++i) fw_.MarquardtTrial(i) = fw_.ParValue(i);
    const bool improved = Verify(CurrentObjective);
    if (!improved || mq_.VerifyCount == VerifyLimit) {
      End_Frustrated();
      return After::Ended;
    }
    if (StopRequested) {
      Notify(SearchEvent::Closing);
      Common_End();
      mq_.Ending = MarquardtEnding::Interrupted;
      return After::Ended;
    }
    Restart();
  }
}

bool MarquardtRun::Verify(double& reference) {
  Panel(1, "Verifying convergence by performing an axial search");
  bool AxialImproved = false;
  Search_MarquardtAxes(
      fw_, reference, AxialImproved, Fuse_Options(fw_), f_.probe,
      [this](int i, const std::string& text) { Panel(i, text); }, [this] { Yield(); });
  mq_.VerifyCount = static_cast<int16_t>(mq_.VerifyCount + 1);
  return AxialImproved;
}

// From the better point of the axial search, with fresh derivatives.
void MarquardtRun::Restart() {
  Panel(1, "Convergence rejected");
  Panel(3, kDerivativesText);
  mq_.Lambda = kStartLambda;
  TrialCount = 0;
  for (long k = 1; k <= fw_.NAdj; ++k) {
    fw_.AdjValues(k) = fw_.MarquardtTrial(fw_.AdjMap(k));
    fw_.ParValue(fw_.AdjMap(k)) = fw_.MarquardtTrial(fw_.AdjMap(k));
  }
  Take_Derivatives();
}

// The stop request, when the Interrupt button was pressed. True when the run
// ends at once.
bool MarquardtRun::Poll_Stop() {
  switch (cb_.interrupt ? cb_.interrupt() : Interruption::None) {
    case Interruption::None:
      return false;
    case Interruption::GoOn:
      StopRequested = false;
      return false;
    case Interruption::Quit:
      StopRequested = true;
      Panel(1, "Interrupt will occur once this iteration is complete");
      return false;
    case Interruption::QuitAll:
      endsProcedure_ = true;
      Common_End();
      mq_.Ending = MarquardtEnding::Interrupted;
      return true;
    case Interruption::NextPoint:
      Common_End();
      mq_.Ending = MarquardtEnding::NextPoint;
      return true;
  }
  return false;
}

// ---------------------------------------------------------------- ends

void MarquardtRun::End_Converged() {
  Notify(SearchEvent::Verified);
  // A constant task code: the model takes this point as its best so far.
  CurrentObjective = f_.probe(Packed_Trial());
  Notify(SearchEvent::Minimum, {CurrentObjective, CurrentObjective, 0});
  Common_End();
  mq_.Ending = MarquardtEnding::Converged;
}

void MarquardtRun::End_Stopped() {
  Panel(2, "");
  Panel(3, "");
  Notify(SearchEvent::CallLimit);
  Common_End();
  mq_.Objective = TrialObjective;  // the step just accepted
  mq_.Ending = MarquardtEnding::Stopped;
}

void MarquardtRun::End_Frustrated() {
  Panel(1, "");
  Panel(3, "");
  Notify(SearchEvent::Frustrated);
  Notify(SearchEvent::Closing);
  Common_End();
  mq_.Ending = MarquardtEnding::Frustrated;
}

// The damped system has a row of zeros or one that is not a number (an
// adjustable parameter the objective does not depend on, a derivative that
// overflowed), or its solution is not a number: reported by the parameter of
// that row, silently in the bootstrap.
void MarquardtRun::End_LUFailure(long row) {
  if (opts_.Bootstrap)
    fw_.LUFailedQuiet = true;
  else
    Notify(SearchEvent::LUFailure, {0, 0, row});
  Notify(SearchEvent::Closing);
  Common_End();
  mq_.Ending = MarquardtEnding::LUFailure;
}

void MarquardtRun::Common_End() {
  mq_.Objective = CurrentObjective;
  for (int i = 1; i <= 4; ++i) Panel(i, "");
  Yield();
}

// ---------------------------------------------------------------- the run

void MarquardtRun::Drive(const std::vector<double>& start) {
  Panel(1, "Initial function call, one moment please...");
  Yield();

  fw_.FunctionCalls = 0;
  mq_.Iterations = 0;
  DerivStep = kDerivStep;
  mq_.VerifyCount = 0;
  VerifyLimit = opts_.Bootstrap ? 32000 : 5;
  mq_.Lambda = kStartLambda;

  for (long j = 1; j <= fw_.NAdj; ++j)
    fw_.ParValue(fw_.AdjMap(j)) = start[static_cast<std::size_t>(j - 1)];
  for (long i = 1; i <= fw_.NPar; ++i) fw_.MarquardtTrial(i) = fw_.ParValue(i);
  TrialObjective = f_.step(Packed_Trial());
  CurrentObjective = TrialObjective;

  StopRequested = false;
  Notify(SearchEvent::Started);
  Panel(2, "");
  Panel(1, "");
  TrialCount = 0;
  bool first = true;

  for (;;) {
    Panel(3, "Working to improve estimates. Objective function for trial # " +
                 std::to_string(TrialCount) + ", is : " +
                 rt::Format(TrialObjective, " 0.00000E+00"));
    if (Poll_Stop()) return;

    if (first) {
      first = false;
      mq_.Lambda = kStartLambda;
      Panel(3, kDerivativesText);
      Take_Derivatives();
      if (fw_.DerivMode == "A" && mq_.AnalyticDerivsFound == 0) {
        Notify(SearchEvent::NoDerivatives);
        Common_End();
        mq_.Ending = MarquardtEnding::NoDerivatives;
        return;
      }
    } else {
      TrialObjective = f_.step(Packed_Trial());
      if (TrialObjective > CurrentObjective) {
        mq_.Lambda = mq_.Lambda * 10;
      } else {
        // Accepted (an equal objective too).
        mq_.Iterations = mq_.Iterations + 1;
        TrialCount = 0;
        for (long k = 1; k <= fw_.NAdj; ++k) {
          fw_.ParValue(fw_.AdjMap(k)) = fw_.MarquardtTrial(fw_.AdjMap(k));
          fw_.AdjValues(k) = fw_.MarquardtTrial(fw_.AdjMap(k));
        }
        Notify(SearchEvent::ShowIteration, {TrialObjective, CurrentObjective, 0});
        Yield();
        if (fw_.FileFreq > 0)
          Notify(SearchEvent::LogIteration, {TrialObjective, CurrentObjective, 0});

        if (Marquardt_Converged(TrialObjective, CurrentObjective, fw_.ConvergenceTC)) {
          // Verified against the objective before the step.
          if (!Verify(CurrentObjective)) {
            End_Converged();
            return;
          }
          if (mq_.VerifyCount == VerifyLimit) {
            End_Frustrated();
            return;
          }
          if (StopRequested) {
            Common_End();
            mq_.Ending = MarquardtEnding::Interrupted;
            return;
          }
          Restart();
        } else {
          // The limit is a ceiling: a run that restarted past it stops too.
          if (StopRequested || (fw_.MaxIterations > 0 && mq_.Iterations >= fw_.MaxIterations)) {
            End_Stopped();
            return;
          }
          CurrentObjective = TrialObjective;
          Panel(3, kDerivativesText);
          Take_Derivatives();
          mq_.Lambda = mq_.Lambda * 0.1;
        }
      }
    }
    if (Solve() == After::Ended) return;
  }
}

}  // namespace

MarquardtObjective Marquardt_Objective(App& app, MarquardtState& mq) {
  return {[&app](const double* x) { return EvaluationSequence(app).Counted(x); },
          [&app](const double* x) { return EvaluationSequence(app).Uncounted(x, 1); },
          [&app, &mq] { Get_AnalyticDerivs(app, mq); }};
}

SearchResult Marquardt_Search(modOstrivel& fw, MarquardtState& mq, const MarquardtObjective& f,
                              const std::vector<double>& start, const SearchOptions& options,
                              const SearchCallbacks& cb) {
  mq.Ending = MarquardtEnding::None;
  const std::vector<double> startValues = fw.ParValue.vec();
  MarquardtRun run(fw, mq, f, options, cb);
  std::optional<rt::RuntimeError> error;
  try {
    run.Drive(start);
    std::vector<double> end(static_cast<std::size_t>(fw.NAdj > 0 ? fw.NAdj : 0));
    for (long k = 1; k <= fw.NAdj; ++k)
      end[static_cast<std::size_t>(k - 1)] = fw.ParValue(fw.AdjMap(k));
    Require_FiniteEnd(mq.Objective, end.data(), fw.NAdj);
    // Every member of a fuse group holds the group's estimate, so the values
    // saved are those the search ended on.
    Apply_Fuses(fw, fw.ParValue, Fuse_Options(fw));
  } catch (const rt::RuntimeError& e) {
    error = e;
  }

  // The one place where a run's outcome and best point are settled, whatever
  // ended it.
  SearchResult r;
  r.iterations = mq.Iterations;
  r.endsProcedure = run.EndsProcedure();
  if (error) {
    // A run-time error of the model: the search ends where it stands, with
    // the parameter set as it was when the run began. Inside a profile the
    // failure ends the profile too.
    mq.Ending = MarquardtEnding::ModelError;
    if (fw.ParValue.Count() == static_cast<long>(startValues.size()))
      fw.ParValue.vec() = startValues;
    for (long k = 1; k <= fw.NAdj; ++k) fw.AdjValues(k) = fw.ParValue(fw.AdjMap(k));
    if (cb.panel)
      for (int i = 1; i <= 4; ++i) cb.panel(i, "");
    r.endsProcedure = options.Profiling;
    r.modelError = error;
  } else {
    // Every member of a fuse group holds the group's estimate, so the values
    // saved are those the search ended at.
    Apply_Fuses(fw, fw.ParValue, Fuse_Options(fw));
  }
  for (long j = 1; j <= fw.NAdj; ++j) r.best.push_back(fw.ParValue(fw.AdjMap(j)));
  r.objective = mq.Objective;
  switch (mq.Ending) {
    case MarquardtEnding::Converged:
      r.outcome = SearchOutcome::Minimum;
      break;
    case MarquardtEnding::NextPoint:
      r.outcome = SearchOutcome::NextPoint;
      break;
    case MarquardtEnding::LUFailure:
    case MarquardtEnding::NoDerivatives:
    case MarquardtEnding::ModelError:
      r.outcome = SearchOutcome::Failed;
      break;
    default:
      r.outcome = SearchOutcome::Stopped;
      break;
  }
  return r;
}

}  // namespace ostrivel
