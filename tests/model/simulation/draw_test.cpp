// The count draw: the distribution of each kind of interval against
// probabilities worked out by hand, the draw from given uniform numbers with
// its Pearson and deviance terms, the renormalisation of a distribution
// whose total is off 1, and a chi-square test over many draws.
#include <cmath>
#include <vector>

#include "../likelihood/fixture.h"
#include "model/layout.h"
#include "model/simulation/simulate.h"

namespace ostrivel::testing {
namespace {

class DrawTest : public LikelihoodFixture {
 protected:
  DrawTest() {
    Data(1, 3);
    // Binomial everywhere, no correlated mortality, laying at -25.
    m.DistEggRandom = m.DistJuvRandom = m.DistEggCorr = m.DistJuvCorr = 1;
    m.LayingAge = -25;
  }
  SimulationState St() { return {State(), app.random}; }

  // The whole distribution, read off by drawing with u just below and at
  // each cumulative value: returns P(0..n) as the draw's deviance terms give
  // them (p = exp(-deviance / 2)), checking that each u finds its outcome.
  std::vector<double> Distribution(const DrawInterval& iv, int16_t n,
                                   const std::vector<double>& expected) {
    std::vector<double> got;
    double F = 0;
    for (int16_t k = 0; k <= n; ++k) {
      F += expected[static_cast<std::size_t>(k)];
      if (!(expected[static_cast<std::size_t>(k)] > 0)) {
        got.push_back(0);
        continue;
      }
      // A u inside outcome k's stretch of [0, 1).
      app.random.SetSequence({F - expected[static_cast<std::size_t>(k)] / 2});
      double pearson = 0, deviance = 0;
      int16_t drawn = -1;
      EXPECT_TRUE(Draw_Count(St(), iv, n, pearson, deviance, drawn));
      EXPECT_EQ(drawn, k);
      const double p = std::exp(-deviance / 2);
      EXPECT_NEAR(pearson, (1 - p) / p, 1e-9 * (1 + pearson));
      got.push_back(p);
    }
    return got;
  }
};

TEST_F(DrawTest, EachKindOfIntervalGivesItsDistribution) {
  struct Row {
    const char* name;
    DrawInterval iv;
    int16_t n;
    double CN, CB, thetaNR;
    int16_t distEggRandom;
    std::vector<double> P;  // by hand
  };
  DrawInterval egg;
  egg.kind = DrawKind::kEgg;
  egg.expRandom = 1.5;  // p = 0.5 of 3
  DrawInterval mixture;
  mixture.kind = DrawKind::kEgg;
  mixture.expRandom = 1;   // p = 0.5 of 2: 0.25, 0.5, 0.25
  mixture.expCorr = 0.2;   // p = 0.1 of 2: 0.81, 0.18, 0.01
  mixture.w = 0.25;
  DrawInterval beta = egg;
  beta.expRandom = 1;  // mean 0.5 of 2, overdispersion 0.5: a = b = 0.5
  DrawInterval juvenile;
  juvenile.kind = DrawKind::kJuvenile;
  juvenile.expRandom = 0.4;  // p = 0.4 of 1
  // Spanning hatch from 2 eggs: hatching 1 of 2 expected (p 0.5); juvenile
  // case A survives with 0.5, case C with 0.25; weight 0.5 of case C.
  DrawInterval span;
  span.kind = DrawKind::kSpan;
  span.hatchR = 1;
  span.spanA = 0.5;
  span.spanC = 0.25;
  span.w1 = 0;
  span.w2 = 0.5;
  const Row rows[] = {
      {"binomial", egg, 3, 0, 0, 0, 1, {0.125, 0.375, 0.375, 0.125}},
      {"random and correlated mixture", mixture, 2, 0.5, 0, 0, 1,
       {0.75 * 0.25 + 0.25 * 0.81, 0.75 * 0.5 + 0.25 * 0.18, 0.75 * 0.25 + 0.25 * 0.01}},
      // C(2, k) B(k + 0.5, 2 - k + 0.5) / B(0.5, 0.5) = 3/8, 1/4, 3/8.
      {"beta-binomial", beta, 2, 0, 0, 0.5, 2, {0.375, 0.25, 0.375}},
      {"one trial: binomial whatever the code", juvenile, 1, 0, 0, 0.5, 2, {0.6, 0.4}},
      // Case A: 0.5625, 0.375, 0.0625; case C: 0.765625, 0.21875, 0.015625.
      {"spanning hatch", span, 2, 0, 0.5, 0, 1,
       {0.5 * 0.5625 + 0.5 * 0.765625, 0.5 * 0.375 + 0.5 * 0.21875,
        0.5 * 0.0625 + 0.5 * 0.015625}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    m.BestCN = r.CN;
    m.BestCB = r.CB;
    m.BestThetaNR2 = r.thetaNR;
    m.BestThetaBR2 = r.thetaNR;
    m.DistEggRandom = m.DistJuvRandom = r.distEggRandom;
    const auto got = Distribution(r.iv, r.n, r.P);
    ASSERT_EQ(got.size(), r.P.size());
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], r.P[k], 1e-10) << k;  // ln Gamma to ~1E-12
  }
}

TEST_F(DrawTest, DrawsFromAFixedUniformSequenceWithTheirTerms) {
  DrawInterval iv;
  iv.kind = DrawKind::kEgg;
  iv.expRandom = 1.5;  // 1/8, 3/8, 3/8, 1/8: F = 0.125, 0.5, 0.875, 1
  app.random.SetSequence({0.0, 0.125, 0.4999, 0.5, 0.874, 0.99999});
  const int16_t expected[] = {0, 1, 1, 2, 2, 3};
  const double p[] = {0.125, 0.375, 0.375, 0.375, 0.375, 0.125};
  double pearson = 0, deviance = 0, wantPearson = 0, wantDeviance = 0;
  for (int i = 0; i < 6; ++i) {
    int16_t k = -1;
    ASSERT_TRUE(Draw_Count(St(), iv, 3, pearson, deviance, k));
    EXPECT_EQ(k, expected[i]) << i;
    wantPearson += (1 - p[i]) / p[i];
    wantDeviance += -2 * std::log(p[i]);
  }
  EXPECT_NEAR(pearson, wantPearson, 1e-9);
  EXPECT_NEAR(deviance, wantDeviance, 1e-9);
  EXPECT_TRUE(ports.transcript.empty());
}

// A distribution whose total is off 1 is reported, then renormalised: every
// u finds an outcome of 0..n (never n + 1) with its renormalised probability.
// A total of 0 draws nothing and adds no term.
TEST_F(DrawTest, ATotalOffOneIsReportedAndRenormalised) {
  // c >= 1 with f <= 0 leaves no random part; half the weight is random.
  m.BestCN = 1;
  m.BestFN = 0;
  DrawInterval iv;
  iv.kind = DrawKind::kEgg;
  iv.expCorr = 1;  // p = 0.5 of 2: correlated part 0.25, 0.5, 0.25
  iv.w = 0.5;      // total 0.5
  const char* prompt =
      "Unacceptably poor numerical accuracy in probability calculation in procedure "
      "'Simulate_Pick_ChiSq'";
  ports.Msg("Calculation problem", prompt, rt::vbOK);
  app.random.SetSequence({0.99999});
  double pearson = 0, deviance = 0;
  int16_t k = -1;
  ASSERT_TRUE(Draw_Count(St(), iv, 2, pearson, deviance, k));
  EXPECT_EQ(k, 2);
  EXPECT_NEAR(deviance, -2 * std::log(0.25), 1e-9);
  ASSERT_EQ(ports.transcript.size(), 1u);
  EXPECT_EQ(ports.transcript[0].style, 16);

  // No weight on the correlated part: every probability is 0.
  iv.w = 0;
  pearson = deviance = 0;
  k = 7;
  EXPECT_FALSE(Draw_Count(St(), iv, 2, pearson, deviance, k));
  EXPECT_EQ(k, 7);
  EXPECT_EQ(pearson, 0);
  EXPECT_EQ(deviance, 0);
  EXPECT_EQ(ports.transcript.size(), 1u);  // a total of 0 is not reported

  // No kind of interval: nothing drawn either.
  iv.kind = DrawKind::kNone;
  EXPECT_FALSE(Draw_Count(St(), iv, 2, pearson, deviance, k));
  EXPECT_THROW(Draw_Count(St(), iv, 0, pearson, deviance, k), rt::InvalidCallError);
}

// Many draws of a beta-binomial mixture against their probabilities: the
// chi-square statistic stays below the 0.999 quantile of its distribution.
TEST_F(DrawTest, ManyDrawsFollowTheDistribution) {
  m.BestCN = 0.5;
  m.BestThetaNC2 = 0.3;
  m.BestThetaAttenN = 0;
  m.DistEggCorr = 2;
  DrawInterval iv;
  iv.kind = DrawKind::kEgg;
  iv.a1 = -10;
  iv.expRandom = 3.5;
  iv.expCorr = 2.5;
  iv.w = 0.4;
  const int16_t n = 5;
  // The expected probabilities from the likelihood's own routines.
  std::vector<double> P(n + 1);
  for (int16_t k = 0; k <= n; ++k) {
    double pr = 0, pc = 0, E = iv.expRandom, Ec = iv.expCorr, theta = 0.3, p = E / n;
    Calc_Binomial_Prob(n, k, p, pr);
    Calc_BetaBinomial_Prob(n, k, Ec, pc, theta);
    P[static_cast<std::size_t>(k)] = 0.6 * pr + 0.4 * pc;
  }
  app.random.FixSeed(20261215);
  app.random.Randomize();
  const int draws = 20000;
  std::vector<int> seen(n + 1, 0);
  double pearson = 0, deviance = 0;
  for (int i = 0; i < draws; ++i) {
    int16_t k = -1;
    ASSERT_TRUE(Draw_Count(St(), iv, n, pearson, deviance, k));
    ++seen[static_cast<std::size_t>(k)];
  }
  double chi2 = 0;
  for (int k = 0; k <= n; ++k) {
    const double e = draws * P[static_cast<std::size_t>(k)];
    chi2 += (seen[static_cast<std::size_t>(k)] - e) * (seen[static_cast<std::size_t>(k)] - e) / e;
  }
  EXPECT_LT(chi2, 20.52);  // chi-square, 5 degrees of freedom, 0.999
  // The mean Pearson term of a categorical draw is the number of outcomes
  // less one (each outcome k adds (1 - p)/p with probability p).
  EXPECT_NEAR(pearson / draws, n, 0.5);
}

// The variances a draw leaves: of the whole distribution and, spanning
// hatch, of the outcome under random and under correlated juvenile mortality.
TEST_F(DrawTest, VariancesOfTheCountDistribution) {
  m.BestCB = 0.5;
  DrawInterval span;
  span.kind = DrawKind::kSpan;
  span.hatchR = 1;
  span.spanA = 0.5;
  span.spanC = 0.25;
  span.w2 = 0.5;
  app.random.SetSequence({0.5});
  double pearson = 0, deviance = 0;
  int16_t k = 0;
  DrawVariances v;
  ASSERT_TRUE(Draw_Count(St(), span, 2, pearson, deviance, k, &v));
  // Of a distribution p0, p1, p2 (p0 does not enter).
  auto variance = [](double, double p1, double p2) {
    const double mean = p1 + 2 * p2;
    return p1 + 4 * p2 - mean * mean;
  };
  EXPECT_NEAR(v.random, variance(0.5625, 0.375, 0.0625), 1e-10);
  EXPECT_NEAR(v.corr, variance(0.765625, 0.21875, 0.015625), 1e-10);
  EXPECT_NEAR(v.all,
              variance(0.6640625, 0.296875, 0.0390625), 1e-10);
}

// A case of an interval spanning hatch whose expected count at the visit is
// missing (-999) contributes probability 0, like any case without a positive
// expectation; only a case the parameters rule out contributes 1.
TEST_F(DrawTest, ASpanningCaseWithoutAnExpectationContributesNothing) {
  m.BestCB = 0.5;
  DrawInterval span;
  span.kind = DrawKind::kSpan;
  span.hatchR = 1;
  span.spanA = kMissing;
  span.spanC = 0.25;  // case C: 0.765625, 0.21875, 0.015625
  span.w2 = 0.5;      // total 0.5: reported, then renormalised to case C
  for (int draw = 0; draw < 3; ++draw)  // one message a draw
    ports.Msg("Calculation problem",
              "Unacceptably poor numerical accuracy in probability calculation in procedure "
              "'Simulate_Pick_ChiSq'",
              rt::vbOK);
  const auto got = Distribution(span, 2, {0.765625, 0.21875, 0.015625});
  EXPECT_NEAR(got[0], 0.765625, 1e-10);
  EXPECT_NEAR(got[1], 0.21875, 1e-10);
  EXPECT_NEAR(got[2], 0.015625, 1e-10);
  EXPECT_EQ(ports.transcript.size(), 3u);
}

}  // namespace
}  // namespace ostrivel::testing

namespace ostrivel::testing {
namespace {

// The draw over a brood of the data gives each observed count the
// probability the likelihood gives it (its deviance), for every kind of
// interval: egg, egg to the hatch day, across hatch, juvenile; and leaves
// the variance of the visit's count distribution.
TEST_F(DrawTest, AnObservedCountHasTheLikelihoodsProbability) {
  Data(2, 5);
  Brood({{-6, 4}, {-3, 4}, {0, 3}, {4, 3}, {7, 2}});
  Brood({{-4, 5}, {-1, 4}, {3, 3}, {6, 3}});
  rt::Array<double>& P = fw.ParValue;
  ExampleParameters(P);
  Evaluate(P, 1);
  for (long b = 1; b <= 2; ++b) {
    for (long j = 2; j <= m.VisitAge.VisitHi(b, 2000) && m.Stage(b, j, 2000) != 0; ++j) {
      SCOPED_TRACE(::testing::Message() << "brood " << b << " visit " << j);
      const double deviance = m.BestVisitDeviance(b, j, 2000);
      const int16_t observed = m.ObsCount(b, j, 2000);
      bool found = false;
      for (int i = 0; i < 10000 && !found; ++i) {
        app.random.SetSequence({(i + 0.5) / 10000});
        double pearson = 0, dev = 0;
        int16_t k = -1;
        ASSERT_TRUE(Simulate_Pick_ChiSq(
            St(), static_cast<int16_t>(b), static_cast<int16_t>(j), 2000,
            m.ObsCount(b, j - 1, 2000), m.BestVisitPredRandom(b, j, 2000),
            m.BestVisitPredCorr(b, j, 2000), pearson, dev, k, m.BestPredHatchedRandom(b, 2000),
            m.BestPredHatchedCorr(b, 2000), m.BestHatchSpanTermA(b, 2000),
            m.BestHatchSpanTermB(b, 2000), m.BestHatchSpanTermC(b, 2000),
            m.BestHatchSpanTermD(b, 2000)));
        if (k != observed) continue;
        found = true;
        // The distribution is renormalised by a total within 1E-06 of 1.
        EXPECT_NEAR(dev, deviance, 1e-5);
      }
      EXPECT_TRUE(found);
      EXPECT_GT(m.BestVisitVar(b, j, 2000), 0);
    }
  }
  EXPECT_TRUE(ports.transcript.empty());
}

}  // namespace
}  // namespace ostrivel::testing
