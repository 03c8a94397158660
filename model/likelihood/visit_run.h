#pragma once
// One brood's visits of a per-visit array as a plain run, indexed by the
// visit number (bounds checked once, when the run is taken).
#include "model/layout.h"
#include "model/modTALIV.h"

namespace ostrivel {

template <class T>
struct VisitRun {
  T* first;
  long lo;
  T& operator[](long visit) const { return first[visit - lo]; }
};

template <class T>
VisitRun<T> RunOf(VisitArray<T>& a, long brood, long year) {
  return {a.Visits(brood, year), a.VisitLo()};
}

// The same run through a brood's place in the layout (NestLayout::PlaceOf).
template <class T>
VisitRun<T> RunOf(VisitArray<T>& a, const NestLayout::Place& p) {
  return {a.Visits(p), a.VisitLo()};
}

// Where brood b of a year stands in the layout of the per-visit arrays.
inline NestLayout::Place PlaceOf(const modTALIV& m, long b, long y) {
  const NestLayout* layout = m.ObsCount.Layout();
  if (layout) return layout->PlaceOf(b, y);
  NestLayout::Place p;
  p.b = b;
  p.year = y;
  return p;
}

}  // namespace ostrivel
