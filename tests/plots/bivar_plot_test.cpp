// The bivariate density plot: widened box, cells and their classes, the
// legend, reference lines, labels and the weighted correlation.
#include <cmath>

#include "fixture.h"
#include "platform/runtime/convert.h"

namespace ostrivel::plots::testing {
namespace {

const std::string kCrLf = "\r\n";

class BivarTest : public PlotFixture {
 protected:
  // An n x m grid with x and y values and the density from f(i, j).
  void Grid(std::vector<double> xs, std::vector<double> ys,
            std::function<double(int, int)> density) {
    nx = static_cast<int16_t>(xs.size());
    ny = static_cast<int16_t>(ys.size());
    x.ReDim(0, nx);
    y.ReDim(0, ny);
    for (int i = 1; i <= nx; ++i) x(i) = xs[i - 1];
    for (int j = 1; j <= ny; ++j) y(j) = ys[j - 1];
    z.ReDim(0, nx, 0, ny);
    zmax = 0;
    for (int i = 1; i <= nx; ++i)
      for (int j = 1; j <= ny; ++j) {
        z(i, j) = density(i, j);
        zmax = std::max(zmax, z(i, j));
      }
  }
  void Plot() {
    whileOpen = [this](rt::Form&) {
      frmBivarPlot& f = plots.BivarPlot();
      cells = Drawn(f.Graph, K::FilledBox);
      graph = f.Graph.Drawn();
      captions.clear();
      for (rt::Control* c : f.Controls()) captions[c->Name()] = c->Props().caption;
    };
    plots.Plot_Bivariate(x, y, z, zmax, 4, 7, nx, ny, 0.4, 0.5);
  }
  std::vector<rt::Primitive> Dotted() const {
    std::vector<rt::Primitive> out;
    for (const auto& p : graph)
      if (p.kind == K::Line && p.drawStyle == rt::vbDot) out.push_back(p);
    return out;
  }

  rt::Array<double> x, y;
  rt::Array2<double> z;
  double zmax = 0;
  int16_t nx = 0, ny = 0;
  std::vector<rt::Primitive> cells, graph;
  std::map<std::string, std::string> captions;
};

const std::vector<double> kInner = {0.2, 0.3, 0.4, 0.5, 0.6};

TEST_F(BivarTest, AFiveByFiveGridDrawsItsNineInnerCellsInTheirClasses) {
  // Peak 1 at (3, 3); 0.25 at (2, 2); 0.5 elsewhere.
  Grid(kInner, kInner, [](int i, int j) {
    if (i == 3 && j == 3) return 1.0;
    if (i == 2 && j == 2) return 0.25;
    return 0.5;
  });
  Plot();
  EXPECT_EQ(modalShown, 1);
  const modBivarPlot& b = plots.bivar;
  // The box widened by half a cell (rounded halves to even: 7597.5 -> 7598).
  EXPECT_EQ(b.BivarLeft, -270);
  EXPECT_EQ(b.BivarRight, 9754);
  EXPECT_EQ(b.BivarTop, -300);
  EXPECT_EQ(b.BivarBottom, 7598);
  // The ticks were drawn on the design box before the widening.
  EXPECT_TRUE(Between(graph[1], 720, 480, 820, 480));
  ASSERT_EQ(cells.size(), 9u);
  // Row i = 2 first, columns 2..4: (2,2) is 0.25 -> class 1.5 -> colour 3.
  EXPECT_EQ(cells[0].color, rt::QBColor(3));
  EXPECT_EQ(cells[1].color, rt::QBColor(2));  // 0.5 -> class 1.0 -> colour 2
  EXPECT_EQ(cells[4].color, rt::QBColor(12));  // the peak
  // The peak cell: x 0.4 and y 0.4 mapped; half-width 1002.4, half-height 790.
  const double px = -270 + (0.4 - 0.15) * (10024 / 0.5), py = 7598 + (0.15 - 0.4) * (7898 / 0.5);
  EXPECT_NEAR(cells[4].x1, px - 1002.4, 1e-9);
  EXPECT_NEAR(cells[4].x2, px + 1002.4, 1e-9);
  EXPECT_NEAR(cells[4].y1, py - 790, 1e-9);
  EXPECT_NEAR(cells[4].y2, py + 790, 1e-9);
  // No reference line inside 0.15..0.65, and an empty note.
  EXPECT_TRUE(Dotted().empty());
  EXPECT_EQ(captions["lblLineInfo"], "");
  EXPECT_EQ(captions["lblVar"], "X - Axis: Values for parameter # 4" + kCrLf +
                                    "Y - Axis: Values for parameter # 7");
  EXPECT_EQ(captions["lblXYMax"], "X-Max = 6.000E-01" + kCrLf + "Y-Max = 6.000E-01");
  EXPECT_EQ(captions["lblXYMin"], "X-Min = 2.000E-01" + kCrLf + "Y-Min = 2.000E-01");
  EXPECT_EQ(captions["lblPeak"], "X-Peak = 4.000E-01" + kCrLf + "Y-Peak = 5.000E-01");
  EXPECT_EQ(captions["lblLegend"], "   0.0  \r\n\n< 0.5\r\n\n< 1.0\r\n\n< 1.5\r\n\n< 2.0\r\n\n< "
                                   "2.5\r\n\n< 3.0");
}

TEST_F(BivarTest, DensityClassesAtTheirBoundaries) {
  // r exactly at exp(-d^2/2) belongs to the class below it.
  struct Case {
    double r;
    int colour;
  };
  for (const Case& c : {Case{1, 12}, Case{0.99, 6}, Case{std::exp(-0.125), 6}, Case{0.7, 14},
                        Case{0.6, 2}, Case{std::exp(-0.5), 14}, Case{0.25, 3}, Case{0.1, 1},
                        Case{0.02, 5}, Case{0.005, 15}, Case{0, 15}, Case{1.5, 0}}) {
    Grid({1, 2, 3}, {1, 2, 3}, [&](int i, int j) { return i == 2 && j == 2 ? c.r : 0.0; });
    zmax = 1;
    Plot();
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].color, rt::QBColor(c.colour)) << c.r;
  }
}

TEST_F(BivarTest, TheLegendHasSevenBandsAndSurvivesAClear) {
  Grid(kInner, kInner, [](int i, int j) { return i == 3 && j == 3 ? 1.0 : 0.5; });
  whileOpen = [this](rt::Form&) {
    frmBivarPlot& f = plots.BivarPlot();
    auto bands = Drawn(f.LegendBox, K::FilledBox);
    ASSERT_EQ(bands.size(), 7u);
    const int colours[7] = {12, 6, 14, 2, 3, 1, 5};
    for (int k = 0; k < 7; ++k) {
      EXPECT_EQ(bands[k].color, rt::QBColor(colours[k]));
      EXPECT_DOUBLE_EQ(bands[k].y1, k * 390.0);
      EXPECT_DOUBLE_EQ(bands[k].y2, (k + 1) * 390.0);
      EXPECT_DOUBLE_EQ(bands[k].x2, 600);
    }
    const std::string legendText = f.lblLegend.Caption();
    f.lblCorr.SetCaption("r");
    plots.Clear_BivarPlot();
    EXPECT_EQ(Drawn(f.LegendBox, K::FilledBox).size(), 7u);
    EXPECT_EQ(f.lblLegend.Caption(), legendText);
    EXPECT_EQ(f.lblCorr.Caption(), "");
    EXPECT_TRUE(Drawn(f.Graph, K::FilledBox).empty());
  };
  plots.Plot_Bivariate(x, y, z, zmax, 1, 2, nx, ny, 0, 0);
}

TEST_F(BivarTest, ZeroAndOneLinesWhereTheRangesHoldThem) {
  Grid({-0.4, 0.1, 0.6, 1.1, 1.6}, kInner, [](int, int) { return 1.0; });
  Plot();
  auto dotted = Dotted();
  ASSERT_EQ(dotted.size(), 2u);
  // 0 at -270 + 0.65 / 2.5 * 10024; 1 at -270 + CInt(1.65 / 2.5 * 10024).
  EXPECT_NEAR(dotted[0].x1, -270 + 0.65 / 2.5 * 10024, 1e-9);
  EXPECT_DOUBLE_EQ(dotted[0].y1, -300);
  EXPECT_DOUBLE_EQ(dotted[0].y2, 7598);
  EXPECT_DOUBLE_EQ(dotted[1].x1, -270 + 6616);
  EXPECT_EQ(captions["lblLineInfo"], "NOTE: Dashed line(s) locate 0 and/or 1");
  EXPECT_EQ(graph.back().drawStyle, rt::vbDot);  // the last line drawn is a reference line

  Grid(kInner, {-0.4, 0.1, 0.6, 1.1, 1.6}, [](int, int) { return 1.0; });
  Plot();
  dotted = Dotted();
  ASSERT_EQ(dotted.size(), 2u);
  EXPECT_DOUBLE_EQ(dotted[0].x1, -270);
  EXPECT_DOUBLE_EQ(dotted[0].x2, 9754);
  EXPECT_NEAR(dotted[0].y1, 7598 + (-0.65) * (7898 / 2.5), 1e-9);  // y of 0
  EXPECT_NEAR(dotted[1].y1, 7598 + (-0.65 - 1) / 2.5 * 7898, 1e-9);  // y of 1
}

TEST_F(BivarTest, CorrelationOfADiagonalAndNoneForASingleCell) {
  const std::vector<double> g = {1, 2, 3, 4, 5, 6, 7};
  Grid(g, g, [](int i, int j) { return std::exp(-3.0 * (i - j) * (i - j)); });
  Plot();
  ASSERT_EQ(captions["lblCorr"].substr(0, 11), "       r = ");
  EXPECT_GT(rt::Val(captions["lblCorr"].substr(11)), 0.9);

  Grid(g, g, [](int i, int j) { return i == 4 && j == 3 ? 0.7 : 0.0; });
  Plot();
  EXPECT_EQ(captions["lblCorr"], "");
}

TEST_F(BivarTest, CorrelationNeedsWeightAndTwoPositiveVariances) {
  // Weights 1 and -1: no total weight (the variances would divide by it).
  Grid(kInner, kInner, [](int i, int j) {
    if (i == 2 && j == 2) return 1.0;
    if (i == 3 && j == 3) return -1.0;
    return 0.0;
  });
  Plot();
  EXPECT_EQ(captions["lblCorr"], "");
  // Weights 2 and -1: both variances are -2 d^2, whose product is positive.
  Grid(kInner, kInner, [](int i, int j) {
    if (i == 2 && j == 2) return 2.0;
    if (i == 3 && j == 3) return -1.0;
    return 0.0;
  });
  Plot();
  EXPECT_EQ(captions["lblCorr"], "");
}

TEST_F(BivarTest, NothingIsShownWithoutDensityOrWithoutARange) {
  Grid(kInner, kInner, [](int, int) { return 0.0; });
  plots.Plot_Bivariate(x, y, z, zmax, 1, 2, nx, ny, 0, 0);
  EXPECT_EQ(modalShown, 0);
  EXPECT_EQ(Drawn(plots.BivarPlot().LegendBox, K::FilledBox).size(), 7u);
  EXPECT_TRUE(Drawn(plots.BivarPlot().Graph, K::FilledBox).empty());

  plots.BivarPlot().Unload();
  Grid({1, 1, 1}, kInner, [](int, int) { return 1.0; });  // no x range
  plots.Plot_Bivariate(x, y, z, zmax, 1, 2, nx, ny, 0, 0);
  EXPECT_EQ(modalShown, 0);
}

TEST_F(BivarTest, AThreePointGridReachesBeyondThePicture) {
  Grid({1, 2, 3}, {1, 2, 3}, [](int i, int j) { return i == 2 && j == 2 ? 1.0 : 0.1; });
  Plot();
  EXPECT_EQ(plots.bivar.BivarLeft, -1260);
  EXPECT_EQ(plots.bivar.BivarRight, 11115);
  EXPECT_GT(plots.bivar.BivarRight, plots.BivarPlot().Graph.Props().width);
  // The one inner cell spans a third of the widened box.
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_DOUBLE_EQ(cells[0].x1, -1260 + 1.5 * 4125 - 2062.5);
}

}  // namespace
}  // namespace ostrivel::plots::testing
