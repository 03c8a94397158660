// The Marquardt search driver and its axial verification.
#include <algorithm>
#include <cmath>
#include <vector>

#include "evaluation/matrix.h"
#include "framework/evaluation.h"
#include "framework/fuses.h"
#include "minimisers/common.h"
#include "minimisers/frmMarquardt.h"
#include "minimisers/frmSimplex.h"
#include "minimisers/listing.h"
#include "minimisers/marquardt.h"
#include "minimisers/min_log.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"

namespace ostrivel {

namespace {

const std::string kEol = rt::vbCrLf;

constexpr double kDerivStep = 0.001;
constexpr double kStartLambda = 0.001;
constexpr double kLambdaLimit = 1E+20;
constexpr int16_t kTrialLimit = 25;
constexpr const char* kDerivativesText = "Calculating derivatives, one moment please...";

int Ask(App& app, const std::string& text, const std::string& title, int style) {
  app.fw.MsgText = text;
  app.fw.MsgTitle = title;
  app.fw.MsgStyle = style;
  return app.ShowMsg();
}

// One run: its locals, and the steps the driver takes from more than one place.
class MarquardtRun {
 public:
  MarquardtRun(App& app, MarquardtState& mq)
      : app_(app), fw_(app.fw), mq_(mq), opts_{fw_.MLModeOn.IsOn(), fw_.InBootstrap} {}
  void Drive();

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

  App& app_;
  modOstrivel& fw_;
  MarquardtState& mq_;
  const SearchOptions opts_;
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
    EvaluationSequence eval(app_);
    Calc_NumericDerivs(fw_, mq_, DerivStep, [&eval](const double* x) { return eval.Counted(x); },
                       Stencil_Progress(app_, opts_.Profiling));
    Build_NumericHessian(fw_, CurrentObjective, DerivStep, [this] { app_.ports.DoEvents(); });
  } else {
    Get_AnalyticDerivs(app_, mq_);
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
    const YieldFn yield = [this] { app_.ports.DoEvents(); };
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
      app_.UnloadForm<frmMarquardt>();
      Common_End();
      mq_.Ending = MarquardtEnding::Interrupted;
      return After::Ended;
    }
    Restart();
  }
}

bool MarquardtRun::Verify(double& reference) {
  Set_ProgressPanel(app_, 1, "Verifying convergence by performing an axial search");
  bool AxialImproved = false;
  Search_MarquardtAxes(app_, reference, AxialImproved);
  mq_.VerifyCount = static_cast<int16_t>(mq_.VerifyCount + 1);
  return AxialImproved;
}

// From the better point of the axial search, with fresh derivatives.
void MarquardtRun::Restart() {
  Set_ProgressPanel(app_, 1, "Convergence rejected");
  Set_ProgressPanel(app_, 3, kDerivativesText);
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
  if (!fw_.InterruptMarquardt) return false;
  fw_.InterruptMarquardt = false;
  app_.Form<frmMarquardt>().cmdStop.SetEnabled(true);
  Set_ProgressPanel(app_, 2, "");
  const char* title = "Marquardt interrupt";
  if (!opts_.Profiling) {
    if (Ask(app_, "Interrupt received. Do you want to quit minimizing?", title, 36) ==
        rt::vbYes) {
      StopRequested = true;
      Set_ProgressPanel(app_, 1, "Interrupt will occur once this iteration is complete");
    } else {
      StopRequested = false;
    }
    return false;
  }
  if (Ask(app_, "Interrupt received. Do you want to quit the ML procedure?", title, 36) ==
      rt::vbYes) {
    fw_.InterruptedPoint = fw_.ProfilePoint;
    fw_.ProfilePoint = static_cast<int16_t>(fw_.NProfilePoints + 2);
    Common_End();
    mq_.Ending = MarquardtEnding::Interrupted;
    return true;
  }
  if (Ask(app_, "Do you want to continue starting with the NEXT point?", title, 292) ==
      rt::vbYes) {
    Common_End();
    mq_.Ending = MarquardtEnding::NextPoint;
    return true;
  }
  StopRequested = false;
  return false;
}

// ---------------------------------------------------------------- ends

void MarquardtRun::End_Converged() {
  app_.Form<frmMarquardt>().cmdStop.SetEnabled(false);
  // A constant task code: the model takes this point as its best so far.
  CurrentObjective = EvaluationSequence(app_).Uncounted(Packed_Trial(), 1);
  if (!opts_.Profiling) {
    Show_MarquardtResult(app_, mq_, CurrentObjective);
    if (fw_.FileFreq > 0) Log_MarquardtResult(app_, mq_.Iterations, CurrentObjective);
  } else {
    fw_.ProfileLikelihood(fw_.ProfilePoint) = CurrentObjective;
    fw_.ProfileParValues(fw_.ProfilePoint) = fw_.ParValue(fw_.ProfiledPar);
  }
  Common_End();
  mq_.Ending = MarquardtEnding::Converged;
}

void MarquardtRun::End_Stopped() {
  app_.Form<frmMarquardt>().cmdStop.SetEnabled(true);
  Set_ProgressPanel(app_, 2, "");
  Set_ProgressPanel(app_, 3, "");
  Ask(app_, "Maximum number of iterations reached or an interrupt was received",
      "Marquart minimization stopped", 64);
  Common_End();
  mq_.Objective = TrialObjective;  // the step just accepted
  mq_.Ending = MarquardtEnding::Stopped;
}

void MarquardtRun::End_Frustrated() {
  Set_ProgressPanel(app_, 1, "");
  Set_ProgressPanel(app_, 3, "");
  if (!opts_.Bootstrap) {
    const std::string six = "      ";
    Ask(app_,
        "Consider that:" + kEol + six + "(1) you're already at an acceptable minimum," + kEol +
            six + "(2) at least one parameter is too near a boundary," + kEol + six +
            "(3) at least one parameter is dead wrt the likelihood function," + kEol + six +
            "(4) a penalty function is affecting performance of the derivatives or parameter "
            "improvements," +
            kEol + six + "(5) there are numerical inaccuracies near the current minimum, or" +
            kEol + six + "(6) the model, or its implementation, is flawed",
        "Marquardt quits in frustration", 64);
  }
  app_.UnloadForm<frmMarquardt>();
  Common_End();
  mq_.Ending = MarquardtEnding::Frustrated;
}

// The damped system has a row of zeros or one that is not a number (an
// adjustable parameter the objective does not depend on, a derivative that
// overflowed), or its solution is not a number: reported by the parameter of
// that row, silently in the bootstrap.
void MarquardtRun::End_LUFailure(long row) {
  if (opts_.Bootstrap) {
    fw_.LUFailedQuiet = true;
  } else {
    const LUFailureMessage m = LUFailure_Message(fw_.AdjMap(row), fw_.DerivMode);
    Ask(app_, m.text, m.title, m.style);
  }
  app_.UnloadForm<frmMarquardt>();
  Common_End();
  mq_.Ending = MarquardtEnding::LUFailure;
}

void MarquardtRun::Common_End() {
  mq_.Objective = CurrentObjective;
  Clear_ProgressPanels(app_);
  app_.ports.DoEvents();
}

// ---------------------------------------------------------------- the run

void MarquardtRun::Drive() {
  frmMarquardt& win = app_.Form<frmMarquardt>();
  win.Show();
  win.cmdStop.SetEnabled(false);
  win.rtbMarquardt.SetText("");
  Set_ProgressPanel(app_, 1, "Initial function call, one moment please...");
  app_.ports.DoEvents();

  fw_.FunctionCalls = 0;
  mq_.Iterations = 0;
  DerivStep = kDerivStep;
  mq_.VerifyCount = 0;
  VerifyLimit = opts_.Bootstrap ? 32000 : 5;
  mq_.Lambda = kStartLambda;

  for (long i = 1; i <= fw_.NPar; ++i) fw_.MarquardtTrial(i) = fw_.ParValue(i);
  TrialObjective = EvaluationSequence(app_).Counted(Packed_Trial());
  CurrentObjective = TrialObjective;

  StopRequested = false;
  fw_.InterruptMarquardt = false;
  // The window may have been closed during the first evaluation.
  frmMarquardt& w = app_.Form<frmMarquardt>();
  w.cmdStop.SetEnabled(true);
  w.cmdStop.SetCaption(opts_.Bootstrap ? kStopCaptionBootstrap : kStopCaption);
  Set_ProgressPanel(app_, 2, "");
  Set_ProgressPanel(app_, 1, "");
  TrialCount = 0;
  bool first = true;

  for (;;) {
    Set_ProgressPanel(app_, 3,
                      "Working to improve estimates. Objective function for trial # " +
                          std::to_string(TrialCount) + ", is : " +
                          rt::Format(TrialObjective, " 0.00000E+00"));
    if (Poll_Stop()) return;

    if (first) {
      first = false;
      mq_.Lambda = kStartLambda;
      Set_ProgressPanel(app_, 3, kDerivativesText);
      Take_Derivatives();
      if (fw_.DerivMode == "A" && mq_.AnalyticDerivsFound == 0) {
        Ask(app_, "Sorry, analytical derivatives seem not to have been provided",
            "Analytical derivatives missing", 64);
        Common_End();
        mq_.Ending = MarquardtEnding::NoDerivatives;
        return;
      }
    } else {
      TrialObjective = EvaluationSequence(app_).Counted(Packed_Trial());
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
        Show_MarquardtIteration(app_, mq_, TrialObjective, CurrentObjective);
        app_.ports.DoEvents();
        if (fw_.FileFreq > 0)
          Log_MarquardtIteration(app_, mq_.Iterations, TrialObjective, CurrentObjective);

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
          Set_ProgressPanel(app_, 3, kDerivativesText);
          Take_Derivatives();
          mq_.Lambda = mq_.Lambda * 0.1;
        }
      }
    }
    if (Solve() == After::Ended) return;
  }
}

}  // namespace

// ---------------------------------------------------------------- tests

bool Marquardt_Converged(double Fn, double Fp, double ConvergenceTC) {
  const double d = Fp - Fn;
  if (ConvergenceTC > 0) return d < ConvergenceTC;
  if (ConvergenceTC < 0) return Relative_Change(Fn, Fp) <= std::fabs(ConvergenceTC);
  return false;
}

bool Marquardt_ProbeBetter(double F, double Fb, double ConvergenceTC) {
  if (!(F < Fb)) return false;
  if (ConvergenceTC > 0) return std::fabs(Fb - F) > ConvergenceTC;
  if (ConvergenceTC < 0) return Relative_Change(F, Fb) > std::fabs(ConvergenceTC);
  return false;
}

// ---------------------------------------------------------------- verification

void Search_MarquardtAxes(App& app, double& CurrentObjective, bool& AxialImproved) {
  EvaluationSequence eval(app);
  Search_MarquardtAxes(
      app.fw, CurrentObjective, AxialImproved, Fuse_Options(app.fw),
      [&eval](const double* x) { return eval.Uncounted(x, 1); },
      [&app](int i, const std::string& text) { Set_ProgressPanel(app, i, text); },
      [&app] { app.ports.DoEvents(); });
}

void Search_MarquardtAxes(modOstrivel& fw, double& CurrentObjective, bool& AxialImproved,
                          const FuseOptions& fuses, const PackedObjective& f, const ProgressPanel& panel,
                          const std::function<void()>& yield) {
  const double Fb = CurrentObjective;
  panel(4, "");
  double BestAxisValue = Fb;
  long BestAxis = 0;
  long k = 0;
  AxialImproved = false;
  const std::string of = " of " + rt::Format(static_cast<double>(2 * fw.NAdj), "###0");
  // Every probe is the current point with one parameter moved; the
  // parameters with a non-zero step are the adjustable ones, in order.
  std::vector<double> x(static_cast<std::size_t>(fw.NAdj));
  long j = 0;
  for (long p = 1; p <= fw.NPar; ++p) {
    if (fw.ParStep(p) == 0) continue;
    while (j < fw.NAdj && fw.AdjMap(j + 1) < p) ++j;
    if (j >= fw.NAdj || fw.AdjMap(j + 1) != p) continue;  // not in the adjustable list
    for (int sign : {1, -1}) {
      for (long m = 1; m <= fw.NAdj; ++m)
        x[static_cast<std::size_t>(m - 1)] = fw.ParValue(fw.AdjMap(m));
      x[static_cast<std::size_t>(j)] =
          fw.MarquardtTrial(p) + sign * fw.StepReductionFraction * fw.ParStep(p);
      ++k;
      const double F = f(x.data());
      panel(3, "Axial function call " + rt::Format(static_cast<double>(k), "###0") + of);
      if (Marquardt_ProbeBetter(F, Fb, fw.ConvergenceTC)) {
        if (F < BestAxisValue) {
          BestAxisValue = F;
          BestAxis = sign * p;
        }
        AxialImproved = true;
        panel(4, "Last failure of convergence verification caused by parameter # " +
                     std::to_string(std::labs(BestAxis)));
      }
      if (yield) yield();
    }
  }
  panel(3, "");
  if (AxialImproved) {
    const long q = std::labs(BestAxis);
    const double sgn = BestAxis > 0 ? 1 : -1;
    fw.MarquardtTrial(q) = fw.MarquardtTrial(q) + sgn * fw.StepReductionFraction * fw.ParStep(q);
    fw.ParValue(q) = fw.MarquardtTrial(q);
    CurrentObjective = BestAxisValue;
  }
  Apply_Fuses(fw, fw.MarquardtTrial, fuses);
}

// ---------------------------------------------------------------- driver

void Size_MarquardtArrays(modOstrivel& fw) {
  fw.MarquardtTrial.ReDim(0, fw.NPar);
  fw.MarquardtRHS.ReDim(0, fw.NPar, 0, 1);
  fw.InverseWork.ReDim(0, fw.NPar, 0, fw.NPar);
  fw.HessianMatrix.ReDim(0, fw.NPar, 0, fw.NPar);
  fw.Gradient.ReDim(0, fw.NPar);
  if (fw.DerivMode == "N") fw.GridValues.ReDim(0, fw.NPar, 0, fw.NPar, 0, 2);
  if (fw.DerivMode == "A") {
    fw.ModelHessian.ReDim(0, fw.NPar, 0, fw.NPar);
    fw.ModelGradient.ReDim(0, fw.NPar);
  }
}

SearchOutcome Run_Marquardt(App& app, MarquardtState& mq) {
  auto& fw = app.fw;
  mq.Ending = MarquardtEnding::None;
  const std::vector<double> startValues = fw.ParValue.vec();
  struct Searching {
    frmMarquardt& w;
    explicit Searching(frmMarquardt& f) : w(f) { w.SearchRunning = true; }
    ~Searching() { w.SearchRunning = false; }
  } searching(app.Form<frmMarquardt>());
  try {
    MarquardtRun run(app, mq);
    run.Drive();
    std::vector<double> end(static_cast<std::size_t>(std::max<long>(fw.NAdj, 0)));
    for (long k = 1; k <= fw.NAdj; ++k) end[static_cast<std::size_t>(k - 1)] = fw.ParValue(fw.AdjMap(k));
    Require_FiniteEnd(mq.Objective, end.data(), fw.NAdj);
    // Every member of a fuse group holds the group's estimate, so the values
    // saved are those the search ended on.
    Apply_Fuses(fw, fw.ParValue, Fuse_Options(fw));
  } catch (const rt::SubscriptError&) {
    throw;  // a programming error, not the model's trouble
  } catch (const rt::RuntimeError& e) {
    // A run-time error of the model: the search ends where it stands, with
    // the parameter set as it was when the run began.
    mq.Ending = MarquardtEnding::ModelError;
    fw.InterruptMarquardt = false;
    fw.MarquardtProceed = 1;
    fw.MarquardtPause = "no";
    if (fw.ParValue.Count() == static_cast<long>(startValues.size()))
      fw.ParValue.vec() = startValues;
    for (long k = 1; k <= fw.NAdj; ++k) fw.AdjValues(k) = fw.ParValue(fw.AdjMap(k));
    if (app.IsLoaded<frmMarquardt>()) app.Form<frmMarquardt>().cmdStop.SetEnabled(true);
    if (fw.MLModeOn == "on") {
      fw.InterruptedPoint = fw.ProfilePoint;
      fw.ProfilePoint = static_cast<int16_t>(fw.NProfilePoints + 2);
    }
    Clear_ProgressPanels(app);
    Ask(app, Evaluation_ErrorText(e, "the Marquardt minimization"), "Marquardt error", 48);
  }
  // Every member of a fuse group holds the group's estimate, so the values
  // saved are those the search ended at.
  if (mq.Ending != MarquardtEnding::ModelError) Apply_Fuses(fw, fw.ParValue, Fuse_Options(fw));
  switch (mq.Ending) {
    case MarquardtEnding::Converged:
      return SearchOutcome::Minimum;
    case MarquardtEnding::NextPoint:
      return SearchOutcome::NextPoint;
    case MarquardtEnding::LUFailure:
    case MarquardtEnding::NoDerivatives:
    case MarquardtEnding::ModelError:
      return SearchOutcome::Failed;
    default:
      return SearchOutcome::Stopped;
  }
}

}  // namespace ostrivel
