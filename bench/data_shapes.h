#pragma once
// Nest-visit data of several shapes for the objective's benchmark and its
// tests, generated in code and put straight into the model's arrays, stored
// in a layout of the records as the data reader stores them:
//
// - Generated: today's generated broods (bench/generated_broods.h), one year,
//   six visits 2 to 5 days apart, every egg or juvenile surviving alone.
// - Simulated: one year of broods followed day by day, with losses of the
//   whole clutch or brood besides each egg's or juvenile's own, eggs laid 22
//   to 25 days before hatch, found as eggs, on the hatch day or as juveniles
//   and visited at irregular gaps of 1 to 7 days (ages known).
// - TwentyYears: the simulated broods spread over twenty years, few a year.
// - UnknownAges: the simulated broods, a tenth of them with unknown clutch
//   or brood ages, and some counts missing.
// - ProgramSimulation: the visits of the simulated broods with counts drawn
//   by the program's own simulation from the beta-binomial mixture vector.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "bench/generated_broods.h"
#include "framework/app.h"
#include "framework/evaluation.h"
#include "model/data/model_data.h"
#include "model/likelihood/likelihood.h"
#include "model/simulation/simulate.h"
#include "platform/runtime/errors.h"
#include "model/layout.h"

namespace ostrivel::bench {

enum class DataShape { Generated, Simulated, TwentyYears, UnknownAges, ProgramSimulation };
inline constexpr DataShape kDataShapes[] = {DataShape::Generated, DataShape::Simulated,
                                            DataShape::TwentyYears, DataShape::UnknownAges,
                                            DataShape::ProgramSimulation};
inline const char* Name(DataShape s) {
  switch (s) {
    case DataShape::Generated: return "generated (6 visits, 2-5 days)";
    case DataShape::Simulated: return "simulated day by day";
    case DataShape::TwentyYears: return "twenty years, few broods";
    case DataShape::UnknownAges: return "unknown ages, missing counts";
    case DataShape::ProgramSimulation: return "the program's simulation";
  }
  return "";
}

// One brood as the data file would give it.
struct BroodRecord {
  struct Visit {
    int16_t day, count, stage;
    double age;  // kMissing when unknown
  };
  int16_t year = 0, hatchDay = 0;
  bool clutchAgeKnown = true, broodAgeKnown = true;
  std::vector<Visit> visits;
};

// One brood followed day by day from laying to its last visit. Each day a
// clutch is lost whole with probability 0.015 and each egg alone with 0.005;
// a brood is lost whole with 0.02 and each juvenile alone with 0.015. Broods
// are found alive, as eggs (a day after laying to the day before hatch), on
// the hatch day or as juveniles (1 to 12 days old), and visited every 1 to 7
// days until a visit finds none left or the juveniles are older than 20
// days, eight visits at most.
inline BroodRecord Simulate_Brood(std::mt19937& rng, int16_t year) {
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };
  constexpr int kOldest = 20, kMostVisits = 8;
  for (;;) {
    const int laying = -uniform(22, 25);
    const int found = [&] {
      switch (uniform(0, 2)) {
        case 0: return uniform(laying + 1, -1);
        case 1: return 0;
        default: return uniform(1, 12);
      }
    }();
    // The counts from laying to the oldest age followed.
    std::vector<int> alive;
    int count = uniform(2, 6);
    for (int age = laying; age <= kOldest; ++age) {
      alive.push_back(count);
      const bool egg = age < 0;
      if (count > 0 && chance(egg ? 0.015 : 0.02)) count = 0;
      int next = 0;
      for (int i = 0; i < count; ++i) next += chance(egg ? 0.995 : 0.985) ? 1 : 0;
      count = next;
    }
    auto at = [&](int age) { return alive[static_cast<std::size_t>(age - laying)]; };
    if (at(found) == 0) continue;  // a nest found is an active one
    BroodRecord r;
    r.year = year;
    r.hatchDay = static_cast<int16_t>(uniform(120, 180));
    for (int age = found; age <= kOldest && static_cast<int>(r.visits.size()) < kMostVisits;
         age += uniform(1, 7)) {
      r.visits.push_back({static_cast<int16_t>(r.hatchDay + age), static_cast<int16_t>(at(age)),
                          static_cast<int16_t>(age < 0 ? -1 : 1), static_cast<double>(age)});
      if (at(age) == 0) break;
    }
    return r;
  }
}

// The records of a shape: `broods` broods in all.
inline std::vector<BroodRecord> Shape_Records(DataShape shape, int broods, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<BroodRecord> records;
  records.reserve(static_cast<std::size_t>(broods));
  const int years = shape == DataShape::TwentyYears ? 20 : 1;
  for (int i = 0; i < broods; ++i)
    records.push_back(Simulate_Brood(
        rng, static_cast<int16_t>(kGeneratedYear - years + 1 + i * years / broods)));
  if (shape != DataShape::UnknownAges) return records;
  // A tenth of the broods with the ages of one stage unknown (the clutch's
  // of a brood first found as eggs, else the brood's); one count in 25
  // after the first visit missing.
  std::bernoulli_distribution tenth(0.1), missing(0.04);
  for (BroodRecord& r : records) {
    if (tenth(rng)) {
      const bool clutch = r.visits.front().stage < 0 && std::bernoulli_distribution(0.5)(rng);
      for (auto& v : r.visits)
        if ((v.stage < 0) == clutch) v.age = kMissing;
      (clutch ? r.clutchAgeKnown : r.broodAgeKnown) = false;
    }
    for (std::size_t v = 1; v < r.visits.size(); ++v)
      if (missing(rng)) r.visits[v].count = static_cast<int16_t>(kMissing);
  }
  return records;
}

// The records into the model's arrays, sized as the reader sizes them (a
// layout of the records), and the parameter set (Size_GeneratedParameters).
inline void Store_Records(App& app, const std::vector<BroodRecord>& records) {
  auto& m = app.tal;
  int16_t y0 = records.front().year, y1 = y0;
  for (const auto& r : records) {
    y0 = std::min(y0, r.year);
    y1 = std::max(y1, r.year);
  }
  std::vector<std::vector<int32_t>> visits(static_cast<std::size_t>(y1 - y0 + 1));
  long maxVisits = 1, maxBroods = 1;
  for (const auto& r : records) {
    auto& year = visits[static_cast<std::size_t>(r.year - y0)];
    year.push_back(static_cast<int32_t>(r.visits.size()));
    maxVisits = std::max<long>(maxVisits, static_cast<long>(r.visits.size()));
    maxBroods = std::max<long>(maxBroods, static_cast<long>(year.size()));
  }
  m.FirstYear = y0;
  m.LastYear = y1;
  m.MaxBroods = static_cast<int16_t>(maxBroods);
  m.MaxVisits = static_cast<int16_t>(maxVisits);
  m.NCov = 0;
  m.NMainPar = par::kMainCount;
  auto layout = std::make_shared<NestLayout>(y0, y1, maxBroods, maxVisits);
  for (long y = y0; y <= y1; ++y)
    if (!visits[static_cast<std::size_t>(y - y0)].empty())
      layout->AddYear(y, visits[static_cast<std::size_t>(y - y0)]);
  Dim_DataArrays(app, layout);
  for (auto* a : {&m.VisitYear, &m.VisitDay, &m.ObsCount}) a->Fill(kMissing);
  m.VisitAge.Fill(kMissing);
  m.ClutchAgeKnown.Fill(1);
  m.BroodAgeKnown.Fill(1);
  for (long y = y0; y <= y1; ++y) m.NBroodsInYear(y) = 0;
  for (const auto& r : records) {
    const long y = r.year;
    const long b = ++m.NBroodsInYear(y);
    m.BroodHatchDay(b, y) = r.hatchDay;
    m.ClutchAgeKnown(b, y) = r.clutchAgeKnown ? 1 : 0;
    m.BroodAgeKnown(b, y) = r.broodAgeKnown ? 1 : 0;
    if (!r.clutchAgeKnown) m.ClutchAgesAvailable = false;
    if (!r.broodAgeKnown) m.BroodAgesAvailable = false;
    for (long v = 1; v <= static_cast<long>(r.visits.size()); ++v) {
      const auto& x = r.visits[static_cast<std::size_t>(v - 1)];
      m.VisitYear(b, v, y) = static_cast<int16_t>(y);
      m.VisitDay(b, v, y) = x.day;
      m.VisitAge(b, v, y) = x.age;
      m.Stage(b, v, y) = x.stage;
      m.ObsCount(b, v, y) = x.count;
    }
  }
  Data_Changed(m);
  Size_GeneratedParameters(app);
}

// The data of a shape with `broods` broods.
// The counts of the data in the arrays replaced by those the program's
// simulation draws from the beta-binomial mixture vector (the first count of
// each brood kept; -999 where nothing was drawn, after a count of 0). The
// parameter values are left 0 again.
inline void Simulate_Counts(App& app, std::uint32_t seed) {
  auto& m = app.tal;
  Set_BenchVector(app.fw.ParValue, BenchVector::BetaMixture);
  app.random.FixSeed(seed);
  EvaluationSequence(app).In_Place(app.fw.ParValue, 1);  // the best-so-far copies
  const SimulationState st{{m, Likelihood_Options(app.fw), app.ports, app.ModelMsg()},
                           app.random};
  if (!Simulate_Data(st, {.SimulateMode = true}).ok) throw rt::RuntimeError(5, "simulation");
  for (long y = m.FirstYear; y <= m.LastYear; ++y)
    for (long b = 1; b <= m.NBroodsInYear(y); ++b)
      for (long v = 2, nv = m.ObsCount.VisitHi(b, y); v <= nv; ++v)
        m.ObsCount(b, v, y) = m.SimCount(b, v, y);
  Data_Changed(m);
  for (long i = app.fw.ParValue.LBound(); i <= app.fw.ParValue.UBound(); ++i)
    app.fw.ParValue(i) = 0;
  app.random.FixSeed(std::nullopt);
}

// (Each shape draws from a seed of its own.)
inline void Generate_Shape(App& app, DataShape shape, int broods, std::uint32_t seed = 20261214) {
  if (shape == DataShape::Generated) return Generate_Broods(app, broods, seed);
  const auto own = seed + static_cast<std::uint32_t>(shape);
  if (shape != DataShape::ProgramSimulation) return Store_Records(app, Shape_Records(shape, broods, own));
  Store_Records(app, Shape_Records(DataShape::Simulated, broods, own));
  Simulate_Counts(app, own);
}

// Visit intervals the objective evaluates (after an evaluation): a
// prediction, a starting count of at least 1 and a count at the end.
inline long Evaluated_Intervals(App& app) {
  Form_LikelihoodSeries(app);
  const auto& m = app.tal;
  long n = 0;
  for (long y = m.FirstYear; y <= m.LastYear; ++y)
    for (long b = 1; b <= m.NBroodsInYear(y); ++b)
      for (long v = 2, nv = m.ObsCount.VisitHi(b, y); v <= nv; ++v)
        if (m.VisitPred(b, v, y) != kMissing && m.ObsCount(b, v - 1, y) >= 1 &&
            m.ObsCount(b, v, y) != kMissing)
          ++n;
  return n;
}

}  // namespace ostrivel::bench
