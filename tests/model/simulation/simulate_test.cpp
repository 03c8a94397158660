// The simulation run: how each interval is routed (broods with one stage's
// ages unknown, intervals at or after fledging, empty slots), died-out
// broods, the expectations of each stage from hand-worked survival, the
// brood parameters' cap, a failed run, an abort, and statistical checks on
// simulated data sets.
#include <cmath>
#include <vector>

#include "../likelihood/fixture.h"
#include "framework/model_entry.h"
#include "model/data/design.h"
#include "model/simulation/simulate.h"

namespace ostrivel::testing {
namespace {

class SimulateTest : public LikelihoodFixture {
 protected:
  // Constant daily hazards of random mortality (Weibull shape 1), binomial
  // errors, no correlated mortality, laying at -25, no fledging age.
  void Hazards(double eggs, double young) {
    m.BestAlphaNR = eggs;
    m.BestAlphaBR = young;
    m.BestBetaNR = m.BestBetaBR = 1;
    m.BestAlphaNC = m.BestAlphaBC = 0;
    m.BestBetaNC = m.BestBetaBC = 1;
    m.BestCN = m.BestCB = m.BestFN = m.BestFB = 0;
    m.BestThetaNR2 = m.BestThetaBR2 = m.BestThetaNC2 = m.BestThetaBC2 = 0;
    m.DistEggRandom = m.DistJuvRandom = m.DistEggCorr = m.DistJuvCorr = 1;
    m.LayingAge = -25;
    m.FledgeAge = 0;
  }
  SimulationRun Run(bool simulateMode = true) {
    SimulationOptions o;
    o.SimulateMode = simulateMode;
    return Simulate_Data({State(), app.random}, o);
  }
  std::vector<int> Counts(long b, int visits = 5) {
    std::vector<int> c;
    for (long v = 1; v <= visits; ++v) c.push_back(m.SimCount(b, v, 2000));
    return c;
  }
  using V = std::vector<int>;
};

// With survival all but certain and u = 0.5 every drawn count keeps the
// count before it, so -999 marks exactly the slots the run did not draw.
TEST_F(SimulateTest, EachIntervalIsRoutedByTheAgesItsStagesKnow) {
  Data(9, 5);
  const long known = Brood({{-3, 3}, {-2, 3}, {-1, 3}, {1, 3}, {2, 3}});
  const long unknown = UnknownBrood({{-1, 100, 3}, {-1, 101, 3}, {1, 103, 2}, {1, 104, 2}});
  // Clutch ages known, brood ages not: the interval across hatch ends it.
  const long clutchOnly = Brood({{-2, 3}, {-1, 3}, {1, 3}, {2, 3}});
  m.BroodAgeKnown(clutchOnly, 2000) = 0;
  m.VisitAge(clutchOnly, 3, 2000) = m.VisitAge(clutchOnly, 4, 2000) = -999;
  // Brood ages known, clutch ages not: juvenile intervals go on.
  const long broodOnly = Brood({{0, 3}, {1, 3}, {2, 3}});
  m.ClutchAgeKnown(broodOnly, 2000) = 0;
  const long youngUnknown = UnknownBrood({{1, 100, 3}, {1, 101, 3}, {1, 102, 3}});
  const long hatchDay = Brood({{-1, 3}, {0, 3}, {1, 3}});
  const long shortBrood = Brood({{-2, 3}, {-1, 3}});
  m.FledgeAge = 0;
  Hazards(1e-9, 1e-9);
  app.random.SetSequence({0.5});
  m.SimCount.Fill(5);  // nothing left from before may show through
  const SimulationRun r = Run();
  EXPECT_TRUE(r.ok);
  EXPECT_FALSE(r.aborted);
  EXPECT_EQ(Counts(known), (V{3, 3, 3, 3, 3}));
  EXPECT_EQ(Counts(unknown), (V{3, 3, -999, -999, -999}));
  EXPECT_EQ(Counts(clutchOnly), (V{3, 3, -999, -999, -999}));
  EXPECT_EQ(Counts(broodOnly), (V{3, 3, 3, -999, -999}));
  EXPECT_EQ(Counts(youngUnknown), (V{3, 3, 3, -999, -999}));
  EXPECT_EQ(Counts(hatchDay), (V{3, 3, 3, -999, -999}));
  EXPECT_EQ(Counts(shortBrood), (V{3, 3, -999, -999, -999}));
  EXPECT_TRUE(ports.transcript.empty());
}

// A brood whose data reach hatch from an egg visit without a count starts
// its chain after hatch, with no E[brood size@hatch]: a model that uses it is
// told so whatever the brood's visit 2 (here an egg visit).
TEST_F(SimulateTest, NoHatchSizeFromAMissingCountIsFlagged) {
  Data(1, 4);
  Brood({{-10, -999}, {-5, -999}, {3, 2}, {8, 2}});
  Hazards(1e-9, 1e-9);
  m.UsesHatchSizeCovariate = true;
  app.random.SetSequence({0.5});
  const SimulationRun r = Run();
  EXPECT_EQ(Counts(1, 4), (V{-999, -999, 2, 2}));
  EXPECT_TRUE(r.HatchSizeMissing);
  EXPECT_TRUE(m.SimHatchSizeMissing);
}

// A simulated data set carries a brood alive at fledging on past it (the
// juvenile process with no fledging limit), also across hatch; a bootstrap's
// data set keeps the fit's limit (the fit ignores those visits).
TEST_F(SimulateTest, OnlyASimulatedDataSetDrawsPastFledgingAndNothingFollowsADeath) {
  Data(3, 4);
  const long fledging = Brood({{1, 3}, {2, 3}, {3, 3}, {4, 3}});
  const long dying = Brood({{1, 3}, {2, 3}, {3, 3}, {4, 3}});
  const long across = Brood({{-1, 3}, {4, 3}, {5, 3}, {6, 3}});
  Hazards(1e-9, 1e-9);
  m.FledgeAge = 3;
  app.random.SetSequence({0.5});
  Run();
  EXPECT_EQ(Counts(fledging, 4), (V{3, 3, 3, 3}));
  EXPECT_EQ(Counts(across, 4), (V{3, 3, 3, 3}));
  fw.InBootstrap = true;
  Simulate_Data({State(), app.random}, {.SimulateMode = false});
  fw.InBootstrap = false;
  EXPECT_EQ(Counts(fledging, 4), (V{3, 3, -999, -999}));
  EXPECT_EQ(Counts(across, 4), (V{3, -999, -999, -999}));
  // u = 0 draws the first outcome: none survive, and nothing is drawn after.
  m.FledgeAge = 0;
  app.random.SetSequence({0.0});
  Run();
  EXPECT_EQ(Counts(dying, 4), (V{3, 0, -999, -999}));
}

// Daily survival 0.5 in both stages, two alive: an egg interval and a
// juvenile interval give 1/4, 1/2, 1/4; an interval across hatch (one egg
// day, one juvenile day) the binomial of 2 with 0.25: 0.5625, 0.375, 0.0625.
// u = 0.9 then draws 2, 2 and 1.
TEST_F(SimulateTest, ExpectationsOfEachStage) {
  Data(3, 2);
  const long egg = Brood({{-3, 2}, {-2, 2}});
  const long young = Brood({{1, 2}, {2, 2}});
  const long span = Brood({{-1, 2}, {1, 2}});
  Hazards(std::log(2.0), std::log(2.0));
  app.random.SetSequence({0.9});
  Run();
  EXPECT_EQ(m.SimCount(egg, 2, 2000), 2);
  EXPECT_EQ(m.SimCount(young, 2, 2000), 2);
  EXPECT_EQ(m.SimCount(span, 2, 2000), 1);
  // The listing's run draws only the slots the fit predicted.
  m.BestVisitPred.Fill(-999);
  m.BestVisitPred(young, 2, 2000) = 1;
  Run(false);
  EXPECT_EQ(m.SimCount(egg, 2, 2000), -999);
  EXPECT_EQ(m.SimCount(young, 2, 2000), 2);
}

// The brood's juvenile terms are the likelihood's, capped at 10: a scale of
// exp(2.5) = 12.2 simulates survival exp(-10) a day, not exp(-12.2).
TEST_F(SimulateTest, BroodParametersCarryTheLikelihoodsCap) {
  Data(1, 2, 1);
  const long b = Brood({{1, 1}, {2, 1}});
  m.CovValue(b, 2000, 1) = 1;
  Hazards(1e-9, 1);
  m.BestZetaBR(3) = 2.5;
  // P(1) = exp(-10) = 4.5E-05 (uncapped 5.1E-06): u = 1 - 2E-05 draws 1.
  app.random.SetSequence({1 - 2e-5});
  Run();
  EXPECT_EQ(m.SimCount(b, 2, 2000), 1);
}

TEST_F(SimulateTest, AFailedRunIsReportedAndWritesNothing) {
  Data(1, 3);
  const long b = Brood({{-3, 3}, {-2, 3}, {-1, 3}});
  Hazards(0.1, 0.1);
  m.BestBetaNR = 400;  // 22^400 overflows
  ports.Msg("Simulation Error",
            "Check that algorithm data are loaded and parameters have appropriate values",
            rt::vbOK);
  EXPECT_FALSE(Run().ok);
  EXPECT_EQ(ports.transcript.size(), 1u);
  EXPECT_EQ(ports.transcript[0].style, 16);
  EXPECT_EQ(m.SimCount(b, 2, 2000), -999);

  // Through MODEL in simulation mode: the warning, and no data text to save
  // (no dialog is scripted: one would fail the test).
  m.SimulateMode = true;
  ports.Msg("Simulation Error",
            "Check that algorithm data are loaded and parameters have appropriate values",
            rt::vbOK);
  rt::Array<double> P(0, fw.NPar);
  double objective = 0;
  MODEL_On(app, objective, P, -1);
  EXPECT_EQ(ports.transcript.size(), 2u);
}

TEST_F(SimulateTest, AnAbortEndsTheRunAfterTheCurrentSlot) {
  Data(2, 4);
  const long first = Brood({{1, 3}, {2, 3}, {3, 3}, {4, 3}});
  const long second = Brood({{1, 3}, {2, 3}, {3, 3}, {4, 3}});
  Hazards(1e-9, 1e-9);
  app.random.SetSequence({0.5});
  int yields = 0;
  ports.onYield = [&] {
    if (++yields == 2) m.AbortRequested = true;
  };
  m.AbortRequested = false;
  const SimulationRun r = Run();
  EXPECT_TRUE(r.aborted);
  EXPECT_EQ(Counts(first, 4), (V{3, 3, 3, -999}));
  EXPECT_EQ(Counts(second, 4), (V{-999, -999, -999, -999}));
  // Within a bootstrap the flag is the driver's to act on.
  fw.InBootstrap = true;
  const SimulationRun boot = Simulate_Data({State(), app.random}, {.SimulateMode = false});
  EXPECT_FALSE(boot.aborted);
  EXPECT_EQ(Counts(second, 4), (V{3, 3, 3, 3}));
}

// ---------------------------------------------------------------- statistical checks

class SimulatedDataTest : public SimulateTest {
 protected:
  // A design of `broods` broods visited daily from age `first` to `last`.
  void Design(int broods, int first, int last) {
    m.FirstYear = m.LastYear = 2000;
    m.MaxBroods = static_cast<int16_t>(broods);
    m.SimInitAge = static_cast<int16_t>(first);
    m.SimFinalAge = static_cast<int16_t>(last);
    m.MaxVisits = static_cast<int16_t>(last - first + 1);
    m.SimMinInitSize = 3;
    m.SimMaxInitSize = 6;
    m.SimMinHatchDay = 140;
    m.SimMaxHatchDay = 160;
    m.NCov = 0;
    m.NMainPar = 30;
    Dim_DataArrays(app);
    Make_Simulation_Design(m, app.random);
  }
  // The pooled daily survival of one stage (-1 eggs, +1 juveniles) and its
  // standard error, from intervals of one day that start with individuals.
  std::pair<double, double> Pooled(int stage) {
    double alive = 0, survived = 0;
    for (long b = 1; b <= m.NBroodsInYear(2000); ++b)
      for (long v = 2; v <= m.MaxVisits; ++v) {
        const int n = m.SimCount(b, v - 1, 2000), k = m.SimCount(b, v, 2000);
        if (n <= 0 || k < 0 || m.Stage(b, v - 1, 2000) != stage) continue;
        alive += n;
        survived += k;
      }
    const double s = survived / alive;
    return {s, std::sqrt(s * (1 - s) / alive)};
  }
};

TEST_F(SimulatedDataTest, PooledDailySurvivalIsWithinThreeStandardErrorsOfTheTruth) {
  app.random.FixSeed(7);
  Design(2000, -6, 8);
  Hazards(0.04, 0.08);
  ASSERT_TRUE(Run().ok);
  const auto [eggs, eggSE] = Pooled(-1);
  const auto [young, youngSE] = Pooled(1);
  EXPECT_NEAR(eggs, std::exp(-0.04), 3 * eggSE);
  EXPECT_NEAR(young, std::exp(-0.08), 3 * youngSE);
}

// The model fitted to simulated data (each stage's daily hazard minimising
// the objective, the other parameters held) recovers the hazards: on average
// over a few seeds within a standard error, each within three, the standard
// error from the objective's curvature.
TEST_F(SimulatedDataTest, FittingSimulatedDataRecoversTheParameters) {
  const double truth[2] = {0.05, 0.1};
  double sumZ[2] = {0, 0};
  const int seeds = 3;
  for (int seed = 1; seed <= seeds; ++seed) {
    app.random.FixSeed(static_cast<uint64_t>(100 + seed));
    Design(300, -5, 6);
    Hazards(truth[0], truth[1]);
    ASSERT_TRUE(Run().ok);
    for (long b = 1; b <= m.NBroodsInYear(2000); ++b)
      for (long v = 1; v <= m.MaxVisits; ++v) m.ObsCount(b, v, 2000) = m.SimCount(b, v, 2000);
    fw.NPar = 34;
    rt::Array<double> P(0, 34);
    for (long i = 1; i <= 4; ++i) P(i) = 1;  // binomial errors
    P(9) = 25;                                 // laying at -25
    P(15) = truth[0];
    P(16) = 1;
    P(17) = truth[1];
    P(18) = 1;
    fw.ParStep.ReDim(0, 34);
    auto objective = [&](long index, double x) {
      rt::Array<double> Q = P;
      Q(index) = x;
      return Evaluate(Q, 2);
    };
    Evaluate(P, 1);
    for (int s = 0; s < 2; ++s) {
      const long index = s == 0 ? 15 : 17;
      // Golden-section search of the hazard.
      double lo = 0.005, hi = 0.5;
      const double g = (std::sqrt(5.0) - 1) / 2;
      for (int it = 0; it < 80; ++it) {
        const double a = hi - g * (hi - lo), c = lo + g * (hi - lo);
        if (objective(index, a) < objective(index, c))
          hi = c;
        else
          lo = a;
      }
      const double est = (lo + hi) / 2, h = est * 1e-3;
      const double curvature =
          (objective(index, est + h) - 2 * objective(index, est) + objective(index, est - h)) /
          (h * h);
      const double se = std::sqrt(2 / curvature);  // the objective is -2 ln L
      const double z = std::fabs(est - truth[s]) / se;
      EXPECT_LT(z, 3) << "seed " << seed << " stage " << s;
      sumZ[s] += z;
    }
  }
  EXPECT_LT(sumZ[0] / seeds, 1.0);
  EXPECT_LT(sumZ[1] / seeds, 1.0);
}

}  // namespace
}  // namespace ostrivel::testing
