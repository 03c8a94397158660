// The Simplex search in its progress window: the adapter over the core
// (simplex_core.cpp) and the texts of the window and the log.
#include <cmath>
#include <vector>

#include "framework/evaluation.h"
#include "framework/frmMain.h"
#include "framework/fuses.h"
#include "minimisers/common.h"
#include "minimisers/frmSimplex.h"
#include "minimisers/listing.h"
#include "minimisers/min_log.h"
#include "minimisers/search_core.h"
#include "minimisers/simplex.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"

namespace ostrivel {

namespace {

const std::string kEol = rt::vbCrLf;

std::string Obj(double v) { return rt::Format(v, kObjectivePattern); }

std::string Counts(const App& app, const MinimiserState& st) {
  return Simplex_Counts(st.Iterations, app.fw.FunctionCalls, st.Restarts);
}

// The parameter lines of vertex k: one per adjustable parameter.
std::string Vertex_Lines(App& app, long k) {
  auto& fw = app.fw;
  const double* v = Vertex(app, k);
  std::string out;
  for (long j = 1; j <= fw.NAdj; ++j) out += Parameter_Line(fw, fw.AdjMap(j), v[j - 1]);
  return out;
}

int Ask(App& app, const std::string& text, const std::string& title, int style) {
  return app.ShowMsg(text, style, title);
}

// The confirmed minimum, reported in the lower pane; leaves the shared
// number pattern at that of the parameter values.
std::string Result_Report(App& app, const MinimiserState& st) {
  auto& fw = app.fw;
  fw.NumFormat = kValuePattern;
  std::string r = kEol;
  r += "Minimum of " + Obj(fw.SimplexY(st.ILo)) + " found at these " + std::to_string(fw.NAdj) +
       " adjusted parameter values:" + kEol;
  r += kEol;
  r += Vertex_Lines(app, st.ILo);
  r += kEol;
  r += "This result required " + Counts(app, st) + kEol;
  return r;
}

// The Simplex error of a relative tolerance with a best value of exactly 0.
void Report_ZeroDivision(App& app) {
  Ask(app,
      std::string("A function value of zero has caused a division by zero error.") + kEol +
          "Reset the tolerance to ABSolute or otherwise correct model",
      "Simplex error", 80);
  Clear_ProgressPanels(app);
}

}  // namespace

// ---------------------------------------------------------------- window texts

void Log_InitialSimplex(App& app, MinimiserState& st) {
  auto& fw = app.fw;
  Set_ProgressPanel(app, 1, "");
  app.ports.DoEvents();
  const double S = fw.SimplexY(1), Max = fw.SimplexY(st.IHi), Min = fw.SimplexY(st.ILo);
  if (fw.FileFreq != 0) Write_LogBlock(app, SimplexInitial_Block(app, st));
  if (fw.TerminalFreq != 0) {
    std::string t = kEol;
    t += "Initial Simplex: Starting function value> " + Obj(S) + " Max> " + Obj(Max) + " Min> " +
         Obj(Min) + kEol;
    t += kEol;
    t += "Initial parameter values:" + kEol;
    t += kEol;
    t += Vertex_Lines(app, 1);
    app.Form<frmSimplex>().rtbSimplexInitial.SetText(t);
  }
}

void Show_SimplexIteration(App& app, MinimiserState& st, double Min, double Max) {
  auto& fw = app.fw;
  std::string t = kEol;
  t += "Note: " + Counts(app, st) + kEol;
  t += kEol;
  t += "Current: Min> " + rt::Format(Min, kObjectivePattern4) + " Max> " +
       rt::Format(Max, kObjectivePattern4) + Tolerance_Figure(Max, Min, fw.ConvergenceTC) + kEol;
  t += kEol;
  if (fw.TerminalFreq == 1) {
    t += "Number of function values (parameter vectors) improved: " +
         rt::Format(st.ImprovedCount, "#0") + "; Action accepted: " + st.LastAction + kEol;
    t += kEol;
  }
  t += "Current minimum found at these " + std::to_string(fw.NAdj) +
       " adjusted parameter values:" + kEol;
  t += kEol;
  t += Vertex_Lines(app, st.ILo);
  t += kEol;
  app.Form<frmSimplex>().rtbSimplex.SetText(t);

  if (st.Options.Profiling) {
    std::string panel = "Calculating profile point " + rt::Format(fw.ProfilePoint, "##0") +
                        " of " + rt::Format(fw.NProfilePoints, "##0") + ",";
    if (fw.NAdj != 0)
      panel += " Value of parameter # " + std::to_string(fw.ProfiledPar) +
               " which is being profiled is: " +
               rt::Format(fw.ParValue(fw.ProfiledPar), "0.00000E+00");
    Set_ProgressPanel(app, 1, panel);
    app.ports.DoEvents();
  }
}

// ---------------------------------------------------------------- verification

void Search_SimplexAxes(App& app, MinimiserState& st, const double& BestValue, int16_t& AxisPar,
                        bool& AxialImproved) {
  Search_SimplexAxes(app.fw, st, BestValue, AxisPar, AxialImproved, Counted_Objective(app),
                     [&app](int i, const std::string& text) { Set_ProgressPanel(app, i, text); });
}

void Search_SimplexAxes(modOstrivel& fw, MinimiserState& st, const double& BestValue,
                        int16_t& AxisPar, bool& AxialImproved, const PackedObjective& f,
                        const ProgressPanel& panel) {
  const long n = fw.NAdj;
  panel(3, "");
  AxialImproved = false;
  // "Better" means better by more than the tolerance; a relative tolerance is
  // taken of the best value's size, whatever its sign.
  double t = 0;
  if (fw.ConvergenceTC > 0)
    t = fw.ConvergenceTC;
  else if (fw.ConvergenceTC < 0)
    t = std::fabs(fw.ConvergenceTC) * std::fabs(BestValue);
  const double srf = fw.StepReductionFraction;
  const std::string of = " of " + rt::Format(static_cast<double>(2 * n), "###0");
  double* v = Vertex(fw, st.ILo);
  long k = 0;
  for (long j = 1; j <= n; ++j) {
    bool better = false;
    v[j - 1] = v[j - 1] + srf * fw.AdjSteps(j);
    ++k;
    double F = f(v);
    if (F < BestValue - t) {
      better = true;
    } else {
      panel(2, "Axial function call " + rt::Format(k, "###0") + of);
      v[j - 1] = v[j - 1] - 2 * srf * fw.AdjSteps(j);
      ++k;
      F = f(v);
      if (F < BestValue - t) better = true;
    }
    if (better) {
      for (long i = 1; i <= n; ++i) fw.TrialVertex(i) = v[i - 1];
      AxialImproved = true;
      AxisPar = fw.AdjMap(j);
      break;
    }
    panel(2, "Axial function call " + rt::Format(k, "###0") + of);
    v[j - 1] = v[j - 1] + srf * fw.AdjSteps(j);
  }
  panel(2, " ");
}

// A confirmed minimum: stored as the profile point inside a profile, reported
// in the window, the log and a message otherwise (none in a bootstrap), with
// the prior review while priors are on.
void Report_SimplexMinimum(App& app, MinimiserState& st) {
  auto& fw = app.fw;
  if (st.Options.Profiling) {
    fw.ProfileLikelihood(fw.ProfilePoint) = fw.SimplexY(st.ILo);
    fw.ProfileParValues(fw.ProfilePoint) = fw.ParValue(fw.ProfiledPar);
    return;
  }

  app.Form<frmSimplex>().rtbSimplex.SetText(Result_Report(app, st));
  if (fw.FileFreq != 0) Write_LogBlock(app, SimplexResult_Block(app, st));
  if (!st.Options.Bootstrap) Ask(app, "Minimum found using Simplex!", "Simplex minimum", 80);
  fw.InterruptSimplex = false;
  Clear_ProgressPanels(app);
  if (fw.BayesPriorsOn == "on") {
    // The review describes the minimum: the best vertex's values (which the
    // search writes back right after) and their prior terms, not those of the
    // last probe.
    const double* best = Vertex(app, st.ILo);
    for (long j = 1; j <= fw.NAdj; ++j) fw.ParValue(fw.AdjMap(j)) = best[j - 1];
    EvaluationSequence eval(app);
    rt::Array<double>& work = eval.Fill_Work(best);
    Apply_Fuses(fw, work, Fuse_Options(fw));
    eval.Prior(work);
    app.services.priors->Review_PriorLikelihoods();
  }
}

// ---------------------------------------------------------------- adapter

SearchCallbacks Simplex_WindowCallbacks(App& app, MinimiserState& st) {
  SearchCallbacks cb;
  cb.panel = [&app](int i, const std::string& text) { Set_ProgressPanel(app, i, text); };
  cb.yield = [&app] { app.ports.DoEvents(); };
  cb.continuePastCallLimit = [&app, &st] {
    if (st.CallLimitAnswer) return st.CallLimitAnswer();
    return Ask(app, kCallLimitQuestion, kCallLimitTitle, kCallLimitStyle) == rt::vbYes;
  };
  cb.interrupt = [&app, &st] {
    auto& fw = app.fw;
    if (!fw.InterruptSimplex) return Interruption::None;
    fw.InterruptSimplex = false;
    app.Form<frmSimplex>().cmdStop.SetEnabled(true);
    Set_ProgressPanel(app, 1, "");
    if (!st.Options.Profiling)
      return Ask(app, "Interrupt received. Do you want to quit minimizing?", "Simplex interrupt",
                 36) == rt::vbYes
                 ? Interruption::Quit
                 : Interruption::GoOn;
    if (Ask(app, "Interrupt received. Do you want to quit the ML procedure?", "Simplex interrupt",
            36) == rt::vbYes)
      return Interruption::QuitAll;  // the profile ends at this point
    if (Ask(app, "Do you want to continue starting with the NEXT point?", "Simplex interrupt",
            292) == rt::vbYes)
      return Interruption::NextPoint;
    return Interruption::GoOn;
  };
  cb.notify = [&app, &st](SearchEvent e, const SearchStep& s) {
    switch (e) {
      case SearchEvent::Building: {
        frmSimplex& win = app.Form<frmSimplex>();
        win.cmdStop.SetEnabled(true);
        win.cmdStop.SetCaption(st.Options.Bootstrap ? kStopCaptionBootstrap : kStopCaption);
        break;
      }
      case SearchEvent::Started:
        Log_InitialSimplex(app, st);
        break;
      case SearchEvent::ShowIteration:
        Show_SimplexIteration(app, st, s.objective, s.previous);
        break;
      case SearchEvent::LogIteration:
        Log_SimplexProgress(app, st, s.objective, s.previous);
        break;
      case SearchEvent::Minimum:
        Report_SimplexMinimum(app, st);
        break;
      case SearchEvent::ZeroObjective:
        Report_ZeroDivision(app);
        break;
      default:
        break;
    }
  };
  return cb;
}

SearchOutcome Run_Simplex(App& app, MinimiserState& st) { return Simplex_InWindow(app, st).outcome; }

SearchResult Simplex_InWindow(App& app, MinimiserState& st) {
  auto& fw = app.fw;
  st.EvaluationFailed = false;
  frmSimplex& win = app.Form<frmSimplex>();
  struct Searching {
    frmSimplex& w;
    MinimiserState& s;
    Searching(frmSimplex& f, MinimiserState& state) : w(f), s(state) {
      w.SearchRunning = s.Searching = true;
      s.VerticesValid = false;
      w.cmdStop.SetEnabled(true);
    }
    // Between runs there is nothing to interrupt.
    ~Searching() {
      w.SearchRunning = s.Searching = s.VerticesValid = false;
      w.cmdStop.SetEnabled(false);
    }
  } searching(win, st);
  st.Options = {fw.MLModeOn.IsOn(), fw.InBootstrap};
  win.Show();
  // A run starts with no interrupt pending (one pressed after an earlier run
  // ended is not meant for this one).
  fw.InterruptSimplex = false;
  win.rtbSimplexInitial.SetText("");
  win.rtbSimplex.SetText("");
  const SearchResult r = Simplex_Search(fw, st, Counted_Objective(app), Packed_Start(fw),
                                        st.Options, Simplex_WindowCallbacks(app, st));
  if (r.modelError) {
    // The core has put the parameter set back and dropped the simplex; the
    // user is told what happened (inside a profile the result ends it).
    fw.InterruptSimplex = false;
    if (app.IsLoaded<frmSimplex>()) app.Form<frmSimplex>().cmdStop.SetEnabled(true);
    Ask(app, Evaluation_ErrorText(*r.modelError, "the Simplex minimization"), "Simplex error", 48);
  }
  return r;
}

void Store_SimplexBest(App& app, const MinimiserState& st) {
  auto& fw = app.fw;
  if (!st.Searching || !st.VerticesValid || st.ILo < 1) return;
  const double* best = Vertex(app, st.ILo);
  for (long j = 1; j <= fw.NAdj; ++j) fw.ParValue(fw.AdjMap(j)) = best[j - 1];
  Apply_Fuses(fw, fw.ParValue, Fuse_Options(fw));
}

// ---------------------------------------------------------------- helpers

void Set_ProgressPanel(App& app, int i, const std::string& text) {
  app.Form<frmMain>().stbMain5.SetPanel(i, text);
}

void Clear_ProgressPanels(App& app) {
  for (int i = 1; i <= 4; ++i) Set_ProgressPanel(app, i, "");
}


}  // namespace ostrivel
