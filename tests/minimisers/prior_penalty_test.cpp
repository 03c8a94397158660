// The prior families and the prior penalty. Expected values are hand
// calculations from each family's formula (checked with Python's math).
#include <cmath>
#include <string>

#include "fixture.h"
#include "framework/numeric.h"
#include "priors/prior_file.h"
#include "priors/prior_penalty.h"

namespace ostrivel::testing {
namespace {

struct TermCase {
  const char* type;
  double P1, P2;
  const char* P3;
  const char* P4;
  double x, expected, tolerance;
};

TEST(PriorTermTest, FamiliesAtHandCheckedPoints) {
  const TermCase cases[] = {
      // Normal, mean 3, SD 2.
      {"N", 3, 2, "Unused", "Unused", 3, 0, 0},
      {"N", 3, 2, "Unused", "Unused", 5, 0.5, 1e-15},
      {"N", 3, 2, "Unused", "Unused", 1, 0.5, 1e-15},
      // Gamma, mean 2, SD 1: shape 4, scale 0.5, mode 1.5.
      {"G", 2, 1, "Unused", "Unused", 1.5, 0, 1e-15},
      {"G", 2, 1, "Unused", "Unused", 1, 0.216395, 1e-6},
      {"G", 2, 1, "Unused", "Unused", 3, 0.920558, 1e-6},
      {"G", 2, 1, "Unused", "Unused", 0, 1e8, 1e-4},  // the wall below 1E-6
      // Exponential, mean 2.
      {"E", 2, 2, "Unused", "Unused", 4, 2, 0},
      {"E", 2, 2, "Unused", "Unused", 0, 0, 0},
      {"E", -2, 2, "Unused", "Unused", 4, 2, 0},  // the size of the mean
      {"E", 2, 2, "Unused", "Unused", -1, 1e20, 0},
      // Ln-normal, mean 1, SD 1: mode 2^-1.5.
      {"L", 1, 1, "Unused", "Unused", std::pow(2.0, -1.5), 0, 1e-14},
      {"L", 1, 1, "Unused", "Unused", 1, 0.7797905781, 1e-9},
      {"L", 1, 1, "Unused", "Unused", 3, 3.2983386513, 1e-9},
      // Beta, mean 0.5, SD 0.1: alpha = beta = 12, mode 0.5.
      {"B", 0.5, 0.1, "Unused", "Unused", 0.5, 0, 1e-13},
      {"B", 0.5, 0.1, "Unused", "Unused", 0.6, 0.4490419397, 1e-9},
      {"B", 0.5, 0.1, "Unused", "Unused", 1, 1e8, 0.01},  // 1 - 0.999999 is not 1E-6 exactly
      {"B", 0.5, 0.1, "Unused", "Unused", -1, 1e20 * (1 + 1e-6) * (1 + 1e-6), 1e6},
      // Beta, mean 0.2, SD 0.1: alpha 3, beta 12, mode 2/13.
      {"B", 0.2, 0.1, "Unused", "Unused", 2.0 / 13, 0, 1e-13},
      {"B", 0.2, 0.1, "Unused", "Unused", 0.3, 0.7501707069, 1e-9},
      // Left-side cliff, foot 0: hard (SD 0) and soft (SD 1).
      {"S", 0, 0, "Unused", "Unused", -0.5, 2.5e19, 0},
      {"S", 0, 0, "Unused", "Unused", 0, 0, 0},
      {"S", 0, 0, "Unused", "Unused", 10, 0, 0},
      {"S", 0, 1, "Unused", "Unused", 0, 0.693147, 1e-6},
      {"S", 0, 1, "Unused", "Unused", 2, 0.0230129, 1e-6},
      {"S", 0, -1, "Unused", "Unused", 2, 0.0230129, 1e-6},  // a negative SD counts as its size
      {"S", 0, 1, "Unused", "Unused", -50, 1e20 * 2500, 0},   // NormalCDF is 0 there: the wall
      // Right-side cliff, foot 0.
      {"D", 0, 0, "Unused", "Unused", 0.5, 2.5e19, 0},
      {"D", 0, 0, "Unused", "Unused", -10, 0, 0},
      {"D", 0, 1, "Unused", "Unused", 1, 1.8410216, 2e-6},
      {"D", 0, 1, "Unused", "Unused", 10, 1e22, 0},  // NormalCDF is 1 there: the wall
      // Bounded uniform 0..1 with hard cliffs; the right foot as text.
      {"T", 0, 0, "1", "0", 0, 0, 0},
      {"T", 0, 0, "1", "0", 0.7, 0, 0},
      {"T", 0, 0, "1", "0", 1, 0, 0},
      {"T", 0, 0, "1", "0", 1.5, 2.5e19, 0},
      {"T", 0, 0, "1", "0", -0.5, 2.5e19, 0},
      {"T", 0, 0, "10", "0", 10.5, 2.5e19, 0},
      {"T", 0, 0, "10", "0", 9.5, 0, 0},
      // Soft cliffs on both sides add their tails.
      {"T", 0, 1, "10", "1", 5, -std::log(NormalCDF(5)) - std::log(1 - NormalCDF(-5)), 1e-15},
      // A right foot that is not a number leaves the right cliff out.
      {"T", 0, 0, "Unused", "Unused", 50, 0, 0},
      // No prior, and letters outside the nine (case counts).
      {"U", 1e-100, 1e-100, "Unused", "Unused", 7, 0, 0},
      {"n", 3, 2, "Unused", "Unused", 5, 0, 0},
      {"X", 3, 2, "Unused", "Unused", 5, 0, 0},
  };
  for (const TermCase& c : cases) {
    const double got = Prior_Term(c.type, c.x, c.P1, c.P2, c.P3, c.P4);
    EXPECT_NEAR(got, c.expected, c.tolerance)
        << c.type << " P1=" << c.P1 << " P2=" << c.P2 << " P3=" << c.P3 << " x=" << c.x;
  }
}

TEST(PriorTermTest, TermsOutsideTheirRangesStayNumbers) {
  const TermCase cases[] = {
      // An SD of 0 is a point mass at the mean.
      {"N", 3, 0, "Unused", "Unused", 3, 0, 0},
      {"N", 3, 0, "Unused", "Unused", 3.5, 2.5e19, 0},
      {"G", 2, 0, "Unused", "Unused", 2.5, 2.5e19, 0},
      {"L", 2, 0, "Unused", "Unused", 2.5, 2.5e19, 0},
      {"B", 0.5, 0, "Unused", "Unused", 0.5, 0, 0},
      // An exponential mean of 0 puts the prior at 0.
      {"E", 0, 0, "Unused", "Unused", 0.5, 2.5e19, 0},
      // A gamma or ln-normal mean of 0 or below adds nothing.
      {"G", -2, 1, "Unused", "Unused", 1, 0, 0},
      {"L", 0, 1, "Unused", "Unused", 1, 0, 0},
  };
  for (const TermCase& c : cases) {
    const double got = Prior_Term(c.type, c.x, c.P1, c.P2, c.P3, c.P4);
    EXPECT_EQ(got, c.expected) << c.type << " P1=" << c.P1 << " P2=" << c.P2 << " x=" << c.x;
  }
  // A gamma shape of 1 or less (SD >= mean): mode at the foot of the
  // support, so the term rises from 0 there.
  EXPECT_EQ(Prior_Term("G", 1e-6, 1, 2, "Unused", "Unused"), 0);
  EXPECT_GT(Prior_Term("G", 1, 1, 2, "Unused", "Unused"), 0);
  // Beta with alpha + beta = 2: alpha = beta = 1 is uniform; alpha < 1 rises towards 0.
  const double sdUniform = std::sqrt(1.0 / 12);
  for (double x : {0.1, 0.5, 0.9})
    EXPECT_TRUE(std::isfinite(Prior_Term("B", x, 0.5, sdUniform, "", "")));
  EXPECT_EQ(Prior_Term("B", 1e-6, 0.25, 0.25, "", ""), 0);  // alpha 0.5, beta 1.5
  EXPECT_GT(Prior_Term("B", 0.5, 0.25, 0.25, "", ""), 0);
}

// Every prior the checks accept gives a number at every parameter value,
// however extreme its terms; the terms for which no penalty can be formed
// are refused, naming their rule.
TEST(PriorTermTest, ExtremeAcceptedTermsGiveNumbersAndTheOthersAreRefused) {
  struct Prior {
    const char* type;
    double P1, P2;
    const char* P3 = "Unused";
    const char* P4 = "Unused";
  };
  const Prior accepted[] = {
      {"N", 1E+300, 2},          {"N", 0, 1E-300},          {"N", -1E+300, 1E+300},
      {"E", 1E-300, 0},          {"E", -1E+300, 0},         {"G", 1E+300, 1E+299},
      {"G", 1E-300, 1E-301},     {"G", 1E+150, 1.000001},   {"G", 1, 0.999999},
      {"L", 1E+300, 1E+300},     {"L", 1E-300, 1E-300},     {"L", 1, 1E-150},
      {"L", 1E-300, 1},          {"B", 0.5, 1E-150},        {"B", 1E-100, 1E-101},
      {"B", 0.999, 1E-10},       {"S", 1E+300, 1E-300},     {"D", -1E+300, 1E-300},
      {"T", -1E+300, 1E-300, "1E+300", "1E-300"},
  };
  const double xs[] = {-1.7E+308, -1E+300, -1E+20, -1, -1E-300, 0, 5E-324, 1E-300, 1E-6, 0.5,
                       0.999999, 1, 2, 1E+20, 1E+300, 1.7E+308};
  for (const Prior& p : accepted) {
    SCOPED_TRACE(std::string(p.type) + " " + std::to_string(p.P1) + " " + std::to_string(p.P2));
    EXPECT_EQ(Check_Prior({p.type, p.P1, p.P2, p.P3, p.P4}), "");
    for (const double x : xs)
      EXPECT_TRUE(std::isfinite(Prior_Term(p.type, x, p.P1, p.P2, p.P3, p.P4))) << x;
  }
  // Where the direct forms leave the range of numbers, the same terms as at
  // ordinary scale: the gamma and ln-normal terms depend on x / mean alone.
  EXPECT_NEAR(Prior_Term("G", 1.5E+300, 2E+300, 1E+300, "", ""),
              Prior_Term("G", 1.5, 2, 1, "", ""), 1e-12);
  EXPECT_NEAR(Prior_Term("L", 3E+300, 1E+300, 1E+300, "", ""),
              Prior_Term("L", 3, 1, 1, "", ""), 1e-9);
  EXPECT_NEAR(Prior_Term("L", 3E+300, 1E+300, 1E+299, "", ""),
              Prior_Term("L", 3, 1, 0.1, "", ""), 1e-9);

  struct Refused {
    Prior prior;
    const char* rule;
  };
  const Refused refused[] = {
      {{"B", 0.5, 1E-300}, "The SD of a beta prior is too small: 'a' and 'b' of \xC3\x9F (a,b) "
                           "must not exceed 1E+300"},
      {{"B", 1E-300, 1E-301}, "The SD of a beta prior is too small: 'a' and 'b' of \xC3\x9F (a,b) "
                              "must not exceed 1E+300"},
      {{"G", 1E+300, 1E-300}, "The mean of a gamma prior must not exceed 1E+150 times its SD"},
      {{"G", 1E-150, 1E-300},
       "The scale of a gamma prior (its SD squared divided by its mean) is too small to be held "
       "as a number"},
      {{"L", 1E+300, 1E-300},
       "The SD of a ln-normal prior must lie between 1E-150 and 1E+300 times its mean"},
      {{"L", 1E-300, 1E+300},
       "The SD of a ln-normal prior must lie between 1E-150 and 1E+300 times its mean"},
  };
  for (const Refused& r : refused)
    EXPECT_EQ(Check_Prior({r.prior.type, r.prior.P1, r.prior.P2, r.prior.P3, r.prior.P4}), r.rule);
}

// The penalty itself stays a number even when the constant would carry the
// sum beyond the range of numbers.
TEST(PriorTermTest, TermsBeyondTheRangeOfNumbersAreHeldBelowIt) {
  EXPECT_EQ(Prior_Term("N", 1E+300, 0, 1E-300, "", ""), 1E+300);
  EXPECT_EQ(Prior_Term("G", 1.7E+308, 1E-300, 1E-301, "", ""), 1E+300);
  EXPECT_EQ(Prior_Term("E", -1E+300, 1, 1, "", ""), 1E+300);  // the wall at 0
}

class PriorPenaltyTest : public MinimiserFixture {};

TEST_F(PriorPenaltyTest, SumsEveryParameterAndScalesByTheConstant) {
  Parameters({3, 5, 9, 0.5}, {0, 1, 0, 1});
  auto& fw = app.fw;
  fw.PriorType(2) = "N";  // term 0.5 at 5
  fw.Prior1(2) = 3;
  fw.Prior2(2) = 2;
  fw.PriorType(3) = "E";  // term 1.5 at 9 (a fixed parameter is covered too)
  fw.Prior1(3) = 6;
  fw.Prior2(3) = 6;
  fw.ParPenalty(1) = 99;  // a stale term is overwritten
  fw.CovConstant = 2;
  Calc_PriorPenalty(app, fw.ParValue);
  EXPECT_EQ(fw.ParPenalty(1), 0);
  EXPECT_EQ(fw.ParPenalty(2), 0.5);
  EXPECT_EQ(fw.ParPenalty(3), 1.5);
  EXPECT_EQ(fw.ParPenalty(4), 0);
  EXPECT_EQ(fw.PriorPenalty, 4);
  // The service the minimisers call scales by the same constant.
  fw.PriorPenalty = 0;
  EXPECT_EQ(app.services.priors->Calc_PriorPenalty(fw.ParValue), 4);
  EXPECT_EQ(fw.PriorPenalty, 4);
  // Until the constant is entered it is 0, and so is the penalty.
  fw.CovConstant = 0;
  Calc_PriorPenalty(app, fw.ParValue);
  EXPECT_EQ(fw.PriorPenalty, 0);
  EXPECT_EQ(fw.ParPenalty(3), 1.5);

  fw.CovConstant = 2;
  fw.NPar = 0;
  Calc_PriorPenalty(app, fw.ParValue);
  EXPECT_EQ(fw.PriorPenalty, 0);
}

TEST_F(PriorPenaltyTest, TheWallsAreCountedInThePenalty) {
  Parameters({0}, {1});
  app.fw.PriorType(1) = "G";
  app.fw.Prior1(1) = 2;
  app.fw.Prior2(1) = 1;
  app.fw.CovConstant = 0.5;
  Calc_PriorPenalty(app, app.fw.ParValue);
  EXPECT_NEAR(app.fw.PriorPenalty, 0.5e8, 1e-4);
}

}  // namespace
}  // namespace ostrivel::testing
