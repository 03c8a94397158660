// The objective's fast paths give what the straightforward evaluation gave:
// the five vectors of the speed goal and three that price penalties, on
// generated broods (known ages, and broods whose egg or juvenile ages are
// unknown), at a first call and at a minimiser's call on a shifted vector.
//
// The expected numbers were recorded from the evaluation as it stood before
// the result caches and the one-entry hatch-spanning term (each interval
// computed on its own, every hatch-spanning distribution built whole); the
// comparison allows 1E-12 relative. Since binomial probabilities of up to 30
// trials are formed by multiplication, they agree to a unit or two in the
// last place.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "bench/generated_broods.h"
#include "fixture.h"

namespace ostrivel::testing {
namespace {

using bench::BenchVector;

// The vectors: the five of the speed goal, then penalties (a fledging age,
// an egg shape above 10, a juvenile scale capped at every visit), the floor
// of the expected count (egg survival vanishing), and unknown ages with a
// large attenuation.
constexpr int kVectors = 8;
void Set_Vector(rt::Array<double>& P, int v) {
  if (v < 5) return bench::Set_BenchVector(P, bench::kBenchVectors[v]);
  bench::Set_BenchVector(P, BenchVector::BetaMixture);
  if (v == 5) {
    P(10) = 12;
    P(16) = 12;
    P(21) = 10.5;
  } else if (v == 6) {
    P(15) = 3;
  } else {
    P(6) = 0.4;
    P(8) = 0.3;
  }
}

struct Figures {
  double objective, penalty, nobs, series;
};

class EquivalenceTest : public LikelihoodFixture {
 protected:
  EquivalenceTest() {
    bench::Generate_Broods(app, 400, 4242);
    // Some broods of unknown egg ages, some of unknown juvenile ages.
    const int16_t y = bench::kGeneratedYear;
    for (long b = 1; b <= m.NBroodsInYear(y); ++b) {
      const bool eggs = b % 7 == 3, juveniles = b % 11 == 5;
      if (eggs) m.ClutchAgeKnown(b, y) = 0;
      if (juveniles) m.BroodAgeKnown(b, y) = 0;
      for (long v = 1; v <= m.MaxVisits; ++v) {
        const bool egg = m.Stage(b, v, y) < 0;
        if ((egg && eggs) || (!egg && juveniles)) m.VisitAge(b, v, y) = kMissing;
      }
    }
  }

  Figures Evaluate_At(rt::Array<double>& P, int32_t NF) {
    const double objective = Evaluate(P, NF);
    Formed();
    Figures f{objective, m.Penalty, static_cast<double>(m.EvalEggs) + m.EvalJuveniles, 0};
    // The working series the evaluation left, summed in visit order.
    const int16_t y = bench::kGeneratedYear;
    for (long b = 1; b <= m.NBroodsInYear(y); ++b)
      for (long v = 1; v <= m.MaxVisits; ++v)
        for (double x : {m.VisitDeviance(b, v, y), m.VisitPredRandom(b, v, y),
                         m.VisitPredCorr(b, v, y), m.VisitPred(b, v, y), m.VisitVarRandom(b, v, y),
                         m.VisitVarCorr(b, v, y), m.VisitCorrWeight(b, v, y),
                         m.VisitCorrWeight2(b, v, y)})
          if (x != kMissing) f.series += x;
    return f;
  }

  void Expect_Recorded();
};

// Recorded: first call at the vector, then a minimiser's call at the vector
// with its Weibull terms (15 .. 22) times 1.02.
const Figures kRecorded[kVectors][2] = {
#include "equivalence_recorded.inc"
};

void ExpectClose(double actual, double expected, const char* what) {
  const double scale = std::max(std::fabs(expected), 1e-300);
  EXPECT_LE(std::fabs(actual - expected) / scale, 1e-12)
      << what << ": " << actual << " against " << expected;
}

// Every vector at a first call, then at a minimiser's call, against the
// recorded figures (or printed, to record them).
void EquivalenceTest::Expect_Recorded() {
  const bool record = std::getenv("OSTRIVEL_RECORD_EQUIVALENCE") != nullptr;
  rt::Array<double>& P = fw.ParValue;
  for (int v = 0; v < kVectors; ++v) {
    SCOPED_TRACE(v);
    Set_Vector(P, v);
    const Figures first = Evaluate_At(P, 1);
    Set_Vector(P, v);
    for (long i = 15; i <= 22; ++i) P(i) *= 1.02;
    const Figures next = Evaluate_At(P, 2);
    if (record) {
      for (const Figures& f : {first, next})
        std::printf("{%.17g, %.17g, %.17g, %.17g},\n", f.objective, f.penalty, f.nobs, f.series);
      continue;
    }
    int k = 0;
    for (const Figures& f : {first, next}) {
      const Figures& e = kRecorded[v][k++];
      ExpectClose(f.objective, e.objective, "objective");
      ExpectClose(f.penalty, e.penalty, "penalty");
      EXPECT_EQ(f.nobs, e.nobs);
      ExpectClose(f.series, e.series, "working series");
    }
  }
}

TEST_F(EquivalenceTest, SameFiguresAsTheStraightforwardEvaluation) { Expect_Recorded(); }

// Arrays that do not share the counts' layout (sized on their own, as a
// test or a future caller may size them) are reached through each brood's
// own lookup: the figures are the same.
TEST_F(EquivalenceTest, ArraysOfTheirOwnLayoutGiveTheSameFigures) {
  const int16_t y = bench::kGeneratedYear;
  for (auto* a : {&m.VisitDeviance, &m.VisitVarRandom})
    a->ReDim(1, m.MaxBroods, 1, m.MaxVisits, y, y);
  m.HatchSpanTermA.ReDim(0, m.MaxBroods, y, y);
  Expect_Recorded();
}

// A vector that improves the objective leaves a copy of every working series
// in its best-so-far twin, and the deviance and Pearson ranges over every
// visit (the Pearson term (1 - L) / L, L = exp(-deviance / 2), where it has a
// value).
void Expect_BestCopies(modTALIV& m) {
  const int16_t y = bench::kGeneratedYear;
  double low = 1E+100, high = -1E+100, pearsonLow = 1E+100, pearsonHigh = 0;
  for (long b = 1; b <= m.NBroodsInYear(y); ++b) {
    SCOPED_TRACE(b);
    for (auto [work, best] : {std::pair{&m.PredHatchedRandom, &m.BestPredHatchedRandom},
                              {&m.PredHatchedCorr, &m.BestPredHatchedCorr},
                              {&m.PredHatched, &m.BestPredHatched},
                              {&m.HatchSpanTermA, &m.BestHatchSpanTermA},
                              {&m.HatchSpanTermB, &m.BestHatchSpanTermB},
                              {&m.HatchSpanTermC, &m.BestHatchSpanTermC},
                              {&m.HatchSpanTermD, &m.BestHatchSpanTermD},
                              {&m.BroodCorrWeight, &m.BestBroodCorrWeight}})
      EXPECT_EQ((*best)(b, y), (*work)(b, y));
    for (long v = 1; v <= m.VisitPred.VisitHi(b, y); ++v) {
      for (auto [work, best] : {std::pair{&m.VisitPredRandom, &m.BestVisitPredRandom},
                                {&m.VisitPredCorr, &m.BestVisitPredCorr},
                                {&m.VisitVarRandom, &m.BestVisitVarRandom},
                                {&m.VisitVarCorr, &m.BestVisitVarCorr},
                                {&m.VisitCorrWeight, &m.BestVisitCorrWeight},
                                {&m.VisitCorrWeight2, &m.BestVisitCorrWeight2},
                                {&m.VisitPred, &m.BestVisitPred},
                                {&m.VisitDeviance, &m.BestVisitDeviance}})
        EXPECT_EQ((*best)(b, v, y), (*work)(b, v, y)) << "visit " << v;
      const double d = m.VisitDeviance(b, v, y);
      low = std::min(low, d);
      high = std::max(high, d);
      const double L = std::exp(-0.5 * d);
      if (L > 0 && std::isfinite((1 - L) / L)) {
        pearsonLow = std::min(pearsonLow, (1 - L) / L);
        pearsonHigh = std::max(pearsonHigh, (1 - L) / L);
      }
    }
  }
  EXPECT_EQ(m.BestVisitDevMin, low);
  EXPECT_EQ(m.BestVisitDevMax, high);
  EXPECT_EQ(m.BestRangeLow, pearsonLow);
  EXPECT_EQ(m.BestRangeHigh, pearsonHigh);
  EXPECT_LT(pearsonLow, pearsonHigh);
}

TEST_F(EquivalenceTest, TheBestSoFarCopiesEverySeries) {
  rt::Array<double>& P = fw.ParValue;
  Set_Vector(P, 2);
  Evaluate_At(P, 1);
  Expect_BestCopies(m);
}

// The same with series of their own layout on either side of a copy.
TEST_F(EquivalenceTest, TheBestSoFarCopiesSeriesOfTheirOwnLayout) {
  const int16_t y = bench::kGeneratedYear;
  for (auto* a : {&m.VisitDeviance, &m.BestVisitPredCorr, &m.VisitVarCorr, &m.BestVisitVarCorr})
    a->ReDim(1, m.MaxBroods, 1, m.MaxVisits, y, y);
  rt::Array<double>& P = fw.ParValue;
  Set_Vector(P, 1);
  Evaluate_At(P, 1);
  Expect_BestCopies(m);
}

}  // namespace
}  // namespace ostrivel::testing
