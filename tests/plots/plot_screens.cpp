// Shows each plot window with a realistic table on the screen it runs on
// (Xvfb for a look as a user), plots as a user would and saves a picture of
// each window: plot_screens <output folder>.
#include <cmath>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>

#include "framework/modOstrivel.h"
#include "platform/forms/qt_host.h"
#include "plots/frmBivarPlot.h"
#include "plots/frmDistPlot.h"
#include "plots/frmXYPlot.h"
#include "plots/plotting.h"

using namespace ostrivel;
using namespace ostrivel::plots;

namespace {

// Output folder for the pictures; main sets it before any timer fires, and each picture is saved
// here under its step's name.
QString folder;

// One picture to take: the actions run first, then the window is saved as name plus .png.
struct Step {
  QString name;
  std::function<void()> act;
};

// Once the modal window is up, each step's actions and then a picture of the
// window under the step's name; then `close`.
void Then(rt::QtFormHost& host, rt::Form& f, std::vector<Step> steps, std::function<void()> close) {
  // With no steps left, `close` runs after 100 ms. It must end the modal window, or the blocking
  // show call in main never returns.
  if (steps.empty()) {
    QTimer::singleShot(100, close);
    return;
  }
  // The steps are captured by value and the lambda is mutable, so each timer owns its own
  // shrinking list. The host and the form are held by reference, which holds only while main is
  // still inside the modal call. The 400 ms wait lets the window appear before the actions run.
  QTimer::singleShot(400, [&host, &f, steps, close]() mutable {
    // The step is copied before erase, because erase would leave a reference to the front
    // dangling.
    const Step step = steps.front();
    steps.erase(steps.begin());
    step.act();
    // Lets the drawing caused by the clicks reach the widgets; the further 300 ms wait before the
    // grab gives the repaint time.
    QApplication::processEvents();
    QTimer::singleShot(300, [&host, &f, step, steps, close] {
      host.WindowOf(f)->grab().save(folder + "/" + step.name + ".png");
      Then(host, f, steps, close);
    });
  });
}

}  // namespace

// Each Then call queues its timers before the call that shows that window modally. The timers then
// run inside that window's own event loop, and the steps close it, so main moves on to the next
// window.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QFont font = QApplication::font();
  font.setPointSizeF(8.5);
  QApplication::setFont(font);
  folder = argc > 1 ? argv[1] : ".";
  QDir().mkpath(folder);
  rt::QtFormHost host;
  modOstrivel fw;
  Plotting plots(host, fw);

  // A likelihood profile of parameter 5 over 41 points, with its curves.
  const int n = 41;
  // Points run from x = 0.2 (i = 1) to 1.4 (i = 41) in steps of 0.03.
  fw.NProfilePoints = n;
  fw.ProfiledPar = 5;
  fw.ProfileParValues.ReDim(0, n);
  rt::Array<double> like(0, n), dist(0, n), mode(0, n), mean(0, n), cum(0, n), gauss(0, n);
  double area = 0;
  for (int i = 1; i <= n; ++i) {
    const double x = 0.2 + 1.2 * (i - 1) / (n - 1);
    fw.ProfileParValues(i) = x;
    const double u = (x - 0.72) / 0.15;
    like(i) = 0.5 * u * u * (1 + 0.15 * u);  // a little skewed
    if (like(i) < 0) like(i) = 0;
    dist(i) = std::exp(-like(i));
    area += dist(i);
  }
  double run = 0;
  for (int i = 1; i <= n; ++i) {
    // Dividing by the summed area makes the values of dist add up to 1, so cum ends at 1.
    dist(i) /= area;
    run += dist(i);
    cum(i) = run;
    mode(i) = like(i) < 1.92 ? 1 : 0;
    // mean marks the points whose running sum lies strictly between 0.025 and 0.975.
    mean(i) = cum(i) > 0.025 && cum(i) < 0.975 ? 1 : 0;
    const double u = (fw.ProfileParValues(i) - 0.735) / 0.16;
    gauss(i) = std::exp(-0.5 * u * u) / area * 1.05;
  }
  fw.ProfiledEstimate = 0.72;
  frmDistPlot& d = plots.DistPlot();
  Then(host, d, {{"distribution", [&] {
    d.listVar.SetListIndex(1);
    d.cmdPlot.Click();
    d.listVar.SetListIndex(6);
    d.cmdPlot.Click();
    d.listVar.SetListIndex(2);
    d.cmdPlot.Click();
  }}, {"distribution_drop", [&] {
    d.cmdClear.Click();
    d.Check_Drop.SetValue(1);
    d.listVar.SetListIndex(0);
    d.cmdPlot.Click();
  }}}, [&] { d.cmdDone.Click(); });
  // Returns only after the queued steps have clicked Done.
  plots.Setup_DistPlot(like, 0.7351, 0.7200 - 0.7351, 0.72, 0.1512, n, dist, mode, mean, cum,
                       gauss, fw.ProfileParValues, "off", "off", "on");

  // Three series over 24 visits of one brood: counts and two predictions.
  const int rows = 24;
  ModXYPlot& xy = plots.xy;
  xy.PlotTable.ReDim(0, 3, 0, rows);
  xy.PlotVarNames.ReDim(0, 3);
  xy.PlotLowerLimits.ReDim(0, 3);
  xy.PlotUpperLimits.ReDim(0, 3);
  for (int r = 1; r <= rows; ++r) {
    const double age = r - 1;
    const double eggs = 4.0 * std::pow(0.985, age);
    // Rows 3, 8, 13, 18 and 23 (r % 5 == 3) get kNoValue, so the observed series has gaps.
    xy.PlotTable(1, r) = r % 5 == 3 ? kNoValue : std::round(eggs - 0.4 * std::sin(r));
    xy.PlotTable(2, r) = eggs;
    // The factor rises linearly to 1 by age 8; at age 4 it is 0.5.
    xy.PlotTable(3, r) = 3.6 * std::pow(0.97, age) * (age > 8 ? 1 : age / 8.0);
  }
  xy.PlotVarNames(1) = "Observed eggs";
  xy.PlotVarNames(2) = "Predicted eggs";
  xy.PlotVarNames(3) = "Predicted juveniles";
  for (int c = 1; c <= 3; ++c) xy.PlotUpperLimits(c) = 4;
  xy.PlotTitle = "Visit number";
  xy.NPlotVars = 3;
  xy.PlotXLowScale = xy.PlotXLow = 1;
  xy.PlotXHighScale = xy.PlotXHigh = rows;
  frmXYPlot& p = plots.XYPlot();
  Then(host, p, {{"xy", [&] {
    p.Check_Line.SetValue(0);
    p.cmdPlot.Click();  // observed: points only
    p.Check_Line.SetValue(1);
    p.Check_Scatter.SetValue(0);
    p.listYVar.SetListIndex(1);
    p.cmdPlot.Click();
    p.listYVar.SetListIndex(2);
    p.cmdPlot.Click();
    p.Check_Scatter.SetValue(1);
    p.listYVar.SetListIndex(0);
    p.cmdPlot.Click();  // observed again with the statistics
  }}, {"xy_variables", [&] {
    p.cmdClear.Click();
    p.listXVar.SetListIndex(2);  // predicted eggs against
    p.listYVar.SetListIndex(0);  // observed eggs
    p.txtXmin.SetText("");
    p.txtYmin.SetText("-1");
    p.Check_Line_LtoR.SetValue(1);
    p.cmdPlot.Click();
    p.Check_Drop.SetValue(1);
    p.listYVar.SetListIndex(2);
    p.cmdPlot.Click();
    p.Check_10X10.SetValue(1);
    p.cmdPlot.Click();
  }}}, [&] { p.cmdCancel.Click(); });
  // Done on the distribution window set this flag to 0; it is set back to -1 before the XY window
  // is shown.
  plots.dist.PlotWindowOpen = -1;
  plots.Show_XYPlot("B17 in 1996");

  // A 9 x 9 density of two correlated parameters.
  const int g = 9;
  rt::Array<double> bx(0, g), by(0, g);
  rt::Array2<double> bz;
  bz.ReDim(0, g, 0, g);
  double zmax = 0, px = 0, py = 0;
  // bx runs from 0.1 to 0.9 and by from -0.2 to 0.6, each in steps of 0.1.
  for (int i = 1; i <= g; ++i) bx(i) = 0.1 + 0.1 * (i - 1);
  for (int j = 1; j <= g; ++j) by(j) = -0.2 + 0.1 * (j - 1);
  for (int i = 1; i <= g; ++i)
    for (int j = 1; j <= g; ++j) {
      const double u = (bx(i) - 0.52) / 0.16, v = (by(j) - 0.18) / 0.2, r = 0.6;
      bz(i, j) = std::exp(-(u * u - 2 * r * u * v + v * v) / (2 * (1 - r * r)));
      // Strict > keeps the first cell reaching the maximum. px and py record where that cell is,
      // and the call below receives them.
      if (bz(i, j) > zmax) {
        zmax = bz(i, j);
        px = bx(i);
        py = by(j);
      }
    }
  frmBivarPlot& b = plots.BivarPlot();
  // A step with no action pictures the window as Plot_Bivariate drew it.
  Then(host, b, {{"bivariate", [] {}}}, [&] { b.cmdDone.Click(); });
  plots.Plot_Bivariate(bx, by, bz, zmax, 3, 6, g, g, px, py);
  // No app.exec is needed, because each modal window ran its own event loop.
  return 0;
}
