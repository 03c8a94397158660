// The progress and result windows as data: layout at load and on resize, the
// splitter, the stop button and closing them.
#include "fixture.h"
#include "minimisers/frmOneFunction.h"
#include "minimisers/listing.h"

namespace ostrivel::testing {
namespace {

// Compares control placement by value, so each layout check is one EXPECT_EQ on four numbers.
class WindowsTest : public MinimiserFixture {
 protected:
  // The defaulted equality compares all four fields, and the stream operator below prints them
  // when a check fails.
  struct Geometry {
    long left, top, width, height;
    bool operator==(const Geometry&) const = default;
  };
  static Geometry Of(const rt::Control& c) {
    const auto& p = c.Props();
    return {p.left, p.top, p.width, p.height};
  }
  friend std::ostream& operator<<(std::ostream& o, const Geometry& g) {
    return o << "(" << g.left << ", " << g.top << ", " << g.width << ", " << g.height << ")";
  }
};

// Layout rule these numbers follow: pane width is window width minus 120, and the lower pane's
// height is window height minus 375 (button), minus the upper pane's height, minus 400. At load
// that gives h - 375 - 3000 - 400 = h - 3775.
TEST_F(WindowsTest, SimplexWindowLayoutAtLoadAndOnResize) {
  Parameters({0, 0}, {1, 1});
  frmSimplex& w = simplex();
  w.Load();
  EXPECT_EQ(w.LeftState(), 500);
  EXPECT_EQ(w.TopState(), 500);
  EXPECT_EQ(w.WidthState(), 14000);
  const long h = w.HeightState();
  EXPECT_EQ(w.SplitterGap, 15);
  EXPECT_EQ(Of(w.cmdStop), (Geometry{0, 0, 14000, 375}));
  EXPECT_EQ(Of(w.rtbSimplexInitial), (Geometry{0, 360, 13880, 3000}));
  // 3375 = 360 + 3000 + 15: at load, a single SplitterGap separates the panes.
  EXPECT_EQ(Of(w.rtbSimplex), (Geometry{0, 3375, 13880, h - 3775}));
  EXPECT_EQ(w.rtbSimplex.Props().fontSize, 10);
  EXPECT_EQ(w.rtbSimplex.Props().fontName, "Courier New");
  EXPECT_EQ(w.cmdStop.Props().caption, "&Interrupt");
  EXPECT_EQ(w.cmdStop.Props().toolTip, "Click here to interrupt the current minimization");

  // The user makes the window smaller: the splitter's gap opens below the upper pane.
  w.HostResized(9000, 6000);
  EXPECT_EQ(Of(w.cmdStop), (Geometry{0, 0, 9000, 375}));
  EXPECT_EQ(Of(w.rtbSimplexInitial), (Geometry{0, 360, 8880, 3000}));
  // After a resize the gap is doubled: 360 + 3000 + 30 = 3390. The height is 6000 - 375 - 3000 -
  // 400 = 2225.
  EXPECT_EQ(Of(w.rtbSimplex), (Geometry{0, 3390, 8880, 2225}));
  // Too low for the lower pane: its height stays.
  w.HostResized(9000, 3000);
  // Here 3000 - 3775 would be negative, so the last height is kept rather than set.
  EXPECT_EQ(Of(w.rtbSimplex), (Geometry{0, 3390, 8880, 2225}));
}

TEST_F(WindowsTest, PanesUseSmallerTypeAboveTwentyFiveParameters) {
  for (int n : {25, 26}) {
    // The type size is chosen at load, so each count unloads and reloads the window.
    Parameters(std::vector<double>(static_cast<std::size_t>(n), 0),
               std::vector<double>(static_cast<std::size_t>(n), 1));
    simplex().Unload();
    simplex().Load();
    const double expected = n > 25 ? 8 : 10;
    EXPECT_EQ(simplex().rtbSimplexInitial.Props().fontSize, expected) << n;
    EXPECT_EQ(simplex().rtbSimplex.Props().fontSize, expected) << n;
  }
}

TEST_F(WindowsTest, DraggingTheSplitterResizesTheUpperPane) {
  Parameters({0, 0}, {1, 1});
  frmSimplex& w = simplex();
  w.Load();
  // Upper pane bottom is 3360 and lower top is 3390. The band is widened by half a gap (7.5) each
  // side.
  w.Move(500, 500, 14000, 9000);  // lays out with the gap: lower pane from 3390
  // The hit test: between 3360 - 7.5 and 3390 + 7.5 (strictly), left of 13880 - 400.
  struct Probe {
    float x, y;
    int pointer;
  } probes[] = {{100, 3352.5f, 0}, {100, 3353, 7}, {100, 3397, 7}, {100, 3397.5f, 0},
                {13479, 3370, 7}, {13480, 3370, 0}};
  for (const Probe& p : probes) {
    w.Mouse.MouseMove(0, 0, p.x, p.y);
    EXPECT_EQ(w.MousePointer(), p.pointer) << p.x << ", " << p.y;
  }
  // A press away from the splitter does not start a drag.
  w.Mouse.MouseDown(1, 0, 100, 1000);
  w.Mouse.MouseMove(1, 0, 100, 1500);
  EXPECT_EQ(w.rtbSimplexInitial.Props().height, 3000);

  w.Mouse.MouseDown(1, 0, 100, 3370);
  EXPECT_TRUE(w.Dragging);
  w.Mouse.MouseMove(1, 0, 100, 2000.5f);
  EXPECT_EQ(w.rtbSimplexInitial.Props().height, 1633);  // 2000.5 - 360 - 7.5
  // Top 2023 = 360 + 1633 + 30. The lower pane follows the new upper height.
  EXPECT_EQ(Of(w.rtbSimplex), (Geometry{0, 2023, 13880, 9000 - 375 - 1633 - 400}));
  // Above the upper pane's top: its height stays, the window is laid out again.
  w.rtbSimplex.Move(0, 0);
  w.Mouse.MouseMove(1, 0, 100, 300);
  EXPECT_EQ(w.rtbSimplexInitial.Props().height, 1633);
  EXPECT_EQ(w.rtbSimplex.Props().top, 2023);
  w.Mouse.MouseUp(1, 0, 100, 300);
  EXPECT_FALSE(w.Dragging);
  // With the button released, moves no longer resize, even over the old band.
  w.Mouse.MouseMove(0, 0, 100, 2500);
  EXPECT_EQ(w.rtbSimplexInitial.Props().height, 1633);

  // Over a pane the pointer is the default one.
  w.Mouse.SetMousePointer(rt::vbSizeNS);
  // Each pane's handler resets a pointer left set by the splitter.
  w.Set_SimplexPointer(0, 0, 10, 10);
  EXPECT_EQ(w.MousePointer(), 0);
  w.Mouse.SetMousePointer(rt::vbSizeNS);
  w.Set_InitialPointer(0, 0, 10, 10);
  EXPECT_EQ(w.MousePointer(), 0);
}

TEST_F(WindowsTest, StopButtonRaisesTheFlagOnlyDuringARun) {
  Parameters({0, 0}, {1, 1});
  // No run going on: the button does nothing.
  simplex().cmdStop.Click();
  EXPECT_FALSE(app.fw.InterruptSimplex);
  EXPECT_TRUE(simplex().cmdStop.Props().enabled);
  EXPECT_EQ(Panel(1), "");

  // Sets the run flag by hand, so the click is tested without a search.
  simplex().SearchRunning = true;  // as during a run
  simplex().cmdStop.Click();
  simplex().SearchRunning = false;
  EXPECT_TRUE(app.fw.InterruptSimplex);
  EXPECT_FALSE(simplex().cmdStop.Props().enabled);
  EXPECT_EQ(Panel(1), "Interrupt pending...");
}

TEST_F(WindowsTest, ClosingTheSimplexWindowShowsTheMenuOnlyAfterARun) {
  Parameters({0, 0}, {1, 1});
  app.Form<frmMenu>().Unload();
  frmSimplex& w = simplex();
  for (bool running : {true, false}) {
    w.Load();
    w.rtbSimplex.SetText("result");
    w.rtbSimplexInitial.SetText("initial");
    // Fills all four panels: closing clears 1 and 3 but leaves 4.
    for (int i = 1; i <= 4; ++i) app.Form<frmMain>().stbMain5.SetPanel(i, "busy");
    app.fw.SimplexRunning = running;
    EXPECT_TRUE(w.UserClose());
    EXPECT_FALSE(w.IsLoaded());
    EXPECT_EQ(w.rtbSimplex.Props().text, "");
    EXPECT_EQ(Panel(1), "");
    EXPECT_EQ(Panel(3), "");
    EXPECT_EQ(Panel(4), "busy");
    EXPECT_EQ(app.IsLoaded<frmMenu>(), !running) << running;
  }
  // Resets the flag so later tests start without a run marked as going on.
  app.fw.SimplexRunning = false;
}

TEST_F(WindowsTest, OneFunctionWindowFitsItsPane) {
  frmOneFunction& w = app.Form<frmOneFunction>();
  w.Load();
  EXPECT_EQ(w.LeftState(), 500);
  EXPECT_EQ(w.TopState(), 500);
  EXPECT_EQ(w.WidthState(), 14000);
  // Same margins as the Simplex panes: width minus 120, height minus 400.
  EXPECT_EQ(Of(w.rtbOneFunction), (Geometry{0, 0, 13880, w.HeightState() - 400}));
  EXPECT_EQ(w.rtbOneFunction.Props().fontSize, 9.6);
  w.HostResized(5000, 3000);
  // 5000 - 120 = 4880 and 3000 - 400 = 2600.
  EXPECT_EQ(Of(w.rtbOneFunction), (Geometry{0, 0, 4880, 2600}));
  // 100 - 120 and 300 - 400 would be negative, so the previous size stays.
  w.HostResized(100, 300);  // minimised: the pane keeps its size
  EXPECT_EQ(Of(w.rtbOneFunction), (Geometry{0, 0, 4880, 2600}));
}

TEST_F(WindowsTest, ParameterLineColumns) {
  // Steps of 0 make every parameter fixed; only the line's formatting is checked.
  Parameters({1.5, -1.5, 1e100, -1.5e-100}, {0, 0, 0, 0});
  app.fw.ParFuse(2) = "AB";
  app.fw.ParFuse(3) = "LONG";
  // Positive values get a leading space so signs line up. Fuse text is cut to three characters
  // ("LONG" shows as "LON"), and a three-digit exponent uses the sign's place.
  EXPECT_EQ(Parameter_Line(app.fw, 1, 1.5), "    001)  1.5000000E+00  ~~  Parameter 1\r\n");
  EXPECT_EQ(Parameter_Line(app.fw, 2, -1.5), "    002) -1.5000000E+00  AB  Parameter 2\r\n");
  EXPECT_EQ(Parameter_Line(app.fw, 3, 1e100), "    003) 1.0000000E+100 LON  Parameter 3\r\n");
  EXPECT_EQ(Parameter_Line(app.fw, 4, -1.5e-100), "    004) -1.5000000E-10  ~~  Parameter 4\r\n");
}

}  // namespace
}  // namespace ostrivel::testing
