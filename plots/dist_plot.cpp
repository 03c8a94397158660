// The distribution plot: its set-up from a one-parameter evaluation and the
// drawing of one of its seven curves.
#include <algorithm>

#include "platform/runtime/format.h"
#include "platform/runtime/palette.h"
#include "plots/frmDistPlot.h"
#include "plots/plotting.h"

namespace ostrivel::plots {

namespace {

// Line break used between the lines of multi-line captions.
const char* const kCrLf = "\r\n";

// The curve colour of column k: entry (k Mod 7) of this list.
constexpr int kCurveColours[7] = {4, 2, 3, 5, 12, 13, 14};

// An index outside the array reads as 0, so an input shorter than n leaves zeros in the rest of
// the rows.
double Cell(const rt::Array<double>& a, long i) { return a.Contains(i) ? a(i) : 0.0; }

}  // namespace

// Loads the distribution window, then wipes its graph and captions and redraws the tick marks.
void Plotting::Clear_DistPlot() {
  DistPlot().Load();
  DistPlot().cmdClear_Click();
}

// Fills plot table columns 1 to 7 with the seven curves for rows 1 to n, names the columns, adds
// the names to the window's list and shows the window; drawing waits until the user asks for a
// curve.
void Plotting::Setup_DistPlot(const rt::Array<double>& likelihood, double ev, double diff,
                              double estimate, double se, int16_t n,
                              const rt::Array<double>& distribution,
                              const rt::Array<double>& modeRegion,
                              const rt::Array<double>& meanRegion,
                              const rt::Array<double>& cumulative,
                              const rt::Array<double>& gaussian, const rt::Array<double>& x,
                              const std::string& PriorPlotOn, const std::string& BayesModeOn,
                              const std::string& MLModeOn) {
  (void)estimate;
  (void)x;
  // Kept for the information panel that Draw_DistPlot shows for curve 2.
  dist.DistPlotValue1 = ev;
  dist.DistPlotValue2 = diff;
  dist.DistPlotValue3 = se;
  Clear_DistPlot();

  // A negative n gives no data rows.
  const long rows = std::max<long>(n, 0);
  // Columns and rows start at 0, but row 0 and column 0 are never filled or drawn.
  xy.PlotTable.ReDim(0, 7, 0, rows);
  xy.PlotVarNames.ReDim(0, 7);
  xy.PlotLowerLimits.ReDim(0, 7);
  xy.PlotUpperLimits.ReDim(0, 7);
  for (long row = 1; row <= rows; ++row) {
    xy.PlotTable(1, row) = Cell(likelihood, row);
    xy.PlotTable(2, row) = Cell(distribution, row);
    xy.PlotTable(3, row) = Cell(modeRegion, row);
    xy.PlotTable(4, row) = Cell(meanRegion, row);
    xy.PlotTable(5, row) = Cell(cumulative, row);
    // The complement of the cumulative curve: a cumulative 0.3 gives 0.7; a missing cumulative
    // cell gives 1.
    xy.PlotTable(6, row) = 1 - Cell(cumulative, row);
    xy.PlotTable(7, row) = Cell(gaussian, row);
  }
  xy.PlotTitle = "Values for parameter #" + rt::Str(fw.ProfiledPar);

  xy.PlotVarNames(1) = "Parameter Likelihood Profile";
  // The three tests run in turn and later ones win, so PriorPlotOn "on" names column 2 the prior
  // whatever the mode flags say; if none match, column 2 keeps the name ReDim left.
  if (MLModeOn == "on" && PriorPlotOn == "off")
    xy.PlotVarNames(2) = "Parameter Confidence Distribution";
  if (PriorPlotOn == "off" && BayesModeOn == "on")
    xy.PlotVarNames(2) = "Bayesian Posterior Distribution";
  if (PriorPlotOn == "on") xy.PlotVarNames(2) = "Bayesian Prior Distribution";
  xy.PlotVarNames(3) = "Confidence Region on mode";
  xy.PlotVarNames(4) = "Confidence Region on mean";
  xy.PlotVarNames(5) = "Cumulative L to R Distribution";
  xy.PlotVarNames(6) = "Attenuated L to R Distribution";
  xy.PlotVarNames(7) = "Gaussian Probability Distribution";

  frmDistPlot& f = DistPlot();
  // List item k - 1 is column k; Draw_DistPlot adds 1 back to the list index.
  for (int k = 1; k <= 7; ++k) f.listVar.AddItem(xy.PlotVarNames(k));
  // Preselects the first curve, column 1.
  f.listVar.SetListIndex(0);
  f.Show(true);
}

// Draws the chosen column against fw.ProfileParValues over what the graph already shows, with no
// Cls, so curves stack until Clear.
void Plotting::Draw_DistPlot() {
  frmDistPlot& f = DistPlot();
  const int k = f.listVar.ListIndex() + 1;
  // No selection gives ListIndex -1 and so k = 0, which returns here without drawing.
  if (k < 1 || k > 7 || xy.PlotTable.Empty() || xy.PlotTable.UBound(1) < k) return;
  // The rows the table, the x values and the profile all hold.
  const long n = std::min<long>({fw.NProfilePoints, xy.PlotTable.UBound(2),
                                 fw.ProfileParValues.UBound()});
  // n is the smallest of the three sizes, so x(i) and v(row) stay in range for every row up to n.
  if (n < 1 || !fw.ProfileParValues.Contains(1)) return;
  auto x = [&](long i) { return fw.ProfileParValues(i); };
  auto v = [&](long row) { return xy.PlotTable(k, row); };

  // Both bounds start at 0, so the range always includes 0: values 2 to 5 give the range 0 to 5.
  double ymax = 0, ymin = 0;
  for (long row = 1; row <= n; ++row) {
    if (v(row) > ymax) ymax = v(row);
    if (v(row) < ymin) ymin = v(row);
  }
  double yHigh = ymax, yLow = ymin;
  // Only an all-zero curve makes the span 0; it is drawn in the range -1 to 1, which keeps sy
  // finite.
  if (ymax - ymin == 0) {
    yLow = -1;
    yHigh = 1;
  }
  const double xspan = x(n) - x(1);
  // Equal first and last x values would make sx infinite.
  if (xspan == 0) return;

  rt::PictureBox& g = f.Graph;
  // The plotted area is 6480 wide from x 720 and 6240 tall from y 480, the same box as
  // frmDistPlot's tick marks.
  const double sx = 6480 / xspan, sy = 6240 / (yHigh - yLow);
  // px puts x(1) at 720 and x(n) at 7200; py puts yLow at 6720 and yHigh at 480, since y grows
  // downwards.
  auto px = [&](long row) { return 720 + (x(row) - x(1)) * sx; };
  auto py = [&](long row) { return 6720 + (yLow - v(row)) * sy; };

  // Reference lines where 0 and 1 lie inside the grid.
  const double x0 = -x(1) / xspan * 6480;
  // For x from -2 to 2, xspan is 4 and x0 is 2 / 4 × 6480 = 3240, so the line is drawn at 3960.
  const bool zeroLine = x0 > 0 && x(1) < 0 && x(n) > 0;
  if (zeroLine) {
    g.SetDrawStyle(rt::vbDot);
    g.Line(720 + x0, 480, 720 + x0, 6720);
    g.SetDrawStyle(rt::vbSolid);
    f.lblVerticalLine.SetCaption("Note: Vertical line locates 0");
  }
  const double x1 = (1 - x(1)) / xspan * 6480;
  if (x1 > 0 && x(1) < 1 && x(n) > 1) {
    g.SetDrawStyle(rt::vbDot);
    g.Line(720 + x1, 480, 720 + x1, 6720);
    g.SetDrawStyle(rt::vbSolid);
    // When both lines are drawn the zero line is the left one, so the caption names both.
    f.lblVerticalLine.SetCaption(zeroLine ? std::string("Left vertical line locates 0") + kCrLf +
                                                "Right vertical line locates 1"
                                          : "Note: Vertical line locates 1");
  }
  if (k >= 3 && k <= 6) {  // where 0.95 lies on a 0-to-1 axis
    g.SetDrawStyle(rt::vbDot);
    // y 792 is 480 + 0.05 × 6240, where 0.95 falls when the range is 0 to 1.
    g.Line(720, 792, 7200, 792);
    g.SetDrawStyle(rt::vbSolid);
    f.lblConfidenceInterval.SetCaption("< 95% CI >");
  }

  // Shows the range actually used, so a flat curve reports 1 and -1.
  f.lblGraphMax.SetCaption("Max =  " + rt::Format(yHigh, "#0.0###") + kCrLf + "Min =  " +
                           rt::Format(yLow, "#0.0###"));
  f.lblVar.SetCaption("Y: " + xy.PlotVarNames(k) + kCrLf + "X: " + xy.PlotTitle);
  f.lblXStart.SetCaption(rt::Format(x(1), "#0.0###"));
  f.lblXEnd.SetCaption(rt::Format(x(n), "#0.0###"));

  if (k == 2) {
    f.lblPlotInfo.SetCaption(std::string("ML Estimate: ") + kCrLf + "EV Estimate:" + kCrLf +
                             "Estimated Diff:" + kCrLf + "Percent Diff:" + kCrLf +
                             "Estimated SE:");
    // A difference in per cent of an EV estimate of 0 has no value.
    const std::string percent =
        dist.DistPlotValue1 == 0
            ? "undefined"
            : rt::Format(100 * dist.DistPlotValue2 / dist.DistPlotValue1, "0.000E+00");
    f.lblPlotInfoValues.SetCaption(rt::Format(fw.ProfiledEstimate, "0.000E+00") + kCrLf +
                                   rt::Format(dist.DistPlotValue1, "0.000E+00") + kCrLf +
                                   rt::Format(dist.DistPlotValue2, "0.000E+00") + kCrLf +
                                   percent + kCrLf +
                                   rt::Format(dist.DistPlotValue3, "0.000E+00"));
    // Puts the values 50 units right of the autosized names; if they run past the graph's width,
    // both labels move left by the overrun plus 150, so an overrun of 200 moves them 350.
    f.lblPlotInfoValues.SetLeft(f.lblPlotInfo.Left() + f.lblPlotInfo.Width() + 50);
    const double over = f.lblPlotInfoValues.Left() + f.lblPlotInfoValues.Width() - g.ScaleWidth();
    if (over > 0) {
      f.lblPlotInfo.SetLeft(f.lblPlotInfo.Left() - static_cast<long>(over) - 150);
      f.lblPlotInfoValues.SetLeft(f.lblPlotInfo.Left() + f.lblPlotInfo.Width() + 50);
    }
  }

  // k from 1 to 6 takes entries 1 to 6, and k = 7 wraps to entry 0.
  const long c = rt::QBColor(kCurveColours[k % 7]);
  if (f.Check_Line.Value() == 1) {
    // PSet sets the start point; each LineTo then joins the next row to the previous one.
    g.PSet(px(1), py(1));
    for (long row = 2; row <= n; ++row) g.LineTo(px(row), py(row), c);
  }
  if (f.Check_Scatter.Value() == 1 || f.Check_Drop.Value() == 1) {
    for (long row = 1; row <= n; ++row) {
      g.SetFillStyle(rt::vbFSSolid);
      g.SetFillColor(c);
      g.Circle(px(row), py(row), 30, c);
      // Drop lines run down to 6720, the level of yLow, which is 0 unless the curve goes below it.
      if (f.Check_Drop.Value() == 1) g.Line(px(row), py(row), px(row), 6720, c);
    }
  }
}

}  // namespace ostrivel::plots
