// One page of the plot table in the data-and-prediction window, and the
// drawing of one plot: a Y column against the row scale (row mode) or
// against another column (variable mode).
#include <algorithm>
#include <cmath>

#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"
#include "platform/runtime/palette.h"
#include "plots/frmXYPlot.h"
#include "plots/plotting.h"
#include "plots/xy_stats.h"

namespace ostrivel::plots {

namespace {

const char* const kCrLf = "\r\n";

// The number a limit box holds: its leading number, 0 without one (or for
// one too large to read).
double BoxValue(const rt::Control& box) {
  try {
    return rt::Val(box.Text());
  } catch (const rt::RuntimeError&) {
    return 0;
  }
}

// The whole number nearest to a row-scale value, or `fallback` when it is
// beyond any row a table can hold.
long RowNumber(double v, long fallback) {
  // The test is written negated so that NaN also takes the fallback, because every comparison with
  // NaN is false.
  if (!(std::abs(v) < 32768)) return fallback;
  // Half-way values go to the even whole number, so 2.5 gives row 2 and 3.5 gives row 4.
  return static_cast<long>(rt::RoundHalfEven(v));
}

// Every drawing loop here skips cells equal to kNoValue. They are neither widened over nor
// plotted.
bool HasValue(double v) { return v != kNoValue; }

// Widens [lo, hi] to a value, writing each changed limit into its box:
// the maximum first, then the minimum.
void Widen(double v, double& lo, double& hi, rt::Control& lowBox, rt::Control& highBox) {
  // Draw_XYPlot reads the boxes again on the next call, so the limits only grow and every later
  // plot on the page shares the widened scale.
  if (v > hi) {
    hi = v;
    highBox.SetText(LimitText(hi));
  }
  if (v < lo) {
    lo = v;
    lowBox.SetText(LimitText(lo));
  }
}

}  // namespace

// The title goes first in the X list, so X index 0 means row mode and X index k names table column
// k. The Y list has no title entry, so Y index k names column k + 1.
void Plotting::Show_XYPlot(const std::string& pageText) {
  frmXYPlot& f = XYPlot();
  if (!pageText.empty()) f.lblGraphPage.SetCaption("Page:  " + pageText);
  f.listXVar.AddItem(xy.PlotTitle);
  // The name count is capped by both NPlotVars and the name array's upper bound, so no name past
  // either one is read.
  const long names = std::min<long>(static_cast<long>(xy.NPlotVars), xy.PlotVarNames.UBound());
  for (long k = 1; k <= names; ++k) {
    f.listXVar.AddItem(xy.PlotVarNames(k));
    f.listYVar.AddItem(xy.PlotVarNames(k));
  }
  f.listXVar.SetListIndex(0);
  // The Y list is empty when there are no names. A selection is made only when it holds items.
  if (f.listYVar.ListCount() > 0) f.listYVar.SetListIndex(0);
  f.cmdClear_Click();
  f.Show(true);
}

void Plotting::Draw_Grid8x8() {
  rt::PictureBox& g = XYPlot().Graph;
  g.SetDrawStyle(rt::vbDot);
  // -Sgn flips a toggle of 1 to -1 and back again. The grid alternates between colour 0 and colour
  // 15, and 15 is the background colour Draw_XYPlot uses, so every second call paints the grid
  // over.
  xy.Grid8Toggle = static_cast<int16_t>(-rt::Sgn(xy.Grid8Toggle));
  const long c = rt::QBColor(xy.Grid8Toggle == 1 ? 0 : 15);
  for (int i = 1; i <= 7; ++i) {
    // The box spans x 720..7200 (6480 twips) and y 480..6720 (6240 twips). Seven inner lines at
    // steps of 810 and 780 cut it into 8 by 8.
    g.Line(720 + 810 * i, 480, 720 + 810 * i, 6720, c);
    g.Line(720, 480 + 780 * i, 7200, 480 + 780 * i, c);
  }
  g.SetDrawStyle(rt::vbSolid);
}

void Plotting::Draw_Grid10x10() {
  rt::PictureBox& g = XYPlot().Graph;
  g.SetDrawStyle(rt::vbDot);
  xy.Grid10Toggle = static_cast<int16_t>(-rt::Sgn(xy.Grid10Toggle));
  const long c = rt::QBColor(xy.Grid10Toggle == 1 ? 0 : 15);
  for (int i = 1; i <= 9; ++i) {
    // Nine inner lines at steps of 648 and 624 cut the same 6480 by 6240 box into 10 by 10.
    g.Line(720 + 648 * i, 480, 720 + 648 * i, 6720, c);
    g.Line(720, 480 + 624 * i, 7200, 480 + 624 * i, c);
  }
  g.SetDrawStyle(rt::vbSolid);
}

void Plotting::Draw_XYPlot() {
  frmXYPlot& f = XYPlot();
  // A ticked grid box makes this call draw only that grid and no series.
  if (f.Check_8X8.Value() == 1) return Draw_Grid8x8();
  if (f.Check_10X10.Value() == 1) return Draw_Grid10x10();

  // Index 0 is the title entry (the row scale), and -1 means nothing is selected. Both give row
  // mode.
  const bool rowMode = f.listXVar.ListIndex() <= 0;
  // Nothing selected in the Y list gives d = 0, which the next test turns away.
  const long d = f.listYVar.ListIndex() + 1;
  if (xy.PlotTable.Empty() || d < 1 || d > xy.PlotTable.UBound(1)) return;
  rt::PictureBox& g = f.Graph;
  const long colour = rt::QBColor(std::clamp<int>(xy.PlotColourSlot, 0, 15));
  const long background = rt::QBColor(15);
  const bool lines = f.Check_Line.Value() == 1;
  // Scatter and drop count any non-zero box value. Points are drawn only when one of the two is
  // exactly 1, so another non-zero value only changes the captions and drop lines that the other
  // box's points bring.
  const bool scatter = f.Check_Scatter.Value() != 0, drop = f.Check_Drop.Value() != 0;
  const bool points = f.Check_Scatter.Value() == 1 || f.Check_Drop.Value() == 1;

  // The rows drawn: the whole numbers nearest to the row scale, and only
  // rows the table holds (row 0 holds no point).
  auto rows = [&](long& lo, long& hi) {
    // For example, a scale from 0.4 to 7.6 over a 5-row table rounds to rows 0 and 8 and is
    // clamped to rows 1..5.
    lo = std::max<long>(RowNumber(xy.PlotXLowScale, 1), 1);
    hi = std::min<long>(RowNumber(xy.PlotXHighScale, xy.PlotTable.UBound(2)),
                        xy.PlotTable.UBound(2));
  };
  // The table is indexed (column, row), so this reads column d at row j.
  auto Y = [&](long j) { return xy.PlotTable(d, j); };

  if (rowMode) {
    // The limits start from the box values, so the range covers both the boxes and the data. Boxes
    // holding 0 and 0 with data from 2 to 5 give 0..5.
    double ymin = BoxValue(f.txtYmin), ymax = BoxValue(f.txtYmax);
    // This is an empty range until rows fills it, so the loops below draw nothing if rows is never
    // reached.
    long lo = 0, hi = -1;
    rows(lo, hi);
    for (long j = lo; j <= hi; ++j)
      if (HasValue(Y(j))) Widen(Y(j), ymin, ymax, f.txtYmin, f.txtYmax);
    // A one-row scale spans one row more (kept for the next plots).
    if (xy.PlotXHighScale == xy.PlotXLowScale) {
      // Without this step rowSpan would be 0, and xOf and px would divide by it.
      xy.PlotXHighScale = xy.PlotXLowScale + 1;
      xy.PlotXHigh = xy.PlotXLow + 1;
      rows(lo, hi);
    }
    double ylo = ymin, yhi = ymax;
    if (ymax == ymin) {
      if (ymax == 0) {
        ylo = -1;
        yhi = 1;
      } else {
        // A constant Y range of 5 is drawn from 4.5 to 5.5. Unlike variable mode, these limits are
        // not written back to the boxes.
        ylo = 0.9 * ymax;
        yhi = 1.1 * ymax;
      }
    }
    const double rowSpan = xy.PlotXHighScale - xy.PlotXLowScale;
    auto xOf = [&](long j) {
      // This maps a row to its X value linearly. With a scale of 1..11 and X from 0 to 100, row 6
      // maps to 50.
      return xy.PlotXLow + (j - xy.PlotXLowScale) * (xy.PlotXHigh - xy.PlotXLow) / rowSpan;
    };
    // Row PlotXLowScale lands on the left edge at 720 and row PlotXHighScale on the right edge at
    // 7200.
    auto px = [&](long j) { return 720 + (j - xy.PlotXLowScale) * 6480 / rowSpan; };
    // Y grows downward: yhi maps to 480 and ylo to 6720. With limits -1 and 1, the value 0 maps to
    // 480 + 3120 = 3600.
    auto py = [&](double v) { return 480 + (yhi - v) * 6240 / (yhi - ylo); };

    f.lblYZero.SetCaption("");
    f.lblCorr.SetCaption("");
    // The zero line is drawn only when 0 lies strictly inside the Y range.
    if (ylo < 0 && yhi > 0) {
      g.SetDrawStyle(rt::vbDash);
      g.Line(720, py(0), 7200, py(0));
      g.SetDrawStyle(rt::vbSolid);
      f.lblYZero.SetCaption("Horizontal dashed line shows Y=0");
    }
    f.lblGraphMax.SetCaption("Y-Max =  " + SignedLimitText(yhi) + kCrLf + "Y-Min =  " +
                             SignedLimitText(ylo));
    f.lblYMaxMin.SetCaption("");
    f.lblXMaxMin.SetCaption("");
    // The axis ends show X values, not row numbers.
    f.lblXStart.SetCaption(rt::NumText(xy.PlotXLow));
    f.lblXEnd.SetCaption(rt::NumText(xy.PlotXHigh));

    XYStats st;
    if (lines && lo <= hi) {
      if (HasValue(Y(lo))) {
        // This places the pen for the first LineTo at the left edge. The point is counted at
        // PlotXLow.
        g.PSet(720, py(Y(lo)));
        st.Add(xy.PlotXLow, Y(lo));
      }
      for (long j = lo + 1; j <= hi; ++j) {
        if (!HasValue(Y(j))) continue;
        st.Add(xOf(j), Y(j));
        // A point after a missing row is only set in the background colour. That moves the pen
        // without drawing a segment, so the line breaks at each gap.
        if (HasValue(Y(j - 1)))
          g.LineTo(px(j), py(Y(j)), colour);
        else
          g.PSet(px(j), py(Y(j)), background);
      }
      // Without text (three points or fewer), the caption keeps the empty text set above.
      if (auto text = LineText(st)) f.lblCorr.SetCaption(*text);
    }
    if (points) {
      // The point pass counts its points afresh, without the line pass's sums.
      st.Reset();
      for (long j = lo; j <= hi; ++j) {
        if (!HasValue(Y(j))) continue;
        st.Add(xOf(j), Y(j));
        g.SetFillStyle(rt::vbFSSolid);
        g.SetFillColor(colour);
        g.Circle(px(j), py(Y(j)), 30, colour);
        // A drop line runs from the point down to the bottom edge at 6720.
        if (drop) g.Line(px(j), py(Y(j)), px(j), 6720, colour);
      }
      if (auto text = PointPassText(st, scatter, drop, true)) f.lblCorr.SetCaption(*text);
    }
    return;
  }

  // Variable mode.
  const long c = f.listXVar.ListIndex();
  if (c > xy.PlotTable.UBound(1)) return;
  auto X = [&](long j) { return xy.PlotTable(c, j); };
  double xmin = BoxValue(f.txtXmin), xmax = BoxValue(f.txtXmax);
  double ymin = BoxValue(f.txtYmin), ymax = BoxValue(f.txtYmax);
  long lo = 0, hi = -1;
  rows(lo, hi);
  for (long j = lo; j <= hi; ++j)
    if (HasValue(X(j))) Widen(X(j), xmin, xmax, f.txtXmin, f.txtXmax);
  for (long j = lo; j <= hi; ++j)
    if (HasValue(Y(j))) Widen(Y(j), ymin, ymax, f.txtYmin, f.txtYmax);
  // A constant range becomes -1 to 1 around 0, or 0.9 to 1.1 times the value.
  auto constantRule = [](double& min, double& max, double& lo_, double& hi_, rt::Control& lowBox,
                         rt::Control& highBox) {
    lo_ = min;
    hi_ = max;
    if (max != min) return;
    if (min == 0) {
      hi_ = 1;
      lo_ = -1;
      // In this mode the widened constant range is also written to the boxes. A constant 2 becomes
      // 1.8 to 2.2.
      highBox.SetText("1");
      lowBox.SetText("-1");
    } else {
      hi_ = 1.1 * min;
      lo_ = 0.9 * min;
      highBox.SetText(LimitText(hi_));
      lowBox.SetText(LimitText(lo_));
    }
  };
  double xlo = 0, xhi = 0, ylo = 0, yhi = 0;
  constantRule(xmin, xmax, xlo, xhi, f.txtXmin, f.txtXmax);
  constantRule(ymin, ymax, ylo, yhi, f.txtYmin, f.txtYmax);
  // xlo maps to the left edge at 720 and xhi to the right edge at 7200.
  auto px = [&](double x) { return 720 + (x - xlo) * 6480 / (xhi - xlo); };
  auto py = [&](double y) { return 480 + (yhi - y) * 6240 / (yhi - ylo); };

  f.lblYZero.SetCaption("");
  if (ylo < 0 && yhi > 0) {
    g.SetDrawStyle(rt::vbDash);
    g.Line(720, py(0), 7200, py(0));
    g.SetDrawStyle(rt::vbSolid);
    f.lblYZero.SetCaption("Horizontal dashed line shows Y=0");
  }
  f.lblXZero.SetCaption("");
  // z is the offset in twips of x = 0 from the left edge. With X from -2 to 6, z is 2 * 6480 / 8 =
  // 1620, so the line sits at 2340.
  const double z = -xlo * 6480 / (xhi - xlo);
  // Since xhi is above xlo, this holds only when 0 lies strictly between them.
  if (z > 0 && xlo != 0 && xhi > 0) {
    g.SetDrawStyle(rt::vbDash);
    g.Line(720 + z, 480, 720 + z, 6720);
    g.SetDrawStyle(rt::vbSolid);
    f.lblXZero.SetCaption("Vertical dashed line shows X=0");
  }
  f.lblYMaxMin.SetCaption("Y-Max =  " + SignedLimitText(yhi) + kCrLf + "Y-Min =  " +
                          SignedLimitText(ylo));
  f.lblXMaxMin.SetCaption("X-Max =  " + SignedLimitText(xhi) + kCrLf + "X-Min =  " +
                          SignedLimitText(xlo));
  f.lblGraphMax.SetCaption("");

  // A row is plotted only when both its X and its Y hold values.
  auto present = [&](long j) { return HasValue(X(j)) && HasValue(Y(j)); };
  const bool ltor = f.Check_Line_LtoR.Value() == 1, rtol = f.Check_Line_RtoL.Value() == 1;
  if ((lines || ltor || rtol) && lo <= hi) {
    if (present(lo)) g.PSet(px(X(lo)), py(Y(lo)), background);
    for (long j = lo + 1; j <= hi; ++j) {
      if (!present(j)) continue;
      // A segment joins two present rows if Line is ticked, or if X moves the ticked way. With
      // LtoR ticked, X values 3 then 1 start a new segment at 1 instead.
      const bool join = present(j - 1) && (lines || (ltor && X(j) >= X(j - 1)) ||
                                            (rtol && X(j) <= X(j - 1)));
      if (join)
        g.LineTo(px(X(j)), py(Y(j)), colour);
      else
        g.PSet(px(X(j)), py(Y(j)), background);
    }
  }
  if (points) {
    XYStats st;
    for (long j = lo; j <= hi; ++j) {
      if (!present(j)) continue;
      st.Add(X(j), Y(j));
      g.SetFillStyle(rt::vbFSSolid);
      g.SetFillColor(colour);
      g.Circle(px(X(j)), py(Y(j)), 30, colour);
      if (drop) g.Line(px(X(j)), py(Y(j)), px(X(j)), 6720, colour);
    }
    // The stats are taken against the X column. The distribution mean is shown with four decimals.
    if (auto text = PointPassText(st, scatter, drop, false)) f.lblCorr.SetCaption(*text);
  }
}

}  // namespace ostrivel::plots
