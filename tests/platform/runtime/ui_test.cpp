// The run time's windows as data, without a screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// A window kept in front of another comes to the front after it each time
// the other does, while it is shown; a one-time relation is used up when the
// other next comes to the front shown (not while it is only being loaded).
// A child window that brings itself to the front while it loads, and shows
// another window from there, as windows of the program do.
class SelfRaising : public Form {
 public:
  SelfRaising(FormHost& h, const std::string& name, Form* inner = nullptr)
      : Form(h, name, Kind::MdiChild, name), inner_(inner) {}

 protected:
  void Form_Load() override {
    ZOrder(0);
    if (inner_) inner_->Show();
  }

 private:
  Form* inner_;
};

TEST(FormHostTest, WindowsKeptInFrontFollowTheOneBelowThem) {
  HeadlessHost h;
  Form report(h, "report", Form::Kind::MdiChild, "Report");
  Form chooser(h, "chooser", Form::Kind::MdiChild, "Chooser");
  Form other(h, "other", Form::Kind::MdiChild, "Other");
  SelfRaising menu(h, "menu", &other);
  Form review(h, "review", Form::Kind::MdiChild, "Review");

  report.KeepInFront(chooser);
  report.Show();  // the chooser is not shown: nothing else moves
  EXPECT_EQ(chooser.ZOrderSerial(), 0);
  EXPECT_FALSE(chooser.IsLoaded());
  chooser.Show();
  report.ZOrder(0);
  EXPECT_GT(chooser.ZOrderSerial(), report.ZOrderSerial());
  EXPECT_EQ(report.KeptInFront(), std::vector<Form*>{&chooser});
  report.StopKeepingInFront(chooser);
  report.ZOrder(0);
  EXPECT_GT(report.ZOrderSerial(), chooser.ZOrderSerial());

  // The review opened while the menu was away: the menu returns behind it, once.
  review.Show();
  menu.KeepInFront(review, true);
  EXPECT_TRUE(menu.KeptInFront().empty());
  menu.Show();  // raised while it loads and shows another: used up only at the end
  EXPECT_GT(review.ZOrderSerial(), menu.ZOrderSerial());
  EXPECT_GT(review.ZOrderSerial(), other.ZOrderSerial());
  menu.ZOrder(0);  // the user's next choice brings the menu up
  EXPECT_GT(menu.ZOrderSerial(), review.ZOrderSerial());
  // Shown again by its visibility alone, the same holds.
  menu.Hide();
  menu.KeepInFront(review, true);
  menu.SetVisible(true);
  EXPECT_GT(review.ZOrderSerial(), menu.ZOrderSerial());
}

}  // namespace
}  // namespace rt
