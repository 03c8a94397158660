// Making the interval plan of a data set (see interval_plan.h for the rule).
#include "model/likelihood/interval_plan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <bit>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "model/layout.h"
#include "model/modTALIV.h"

namespace ostrivel {

namespace {

// A class's key: what it is (the first word) and the data it comes from, in
// N words (those a kind of class does not use are 0).
template <std::size_t N>
using Key = std::array<std::uint64_t, N>;

std::uint64_t Mix(std::uint64_t x) {
  x ^= x >> 33;
  x *= 0xFF51AFD7ED558CCDull;
  x ^= x >> 33;
  x *= 0xC4CEB9FE1A85EC53ull;
  return x ^ (x >> 33);
}

// Each word is folded (the words of whole-numbered doubles differ in their
// high bits only) and multiplied on its own, so the words' products do not
// wait for one another; their sum is mixed once, so that every bit reaches
// the low bits the table is indexed by.
template <std::size_t N>
std::uint64_t Hash(const Key<N>& k) {
  static constexpr std::uint64_t kOdd[7] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full,
                                            0x165667B19E3779F9ull, 0xD6E8FEB86659FD93ull,
                                            0xFF51AFD7ED558CCDull, 0xC4CEB9FE1A85EC53ull,
                                            0x94D049BB133111EBull};
  static_assert(N <= 7);
  std::uint64_t h = 0;
  for (std::size_t i = 0; i < N; ++i) h += (k[i] ^ (k[i] >> 32)) * kOdd[i];
  return Mix(h);
}

// The numbers given to the keys of one kind of class, in the order met: an
// open-addressing table (linear probing, at most half full) of the keys'
// numbers and hashes, the keys in the order met. The numbers depend on the
// order the keys are met in alone, not on the hash.
template <std::size_t N>
class Numbers {
 public:
  std::int32_t Of(const Key<N>& key) {
    if (2 * (keys_.size() + 1) > slots_.size()) Grow();
    const std::size_t mask = slots_.size() - 1;
    const std::uint64_t hash = Hash(key);
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (s.id < 0) {
        s = {static_cast<std::int32_t>(keys_.size()), tag};
        keys_.push_back(key);
        return s.id;
      }
      if (s.tag == tag && Equal(keys_[static_cast<std::size_t>(s.id)], key)) return s.id;
    }
  }
  std::size_t Count() const { return keys_.size(); }
  // Room for up to n keys: taken but not touched, so that the keys are never
  // copied to a larger room.
  void Reserve(std::size_t n) { keys_.reserve(n); }

 private:
  struct Slot {
    std::int32_t id = -1;
    std::uint32_t tag = 0;  // the hash's high half
  };
  static bool Equal(const Key<N>& a, const Key<N>& b) {
    bool same = true;  // (no call to memcmp for a few words)
    for (std::size_t i = 0; i < N; ++i) same &= a[i] == b[i];
    return same;
  }
  void Grow() {
    slots_.assign(std::max<std::size_t>(64, 2 * slots_.size()), Slot{});
    keys_.reserve(slots_.size() / 2);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t id = 0; id < keys_.size(); ++id) {
      const std::uint64_t hash = Hash(keys_[id]);
      std::size_t i = hash & mask;
      while (slots_[i].id >= 0) i = (i + 1) & mask;
      slots_[i] = {static_cast<std::int32_t>(id), static_cast<std::uint32_t>(hash >> 32)};
    }
  }
  std::vector<Slot> slots_;
  std::vector<Key<N>> keys_;
};

std::uint64_t W(double x) { return std::bit_cast<std::uint64_t>(x); }
std::uint64_t W(std::int64_t x) { return static_cast<std::uint64_t>(x); }

// What a key's first word says.
enum Tag : std::uint64_t {
  kClutchKnown = 1,
  kClutchUnknown,
  kYoungKnown,
  kYoungFromHatchR,
  kYoungFromHatchC,
  kYoungUnknown,
  kEggOutcome,
  kJuvenileOutcome,
  kSpanOutcome,
  kVisitPair,
  kTerms
};

// An age j standing for the hatch (age j >= 0: the clutch stage runs up to
// hatch whatever the age).
constexpr double kHatch = 1E+300;

// One brood's visits 1 To nv as the plan reads them ([j] is visit j), read
// once from the arrays' runs.
struct BroodVisits {
  std::vector<double> age;
  std::vector<std::int16_t> count, day, stage;
  void Read(const modTALIV& m, const NestLayout::Place& p, long nv) {
    Copy(m.VisitAge, p, nv, age);
    Copy(m.ObsCount, p, nv, count);
    Copy(m.VisitDay, p, nv, day);
    Copy(m.Stage, p, nv, stage);
  }

 private:
  template <class T>
  static void Copy(const VisitArray<T>& a, const NestLayout::Place& p, long nv,
                   std::vector<T>& out) {
    out.resize(static_cast<std::size_t>(nv + 1));
    if (nv < 1) return;
    if (a.Layout() == p.layout) {
      const T* run = a.Visits(p);  // (visit j is run[j - VisitLo])
      const long lo = a.VisitLo();
      for (long j = 1; j <= nv; ++j) out[static_cast<std::size_t>(j)] = run[j - lo];
    } else {
      for (long j = 1; j <= nv; ++j) out[static_cast<std::size_t>(j)] = a(p.b, j, p.year);
    }
  }
};

// The visits of brood b of year y the class-wise pass covers (see the rule
// in interval_plan.h), 1 To the last one of a stage, or -1 when it does not
// cover the brood: egg visits, then juvenile visits; on a stage of known
// ages every age known, rising and of the stage (eggs before age 0), on a
// stage of unknown ages every age unknown; counts known or missing;
// covariates finite. Visits after the last of a stage (unused slots of a
// sized array) have no age and no count: they end no interval and start none.
long Covered(const modTALIV& m, long b, long y, long nv, const BroodVisits& v) {
  const bool known[2] = {m.ClutchAgeKnown(b, y) != 0, m.BroodAgeKnown(b, y) != 0};
  for (long k = 1; k <= m.NCov; ++k)
    if (!std::isfinite(m.CovValue(b, y, k))) return -1;
  auto staged = [&](long j) {
    const int st = v.stage[static_cast<std::size_t>(j)];
    return st == -1 || st == 1;
  };
  long last = nv;
  while (last >= 1 && !staged(last)) {
    const auto j = static_cast<std::size_t>(last);
    if (v.count[j] != kMissing || v.age[j] != kMissing) return -1;
    --last;
  }
  int stage = -1;
  double age = -HUGE_VAL;
  for (long j = 1; j <= last; ++j) {
    const auto at = static_cast<std::size_t>(j);
    const int st = v.stage[at];
    if (!staged(j) || st < stage) return -1;
    stage = st;
    const double a = v.age[at];
    if (known[st == -1 ? 0 : 1]) {
      if (a == kMissing || !std::isfinite(a) || !(a > age) || (a < 0) != (st == -1)) return -1;
      age = a;
    } else if (a != kMissing) {
      return -1;
    }
    const int count = v.count[at];
    if (count < 0 && count != kMissing) return -1;
  }
  return last;
}

}  // namespace

bool IntervalPlan::Current(const modTALIV& m) const {
  return made_ && generation_ == m.DataGeneration && layout_ == m.ObsCount.Layout();
}

namespace {

// The pairs of one grouping as they are met; their numbers by key.
template <std::size_t N>
class PairNumbers {
 public:
  PairNumbers(IntervalPlan::Grouping& g, std::size_t most) : g_(g) { numbers_.Reserve(most); }
  std::int32_t Add(const Key<N>& key, const IntervalPlan::VisitPair& pair) {
    const std::int32_t id = numbers_.Of(key);
    if (static_cast<std::size_t>(id) == g_.pairs.size()) g_.pairs.push_back(pair);
    ++g_.pairs[static_cast<std::size_t>(id)].count;
    g_.order.push_back(id);
    return id;
  }

 private:
  IntervalPlan::Grouping& g_;
  Numbers<N> numbers_;
};

// The pairs of a grouping renumbered so that those of one term class are
// next to each other, and within a term class those of one clutch survival
// class, then of one juvenile one (in the order met where these are equal):
// a block of the class-wise pass's classes then meets few survival classes,
// which its thread forms once.
void Group_Pairs(IntervalPlan::Grouping& g) {
  // A stable sort by the four numbers, the last first (each number from -1
  // up, a counting sort per number): the same order as a stable sort by the
  // four at once, in linear time.
  const std::size_t n = g.pairs.size();
  std::vector<std::array<std::uint32_t, 4>> keys(n);
  std::array<std::uint32_t, 4> range{};
  for (std::size_t i = 0; i < n; ++i) {
    const IntervalPlan::VisitPair& x = g.pairs[i];
    keys[i] = {static_cast<std::uint32_t>(x.terms + 1), static_cast<std::uint32_t>(x.slot.clutch + 1),
               static_cast<std::uint32_t>(x.slot.young + 1),
               static_cast<std::uint32_t>(x.slot.youngC + 1)};
    for (std::size_t k = 0; k < 4; ++k) range[k] = std::max(range[k], keys[i][k] + 1);
  }
  std::vector<std::int32_t> at(n), sorted(n);
  for (std::size_t i = 0; i < n; ++i) at[i] = static_cast<std::int32_t>(i);
  std::vector<std::uint32_t> first;
  for (std::size_t k = 4; k-- > 0;) {
    first.assign(range[k] + 1, 0);
    for (const std::int32_t i : at) ++first[keys[static_cast<std::size_t>(i)][k] + 1];
    for (std::size_t v = 1; v < first.size(); ++v) first[v] += first[v - 1];
    for (const std::int32_t i : at) sorted[first[keys[static_cast<std::size_t>(i)][k]]++] = i;
    at.swap(sorted);
  }
  std::vector<std::int32_t> number(g.pairs.size());
  for (std::size_t i = 0; i < at.size(); ++i)
    number[static_cast<std::size_t>(at[i])] = static_cast<std::int32_t>(i);
  for (std::int32_t& e : g.order)
    if (e >= 0) e = number[static_cast<std::size_t>(e)];
  // The pairs put in their new places in place, cycle by cycle (number
  // follows each pair to its place and is spent).
  for (std::size_t i = 0; i < number.size(); ++i)
    while (static_cast<std::size_t>(number[i]) != i) {
      const auto to = static_cast<std::size_t>(number[i]);
      std::swap(g.pairs[i], g.pairs[to]);
      std::swap(number[i], number[to]);
    }
  g.firstAt.assign(g.pairs.size(), std::numeric_limits<std::uint32_t>::max());
  for (std::size_t i = g.order.size(); i-- > 0;)
    if (const std::int32_t e = g.order[i]; e >= 0)
      g.firstAt[static_cast<std::size_t>(e)] = static_cast<std::uint32_t>(i);
}

// Calls f(b, y, p, nv, covered) for each brood of the data in the passes'
// order, v holding its visits (covered: see Covered; -1 for a brood not
// stored).
template <class F>
void ForEach_Brood(const modTALIV& m, const NestLayout& layout, BroodVisits& v, F&& f) {
  for (long y = m.FirstYear; y <= m.LastYear; ++y)
    for (long b = 1; b <= m.NBroodsInYear(y); ++b) {
      const NestLayout::Place p = layout.PlaceOf(b, y);
      const long nv = p.g < 0 ? 0 : layout.VisitCount(p.g);
      v.Read(m, p, nv);
      f(b, y, p, nv, p.g >= 0 ? Covered(m, b, y, nv, v) : -1);
    }
}

// The visit pair ending at visit j of a covered brood, and its key among
// the pairs of every brood (the days enter the pair's intervals only on a
// stage of unknown ages).
struct PairOf {
  PairOf(const BroodVisits& v, long j, bool clutchKnown, bool broodKnown,
         const IntervalPlan::Slot& slot) {
    const auto k0 = static_cast<std::size_t>(j - 1), k1 = static_cast<std::size_t>(j);
    const double a0 = v.age[k0], a1 = v.age[k1];
    const std::int64_t n0 = v.count[k0], n1 = v.count[k1];
    const std::int64_t d0 = v.day[k0], d1 = v.day[k1];
    const int s0 = v.stage[k0], s1 = v.stage[k1];
    const bool days = (!clutchKnown && s0 == -1 && s1 == -1) || (!broodKnown && s0 == 1 && s1 == 1);
    const std::uint64_t flags = (clutchKnown ? 1u : 0u) | (broodKnown ? 2u : 0u) |
                                (s0 == 1 ? 4u : 0u) | (s1 == 1 ? 8u : 0u);
    key = {kVisitPair | flags << 8, W(a0), W(a1), W(days ? d0 : std::int64_t{0}),
           W(days ? d1 : std::int64_t{0}),
           W(static_cast<std::uint16_t>(n0) | static_cast<std::int64_t>(n1) << 16)};
    // Whether the juvenile stage can predict the pair (under the brood's terms).
    young = broodKnown ? a1 != kMissing && a1 > 0 : s0 == 1 && s1 == 1 && n1 != kMissing;
    pair.a0 = a0;
    pair.a1 = a1;
    pair.d0 = static_cast<double>(d0);
    pair.d1 = static_cast<double>(d1);
    pair.n0 = static_cast<std::int16_t>(n0);
    pair.n1 = static_cast<std::int16_t>(n1);
    pair.s0 = static_cast<std::int8_t>(s0);
    pair.s1 = static_cast<std::int8_t>(s1);
    pair.clutchKnown = clutchKnown;
    pair.broodKnown = broodKnown;
    pair.slot = slot;
  }
  IntervalPlan::VisitPair pair;
  Key<6> key;
  bool young = false;
};

}  // namespace

void Plan_Intervals(const modTALIV& m, IntervalPlan& plan) {
  const NestLayout* layout = m.ObsCount.Layout();
  plan.made_ = true;
  plan.layout_ = layout;
  plan.slots_.assign(layout ? layout->VisitSlots(1) : 0, IntervalPlan::Slot{});
  Numbers<5> survival, single;
  Numbers<7> span;
  // Room taken at the most the data can need (the pages of what is not used
  // are never touched), so that nothing is copied to a larger room.
  const std::size_t slots = plan.slots_.size();
  const std::size_t broods = layout ? static_cast<std::size_t>(layout->Broods()) : 0;
  for (IntervalPlan::Grouping* g : {&plan.shared_, &plan.byTerms_}) {
    g->pairs.clear();  // (their room kept for the next plan)
    g->order.clear();
  }
  plan.shared_.pairs.reserve(slots);
  plan.shared_.order.reserve(slots + broods);
  survival.Reserve(3 * slots);
  single.Reserve(slots);
  span.Reserve(slots);
  plan.terms_.clear();
  plan.termCovariates_.clear();
  plan.termsMade_ = false;
  plan.own_.clear();
  PairNumbers<6> shared(plan.shared_, slots);
  BroodVisits v;
  if (layout)
    ForEach_Brood(m, *layout, v, [&](long b, long y, const NestLayout::Place& p, long nv,
                                     long covered) {
      if (covered < 0) {
        plan.shared_.order.push_back(~static_cast<std::int32_t>(plan.own_.size()));
        plan.own_.push_back({static_cast<std::int16_t>(b), static_cast<std::int16_t>(y)});
      }
      if (p.g < 0) return;
      const bool clutchKnown = m.ClutchAgeKnown(b, y) != 0;
      const bool broodKnown = m.BroodAgeKnown(b, y) != 0;
      auto slot = [&](long j) -> IntervalPlan::Slot& {
        return plan.slots_[static_cast<std::size_t>(p.visit[1] + j - 1)];
      };
      for (long j = 2; j <= nv; ++j) {
        IntervalPlan::Slot& s = slot(j);
        const auto k0 = static_cast<std::size_t>(j - 1), k1 = static_cast<std::size_t>(j);
        const double a0 = v.age[k0], a1 = v.age[k1];
        const std::int64_t n0 = v.count[k0], n1 = v.count[k1];
        const std::int64_t d0 = v.day[k0], d1 = v.day[k1];
        const int s0 = v.stage[k0], s1 = v.stage[k1];

        s.clutch = clutchKnown
                       ? survival.Of({kClutchKnown, W(a0), W(a1 >= 0 ? kHatch : a1), W(n0)})
                       : survival.Of({kClutchUnknown, W(d0), W(d1), W(n0)});
        if (!broodKnown) {
          s.young = survival.Of({kYoungUnknown, W(d0), W(d1), W(n0)});
        } else if (a0 < 0 && a0 != kMissing) {
          const std::uint64_t from = clutchKnown ? 1 : 0;
          s.young = survival.Of({kYoungFromHatchR, W(a0), W(a1), W(n0), from});
          s.youngC = survival.Of({kYoungFromHatchC, W(a0), W(a1), W(n0), from});
        } else {
          s.young = survival.Of({kYoungKnown, W(a0), W(a1), W(n0)});
        }

        // The kind as the likelihood pass finds it.
        if (s0 == -1 && (s1 == -1 || a1 == 0))
          s.outcome = single.Of({kEggOutcome, W(n0), W(n1), W(a0), W(std::int64_t{s.clutch})});
        else if (s0 == 1 && s1 == 1)
          s.outcome =
              single.Of({kJuvenileOutcome, W(n0), W(n1), W(a0), W(std::int64_t{s.young})});
        else if (s0 == -1 && s1 == 1 && a1 != 0)
          s.outcome = span.Of({kSpanOutcome, W(n0), W(n1), W(a0), W(std::int64_t{s.clutch}),
                               W(std::int64_t{s.young}), W(std::int64_t{s.youngC})});
      }
      // The brood's visit pairs.
      for (long j = 2; j <= covered; ++j) {
        const PairOf pair(v, j, clutchKnown, broodKnown, slot(j));
        shared.Add(pair.key, pair.pair);
      }
    });
  Group_Pairs(plan.shared_);
  plan.survival_.Resize(survival.Count());
  plan.single_.assign(single.Count(), {});
  plan.span_.assign(span.Count(), {});
  plan.singleStamp_ = plan.spanStamp_ = 0;
  plan.pairValues_.assign(plan.shared_.pairs.size(), 0.0);
  plan.generation_ = m.DataGeneration;
}

void Plan_Terms(const modTALIV& m, IntervalPlan& plan) {
  const NestLayout* layout = plan.layout_;
  plan.termsMade_ = true;
  const std::size_t slots = plan.slots_.size();
  const std::size_t broods = layout ? static_cast<std::size_t>(layout->Broods()) : 0;
  plan.byTerms_.pairs.reserve(slots);
  plan.byTerms_.order.reserve(slots + broods);
  Numbers<7> terms;
  terms.Reserve(broods);
  // A pair's class by terms is its shared class and its brood's term class.
  PairNumbers<1> byTerms(plan.byTerms_, slots);
  const std::int32_t* sharedAt = plan.shared_.order.data();  // (the shared classes in order)
  const long nCov = std::max<long>(m.NCov, 0);
  // The covariate rows met, numbered (each row NCov + 1 values, the first unused).
  std::map<std::vector<std::uint64_t>, std::int32_t> rows;
  std::vector<std::uint64_t> row(static_cast<std::size_t>(nCov));
  BroodVisits v;
  if (layout)
    ForEach_Brood(m, *layout, v, [&](long b, long y, const NestLayout::Place& p, long nv,
                                     long covered) {
      if (covered < 0) {
        plan.byTerms_.order.push_back(*sharedAt++);
        return;
      }
      const bool clutchKnown = m.ClutchAgeKnown(b, y) != 0;
      const bool broodKnown = m.BroodAgeKnown(b, y) != 0;
      auto slot = [&](long j) -> const IntervalPlan::Slot& {
        return plan.slots_[static_cast<std::size_t>(p.visit[1] + j - 1)];
      };
      IntervalPlan::TermClass term;
      term.broodKnown = broodKnown;
      term.hatchDay = m.BroodHatchDay(b, y);
      if (broodKnown && nv >= 1 && v.age[1] == 0) {
        term.hatched = IntervalPlan::TermClass::kCountOnHatchDay;
        term.count = v.count[1];
      }
      // The brood's pair across age 0 (covered broods have at most one).
      for (long j = 2; j <= covered; ++j) {
        const double a0 = v.age[static_cast<std::size_t>(j - 1)];
        const double a1 = v.age[static_cast<std::size_t>(j)];
        // (From a missing count the clutch stage predicts no hatch.)
        if (clutchKnown && broodKnown && term.hatched == term.kNotKnown && a0 < 0 &&
            a0 != kMissing && a1 >= 0 && a1 != kMissing &&
            v.count[static_cast<std::size_t>(j - 1)] != kMissing) {
          term.hatched = IntervalPlan::TermClass::kClutchToHatch;
          term.a0 = a0;
          term.n0 = static_cast<double>(v.count[static_cast<std::size_t>(j - 1)]);
          term.clutch = slot(j).clutch;
        }
      }
      for (long k = 1; k <= nCov; ++k)
        row[static_cast<std::size_t>(k - 1)] = W(m.CovValue(b, y, k));
      const auto [it, added] = rows.try_emplace(row, static_cast<std::int32_t>(rows.size()));
      if (added) {
        plan.termCovariates_.push_back(0);
        for (long k = 1; k <= nCov; ++k) plan.termCovariates_.push_back(m.CovValue(b, y, k));
      }
      term.covariates = it->second * static_cast<std::int32_t>(nCov + 1);
      const std::uint64_t how = (broodKnown ? 1u : 0u) | static_cast<std::uint64_t>(term.hatched) << 1;
      const std::int32_t termId =
          terms.Of({kTerms | how << 8, W(term.hatchDay), W(term.count), W(term.a0), W(term.n0),
                    W(std::int64_t{term.clutch}), W(std::int64_t{it->second})});
      if (static_cast<std::size_t>(termId) == plan.terms_.size()) plan.terms_.push_back(term);

      // The brood's visit pairs: each the next of the shared classes.
      for (long j = 2; j <= covered; ++j) {
        PairOf pair(v, j, clutchKnown, broodKnown, slot(j));
        pair.pair.terms = pair.young ? termId : IntervalPlan::kNone;
        byTerms.Add({static_cast<std::uint64_t>(static_cast<std::uint32_t>(*sharedAt++)) << 32 |
                     static_cast<std::uint32_t>(pair.pair.terms)},
                    pair.pair);
      }
    });
  Group_Pairs(plan.byTerms_);
  if (plan.pairValues_.size() < plan.byTerms_.pairs.size())
    plan.pairValues_.resize(plan.byTerms_.pairs.size(), 0.0);
}

}  // namespace ostrivel
