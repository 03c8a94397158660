// The objective on every data shape of the benchmark (bench/data_shapes.h)
// gives, call after call, what the evaluation gave when every interval's
// results were still looked up by their inputs: a first call, then a run of
// minimiser's calls at random vectors around the five of the speed goal, some
// of them new bests (the best-so-far copies written), some not.
//
// Per call: the objective, the penalty and the individuals at risk, and
// digests of every series a later reader uses: the working per-visit and
// per-brood series, their best-so-far copies with the best-so-far figures,
// and the last visit's figures the module keeps. A digest weighs each value
// by its place, so that a value in the wrong slot changes it. The expected
// figures are recorded (OSTRIVEL_RECORD_SHAPES=1 prints them); they must
// hold to 1E-12 relative, the counts exactly.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/data_shapes.h"
#include "fixture.h"

namespace ostrivel::testing {
namespace {

using bench::DataShape;

constexpr int kBroods = 300;
constexpr int kCalls = 11;  // a first call, then ten minimiser's calls

struct Figures {
  double objective, penalty, nobs;
  double working, broodFigures, best, bestFigures, lastVisit;
};

// Sums each value (not -999) times a weight of its place; counts the -999s.
class Digest {
 public:
  void Add(double x) {
    ++place_;
    if (x == kMissing) {
      sum_ += 1e-3 * static_cast<double>(place_ % 11);
      return;
    }
    sum_ += x * (1 + static_cast<double>(place_ % 13) / 13);
  }
  double Value() const { return sum_; }

 private:
  long place_ = 0;
  double sum_ = 0;
};

// The call's vector: call 0 the beta-binomial mixture; call k one of the
// five vectors of the speed goal (k - 1 mod 5) with its non-zero terms of
// correlated and random mortality (5 .. 8, 11 .. 22) times 0.7 to 1.3,
// drawn from raw 32-bit draws (the same on every platform).
// The last two calls price penalties: the floor of the expected count (egg
// survival vanishing), then a fledging age, an egg shape above 10 and a
// juvenile scale capped at every visit.
void Set_CallVector(rt::Array<double>& P, int call, std::mt19937& rng) {
  if (call == 0 || call >= kCalls - 2) bench::Set_BenchVector(P, bench::BenchVector::BetaMixture);
  if (call == kCalls - 2) P(15) = 3;
  if (call == kCalls - 1) {
    P(10) = 12;
    P(16) = 12;
    P(21) = 10.5;
  }
  if (call == 0 || call >= kCalls - 2) return;
  bench::Set_BenchVector(P, bench::kBenchVectors[(call - 1) % 5]);
  for (long i : {5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}) {
    const double u = static_cast<double>(rng()) / 4294967296.0;
    P(i) *= 0.7 + 0.6 * u;
    if (i == 11 || i == 13) P(i) = std::min(P(i), 1.0);  // probabilities
  }
}

class ShapesEquivalenceTest : public LikelihoodFixture,
                              public ::testing::WithParamInterface<DataShape> {
 protected:
  ShapesEquivalenceTest() { bench::Generate_Shape(app, GetParam(), kBroods, 777); }

  Figures Figures_Now(double objective) {
    Figures f{objective, m.Penalty, static_cast<double>(m.EvalEggs) + m.EvalJuveniles,
              0,         0,         0,
              0,         0};
    Digest working, broods, best, bestFigures, last;
    for (long y = m.FirstYear; y <= m.LastYear; ++y)
      for (long b = 1; b <= m.NBroodsInYear(y); ++b) {
        for (long v = 1, nv = m.ObsCount.VisitHi(b, y); v <= nv; ++v) {
          for (const auto* a : {&m.VisitPredRandom, &m.VisitPredCorr, &m.VisitPred,
                                &m.VisitVarRandom, &m.VisitVarCorr, &m.VisitCorrWeight,
                                &m.VisitCorrWeight2, &m.VisitDeviance})
            working.Add((*a)(b, v, y));
          for (const auto* a : {&m.BestVisitPredRandom, &m.BestVisitPredCorr, &m.BestVisitPred,
                                &m.BestVisitVarRandom, &m.BestVisitVarCorr,
                                &m.BestVisitCorrWeight, &m.BestVisitCorrWeight2,
                                &m.BestVisitDeviance})
            best.Add((*a)(b, v, y));
        }
        for (const auto* a : {&m.PredHatched, &m.PredHatchedRandom, &m.PredHatchedCorr,
                              &m.HatchSpanTermA, &m.HatchSpanTermB, &m.HatchSpanTermC,
                              &m.HatchSpanTermD, &m.BroodCorrWeight})
          broods.Add((*a)(b, y));
        for (const auto* a : {&m.BestPredHatched, &m.BestPredHatchedRandom,
                              &m.BestPredHatchedCorr, &m.BestHatchSpanTermA,
                              &m.BestHatchSpanTermB, &m.BestHatchSpanTermC,
                              &m.BestHatchSpanTermD, &m.BestBroodCorrWeight})
          bestFigures.Add((*a)(b, y));
      }
    for (double x : {m.BestObjective, m.BestVisitDevMin, m.BestVisitDevMax, m.BestRangeLow,
                     m.BestRangeHigh, static_cast<double>(fw.NObs)})
      bestFigures.Add(x);
    for (double x : {static_cast<double>(m.PrevCount), static_cast<double>(m.DistCode),
                     m.PObsRandom, m.PObsCorr, m.IntervalProbA, m.IntervalProbB, m.IntervalProbC,
                     m.IntervalProbD, static_cast<double>(m.CurrentYear),
                     static_cast<double>(m.CurrentBrood), static_cast<double>(m.CurrentVisit),
                     static_cast<double>(m.NClutchPredictions),
                     static_cast<double>(m.NBroodPredictions), m.BroodAlphaBR, m.BroodBetaBR,
                     m.BroodAlphaBC, m.BroodBetaBC})
      last.Add(x);
    f.working = working.Value();
    f.broodFigures = broods.Value();
    f.best = best.Value();
    f.bestFigures = bestFigures.Value();
    f.lastVisit = last.Value();
    return f;
  }

  // The run of calls; every third minimiser's call is made a new best (the
  // best so far raised above it), the others keep the best they find.
  std::vector<Figures> Run_Calls() {
    std::mt19937 rng(31);
    std::vector<Figures> figures;
    rt::Array<double>& P = fw.ParValue;
    for (int call = 0; call < kCalls; ++call) {
      Set_CallVector(P, call, rng);
      if (call > 0 && call % 3 == 0) m.BestObjective = 1E+300;
      const double objective = Evaluate(P, call == 0 ? 1 : 2);
      Formed();  // the series read as a reader reads them
      figures.push_back(Figures_Now(objective));
    }
    return figures;
  }
};

const Figures kRecorded[][kCalls] = {
#include "shapes_recorded.inc"
};

void ExpectClose(double actual, double expected, const char* what) {
  const double scale = std::max(std::fabs(expected), 1e-300);
  EXPECT_LE(std::fabs(actual - expected) / scale, 1e-12)
      << what << ": " << actual << " against " << expected;
}

TEST_P(ShapesEquivalenceTest, EveryCallGivesTheRecordedFigures) {
  const std::vector<Figures> figures = Run_Calls();
  if (std::getenv("OSTRIVEL_RECORD_SHAPES")) {
    std::printf("{");
    for (const Figures& f : figures)
      std::printf("{%.17g, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g},\n", f.objective,
                  f.penalty, f.nobs, f.working, f.broodFigures, f.best, f.bestFigures,
                  f.lastVisit);
    std::printf("},\n");
    return;
  }
  const int shape = static_cast<int>(GetParam());
  for (int call = 0; call < kCalls; ++call) {
    SCOPED_TRACE(call);
    const Figures& f = figures[static_cast<std::size_t>(call)];
    const Figures& e = kRecorded[shape][call];
    ExpectClose(f.objective, e.objective, "objective");
    ExpectClose(f.penalty, e.penalty, "penalty");
    EXPECT_EQ(f.nobs, e.nobs);
    ExpectClose(f.working, e.working, "working series");
    ExpectClose(f.broodFigures, e.broodFigures, "per-brood figures");
    ExpectClose(f.best, e.best, "best-so-far series");
    ExpectClose(f.bestFigures, e.bestFigures, "best-so-far figures");
    ExpectClose(f.lastVisit, e.lastVisit, "last visit's figures");
  }
}

// The same run of calls with the interval plan (its classes shared out among
// four threads) and with every interval computed on its own: after every call the objective, the penalty, the
// individuals at risk and every value of every series a later reader uses
// are the same, bit for bit.
TEST_P(ShapesEquivalenceTest, ClassWiseAsIntervalWise) {
  struct Side {
    Side() { Wire(app); }
    ScriptedPorts ports;
    rt::HeadlessHost host;
    Application app{ports, host};
  } own;
  bench::Generate_Shape(own.app, GetParam(), kBroods, 777);
  modTALIV& o = own.app.tal;
  o.Caches.plan.intervalWise = true;
  m.Caches.threads = 4;
  auto same = [](double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
  };
  std::mt19937 rng(31), ownRng(31);
  for (int call = 0; call < kCalls; ++call) {
    SCOPED_TRACE(call);
    Set_CallVector(fw.ParValue, call, rng);
    Set_CallVector(own.app.fw.ParValue, call, ownRng);
    if (call > 0 && call % 3 == 0) m.BestObjective = o.BestObjective = 1E+300;
    const int32_t nf = call == 0 ? 1 : 2;
    const double planned = Evaluate(fw.ParValue, nf);
    Formed();
    double objective = 0;
    int32_t ownNf = nf;
    auto& ofw = own.app.fw;
    Evaluate_Model(own.app, objective, ofw.ParValue, ofw.ParStep, ofw.ParDescription, ofw.ParFuse,
                   ofw.NPar, ownNf, ofw.NResiduals, ofw.NObs);
    EXPECT_TRUE(same(planned, objective)) << planned << " against " << objective;
    EXPECT_TRUE(same(m.Penalty, o.Penalty));
    EXPECT_EQ(m.EvalEggs, o.EvalEggs);
    EXPECT_EQ(m.EvalJuveniles, o.EvalJuveniles);
    EXPECT_EQ(fw.NObs, ofw.NObs);
    long differ = 0;
    for (long y = m.FirstYear; y <= m.LastYear; ++y)
      for (long b = 1; b <= m.NBroodsInYear(y); ++b) {
        for (long v = 1, nv = m.ObsCount.VisitHi(b, y); v <= nv; ++v)
          for (auto a : {&modTALIV::VisitPredRandom, &modTALIV::VisitPredCorr, &modTALIV::VisitPred,
                         &modTALIV::VisitVarRandom, &modTALIV::VisitVarCorr,
                         &modTALIV::VisitCorrWeight, &modTALIV::VisitCorrWeight2,
                         &modTALIV::VisitDeviance, &modTALIV::BestVisitPredRandom,
                         &modTALIV::BestVisitPredCorr, &modTALIV::BestVisitPred,
                         &modTALIV::BestVisitVarRandom, &modTALIV::BestVisitVarCorr,
                         &modTALIV::BestVisitCorrWeight, &modTALIV::BestVisitCorrWeight2,
                         &modTALIV::BestVisitDeviance})
            differ += same((m.*a)(b, v, y), (o.*a)(b, v, y)) ? 0 : 1;
        for (auto a : {&modTALIV::PredHatched, &modTALIV::PredHatchedRandom,
                       &modTALIV::PredHatchedCorr, &modTALIV::HatchSpanTermA,
                       &modTALIV::HatchSpanTermB, &modTALIV::HatchSpanTermC,
                       &modTALIV::HatchSpanTermD, &modTALIV::BroodCorrWeight,
                       &modTALIV::BestPredHatched, &modTALIV::BestPredHatchedRandom,
                       &modTALIV::BestPredHatchedCorr, &modTALIV::BestHatchSpanTermA,
                       &modTALIV::BestHatchSpanTermB, &modTALIV::BestHatchSpanTermC,
                       &modTALIV::BestHatchSpanTermD, &modTALIV::BestBroodCorrWeight})
          differ += same((m.*a)(b, y), (o.*a)(b, y)) ? 0 : 1;
      }
    EXPECT_EQ(differ, 0) << "values of the series differ";
    for (auto x : {&modTALIV::BestObjective, &modTALIV::BestVisitDevMin,
                   &modTALIV::BestVisitDevMax, &modTALIV::BestRangeLow, &modTALIV::BestRangeHigh,
                   &modTALIV::PObsRandom, &modTALIV::PObsCorr, &modTALIV::IntervalProbA,
                   &modTALIV::IntervalProbB, &modTALIV::IntervalProbC, &modTALIV::IntervalProbD,
                   &modTALIV::BroodAlphaBR, &modTALIV::BroodBetaBR, &modTALIV::BroodAlphaBC,
                   &modTALIV::BroodBetaBC})
      EXPECT_TRUE(same(m.*x, o.*x));
    for (auto x : {&modTALIV::CurrentYear, &modTALIV::CurrentBrood, &modTALIV::CurrentVisit})
      EXPECT_EQ(m.*x, o.*x);
    EXPECT_EQ(m.PrevCount, o.PrevCount);
    EXPECT_EQ(m.DistCode, o.DistCode);
    EXPECT_EQ(m.NClutchPredictions, o.NClutchPredictions);
    EXPECT_EQ(m.NBroodPredictions, o.NBroodPredictions);
  }
}

// The calls of a search, with nothing read between them (new bests, worse
// calls, calls that price penalties and take the brood-by-brood passes),
// then a reader: it finds the best-so-far series and figures, and the
// working series, that every interval computed on its own leaves, bit for
// bit; a class-wise new best leaves them to be formed.
TEST_P(ShapesEquivalenceTest, BestSeriesFormedWhenRead) {
  struct Side {
    Side() { Wire(app); }
    ScriptedPorts ports;
    rt::HeadlessHost host;
    Application app{ports, host};
  } own;
  bench::Generate_Shape(own.app, GetParam(), kBroods, 777);
  modTALIV& o = own.app.tal;
  o.Caches.plan.intervalWise = true;
  auto same = [](double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
  };
  std::mt19937 rng(31), ownRng(31);
  bool pendingSeen = false;
  for (int call = 0; call < kCalls; ++call) {
    Set_CallVector(fw.ParValue, call, rng);
    Set_CallVector(own.app.fw.ParValue, call, ownRng);
    if (call > 0 && call % 3 == 0) m.BestObjective = o.BestObjective = 1E+300;  // a new best
    for (App* a : {static_cast<App*>(&app), static_cast<App*>(&own.app)}) {
      double objective = 0;
      int32_t nf = call == 0 ? 1 : 2;
      auto& f = a->fw;
      Evaluate_Model(*a, objective, f.ParValue, f.ParStep, f.ParDescription, f.ParFuse, f.NPar, nf,
                     f.NResiduals, f.NObs);
    }
    pendingSeen = pendingSeen || m.Caches.best.pending;
    EXPECT_TRUE(same(m.BestObjective, o.BestObjective)) << call;
    EXPECT_EQ(fw.NObs, own.app.fw.NObs) << call;
  }
  EXPECT_TRUE(pendingSeen);
  Form_BestSeries(app);
  Form_LikelihoodSeries(app);
  Form_LikelihoodSeries(own.app);
  long differ = 0;
  for (long y = m.FirstYear; y <= m.LastYear; ++y)
    for (long b = 1; b <= m.NBroodsInYear(y); ++b) {
      for (long v = 1, nv = m.VisitPred.VisitHi(b, y); v <= nv; ++v)
        for (auto a : {&modTALIV::BestVisitPredRandom, &modTALIV::BestVisitPredCorr,
                       &modTALIV::BestVisitPred, &modTALIV::BestVisitVarRandom,
                       &modTALIV::BestVisitVarCorr, &modTALIV::BestVisitCorrWeight,
                       &modTALIV::BestVisitCorrWeight2, &modTALIV::BestVisitDeviance,
                       &modTALIV::VisitPred, &modTALIV::VisitDeviance})
          differ += same((m.*a)(b, v, y), (o.*a)(b, v, y)) ? 0 : 1;
      for (auto a : {&modTALIV::BestPredHatched, &modTALIV::BestPredHatchedRandom,
                     &modTALIV::BestPredHatchedCorr, &modTALIV::BestHatchSpanTermA,
                     &modTALIV::BestHatchSpanTermB, &modTALIV::BestHatchSpanTermC,
                     &modTALIV::BestHatchSpanTermD, &modTALIV::BestBroodCorrWeight,
                     &modTALIV::PredHatched})
        differ += same((m.*a)(b, y), (o.*a)(b, y)) ? 0 : 1;
    }
  EXPECT_EQ(differ, 0) << "values of the series differ";
  for (auto x : {&modTALIV::BestObjective, &modTALIV::BestVisitDevMin, &modTALIV::BestVisitDevMax,
                 &modTALIV::BestRangeLow, &modTALIV::BestRangeHigh, &modTALIV::Penalty,
                 &modTALIV::AlphaBR, &modTALIV::BestAlphaBR})
    EXPECT_TRUE(same(m.*x, o.*x));
  EXPECT_EQ(m.EvalEggs, o.EvalEggs);
  EXPECT_EQ(m.NClutchPredictions, o.NClutchPredictions);
}

std::string ShapeName(const ::testing::TestParamInfo<DataShape>& info) {
  static const char* const kNames[] = {"Generated", "Simulated", "TwentyYears", "UnknownAges",
                                       "ProgramSimulation"};
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapesEquivalenceTest, ::testing::ValuesIn(bench::kDataShapes),
                         ShapeName);

}  // namespace
}  // namespace ostrivel::testing
