// Parameter unpacking: repairs written back into the caller's vector, the
// range penalties, the covariate layout and the covariate flags.
#include "fixture.h"

namespace ostrivel::testing {
namespace {

// Each test writes the fixture's value and step vectors through P and S, then Unpack hands them
// with fw.NPar to Unpack_Parameters, so the checks afterwards cover both the fields set in m and
// what the call wrote back into the caller's vectors.
class UnpackTest : public LikelihoodFixture {
 protected:
  UnpackTest() { Data(1, 2, 2); }  // NCov 2: NMainPar 38, NPar 58
  rt::Array<double>& P = fw.ParValue;
  rt::Array<double>& S = fw.ParStep;
  void Unpack() { Unpack_Parameters(m, fw.NPar, P, S); }
};

TEST_F(UnpackTest, ErrorDistributionCodes) {
  struct Row {
    double in, vector;
    int16_t code;
  } const rows[] = {{1.5, 1, 1}, {0, 1, 1}, {3, 1, 1}, {-2, 2, 2}, {2, 2, 2}, {-1, 1, 1}};
  // Parameters 1 to 4 all get the same input, and all four codes follow it: in these rows only -2
  // and 2 give code 2, while 0, 1.5, 3 and -1 give 1. The code is also written back into the
  // vector.
  for (const Row& r : rows) {
    for (long i = 1; i <= 4; ++i) P(i) = r.in;
    Unpack();
    for (long i = 1; i <= 4; ++i) EXPECT_EQ(P(i), r.vector) << r.in;
    EXPECT_EQ(m.DistEggRandom, r.code);
    EXPECT_EQ(m.DistJuvRandom, r.code);
    EXPECT_EQ(m.DistEggCorr, r.code);
    EXPECT_EQ(m.DistJuvCorr, r.code);
  }
}

TEST_F(UnpackTest, RangePenaltiesAndRepairs) {
  struct Row {
    const char* name;
    long i;
    double value;
    double penalty;  // added by this value
    double vector;   // left in the caller's vector
  } const rows[] = {
      {"overdispersion above 1", 5, 1.2, 1E+20 * ((1.2 - 1) * (1.2 - 1)), 1},  // about 4E+18
      {"overdispersion of 1", 5, 1, 0, 1},
      {"juvenile overdispersion above 1", 7, -3, 1E+20 * 4, 1},
      {"clutch correlated probability above 1", 11, 1.5, 1E+20 * 0.25, 1},
      {"brood correlated probability above 1", 13, 2, 1E+20, 1},
      // 1E+20 x (12 - 10)^2 = 4E+20: the caller keeps 12, so the penalty
      // recurs at every evaluation of that vector.
      {"egg random shape above 10", 16, 12, 4E+20, 12},
      {"egg correlated shape above 10", 20, -11, 1E+20, 11},
      {"juvenile shapes have no cap here", 18, 50, 0, 50},
  };
  // The vector and the penalty are reset on every row, so the penalty checked is only what that
  // one value adds. For example, 1.2 at parameter 5 gives 1E+20 × 0.2² = 4E+18.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    P.Fill(0);
    P(r.i) = r.value;
    m.Penalty = 0;
    Unpack();
    EXPECT_DOUBLE_EQ(m.Penalty, r.penalty);
    EXPECT_EQ(P(r.i), r.vector);
  }
}

TEST_F(UnpackTest, NamedParameters) {
  // Parameter i holds -0.01 i, so each expected value shows its source by its size: AlphaNR's 0.15
  // comes from parameter 15.
  for (long i = 1; i <= 22; ++i) P(i) = -0.01 * i;  // every one negative
  P(1) = 2;
  P(5) = 1.2;
  P(16) = 12;
  Unpack();
  EXPECT_DOUBLE_EQ(m.ThetaNC2, 0.999999) << "capped without a further penalty";
  EXPECT_DOUBLE_EQ(m.ThetaAttenN, 0.06);
  EXPECT_DOUBLE_EQ(m.ThetaBC2, 0.07);
  EXPECT_DOUBLE_EQ(m.ThetaAttenB, 0.08);
  EXPECT_EQ(m.ThetaNR2, 0);
  EXPECT_EQ(m.ThetaBR2, 0);
  EXPECT_DOUBLE_EQ(m.CN, 0.11);
  EXPECT_DOUBLE_EQ(m.FN, 0.12);
  EXPECT_DOUBLE_EQ(m.CB, 0.13);
  EXPECT_DOUBLE_EQ(m.FB, 0.14);
  EXPECT_DOUBLE_EQ(m.AlphaNR, 0.15) << "a negative Weibull scale is made positive";
  EXPECT_DOUBLE_EQ(P(15), 0.15) << "in the caller's vector too";
  // P(16) = 12 gives a shape of 10 here, while the range test shows the vector keeps 12.
  EXPECT_EQ(m.BetaNR, 10);
  EXPECT_DOUBLE_EQ(m.AlphaBR, 0.17);
  EXPECT_DOUBLE_EQ(m.BetaBR, 0.18);
  EXPECT_DOUBLE_EQ(m.AlphaNC, 0.19);
  EXPECT_DOUBLE_EQ(m.BetaNC, 0.2);
  EXPECT_DOUBLE_EQ(m.AlphaBC, 0.21);
  EXPECT_DOUBLE_EQ(m.BetaBC, 0.22);
  // Parameters 9 and 10 hold -0.09 and -0.1, and both round to age 0.
  EXPECT_EQ(m.LayingAge, 0);
  EXPECT_EQ(m.FledgeAge, 0);
}

TEST_F(UnpackTest, AgesAtLayingAndFledging) {
  for (double nine : {5.0, -5.0, 4.5, -5.5}) {
    P.Fill(0);
    P(9) = nine;
    P(10) = 20.5;
    Unpack();
    const double expected = -std::fabs(nine);
    // Parameter 9 is written back as minus its magnitude, and the second Unpack shows this repair
    // is stable.
    EXPECT_EQ(P(9), expected) << nine;
    EXPECT_EQ(m.LayingAge, nine == 4.5 ? -4 : nine == -5.5 ? -6 : -5) << "halves to even";
    EXPECT_EQ(m.FledgeAge, 20);
    Unpack();  // the same vector again
    EXPECT_EQ(P(9), expected);
  }
  // Ages this large in size end in rt::OverflowError rather than a repair. P(9) is reset to 5 so
  // that only parameter 10 can raise the second throw.
  P(9) = 40000;
  EXPECT_THROW(Unpack(), rt::OverflowError);
  P(9) = 5;
  P(10) = -1e6;
  EXPECT_THROW(Unpack(), rt::OverflowError);
}

TEST_F(UnpackTest, CovariateLayout) {
  // NCov 2, NMainPar 38: parameter number -> coefficient, signed.
  for (long i = 23; i <= fw.NPar; ++i) P(i) = -i;
  Unpack();
  // Parameter i holds -i, so each coefficient equals minus its number. For covariates 1 and 2,
  // numbers 23 to 30 run ZetaBR, GammaBR, ZetaBC, GammaBC, two each.
  EXPECT_EQ(m.ZetaBR(1), -23);
  EXPECT_EQ(m.ZetaBR(2), -24);
  EXPECT_EQ(m.GammaBR(1), -25);
  EXPECT_EQ(m.GammaBR(2), -26);
  EXPECT_EQ(m.ZetaBC(1), -27);
  EXPECT_EQ(m.GammaBC(2), -30);
  // Covariates 3 and 4 use another order: ZetaBR, ZetaBC, GammaBR, GammaBC.
  EXPECT_EQ(m.ZetaBR(3), -31);
  EXPECT_EQ(m.ZetaBR(4), -32);
  EXPECT_EQ(m.ZetaBC(3), -33);
  EXPECT_EQ(m.GammaBR(4), -36);
  EXPECT_EQ(m.GammaBC(4), -38);
  // Numbers 39 to 42 hold the products of covariates 1 and 2.
  EXPECT_EQ(m.ZetaBRx(1, 2), -39);
  EXPECT_EQ(m.GammaBRx(1, 2), -40);
  EXPECT_EQ(m.ZetaBCx(1, 2), -41);
  EXPECT_EQ(m.GammaBCx(1, 2), -42);
  // Group g of covariate k is number 42 + 2 g + k.
  EXPECT_EQ(m.ZetaBRx(1, 3), -43);
  EXPECT_EQ(m.ZetaBRx(1, 4), -44);
  EXPECT_EQ(m.ZetaBRx(2, 3), -45);
  EXPECT_EQ(m.GammaBRx(1, 4), -48);
  EXPECT_EQ(m.GammaBRx(2, 3), -49);
  EXPECT_EQ(m.ZetaBCx(1, 3), -51);
  EXPECT_EQ(m.ZetaBCx(2, 4), -54);
  EXPECT_EQ(m.GammaBCx(1, 3), -55);
  EXPECT_EQ(m.GammaBCx(2, 4), -58);
  EXPECT_EQ(m.ZetaBRx(3, 4), 0) << "no products of two brood covariates";
}

TEST_F(UnpackTest, CovariateFlags) {
  struct Row {
    long i;
    bool value;  // else the step
    bool size, day;
  } const rows[] = {
      {23, true, true, false},  {24, true, false, true},  {25, false, true, false},
      {26, false, false, true}, {27, true, true, false},  {30, false, false, true},
      {31, true, false, false},  // a brood covariate's own coefficient: no flag
      {39, true, true, true},   {42, false, true, true},  // size x day
      {43, true, true, false},  {45, false, false, true}, {58, true, false, true},
  };
  // Each row makes one parameter non-zero, either its value (-0.5) or only its step (0.01). Either
  // one alone raises the same flags, and number 31 raises none.
  for (const Row& r : rows) {
    P.Fill(0);
    S.Fill(0);
    (r.value ? P : S)(r.i) = r.value ? -0.5 : 0.01;
    Unpack();
    EXPECT_EQ(m.UsesHatchSizeCovariate, r.size) << r.i;
    EXPECT_EQ(m.UsesHatchDayCovariate, r.day) << r.i;
  }
}

}  // namespace
}  // namespace ostrivel::testing
