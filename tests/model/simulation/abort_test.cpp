// The abort window: its callers' pattern, the button, and where a fresh
// window stands.
#include "../data/data_fixture.h"
#include "model/simulation/frmAbort.h"

namespace ostrivel::testing {
namespace {

class AbortTest : public DataFixture {};

TEST_F(AbortTest, TheButtonSetsTheFlagAndCloses) {
  app.tal.AbortRequested = true;  // a caller clears it before showing the window
  Show_AbortWindow(app, "Abort writing output?");
  frmAbort& w = app.Form<frmAbort>();
  EXPECT_FALSE(app.tal.AbortRequested);
  EXPECT_TRUE(w.IsLoaded());
  EXPECT_TRUE(w.VisibleState());
  EXPECT_EQ(w.CaptionState(), "Abort writing output?");
  EXPECT_EQ(w.cmdAbort.Caption(), "&Abort");
  w.cmdAbort.Click();
  EXPECT_TRUE(app.tal.AbortRequested);
  EXPECT_FALSE(w.IsLoaded());
  // Outside a bootstrap the button writes no status text.
  EXPECT_EQ(main().stbMain2.Panel(3), "");
  // The caller's unload after the button did nothing further.
  Close_AbortWindow(app);
  EXPECT_FALSE(w.IsLoaded());
  EXPECT_TRUE(app.tal.AbortRequested);  // until the next caller clears it
}

TEST_F(AbortTest, WithinABootstrapTheButtonSaysWhenTheBootstrapStops) {
  app.fw.InBootstrap = true;
  Show_AbortWindow(app, "Abort all bootstraps?");
  app.Form<frmAbort>().cmdAbort.Click();
  EXPECT_EQ(main().stbMain2.Panel(3),
            "Bootstrap procedure will stop when this bootstrap has completed!");
}

TEST_F(AbortTest, AFreshWindowStartsAtTheTopLeftBehindTheOthers) {
  Show_AbortWindow(app, "Abort randomizations?");
  frmAbort& w = app.Form<frmAbort>();
  w.Move(5000, 4000);
  Close_AbortWindow(app);
  EXPECT_FALSE(w.IsLoaded());
  Show_AbortWindow(app, "Abort randomizations?");
  EXPECT_EQ(w.LeftState(), 100);
  EXPECT_EQ(w.TopState(), 100);
  Close_AbortWindow(app);
}

}  // namespace
}  // namespace ostrivel::testing
