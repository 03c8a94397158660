// The class-wise pass's threads: every run calls the work once on each
// thread and returns only when every call has returned, run after run (a
// lost wake-up would hang here), also after the number of threads changed.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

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

}  // namespace
}  // namespace ostrivel::testing
