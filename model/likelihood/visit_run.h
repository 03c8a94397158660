#pragma once
// One brood's visits of a per-visit array as a plain run, indexed by the
// visit number (bounds checked once, when the run is taken), and one brood's
// runs and per-brood figures of the likelihood's arrays, found together.
#include <cstdint>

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

// One brood's data and predictions as the likelihood reads and writes them.
struct BroodView {
  NestLayout::Place place;
  long nv = 0;  // the brood's visits
  VisitRun<double> age, pr, pc, pred, cw, cw2, vr, vc, dev;
  VisitRun<int16_t> obs, st, day;
  double *hatched, *hatchedR, *hatchedC, *wE;
  double *spanA, *spanB, *spanC, *spanD;
};

// The likelihood's arrays of one pass. When every one of them stores the
// layout of the counts (as the reader sizes them), a brood's runs are its
// place's offsets into their storage; otherwise each run is looked up.
class BroodViews {
 public:
  explicit BroodViews(modTALIV& m) : m_(m) {
    const NestLayout* layout = m.ObsCount.Layout();
    direct_ = layout != nullptr;
    auto visits = [&](auto& a, long lo) {
      direct_ = direct_ && a.Layout() == layout && a.VisitLo() == lo;
    };
    for (auto* a : {&m.VisitAge, &m.VisitPredRandom, &m.VisitPredCorr, &m.VisitPred,
                    &m.VisitCorrWeight, &m.VisitCorrWeight2, &m.VisitVarRandom, &m.VisitVarCorr,
                    &m.VisitDeviance})
      visits(*a, 1);
    visits(m.ObsCount, 1);
    visits(m.VisitDay, 1);
    visits(m.Stage, 0);
    for (auto* a : {&m.PredHatched, &m.PredHatchedRandom, &m.PredHatchedCorr,
                    &m.HatchSpanTermA, &m.HatchSpanTermB, &m.HatchSpanTermC, &m.HatchSpanTermD})
      direct_ = direct_ && a->Layout() == layout && a->BroodLo() == 0 && a->Width() == 1;
    direct_ = direct_ && m.BroodCorrWeight.Layout() == layout && m.BroodCorrWeight.BroodLo() == 1 &&
              m.BroodCorrWeight.Width() == 1;
  }

  BroodView Of(long b, long y) const {
    auto& m = m_;
    BroodView v;
    v.place = PlaceOf(m, b, y);
    const auto& p = v.place;
    v.nv = m.ObsCount.VisitHi(b, y);
    if (direct_ && p.g >= 0) {
      const auto at = [&](auto& a) { return VisitRunOf(a, p.visit[1], 1); };
      v.age = at(m.VisitAge);
      v.pr = at(m.VisitPredRandom);
      v.pc = at(m.VisitPredCorr);
      v.pred = at(m.VisitPred);
      v.cw = at(m.VisitCorrWeight);
      v.cw2 = at(m.VisitCorrWeight2);
      v.vr = at(m.VisitVarRandom);
      v.vc = at(m.VisitVarCorr);
      v.dev = at(m.VisitDeviance);
      v.obs = at(m.ObsCount);
      v.day = at(m.VisitDay);
      v.st = VisitRunOf(m.Stage, p.visit[0], 0);
      const auto slot0 = static_cast<std::size_t>(p.brood[0]);
      v.hatched = m.PredHatched.Data() + slot0;
      v.hatchedR = m.PredHatchedRandom.Data() + slot0;
      v.hatchedC = m.PredHatchedCorr.Data() + slot0;
      v.spanA = m.HatchSpanTermA.Data() + slot0;
      v.spanB = m.HatchSpanTermB.Data() + slot0;
      v.spanC = m.HatchSpanTermC.Data() + slot0;
      v.spanD = m.HatchSpanTermD.Data() + slot0;
      v.wE = m.BroodCorrWeight.Data() + static_cast<std::size_t>(p.brood[1]);
      return v;
    }
    v.age = RunOf(m.VisitAge, p);
    v.pr = RunOf(m.VisitPredRandom, p);
    v.pc = RunOf(m.VisitPredCorr, p);
    v.pred = RunOf(m.VisitPred, p);
    v.cw = RunOf(m.VisitCorrWeight, p);
    v.cw2 = RunOf(m.VisitCorrWeight2, p);
    v.vr = RunOf(m.VisitVarRandom, p);
    v.vc = RunOf(m.VisitVarCorr, p);
    v.dev = RunOf(m.VisitDeviance, p);
    v.obs = RunOf(m.ObsCount, p);
    v.day = RunOf(m.VisitDay, p);
    v.st = RunOf(m.Stage, p);
    v.hatched = &m.PredHatched.Slot(p);
    v.hatchedR = &m.PredHatchedRandom.Slot(p);
    v.hatchedC = &m.PredHatchedCorr.Slot(p);
    v.spanA = &m.HatchSpanTermA.Slot(p);
    v.spanB = &m.HatchSpanTermB.Slot(p);
    v.spanC = &m.HatchSpanTermC.Slot(p);
    v.spanD = &m.HatchSpanTermD.Slot(p);
    v.wE = &m.BroodCorrWeight.Slot(p);
    return v;
  }

 private:
  template <class T>
  static VisitRun<T> VisitRunOf(VisitArray<T>& a, std::int64_t start, long lo) {
    return {a.Data() + start, lo};
  }
  modTALIV& m_;
  bool direct_ = false;
};

}  // namespace ostrivel
