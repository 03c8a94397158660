#pragma once
// Simulated nest-visit data from the best-so-far fit: the count draw and the
// simulation run. Both are computation: they take the model module, the mode
// flags, the ports they yield and talk through and the one generator, never
// the application, so that the results summary's randomisation test and the
// parametric bootstrap call them headless.
//
// How to call them:
//
//   SimulationState s{{app.tal, Likelihood_Options(app.fw), app.ports, app.ModelMsg()},
//                     app.random};
//
//   // One count at visit v of brood b in year y, drawn from the count n
//   // (>= 1) at visit v - 1 with the interval's fitted expectations (the
//   // best-so-far copies), adding the outcome's Pearson and deviance terms:
//   double pearson = 0, deviance = 0;
//   int16_t k = 0;
//   if (Simulate_Pick_ChiSq(s, b, v, y, n, m.BestVisitPredRandom(b, v, y),
//                           m.BestVisitPredCorr(b, v, y), pearson, deviance, k,
//                           m.BestPredHatchedRandom(b, y), m.BestPredHatchedCorr(b, y),
//                           m.BestHatchSpanTermA(b, y), m.BestHatchSpanTermB(b, y),
//                           m.BestHatchSpanTermC(b, y), m.BestHatchSpanTermD(b, y))) ...
//   // false: the interval's probabilities are all 0; nothing drawn, no term.
//   // An arithmetic failure raises rt::RuntimeError.
//
//   // A whole data set into m.SimCount (slot 1 of each brood its first
//   // observed count, -999 where nothing was drawn), re-seeding first:
//   const SimulationRun r = Simulate_Data(s, {.SimulateMode = m.SimulateMode});
//   if (!r.ok) ...   // an error ended it (its message shown): do not use the counts
//
// The best-so-far copies must describe the parameters to simulate from: an
// evaluation with NF = 1 at those parameters comes first.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/likelihood/likelihood.h"
#include "model/modTALIV.h"
#include "platform/runtime/random.h"

namespace ostrivel {

struct SimulationState {
  LikelihoodState s;    // the module, the bootstrap flag, yields and messages
  rt::Random& random;   // every uniform number of a draw comes from here
};

// ---------------------------------------------------------------- the count draw
// The kinds of interval a count is drawn over.
enum class DrawKind { kNone, kEgg, kJuvenile, kSpan };

// One interval's fitted expectations, from the count at its first visit.
struct DrawInterval {
  DrawKind kind = DrawKind::kNone;
  double a1 = 0;                      // age at the first visit (attenuates overdispersion)
  double expRandom = 0, expCorr = 0;  // expected count under random / correlated mortality
  double w = 0;                       // weight of correlated mortality (egg, juvenile)
  // An interval spanning hatch: the expected numbers hatched under random
  // and correlated egg mortality, the expectations of cases A to D (egg
  // random/juvenile random, correlated/random, random/correlated,
  // correlated/correlated) and the egg (w1) and juvenile (w2) weights.
  double hatchR = 0, hatchC = 0;
  double spanA = 0, spanB = 0, spanC = 0, spanD = 0;
  double w1 = 0, w2 = 0;
};

// What a draw gives besides the count: the variance of the count
// distribution, and for an interval spanning hatch those under random and
// under correlated juvenile mortality.
struct DrawVariances {
  double all = 0, random = 0, corr = 0;
};

// Draws the count k of 0..n survivors over the interval with one uniform
// number u (the first k with u < F(k) of the distribution renormalised by its
// total), adding (1 - p)/p to PearsonSum and -2 ln p to DevianceSum, p the
// probability of k. A total off 1 by more than 1E-06 (and not 0) shows the
// accuracy message first. When the total is 0 nothing is drawn: false, no
// term added, DrawnCount untouched. n < 1 raises rt::InvalidCallError.
bool Draw_Count(SimulationState st, const DrawInterval& iv, int16_t n, double& PearsonSum,
                double& DevianceSum, int16_t& DrawnCount, DrawVariances* variances = nullptr);

// The count draw at visit VisitIndex of a brood of the data: the interval's
// kind from the two visits' stages and ages, its weights from the
// best-so-far copies; the variances go to BestVisitVar (and, spanning hatch,
// BestVisitVarRandom and BestVisitVarCorr).
bool Simulate_Pick_ChiSq(SimulationState st, int16_t BroodIndex, int16_t VisitIndex,
                         int16_t YearIndex, int16_t StartCount, double ExpRandom, double ExpCorr,
                         double& PearsonSum, double& DevianceSum, int16_t& DrawnCount,
                         double HatchExpRandom, double HatchExpCorr, double SpanExpA,
                         double SpanExpB, double SpanExpC, double SpanExpD);

// Simulate_Pick_ChiSq round after round over the same visits with the same
// best-so-far copies, as the randomisation test draws: an interval's
// distribution, and the Pearson and deviance terms of its outcomes, are
// formed when an interval with those inputs (exact bits) is first met and
// kept for the object's life. Counts, terms and variances are
// Simulate_Pick_ChiSq's, bit for bit, from the same uniform numbers; the
// accuracy message shows once per distinct interval instead of once per draw.
class RepeatedCountDraws {
 public:
  explicit RepeatedCountDraws(SimulationState st);
  ~RepeatedCountDraws();
  RepeatedCountDraws(const RepeatedCountDraws&) = delete;
  RepeatedCountDraws& operator=(const RepeatedCountDraws&) = delete;

  bool Pick_ChiSq(int16_t BroodIndex, int16_t VisitIndex, int16_t YearIndex, int16_t StartCount,
                  double ExpRandom, double ExpCorr, double& PearsonSum, double& DevianceSum,
                  int16_t& DrawnCount, double HatchExpRandom, double HatchExpCorr,
                  double SpanExpA, double SpanExpB, double SpanExpC, double SpanExpD);

 private:
  struct Kept;
  struct Slot {
    std::array<std::uint64_t, 14> key{};
    const Kept* kept = nullptr;
  };
  bool Draw_Kept(const Kept& kd, long i, long j, long y, DrawKind kind, double& PearsonSum,
                 double& DevianceSum, int16_t& DrawnCount);
  struct KeyHash {
    std::size_t operator()(const std::array<std::uint64_t, 14>& k) const;
  };
  SimulationState st_;
  std::unordered_map<std::array<std::uint64_t, 14>, std::unique_ptr<Kept>, KeyHash> kept_;
  std::vector<Slot> slots_;  // by visit position in the best-so-far copies

};

// ---------------------------------------------------------------- the simulation run
struct SimulationOptions {
  // Simulate every slot (simulation mode, the bootstrap); otherwise only the
  // slots the fit predicted (the results summary's listing).
  bool SimulateMode = false;
  // Panel 1 of the status bar (not called within a bootstrap); may be empty.
  std::function<void(const std::string&)> Status = nullptr;
};

struct SimulationRun {
  bool ok = true;        // false: a run-time error ended the run; its message was shown
  bool aborted = false;  // AbortRequested ended it (never within a bootstrap)
  bool HatchSizeMissing = false;  // juvenile terms needed an E[brood size@hatch] not known
  bool HatchDayMissing = false;   // juvenile terms needed a hatch day not known
};

// Draws SimCount for every brood of every year, visit by visit, from the
// count drawn at the visit before. Each interval is routed as the
// likelihood's brood preparation routes it: egg intervals by whether the
// clutch ages are known, juvenile intervals by whether the brood ages are
// known, an interval spanning hatch only when both are; any other interval
// (one stage's ages missing across hatch, an empty slot, and outside
// simulation mode one ending at or after fledging) ends the brood, whose
// later slots keep -999. In simulation mode (SimulateMode, not within a
// bootstrap) an interval ending at or after the age at fledging is drawn
// from the juvenile process with no fledging limit, so that a brood alive at
// fledging stays alive in the data set. Re-seeds the generator
// from its seed source first. Also sets m.SimHatchSizeMissing and
// m.SimHatchDayMissing.
SimulationRun Simulate_Data(SimulationState st, const SimulationOptions& options);

// ---------------------------------------------------------------- the simulated data text
// The simulated design (simulation mode) as the text of a data file: per
// brood, visits sampled at gaps drawn uniformly from SimMinInterval to
// SimMaxInterval days (one uniform number per gap, not re-seeding), each as
// a line of six fields ending in a comma; an empty line after each brood.
// A written count of -999 becomes 0 (also in SimCount). Progress is called
// once per visit slot (brood, slot, year, whether the slot was written); when
// it returns false the text ends there (an abort).
using TextProgress = std::function<bool(long b, long v, long y, bool written)>;
std::string Simulated_Data_Text(modTALIV& m, rt::Random& random,
                                const TextProgress& progress = {});

}  // namespace ostrivel
