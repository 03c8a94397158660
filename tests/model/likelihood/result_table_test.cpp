// The table of results kept by the exact bits of their inputs: what a lookup
// forms and what it finds, with the remembered place of each lookup right,
// stale or new, across passes.
#include <gtest/gtest.h>

#include <cstdint>

#include "model/likelihood/result_table.h"

namespace ostrivel {
namespace {

using Table = ResultTable<2, double>;

struct Counted {
  int formed = 0;
  double value;
  double operator()() {
    ++formed;
    return value;
  }
};

TEST(ResultTableTest, FormsEachKeyOncePerPassWhateverItsRememberedPlace) {
  Table t;
  t.Reserve(8);
  const auto a = Table::KeyOf(1.5, 2), b = Table::KeyOf(1.5, 3), negZero = Table::KeyOf(-0.0, 2),
             zero = Table::KeyOf(0.0, 2);
  std::uint32_t hintA = 0xFFFFFFFFu, hintB = 0xFFFFFFFFu, hintZ = 0xFFFFFFFFu;
  Counted fa{0, 10}, fb{0, 20}, fz{0, 30}, fn{0, 40};
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    t.Clear();
    EXPECT_EQ(t.Get(a, hintA, fa), 10);
    EXPECT_EQ(t.Get(b, hintB, fb), 20);
    EXPECT_EQ(t.Get(a, hintA, fa), 10);  // found at its place
    std::uint32_t stale = hintB;        // another key's place
    EXPECT_EQ(t.Get(a, stale, fa), 10);
    EXPECT_EQ(stale, hintA) << "a stale place is corrected";
    EXPECT_EQ(t.Get(negZero, hintZ, fz), 30);
    std::uint32_t fresh = 0xFFFFFFFFu;
    EXPECT_EQ(t.Get(zero, fresh, fn), 40) << "-0 and +0 are different inputs";
    EXPECT_EQ(fa.formed, pass + 1);
    EXPECT_EQ(fb.formed, pass + 1);
    EXPECT_EQ(fz.formed, pass + 1);
  }
  // A place remembered as the next free one, for a key the table holds: the
  // value is formed again, and both copies give the same.
  std::uint32_t next = static_cast<std::uint32_t>(t.Size());
  EXPECT_EQ(t.Get(a, next, fa), 10);
  EXPECT_EQ(fa.formed, 4);
  EXPECT_EQ(t.Get(a, hintA, fa), 10);
  EXPECT_EQ(fa.formed, 4);
}

}  // namespace
}  // namespace ostrivel
