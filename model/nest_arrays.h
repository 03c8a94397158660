#pragma once
// Storage of the nest-visit data: the per-brood arrays (brood, year) and the
// per-visit arrays (brood, visit, year) of the model module.
//
// The arrays take their indices within the documented bounds (brood 1 or 0
// To MaxBroods, visit 1 or 0 To MaxVisits, year FirstYear To LastYear), but
// store only the slots of a NestLayout: the years that hold broods, each with
// its own number of broods, each brood with its own number of visits. Memory
// therefore follows the records read, not the span of years times the
// largest year times the longest brood. A layout can also be dense (every
// year, MaxBroods broods, MaxVisits visits each): simulation designs and test
// fixtures use that.
//
// A slot within the bounds that the layout does not store holds no visit or
// no brood: it reads as the array's empty value (the value it was sized or
// last filled with: -999 for the data after the reader's preparation, 0 for
// Stage), and a value written to it is not kept. Loops should therefore run
// over what is stored: broods 1 To BroodHi(year), visits VisitLo() To
// VisitHi(brood, year). For a dense layout those are MaxBroods and MaxVisits.
//
// One brood's visits are contiguous (visit fastest): Visits(brood, year)
// gives them as a plain pointer for hot loops; element [v - VisitLo()] is
// visit v, for v up to VisitHi(brood, year).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/source_location.h"
#include "platform/runtime/errors.h"

namespace ostrivel {

class NestLayout {
 public:
  // Every year firstYear..lastYear with `broods` broods of `visits` visits each.
  static std::shared_ptr<const NestLayout> Dense(long firstYear, long lastYear, long broods,
                                                 long visits) {
    auto l = std::make_shared<NestLayout>(firstYear, lastYear, broods, visits);
    const long span = l->Span();
    const std::vector<int32_t> each(static_cast<std::size_t>(std::max(0L, broods)),
                                    static_cast<int32_t>(std::max(0L, visits)));
    for (long ys = 0; ys < span; ++ys) l->AddYear(firstYear + ys, each);
    return l;
  }

  // An empty layout with the documented bounds; years are added in any order
  // with AddYear, each at most once.
  NestLayout(long firstYear, long lastYear, long maxBroods, long maxVisits)
      : y0_(firstYear), y1_(lastYear), maxBroods_(maxBroods), maxVisits_(maxVisits),
        years_(static_cast<std::size_t>(std::max(0L, lastYear - firstYear + 1))),
        visitFirst_(1, 0) {}

  // The broods of one year, each given by its number of visits.
  void AddYear(long year, const std::vector<int32_t>& visitsOfBrood) {
    const long ys = year - y0_;
    if (ys < 0 || ys >= Span() || years_[static_cast<std::size_t>(ys)].broods != 0)
      throw rt::SubscriptError("NestLayout::AddYear(" + std::to_string(year) +
                               "): a year outside " + std::to_string(y0_) + " to " +
                               std::to_string(y1_) + " or added twice");
    if (visitsOfBrood.empty()) return;
    if (static_cast<long>(visitsOfBrood.size()) > maxBroods_)
      throw rt::SubscriptError("NestLayout::AddYear(" + std::to_string(year) + "): brood " +
                               std::to_string(visitsOfBrood.size()) + " beyond " +
                               std::to_string(maxBroods_));
    // Global brood numbers run in the order the years were added; the
    // arrays whose broods start at 0 have one more slot in each such year.
    Year& y = years_[static_cast<std::size_t>(ys)];
    const auto n = static_cast<int32_t>(visitsOfBrood.size());
    const auto first = static_cast<int32_t>(visitFirst_.size() - 1);
    y.broods = n;
    y.first = first;
    y.stored[1] = n;
    y.stored[0] = n + 1;
    y.base[1] = first;
    y.base[0] = first + yearsWithBroods_++;
    for (int32_t n : visitsOfBrood) {
      if (n < 0 || n > maxVisits_)
        throw rt::SubscriptError("NestLayout::AddYear(" + std::to_string(year) + "): visit " +
                                 std::to_string(n) + " outside 0 to " +
                                 std::to_string(maxVisits_));
      visitFirst_.push_back(visitFirst_.back() + n);
    }
  }

  long FirstYear() const { return y0_; }
  long LastYear() const { return y1_; }
  long MaxBroods() const { return maxBroods_; }
  long MaxVisits() const { return maxVisits_; }
  long Span() const { return y1_ >= y0_ ? y1_ - y0_ + 1 : 0; }
  long YearsWithBroods() const { return yearsWithBroods_; }
  long Broods() const { return static_cast<long>(visitFirst_.size()) - 1; }
  std::int64_t Visits() const { return visitFirst_.back(); }

  // Broods stored for a year (0 for a year outside the bounds).
  long BroodsIn(long year) const {
    const long ys = year - y0_;
    return ys < 0 || ys >= Span() ? 0 : years_[static_cast<std::size_t>(ys)].broods;
  }
  // Visits stored for brood b of a year (0 when the brood is not stored).
  long VisitsOf(long b, long year) const {
    const long g = Brood(b, year);
    return g < 0 ? 0 : static_cast<long>(visitFirst_[g + 1] - visitFirst_[g]);
  }

  // Slot arithmetic for the arrays below.
  std::size_t BroodSlots(long lo) const {
    return static_cast<std::size_t>(Broods() + (1 - lo) * yearsWithBroods_);
  }
  // Global number of brood b (1..) of a year, or -1 when not stored.
  long Brood(long b, long year) const {
    const long ys = year - y0_;
    if (ys < 0 || ys >= Span() || b < 1) return -1;
    const Year& y = years_[static_cast<std::size_t>(ys)];
    return b > y.broods ? -1 : y.first + b - 1;
  }
  // First visit slot (of visit lo) of global brood g, and its stored visits.
  std::int64_t VisitStart(long g, long lo) const { return visitFirst_[g] + (1 - lo) * g; }
  long VisitCount(long g) const { return static_cast<long>(visitFirst_[g + 1] - visitFirst_[g]); }
  std::size_t VisitSlots(long lo) const {
    return static_cast<std::size_t>(Visits() + (1 - lo) * Broods());
  }
  bool InYears(long year) const { return year >= y0_ && year <= y1_; }

  // Per year of the span: broods stored and the global number of its brood
  // 1; for arrays whose broods start at lo (0 or 1), stored[lo] broods from
  // per-brood slot base[lo].
  struct Year {
    int32_t broods = 0, first = 0;
    int32_t stored[2] = {0, 0}, base[2] = {0, 0};
  };

  // Where brood b of a year is stored, looked up once for every array of the
  // layout (see BroodArray::Slot and VisitArray::Visits): its global number
  // g (-1 when not stored), and for arrays whose first index (brood or
  // visit) is lo, its first visit slot visit[lo] and its brood slot brood[lo].
  struct Place {
    const NestLayout* layout = nullptr;
    long b = 0, year = 0, g = -1;
    std::int64_t visit[2] = {0, 0}, brood[2] = {0, 0};
  };
  Place PlaceOf(long b, long year) const {
    // Formed whole (a place filled in field by field was first cleared).
    const long g = Brood(b, year);
    if (g < 0) return Place{this, b, year, -1, {0, 0}, {0, 0}};
    return PlaceIn(YearOf(year), b, year);
  }
  // The place of brood b (1..y.broods) of a year whose data y is.
  Place PlaceIn(const Year& y, long b, long year) const {
    const long g = y.first + b - 1;
    return Place{this, b, year, g, {VisitStart(g, 0), VisitStart(g, 1)},
                 {y.base[0] + b, y.base[1] + b - 1}};
  }
  // The stored data of a year of the span.
  const Year& YearOf(long year) const {
    return years_[static_cast<std::size_t>(year - y0_)];
  }

  const Year* YearData() const { return years_.data(); }
  const std::int64_t* VisitFirst() const { return visitFirst_.data(); }

 private:
  long y0_, y1_, maxBroods_, maxVisits_;
  std::vector<Year> years_;                // per year of the span
  std::vector<std::int64_t> visitFirst_;   // per global brood, and one past the last
  int32_t yearsWithBroods_ = 0;
};

// A per-brood array: indexed (brood, year) or, with a third dimension,
// (brood, year, k); brood from 0 or 1 To MaxBroods.
template <class T>
class BroodArray {
 public:
  // Dense, over the given bounds (the brood bounds start at 0 or 1).
  void ReDim(long broodLo, long broodHi, long yearLo, long yearHi, const T& fill = T()) {
    ReDim(NestLayout::Dense(yearLo, yearHi, broodHi, 0), broodLo, 0, 0, fill);
  }
  void ReDim(long broodLo, long broodHi, long yearLo, long yearHi, long lo3, long hi3,
             const T& fill = T()) {
    ReDim(NestLayout::Dense(yearLo, yearHi, broodHi, 0), broodLo, lo3, hi3, fill);
  }
  // The broods of a layout.
  void ReDim(std::shared_ptr<const NestLayout> layout, long broodLo, const T& fill = T()) {
    ReDim(std::move(layout), broodLo, 0, 0, fill);
  }
  void ReDim(std::shared_ptr<const NestLayout> layout, long broodLo, long lo3, long hi3,
             const T& fill = T()) {
    if (broodLo != 0 && broodLo != 1)
      throw rt::SubscriptError("BroodArray::ReDim: lower brood bound " + std::to_string(broodLo));
    lo_ = broodLo;
    lo3_ = lo3;
    hi3_ = hi3;
    n3_ = hi3 >= lo3 ? hi3 - lo3 + 1 : 0;
    empty_ = fill;
    v_.assign(layout->BroodSlots(lo_) * static_cast<std::size_t>(n3_), fill);
    layout_ = std::move(layout);
    y0_ = layout_->FirstYear();
    span_ = static_cast<unsigned long>(layout_->Span());
    broodCount_ = static_cast<unsigned long>(std::max(0L, layout_->MaxBroods() - lo_ + 1));
    years_ = layout_->YearData();
  }
  void Erase() {
    layout_.reset();
    v_.clear();
    v_.shrink_to_fit();
    span_ = 0;
    years_ = nullptr;
  }
  void Fill(const T& x) {
    std::fill(v_.begin(), v_.end(), x);
    empty_ = x;
  }

  using Where = rt::SourceLocation;
  T& operator()(long b, long y, Where at = Where::current()) { return At(b, y, lo3_, at); }
  const T& operator()(long b, long y, Where at = Where::current()) const {
    return At(b, y, lo3_, at);
  }
  T& operator()(long b, long y, long k, Where at = Where::current()) { return At(b, y, k, at); }
  const T& operator()(long b, long y, long k, Where at = Where::current()) const {
    return At(b, y, k, at);
  }

  // Bounds in the documented order: 1 brood, 2 year, 3 the third dimension.
  long LBound(int dim = 1) const {
    return dim == 1 ? lo_ : dim == 2 ? (layout_ ? layout_->FirstYear() : 0) : lo3_;
  }
  long UBound(int dim = 1) const {
    if (!layout_) return dim == 3 ? hi3_ : -1;
    return dim == 1 ? layout_->MaxBroods() : dim == 2 ? layout_->LastYear() : hi3_;
  }
  // The last brood stored for a year (0 when none).
  long BroodHi(long year) const { return layout_ ? layout_->BroodsIn(year) : 0; }
  bool Empty() const { return v_.empty(); }
  std::size_t Size() const { return v_.size(); }

  const NestLayout* Layout() const { return layout_.get(); }
  long BroodLo() const { return lo_; }
  long Width() const { return n3_; }  // elements per brood (the third dimension)
  T* Data() { return v_.data(); }
  const T* Data() const { return v_.data(); }

  // The element (b, year) of a place (b of year), as operator() gives it,
  // without a second lookup when the place is of this array's layout.
  T& Slot(const NestLayout::Place& p, Where at = Where::current()) {
    if (p.layout != layout_.get() || p.g < 0) return (*this)(p.b, p.year, at);
    return v_[static_cast<std::size_t>(p.brood[lo_]) * static_cast<std::size_t>(n3_)];
  }

 private:
  // The stored element, nullptr for a slot not stored; SubscriptError
  // outside the bounds.
  const T* Find(long b, long y, long k, const Where& at) const {
    const auto ys = static_cast<unsigned long>(y - y0_);
    const auto bi = static_cast<unsigned long>(b - lo_);
    const auto ki = static_cast<unsigned long>(k - lo3_);
    if (ys >= span_ || bi >= broodCount_ || ki >= static_cast<unsigned long>(n3_))
      Throw(b, y, k, at);
    const NestLayout::Year& yr = years_[ys];
    if (bi >= static_cast<unsigned long>(yr.stored[lo_])) return nullptr;
    const auto slot = static_cast<std::size_t>(yr.base[lo_]) + bi;
    return &v_[slot * static_cast<std::size_t>(n3_) + ki];
  }
  T& At(long b, long y, long k, const Where& at) {
    const T* p = Find(b, y, k, at);
    return p ? const_cast<T&>(*p) : (scratch_ = empty_);
  }
  const T& At(long b, long y, long k, const Where& at) const {
    const T* p = Find(b, y, k, at);
    return p ? *p : empty_;
  }
  [[noreturn, gnu::cold, gnu::noinline]] void Throw(long b, long y, long k,
                                                    const Where& at) const {
    rt::ThrowSubscript(
        "(brood " + std::to_string(b) + ", year " + std::to_string(y) + ", " +
            std::to_string(k) + ")",
        "(brood " + std::to_string(lo_) + " to " + std::to_string(UBound(1)) + ", year " +
            std::to_string(LBound(2)) + " to " + std::to_string(UBound(2)) + ", " +
            std::to_string(lo3_) + " to " + std::to_string(hi3_) + ")",
        at);
  }
  std::shared_ptr<const NestLayout> layout_;
  long lo_ = 1, lo3_ = 0, hi3_ = 0, n3_ = 1;
  // From the layout, for the bounds checks of every access.
  long y0_ = 0;
  unsigned long span_ = 0, broodCount_ = 0;
  const NestLayout::Year* years_ = nullptr;
  T empty_{}, scratch_{};
  std::vector<T> v_;
};

// A per-visit array: indexed (brood, visit, year), visit from 0 or 1 To
// MaxVisits, brood 1 To MaxBroods; one brood's visits contiguous.
template <class T>
class VisitArray {
 public:
  // Dense, over the given bounds (broods start at 1).
  void ReDim(long broodLo, long broodHi, long visitLo, long visitHi, long yearLo, long yearHi,
             const T& fill = T()) {
    if (broodLo != 1)
      throw rt::SubscriptError("VisitArray::ReDim: lower brood bound " + std::to_string(broodLo));
    ReDim(NestLayout::Dense(yearLo, yearHi, broodHi, visitHi), visitLo, fill);
  }
  // The visits of a layout.
  void ReDim(std::shared_ptr<const NestLayout> layout, long visitLo, const T& fill = T()) {
    if (visitLo != 0 && visitLo != 1)
      throw rt::SubscriptError("VisitArray::ReDim: lower visit bound " + std::to_string(visitLo));
    lo_ = visitLo;
    empty_ = fill;
    v_.assign(layout->VisitSlots(lo_), fill);
    layout_ = std::move(layout);
    y0_ = layout_->FirstYear();
    span_ = static_cast<unsigned long>(layout_->Span());
    broodMax_ = static_cast<unsigned long>(std::max(0L, layout_->MaxBroods()));
    visitCount_ = static_cast<unsigned long>(std::max(0L, layout_->MaxVisits() - lo_ + 1));
    years_ = layout_->YearData();
    visitFirst_ = layout_->VisitFirst();
  }
  void Erase() {
    layout_.reset();
    v_.clear();
    v_.shrink_to_fit();
    span_ = 0;
    years_ = nullptr;
    visitFirst_ = nullptr;
  }
  void Fill(const T& x) {
    std::fill(v_.begin(), v_.end(), x);
    empty_ = x;
  }

  using Where = rt::SourceLocation;
  T& operator()(long brood, long visit, long year, Where at = Where::current()) {
    const T* p = Find(brood, visit, year, at);
    return p ? const_cast<T&>(*p) : (scratch_ = empty_);
  }
  const T& operator()(long brood, long visit, long year, Where at = Where::current()) const {
    const T* p = Find(brood, visit, year, at);
    return p ? *p : empty_;
  }

  // Bounds in the documented order: 1 brood, 2 visit, 3 year.
  long LBound(int dim = 1) const {
    return dim == 1 ? 1 : dim == 2 ? lo_ : (layout_ ? layout_->FirstYear() : 0);
  }
  long UBound(int dim = 1) const {
    if (!layout_) return -1;
    return dim == 1 ? layout_->MaxBroods() : dim == 2 ? layout_->MaxVisits() : layout_->LastYear();
  }
  long VisitLo() const { return lo_; }
  const NestLayout* Layout() const { return layout_.get(); }
  T* Data() { return v_.data(); }
  const T* Data() const { return v_.data(); }
  // The size of the visit dimension (VisitLo To MaxVisits).
  long VisitCount() const { return layout_ ? layout_->MaxVisits() - lo_ + 1 : 0; }
  bool Empty() const { return v_.empty(); }
  // Slots stored.
  std::size_t Size() const { return v_.size(); }

  // The last brood stored for a year (0 when none), and the last visit
  // stored for a brood (VisitLo - 1 when none).
  long BroodHi(long year) const { return layout_ ? layout_->BroodsIn(year) : 0; }
  long VisitHi(long brood, long year) const {
    return layout_ ? layout_->VisitsOf(brood, year) : lo_ - 1;
  }

  // The visits of one brood, contiguous: element [v - VisitLo()] is visit v,
  // for v up to VisitHi(brood, year). A brood within the bounds that is not
  // stored gives a run of one empty element.
  T* Visits(long brood, long year, Where at = Where::current()) {
    const long g = Check(brood, lo_, year, at);
    if (g < 0) return &(scratch_ = empty_);
    return v_.data() + Start(g);
  }
  const T* Visits(long brood, long year, Where at = Where::current()) const {
    const long g = Check(brood, lo_, year, at);
    if (g < 0) return &empty_;
    return v_.data() + Start(g);
  }
  // The visits of a place's brood, as Visits(b, year) gives them, without a
  // second lookup when the place is of this array's layout.
  T* Visits(const NestLayout::Place& p, Where at = Where::current()) {
    if (p.layout != layout_.get() || p.g < 0) return Visits(p.b, p.year, at);
    return v_.data() + p.visit[lo_];
  }
  const T* Visits(const NestLayout::Place& p, Where at = Where::current()) const {
    if (p.layout != layout_.get() || p.g < 0) return Visits(p.b, p.year, at);
    return v_.data() + p.visit[lo_];
  }

 private:
  // The global brood number, -1 when the brood is not stored; SubscriptError
  // outside the bounds.
  long Check(long brood, long visit, long year, const Where& at) const {
    const auto ys = static_cast<unsigned long>(year - y0_);
    if (ys >= span_ || static_cast<unsigned long>(brood - 1) >= broodMax_ ||
        static_cast<unsigned long>(visit - lo_) >= visitCount_)
      Throw(brood, visit, year, at);
    const NestLayout::Year& yr = years_[ys];
    return brood > yr.broods ? -1 : yr.first + brood - 1;
  }
  // The slot of visit lo of global brood g.
  std::size_t Start(long g) const {
    return static_cast<std::size_t>(visitFirst_[g] + (1 - lo_) * g);
  }
  [[noreturn, gnu::cold, gnu::noinline]] void Throw(long brood, long visit, long year,
                                                    const Where& at) const {
    rt::ThrowSubscript(
        "(brood " + std::to_string(brood) + ", visit " + std::to_string(visit) + ", year " +
            std::to_string(year) + ")",
        "(brood 1 to " + std::to_string(UBound(1)) + ", visit " + std::to_string(lo_) +
            " to " + std::to_string(UBound(2)) + ", year " + std::to_string(LBound(3)) +
            " to " + std::to_string(UBound(3)) + ")",
        at);
  }
  const T* Find(long brood, long visit, long year, const Where& at) const {
    const long g = Check(brood, visit, year, at);
    if (g < 0 || visit > visitFirst_[g + 1] - visitFirst_[g]) return nullptr;
    return &v_[Start(g) + static_cast<std::size_t>(visit - lo_)];
  }
  std::shared_ptr<const NestLayout> layout_;
  long lo_ = 1;
  // From the layout, for the bounds checks of every access.
  long y0_ = 0;
  unsigned long span_ = 0, broodMax_ = 0, visitCount_ = 0;
  const NestLayout::Year* years_ = nullptr;
  const std::int64_t* visitFirst_ = nullptr;
  T empty_{}, scratch_{};
  std::vector<T> v_;
};

}  // namespace ostrivel
