// Brood preparation: the covariate-adjusted juvenile terms (their linear
// predictor, its cut at 10, the cap at 10 with its penalty at every
// qualifying visit), the missing-covariate flags, and a brood first seen on
// its hatch day. Expected values by hand from the documented formulas.
#include <algorithm>
#include <cmath>
#include <limits>

#include "fixture.h"

namespace ostrivel::testing {
namespace {

class PrepBroodsTest : public LikelihoodFixture {
 protected:
  rt::Array<double>& P = fw.ParValue;
  rt::Array<double>& S = fw.ParStep;
  // Unpacks P into a fresh penalty and prepares every brood.
  void Prepare() {
    m.Penalty = 0;
    Unpack_Parameters(m, fw.NPar, P, S);
    Prep_Broods(State());
  }
};

// One brood covariate (NCov 1: NMainPar 34, NPar 46) with the value 2, hatch
// day 160, juveniles only: E[brood size@hatch] is -999 and enters as such.
// Parameter numbers: 23 Zeta_BR(1), 24 Zeta_BR(2), 31 Zeta_BR(3),
// 35 Zeta_BRx(1, 2), 39 Zeta_BRx(1, 3), 40 Zeta_BRx(2, 3).
TEST_F(PrepBroodsTest, AdjustedJuvenileTerms) {
  struct Row {
    const char* name;
    bool knownAges;
    std::vector<std::pair<long, double>> values;
    double alphaBR, alphaBC, betaBC;  // adjusted terms left by the last brood
    double penalty;
  } const rows[] = {
      // L = 6 x 2 = 12 is cut to 10: the factor is exp(10), without a penalty.
      {"linear predictor above 10", true, {{17, 1e-4}, {31, 6}}, 1e-4 * std::exp(10.0), 0.04,
       1.1, 0},
      // Adjusted values above 10 are capped and priced at each of the two
      // qualifying visits (ages 5 and 9): 2 x 1E+20 x 0.5^2 each.
      {"scale above 10", true, {{21, 10.5}}, 0.03, 10, 1.1, 2 * 1E+20 * 0.25},
      {"shape above 10", true, {{22, 10.5}}, 0.03, 0.04, 10, 2 * 1E+20 * 0.25},
      // Every term: 0.999 + 0.32 + 0.2 - 1.5984 - 0.999 - 0.32 = -1.3984.
      {"known ages, every term",
       true,
       {{23, -0.001}, {24, 0.002}, {31, 0.1}, {35, 1e-5}, {39, 5e-4}, {40, -0.001}},
       0.03 * std::exp(-1.3984), 0.04, 1.1, 0},
      // Unknown ages: no terms of E[brood size@hatch] and hatch day of their
      // own, their interactions stay: 0.2 - 1.5984 - 0.999 - 0.32 = -2.7174.
      {"unknown ages, no built-in terms",
       false,
       {{23, -0.001}, {24, 0.002}, {31, 0.1}, {35, 1e-5}, {39, 5e-4}, {40, -0.001}},
       0.03 * std::exp(-2.7174), 0.04, 1.1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Data(1, 3, 1);
    if (r.knownAges)
      Brood({{2, 5}, {5, 5}, {9, 4}}, 2000, 160);
    else
      UnknownBrood({{1, 150, 5}, {1, 153, 5}, {1, 157, 4}});
    m.BroodHatchDay(1, 2000) = 160;
    m.CovValue(1, 2000, 1) = 2;
    ExampleParameters(P);
    for (const auto& [i, v] : r.values) P(i) = v;
    Prepare();
    EXPECT_NEAR(m.BroodAlphaBR, r.alphaBR, 1e-12 * r.alphaBR);
    EXPECT_NEAR(m.BroodAlphaBC, r.alphaBC, 1e-12 * r.alphaBC);
    if (r.knownAges) {
      EXPECT_NEAR(m.BroodBetaBC, r.betaBC, 1e-12 * r.betaBC);
    }
    EXPECT_EQ(m.Penalty, r.penalty);
    EXPECT_EQ(m.NBroodPredictions, 2);
  }
}

// With every covariate coefficient 0 the adjusted terms are the base terms,
// formed once for all broods; a covariate that is not a finite number still
// fails the evaluation, as its product with 0 in the linear predictor does.
TEST_F(PrepBroodsTest, ZeroCoefficientsAndAnUnusableCovariate) {
  for (const double cov : {2.0, std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(cov);
    Data(2, 3, 1);
    Brood({{2, 5}, {5, 5}, {9, 4}}, 2000, 160);
    Brood({{3, 4}, {6, 4}, {8, 3}}, 2000, 161);
    m.CovValue(1, 2000, 1) = 1;
    m.CovValue(2, 2000, 1) = cov;
    ExampleParameters(P);
    if (std::isfinite(cov)) {
      Prepare();
      EXPECT_EQ(m.BroodAlphaBR, P(par::kAlphaBR));
      EXPECT_EQ(m.BroodBetaBR, P(par::kBetaBR));
      EXPECT_EQ(m.BroodAlphaBC, P(par::kAlphaBC));
      EXPECT_EQ(m.BroodBetaBC, P(par::kBetaBC));
      EXPECT_EQ(m.NBroodPredictions, 4);
    } else {
      EXPECT_THROW(Prepare(), rt::OverflowError);
    }
  }
}

// The missing-covariate flags look at visit 2 only: a brood whose visit 2
// lies on the hatch day is never checked, even if a later visit is predicted.
TEST_F(PrepBroodsTest, MissingCovariatesAreCheckedAtVisitTwo) {
  struct Row {
    const char* name;
    std::vector<Visit> visits;
    bool missing;
  } const rows[] = {
      {"visit 2 after hatch", {{-999, 5}, {4, 5}, {7, 4}}, true},
      {"visit 2 on the hatch day", {{-999, 5}, {0, 5}, {4, 4}}, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Data(1, 3);
    // Clutch ages unknown (no hatch prediction), brood ages known, no hatch day.
    Brood(r.visits, 2000, 0);
    m.Stage(1, 1, 2000) = -1;
    m.ClutchAgeKnown(1, 2000) = 0;
    ExampleParameters(P);
    S(25) = 0.01;  // Gamma_BR(01) may move
    S(30) = 0.01;  // Gamma_BC(02) may move
    Prepare();
    EXPECT_EQ(m.PredHatched(1, 2000), -999);
    EXPECT_EQ(m.NBroodPredictions, 1);
    EXPECT_EQ(m.HatchSizeMissing, r.missing);
    EXPECT_EQ(m.HatchDayMissing, r.missing);
  }
}

// No prediction starts from a missing count: the predictions of the visit
// after it (at hatch also the brood's hatch terms) stay -999 and are not
// counted; one made at a visit whose own count is missing still counts.
TEST_F(PrepBroodsTest, NoPredictionStartsFromAMissingCount) {
  struct Row {
    const char* name;
    std::vector<Visit> known;      // a brood of known ages, or
    std::vector<Unknown> unknown;  // one of unknown ages
    std::vector<long> unpredicted;
    int clutchPredictions, broodPredictions;
    bool hatchPredicted;
  } const rows[] = {
      {"eggs", {{-10, 4}, {-7, -999}, {-4, 3}, {-2, 3}}, {}, {1, 3}, 2, 0, true},
      {"up to hatch", {{-10, 4}, {-5, -999}, {3, 2}, {8, 2}}, {}, {1, 3}, 1, 1, false},
      {"up to the hatch day", {{-10, 4}, {-5, -999}, {0, 2}, {8, 2}}, {}, {1, 3}, 1, 1, false},
      {"juveniles", {{2, 5}, {5, -999}, {9, 4}, {12, 3}}, {}, {1, 3}, 0, 2, false},
      {"eggs of unknown age",
       {},
       {{-1, 100, 4}, {-1, 103, -999}, {-1, 106, 3}, {-1, 108, 3}},
       {1, 2, 3},
       1,
       0,
       false},
      {"juveniles of unknown age",
       {},
       {{1, 100, 4}, {1, 103, -999}, {1, 106, 3}, {1, 108, 3}},
       {1, 2, 3},
       0,
       1,
       false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Data(1, 4);
    if (r.unknown.empty())
      Brood(r.known);
    else
      UnknownBrood(r.unknown);
    ExampleParameters(P);
    Prepare();
    for (long v = 1; v <= 4; ++v) {
      const bool none =
          std::find(r.unpredicted.begin(), r.unpredicted.end(), v) != r.unpredicted.end();
      SCOPED_TRACE(v);
      for (const auto* a : {&m.VisitPredRandom, &m.VisitPredCorr, &m.VisitPred})
        EXPECT_EQ((*a)(1, v, 2000) == -999, none);
    }
    EXPECT_EQ(m.NClutchPredictions, r.clutchPredictions);
    EXPECT_EQ(m.NBroodPredictions, r.broodPredictions);
    if (!r.hatchPredicted)
      for (const auto* a : {&m.PredHatched, &m.PredHatchedRandom, &m.PredHatchedCorr,
                            &m.BroodCorrWeight, &m.HatchSpanTermA, &m.HatchSpanTermD})
        EXPECT_EQ((*a)(1, 2000), -999);
  }
}

// A brood whose hatch prediction would start from a missing count has no
// E[brood size@hatch]: its juvenile terms take -999, and a model that uses it
// is told so whatever the brood's visit 2 (here an egg visit).
TEST_F(PrepBroodsTest, NoHatchSizeFromAMissingCount) {
  Data(1, 4);
  Brood({{-10, 4}, {-5, -999}, {3, 2}, {8, 2}});
  ExampleParameters(P);
  P(23) = -0.001;  // Zeta_BR(01): L = -0.001 x -999
  Prepare();
  EXPECT_TRUE(m.UsesHatchSizeCovariate);
  EXPECT_TRUE(m.HatchSizeMissing);
  EXPECT_NEAR(m.BroodAlphaBR, 0.03 * std::exp(0.999), 1e-12);
  EXPECT_EQ(m.NBroodPredictions, 1);
}

// A brood first seen on its hatch day: its count is the number hatched; the
// brood stage replaces the clutch stage's random and correlated shares by 0
// when the brood's ages are known.
TEST_F(PrepBroodsTest, FirstVisitOnTheHatchDay) {
  for (const bool broodAgesKnown : {true, false}) {
    SCOPED_TRACE(broodAgesKnown ? "brood ages known" : "only clutch ages known");
    Data(1, 3);
    Brood({{0, 5}, {4, 4}, {9, 3}});
    m.BroodAgeKnown(1, 2000) = broodAgesKnown ? 1 : 0;
    ExampleParameters(P);
    Prepare();
    EXPECT_EQ(m.PredHatched(1, 2000), 5);
    EXPECT_EQ(m.PredHatchedRandom(1, 2000), broodAgesKnown ? 0 : 5);
    EXPECT_EQ(m.PredHatchedCorr(1, 2000), broodAgesKnown ? 0 : 5);
    EXPECT_EQ(m.NClutchPredictions, 0);
    EXPECT_EQ(m.NBroodPredictions, 2);
  }
}

}  // namespace
}  // namespace ostrivel::testing
