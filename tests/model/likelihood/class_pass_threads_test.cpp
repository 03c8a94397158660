// The class-wise pass shares its classes out among threads: with several
// threads every evaluation gives what one thread gives, bit for bit, also
// where the pass gives way (a penalty) or meets an error in some class.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/runtime/errors.h"

namespace ostrivel::testing {
namespace {

// What one evaluation gives.
struct Outcome {
  double objective = 0, penalty = 0, best = 0;
  std::int32_t eggs = 0, juveniles = 0, clutchPredictions = 0, broodPredictions = 0;
  std::string error;  // what an error that left the evaluation said
};

// One model of a comparison (a fixture of its own, run by the test below).
class Side : public LikelihoodFixture {
 public:
  using LikelihoodFixture::Brood;
  using LikelihoodFixture::fw;
  using LikelihoodFixture::m;
  void TestBody() override {}

  // 240 broods of varied ages and counts (some hundreds of classes of pairs,
  // more than one block per thread), then the case's own changes.
  void Make(int threads, const std::function<void(Side&)>& change) {
    Data(241, 6);
    for (int b = 0; b < 240; ++b)
      Brood({{-12.0 - b % 9, 6 - b % 2},
             {-5.0 - b % 4, 5 - b % 3},
             {1.0 + b % 6, 4 - b % 3},
             {8.0 + b % 5, 3 - b % 4 / 3}});
    if (change) change(*this);
    m.Caches.threads = threads;
    ExampleParameters(fw.ParValue);
  }
  Outcome Call(int32_t NF) {
    Outcome o;
    try {
      o.objective = Evaluate(fw.ParValue, NF);
    } catch (const rt::RuntimeError& e) {
      o.error = e.what();
    }
    o.penalty = m.Penalty;
    o.best = m.BestObjective;
    o.eggs = m.EvalEggs;
    o.juveniles = m.EvalJuveniles;
    o.clutchPredictions = m.NClutchPredictions;
    o.broodPredictions = m.NBroodPredictions;
    return o;
  }
};

bool Same(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

TEST(ClassPassThreads, SeveralThreadsGiveWhatOneGives) {
  struct Case {
    const char* name;
    std::function<void(Side&)> change;
    bool penalty;  // every call carries a penalty
    bool error;    // every call ends in an error
  };
  const Case cases[] = {
      {"ordinary data", nullptr, false, false},
      // Expected survivors below the floor in the last brood's last pair:
      // a penalty in one of the last classes, the pass gives way.
      {"a penalty in a late class",
       [](Side& t) { t.Brood({{2, 3}, {20000, 3}}); }, true, false},
      // A count beyond the run time's Integer range in a brood in the middle:
      // an error in a middle class (the brood passes then meet it and raise it).
      {"an error in a middle class",
       [](Side& t) { t.m.ObsCount(120, 3, 2000) = 32767; }, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Outcome> runs[2];
    for (int side = 0; side < 2; ++side) {
      Side t;
      t.Make(side == 0 ? 1 : 4, c.change);
      runs[side].push_back(t.Call(1));
      for (double aR : {0.021, 0.019, 0.0205}) {  // a worse call, a new best, a worse one
        t.fw.ParValue(15) = aR;
        runs[side].push_back(t.Call(2));
      }
    }
    for (std::size_t k = 0; k < runs[0].size(); ++k) {
      SCOPED_TRACE(k);
      const Outcome &one = runs[0][k], &four = runs[1][k];
      EXPECT_TRUE(Same(one.objective, four.objective)) << one.objective << " " << four.objective;
      EXPECT_TRUE(Same(one.penalty, four.penalty));
      EXPECT_TRUE(Same(one.best, four.best));
      EXPECT_EQ(one.eggs, four.eggs);
      EXPECT_EQ(one.juveniles, four.juveniles);
      EXPECT_EQ(one.clutchPredictions, four.clutchPredictions);
      EXPECT_EQ(one.broodPredictions, four.broodPredictions);
      EXPECT_EQ(one.error, four.error);
      EXPECT_EQ(one.penalty > 0, c.penalty);
      EXPECT_EQ(one.error.empty(), !c.error) << one.error;
    }
  }
}

}  // namespace
}  // namespace ostrivel::testing
