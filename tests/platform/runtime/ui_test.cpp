// The run time's windows as data, without a screen.
#include <gtest/gtest.h>

#include "platform/runtime/ui.h"

namespace rt {
namespace {

// Each host keeps its own stacking order: windows of two applications (two
// hosts) never share a counter, and within one host the window brought to
// the front last stands above the others.
TEST(FormHostTest, EachHostCountsItsOwnStackingOrder) {
  HeadlessHost a, b;
  Form a1(a, "a1", Form::Kind::TopLevel, "A1"), a2(a, "a2", Form::Kind::TopLevel, "A2");
  Form b1(b, "b1", Form::Kind::TopLevel, "B1");
  a1.ZOrder(0);
  a2.ZOrder(0);
  b1.ZOrder(0);
  EXPECT_GT(a2.ZOrderSerial(), a1.ZOrderSerial());
  EXPECT_EQ(b1.ZOrderSerial(), 1);  // the first of its host, whatever the other did
  a1.ZOrder(0);
  EXPECT_GT(a1.ZOrderSerial(), a2.ZOrderSerial());
  a1.ZOrder(1);  // to the back
  EXPECT_LT(a1.ZOrderSerial(), 0);
}

}  // namespace
}  // namespace rt
