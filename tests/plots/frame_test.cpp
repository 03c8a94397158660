// What the three plot windows share: tick marks, the style boxes and their
// exclusivity, the limit texts, and the closing buttons with their flags.
#include "fixture.h"

namespace ostrivel::plots::testing {
namespace {

// Ten ticks per axis, each a point and a line from it, 100 twips into the box,
// starting at the top and at the right end of the axes.
void ExpectTicks(const rt::PictureBox& g, double L, double T, double YT, double R, double B,
                 double XT) {
  const auto& d = g.Drawn();
  ASSERT_GE(d.size(), 40u);
  for (int i = 0; i <= 9; ++i) {
    const auto& p1 = d[4 * i];
    const auto& l1 = d[4 * i + 1];
    const auto& p2 = d[4 * i + 2];
    const auto& l2 = d[4 * i + 3];
    EXPECT_EQ(p1.kind, K::Point);
    EXPECT_EQ(p1.x1, L);
    EXPECT_EQ(p1.y1, T + i * YT);
    EXPECT_TRUE(Between(l1, L, T + i * YT, L + 100, T + i * YT)) << i;
    EXPECT_EQ(p2.kind, K::Point);
    EXPECT_TRUE(Between(l2, R - i * XT, B, R - i * XT, B - 100)) << i;
    EXPECT_EQ(l1.color, 0);
    EXPECT_EQ(l1.drawStyle, rt::vbSolid);
  }
}

TEST_F(PlotFixture, EachWindowDrawsTenTicksPerAxisOnLoadAndAfterAClear) {
  plots.DistPlot().Load();
  plots.XYPlot().Load();
  ExpectTicks(plots.DistPlot().Graph, 720, 480, 624, 7200, 6720, 648);
  EXPECT_EQ(plots.DistPlot().Graph.Drawn().size(), 40u);
  ExpectTicks(plots.XYPlot().Graph, 720, 480, 624, 7200, 6720, 648);
  plots.bivar.BivarLeft = 100;
  plots.bivar.BivarTop = 200;
  plots.bivar.BivarRight = 5000;
  plots.bivar.BivarBottom = 6000;
  plots.bivar.BivarXTick = 300;
  plots.bivar.BivarYTick = 400;
  plots.BivarPlot().Load();
  ExpectTicks(plots.BivarPlot().Graph, 100, 200, 400, 5000, 6000, 300);
  plots.DistPlot().Graph.Line(1, 1, 2, 2);
  plots.DistPlot().cmdClear_Click();
  EXPECT_EQ(plots.DistPlot().Graph.Drawn().size(), 40u);
}

TEST_F(PlotFixture, AxisLinesAreLineControlsOnTheGraph) {
  frmDistPlot& d = plots.DistPlot();
  EXPECT_EQ(d.Xaxis.X1(), 720);
  EXPECT_EQ(d.Xaxis.Y1(), 6720);
  EXPECT_EQ(d.Xaxis.X2(), 7200);
  EXPECT_EQ(d.Yaxis.Y1(), 480);
  EXPECT_EQ(d.Graph.Props().width, 10095);
  EXPECT_EQ(d.Graph.Props().height, 7335);
  EXPECT_EQ(plots.XYPlot().Graph.Props().width, 9915);
  EXPECT_EQ(plots.XYPlot().Graph.Props().height, 7515);
  EXPECT_EQ(plots.BivarPlot().Graph.Props().width, 9015);
  EXPECT_EQ(plots.BivarPlot().Xaxis.X2(), 8640);
  EXPECT_EQ(plots.BivarPlot().Line1.Props().parent, "Graph");
}

TEST_F(PlotFixture, DistributionStyleBoxesExcludeEachOther) {
  frmDistPlot& d = plots.DistPlot();
  EXPECT_EQ(d.Check_Line.Value(), 1);
  EXPECT_EQ(d.Check_Scatter.Value(), 1);
  EXPECT_EQ(d.Check_Drop.Value(), 0);
  d.Check_Drop.SetValue(1);
  EXPECT_EQ(d.Check_Line.Value(), 0);
  EXPECT_EQ(d.Check_Scatter.Value(), 0);
  d.Check_Line.SetValue(1);
  EXPECT_EQ(d.Check_Drop.Value(), 0);
  EXPECT_EQ(d.Check_Scatter.Value(), 0);
  d.Check_Scatter.SetValue(1);
  d.Check_Scatter.SetValue(0);  // unchecking changes nothing else
  EXPECT_EQ(d.Check_Line.Value(), 1);
}

TEST_F(PlotFixture, XYStyleBoxesFollowTheirTable) {
  frmXYPlot& f = plots.XYPlot();
  rt::Control* all[] = {&f.Check_Line_LtoR, &f.Check_Line_RtoL, &f.Check_Line, &f.Check_Scatter,
                        &f.Check_Drop, &f.Check_10X10, &f.Check_8X8};
  // Which boxes stay checked when box i is checked with all the others checked.
  const std::vector<std::vector<rt::Control*>> survivors = {
      {&f.Check_Line_LtoR, &f.Check_Scatter},
      {&f.Check_Line_RtoL, &f.Check_Scatter},
      {&f.Check_Line, &f.Check_Scatter},
      {&f.Check_Line_LtoR, &f.Check_Line_RtoL, &f.Check_Line, &f.Check_Scatter},
      {&f.Check_Drop},
      {&f.Check_10X10},
      {&f.Check_8X8},
  };
  for (std::size_t i = 0; i < 7; ++i) {
    // Set every box without its handler running on the others first.
    for (rt::Control* c : all) c->UserSetValue(0);
    for (rt::Control* c : all) {
      auto click = c->Click;
      c->Click = nullptr;
      c->SetValue(1);
      c->Click = click;
    }
    all[i]->SetValue(0);
    all[i]->SetValue(1);
    for (rt::Control* c : all) {
      const bool kept = std::find(survivors[i].begin(), survivors[i].end(), c) != survivors[i].end();
      EXPECT_EQ(c->Value(), kept ? 1 : 0) << all[i]->Name() << " leaves " << c->Name();
    }
  }
  // 8x8 alone, then Points unchecks the grid and leaves every line style off.
  for (rt::Control* c : all) c->SetValue(0);
  f.Check_Line.SetValue(1);
  f.Check_8X8.SetValue(1);
  EXPECT_EQ(f.Check_Line.Value(), 0);
  f.Check_Scatter.SetValue(1);
  EXPECT_EQ(f.Check_8X8.Value(), 0);
  EXPECT_EQ(f.Check_Line.Value(), 0);
  EXPECT_EQ(f.Check_Line_LtoR.ToolTipText(), "Connects left to right sequential points");
  EXPECT_EQ(f.Check_Line.Caption(), "Lines <>");
}

TEST(LimitText, RoundsHalfUpToSixDecimals) {
  EXPECT_EQ(LimitText(0.1234567), "0.123457");
  EXPECT_EQ(LimitText(-1.0000004), "-1");
  EXPECT_EQ(LimitText(-0.0000005), "0");
  EXPECT_EQ(LimitText(-2.0000004), "-2");
  EXPECT_EQ(LimitText(5), "5");
  EXPECT_EQ(SignedLimitText(1), " 1");
  EXPECT_EQ(SignedLimitText(-1), "-1");
  EXPECT_EQ(SignedLimitText(0.5), " 0.5");
}

TEST_F(PlotFixture, ClosingButtonsAndTheirFlags) {
  // Done on the distribution window ends a series; its close box does not.
  plots.DistPlot().Load();
  EXPECT_EQ(plots.dist.PlotWindowOpen, -1);
  plots.DistPlot().cmdDone.Click();
  EXPECT_FALSE(plots.DistPlot().IsLoaded());
  EXPECT_EQ(plots.dist.PlotWindowOpen, 0);
  EXPECT_TRUE(fw.WaitFormClosed);
  plots.DistPlot().Load();
  plots.DistPlot().UserClose();
  EXPECT_EQ(plots.dist.PlotWindowOpen, -1);

  // Quit plots ends the series; Next Plot Page and the close box do not.
  plots.XYPlot().Load();
  plots.XYPlot().cmdNext_Page.Click();
  EXPECT_EQ(plots.dist.PlotWindowOpen, -1);
  EXPECT_FALSE(plots.XYPlot().IsLoaded());
  plots.XYPlot().Load();
  plots.XYPlot().cmdCancel.Click();
  EXPECT_EQ(plots.dist.PlotWindowOpen, 0);
  EXPECT_FALSE(plots.XYPlot().IsLoaded());

  // Done on the bivariate window leaves the flag alone.
  fw.WaitFormClosed = false;
  plots.BivarPlot().Load();
  plots.BivarPlot().cmdDone.Click();
  EXPECT_EQ(plots.dist.PlotWindowOpen, 0);
  EXPECT_TRUE(fw.WaitFormClosed);
}

TEST_F(PlotFixture, AFreshWindowStartsFromItsDefaults) {
  frmXYPlot& f = plots.XYPlot();
  f.Check_Drop.SetValue(1);
  f.listXVar.AddItem("rows");
  f.Unload();
  EXPECT_EQ(f.Check_Line.Value(), 1);
  EXPECT_EQ(f.Check_Scatter.Value(), 1);
  EXPECT_EQ(f.Check_Drop.Value(), 0);
  EXPECT_EQ(f.Check_8X8.Value(), 0);
  EXPECT_EQ(f.listXVar.ListCount(), 0);
  EXPECT_EQ(f.Caption(), "Data and prediction plots");
  EXPECT_EQ(plots.DistPlot().Caption(), "Distribution plots");
  EXPECT_EQ(plots.BivarPlot().Caption(), "Bivariate pdf plot");
}

}  // namespace
}  // namespace ostrivel::plots::testing
