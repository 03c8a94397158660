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

// Its close box neither hides the window nor stops anything: the button
// stays there for as long as the computation runs, whatever the question.
TEST_F(AbortTest, TheCloseBoxLeavesTheWindowAndItsButton) {
  for (const char* caption :
       {"Abort randomizations?", "Abort all bootstraps?", "Abort writing output?"}) {
    SCOPED_TRACE(caption);
    Show_AbortWindow(app, caption);
    frmAbort& w = app.Form<frmAbort>();
    EXPECT_FALSE(w.UserClose());
    EXPECT_TRUE(w.IsLoaded());
    EXPECT_TRUE(w.VisibleState());
    EXPECT_FALSE(app.tal.AbortRequested);
    w.cmdAbort.Click();  // the way to stop is still there
    EXPECT_TRUE(app.tal.AbortRequested);
    EXPECT_FALSE(w.IsLoaded());
    // When the computation ends, its caller unloads the window as before.
    Show_AbortWindow(app, caption);
    Close_AbortWindow(app);
    EXPECT_FALSE(w.IsLoaded());
  }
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
