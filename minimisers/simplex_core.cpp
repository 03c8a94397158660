// The Simplex search's core: builds or continues the simplex, moves it until
// the tolerance test passes and the axial search confirms the minimum, and
// asks its callbacks for everything else.
#include <cmath>
#include <optional>
#include <vector>

#include "framework/fuses.h"
#include "minimisers/common.h"
#include "minimisers/search_core.h"
#include "minimisers/simplex.h"
#include "platform/runtime/format.h"

namespace ostrivel {

std::vector<double> Packed_Start(const modOstrivel& fw) {
  std::vector<double> x(static_cast<std::size_t>(fw.NAdj > 0 ? fw.NAdj : 0));
  for (long j = 1; j <= fw.NAdj; ++j) x[static_cast<std::size_t>(j - 1)] = fw.AdjValues(j);
  return x;
}

namespace {

// Whether the simplex held from the previous run can be continued: it must
// have been built for the adjustable list of this run.
bool Held_SimplexFits(const modOstrivel& fw, const MinimiserState& st) {
  if (!st.HeldValid || static_cast<long>(st.HeldAdjMap.size()) != fw.NAdj) return false;
  for (long j = 1; j <= fw.NAdj; ++j)
    if (st.HeldAdjMap[static_cast<std::size_t>(j - 1)] != fw.AdjMap(j)) return false;
  return true;
}

void Remember_AdjustableList(const modOstrivel& fw, MinimiserState& st) {
  st.HeldAdjMap.assign(static_cast<std::size_t>(fw.NAdj), 0);
  for (long j = 1; j <= fw.NAdj; ++j) st.HeldAdjMap[static_cast<std::size_t>(j - 1)] = fw.AdjMap(j);
  st.HeldValid = true;
}

// One run: the callbacks with their empty defaults, and the steps.
class SimplexCore {
 public:
  SimplexCore(modOstrivel& fw, MinimiserState& st, const PackedObjective& f,
              const SearchCallbacks& cb)
      : fw_(fw), st_(st), f_(f), cb_(cb) {}

  SearchResult Run(const std::vector<double>& start, const SearchOptions& options);

 private:
  void Panel(int i, const std::string& text) const {
    if (cb_.panel) cb_.panel(i, text);
  }
  void Yield() const {
    if (cb_.yield) cb_.yield();
  }
  void Notify(SearchEvent e) const {
    if (cb_.notify) cb_.notify(e, {fw_.SimplexY(st_.ILo), fw_.SimplexY(st_.IHi), 0});
  }
  void Clear_Panels() const {
    for (int i = 1; i <= 4; ++i) Panel(i, "");
  }
  void Moment_Please() const {
    Panel(1, "One moment please...");
    for (int i = 2; i <= 4; ++i) Panel(i, "");
  }
  SearchOutcome Drive(const std::vector<double>& start);
  void Verify();
  void Restart(int16_t AxisPar);
  SearchResult Settle(SearchOutcome outcome, const std::optional<rt::RuntimeError>& error,
                      const std::vector<double>& startValues);

  modOstrivel& fw_;
  MinimiserState& st_;
  const PackedObjective& f_;
  const SearchCallbacks& cb_;
  bool endsProcedure_ = false;
};

// After a passed tolerance test: the axial search around the best vertex;
// a better probe restarts the simplex around it, otherwise the minimum is
// confirmed (Done = 1).
void SimplexCore::Verify() {
  Panel(1, "Verifying convergence by performing an axial search");
  int16_t AxisPar = 0;
  bool AxialImproved = false;
  const ProgressPanel panel = [this](int i, const std::string& t) { Panel(i, t); };
  Search_SimplexAxes(fw_, st_, fw_.SimplexY(st_.ILo), AxisPar, AxialImproved, f_, panel);
  Panel(1, "");
  if (AxialImproved) {
    Restart(AxisPar);
    return;
  }
  st_.Done = 1;
  Notify(SearchEvent::Minimum);
}

// The simplex rebuilt around the better point found by the axial search (in
// TrialVertex) and evaluated afresh.
void SimplexCore::Restart(int16_t AxisPar) {
  const long n = fw_.NAdj;
  st_.VerticesValid = false;  // vertex ILo is rebuilt below
  st_.Restarts = st_.Restarts + 1;
  if (st_.Restarts > 1) Panel(4, "Multiple restarts indicate a tuning problem!");
  Panel(3, "Last failure of convergence verification caused by parameter # " +
               std::to_string(AxisPar));
  double* first = Vertex(fw_, 1);
  for (long j = 1; j <= n; ++j) first[j - 1] = fw_.TrialVertex(j);
  fw_.SimplexY(1) = f_(first);
  for (long k = 2; k <= n + 1; ++k) {
    fw_.SimplexP(k - 1, k) = fw_.SimplexP(k - 1, k) + fw_.StepReductionFraction * fw_.AdjSteps(k - 1);
    fw_.SimplexY(k) = f_(Vertex(fw_, k));
  }
  Find_Centroid(fw_, st_);
  st_.VerticesValid = true;
}

SearchOutcome SimplexCore::Drive(const std::vector<double>& start) {
  auto& fw = fw_;
  auto& st = st_;
  st.ICentroid = static_cast<int16_t>(fw.NAdj + 2);
  fw.FunctionCalls = 0;

  // A held simplex is continued only when it still fits: built for this very
  // adjustable list, in arrays large enough for it.
  Fresh_SimplexArrays(fw);
  bool build = fw.MinArraysReady == 0 || !Held_SimplexFits(fw, st);
  if (!Simplex_ArraysFit(fw)) {
    Size_SimplexArrays(fw);
    build = true;
  }

  if (build) {
    if (cb_.notify) cb_.notify(SearchEvent::Building, {});
    double* first = Vertex(fw, 1);
    for (long j = 1; j <= fw.NAdj; ++j) first[j - 1] = start[static_cast<std::size_t>(j - 1)];
    Panel(1, "Building initial simplex...");
    Panel(2, "");
    Yield();
    fw.MinArraysReady = 1;
    Remember_AdjustableList(fw, st);
    st.VerticesValid = false;
    Build_InitialSimplex(fw, st, f_);
    st.FinalShow = false;
  } else {
    // Other computations since the last run may have used the extremes'
    // places: find them again from the held values.
    Find_Centroid(fw, st);
  }

  st.VerticesValid = true;
  Notify(SearchEvent::Started);
  SearchOutcome outcome = SearchOutcome::Minimum;
  st.TermCounter = fw.TerminalFreq;
  st.Iterations = 0;
  st.Restarts = 0;
  st.FileCounter = fw.FileFreq;

  for (;;) {
    Step_Simplex(fw, st, f_);
    Find_Centroid(fw, st);
    st.Iterations = st.Iterations + 1;

    if (st.TermCounter == fw.TerminalFreq && fw.TerminalFreq != 0) {
      st.TermCounter = 1;
      Notify(SearchEvent::ShowIteration);
    } else if (st.TermCounter > 0) {
      st.TermCounter = st.TermCounter + 1;
    }
    if (st.FileCounter == fw.FileFreq && fw.FileFreq != 0) {
      st.FileCounter = 1;
      Notify(SearchEvent::LogIteration);
    } else if (st.FileCounter > 0) {
      st.FileCounter = st.FileCounter + 1;
    }

    st.Done = 0;
    if (fw.FunctionCalls > fw.MaxIterations) {
      if (cb_.continuePastCallLimit && cb_.continuePastCallLimit()) {
        fw.FunctionCalls = 0;
      } else {
        st.Done = 1;
        st.FinalShow = true;
        outcome = SearchOutcome::Stopped;
        Moment_Please();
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
          Notify(SearchEvent::ZeroObjective);
          return SearchOutcome::Failed;
        }
        passed = st.TrialValue / std::fabs(best) < std::fabs(fw.ConvergenceTC);
      }
      if (passed) Verify();
    }

    Yield();

    switch (cb_.interrupt ? cb_.interrupt() : Interruption::None) {
      case Interruption::None:
        break;
      case Interruption::GoOn:
        // Inside a profile the last line shown is brought up to date.
        st.FinalShow = st.Options.Profiling;
        break;
      case Interruption::Quit:
        st.Done = 1;
        st.FinalShow = true;
        outcome = SearchOutcome::Stopped;
        Moment_Please();
        break;
      case Interruption::QuitAll:
        st.Done = 1;
        st.FinalShow = true;
        outcome = SearchOutcome::Stopped;
        endsProcedure_ = true;
        break;
      case Interruption::NextPoint:
        st.Done = 1;
        st.FinalShow = false;
        outcome = SearchOutcome::NextPoint;
        break;
    }

    if (st.FinalShow) {
      if (st.TermCounter > 1 && fw.TerminalFreq != 0) Notify(SearchEvent::ShowIteration);
      st.FinalShow = false;
    }
    if (st.Done == 1) break;
  }

  const double* best = Vertex(fw, st.ILo);
  Require_FiniteEnd(fw.SimplexY(st.ILo), best, fw.NAdj);
  for (long j = 1; j <= fw.NAdj; ++j) fw.ParValue(fw.AdjMap(j)) = best[j - 1];
  // Every member of a fuse group holds the group's estimate, so the values
  // saved are those the minimum was found at.
  Apply_Fuses(fw, fw.ParValue, Fuse_Options(fw));
  Clear_Panels();
  return outcome;
}

SearchResult SimplexCore::Run(const std::vector<double>& start, const SearchOptions& options) {
  st_.EvaluationFailed = false;
  st_.Options = options;
  st_.VerticesValid = false;
  const std::vector<double> startValues = fw_.ParValue.vec();
  std::optional<rt::RuntimeError> error;
  SearchOutcome outcome = SearchOutcome::Failed;
  try {
    outcome = Drive(start);
  } catch (const rt::RuntimeError& e) {
    error = e;
  }
  return Settle(outcome, error, startValues);
}

// The one place where a run's outcome and best point are settled, whatever
// ended it.
SearchResult SimplexCore::Settle(SearchOutcome outcome, const std::optional<rt::RuntimeError>& error,
                                 const std::vector<double>& startValues) {
  SearchResult r;
  r.iterations = st_.Iterations;
  if (error) {
    // A run-time error raised by the model during an evaluation ends the
    // search where it stands. The simplex may be half built or half moved,
    // so it is not held for another run; the parameter set is put back as it
    // was when the run began (the write-back may already have changed it).
    // Inside a profile the failure ends the profile too: the points still to
    // come would start from the same values and fail likewise.
    st_.EvaluationFailed = true;
    st_.Done = 1;
    st_.FinalShow = false;
    st_.HeldValid = false;
    fw_.MinArraysReady = 0;
    if (fw_.ParValue.Count() == static_cast<long>(startValues.size()))
      fw_.ParValue.vec() = startValues;
    Clear_Panels();
    r.outcome = SearchOutcome::Failed;
    r.endsProcedure = st_.Options.Profiling;
    r.modelError = error;
    return r;
  }
  r.outcome = outcome;
  r.endsProcedure = endsProcedure_;
  if (st_.ILo >= 1 && fw_.SimplexY.Contains(st_.ILo)) {
    const double* best = Vertex(fw_, st_.ILo);
    r.best.assign(best, best + (fw_.NAdj > 0 ? fw_.NAdj : 0));
    r.objective = fw_.SimplexY(st_.ILo);
  }
  return r;
}

}  // namespace

SearchResult Simplex_Search(modOstrivel& fw, MinimiserState& st, const PackedObjective& f,
                            const std::vector<double>& start, const SearchOptions& options,
                            const SearchCallbacks& cb) {
  return SimplexCore(fw, st, f, cb).Run(start, options);
}

}  // namespace ostrivel
