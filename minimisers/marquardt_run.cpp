// The Marquardt search in its progress window (the adapter over the core,
// marquardt_core.cpp) and its axial verification.
#include <cmath>
#include <vector>

#include "framework/evaluation.h"
#include "framework/fuses.h"
#include "minimisers/common.h"
#include "minimisers/frmMarquardt.h"
#include "minimisers/frmSimplex.h"
#include "minimisers/listing.h"
#include "minimisers/marquardt.h"
#include "minimisers/min_log.h"
#include "minimisers/search_core.h"
#include "numerics/matrix.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"

namespace ostrivel {

namespace {

const std::string kEol = rt::vbCrLf;

int Ask(App& app, const std::string& text, const std::string& title, int style) {
  return app.ShowMsg(text, style, title);
}

// The message of a search that can make no further progress.
void Report_Frustration(App& app) {
  const std::string six = "      ";
  Ask(app,
      "Consider that:" + kEol + six + "(1) you're already at an acceptable minimum," + kEol +
          six + "(2) at least one parameter is too near a boundary," + kEol + six +
          "(3) at least one parameter is dead wrt the likelihood function," + kEol + six +
          "(4) a penalty function is affecting performance of the derivatives or parameter "
          "improvements," +
          kEol + six + "(5) there are numerical inaccuracies near the current minimum, or" +
          kEol + six + "(6) the model, or its implementation, is flawed",
      "Marquardt quits in frustration", 64);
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

// ---------------------------------------------------------------- adapter

SearchCallbacks Marquardt_WindowCallbacks(App& app, MarquardtState& mq, const SearchOptions& opts) {
  SearchCallbacks cb;
  cb.panel = [&app](int i, const std::string& text) { Set_ProgressPanel(app, i, text); };
  cb.yield = [&app] { app.ports.DoEvents(); };
  cb.interrupt = [&app, opts] {
    auto& fw = app.fw;
    if (!fw.InterruptMarquardt) return Interruption::None;
    fw.InterruptMarquardt = false;
    app.Form<frmMarquardt>().cmdStop.SetEnabled(true);
    Set_ProgressPanel(app, 2, "");
    const char* title = "Marquardt interrupt";
    if (!opts.Profiling)
      return Ask(app, "Interrupt received. Do you want to quit minimizing?", title, 36) ==
                     rt::vbYes
                 ? Interruption::Quit
                 : Interruption::GoOn;
    if (Ask(app, "Interrupt received. Do you want to quit the ML procedure?", title, 36) ==
        rt::vbYes)
      return Interruption::QuitAll;  // the profile ends at this point
    if (Ask(app, "Do you want to continue starting with the NEXT point?", title, 292) ==
        rt::vbYes)
      return Interruption::NextPoint;
    return Interruption::GoOn;
  };
  cb.notify = [&app, &mq, opts](SearchEvent e, const SearchStep& s) {
    auto& fw = app.fw;
    switch (e) {
      case SearchEvent::Started: {
        // The window may have been closed during the first evaluation.
        fw.InterruptMarquardt = false;
        frmMarquardt& w = app.Form<frmMarquardt>();
        w.cmdStop.SetEnabled(true);
        w.cmdStop.SetCaption(opts.Bootstrap ? kStopCaptionBootstrap : kStopCaption);
        break;
      }
      case SearchEvent::ShowIteration: {
        double Fn = s.objective, Fp = s.previous;
        Show_MarquardtIteration(app, mq, Fn, Fp);
        break;
      }
      case SearchEvent::LogIteration:
        Log_MarquardtIteration(app, mq.Iterations, s.objective, s.previous);
        break;
      case SearchEvent::Verified:
        app.Form<frmMarquardt>().cmdStop.SetEnabled(false);
        break;
      case SearchEvent::Minimum:
        if (!opts.Profiling) {
          double F = s.objective;
          Show_MarquardtResult(app, mq, F);
          if (fw.FileFreq > 0) Log_MarquardtResult(app, mq.Iterations, F);
        } else {
          fw.ProfileLikelihood(fw.ProfilePoint) = s.objective;
          fw.ProfileParValues(fw.ProfilePoint) = fw.ParValue(fw.ProfiledPar);
        }
        break;
      case SearchEvent::CallLimit:
        app.Form<frmMarquardt>().cmdStop.SetEnabled(true);
        Ask(app, "Maximum number of iterations reached or an interrupt was received",
            "Marquart minimization stopped", 64);
        break;
      case SearchEvent::Frustrated:
        if (!opts.Bootstrap) Report_Frustration(app);
        break;
      case SearchEvent::LUFailure: {
        const LUFailureMessage m = LUFailure_Message(fw.AdjMap(s.row), fw.DerivMode);
        Ask(app, m.text, m.title, m.style);
        break;
      }
      case SearchEvent::NoDerivatives:
        Ask(app, "Sorry, analytical derivatives seem not to have been provided",
            "Analytical derivatives missing", 64);
        break;
      case SearchEvent::Closing:
        app.UnloadForm<frmMarquardt>();
        break;
      default:
        break;
    }
  };
  return cb;
}

SearchOutcome Run_Marquardt(App& app, MarquardtState& mq) {
  return Marquardt_InWindow(app, mq).outcome;
}

SearchResult Marquardt_InWindow(App& app, MarquardtState& mq) {
  auto& fw = app.fw;
  struct Searching {
    frmMarquardt& w;
    explicit Searching(frmMarquardt& f) : w(f) { w.SearchRunning = true; }
    ~Searching() { w.SearchRunning = false; }
  } searching(app.Form<frmMarquardt>());
  const SearchOptions opts{fw.MLModeOn.IsOn(), fw.InBootstrap};
  frmMarquardt& win = app.Form<frmMarquardt>();
  win.Show();
  win.cmdStop.SetEnabled(false);
  win.rtbMarquardt.SetText("");
  std::vector<double> start;
  for (long j = 1; j <= fw.NAdj; ++j) start.push_back(fw.ParValue(fw.AdjMap(j)));
  const SearchResult r = Marquardt_Search(fw, mq, Marquardt_Objective(app, mq), start, opts,
                                          Marquardt_WindowCallbacks(app, mq, opts));
  if (r.modelError) {
    // The core has put the parameter set back; the window's protocol is
    // reset and the user is told what happened (inside a profile the result
    // ends it).
    fw.InterruptMarquardt = false;
    fw.MarquardtProceed = 1;
    fw.MarquardtPause = "no";
    if (app.IsLoaded<frmMarquardt>()) app.Form<frmMarquardt>().cmdStop.SetEnabled(true);
    Ask(app, Evaluation_ErrorText(*r.modelError, "the Marquardt minimization"), "Marquardt error",
        48);
  }
  return r;
}

}  // namespace ostrivel
