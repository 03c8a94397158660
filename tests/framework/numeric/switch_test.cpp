// The on/off switches of the shared state: one type, off until set.
#include "framework/switch.h"

#include <gtest/gtest.h>

#include "model/layout.h"

namespace ostrivel {
namespace {

TEST(SwitchTest, UnsetIsOffAndOnlyOnIsOn) {
  Switch s;
  EXPECT_FALSE(s.IsOn());
  // Every reader agrees on the unset switch: it is "off", never "on".
  EXPECT_TRUE(s == "off");
  EXPECT_FALSE(s == "on");
  EXPECT_TRUE(s != "on");
  s = "on";
  EXPECT_TRUE(s.IsOn());
  EXPECT_TRUE(s == "on");
  EXPECT_TRUE(s != "off");
  for (const char* other : {"off", "", "On", "yes"}) {
    s = other;
    EXPECT_FALSE(s.IsOn()) << other;
  }
}

// The named layout against the counts the model's set-up works with: 34
// parameters without brood covariates, 30 + 4 + 12 per covariate.
TEST(ParameterLayoutTest, BlocksTileTheVector) {
  EXPECT_EQ(par::Count(0), 34);
  EXPECT_EQ(par::Count(2), 58);
  EXPECT_EQ(par::MainCount(2), 38);
  const long nCov = 2, nMain = par::MainCount(nCov);
  EXPECT_EQ(par::Covariate(par::kZetaBRBlock, nCov, 1), 31);
  EXPECT_EQ(par::Covariate(par::kGammaBCBlock, nCov, nCov), nMain);
  EXPECT_EQ(par::SizeDay(nMain, 1), nMain + 1);
  EXPECT_EQ(par::Interaction(nMain, nCov, 0, 1), nMain + 5);
  EXPECT_EQ(par::Interaction(nMain, nCov, 7, nCov), par::Count(nCov));
  EXPECT_EQ(par::ZetaBR(1), par::kFirstBuiltInCoef);
  EXPECT_EQ(par::GammaBC(2), par::kLastBuiltInCoef);
  EXPECT_EQ(kMissing, -999);
}

}  // namespace
}  // namespace ostrivel
