// The Simplex search driver, its convergence verification with restarts, and
// the texts of its progress window.
#include <cmath>
#include <vector>

#include "framework/evaluation.h"
#include "framework/frmMain.h"
#include "framework/fuses.h"
#include "minimisers/common.h"
#include "minimisers/frmSimplex.h"
#include "minimisers/listing.h"
#include "minimisers/min_log.h"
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

// Whether the simplex held from the previous run can be continued: it must
// have been built for the adjustable list of this run.
bool Held_SimplexFits(const App& app, const MinimiserState& st) {
  const auto& fw = app.fw;
  if (!st.HeldValid || static_cast<long>(st.HeldAdjMap.size()) != fw.NAdj) return false;
  for (long j = 1; j <= fw.NAdj; ++j)
    if (st.HeldAdjMap[static_cast<std::size_t>(j - 1)] != fw.AdjMap(j)) return false;
  return true;
}

void Remember_AdjustableList(const App& app, MinimiserState& st) {
  const auto& fw = app.fw;
  st.HeldAdjMap.assign(static_cast<std::size_t>(fw.NAdj), 0);
  for (long j = 1; j <= fw.NAdj; ++j) st.HeldAdjMap[static_cast<std::size_t>(j - 1)] = fw.AdjMap(j);
  st.HeldValid = true;
}

int Ask(App& app, const std::string& text, const std::string& title, int style) {
  app.fw.MsgText = text;
  app.fw.MsgTitle = title;
  app.fw.MsgStyle = style;
  return app.ShowMsg();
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

// After the failed verification: the simplex rebuilt around the better point
// found by the axial search (in TrialVertex) and evaluated afresh.
void Restart_Simplex(App& app, MinimiserState& st, int16_t AxisPar) {
  auto& fw = app.fw;
  const long n = fw.NAdj;
  st.VerticesValid = false;  // vertex ILo is rebuilt below
  st.Restarts = st.Restarts + 1;
  if (st.Restarts > 1) Set_ProgressPanel(app, 4, "Multiple restarts indicate a tuning problem!");
  Set_ProgressPanel(app, 3,
                    "Last failure of convergence verification caused by parameter # " +
                        std::to_string(AxisPar));
  double* first = Vertex(app, 1);
  for (long j = 1; j <= n; ++j) first[j - 1] = fw.TrialVertex(j);
  fw.SimplexY(1) = Evaluate_Packed(app, first);
  for (long k = 2; k <= n + 1; ++k) {
    fw.SimplexP(k - 1, k) = fw.SimplexP(k - 1, k) + fw.StepReductionFraction * fw.AdjSteps(k - 1);
    fw.SimplexY(k) = Evaluate_Packed(app, Vertex(app, k));
  }
  Find_Centroid(app, st);
  st.VerticesValid = true;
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

void Verify_SimplexMinimum(App& app, MinimiserState& st, int16_t& Done) {
  auto& fw = app.fw;
  Set_ProgressPanel(app, 1, "Verifying convergence by performing an axial search");
  int16_t AxisPar = 0;
  bool AxialImproved = false;
  Search_SimplexAxes(app, st, fw.SimplexY(st.ILo), AxisPar, AxialImproved);
  Set_ProgressPanel(app, 1, "");

  if (AxialImproved) {
    Restart_Simplex(app, st, AxisPar);
    return;
  }
  if (st.Options.Profiling) {
    fw.ProfileLikelihood(fw.ProfilePoint) = fw.SimplexY(st.ILo);
    fw.ProfileParValues(fw.ProfilePoint) = fw.ParValue(fw.ProfiledPar);
    Done = 1;
    return;
  }

  app.Form<frmSimplex>().rtbSimplex.SetText(Result_Report(app, st));
  if (fw.FileFreq != 0) Write_LogBlock(app, SimplexResult_Block(app, st));
  if (!st.Options.Bootstrap) Ask(app, "Minimum found using Simplex!", "Simplex minimum", 80);
  fw.InterruptSimplex = false;
  Clear_ProgressPanels(app);
  Done = 1;
  if (fw.BayesPriorsOn == "on") {
    // The review describes the minimum: the best vertex's values (which the
    // driver writes back right after) and their prior terms, not those of the
    // last probe.
    const double* best = Vertex(app, st.ILo);
    for (long j = 1; j <= fw.NAdj; ++j) fw.ParValue(fw.AdjMap(j)) = best[j - 1];
    EvaluationSequence eval(app);
    rt::Array<double>& work = eval.Fill_Work(best);
    Apply_Fuses(fw, work, Fuse_Options(fw));
    eval.Prior(work);
    Review_PriorLikelihoods(app);
  }
}

// ---------------------------------------------------------------- driver

namespace {

// The search itself; Run_Simplex wraps it to handle a model that fails.
SearchOutcome Drive_Simplex(App& app, MinimiserState& st) {
  auto& fw = app.fw;
  st.Options = {fw.MLModeOn.IsOn(), fw.InBootstrap};
  frmSimplex& win = app.Form<frmSimplex>();
  win.Show();
  // A run starts with no interrupt pending (one pressed after an earlier run
  // ended is not meant for this one).
  fw.InterruptSimplex = false;
  win.rtbSimplexInitial.SetText("");
  win.rtbSimplex.SetText("");
  st.ICentroid = static_cast<int16_t>(fw.NAdj + 2);
  fw.FunctionCalls = 0;

  // A held simplex is continued only when it still fits: built for this very
  // adjustable list, in arrays large enough for it.
  Fresh_SimplexArrays(fw);
  bool build = fw.MinArraysReady == 0 || !Held_SimplexFits(app, st);
  if (!Simplex_ArraysFit(fw)) {
    Size_SimplexArrays(fw);
    build = true;
  }

  if (build) {
    win.cmdStop.SetEnabled(true);
    win.cmdStop.SetCaption(st.Options.Bootstrap ? kStopCaptionBootstrap : kStopCaption);
    double* first = Vertex(app, 1);
    for (long j = 1; j <= fw.NAdj; ++j) first[j - 1] = fw.AdjValues(j);
    Set_ProgressPanel(app, 1, "Building initial simplex...");
    Set_ProgressPanel(app, 2, "");
    app.ports.DoEvents();
    fw.MinArraysReady = 1;
    Remember_AdjustableList(app, st);
    st.VerticesValid = false;
    Build_InitialSimplex(app, st);
    st.FinalShow = false;
  } else {
    // Other computations since the last run may have used the extremes'
    // places: find them again from the held values.
    Find_Centroid(app, st);
  }

  st.VerticesValid = true;
  Log_InitialSimplex(app, st);
  SearchOutcome outcome = SearchOutcome::Minimum;
  st.TermCounter = fw.TerminalFreq;
  st.Iterations = 0;
  st.Restarts = 0;
  st.FileCounter = fw.FileFreq;

  for (;;) {
    Step_Simplex(app, st);
    Find_Centroid(app, st);
    st.Iterations = st.Iterations + 1;

    if (st.TermCounter == fw.TerminalFreq && fw.TerminalFreq != 0) {
      st.TermCounter = 1;
      Show_SimplexIteration(app, st, fw.SimplexY(st.ILo), fw.SimplexY(st.IHi));
    } else if (st.TermCounter > 0) {
      st.TermCounter = st.TermCounter + 1;
    }
    if (st.FileCounter == fw.FileFreq && fw.FileFreq != 0) {
      st.FileCounter = 1;
      Log_SimplexProgress(app, st, fw.SimplexY(st.ILo), fw.SimplexY(st.IHi));
    } else if (st.FileCounter > 0) {
      st.FileCounter = st.FileCounter + 1;
    }

    st.Done = 0;
    if (fw.FunctionCalls > fw.MaxIterations) {
      if (Ask(app, "Maximum number of function calls reached, do you want to continue?",
              "Simplex minimization", 36) == rt::vbYes) {
        fw.FunctionCalls = 0;
      } else {
        st.Done = 1;
        st.FinalShow = true;
        outcome = SearchOutcome::Stopped;
        Set_ProgressPanel(app, 1, "One moment please...");
        for (int i = 2; i <= 4; ++i) Set_ProgressPanel(app, i, "");
      }
    }

    if (st.Done == 0) {
      const double best = fw.SimplexY(st.ILo);
      st.TrialValue = std::fabs(fw.SimplexY(st.IHi) - best);
      bool passed;
      if (fw.ConvergenceTC >= 0) {
        passed = st.TrialValue < fw.ConvergenceTC;
      } else {
        if (best == 0) {
          Report_ZeroDivision(app);
          return SearchOutcome::Failed;
        }
        passed = st.TrialValue / std::fabs(best) < std::fabs(fw.ConvergenceTC);
      }
      if (passed) Verify_SimplexMinimum(app, st, st.Done);
    }

    app.ports.DoEvents();

    if (fw.InterruptSimplex) {
      fw.InterruptSimplex = false;
      app.Form<frmSimplex>().cmdStop.SetEnabled(true);
      Set_ProgressPanel(app, 1, "");
      if (!st.Options.Profiling) {
        if (Ask(app, "Interrupt received. Do you want to quit minimizing?", "Simplex interrupt",
                36) == rt::vbYes) {
          st.Done = 1;
          st.FinalShow = true;
          outcome = SearchOutcome::Stopped;
          Set_ProgressPanel(app, 1, "One moment please...");
          for (int i = 2; i <= 4; ++i) Set_ProgressPanel(app, i, "");
        } else {
          st.FinalShow = false;
        }
      } else if (Ask(app, "Interrupt received. Do you want to quit the ML procedure?",
                     "Simplex interrupt", 36) == rt::vbYes) {
        st.Done = 1;
        st.FinalShow = true;
        outcome = SearchOutcome::Stopped;
        fw.InterruptedPoint = fw.ProfilePoint;
        fw.ProfilePoint = static_cast<int16_t>(fw.NProfilePoints + 2);
      } else if (Ask(app, "Do you want to continue starting with the NEXT point?",
                     "Simplex interrupt", 292) == rt::vbYes) {
        st.Done = 1;
        st.FinalShow = false;
        outcome = SearchOutcome::NextPoint;
      } else {
        st.FinalShow = true;
      }
    }

    if (st.FinalShow) {
      if (st.TermCounter > 1 && fw.TerminalFreq != 0)
        Show_SimplexIteration(app, st, fw.SimplexY(st.ILo), fw.SimplexY(st.IHi));
      st.FinalShow = false;
    }
    if (st.Done == 1) break;
  }

  const double* best = Vertex(app, st.ILo);
  Require_FiniteEnd(fw.SimplexY(st.ILo), best, fw.NAdj);
  for (long j = 1; j <= fw.NAdj; ++j) fw.ParValue(fw.AdjMap(j)) = best[j - 1];
  // Every member of a fuse group holds the group's estimate, so the values
  // saved are those the minimum was found at.
  Apply_Fuses(fw, fw.ParValue, Fuse_Options(fw));
  Clear_ProgressPanels(app);
  return outcome;
}

// A run-time error raised by the model during an evaluation ends the search
// where it stands. The simplex may be half built or half moved, so it is not
// held for another run; the parameter set is put back as it was when the run
// began (the write-back and the prior review may already have changed it);
// the user is told what happened. In the maximum-likelihood evaluation the
// failure also ends the loop over the profile points, as a quit would: the
// points still to come would start from the same values and fail likewise.
void Abandon_Simplex(App& app, MinimiserState& st, const std::vector<double>& startValues,
                     const rt::RuntimeError& e) {
  auto& fw = app.fw;
  st.EvaluationFailed = true;
  st.Done = 1;
  st.FinalShow = false;
  st.HeldValid = false;
  fw.MinArraysReady = 0;
  fw.InterruptSimplex = false;
  if (fw.ParValue.Count() == static_cast<long>(startValues.size()))
    fw.ParValue.vec() = startValues;
  if (app.IsLoaded<frmSimplex>()) app.Form<frmSimplex>().cmdStop.SetEnabled(true);
  if (fw.MLModeOn == "on") {
    fw.InterruptedPoint = fw.ProfilePoint;
    fw.ProfilePoint = static_cast<int16_t>(fw.NProfilePoints + 2);
  }
  Clear_ProgressPanels(app);
  Ask(app, Evaluation_ErrorText(e, "the Simplex minimization"), "Simplex error", 48);
}

}  // namespace

SearchOutcome Run_Simplex(App& app, MinimiserState& st) {
  st.EvaluationFailed = false;
  const std::vector<double> startValues = app.fw.ParValue.vec();
  frmSimplex& win = app.Form<frmSimplex>();
  struct Searching {
    frmSimplex& w;
    MinimiserState& s;
    Searching(frmSimplex& f, MinimiserState& state) : w(f), s(state) {
      w.SearchRunning = s.Searching = true;
      s.VerticesValid = false;
    }
    ~Searching() { w.SearchRunning = s.Searching = s.VerticesValid = false; }
  } searching(win, st);
  try {
    return Drive_Simplex(app, st);
  } catch (const rt::RuntimeError& e) {
    rt::RethrowProgrammingError(e);
    Abandon_Simplex(app, st, startValues, e);
    return SearchOutcome::Failed;
  }
}

void Store_SimplexBest(App& app, const MinimiserState& st) {
  auto& fw = app.fw;
  if (!st.Searching || !st.VerticesValid || st.ILo < 1) return;
  const double* best = Vertex(app, st.ILo);
  for (long j = 1; j <= fw.NAdj; ++j) fw.ParValue(fw.AdjMap(j)) = best[j - 1];
  Apply_Fuses(fw, fw.ParValue, Fuse_Options(fw));
}

// ---------------------------------------------------------------- helpers

std::string Evaluation_ErrorText(const rt::RuntimeError& e, const std::string& during) {
  std::string what;
  switch (e.Number()) {
    case rt::kErrOverflow:
      what = "a number too large for the model's arithmetic (an exponential that overflows, or a "
             "value that must be a whole number, such as an age at laying or at fledging, "
             "outside -32768 to 32767)";
      break;
    case rt::kErrDivisionByZero:
      what = "a division by zero";
      break;
    case rt::kErrInvalidCall:
      what = "a logarithm, square root or power that cannot be formed";
      break;
    default:
      what = "an error the model does not handle";
      break;
  }
  std::string t = "The model stopped with run-time error " + std::to_string(e.Number()) + " (" +
                  e.what() + ") during " + during + ": " + what + "." + kEol + kEol;
  t += "The likely cause is a parameter value the model cannot work with: an unwise starting "
       "value, or a step size that carries a parameter far outside its sensible range." +
       kEol + kEol;
  t += "The parameter values are those from before " + during +
       ". Correct them or their step sizes and try again.";
  return t;
}

void Set_ProgressPanel(App& app, int i, const std::string& text) {
  app.Form<frmMain>().stbMain5.SetPanel(i, text);
}

void Clear_ProgressPanels(App& app) {
  for (int i = 1; i <= 4; ++i) Set_ProgressPanel(app, i, "");
}


}  // namespace ostrivel
