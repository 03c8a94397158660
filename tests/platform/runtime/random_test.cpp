#include "platform/runtime/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace rt {
namespace {

std::vector<double> Draw(Random& r, int n) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(r.Rnd());
  return v;
}

TEST(RandomTest, SeedRepeatsAndStaysInUnitInterval) {
  Random a, b;
  a.Seed(42);
  b.Seed(42);
  const auto va = Draw(a, 10000);
  EXPECT_EQ(va, Draw(b, 10000));
  double lo = 1, hi = 0;
  for (double x : va) {
    ASSERT_GE(x, 0.0);
    ASSERT_LT(x, 1.0);
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  // The draws spread over the whole interval.
  EXPECT_LT(lo, 0.01);
  EXPECT_GT(hi, 0.99);
  b.Seed(43);
  EXPECT_NE(Draw(b, 5), std::vector<double>(va.begin(), va.begin() + 5));
}

TEST(RandomTest, QuickReseedsDiffer) {
  Random r;
  r.Randomize();
  const auto first = Draw(r, 3);
  r.Randomize();
  EXPECT_NE(Draw(r, 3), first);
  Random other;
  other.Randomize();
  EXPECT_NE(Draw(other, 3), first);
}

// With a fixed seed every re-seed point repeats from run to run, while the
// re-seeds of one run still give different streams; without it, the clock.
TEST(RandomTest, AFixedSeedMakesEveryReseedRepeatable) {
  Random a, b;
  a.FixSeed(42);
  b.FixSeed(42);
  a.Randomize();
  b.Randomize();
  const auto first = Draw(a, 5);
  EXPECT_EQ(Draw(b, 5), first);
  a.Randomize();
  b.Randomize();
  const auto second = Draw(a, 5);
  EXPECT_EQ(Draw(b, 5), second);
  EXPECT_NE(second, first);
  // Fixing the seed again starts the run over.
  a.FixSeed(42);
  a.Randomize();
  EXPECT_EQ(Draw(a, 5), first);
  // Another seed, another run; no seed, the clock again.
  Random c;
  c.FixSeed(43);
  c.Randomize();
  EXPECT_NE(Draw(c, 5), first);
  c.FixSeed(std::nullopt);
  EXPECT_FALSE(c.FixedSeed());
  c.Randomize();
  EXPECT_NE(Draw(c, 5), first);
}

TEST(RandomTest, InjectedSequenceCyclesWithoutTouchingTheGenerator) {
  Random r;
  r.Seed(7);
  const auto stream = Draw(r, 2);
  r.Seed(7);
  r.SetSequence({0.1, 0.7, 0.0});
  EXPECT_EQ(Draw(r, 4), (std::vector<double>{0.1, 0.7, 0.0, 0.1}));
  r.ClearSequence();
  EXPECT_EQ(Draw(r, 2), stream);
}

TEST(RandomTest, InjectedSequenceSurvivesReseeding) {
  Random r;
  r.SetSequence({0.25, 0.5});
  EXPECT_EQ(r.Rnd(), 0.25);
  r.Randomize();
  r.Seed(3);
  EXPECT_EQ(r.Rnd(), 0.5);
  r.SetSequence({0.75, 0.125});  // a new sequence starts at its beginning
  EXPECT_EQ(r.Rnd(), 0.75);
}

}  // namespace
}  // namespace rt
