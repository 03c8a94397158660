// The XY plot window and its drawing: paging, the clear, the limit boxes,
// row and variable mode ranges, zero lines, line styles, grids, colours and
// the statistics label.
#include "fixture.h"

namespace ostrivel::plots::testing {
namespace {

const std::string kCrLf = "\r\n";

class XYPlotTest : public PlotFixture {
 protected:
  // A table of `cols` columns over rows 1..n; rows are the row scale 1..n.
  void Table(std::vector<std::vector<double>> cols, std::vector<std::string> names = {}) {
    const long n = static_cast<long>(cols.at(0).size());
    const long nc = static_cast<long>(cols.size());
    xy().PlotTable.ReDim(0, nc, 0, n);
    for (long c = 1; c <= nc; ++c)
      for (long r = 1; r <= n; ++r) xy().PlotTable(c, r) = cols[c - 1][r - 1];
    xy().PlotVarNames.ReDim(0, nc);
    xy().PlotLowerLimits.ReDim(0, nc);
    xy().PlotUpperLimits.ReDim(0, nc);
    for (long c = 1; c <= nc; ++c)
      xy().PlotVarNames(c) = c <= static_cast<long>(names.size()) ? names[c - 1]
                                                                   : "Var " + std::to_string(c);
    xy().PlotTitle = "Record sequence";
    xy().NPlotVars = static_cast<double>(nc);
    xy().PlotXLowScale = xy().PlotXLow = 1;
    xy().PlotXHighScale = xy().PlotXHigh = static_cast<double>(n);
  }
  ModXYPlot& xy() { return plots.xy; }
  frmXYPlot& f() { return plots.XYPlot(); }
  // Shows the page and runs `act` in the open window.
  void Open(std::function<void(frmXYPlot&)> act, const std::string& page = "B1 in 1995") {
    whileOpen = [this, act](rt::Form&) { act(f()); };
    plots.Show_XYPlot(page);
  }
  // Empties the four limit boxes (as a user might) before a plot.
  static void EmptyBoxes(frmXYPlot& w) {
    for (rt::Control* t : {&w.txtXmin, &w.txtXmax, &w.txtYmin, &w.txtYmax}) t->SetText("");
  }
  static std::size_t Mark(frmXYPlot& w) { return w.Graph.Drawn().size(); }
  static std::vector<rt::Primitive> Since(frmXYPlot& w, std::size_t mark, K kind,
                                          long color = -1) {
    return Drawn(w.Graph, kind, color, mark);
  }
  static void Choose(frmXYPlot& w, int x, int y) {
    w.listXVar.SetListIndex(x);
    w.listYVar.SetListIndex(y);
  }
};

TEST_F(XYPlotTest, APageOpensInRowModeWithItsListsAndBoxes) {
  Table({{1, 2, 3}, {4, 5, 6}}, {"Eggs", "Predicted eggs"});
  xy().PlotLowerLimits(1) = 0.1234567;
  xy().PlotUpperLimits(1) = -2.0000004;
  Open([](frmXYPlot& w) {
    EXPECT_EQ(w.lblGraphPage.Caption(), "Page:  B1 in 1995");
    ASSERT_EQ(w.listXVar.ListCount(), 3);
    EXPECT_EQ(w.listXVar.List(0), "Record sequence");
    EXPECT_EQ(w.listXVar.List(2), "Predicted eggs");
    EXPECT_EQ(w.listYVar.ListCount(), 2);
    EXPECT_EQ(w.listYVar.List(0), "Eggs");
    EXPECT_EQ(w.listXVar.ListIndex(), 0);
    EXPECT_EQ(w.txtXmin.Text(), "1 (1)");
    EXPECT_EQ(w.txtXmax.Text(), "3 (3)");
    EXPECT_FALSE(w.txtXmin.Enabled());
    EXPECT_FALSE(w.Check_Line_LtoR.Enabled());
    EXPECT_EQ(w.Check_Line_RtoL.Value(), 0);
    EXPECT_EQ(w.txtYmin.Text(), "0.123457");
    EXPECT_EQ(w.txtYmax.Text(), "-2");
    EXPECT_EQ(w.txtScaling.Text().substr(0, 33), "Plots are automatically scaled \r\n");
    // Choosing an X variable keeps the row texts; the clear puts its limits in.
    w.listXVar.SetListIndex(1);
    EXPECT_EQ(w.txtXmin.Text(), "1 (1)");
    EXPECT_TRUE(w.txtXmin.Enabled());
    EXPECT_TRUE(w.Check_Line_LtoR.Enabled());
    w.cmdClear.Click();
    EXPECT_EQ(w.txtXmin.Text(), "0.123457");
    EXPECT_EQ(w.txtXmax.Text(), "-2");
  });
  EXPECT_EQ(modalShown, 1);
  EXPECT_EQ(plots.dist.PlotWindowOpen, -1);
}

TEST_F(XYPlotTest, EachPlotTakesTheNextColourAndAClearStartsAgain) {
  Table({{1, 2, 3}});
  Open([](frmXYPlot& w) {
    for (int colour : {1, 2, 3}) {
      const std::size_t m = Mark(w);
      w.cmdPlot.Click();
      EXPECT_EQ(Since(w, m, K::Circle, rt::QBColor(colour)).size(), 3u) << colour;
    }
    w.cmdClear.Click();
    const std::size_t m = Mark(w);
    w.listYVar.DblClick();  // a double-click plots at once
    EXPECT_EQ(Since(w, m, K::Circle, rt::QBColor(1)).size(), 3u);
  });
  // The 15th plot is in colour 0, the 16th in colour 1.
  plots.xy.PlotCount = 14;
  plots.XYPlot().cmdPlot_Click();
  EXPECT_EQ(plots.xy.PlotColourSlot, 0);
  plots.XYPlot().cmdPlot_Click();
  EXPECT_EQ(plots.xy.PlotColourSlot, 1);
}

TEST_F(XYPlotTest, RowModeWithoutValuesSpansMinusOneToOneWithAZeroLine) {
  Table({{kNoValue, kNoValue, kNoValue}});
  Open([](frmXYPlot& w) {
    EmptyBoxes(w);
    const std::size_t m = Mark(w);
    w.cmdPlot.Click();
    auto lines = Since(w, m, K::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(Between(lines[0], 720, 3600, 7200, 3600));
    EXPECT_EQ(lines[0].drawStyle, rt::vbDash);
    EXPECT_TRUE(Since(w, m, K::Circle).empty());
    EXPECT_EQ(w.lblGraphMax.Caption(), "Y-Max =   1" + kCrLf + "Y-Min =  -1");
    EXPECT_EQ(w.lblYZero.Caption(), "Horizontal dashed line shows Y=0");
    EXPECT_EQ(w.lblXStart.Caption(), "1");
    EXPECT_EQ(w.lblXEnd.Caption(), "3");
    EXPECT_EQ(w.txtYmax.Text(), "");  // the constant rule leaves the boxes alone in row mode
  });
}

TEST_F(XYPlotTest, RowModeWidensTheBoxesToTheDataAndBreaksLinesAtMissingValues) {
  Table({{0.5, kNoValue, 1.0000004, 2, 3}});
  Open([](frmXYPlot& w) {
    w.Check_Scatter.SetValue(0);
    const std::size_t m = Mark(w);
    w.cmdPlot.Click();
    EXPECT_EQ(w.txtYmax.Text(), "3");
    EXPECT_EQ(w.txtYmin.Text(), "0");
    // y 0..3: the first point is a foreground dot on the left edge.
    auto pts = Since(w, m, K::Point);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[0].color, 0);
    EXPECT_DOUBLE_EQ(pts[0].x1, 720);
    EXPECT_DOUBLE_EQ(pts[0].y1, 480 + 2.5 * 6240 / 3);
    // Row 3 follows a missing row: an invisible move, then lines 3-4 and 4-5 only.
    EXPECT_EQ(pts[1].color, rt::QBColor(15));
    EXPECT_DOUBLE_EQ(pts[1].x1, 720 + 2 * 1620);
    auto lines = Since(w, m, K::Line, rt::QBColor(1));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_DOUBLE_EQ(lines[0].x1, 720 + 2 * 1620);
    EXPECT_DOUBLE_EQ(lines[1].x2, 7200);
    // Four points, so the line statistics are shown.
    EXPECT_EQ(w.lblCorr.Caption().substr(0, 5), "r  = ");
  });
}

TEST_F(XYPlotTest, AOneRowScaleIsWidenedAndNothingIsReadPastTheTable) {
  Table({{4}});
  Open([this](frmXYPlot& w) {
    const std::size_t m = Mark(w);
    w.cmdPlot.Click();  // the table holds row 1 only
    auto circles = Since(w, m, K::Circle);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_DOUBLE_EQ(circles[0].x1, 720);
    EXPECT_EQ(xy().PlotXHighScale, 2);
    EXPECT_EQ(xy().PlotXHigh, 2);
    w.cmdPlot.Click();
    EXPECT_EQ(xy().PlotXHighScale, 2);
  });
  // A row scale beyond the table's rows draws the rows the table holds.
  Table({{1, 2, 3}});
  xy().PlotXHighScale = 7;
  Open([](frmXYPlot& w) {
    const std::size_t m = Mark(w);
    w.cmdPlot.Click();
    EXPECT_EQ(Since(w, m, K::Circle).size(), 3u);
  });
}

TEST_F(XYPlotTest, VariableModeConstantColumns) {
  Table({{1, 2, 3}, {0, 0, 0}, {5, 5, 5}});
  Open([](frmXYPlot& w) {
    Choose(w, 1, 1);  // X = column 1, Y = column 2 (all 0)
    EmptyBoxes(w);
    w.cmdPlot.Click();
    EXPECT_EQ(w.txtYmax.Text(), "1");
    EXPECT_EQ(w.txtYmin.Text(), "-1");
    EXPECT_EQ(w.txtXmax.Text(), "3");
    EXPECT_EQ(w.txtXmin.Text(), "");  // 0 from the empty box stays the minimum
    EXPECT_EQ(w.lblYMaxMin.Caption(), "Y-Max =   1" + kCrLf + "Y-Min =  -1");
    EXPECT_EQ(w.lblXMaxMin.Caption(), "X-Max =   3" + kCrLf + "X-Min =   0");
    EXPECT_EQ(w.lblGraphMax.Caption(), "");

    Choose(w, 1, 2);  // Y all 5 with empty boxes: 0 to 5, no constant rule
    EmptyBoxes(w);
    std::size_t m = Mark(w);
    w.cmdPlot.Click();
    EXPECT_EQ(w.txtYmax.Text(), "5");
    EXPECT_EQ(w.txtYmin.Text(), "");
    for (const auto& c : Since(w, m, K::Circle)) EXPECT_DOUBLE_EQ(c.y1, 480);

    w.txtYmin.SetText("5");  // both boxes 5: 4.5 to 5.5
    w.txtYmax.SetText("5");
    m = Mark(w);
    w.cmdPlot.Click();
    EXPECT_EQ(w.txtYmin.Text(), "4.5");
    EXPECT_EQ(w.txtYmax.Text(), "5.5");
    for (const auto& c : Since(w, m, K::Circle)) EXPECT_DOUBLE_EQ(c.y1, 480 + 3120);
  });
}

TEST_F(XYPlotTest, LimitBoxesReadTheirLeadingNumber) {
  Table({{1, 2, 3}, {1, 2, 3}});
  Open([](frmXYPlot& w) {
    Choose(w, 1, 1);
    w.txtXmin.SetText("abc");
    w.txtXmax.SetText("2.5xyz");
    w.txtYmin.SetText("1");
    w.txtYmax.SetText("1E999");  // too large to read: 0
    const std::size_t m = Mark(w);
    w.cmdPlot.Click();
    EXPECT_EQ(w.txtXmin.Text(), "abc");  // 0 is below every X
    EXPECT_EQ(w.txtXmax.Text(), "3");
    EXPECT_EQ(w.txtYmax.Text(), "3");
    EXPECT_EQ(Since(w, m, K::Circle).size(), 3u);
    EXPECT_DOUBLE_EQ(Since(w, m, K::Circle)[0].x1, 720 + 6480.0 / 3);
  });
}

TEST_F(XYPlotTest, WideningWritesRoundedTexts) {
  Table({{0.1234567, -1.0000004}, {1, 2}, {-0.0000005, 1}});
  Open([](frmXYPlot& w) {
    Choose(w, 2, 0);  // X = column 2, Y = column 1
    EmptyBoxes(w);
    w.cmdPlot.Click();
    EXPECT_EQ(w.txtYmax.Text(), "0.123457");
    EXPECT_EQ(w.txtYmin.Text(), "-1");
    Choose(w, 3, 0);
    EmptyBoxes(w);
    w.cmdPlot.Click();
    EXPECT_EQ(w.txtXmin.Text(), "0");
  });
}

TEST_F(XYPlotTest, DirectedLineStylesInVariableMode) {
  Table({{1, 3, 2, 4}, {1, 2, 3, 4}});
  struct Case {
    rt::Control frmXYPlot::*box;
    std::vector<std::pair<double, double>> segments;  // X of the ends
  };
  for (const Case& c : {Case{&frmXYPlot::Check_Line_LtoR, {{1, 3}, {2, 4}}},
                        Case{&frmXYPlot::Check_Line_RtoL, {{3, 2}}},
                        Case{&frmXYPlot::Check_Line, {{1, 3}, {3, 2}, {2, 4}}}}) {
    Open([&](frmXYPlot& w) {
      Choose(w, 1, 1);
      EmptyBoxes(w);
      (w.*c.box).SetValue(1);
      w.Check_Scatter.SetValue(0);
      const std::size_t m = Mark(w);
      w.cmdPlot.Click();
      auto px = [](double x) { return 720 + x * 6480 / 4; };  // X range 0..4
      auto lines = Since(w, m, K::Line, rt::QBColor(1));
      ASSERT_EQ(lines.size(), c.segments.size()) << (w.*c.box).Name();
      for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_DOUBLE_EQ(lines[i].x1, px(c.segments[i].first));
        EXPECT_DOUBLE_EQ(lines[i].x2, px(c.segments[i].second));
      }
      // The first row is an invisible start.
      auto pts = Since(w, m, K::Point);
      ASSERT_FALSE(pts.empty());
      EXPECT_EQ(pts[0].color, rt::QBColor(15));
    });
  }
}

TEST_F(XYPlotTest, VariableModeZeroLinesAndMissingCells) {
  Table({{-1, 1, 2, 3}, {-2, kNoValue, 2, 1}});
  Open([](frmXYPlot& w) {
    Choose(w, 1, 1);
    EmptyBoxes(w);
    const std::size_t m = Mark(w);
    w.cmdPlot.Click();
    // X -1..3, Y -2..2: both dashed zero lines.
    auto dashed = Since(w, m, K::Line);
    ASSERT_GE(dashed.size(), 2u);
    EXPECT_TRUE(Between(dashed[0], 720, 3600, 7200, 3600));
    EXPECT_TRUE(Between(dashed[1], 720 + 1620, 480, 720 + 1620, 6720));
    EXPECT_EQ(dashed[1].drawStyle, rt::vbDash);
    EXPECT_EQ(w.lblXZero.Caption(), "Vertical dashed line shows X=0");
    // Row 2 has X but no Y: it widened nothing here but is not drawn, and
    // breaks the line.
    EXPECT_EQ(Since(w, m, K::Circle).size(), 3u);
    EXPECT_EQ(Since(w, m, K::Line, rt::QBColor(1)).size(), 1u);
  });
}

TEST_F(XYPlotTest, GridsDrawThenEraseAndTheEightByEightWins) {
  Table({{1, 2, 3}});
  Open([](frmXYPlot& w) {
    w.Check_10X10.SetValue(1);
    w.Check_8X8.Click = nullptr;  // both ticked (bypassing the exclusivity)
    w.Check_8X8.SetValue(1);
    std::size_t m = Mark(w);
    w.cmdPlot.Click();
    auto black = Since(w, m, K::Line, rt::QBColor(0));
    ASSERT_EQ(black.size(), 14u);
    EXPECT_TRUE(Between(black[0], 1530, 480, 1530, 6720));
    EXPECT_TRUE(Between(black[1], 720, 1260, 7200, 1260));
    EXPECT_EQ(black[0].drawStyle, rt::vbDot);
    EXPECT_TRUE(Since(w, m, K::Circle).empty());
    m = Mark(w);
    w.cmdPlot.Click();  // again: erased in the background colour
    EXPECT_EQ(Since(w, m, K::Line, rt::QBColor(15)).size(), 14u);

    w.Check_8X8.SetValue(0);
    m = Mark(w);
    w.cmdPlot.Click();
    auto ten = Since(w, m, K::Line, rt::QBColor(0));
    ASSERT_EQ(ten.size(), 18u);
    EXPECT_TRUE(Between(ten[16], 720 + 648 * 9, 480, 720 + 648 * 9, 6720));
    w.cmdClear.Click();  // after a clear the next request draws again
    m = Mark(w);
    w.cmdPlot.Click();
    EXPECT_EQ(Since(w, m, K::Line, rt::QBColor(0)).size(), 18u);
  });
}

TEST_F(XYPlotTest, StatisticsTextsFromThePointPass) {
  Table({{1, 2, 3}, {2, 4, 9}});
  Open([](frmXYPlot& w) {
    Choose(w, 1, 1);
    EmptyBoxes(w);
    w.cmdPlot.Click();
    EXPECT_EQ(w.lblCorr.Caption(), "r  = 0.9707" + kCrLf + "s\xC2\xB0 = 0.2402" + kCrLf + kCrLf +
                                       "Scatter of Y:" + kCrLf + "      Mean = 5.0000" + kCrLf +
                                       "      SD = 3.6056" + kCrLf + "      Var = 13.0000");
    w.Check_Drop.SetValue(1);
    w.cmdPlot.Click();
    const std::string text = w.lblCorr.Caption();
    EXPECT_EQ(text.substr(text.find("Distribution")),
              "Distribution of X:" + kCrLf + "      Mean = 2.4667" + kCrLf +
                  "      SD = 0.7180" + kCrLf + "      Var = 0.5156");
  });
  // Two drop points in row mode: the mean with five decimals, X = 1 and 2.
  Table({{1, 2}});
  Open([](frmXYPlot& w) {
    w.Check_Drop.SetValue(1);
    w.cmdPlot.Click();
    EXPECT_EQ(w.lblCorr.Caption(), "Distribution of X:" + kCrLf + "      Mean = 1.66667" + kCrLf +
                                       "      SD = 0.4714" + kCrLf + "      Var = 0.2222");
  });
}

TEST_F(XYPlotTest, QuitPlotsEndsASeriesAndNextPageGoesOn) {
  Table({{1, 2}});
  int pages = 0;
  plots.dist.PlotWindowOpen = -1;
  for (int page = 1; page <= 5 && plots.dist.PlotWindowOpen != 0; ++page) {
    Open([&](frmXYPlot& w) {
      ++pages;
      EXPECT_EQ(w.listXVar.ListCount(), 2);  // a fresh window each page
      if (page == 3)
        w.cmdCancel.Click();
      else if (page == 2)
        w.UserClose();  // the close box goes on like Next Plot Page
      else
        w.cmdNext_Page.Click();
    });
  }
  EXPECT_EQ(pages, 3);
}

}  // namespace
}  // namespace ostrivel::plots::testing
