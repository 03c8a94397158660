// Making the interval plan of a data set (see interval_plan.h for the rule).
#include "model/likelihood/interval_plan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <bit>
#include <cstdint>
#include <limits>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "model/layout.h"
#include "model/modTALIV.h"

namespace ostrivel {

namespace {

// A class's key: what it is (the first word) and the data it comes from.
using Key = std::array<std::uint64_t, 7>;

struct KeyHash {
  // Every bit of a word reaches the low bits the table is indexed by (the
  // words of whole-numbered doubles differ in their high bits only).
  static std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53ull;
    return x ^ (x >> 33);
  }
  std::size_t operator()(const Key& k) const {
    std::uint64_t h = 0;
    for (std::uint64_t w : k) h = Mix(h ^ w) + 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h);
  }
};

// The numbers given to the keys of one kind of class, in the order met: an
// open-addressing table (linear probing, at most half full) of the keys'
// numbers and hashes, the keys in the order met.
class Numbers {
 public:
  std::int32_t Of(const Key& key) {
    if (2 * (keys_.size() + 1) > slots_.size()) Grow();
    const std::size_t mask = slots_.size() - 1;
    const std::size_t hash = KeyHash{}(key);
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

 private:
  struct Slot {
    std::int32_t id = -1;
    std::uint32_t tag = 0;  // the hash's high half
  };
  static bool Equal(const Key& a, const Key& b) {
    bool same = true;
    for (std::size_t i = 0; i < a.size(); ++i) same &= a[i] == b[i];
    return same;
  }
  void Grow() {
    slots_.assign(std::max<std::size_t>(64, 2 * slots_.size()), Slot{});
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t id = 0; id < keys_.size(); ++id) {
      const std::size_t hash = KeyHash{}(keys_[id]);
      std::size_t i = hash & mask;
      while (slots_[i].id >= 0) i = (i + 1) & mask;
      slots_[i] = {static_cast<std::int32_t>(id), static_cast<std::uint32_t>(hash >> 32)};
    }
  }
  std::vector<Slot> slots_;
  std::vector<Key> keys_;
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

// The visits of brood b of year y the class-wise pass covers (see the rule
// in interval_plan.h), 1 To the last one of a stage, or -1 when it does not
// cover the brood: egg visits, then juvenile visits; on a stage of known
// ages every age known, rising and of the stage (eggs before age 0), on a
// stage of unknown ages every age unknown; counts known or missing;
// covariates finite. Visits after the last of a stage (unused slots of a
// sized array) have no age and no count: they end no interval and start none.
long Covered(const modTALIV& m, long b, long y, long nv) {
  const bool known[2] = {m.ClutchAgeKnown(b, y) != 0, m.BroodAgeKnown(b, y) != 0};
  for (long k = 1; k <= m.NCov; ++k)
    if (!std::isfinite(m.CovValue(b, y, k))) return -1;
  auto staged = [&](long j) {
    const int st = m.Stage(b, j, y);
    return st == -1 || st == 1;
  };
  long last = nv;
  while (last >= 1 && !staged(last)) {
    if (m.ObsCount(b, last, y) != kMissing || m.VisitAge(b, last, y) != kMissing) return -1;
    --last;
  }
  int stage = -1;
  double age = -HUGE_VAL;
  for (long j = 1; j <= last; ++j) {
    const int st = m.Stage(b, j, y);
    if (!staged(j) || st < stage) return -1;
    stage = st;
    const double a = m.VisitAge(b, j, y);
    if (known[st == -1 ? 0 : 1]) {
      if (a == kMissing || !std::isfinite(a) || !(a > age) || (a < 0) != (st == -1)) return -1;
      age = a;
    } else if (a != kMissing) {
      return -1;
    }
    const int count = m.ObsCount(b, j, y);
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
class PairNumbers {
 public:
  explicit PairNumbers(IntervalPlan::Grouping& g) : g_(g) {}
  void Add(const Key& key, const IntervalPlan::VisitPair& pair) {
    const std::int32_t id = numbers_.Of(key);
    if (static_cast<std::size_t>(id) == g_.pairs.size()) g_.pairs.push_back(pair);
    ++g_.pairs[static_cast<std::size_t>(id)].count;
    g_.order.push_back(id);
  }

 private:
  IntervalPlan::Grouping& g_;
  Numbers numbers_;
};

// The pairs of a grouping renumbered so that those of one term class are
// next to each other, and within a term class those of one clutch survival
// class, then of one juvenile one (in the order met where these are equal):
// a block of the class-wise pass's classes then meets few survival classes,
// which its thread forms once.
void Group_Pairs(IntervalPlan::Grouping& g) {
  std::vector<std::int32_t> at(g.pairs.size());
  for (std::size_t i = 0; i < at.size(); ++i) at[i] = static_cast<std::int32_t>(i);
  std::stable_sort(at.begin(), at.end(), [&](std::int32_t a, std::int32_t b) {
    const IntervalPlan::VisitPair& x = g.pairs[static_cast<std::size_t>(a)];
    const IntervalPlan::VisitPair& y = g.pairs[static_cast<std::size_t>(b)];
    return std::tie(x.terms, x.slot.clutch, x.slot.young, x.slot.youngC) <
           std::tie(y.terms, y.slot.clutch, y.slot.young, y.slot.youngC);
  });
  const std::vector<IntervalPlan::VisitPair> pairs = g.pairs;
  std::vector<std::int32_t> number(g.pairs.size());
  for (std::size_t i = 0; i < at.size(); ++i) {
    g.pairs[i] = pairs[static_cast<std::size_t>(at[i])];
    number[static_cast<std::size_t>(at[i])] = static_cast<std::int32_t>(i);
  }
  for (std::int32_t& e : g.order)
    if (e >= 0) e = number[static_cast<std::size_t>(e)];
  g.firstAt.assign(g.pairs.size(), std::numeric_limits<std::uint32_t>::max());
  for (std::size_t i = g.order.size(); i-- > 0;)
    if (const std::int32_t e = g.order[i]; e >= 0)
      g.firstAt[static_cast<std::size_t>(e)] = static_cast<std::uint32_t>(i);
}

}  // namespace

void Plan_Intervals(const modTALIV& m, IntervalPlan& plan) {
  const NestLayout* layout = m.ObsCount.Layout();
  plan.made_ = true;
  plan.layout_ = layout;
  plan.slots_.assign(layout ? layout->VisitSlots(1) : 0, IntervalPlan::Slot{});
  Numbers survival, single, span, terms;
  for (IntervalPlan::Grouping* g : {&plan.shared_, &plan.byTerms_}) {
    g->pairs.clear();  // (their room kept for the next plan)
    g->order.clear();
  }
  plan.terms_.clear();
  plan.termCovariates_.clear();
  plan.own_.clear();
  PairNumbers shared(plan.shared_), byTerms(plan.byTerms_);
  const long nCov = std::max<long>(m.NCov, 0);
  // The covariate rows met, numbered (each row NCov + 1 values, the first unused).
  std::map<std::vector<std::uint64_t>, std::int32_t> rows;
  std::vector<std::uint64_t> row(static_cast<std::size_t>(nCov));
  if (layout)
    for (long y = m.FirstYear; y <= m.LastYear; ++y)
      for (long b = 1; b <= m.NBroodsInYear(y); ++b) {
        const NestLayout::Place p = layout->PlaceOf(b, y);
        const long nv = p.g < 0 ? 0 : layout->VisitCount(p.g);
        const long covered = p.g >= 0 ? Covered(m, b, y, nv) : -1;
        if (covered < 0) {
          const auto own = ~static_cast<std::int32_t>(plan.own_.size());
          plan.shared_.order.push_back(own);
          plan.byTerms_.order.push_back(own);
          plan.own_.push_back({static_cast<std::int16_t>(b), static_cast<std::int16_t>(y)});
        }
        if (p.g < 0) continue;
        const bool clutchKnown = m.ClutchAgeKnown(b, y) != 0;
        const bool broodKnown = m.BroodAgeKnown(b, y) != 0;
        IntervalPlan::TermClass term;
        term.broodKnown = broodKnown;
        term.hatchDay = m.BroodHatchDay(b, y);
        if (broodKnown && nv >= 1 && m.VisitAge(b, 1, y) == 0) {
          term.hatched = IntervalPlan::TermClass::kCountOnHatchDay;
          term.count = m.ObsCount(b, 1, y);
        }
        for (long j = 2; j <= nv; ++j) {
          IntervalPlan::Slot& s = plan.slots_[static_cast<std::size_t>(p.visit[1] + j - 1)];
          const double a0 = m.VisitAge(b, j - 1, y), a1 = m.VisitAge(b, j, y);
          const std::int64_t n0 = m.ObsCount(b, j - 1, y), n1 = m.ObsCount(b, j, y);
          const std::int64_t d0 = m.VisitDay(b, j - 1, y), d1 = m.VisitDay(b, j, y);
          const int s0 = m.Stage(b, j - 1, y), s1 = m.Stage(b, j, y);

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
          // The brood's pair across age 0 (covered broods have at most one).
          if (j <= covered && clutchKnown && broodKnown && term.hatched == term.kNotKnown &&
              a0 < 0 && a0 != kMissing && a1 >= 0 && a1 != kMissing) {
            term.hatched = IntervalPlan::TermClass::kClutchToHatch;
            term.a0 = a0;
            term.n0 = static_cast<double>(n0);
            term.clutch = s.clutch;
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
        if (covered < 0) continue;

        // The brood's term class.
        for (long k = 1; k <= nCov; ++k)
          row[static_cast<std::size_t>(k - 1)] = W(m.CovValue(b, y, k));
        const auto [at, added] = rows.try_emplace(row, static_cast<std::int32_t>(rows.size()));
        if (added) {
          plan.termCovariates_.push_back(0);
          for (long k = 1; k <= nCov; ++k) plan.termCovariates_.push_back(m.CovValue(b, y, k));
        }
        term.covariates = at->second * static_cast<std::int32_t>(nCov + 1);
        const std::uint64_t how = (broodKnown ? 1u : 0u) | static_cast<std::uint64_t>(term.hatched) << 1;
        const std::int32_t termId =
            terms.Of({kTerms | how << 8, W(term.hatchDay), W(term.count), W(term.a0), W(term.n0),
                      W(std::int64_t{term.clutch}), W(std::int64_t{at->second})});
        if (static_cast<std::size_t>(termId) == plan.terms_.size()) plan.terms_.push_back(term);

        // The brood's visit pairs.
        for (long j = 2; j <= covered; ++j) {
          const double a0 = m.VisitAge(b, j - 1, y), a1 = m.VisitAge(b, j, y);
          const std::int64_t n0 = m.ObsCount(b, j - 1, y), n1 = m.ObsCount(b, j, y);
          const std::int64_t d0 = m.VisitDay(b, j - 1, y), d1 = m.VisitDay(b, j, y);
          const int s0 = m.Stage(b, j - 1, y), s1 = m.Stage(b, j, y);
          // The days enter the pair's intervals only on a stage of unknown ages.
          const bool days = (!clutchKnown && s0 == -1 && s1 == -1) ||
                            (!broodKnown && s0 == 1 && s1 == 1);
          const std::uint64_t flags = (clutchKnown ? 1u : 0u) | (broodKnown ? 2u : 0u) |
                                      (s0 == 1 ? 4u : 0u) | (s1 == 1 ? 8u : 0u);
          // Whether the juvenile stage can predict the pair (under the brood's terms).
          const bool young = broodKnown ? a1 != kMissing && a1 > 0
                                        : s0 == 1 && s1 == 1 && n1 != kMissing;
          IntervalPlan::VisitPair pair;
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
          pair.slot = plan.slots_[static_cast<std::size_t>(p.visit[1] + j - 1)];
          Key key{kVisitPair | flags << 8, W(a0), W(a1), W(days ? d0 : std::int64_t{0}),
                  W(days ? d1 : std::int64_t{0}),
                  W(static_cast<std::uint16_t>(n0) | static_cast<std::int64_t>(n1) << 16), 0};
          shared.Add(key, pair);
          pair.terms = young ? termId : IntervalPlan::kNone;
          key[6] = W(std::int64_t{pair.terms});
          byTerms.Add(key, pair);
        }
      }
  Group_Pairs(plan.shared_);
  Group_Pairs(plan.byTerms_);
  plan.survival_.Resize(survival.Count());
  plan.single_.assign(single.Count(), {});
  plan.span_.assign(span.Count(), {});
  plan.singleStamp_ = plan.spanStamp_ = 0;
  plan.pairValues_.assign(std::max(plan.shared_.pairs.size(), plan.byTerms_.pairs.size()), 0.0);
  plan.generation_ = m.DataGeneration;
}

}  // namespace ostrivel
