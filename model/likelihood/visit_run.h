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

class BroodViews;

// One brood's data and predictions as the likelihood reads and writes them:
// each run or per-brood figure is found when asked for.
struct BroodView {
  NestLayout::Place place;
  long nv = 0;  // the brood's visits
  const BroodViews* views = nullptr;
  bool direct = false;  // the arrays share the counts' layout: runs are offsets

  VisitRun<double> age() const;
  VisitRun<double> pr() const;
  VisitRun<double> pc() const;
  VisitRun<double> pred() const;
  VisitRun<double> cw() const;
  VisitRun<double> cw2() const;
  VisitRun<double> vr() const;
  VisitRun<double> vc() const;
  VisitRun<double> dev() const;
  VisitRun<int16_t> obs() const;
  VisitRun<int16_t> st() const;
  VisitRun<int16_t> day() const;
  double* hatched() const;
  double* hatchedR() const;
  double* hatchedC() const;
  double* wE() const;
  double* spanA() const;
  double* spanB() const;
  double* spanC() const;
  double* spanD() const;

 private:
  template <class T>
  VisitRun<T> Run(T* base, VisitArray<T>& array, int lo) const;
  double* Figure(double* base, BroodArray<double>& array, int lo) const;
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

  // (A view's place is formed where the view is, never copied into it: a copy
  // made just after the place's fields were stored would wait on them.)
  BroodView Of(long b, long y) const {
    BroodView v{layout_ ? layout_->PlaceOf(b, y) : PlaceOf(m_, b, y), 0, this, false};
    v.direct = direct_ && v.place.g >= 0;
    v.nv = v.direct ? layout_->VisitCount(v.place.g) : m_.ObsCount.VisitHi(b, y);
    return v;
  }

  // Whether every array shares the counts' layout.
  bool Direct() const { return direct_; }

  // f(view) for every brood in the passes' order (years FirstYear To
  // LastYear, broods 1 To NBroodsInYear), with the module's CurrentYear and
  // CurrentBrood set as each is reached. Where the arrays share the layout,
  // a year's stored broods are placed from the year's data, found once.
  template <class F>
  void ForEach(F&& f) const {
    for (long y = m_.FirstYear; y <= m_.LastYear; ++y) {
      m_.CurrentYear = static_cast<int16_t>(y);
      const long nb = m_.NBroodsInYear(y);
      const NestLayout::Year* year = direct_ && layout_->InYears(y) ? &layout_->YearOf(y) : nullptr;
      const long stored = year ? year->broods : 0;
      for (long b = 1; b <= nb; ++b) {
        m_.CurrentBrood = static_cast<int16_t>(b);
        if (b <= stored) {
          const long g = year->first + b - 1;
          f(BroodView{layout_->PlaceIn(*year, b, y), layout_->VisitCount(g), this, true});
        } else {
          f(Of(b, y));
        }
      }
    }
  }

 private:
  friend struct BroodView;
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

// A run of visits 1 on: an offset from the base where the layout is shared
// (visit 0 of an array that has one lies just before it), else looked up.
template <class T>
VisitRun<T> BroodView::Run(T* base, VisitArray<T>& array, int lo) const {
  if (direct) return {base + place.visit[lo] + (1 - lo)};
  return RunOf(array, place);
}
// A per-brood figure: at the brood's slot where the layout is shared, else
// looked up.
inline double* BroodView::Figure(double* base, BroodArray<double>& array, int lo) const {
  if (direct) return base + place.brood[lo];
  return &array.Slot(place);
}

inline VisitRun<double> BroodView::age() const {
  return Run(views->base_.age, views->m_.VisitAge, 1);
}
inline VisitRun<double> BroodView::pr() const {
  return Run(views->base_.pr, views->m_.VisitPredRandom, 1);
}
inline VisitRun<double> BroodView::pc() const {
  return Run(views->base_.pc, views->m_.VisitPredCorr, 1);
}
inline VisitRun<double> BroodView::pred() const {
  return Run(views->base_.pred, views->m_.VisitPred, 1);
}
inline VisitRun<double> BroodView::cw() const {
  return Run(views->base_.cw, views->m_.VisitCorrWeight, 1);
}
inline VisitRun<double> BroodView::cw2() const {
  return Run(views->base_.cw2, views->m_.VisitCorrWeight2, 1);
}
inline VisitRun<double> BroodView::vr() const {
  return Run(views->base_.vr, views->m_.VisitVarRandom, 1);
}
inline VisitRun<double> BroodView::vc() const {
  return Run(views->base_.vc, views->m_.VisitVarCorr, 1);
}
inline VisitRun<double> BroodView::dev() const {
  return Run(views->base_.dev, views->m_.VisitDeviance, 1);
}
inline VisitRun<int16_t> BroodView::obs() const {
  return Run(views->base_.obs, views->m_.ObsCount, 1);
}
inline VisitRun<int16_t> BroodView::st() const {
  return Run(views->base_.st, views->m_.Stage, 0);
}
inline VisitRun<int16_t> BroodView::day() const {
  return Run(views->base_.day, views->m_.VisitDay, 1);
}
inline double* BroodView::hatched() const {
  return Figure(views->base_.hatched, views->m_.PredHatched, 0);
}
inline double* BroodView::hatchedR() const {
  return Figure(views->base_.hatchedR, views->m_.PredHatchedRandom, 0);
}
inline double* BroodView::hatchedC() const {
  return Figure(views->base_.hatchedC, views->m_.PredHatchedCorr, 0);
}
inline double* BroodView::wE() const {
  return Figure(views->base_.wE, views->m_.BroodCorrWeight, 1);
}
inline double* BroodView::spanA() const {
  return Figure(views->base_.spanA, views->m_.HatchSpanTermA, 0);
}
inline double* BroodView::spanB() const {
  return Figure(views->base_.spanB, views->m_.HatchSpanTermB, 0);
}
inline double* BroodView::spanC() const {
  return Figure(views->base_.spanC, views->m_.HatchSpanTermC, 0);
}
inline double* BroodView::spanD() const {
  return Figure(views->base_.spanD, views->m_.HatchSpanTermD, 0);
}

}  // namespace ostrivel
