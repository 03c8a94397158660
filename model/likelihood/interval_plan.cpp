// Making the interval plan of a data set (see interval_plan.h for the rule).
#include "model/likelihood/interval_plan.h"

#include <array>
#include <bit>
#include <cstdint>
#include <unordered_map>

#include "model/layout.h"
#include "model/modTALIV.h"

namespace ostrivel {

namespace {

// A class's key: what it is (the first word) and the data it comes from.
using Key = std::array<std::uint64_t, 7>;

struct KeyHash {
  std::size_t operator()(const Key& k) const {
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (std::uint64_t w : k) {
      h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
      h *= 0xFF51AFD7ED558CCDull;
    }
    return static_cast<std::size_t>(h ^ (h >> 32));
  }
};

// The numbers given to the keys of one kind of class, in the order met.
class Numbers {
 public:
  std::int32_t Of(const Key& key) {
    const auto [at, added] = numbers_.try_emplace(key, static_cast<std::int32_t>(numbers_.size()));
    return at->second;
  }
  std::size_t Count() const { return numbers_.size(); }

 private:
  std::unordered_map<Key, std::int32_t, KeyHash> numbers_;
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
  kSpanOutcome
};

// An age j standing for the hatch (age j >= 0: the clutch stage runs up to
// hatch whatever the age).
constexpr double kHatch = 1E+300;

}  // namespace

void Plan_Intervals(const modTALIV& m, IntervalPlan& plan) {
  const NestLayout* layout = m.ObsCount.Layout();
  plan.made_ = true;
  plan.layout_ = layout;
  plan.slots_.assign(layout ? layout->VisitSlots(1) : 0, IntervalPlan::Slot{});
  Numbers survival, single, span;
  if (layout)
    for (long y = m.FirstYear; y <= m.LastYear; ++y)
      for (long b = 1; b <= m.NBroodsInYear(y); ++b) {
        const NestLayout::Place p = layout->PlaceOf(b, y);
        if (p.g < 0) continue;
        const long nv = layout->VisitCount(p.g);
        const bool clutchKnown = m.ClutchAgeKnown(b, y) != 0;
        const bool broodKnown = m.BroodAgeKnown(b, y) != 0;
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
      }
  plan.survival_.assign(survival.Count(), {});
  plan.single_.assign(single.Count(), {});
  plan.span_.assign(span.Count(), {});
  plan.survivalStamp_ = plan.singleStamp_ = plan.spanStamp_ = 0;
}

}  // namespace ostrivel
