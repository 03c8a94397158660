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

}  // namespace ostrivel
