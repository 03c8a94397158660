// The plot windows on screen (offscreen platform): what the pictures show in
// pixels, line controls that a clear leaves alone, auto-sized labels measured
// in the real font, and windows placed where they were asked to be.
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QWidget>

#include "framework/modOstrivel.h"
#include "platform/forms/qt_host.h"
#include "platform/forms/qt_picture.h"
#include "platform/runtime/palette.h"
#include "plots/frmBivarPlot.h"
#include "plots/frmDistPlot.h"
#include "plots/frmXYPlot.h"
#include "plots/plotting.h"

namespace ostrivel::plots {
namespace {

QColor Colour(long bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

class QtPlotsTest : public ::testing::Test {
 protected:
  // Runs `act` once the modal window is up (from inside its event loop).
  void WhileOpen(std::function<void()> act) {
    QTimer::singleShot(0, [act] { act(); });
  }
  // What a control's widget shows, children (lines, labels) included.
  QImage Shot(rt::Control& c) {
    QWidget* w = rt::QtFormHost::WidgetOf(c);
    return w ? w->grab().toImage() : QImage();
  }
  void Profile(int n, double from, double to) {
    fw.NProfilePoints = static_cast<int16_t>(n);
    fw.ProfileParValues.ReDim(0, n);
    for (int i = 1; i <= n; ++i) fw.ProfileParValues(i) = from + (to - from) * (i - 1) / (n - 1);
    fw.ProfiledPar = 2;
    fw.ProfiledEstimate = (from + to) / 2;
  }

  rt::QtFormHost host;
  modOstrivel fw;
  Plotting plots{host, fw};
};

TEST(QtImageSurface, FilledBoxesLinesAndClipping) {
  rt::QtImageSurface s(1500, 1500);  // 100 x 100 pixels
  s.FilledBox(150, 150, 450, 450, rt::QBColor(12));
  EXPECT_EQ(s.Image().pixelColor(20, 20), QColor(255, 0, 0));
  EXPECT_EQ(s.Image().pixelColor(5, 5), QColor(255, 255, 255));
  s.Line(0, 750, 1500, 750, rt::QBColor(2));
  EXPECT_EQ(s.Image().pixelColor(60, 50), QColor(0, 128, 0));
  s.SetDrawStyle(rt::vbDot);  // a dotted line leaves gaps
  s.Line(0, 1200, 1500, 1200, 0);
  int black = 0;
  for (int x = 0; x < 100; ++x) black += s.Image().pixelColor(x, 80) == QColor(0, 0, 0);
  EXPECT_GT(black, 20);
  EXPECT_LT(black, 80);
  s.FilledBox(-3000, -3000, 20000, 30, 0);  // beyond the surface: clipped
  EXPECT_EQ(s.Image().pixelColor(50, 0), QColor(0, 0, 0));
  s.SetFillStyle(rt::vbFSSolid);
  s.SetFillColor(rt::QBColor(9));
  s.Circle(750, 300, 150, rt::QBColor(9));
  EXPECT_EQ(s.Image().pixelColor(50, 20), QColor(0, 0, 255));
  s.Line(NAN, 0, 100, 100);  // nothing to draw, and no harm
  s.SetDrawStyle(rt::vbSolid);
  s.Line(-1e300, 750, 1e300, 750, rt::QBColor(4));
  EXPECT_EQ(s.Image().pixelColor(10, 50), QColor(128, 0, 0));
  s.Cls();
  EXPECT_EQ(s.Image().pixelColor(20, 20), QColor(255, 255, 255));
}

TEST_F(QtPlotsTest, DistributionCurveInItsColourAndAxesThatSurviveAClear) {
  Profile(21, -1, 3);
  rt::Array<double> like, dist, mode, mean, cum, gauss;
  for (auto* a : {&like, &dist, &mode, &mean, &cum, &gauss}) a->ReDim(0, 21);
  for (int i = 1; i <= 21; ++i) {
    const double x = fw.ProfileParValues(i);
    like(i) = (x - 1) * (x - 1);
    dist(i) = std::exp(-like(i));
  }
  bool ran = false;
  WhileOpen([&] {
    frmDistPlot& f = plots.DistPlot();
    f.listVar.SetListIndex(1);
    f.cmdPlot.Click();
    QImage before = Shot(f.Graph);
    // The peak of column 2 (x = 1 at the top edge, in colour 3) is drawn.
    const long cyan = rt::QBColor(3);
    const QPoint peak((720 + 2.0 / 4 * 6480) / 15, 480 / 15);
    bool found = false;
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -2; dy <= 2; ++dy)
        found |= before.pixelColor(peak + QPoint(dx, dy)) == Colour(cyan);
    EXPECT_TRUE(found);
    // The axes are black at their place before and after a clear; the curve is gone after it.
    EXPECT_EQ(before.pixelColor(200, 6720 / 15), QColor(0, 0, 0));
    f.cmdClear.Click();
    QApplication::processEvents();
    QImage after = Shot(f.Graph);
    EXPECT_EQ(after.pixelColor(200, 6720 / 15), QColor(0, 0, 0));
    EXPECT_EQ(after.pixelColor(720 / 15, 3000 / 15), QColor(0, 0, 0));
    for (int dx = -2; dx <= 2; ++dx)
      EXPECT_NE(after.pixelColor(peak + QPoint(dx, 2)), Colour(cyan));
    // The estimate labels were measured in the real font and sit side by side.
    f.cmdPlot.Click();
    auto* info = qobject_cast<QLabel*>(rt::QtFormHost::WidgetOf(f.lblPlotInfo));
    ASSERT_NE(info, nullptr);
    const QFontMetrics fm(info->font());
    EXPECT_GE(info->width(), fm.horizontalAdvance("Estimated Diff:"));
    EXPECT_EQ(f.lblPlotInfoValues.Left(), f.lblPlotInfo.Left() + f.lblPlotInfo.Width() + 50);
    ran = true;
    f.cmdDone.Click();
  });
  plots.Setup_DistPlot(like, 1, 0.1, 1, 0.5, 21, dist, mode, mean, cum, gauss,
                       fw.ProfileParValues, "off", "off", "on");
  EXPECT_TRUE(ran);
  EXPECT_EQ(plots.dist.PlotWindowOpen, 0);
}

TEST_F(QtPlotsTest, BivariateCellsAndLegendInTheirColours) {
  const int n = 9;
  rt::Array<double> x(0, n), y(0, n);
  rt::Array2<double> z;
  z.ReDim(0, n, 0, n);
  for (int i = 1; i <= n; ++i) x(i) = y(i) = 0.1 * i;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) z(i, j) = std::exp(-((i - 5) * (i - 5) + (j - 5) * (j - 5)) / 4.0);
  bool ran = false;
  WhileOpen([&] {
    frmBivarPlot& f = plots.BivarPlot();
    QImage img = Shot(f.Graph);
    const modBivarPlot& b = plots.bivar;
    // The peak cell's centre (x 0.5, y 0.5) is light red; one step off
    // (r = exp(-1/4), half to one SD below the peak) is yellow.
    const double sx = (b.BivarRight - b.BivarLeft) / 0.9, sy = (b.BivarBottom - b.BivarTop) / 0.9;
    auto at = [&](double vx, double vy) {
      return QPoint(static_cast<int>((b.BivarLeft + (vx - 0.05) * sx) / 15),
                    static_cast<int>((b.BivarBottom + (0.05 - vy) * sy) / 15));
    };
    EXPECT_EQ(img.pixelColor(at(0.5, 0.5)), Colour(rt::QBColor(12)));
    EXPECT_EQ(img.pixelColor(at(0.6, 0.5)), Colour(rt::QBColor(14)));
    QImage legend = Shot(f.LegendBox);
    const int colours[7] = {12, 6, 14, 2, 3, 1, 5};
    for (int k = 0; k < 7; ++k)
      EXPECT_EQ(legend.pixelColor(20, (k * 390 + 195) / 15), Colour(rt::QBColor(colours[k]))) << k;
    ran = true;
    f.cmdDone.Click();
  });
  plots.Plot_Bivariate(x, y, z, 1, 2, 3, n, n, 0.5, 0.5);
  EXPECT_TRUE(ran);
}

TEST_F(QtPlotsTest, XYPointsInThePlotColourAndThePageWindowPlacedWhereAsked) {
  ModXYPlot& xy = plots.xy;
  xy.PlotTable.ReDim(0, 1, 0, 3);
  xy.PlotTable(1, 1) = 1;
  xy.PlotTable(1, 2) = 3;
  xy.PlotTable(1, 3) = 2;
  xy.PlotVarNames.ReDim(0, 1);
  xy.PlotVarNames(1) = "Eggs";
  xy.PlotLowerLimits.ReDim(0, 1);
  xy.PlotUpperLimits.ReDim(0, 1);
  xy.PlotTitle = "Visit";
  xy.NPlotVars = 1;
  xy.PlotXLowScale = xy.PlotXLow = 1;
  xy.PlotXHighScale = xy.PlotXHigh = 3;
  bool ran = false;
  plots.XYPlot().Move(3000, 1500);
  WhileOpen([&] {
    frmXYPlot& f = plots.XYPlot();
    QWidget* top = host.WindowOf(f);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->pos(), QPoint(200, 100));
    f.cmdPlot.Click();
    QImage img = Shot(f.Graph);
    // Row 2 (value 3, the top) lies in the middle of the box's top edge.
    EXPECT_EQ(img.pixelColor((720 + 3240) / 15, 480 / 15), Colour(rt::QBColor(1)));
    ran = true;
    f.cmdCancel.Click();
  });
  plots.Show_XYPlot("B7 in 1996");
  EXPECT_TRUE(ran);
  EXPECT_EQ(plots.dist.PlotWindowOpen, 0);
}

// The X and Y lists show every column's name whole, however long, within
// the list's width (a long name takes more lines).
TEST_F(QtPlotsTest, TheVariateListsShowTheirNamesWhole) {
  ModXYPlot& xy = plots.xy;
  const std::vector<std::string> names = {
      "Observed # of eggs in ALL YEARS",
      "Predicted # of eggs or juveniles in ALL YEARS (random or correlated)",
      "Predicted # of eggs hatched in ALL YEARS (random or correlated)"};
  const int n = static_cast<int>(names.size());
  xy.PlotTable.ReDim(0, 2, 0, n);
  xy.PlotVarNames.ReDim(0, n);
  for (int k = 1; k <= n; ++k) xy.PlotVarNames(k) = names[static_cast<std::size_t>(k - 1)];
  xy.PlotLowerLimits.ReDim(0, n);
  xy.PlotUpperLimits.ReDim(0, n);
  xy.PlotTitle = "Brood-visit";
  xy.NPlotVars = n;
  xy.PlotXLowScale = xy.PlotXLow = 1;
  xy.PlotXHighScale = xy.PlotXHigh = 2;
  bool ran = false;
  WhileOpen([&] {
    frmXYPlot& f = plots.XYPlot();
    for (rt::Control* list : {&f.listXVar, &f.listYVar}) {
      auto* lw = qobject_cast<QListWidget*>(rt::QtFormHost::WidgetOf(*list));
      ASSERT_NE(lw, nullptr);
      QApplication::processEvents();
      const int room = lw->viewport()->width();
      for (int i = 0; i < lw->count(); ++i) {
        QListWidgetItem* item = lw->item(i);
        const QRect cell = lw->visualItemRect(item);
        const QRect need = lw->fontMetrics().boundingRect(
            QRect(0, 0, cell.width() - 6, 1 << 20), Qt::TextWordWrap, item->text());
        EXPECT_LE(cell.right(), room) << item->text().toStdString();
        EXPECT_LE(need.width(), cell.width()) << item->text().toStdString();
        EXPECT_GE(cell.height(), need.height()) << item->text().toStdString();
      }
    }
    ran = true;
    f.cmdCancel.Click();
  });
  plots.Show_XYPlot("All years");
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace ostrivel::plots
