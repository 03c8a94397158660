// The results summary's numbers: K and AICc, the effective sample sizes
// with the likelihood's eligibility, the survival probabilities, and the
// goodness-of-fit statistics.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/layout.h"
#include "model/simulation/simulate.h"
#include "model/summary/install.h"
#include "model/summary/summary.h"
#include "tests/model/likelihood/fixture.h"

namespace ostrivel::testing {
namespace {

TEST(SummaryCriteria, AICcAndItsUndefinedCases) {
  struct Case {
    double objective;
    long K, n;
    std::optional<double> expected;
  } cases[] = {
      {100, 3, 4, std::nullopt},           // n = K + 1
      {100, 3, 2, std::nullopt},           // n below K + 1
      {100, 3, 5, 100 + 2.0 * 3 * 5},      // n = K + 2: 2K(K + 2)
      {100, 0, 2, 100},                    // no free parameter
      {100, 0, 1, std::nullopt},           // n = 1, K = 0: d = 0
      {50, 11, 300, 50 + 2.0 * 11 * 300 / 288},
      // 2 K n beyond the 32-bit range.
      {10, 30000, 2000000, 10 + 2.0 * 30000 * 2000000 / (2000000 - 30001)},
  };
  for (const Case& c : cases) {
    const auto a = Calc_AICc(c.objective, c.K, c.n);
    ASSERT_EQ(a.has_value(), c.expected.has_value()) << c.K << " " << c.n;
    if (a) EXPECT_DOUBLE_EQ(*a, *c.expected) << c.K << " " << c.n;
  }
  rt::Array<double> steps(0, 5);
  steps(1) = 0.1;
  steps(3) = -0.2;
  steps(5) = 1E-300;
  EXPECT_EQ(Count_FreeParameters(steps, 5), 3);
  EXPECT_EQ(Count_FreeParameters(steps, 0), 0);
}

class SummaryStats : public LikelihoodFixture {
 protected:
  // Two broods: eggs then juveniles, with a missing count and a 0 count that
  // make later visits ineligible.
  void TwoBroods() {
    Data(2, 5);
    Brood({{-6, 4}, {-2, 4}, {2, 3}, {5, 3}, {8, 2}});
    Brood({{1, 5}, {3, 0}, {6, 0}, {9, -999}, {11, 2}});
    for (long b = 1; b <= 2; ++b)
      for (long v = 1; v <= 5; ++v) {
        m.BestVisitPred(b, v, 2000) = v == 1 ? -999 : 1.5;
        m.BestVisitCorrWeight(b, v, 2000) = 0.25;
        m.BestVisitCorrWeight2(b, v, 2000) = 0.5;
        m.BestVisitDeviance(b, v, 2000) = 0.1 * v + b;
      }
    m.BestBroodCorrWeight(1, 2000) = 0.75;
    m.LayingAge = -25;
  }
};

TEST_F(SummaryStats, EligibilityIsTheLikelihoods) {
  TwoBroods();
  struct Case {
    long b, v;
    bool evaluated;
  } cases[] = {{1, 1, false}, {1, 2, true},  {1, 3, true},  {1, 5, true},
               {2, 2, true},  {2, 3, false},  // previous count 0
               {2, 4, false},                 // own count missing
               {2, 5, false}};                // previous count missing
  for (const Case& c : cases)
    EXPECT_EQ(Visit_Evaluated(m, c.b, c.v, 2000), c.evaluated) << c.b << "," << c.v;
}

TEST_F(SummaryStats, WithoutOverdispersionEachSampleSizeIsTheSumOfItsCounts) {
  TwoBroods();
  m.BestThetaNC2 = 0;
  m.BestThetaBC2 = 0;
  Calc_EffectiveSampleSizes(m);
  // Eggs: 4 (egg interval) + 4 (spanning hatch); juveniles: 3 + 3 + 5.
  EXPECT_DOUBLE_EQ(m.EffSampleSizeEggs, 8);
  EXPECT_DOUBLE_EQ(m.EffSampleSizeJuveniles, 11);
  EXPECT_EQ(m.ListingRow(1, 1, 2000), -999);
  EXPECT_EQ(m.ListingRow(1, 2, 2000), 1);
  EXPECT_EQ(m.ListingRow(2, 3, 2000), -999);  // not evaluated
  EXPECT_EQ(m.ListingRow(2, 5, 2000), -999);
}

TEST_F(SummaryStats, EffectiveSampleSizesByHand) {
  TwoBroods();
  m.BestThetaNC2 = 0.5;
  m.BestThetaAttenN = 0.1;
  m.BestThetaBC2 = 0.2;
  m.BestThetaAttenB = 0.05;
  Calc_EffectiveSampleSizes(m);
  // Egg interval from age -6 (19 days after laying), n = 4, w = 0.25.
  const double U1 = 1 + 0.5 * std::exp(-0.1 * 19) * 3;
  // Spanning hatch from age -2 (23 days), n = 4, brood weight 0.75.
  const double U2 = 1 + 0.5 * std::exp(-0.1 * 23) * 3;
  EXPECT_NEAR(m.EffSampleSizeEggs, 0.25 * 4 / U1 + 0.75 * 4 + 0.75 * 4 / U2 + 0.25 * 4, 1e-12);
  EXPECT_NEAR(m.ListingRow(1, 3, 2000), 1 + 0.2 * 3, 1e-15);  // the juvenile unit at age 0
  // Juvenile intervals from ages 2 (n 3), 5 (n 3) and 1 (n 5), w = 0.5.
  double juv = 0;
  for (auto [a, n] : {std::pair{2.0, 3.0}, {5.0, 3.0}, {1.0, 5.0}}) {
    const double U = 1 + 0.2 * std::exp(-0.05 * a) * (n - 1);
    juv += 0.5 * n / U + 0.5 * n;
  }
  EXPECT_NEAR(m.EffSampleSizeJuveniles, juv, 1e-12);
}

// After a visit of unknown age (-999) the unit is formed with the
// overdispersion the likelihood charges there: held at 1, so that one unit
// holds all n individuals, never the formula run on -999 (5.65E+21 here).
TEST_F(SummaryStats, UnknownAgesTakeTheOverdispersionTheLikelihoodCharges) {
  for (const int stage : {-1, 1}) {
    SCOPED_TRACE(stage);
    Data(1, 3);
    UnknownBrood({{stage, 150, 4}, {stage, 153, 4}, {stage, 157, 3}});
    for (long v = 2; v <= 3; ++v) {
      m.BestVisitPred(1, v, 2000) = 3.5;
      m.BestVisitCorrWeight(1, v, 2000) = 0.25;
      m.BestVisitCorrWeight2(1, v, 2000) = 0.25;
    }
    m.LayingAge = -25;
    m.BestThetaNC2 = m.BestThetaBC2 = 0.5;
    m.BestThetaAttenN = m.BestThetaAttenB = 0.05;
    Calc_EffectiveSampleSizes(m);
    EXPECT_EQ(m.ListingRow(1, 2, 2000), 4);
    EXPECT_EQ(m.ListingRow(1, 3, 2000), 4);
    const double each = 0.25 * 4 / 4 + 0.75 * 4;
    EXPECT_DOUBLE_EQ(stage < 0 ? m.EffSampleSizeEggs : m.EffSampleSizeJuveniles, 2 * each);
  }
}

TEST_F(SummaryStats, ObservedSumsTakeTheEvaluatedVisitsOnly) {
  TwoBroods();
  double pearson = 0, deviance = 0;
  GOF_Observed(m, pearson, deviance);
  double d = 0, p = 0;
  for (auto [b, v] : {std::pair{1L, 2L}, {1L, 3L}, {1L, 4L}, {1L, 5L}, {2L, 2L}}) {
    const double D = 0.1 * v + b;
    d += D;
    p += (1 - std::exp(-0.5 * D)) / std::exp(-0.5 * D);
  }
  EXPECT_NEAR(deviance, d, 1e-12);
  EXPECT_NEAR(pearson, p, 1e-12);
}

// The observed deviance sum of a real fit is its -2 ln L.
TEST_F(SummaryStats, ObservedDevianceSumIsTheFitsObjective) {
  Data(3, 5);
  Brood({{-6, 4}, {-2, 4}, {2, 3}, {5, 3}, {8, 2}});
  Brood({{1, 5}, {3, 0}, {6, 0}});
  rt::Array<double> P(0, fw.NPar);
  ExampleParameters(P);
  const double objective = Evaluate(P, 1);
  ASSERT_EQ(m.Penalty, 0);
  double pearson = 0, deviance = 0;
  GOF_Observed(m, pearson, deviance);
  EXPECT_NEAR(deviance, objective, 1e-9 * objective);
  EXPECT_GT(pearson, 0);
}

TEST(GofStatistics, FromFixedSums) {
  // Exceedances with a tie; SD with divisor n; p and its SE; c-hat rounded.
  const GofStatistic g = GOF_Statistic(30, {20, 30, 10, 20});
  EXPECT_EQ(g.n, 4);
  EXPECT_DOUBLE_EQ(g.mean, 20);
  ASSERT_TRUE(g.sd);
  EXPECT_DOUBLE_EQ(*g.sd, std::sqrt(50.0));
  EXPECT_DOUBLE_EQ(g.p, 0.25);
  EXPECT_DOUBLE_EQ(g.pSE, std::sqrt(0.25 * 0.75 / 3));
  EXPECT_DOUBLE_EQ(g.min, 10);
  EXPECT_DOUBLE_EQ(g.max, 30);
  ASSERT_TRUE(g.chat);
  EXPECT_DOUBLE_EQ(*g.chat, 1.5);
  EXPECT_DOUBLE_EQ(*g.chatSE, std::floor(100 * 1.5 * std::sqrt(50.0) / 20 + 0.5) / 100);

  const GofStatistic r = GOF_Statistic(1.23456, {1, 0.99, 1.01});
  EXPECT_DOUBLE_EQ(*r.chat, 1.23);

  // One randomisation: SD undefined, c-hat uncalculated, p exactly 0 or 1.
  const GofStatistic one = GOF_Statistic(5, {7});
  EXPECT_FALSE(one.sd);
  EXPECT_FALSE(one.chat);
  EXPECT_EQ(one.p, 1);
  EXPECT_EQ(one.pSE, 0);
  // A mean of 0: uncalculated.
  const GofStatistic zero = GOF_Statistic(5, {-1, 1});
  EXPECT_TRUE(zero.sd);
  EXPECT_FALSE(zero.chat);
}

TEST(GofStatistics, ReportLines) {
  const std::string t = GOF_Report(GOF_Statistic(30, {20, 30, 10, 20}), GOF_Statistic(5, {7}));
  EXPECT_NE(t.find("Simulated sum of Pearson-deviates> n: 4; Mean: 20.000; SD: 7.071; "
                   "Minimum: 10.000; Maximum: 30.000\r\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("Observed sum of Pearson-deviates> 30.000; Cumulative p[Pearson-deviates]: "
                   "0.250; SE cumulative p[Pearson-deviates]: 0.250\r\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("A Pearson-deviates-based estimate of c-hat is: 1.50 SE: 0.53\r\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("Simulated sum of Deviances> n: 1; Mean: 7.000; SD: Undefined; "),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("; Cumulative p[Deviance]: 1.000; SE cumulative p[Deviance]: 0.000\r\n"),
            std::string::npos);
  EXPECT_TRUE(t.ends_with(
      "A deviance-based estimate of c-hat is: Uncalculated SE: Uncalculated\r\n"));
  EXPECT_NE(t.find("overfits  the data (fits too well)\r\n\r\nA Pearson"), std::string::npos);
}

TEST_F(SummaryStats, RandomizationSumsTheDrawsAndStopsOnAbort) {
  TwoBroods();
  std::vector<std::tuple<int, int, int>> calls;
  long draws = 0;
  GofRun run;
  run.draw = [&](int16_t b, int16_t v, int16_t year, int16_t, double, double, double& p,
                 double& d, int16_t& drawn, double, double, double, double, double, double) {
    calls.emplace_back(b, v, year);
    ++draws;
    p += 1;
    d += 2;
    drawn = 1;
  };
  std::vector<std::string> status;
  run.status = [&](const std::string& s) { status.push_back(s); };
  run.yield = [] {};
  run.aborted = [] { return false; };
  const auto r = Run_GOF_Randomization(m, app.random, 3, run);
  ASSERT_TRUE(r);
  EXPECT_EQ(draws, 15);  // five evaluated visits, three times
  EXPECT_EQ(std::get<2>(calls[0]), 2000);
  EXPECT_DOUBLE_EQ(r->pearson.mean, 5);
  EXPECT_DOUBLE_EQ(r->deviance.mean, 10);
  EXPECT_FALSE(r->pearson.sd);
  EXPECT_EQ(status.front(), "Pearson-deviates & Deviance: Performing randomization # 1 of 3");

  long polls = 0;
  run.aborted = [&] { return ++polls == 2; };
  status.clear();
  EXPECT_FALSE(Run_GOF_Randomization(m, app.random, 3, run));
  // The count of the stopped run does not stay in the status bar.
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.front(), "Pearson-deviates & Deviance: Performing randomization # 1 of 3");
  EXPECT_EQ(status.back(), "");
}

// The survival probabilities read the best's E[brood size@hatch]: they ask
// for a class-wise new best's series to be formed first (the bootstrap calls
// them straight after its evaluations).
TEST_F(SummaryStats, SurvivalProbabilitiesFormTheBestSeriesTheyRead) {
  Data(2, 4);
  Brood({{-10, 4}, {-5, 4}, {3, 3}, {6, 3}});
  Brood({{-9, 5}, {-4, 5}, {2, 4}, {7, 3}});
  rt::Array<double>& P = fw.ParValue;
  ExampleParameters(P);
  P(10) = 9;    // fledging
  P(23) = 0.1;  // Zeta_BR(01): the juvenile terms use E[brood size@hatch]
  rt::Array<double> A = P, B = P;
  A(15) = 0.05;
  B(15) = 0.002;
  const ProgressText quiet = [](const std::string&) {};
  auto probabilities = [&] {
    Calc_PSurvive1Day(State(), quiet);
    Calc_PFledge(State(), 9, quiet);
    return std::vector<double>{m.PLive1Day(1, 3, 2000), m.PLiveNextVisit(1, 3, 2000),
                               m.PFledgeAD(2, 4, 2000), m.PFledge0D(2, 3, 2000)};
  };
  Evaluate(A, 1);
  m.BestObjective = 1E+300;
  Evaluate(B, 2);
  ASSERT_TRUE(m.Caches.best.pending) << "a class-wise new best";
  const std::vector<double> read = probabilities();
  Evaluate(B, 1);  // the best stored at once
  EXPECT_EQ(read, probabilities());
}

TEST_F(SummaryStats, SurvivalProbabilitiesAgainstClosedForms) {
  Data(1, 4);
  Brood({{0, 5}, {2, 4}, {5, 3}, {9, 2}});
  m.FledgeAge = 7;
  m.MaxVisits = 4;
  for (auto* a : {&m.BestZetaBR, &m.BestGammaBR, &m.BestZetaBC, &m.BestGammaBC}) a->ReDim(0, 2);
  for (auto* a : {&m.BestZetaBRx, &m.BestGammaBRx, &m.BestZetaBCx, &m.BestGammaBCx})
    a->ReDim(0, 2, 0, 2);
  m.BestPredHatched(1, 2000) = 5;
  struct Case {
    double aR, bR, aC, bC, c, f;
  } cases[] = {{0.05, 1.2, 0, 1, 0, 0},     // random only
               {0.05, 1.2, 0.1, 0.9, 0.4, 0.2}};  // random and correlated
  for (const Case& c : cases) {
    m.BestAlphaBR = c.aR;
    m.BestBetaBR = c.bR;
    m.BestAlphaBC = c.aC;
    m.BestBetaBC = c.bC;
    m.BestCB = c.c;
    m.BestFB = c.f;
    Reset_LikelihoodSeries(m);
    Calc_PSurvive1Day(State(), [](const std::string&) {});
    Calc_PFledge(State(), 7, [](const std::string&) {});
    auto R = [&](double t) {
      return std::exp(-c.aR * std::pow(t, c.bR)) *
             (1 - c.c * c.aR / (c.f + c.aR) * std::exp(-c.f * std::pow(t, c.bR)));
    };
    auto C = [&](double t) {
      if (c.c == 0) return 0.0;
      return c.c * c.aC / (c.f + c.aC) * std::exp(-(c.f + c.aC) * std::pow(t, c.bC));
    };
    auto E = [&](double t1, double t2) { return (R(t2) + C(t2)) / (R(t1) + C(t1)); };
    EXPECT_NEAR(m.PLive1DayR(1, 2, 2000), R(3) / R(2), 1e-12);
    EXPECT_NEAR(m.PLive1Day(1, 2, 2000), E(2, 3), 1e-12);
    EXPECT_NEAR(m.PLiveNextVisit(1, 2, 2000), E(2, 5), 1e-12);
    EXPECT_NEAR(m.PFledgeAD(1, 3, 2000), E(5, 7), 1e-12);
    EXPECT_NEAR(m.PFledge0D(1, 3, 2000), E(0, 7), 1e-12);
    EXPECT_NEAR(m.PFledge0D(1, 1, 2000), E(0, 7), 1e-12);
    if (c.aC == 0) {
      EXPECT_EQ(m.PLive1DayC(1, 2, 2000), 0);
      EXPECT_NEAR(m.PLive1Day(1, 2, 2000), m.PLive1DayR(1, 2, 2000), 1e-15);
    } else {
      EXPECT_NEAR(m.PLive1DayC(1, 2, 2000), C(3) / C(2), 1e-12);
    }
    // Age 9 is past D: no entries; the last visit has no next-visit entry.
    EXPECT_EQ(m.PLive1Day(1, 4, 2000), -999);
    EXPECT_EQ(m.PFledgeAD(1, 4, 2000), -999);
    EXPECT_EQ(m.PLiveNextVisit(1, 4, 2000), -999);
  }
}

TEST_F(SummaryStats, MissingValueUnderANonZeroCoefficientLeavesTheBroodMissing) {
  Data(2, 3, 1);
  Brood({{1, 5}, {3, 4}, {5, 3}});
  Brood({{1, 5}, {3, 4}, {5, 3}});
  m.FledgeAge = 7;
  for (auto* a : {&m.BestZetaBR, &m.BestGammaBR, &m.BestZetaBC, &m.BestGammaBC}) a->ReDim(0, 3);
  for (auto* a : {&m.BestZetaBRx, &m.BestGammaBRx, &m.BestZetaBCx, &m.BestGammaBCx})
    a->ReDim(0, 3, 0, 3);
  m.BestAlphaBR = 0.05;
  m.BestBetaBR = 1;
  m.BestZetaBR(3) = -0.5;  // on the covariate
  m.CovValue(1, 2000, 1) = 0.4;
  m.CovValue(2, 2000, 1) = -999;
  m.BestPredHatched(1, 2000) = m.BestPredHatched(2, 2000) = 5;
  Reset_LikelihoodSeries(m);
  Calc_PSurvive1Day(State(), [](const std::string&) {});
  Calc_PFledge(State(), 7, [](const std::string&) {});
  EXPECT_NEAR(m.PLive1Day(1, 1, 2000),
              std::exp(-0.05 * std::exp(-0.5 * 0.4) * (2 - 1)), 1e-12);
  for (long v = 1; v <= 3; ++v) {
    EXPECT_EQ(m.PLive1Day(2, v, 2000), -999) << v;
    EXPECT_EQ(m.PFledge0D(2, v, 2000), -999) << v;
  }
  // A zero coefficient does not look at the missing value.
  m.BestZetaBR(3) = 0;
  EXPECT_TRUE(Best_BroodTerms(m, 2, 2000));
}

}  // namespace
}  // namespace ostrivel::testing

namespace ostrivel::testing {
namespace {

// The test keeps each interval's distribution between randomisations: its
// sums, and the variances it leaves in the best-so-far copies, are those of
// drawing every count afresh, bit for bit, from the same seed.
TEST_F(SummaryStats, KeptDistributionsDrawAsFreshOnes) {
  const int kBroods = 30;
  Data(kBroods, 5);
  for (int b = 0; b < kBroods; ++b) {
    const int odd = b % 2;
    const double hatched = b % 3 == 0 ? 0 : 2;
    Brood({{-8, 4}, {-4, 3 + odd}, {hatched, 3}, {6, 2 + odd}, {10, 2}});
  }
  rt::Array<double> P(0, fw.NPar);
  ExampleParameters(P);
  Evaluate(P, 1);
  auto run = [&](CountDraw draw) {
    app.random.FixSeed(7);
    GofRun r{std::move(draw), [](const std::string&) {}, [] {}, [] { return false; }};
    const auto result = Run_GOF_Randomization(m, app.random, 25, r);
    std::vector<double> var;
    for (long b = 1; b <= kBroods; ++b)
      for (long v = 2; v <= 5; ++v)
        var.push_back(m.BestVisitVar(b, v, 2000)), m.BestVisitVar(b, v, 2000) = -1;
    return std::pair{*result, var};
  };
  const auto fresh = run([this](int16_t b, int16_t v, int16_t y, int16_t N, double r, double c,
                                double& pearson, double& deviance, int16_t& drawn, double hr,
                                double hc, double A, double B, double C, double D) {
    Simulate_Pick_ChiSq({State(), app.random}, b, v, y, N, r, c, pearson, deviance, drawn, hr, hc,
                        A, B, C, D);
  });
  const auto kept = run(Summary_CountDraw(app));
  for (const auto& [a, b] : {std::pair{fresh.first.pearson, kept.first.pearson},
                             std::pair{fresh.first.deviance, kept.first.deviance}}) {
    EXPECT_EQ(a.mean, b.mean);
    EXPECT_EQ(a.min, b.min);
    EXPECT_EQ(a.max, b.max);
    EXPECT_EQ(a.p, b.p);
    EXPECT_EQ(a.sd, b.sd);
  }
  EXPECT_GT(fresh.first.deviance.max, fresh.first.deviance.min);  // the draws did vary
  EXPECT_EQ(fresh.second, kept.second);
}

// Data drawn from the model itself, at the parameters that generated them:
// over a few dozen seeds the goodness-of-fit p-values spread over (0, 1) as
// uniform ones do, and c-hat is near 1.
TEST_F(SummaryStats, DataFromTheModelPassTheTest) {
  const int kSeeds = 30, kBroods = 40, kRandomizations = 40;
  Data(kBroods, 5);
  for (int b = 0; b < kBroods; ++b) Brood({{-8, 4}, {-4, 4}, {2, 4}, {6, 4}, {10, 4}});
  rt::Array<double> P(0, fw.NPar);
  ExampleParameters(P);
  const std::vector<int16_t> design = [&] {
    std::vector<int16_t> c;
    for (long b = 1; b <= kBroods; ++b)
      for (long v = 1; v <= 5; ++v) c.push_back(m.ObsCount(b, v, 2000));
    return c;
  }();
  std::vector<double> pDeviance, pPearson, chat;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    app.random.FixSeed(static_cast<uint64_t>(seed));
    std::size_t i = 0;
    for (long b = 1; b <= kBroods; ++b)
      for (long v = 1; v <= 5; ++v) m.ObsCount(b, v, 2000) = design[i++];
    Evaluate(P, 1);
    const SimulationState s{State(), app.random};
    ASSERT_TRUE(Simulate_Data(s, {}).ok);
    for (long b = 1; b <= kBroods; ++b)
      for (long v = 2; v <= 5; ++v) {
        const int16_t k = m.SimCount(b, v, 2000);
        m.ObsCount(b, v, 2000) = k == -999 ? static_cast<int16_t>(-999) : k;
      }
    Evaluate(P, 1);
    GofRun run{Summary_CountDraw(app), [](const std::string&) {}, [] {}, [] { return false; }};
    const auto r = Run_GOF_Randomization(m, app.random, kRandomizations, run);
    ASSERT_TRUE(r);
    pDeviance.push_back(r->deviance.p);
    pPearson.push_back(r->pearson.p);
    if (r->deviance.chat) chat.push_back(*r->deviance.chat);
  }
  auto mean = [](const std::vector<double>& x) {
    double s = 0;
    for (double v : x) s += v;
    return s / static_cast<double>(x.size());
  };
  // Uniform p: mean 1/2 (SD of the mean about 0.05), and both tails used
  // rarely.
  for (const auto* p : {&pDeviance, &pPearson}) {
    EXPECT_NEAR(mean(*p), 0.5, 0.17);
    long extreme = 0, low = 0;
    for (double v : *p) {
      extreme += v < 0.025 || v > 0.975;
      low += v < 0.5;
    }
    EXPECT_LE(extreme, 6);
    EXPECT_GE(low, 7);
    EXPECT_LE(low, 23);
  }
  ASSERT_GE(chat.size(), 25u);
  EXPECT_NEAR(mean(chat), 1.0, 0.1);
}

}  // namespace
}  // namespace ostrivel::testing
