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
  using LikelihoodFixture::State;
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
  // The same 240 broods between a first and a last brood of the case's own.
  void Around(int threads, const std::vector<Visit>& first, const std::vector<Visit>& last) {
    Data(242, 6);
    Brood(first);
    for (int b = 0; b < 240; ++b)
      Brood({{-12.0 - b % 9, 6 - b % 2},
             {-5.0 - b % 4, 5 - b % 3},
             {1.0 + b % 6, 4 - b % 3},
             {8.0 + b % 5, 3 - b % 4 / 3}});
    Brood(last);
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

// Two classes that stop the class-wise pass, one with an error and one with
// a penalty: the stop the pass takes is the one the brood-by-brood passes
// meet first, whatever the classes' numbers (the plan numbers the classes by
// their terms and survival classes, not in the passes' order), on one thread
// or four. A count beyond the Integer range raises an overflow; a juvenile
// visit at age 20000 leaves expected survivors below the floor (a penalty).
TEST(ClassPassThreads, TheFirstStopInThePassesOrderDecides) {
  // A juvenile pair's clutch class is keyed by its first age and count: the
  // last brood's penalty pair shares the first brood's first class (number
  // 0), so it is numbered before the first brood's error at its third pair
  // (after a pair from 0 individuals, which adds nothing).
  const std::vector<Visit> errorThird = {{2, 3}, {5, 0}, {7, 32767}, {9, 3}};
  const std::vector<Visit> errorFirst = {{2, 32767}, {5, 3}, {9, 3}};
  const std::vector<Visit> penalty = {{2, 3}, {20000, 3}};
  struct Case {
    const char* name;
    std::vector<Visit> first, last;  // the broods before and after the others
    bool error;                      // the pass raises the error (else gives way)
    bool errorNumberedFirst;         // the error's class has the lower number
  };
  const Case cases[] = {
      {"the error first, numbered after the penalty", errorThird, penalty, true, false},
      {"the error first, numbered first", errorFirst, penalty, true, true},
      {"the penalty first, numbered first", penalty, errorThird, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const int threads : {1, 4}) {
      SCOPED_TRACE(threads);
      Side t;
      t.Around(threads, c.first, c.last);
      t.Call(1);
      // The two classes: their numbers and first places in the passes' order.
      const IntervalPlan::Grouping& g = t.m.Caches.plan.Pairs(false);
      std::size_t errorClass = g.pairs.size(), penaltyClass = g.pairs.size();
      for (std::size_t k = 0; k < g.pairs.size(); ++k) {
        if (g.pairs[k].n0 == 32767) errorClass = k;
        if (g.pairs[k].a1 == 20000) penaltyClass = k;
      }
      ASSERT_LT(errorClass, g.pairs.size());
      ASSERT_LT(penaltyClass, g.pairs.size());
      ASSERT_EQ(errorClass < penaltyClass, c.errorNumberedFirst);
      ASSERT_EQ(g.firstAt[errorClass] < g.firstAt[penaltyClass], c.error);

      t.fw.ParValue(15) = 0.019;
      double objective = 0;
      std::string error;
      bool classWise = false;
      try {
        int16_t NPar = t.fw.NPar;
        rt::Array<double> P = t.fw.ParValue;
        Unpack_Parameters(t.m, NPar, P, t.fw.ParStep);
        classWise = ClassWise_Likelihoods(t.State(), objective);
      } catch (const rt::RuntimeError& e) {
        error = e.what();
      }
      EXPECT_FALSE(classWise);
      EXPECT_EQ(!error.empty(), c.error) << error;
      if (c.error) {
        EXPECT_EQ(error, rt::OverflowError().what());
      }
    }
  }
}

// The plan outlives a first call on the same data, but the threads follow
// their setting as it stands at each first call.
TEST(ClassPassThreads, AFirstCallTakesTheThreadsSettingAsItStands) {
  Side side;
  side.Make(1, nullptr);
  side.Call(1);
  EXPECT_EQ(side.m.Caches.pool.workers.Size(), 1);
  side.m.Caches.threads = 3;
  side.Call(1);
  EXPECT_EQ(side.m.Caches.pool.workers.Size(), 3);
  side.m.Caches.threads = 1;
  side.Call(1);
  EXPECT_EQ(side.m.Caches.pool.workers.Size(), 1);
}

}  // namespace
}  // namespace ostrivel::testing
