// The distribution plot: the set-up's table and names, and the drawing of a
// column with its range, reference lines, labels, colours and styles.
#include "fixture.h"

namespace ostrivel::plots::testing {
namespace {

// Joins the lines of the multi-line captions the plot writes.
const char* const kCrLf = "\r\n";

// PlotColumns must be called before Setup, because its callback runs only while the modal window
// that Setup shows is open.
class DistPlotTest : public PlotFixture {
 protected:
  // A profile of five points over the x grid; column k of the table holds
  // `cols[k - 1]` (column 6 is 1 minus the cumulative column 5).
  void Setup(std::vector<double> x, std::vector<std::vector<double>> cols, double ev = 2,
             double diff = 0.5, double se = 0.25, const std::string& prior = "off",
             const std::string& bayes = "off", const std::string& ml = "on") {
    const int n = static_cast<int>(x.size());
    fw.NProfilePoints = static_cast<int16_t>(n);
    // The arrays are sized to n + 1 and filled from 1 to n, so element 0 is left unused.
    fw.ProfileParValues.ReDim(0, n);
    for (int i = 1; i <= n; ++i) fw.ProfileParValues(i) = x[i - 1];
    fw.ProfiledEstimate = 1.5;
    fw.ProfiledPar = 3;
    // Missing columns and short columns are padded with zeros, so a test need give only the
    // columns it checks.
    cols.resize(6);
    for (auto& c : cols) c.resize(static_cast<std::size_t>(n), 0.0);
    std::vector<rt::Array<double>> a(6);
    for (int c = 0; c < 6; ++c) {
      a[c].ReDim(0, n);
      for (int i = 1; i <= n; ++i) a[c](i) = cols[c][i - 1];
    }
    plots.Setup_DistPlot(a[0], ev, diff, fw.ProfiledEstimate, se, static_cast<int16_t>(n), a[1],
                         a[2], a[3], a[4], a[5], fw.ProfileParValues, prior, bayes, ml);
  }
  // Plots column k (as its list entry would) while the window is open.
  void PlotColumns(std::vector<int> ks, std::function<void(frmDistPlot&)> before = nullptr) {
    // ks and before are captured by value because the callback runs later, inside Setup, after
    // PlotColumns has returned.
    whileOpen = [this, ks, before](rt::Form&) {
      frmDistPlot& f = plots.DistPlot();
      if (before) before(f);
      for (int k : ks) {
        // List entries are counted from 0, so column k is entry k - 1. Each Click draws over the
        // previous plot, so several ks overlay on one graph.
        f.listVar.SetListIndex(k - 1);
        f.cmdPlot.Click();
      }
      snapshot = f.Graph.Drawn();
      captions.clear();
      for (rt::Control* c : f.Controls()) captions[c->Name()] = c->Props().caption;
      infoLeft = f.lblPlotInfo.Left();
      valuesLeft = f.lblPlotInfoValues.Left();
      infoWidth = f.lblPlotInfo.Width();
      valuesWidth = f.lblPlotInfoValues.Width();
    };
  }
  // The first 40 primitives are the axis ticks, which are already present on the empty graph. A
  // color of -1 matches any colour.
  std::vector<rt::Primitive> Of(K kind, long color = -1) const {
    std::vector<rt::Primitive> out;
    for (std::size_t i = 40; i < snapshot.size(); ++i)  // after the ticks
      if (snapshot[i].kind == kind && (color < 0 || snapshot[i].color == color))
        out.push_back(snapshot[i]);
    return out;
  }

  std::vector<rt::Primitive> snapshot;
  std::map<std::string, std::string> captions;
  long infoLeft = 0, valuesLeft = 0, infoWidth = 0, valuesWidth = 0;
};

TEST_F(DistPlotTest, SetupFillsTheTableTheNamesAndTheListAndShowsTheWindowModally) {
  std::vector<std::string> listed;
  whileOpen = [&](rt::Form&) {
    frmDistPlot& f = plots.DistPlot();
    for (int i = 0; i < f.listVar.ListCount(); ++i) listed.push_back(f.listVar.List(i));
    EXPECT_EQ(f.listVar.ListIndex(), 0);
    EXPECT_EQ(f.Graph.Drawn().size(), 40u);  // selecting draws nothing
  };
  Setup({1, 2, 3}, {{10, 11, 12}, {0.1, 0.2, 0.3}, {1, 1, 0}, {0, 1, 1}, {0.25, 0.5, 1},
                    {0.01, 0.02, 0.03}});
  EXPECT_EQ(modalShown, 1);
  EXPECT_TRUE(fw.WaitFormClosed);
  EXPECT_EQ(listed, (std::vector<std::string>{
                        "Parameter Likelihood Profile", "Parameter Confidence Distribution",
                        "Confidence Region on mode", "Confidence Region on mean",
                        "Cumulative L to R Distribution", "Attenuated L to R Distribution",
                        "Gaussian Probability Distribution"}));
  EXPECT_EQ(plots.xy.PlotTitle, "Values for parameter # 3");
  // The table has 7 columns of 3 rows. Column 6 holds 1 minus column 5 (0.25 gives 0.75, 0.5 gives
  // 0.5), and column 7 holds the sixth given column (0.03 in row 3).
  EXPECT_EQ(plots.xy.PlotTable.UBound(1), 7);
  EXPECT_EQ(plots.xy.PlotTable.UBound(2), 3);
  EXPECT_EQ(plots.xy.PlotTable(1, 2), 11);
  EXPECT_EQ(plots.xy.PlotTable(5, 2), 0.5);
  EXPECT_EQ(plots.xy.PlotTable(6, 2), 0.5);
  EXPECT_EQ(plots.xy.PlotTable(6, 1), 0.75);
  EXPECT_EQ(plots.xy.PlotTable(7, 3), 0.03);
  EXPECT_EQ(plots.xy.PlotUpperLimits.UBound(), 7);
  EXPECT_EQ(plots.dist.DistPlotValue1, 2);
  EXPECT_EQ(plots.dist.DistPlotValue3, 0.25);
}

TEST_F(DistPlotTest, TheSecondColumnIsNamedByTheModeSwitches) {
  struct Case {
    const char *prior, *bayes, *ml, *name;
  };
  // "on" for the prior names the prior whatever the other switches say. Otherwise "on" for Bayes
  // names the posterior, and only both off with ML on gives the confidence distribution.
  for (const Case& c : {Case{"off", "off", "on", "Parameter Confidence Distribution"},
                        Case{"off", "on", "off", "Bayesian Posterior Distribution"},
                        Case{"off", "on", "on", "Bayesian Posterior Distribution"},
                        Case{"on", "on", "on", "Bayesian Prior Distribution"},
                        Case{"on", "off", "off", "Bayesian Prior Distribution"}}) {
    Setup({1, 2}, {}, 1, 1, 1, c.prior, c.bayes, c.ml);
    EXPECT_EQ(plots.xy.PlotVarNames(2), c.name) << c.prior << c.bayes << c.ml;
  }
}

TEST_F(DistPlotTest, YRangeAlwaysHoldsZeroAndAConstantZeroColumnSpansMinusOneToOne) {
  PlotColumns({1});
  Setup({0.2, 0.4, 0.6, 0.8}, {{2.5, 3.1, 2.8, 2.6}});
  // Every value is positive, yet the minimum shown is 0, because the range always includes zero.
  EXPECT_EQ(captions["lblGraphMax"], std::string("Max =  3.1") + kCrLf + "Min =  0.0");
  // The highest value lies on the top edge, 0 on the bottom edge.
  auto circles = Of(K::Circle);
  ASSERT_EQ(circles.size(), 4u);
  // The graph runs from 720 to 7200 across and from 480 to 6720 down. A value v lies at 6720 - v ×
  // 6240 / 3.1, so the peak of 3.1 lands on 480.
  EXPECT_DOUBLE_EQ(circles[1].y1, 480);
  EXPECT_DOUBLE_EQ(circles[0].x1, 720);
  EXPECT_DOUBLE_EQ(circles[3].x1, 7200);
  EXPECT_DOUBLE_EQ(circles[0].y1, 6720 - 2.5 * 6240 / 3.1);

  PlotColumns({1});
  Setup({0.2, 0.4, 0.6}, {{0, 0, 0}});
  EXPECT_EQ(captions["lblGraphMax"], std::string("Max =  1.0") + kCrLf + "Min =  -1.0");
  // A constant zero column gets the range -1..1, so every point sits at the midpoint (480 + 6720)
  // / 2 = 3600.
  for (const auto& c : Of(K::Circle)) EXPECT_DOUBLE_EQ(c.y1, 3600);  // across the middle
  EXPECT_EQ(captions["lblXStart"], "0.2");
  EXPECT_EQ(captions["lblXEnd"], "0.6");
  EXPECT_EQ(captions["lblVar"], std::string("Y: Parameter Likelihood Profile") + kCrLf +
                                    "X: Values for parameter # 3");
  EXPECT_EQ(captions["lblVerticalLine"], "");  // no reference line inside 0.2..0.8
}

TEST_F(DistPlotTest, ZeroAndOneReferenceLinesWithTheirNotes) {
  PlotColumns({1});
  Setup({-0.5, 0, 0.5, 1, 1.5, 2}, {{1, 2, 3, 2, 1, 0}});
  auto dotted = [&] {
    std::vector<rt::Primitive> out;
    for (const auto& p : Of(K::Line))
      if (p.drawStyle == rt::vbDot) out.push_back(p);
    return out;
  }();
  ASSERT_EQ(dotted.size(), 2u);
  // The x values span -0.5 to 2, which is 2.5, so 0 lies 0.5 / 2.5 of the 6480-wide graph right of
  // 720, and 1 lies 1.5 / 2.5 of it.
  EXPECT_TRUE(Between(dotted[0], 720 + 0.5 / 2.5 * 6480, 480, 720 + 0.5 / 2.5 * 6480, 6720));
  EXPECT_TRUE(Between(dotted[1], 720 + 1.5 / 2.5 * 6480, 480, 720 + 1.5 / 2.5 * 6480, 6720));
  // The reference lines are drawn in colour 0.
  EXPECT_EQ(dotted[0].color, 0);
  EXPECT_EQ(captions["lblVerticalLine"],
            std::string("Left vertical line locates 0") + kCrLf + "Right vertical line locates 1");
  // Everything after the reference lines is solid again.
  EXPECT_EQ(snapshot.back().drawStyle, rt::vbSolid);

  PlotColumns({1});
  // Only 1 falls inside 0.5..1.5, so the note speaks of a single line. In the next case only 0
  // falls inside -1..0.5.
  Setup({0.5, 1, 1.5}, {{1, 2, 3}});
  EXPECT_EQ(captions["lblVerticalLine"], "Note: Vertical line locates 1");
  PlotColumns({1});
  Setup({-1, 0, 0.5}, {{1, 2, 3}});
  EXPECT_EQ(captions["lblVerticalLine"], "Note: Vertical line locates 0");
}

TEST_F(DistPlotTest, EstimateLabelsForTheSecondColumnAndTheConfidenceLineForRegions) {
  PlotColumns({2, 4});
  // Plotting column 2 fills the estimate labels, and plotting column 4 adds the confidence line.
  // The percent difference 25 is the difference 0.5 divided by the EV estimate 2, times 100.
  Setup({0.2, 0.4, 0.6}, {{1, 1, 1}, {0.2, 0.5, 0.3}, {}, {0, 1, 0}}, 2, 0.5, 0.25);
  EXPECT_EQ(captions["lblPlotInfo"], std::string("ML Estimate: ") + kCrLf + "EV Estimate:" +
                                         kCrLf + "Estimated Diff:" + kCrLf + "Percent Diff:" +
                                         kCrLf + "Estimated SE:");
  EXPECT_EQ(captions["lblPlotInfoValues"], std::string("1.500E+00") + kCrLf + "2.000E+00" +
                                               kCrLf + "5.000E-01" + kCrLf + "2.500E+01" +
                                               kCrLf + "2.500E-01");
  EXPECT_EQ(valuesLeft, infoLeft + infoWidth + 50);
  EXPECT_GT(infoWidth, 0);
  EXPECT_EQ(captions["lblConfidenceInterval"], "< 95% CI >");
  bool ciLine = false;
  for (const auto& p : Of(K::Line))
    ciLine |= p.drawStyle == rt::vbDot && Between(p, 720, 792, 7200, 792);
  EXPECT_TRUE(ciLine);
}

TEST_F(DistPlotTest, PercentDiffOfAZeroEstimateIsUndefined) {
  PlotColumns({2});
  // With an EV estimate of 0 the percent difference would divide by zero, so it is shown as
  // "undefined".
  Setup({0.2, 0.4, 0.6}, {{1, 1, 1}, {0.2, 0.5, 0.3}}, 0, 0.5, 0.25);
  EXPECT_EQ(captions["lblPlotInfoValues"], std::string("1.500E+00") + kCrLf + "0.000E+00" +
                                               kCrLf + "5.000E-01" + kCrLf + "undefined" +
                                               kCrLf + "2.500E-01");
}

TEST_F(DistPlotTest, ValuesThatWouldReachBeyondTheGraphMoveBothLabelsLeft) {
  // The info label is placed at 9000 before plotting, so the values label beside it would reach
  // past the graph's right edge.
  PlotColumns({2}, [](frmDistPlot& f) { f.lblPlotInfo.SetLeft(9000); });
  Setup({0.2, 0.4, 0.6}, {{1, 1, 1}, {0.2, 0.5, 0.3}});
  EXPECT_LT(infoLeft, 9000);
  EXPECT_EQ(valuesLeft, infoLeft + infoWidth + 50);
  // The values' right edge now lies 150 twips inside the graph.
  EXPECT_EQ(valuesLeft + valuesWidth, 10095 - 150);
}

TEST_F(DistPlotTest, ColoursLinesPointsAndDropLines) {
  // Column k is drawn in entry (k Mod 7) of 4, 2, 3, 5, 12, 13, 14.
  const int expected[8] = {0, 2, 3, 5, 12, 13, 14, 4};
  for (int k = 1; k <= 7; ++k) {
    PlotColumns({k});
    // Every column has three points, so each plot gives two connecting lines and three circles in
    // that column's colour.
    Setup({1, 2, 3}, {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {0.1, 0.5, 0.9}, {1, 2, 3}});
    const long c = rt::QBColor(expected[k]);
    EXPECT_EQ(Of(K::Line, c).size(), 2u) << k;
    EXPECT_EQ(Of(K::Circle, c).size(), 3u) << k;
  }
  // Lines first (a foreground point, then lines from it), circles on top.
  PlotColumns({1});
  Setup({1, 2, 3}, {{1, 2, 3}});
  const long green = rt::QBColor(2);
  std::vector<K> order;
  for (std::size_t i = 40; i < snapshot.size(); ++i) order.push_back(snapshot[i].kind);
  EXPECT_EQ(order, (std::vector<K>{K::Point, K::Line, K::Line, K::Circle, K::Circle, K::Circle}));
  // The first primitive after the ticks is a point in colour 0, which starts the path the lines
  // continue from.
  EXPECT_EQ(snapshot[40].color, 0);
  // With the range 0..3, one unit is 6240 / 3 = 2080 down the graph, and x = 2 maps to the middle
  // of the x range, 3960.
  EXPECT_TRUE(Between(snapshot[41], 720, 6720 - 1 * 2080, 3960, 6720 - 2 * 2080));
  EXPECT_TRUE(snapshot[43].filled);
  EXPECT_EQ(snapshot[43].fillColor, green);
  EXPECT_EQ(snapshot[43].radius, 30);

  // Drop lines: every point a circle and a line straight down to the axis.
  PlotColumns({1}, [](frmDistPlot& f) { f.Check_Drop.SetValue(1); });
  Setup({1, 2, 3}, {{1, 2, 3}});
  auto lines = Of(K::Line, green);
  // With drop lines, three vertical lines replace the two connecting lines and no starting point
  // is drawn.
  ASSERT_EQ(lines.size(), 3u);
  // The point at x = 3 has the top value 3, so its line runs from 480 at the top down to the axis
  // at 6720.
  EXPECT_TRUE(Between(lines[2], 7200, 480, 7200, 6720));
  EXPECT_EQ(Of(K::Circle, green).size(), 3u);
  EXPECT_TRUE(Of(K::Point).empty());
}

TEST_F(DistPlotTest, PlotsOverlayUntilAClearAndAClearKeepsTheStylesAndTheList) {
  whileOpen = [this](rt::Form&) {
    frmDistPlot& f = plots.DistPlot();
    // The first Click plots entry 0 (column 1) and the second plots entry 2 on top of it, giving
    // six circles.
    f.cmdPlot.Click();
    f.listVar.SetListIndex(2);
    f.cmdPlot.Click();
    EXPECT_EQ(Drawn(f.Graph, K::Circle).size(), 6u);
    f.Check_Drop.SetValue(1);
    // The label is moved here so the check below can see that Clear puts it back at 7000.
    f.lblXEnd.SetLeft(5);
    f.cmdClear.Click();
    // Only the 40 ticks remain after the clear.
    EXPECT_EQ(f.Graph.Drawn().size(), 40u);
    EXPECT_EQ(f.lblVar.Caption(), "");
    EXPECT_EQ(f.lblConfidenceInterval.Caption(), "");
    EXPECT_EQ(f.lblXEnd.Left(), 7000);
    EXPECT_EQ(f.lblXStart.Left(), 520);
    EXPECT_EQ(f.Check_Drop.Value(), 1);
    EXPECT_EQ(f.listVar.ListIndex(), 2);
    EXPECT_EQ(f.listVar.ListCount(), 7);
  };
  Setup({1, 2, 3}, {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}});
}

TEST_F(DistPlotTest, ASingleGridPointOrAProfileLongerThanTheTableDrawsSafely) {
  PlotColumns({1});
  Setup({2}, {{5}});
  // A single grid point gives no x range, so nothing beyond the ticks is drawn and the range
  // caption stays empty.
  EXPECT_EQ(snapshot.size(), 40u);
  EXPECT_EQ(captions["lblGraphMax"], "");

  // The profile grew after the set-up: only the table's rows are drawn.
  whileOpen = [this](rt::Form&) {
    // The profile grows to nine points after the table was built with three rows, so the plot must
    // stop at the table's last row.
    fw.NProfilePoints = 9;
    fw.ProfileParValues.ReDim(0, 9);
    for (int i = 1; i <= 9; ++i) fw.ProfileParValues(i) = i;
    plots.DistPlot().cmdPlot.Click();
    EXPECT_EQ(Drawn(plots.DistPlot().Graph, K::Circle).size(), 3u);
  };
  Setup({1, 2, 3}, {{1, 2, 3}});
}

}  // namespace
}  // namespace ostrivel::plots::testing
