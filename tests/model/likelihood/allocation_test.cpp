// A minimiser's ordinary evaluation allocates nothing: every working array
// keeps its storage from one call to the next. Counted by replacing the
// global allocation functions of this test program.
#include <atomic>
#include <cstdlib>
#include <new>

#include "fixture.h"

namespace {
std::atomic<long> g_allocations{0};
std::atomic<bool> g_counting{false};
}  // namespace

// The replacement pair frees what it allocated with malloc; GCC cannot see
// that through the standard containers' inlined calls and warns of a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t n) {
  if (g_counting) ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// Every other form of the single-object and array functions as well (a stable
// sort's temporary buffer comes from the nothrow form): a form left out would
// allocate with the library's own and be freed by the replacement above.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  if (g_counting) ++g_allocations;
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace ostrivel::testing {
namespace {

class AllocationTest : public LikelihoodFixture {};

TEST_F(AllocationTest, OrdinaryEvaluationAllocatesNothing) {
  Data(4, 6);
  Brood({{-10, 4}, {-5, 4}, {3, 3}, {6, 3}});
  Brood({{-12, 6}, {-8, 5}, {-1, 5}, {2, 4}, {5, 4}, {9, 2}});
  UnknownBrood({{-1, 150, 5}, {-1, 155, 4}, {1, 165, 3}, {1, 170, 3}});
  Brood({{-20, 3}, {-6, 3}, {0, 2}});
  rt::Array<double>& P = fw.ParValue;
  ExampleParameters(P);
  const double first = Evaluate(P, 1);
  Evaluate(P, 2);  // the working arrays have their room now

  for (double aR : {0.02, 0.01}) {  // equal, then a better objective: copies too
    P(15) = aR;
    g_allocations = 0;
    g_counting = true;
    const double objective = Evaluate(P, 2);
    g_counting = false;
    EXPECT_EQ(g_allocations, 0) << "at AlphaNR " << aR;
    EXPECT_GT(objective, 0);
  }
  EXPECT_LT(m.BestObjective, first);
}

TEST_F(AllocationTest, FirstMinimiserCallAfterTheFirstCallAllocatesNothing) {
  // The shared-result tables have their room from the first call: the next
  // calls allocate nothing, also at vectors that predict other intervals.
  Data(40, 6);
  for (int b = 0; b < 40; ++b)
    Brood({{-10.0 - b % 3, 6}, {-5, 5}, {3.0 + b % 4, 4}, {8, 4}, {11, 3}});
  rt::Array<double>& P = fw.ParValue;
  ExampleParameters(P);
  Evaluate(P, 1);
  for (const auto& [i, x] : {std::pair{0L, 0.0}, {15L, 0.021}, {10L, 8.0}, {9L, 14.0}}) {
    if (i > 0) P(i) = x;
    g_allocations = 0;
    g_counting = true;
    Evaluate(P, 2);
    g_counting = false;
    EXPECT_EQ(g_allocations, 0) << "parameter " << i;
  }
}

TEST_F(AllocationTest, ClassPassOnSeveralThreadsAllocatesNothingAfterTheFirstCall) {
  // The threads and their workspaces are made with the plan, at the first
  // call; handing them a pass takes no memory.
  Data(120, 5);
  for (int b = 0; b < 120; ++b)
    Brood({{-10.0 - b % 7, 6}, {-4.0 - b % 3, 5}, {2.0 + b % 5, 4}, {7, 3 + b % 2}});
  m.Caches.threads = 4;
  rt::Array<double>& P = fw.ParValue;
  ExampleParameters(P);
  Evaluate(P, 1);
  for (double aR : {0.021, 0.022}) {
    P(15) = aR;
    m.BestObjective = -1;  // no new best: the class-wise pass stands
    g_allocations = 0;
    g_counting = true;
    Evaluate(P, 2);
    g_counting = false;
    EXPECT_EQ(g_allocations, 0) << "at AlphaNR " << aR;
  }
}

TEST_F(AllocationTest, ManyBroodCovariatesAllocateNothing) {
  // Twenty covariates with coefficients of their own: every brood forms its
  // juvenile terms from all of them at every call.
  const int nCov = 20;
  Data(6, 5, nCov);
  for (int b = 1; b <= 6; ++b) {
    Brood({{-8.0 - b, 5}, {-3, 5}, {2.0 + b % 3, 4}, {6, 4}, {9, 3}});
    for (int k = 1; k <= nCov; ++k) m.CovValue(b, 2000, k) = 0.1 * ((b + k) % 5) - 0.2;
  }
  rt::Array<double>& P = fw.ParValue;
  ExampleParameters(P);
  for (long k = 1; k <= nCov; ++k) P(par::Covariate(par::kZetaBRBlock, nCov, k)) = 0.01 * (k % 3);
  Evaluate(P, 1);
  Evaluate(P, 2);
  P(15) = 0.021;
  g_allocations = 0;
  g_counting = true;
  Evaluate(P, 2);
  g_counting = false;
  EXPECT_EQ(g_allocations, 0);
}

TEST_F(AllocationTest, TermsOfTheBroodsOwnFromTheFirstCallAllocateNothingAfterIt) {
  // Coefficients on the hatch size and a covariate from the start: the
  // plan's grouping by term classes is made by the first call.
  Data(6, 5, 1);
  for (int b = 1; b <= 6; ++b) {
    Brood({{-8.0 - b, 5}, {-3, 5}, {2.0 + b % 3, 4}, {6, 4}, {9, 3}});
    m.CovValue(b, 2000, 1) = 0.1 * (b % 3);
  }
  rt::Array<double>& P = fw.ParValue;
  ExampleParameters(P);
  P(23) = 0.03;
  P(par::Covariate(par::kZetaBRBlock, 1, 1)) = 0.02;
  Evaluate(P, 1);
  for (double aR : {0.021, 0.022}) {
    P(15) = aR;
    g_allocations = 0;
    g_counting = true;
    Evaluate(P, 2);
    g_counting = false;
    EXPECT_EQ(g_allocations, 0) << "at AlphaNR " << aR;
  }
}

}  // namespace
}  // namespace ostrivel::testing
