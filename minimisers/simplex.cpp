// The simplex: its vertices, its centroid and one Nelder-Mead move.
#include "minimisers/simplex.h"

#include "framework/evaluation.h"

namespace ostrivel {

// Builds a new evaluation sequence on each call and returns its counted objective at the packed
// point.
double Evaluate_Packed(App& app, const double* x) { return EvaluationSequence(app).Counted(x); }

// Column k of SimplexP holds vertex k; skipping row 0 makes x[j - 1] coordinate j, which relies on
// the column's rows being contiguous.
double* Vertex(modOstrivel& fw, long k) { return &fw.SimplexP(0, k) + 1; }

void Build_InitialSimplex(modOstrivel& fw, MinimiserState& st, const PackedObjective& f) {
  const long n = fw.NAdj;
  // Vertex 1 is evaluated once; the copies start from it, and then each vertex k moves only along
  // coordinate k - 1.
  fw.SimplexY(1) = f(Vertex(fw, 1));
  Copy_FirstVertex(fw, st);
  for (long k = 2; k <= n + 1; ++k) {
    // With n = 2, vertex 2 is vertex 1 plus AdjSteps(1) on coordinate 1, and vertex 3 is vertex 1
    // plus AdjSteps(2) on coordinate 2.
    fw.SimplexP(k - 1, k) = fw.SimplexP(k - 1, k) + fw.AdjSteps(k - 1);
    fw.SimplexY(k) = f(Vertex(fw, k));
  }
  // ILo, IHi and the centroid must be set before the first Step_Simplex reads them.
  Find_Centroid(fw, st);
}

void Copy_FirstVertex(modOstrivel& fw, MinimiserState&) {
  const long n = fw.NAdj;
  const double* first = Vertex(fw, 1);
  for (long k = 2; k <= n + 1; ++k) {
    double* v = Vertex(fw, k);
    for (long j = 0; j < n; ++j) v[j] = first[j];
  }
}

void Find_Centroid(modOstrivel& fw, MinimiserState& st) {
  const long n = fw.NAdj;
  // Strict comparisons keep the lowest-numbered vertex on ties; when all values are equal, both
  // stay 1.
  st.ILo = 1;
  st.IHi = 1;
  for (long k = 2; k <= n + 1; ++k) {
    if (fw.SimplexY(k) < fw.SimplexY(st.ILo))
      st.ILo = static_cast<int16_t>(k);
    else if (fw.SimplexY(k) > fw.SimplexY(st.IHi))
      st.IHi = static_cast<int16_t>(k);
  }
  // Each coordinate: minus the worst vertex's, plus every vertex's in vertex
  // order, over n. Summed column by column, in the same order per coordinate.
  double* c = Vertex(fw, st.ICentroid);
  const double* worst = Vertex(fw, st.IHi);
  // Starting from minus the worst cancels its share of the full sum. For n = 2, with vertices 0, 2
  // and 4 on one coordinate and 4 the worst: -4 + 0 + 2 + 4 = 2, divided by 2 gives 1.
  for (long j = 0; j < n; ++j) c[j] = -worst[j];
  for (long k = 1; k <= n + 1; ++k) {
    const double* v = Vertex(fw, k);
    for (long j = 0; j < n; ++j) c[j] = c[j] + v[j];
  }
  for (long j = 0; j < n; ++j) c[j] = c[j] / static_cast<double>(n);
}

double Store_Vertex(modOstrivel& fw, MinimiserState& st, const double* point, double value) {
  const long n = fw.NAdj;
  // Overwrites the worst vertex; IHi itself is not recomputed here.
  double* v = Vertex(fw, st.IHi);
  for (long j = 0; j < n; ++j) v[j] = point[j];
  return value;
}

void Step_Simplex(modOstrivel& fw, MinimiserState& st, const PackedObjective& f) {
  const long n = fw.NAdj;
  const double* c = Vertex(fw, st.ICentroid);
  double* trial = &fw.TrialVertex(0) + 1;

  // Reflection of the worst vertex through the centroid.
  {
    const double* w = Vertex(fw, st.IHi);
    // The reflected point is c + (c - w).
    for (long j = 0; j < n; ++j) trial[j] = 2 * c[j] - w[j];
  }
  st.TrialValue = f(trial);
  long improved = 0;
  // Counts the vertices strictly worse than the trial, the worst one included, so improved is n +
  // 1 only when the trial beats every vertex, and 0 when it is no better than the worst.
  for (long k = 1; k <= n + 1; ++k)
    if (st.TrialValue < fw.SimplexY(k)) ++improved;
  st.ImprovedCount = static_cast<int16_t>(improved);
  st.LastAction = kReflection;

  if (improved == n + 1) {
    // Better than every vertex: try going twice as far.
    double* ext = &fw.ExpansionVertex(0) + 1;
    // ext = c + 2(trial - c), twice the reflection's distance from the centroid.
    for (long j = 0; j < n; ++j) ext[j] = 2 * trial[j] - c[j];
    const double extValue = f(ext);
    if (extValue < st.TrialValue) {
      fw.SimplexY(st.IHi) = Store_Vertex(fw, st, ext, extValue);
      st.LastAction = kExtension;
    } else {
      fw.SimplexY(st.IHi) = Store_Vertex(fw, st, trial, st.TrialValue);
    }
    return;
  }
  // A trial beating at least two vertices is not the new worst, so it is kept without contracting.
  if (improved >= 2) {
    fw.SimplexY(st.IHi) = Store_Vertex(fw, st, trial, st.TrialValue);
    return;
  }
  if (improved == 1) {
    // When only the worst is beaten, the reflection replaces it and the contraction below works
    // from the reflected point; when none is beaten, the old worst stays and LastAction is
    // cleared.
    fw.SimplexY(st.IHi) = Store_Vertex(fw, st, trial, st.TrialValue);
  } else {
    st.LastAction = "";
  }

  // Contraction halfway from the centroid towards column IHi as it now stands.
  {
    const double* w = Vertex(fw, st.IHi);
    for (long j = 0; j < n; ++j) trial[j] = 0.5 * c[j] + 0.5 * w[j];
  }
  st.TrialValue = f(trial);
  // Only the improved == 1 path still carries kReflection here, which selects the combined labels.
  const bool reflected = st.LastAction == kReflection;
  // SimplexY(IHi) is the reflected value after improved == 1, and the old worst's value otherwise.
  if (st.TrialValue < fw.SimplexY(st.IHi)) {
    fw.SimplexY(st.IHi) = Store_Vertex(fw, st, trial, st.TrialValue);
    st.LastAction = reflected ? kReflectionContraction : kContraction;
    return;
  }

  // Reduction: every vertex halfway towards the best one.
  st.LastAction = reflected ? kReflectionReduction : kReduction;
  // Shrinks towards vertex ILo as found before this move; each moved vertex is re-evaluated, n
  // calls in all.
  const double* best = Vertex(fw, st.ILo);
  for (long k = 1; k <= n + 1; ++k) {
    if (k == st.ILo) continue;
    double* v = Vertex(fw, k);
    // For example, v = 4 and best = 2 gives 0.5 * 2 + 2 = 3.
    for (long j = 0; j < n; ++j) v[j] = 0.5 * (v[j] - best[j]) + best[j];
    fw.SimplexY(k) = f(v);
  }
}

// The moves over the application's framework module, with the counted
// evaluation sequence as their objective.
PackedObjective Counted_Objective(App& app) {
  // Captures app by reference, so the returned objective must not outlive it.
  return [&app](const double* x) { return EvaluationSequence(app).Counted(x); };
}
double* Vertex(App& app, long k) { return Vertex(app.fw, k); }
void Build_InitialSimplex(App& app, MinimiserState& st) {
  Build_InitialSimplex(app.fw, st, Counted_Objective(app));
}
void Copy_FirstVertex(App& app, MinimiserState& st) { Copy_FirstVertex(app.fw, st); }
void Find_Centroid(App& app, MinimiserState& st) { Find_Centroid(app.fw, st); }
double Store_Vertex(App& app, MinimiserState& st, const double* point, double value) {
  return Store_Vertex(app.fw, st, point, value);
}
void Step_Simplex(App& app, MinimiserState& st) { Step_Simplex(app.fw, st, Counted_Objective(app)); }

bool Simplex_ArraysFit(const modOstrivel& fw) {
  const long n = fw.NAdj;
  // Column n + 2 must exist for the centroid, SimplexY must reach n + 1 for the vertices, and rows
  // 0..n must exist for coordinates 1..n.
  return fw.SimplexP.LBound(1) == 0 && fw.SimplexP.UBound(1) >= n && fw.SimplexP.LBound(2) == 0 &&
         fw.SimplexP.UBound(2) >= n + 2 && fw.SimplexY.LBound() == 0 &&
         fw.SimplexY.UBound() >= n + 1 && fw.TrialVertex.LBound() == 0 &&
         fw.TrialVertex.UBound() >= n && fw.ExpansionVertex.LBound() == 0 &&
         fw.ExpansionVertex.UBound() >= n && fw.WorkParams.LBound() == 0 &&
         fw.WorkParams.UBound() >= fw.NPar && fw.ParValue.UBound() >= fw.NPar;
}

void Fresh_SimplexArrays(modOstrivel& fw) {
  // A held simplex keeps its array and vertices; otherwise SimplexP is resized for NPar.
  if (fw.MinArraysReady == 0) fw.SimplexP.ReDim(0, fw.NPar, 0, fw.NPar + 2);
}

void Size_SimplexArrays(modOstrivel& fw) {
  // Taking the larger of NPar and NAdj meets the NAdj bounds that Simplex_ArraysFit checks, even
  // when NAdj exceeds NPar.
  const long n = fw.NPar > fw.NAdj ? fw.NPar : fw.NAdj;
  fw.SimplexP.ReDim(0, n, 0, n + 2);
  fw.SimplexY.ReDim(0, n + 1);
  fw.TrialVertex.ReDim(0, n);
  fw.ExpansionVertex.ReDim(0, n);
  fw.WorkParams.ReDim(0, fw.NPar);
}

}  // namespace ostrivel
