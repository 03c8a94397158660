// The class-wise pass's threads: every run calls the work once on each
// thread and returns only when every call has returned, run after run (a
// lost wake-up would hang here), also after the number of threads changed.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/likelihood/interval_plan.h"
#include "model/likelihood/pass_workers.h"

namespace ostrivel::testing {
namespace {

TEST(PassWorkersTest, EveryRunCallsEachThreadOnceAndWaitsForAll) {
  PassWorkers workers;
  EXPECT_EQ(workers.Size(), 1);
  for (const int n : {4, 2, 1, 3}) {
    SCOPED_TRACE(n);
    workers.Resize(n);
    ASSERT_EQ(workers.Size(), n);
    std::vector<int> calls(static_cast<std::size_t>(n), 0);
    std::atomic<int> done{0};
    for (int round = 0; round < 2000; ++round) {
      auto work = [&](int k) {
        ++calls[static_cast<std::size_t>(k)];  // each thread its own entry
        done.fetch_add(1, std::memory_order_relaxed);
      };
      workers.Run(work);
      // Every call has returned, and its writes are seen, once Run returns.
      ASSERT_EQ(done.load(), (round + 1) * n);
    }
    for (int k = 0; k < n; ++k) EXPECT_EQ(calls[static_cast<std::size_t>(k)], 2000);
  }
}

// An exception that leaves a call is raised by Run once the round is over:
// the calling thread's first, else another thread's; the threads serve the
// next round.
TEST(PassWorkersTest, AnExceptionIsRaisedOnceTheRoundIsOver) {
  PassWorkers workers;
  workers.Resize(4);
  ASSERT_EQ(workers.Size(), 4);
  for (const int thrower : {0, 2}) {
    SCOPED_TRACE(thrower);
    std::atomic<int> done{0};
    auto work = [&](int k) {
      if (k == thrower || (thrower == 0 && k == 3)) {
        done.fetch_add(1);
        throw std::runtime_error(k == thrower ? "mine" : "theirs");
      }
      for (volatile int i = 0; i < 100000; ++i) {
      }
      done.fetch_add(1);
    };
    try {
      workers.Run(work);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "mine");
      EXPECT_EQ(done.load(), 4);  // every call had returned
    }
    std::atomic<int> calls{0};
    auto count = [&](int) { calls.fetch_add(1); };
    workers.Run(count);
    EXPECT_EQ(calls.load(), 4);
  }
}

// The class-wise pass's choice between its threads and the calling thread
// alone: a round on a machine with a processor free for each thread starts
// with a pass that wakes the threads, then timed passes on the threads and
// alone, and the rest of the round keeps the threads only where they
// clearly paid (a round they lose is followed by a longer one); a round
// without such room runs alone, untimed, and the next asks again soon.
TEST(ThreadChoiceTest, KeepsTheThreadsOnlyWhereTheyPayAndHaveRoom) {
  struct Case {
    const char* name;
    bool room;
    double threads, alone;  // seconds of a timed pass each way
    bool one;
  };
  const Case cases[] = {{"threads faster", true, 1e-4, 3e-4, false},
                        {"one thread faster", true, 5e-4, 2e-4, true},
                        {"threads barely faster", true, 0.95e-4, 1e-4, true},
                        {"no processor free", false, 1e-4, 3e-4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThreadChoice choice;
    choice.one = false;  // (as a round on the threads left it)
    int asked = 0, waking = 0, timedThreads = 0, timedAlone = 0, untimed = 0;
    for (int k = 0; k < ThreadChoice::kRound; ++k) {
      const int trial = choice.Trial([&] {
        ++asked;
        return c.room;
      });
      if (trial == 2) {
        ++waking;
        EXPECT_EQ(timedThreads + timedAlone, 0) << "the waking pass comes first";
      } else if (trial == 0) {
        ++untimed;
        EXPECT_EQ(choice.one, c.one);
      } else {
        EXPECT_TRUE(trial < 0 || timedAlone == 0) << "the threads' timed passes come first";
        ++(trial > 0 ? timedThreads : timedAlone);
        choice.Timed(trial > 0, trial > 0 ? c.threads : c.alone);
      }
    }
    EXPECT_EQ(asked, 1) << "room is asked once a round";
    EXPECT_EQ(waking, c.room ? 1 : 0);
    EXPECT_EQ(timedThreads, c.room ? ThreadChoice::kTrials : 0);
    EXPECT_EQ(timedAlone, c.room ? ThreadChoice::kTrials : 0);
    EXPECT_EQ(untimed + waking + timedThreads + timedAlone, ThreadChoice::kRound);
    const bool longer = c.room && c.one;
    EXPECT_EQ(choice.round, longer ? 2 * ThreadChoice::kRound : ThreadChoice::kRound);
  }
}

TEST(RunnableThreadsTest, CountsAtLeastTheCallingThread) {
  const int n = RunnableThreads();
  if (n < 0) GTEST_SKIP() << "the system does not tell";
  EXPECT_GE(n, 1);
}

}  // namespace
}  // namespace ostrivel::testing
