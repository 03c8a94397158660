#pragma once
// One brood's visits of a per-visit array as a plain run, indexed by the
// visit number (bounds checked once, when the run is taken), and one brood's
// runs and per-brood figures of the likelihood's arrays, found together.
#include <cstdint>

#include "model/layout.h"
#include "model/modTALIV.h"

namespace ostrivel {

// Visits from 1 on: an array's visit 0, where it has one, is not reached
// through a run.
template <class T>
struct VisitRun {
  T* one;  // visit 1
  T& operator[](long visit) const { return one[visit - 1]; }
};

template <class T>
VisitRun<T> RunOf(VisitArray<T>& a, long brood, long year) {
  return {a.Visits(brood, year) + (1 - a.VisitLo())};
}

// The same run through a brood's place in the layout (NestLayout::PlaceOf).
template <class T>
VisitRun<T> RunOf(VisitArray<T>& a, const NestLayout::Place& p) {
  return {a.Visits(p) + (1 - a.VisitLo())};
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
// place's offsets into their storage, found once per pass; otherwise each
// run is looked up.
class BroodViews {
 public:
  explicit BroodViews(modTALIV& m) : m_(m), layout_(m.ObsCount.Layout()) {
    bool direct = layout_ != nullptr;
    auto visits = [&](auto& a, long lo) {
      direct = direct && a.Layout() == layout_ && a.VisitLo() == lo;
      return a.Data();
    };
    auto broods = [&](BroodArray<double>& a, long lo) {
      direct = direct && a.Layout() == layout_ && a.BroodLo() == lo && a.Width() == 1;
      return a.Data();
    };
    base_ = Bases{visits(m.VisitAge, 1),
                  visits(m.VisitPredRandom, 1),
                  visits(m.VisitPredCorr, 1),
                  visits(m.VisitPred, 1),
                  visits(m.VisitCorrWeight, 1),
                  visits(m.VisitCorrWeight2, 1),
                  visits(m.VisitVarRandom, 1),
                  visits(m.VisitVarCorr, 1),
                  visits(m.VisitDeviance, 1),
                  visits(m.ObsCount, 1),
                  visits(m.Stage, 0),
                  visits(m.VisitDay, 1),
                  broods(m.PredHatched, 0),
                  broods(m.PredHatchedRandom, 0),
                  broods(m.PredHatchedCorr, 0),
                  broods(m.BroodCorrWeight, 1),
                  broods(m.HatchSpanTermA, 0),
                  broods(m.HatchSpanTermB, 0),
                  broods(m.HatchSpanTermC, 0),
                  broods(m.HatchSpanTermD, 0)};
    direct_ = direct;
  }

  BroodView Of(long b, long y) const {
    BroodView v;
    v.place = layout_ ? layout_->PlaceOf(b, y) : PlaceOf(m_, b, y);
    const auto& p = v.place;
    if (direct_ && p.g >= 0) {
      v.nv = layout_->VisitCount(p.g);
      const std::int64_t at = p.visit[1];
      v.age = {base_.age + at};
      v.pr = {base_.pr + at};
      v.pc = {base_.pc + at};
      v.pred = {base_.pred + at};
      v.cw = {base_.cw + at};
      v.cw2 = {base_.cw2 + at};
      v.vr = {base_.vr + at};
      v.vc = {base_.vc + at};
      v.dev = {base_.dev + at};
      v.obs = {base_.obs + at};
      v.day = {base_.day + at};
      v.st = {base_.st + p.visit[0] + 1};
      const std::int64_t b0 = p.brood[0];
      v.hatched = base_.hatched + b0;
      v.hatchedR = base_.hatchedR + b0;
      v.hatchedC = base_.hatchedC + b0;
      v.spanA = base_.spanA + b0;
      v.spanB = base_.spanB + b0;
      v.spanC = base_.spanC + b0;
      v.spanD = base_.spanD + b0;
      v.wE = base_.wE + p.brood[1];
      return v;
    }
    auto& m = m_;
    v.nv = m.ObsCount.VisitHi(b, y);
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
  struct Bases {
    double *age, *pr, *pc, *pred, *cw, *cw2, *vr, *vc, *dev;
    int16_t *obs, *st, *day;
    double *hatched, *hatchedR, *hatchedC, *wE, *spanA, *spanB, *spanC, *spanD;
  };
  modTALIV& m_;
  const NestLayout* layout_;
  Bases base_{};
  bool direct_ = false;
};

}  // namespace ostrivel
