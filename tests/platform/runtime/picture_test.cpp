// The picture surface's rules on the recording surface and the picture box:
// the current point, colours and styles carried into primitives, clearing,
// unloading, line controls, and labels whose size follows their caption.
#include <gtest/gtest.h>

#include "platform/runtime/picture.h"

namespace rt {
namespace {

using K = Primitive::Kind;

TEST(RecordingSurface, PrimitivesCarryStyleColourAndMoveTheCurrentPoint) {
  RecordingSurface s(1000, 800);
  s.SetForeColor(0x0000FF);
  s.PSet(10, 20);
  s.SetDrawStyle(vbDash);
  s.LineTo(30, 40);                  // from the point just set, in the foreground colour
  s.LineTo(50, 60, 0x00FF00);        // from (30, 40), in its own colour
  EXPECT_EQ(s.CurrentX(), 50);
  EXPECT_EQ(s.CurrentY(), 60);
  s.SetDrawStyle(vbSolid);
  s.FilledBox(100, 200, 50, 150, 0xFF0000);
  s.Box(1, 2, 3, 4, 7);
  s.Circle(500, 400, 30, 0x123456);  // FillStyle transparent by default
  s.SetFillStyle(vbFSSolid);
  s.SetFillColor(0x654321);
  s.Circle(600, 400, -30);           // the radius counts without its sign

  const auto& d = s.Drawn();
  ASSERT_EQ(d.size(), 7u);
  EXPECT_EQ(d[0].kind, K::Point);
  EXPECT_EQ(d[0].color, 0x0000FF);
  EXPECT_EQ(d[1].kind, K::Line);
  EXPECT_EQ(d[1].x1, 10); EXPECT_EQ(d[1].y1, 20); EXPECT_EQ(d[1].x2, 30); EXPECT_EQ(d[1].y2, 40);
  EXPECT_EQ(d[1].drawStyle, vbDash);
  EXPECT_EQ(d[1].color, 0x0000FF);
  EXPECT_EQ(d[2].x1, 30); EXPECT_EQ(d[2].y1, 40);
  EXPECT_EQ(d[2].color, 0x00FF00);
  EXPECT_EQ(d[3].kind, K::FilledBox);
  EXPECT_EQ(d[3].drawStyle, vbSolid);
  EXPECT_EQ(d[3].fillColor, 0xFF0000);
  EXPECT_EQ(d[4].kind, K::Box);
  EXPECT_EQ(d[5].kind, K::Circle);
  EXPECT_FALSE(d[5].filled);
  EXPECT_TRUE(d[6].filled);
  EXPECT_EQ(d[6].fillColor, 0x654321);
  EXPECT_EQ(d[6].color, 0x0000FF);  // the foreground colour
  EXPECT_EQ(d[6].radius, 30);
  EXPECT_EQ(s.CurrentX(), 600);
}

TEST(RecordingSurface, ClsForgetsTheDrawingAndResetsTheCurrentPoint) {
  RecordingSurface s;
  s.Line(1, 2, 3, 4);
  s.Cls();
  EXPECT_TRUE(s.Drawn().empty());
  EXPECT_EQ(s.Clears(), 1);
  EXPECT_EQ(s.CurrentX(), 0);
  EXPECT_EQ(s.CurrentY(), 0);
  s.LineTo(5, 6);
  EXPECT_EQ(s.Drawn()[0].x1, 0);
}

class Window : public Form {
 public:
  explicit Window(FormHost& host)
      : Form(host, "Window", Kind::TopLevel, "Window"),
        Graph(*this, "Graph", [] {
          ControlProps p;
          p.width = 3000;
          p.height = 2000;
          return p;
        }()),
        Axis(*this, "Axis", 720, 1800, 100, 1800, "Graph"),
        Note(*this, "Note", CtlKind::Label, [] {
          ControlProps p;
          p.autoSize = true;
          return p;
        }()) {}
  PictureBox Graph;
  LineControl Axis;
  Control Note;
};

TEST(PictureBox, DrawingLoadsTheWindowAndUnloadingClearsIt) {
  HeadlessHost host;
  Window w(host);
  w.Graph.SetForeColor(0x00FF00);
  EXPECT_TRUE(w.IsLoaded());
  EXPECT_EQ(w.Graph.ScaleWidth(), 3000);
  EXPECT_EQ(w.Graph.ScaleHeight(), 2000);
  w.Graph.Line(0, 0, 10, 10);
  ASSERT_EQ(w.Graph.Drawn().size(), 1u);
  EXPECT_EQ(w.Graph.Drawn()[0].color, 0x00FF00);
  const int serial = w.Graph.Serial();
  w.Graph.SetBackColor(0xFF0000);  // clears to the new colour
  EXPECT_TRUE(w.Graph.Drawn().empty());
  EXPECT_EQ(w.Graph.Background(), 0xFF0000);
  EXPECT_GT(w.Graph.Serial(), serial);
  w.Graph.PSet(1, 1);
  w.Unload();
  EXPECT_TRUE(w.Graph.Drawn().empty());
  EXPECT_EQ(w.Graph.Props().width, 3000);
  EXPECT_EQ(w.Graph.ForeColor(), 0);  // a fresh load: black again
}

TEST(LineControl, KeepsItsEndsAndItsBoxThroughClsAndBackToDesignOnUnload) {
  HeadlessHost host;
  Window w(host);
  EXPECT_EQ(w.Axis.X1(), 720);
  EXPECT_EQ(w.Axis.X2(), 100);
  EXPECT_EQ(w.Axis.Props().left, 100);
  EXPECT_EQ(w.Axis.Props().width, 620);
  EXPECT_EQ(w.Axis.Props().height, 0);
  EXPECT_EQ(w.Axis.Props().parent, "Graph");
  w.Graph.Cls();
  EXPECT_EQ(w.Axis.Y1(), 1800);
  w.Axis.SetEnds(0, 0, 50, 60);
  EXPECT_EQ(w.Axis.Props().height, 60);
  w.Unload();
  EXPECT_EQ(w.Axis.X1(), 720);
  EXPECT_EQ(w.Axis.Props().width, 620);
}

TEST(AutoSizeLabel, WidthAndHeightFollowTheCaption) {
  HeadlessHost host;
  Window w(host);
  w.Note.SetCaption("short");
  const long shortWidth = w.Note.Width(), oneLine = w.Note.Height();
  w.Note.SetCaption("a much longer caption");
  EXPECT_GT(w.Note.Width(), shortWidth);
  w.Note.SetCaption("two\r\nrows");
  EXPECT_GT(w.Note.Height(), oneLine);
  EXPECT_LT(w.Note.Width(), shortWidth);
}

}  // namespace
}  // namespace rt
