/*
 * Builds the data-and-prediction window and keeps its limit boxes in step with the two variable
 * lists. X list item 0 is the row scale, where the X boxes show the first and last row drawn with
 * the X values they stand for, and the left-to-right and right-to-left line options are turned
 * off; any later X item k is table column k. Y list item i is column i + 1. Plot advances the plot
 * counter and colour slot in plots_.xy and calls plots_.Draw_XYPlot; Clear resets the counter and
 * both grid toggles; Next page unloads and leaves the series open, while Quit closes it.
 */
#include "plots/frmXYPlot.h"

#include "platform/runtime/format.h"
#include "plots/design.h"
#include "plots/plotting.h"

namespace ostrivel::plots {

using design::At;
using design::Tip;
using rt::CtlKind;

namespace {
const char* const kGraph = "Graph";
const char* const kLists = "FraPanel2";
const char* const kLimits = "fraMaxMin";
const char* const kNote = "fraPanel1";
const char* const kStyles = "fraPlots";

// Properties of the fixed note inside fraPanel1: a locked, multi-line text box the user can read
// but not edit.
rt::ControlProps Scaling() {
  rt::ControlProps p = At(60, 90, 3540, 1590, "", kNote);
  p.multiLine = true;
  p.locked = true;
  p.text = std::string("Plots are automatically scaled \r\n") + "to the range of the data, unless \r\n" +
           "the model includes a scaling \r\n" + "function. To override a scaling \r\n" +
           "function, set the maximum or \r\n" + "minimum of X or Y to 0.\r\n";
  return p;
}
}  // namespace

// Graph is 9915 wide, so the labels at x 7400 sit in the graph's right margin, beyond the 7200
// edge of the tick-mark box.
frmXYPlot::frmXYPlot(rt::FormHost& host, Plotting& plots)
    : rt::Form(host, "frmXYPlot", Kind::TopLevel, "Data and prediction plots", 600, 600, 14000,
               9120),
      Graph(*this, kGraph, At(120, 120, 9915, 7515)),
      Xaxis(*this, "Xaxis", 720, 6720, 7200, 6720, kGraph),
      Yaxis(*this, "Yaxis", 720, 480, 720, 6720, kGraph),
      FraPanel2(*this, kLists, CtlKind::Frame, At(10200, 60, 3660, 3180)),
      llblX(*this, "llblX", CtlKind::Label, At(120, 240, 1800, 255, "X variate:", kLists)),
      listXVar(*this, "listXVar", CtlKind::ListBox, At(120, 495, 3420, 1170, "", kLists)),
      lblY(*this, "lblY", CtlKind::Label, At(120, 1710, 1800, 255, "Y variate:", kLists)),
      listYVar(*this, "listYVar", CtlKind::ListBox, At(120, 1965, 3420, 1110, "", kLists)),
      fraMaxMin(*this, kLimits, CtlKind::Frame, At(10200, 3300, 3660, 1620, "Set Min/Max:")),
      lblXMin(*this, "lblXMin", CtlKind::Label, At(120, 315, 1500, 255, "X-Min (label):", kLimits)),
      txtXmin(*this, "txtXmin", CtlKind::TextBox, At(1680, 270, 1860, 300, "", kLimits)),
      lblXMax(*this, "lblXMax", CtlKind::Label, At(120, 645, 1500, 255, "X-Max (label):", kLimits)),
      txtXmax(*this, "txtXmax", CtlKind::TextBox, At(1680, 600, 1860, 300, "", kLimits)),
      lblYMin(*this, "lblYMin", CtlKind::Label, At(120, 975, 1500, 255, "Y-Min:", kLimits)),
      txtYmin(*this, "txtYmin", CtlKind::TextBox, At(1680, 930, 1860, 300, "", kLimits)),
      lblYMax(*this, "lblYMax", CtlKind::Label, At(120, 1305, 1500, 255, "Y-Max:", kLimits)),
      txtYmax(*this, "txtYmax", CtlKind::TextBox, At(1680, 1260, 1860, 300, "", kLimits)),
      fraPanel1(*this, kNote, CtlKind::Frame, At(10200, 6570, 3660, 1710)),
      txtScaling(*this, "txtScaling", CtlKind::TextBox, Scaling()),
      fraPlots(*this, kStyles, CtlKind::Frame, At(10200, 4980, 3660, 1560, "Plot Options:")),
      Check_Line_LtoR(*this, "Check_Line_LtoR", CtlKind::CheckBox,
                      Tip(At(150, 285, 1650, 285, "Lines >", kStyles),
                          "Connects left to right sequential points")),
      Check_Line_RtoL(*this, "Check_Line_RtoL", CtlKind::CheckBox,
                      Tip(At(150, 585, 1650, 285, "Lines <", kStyles),
                          "Connects right to left sequential points")),
      Check_Line(*this, "Check_Line", CtlKind::CheckBox,
                 Tip(At(150, 885, 1650, 285, "Lines <>", kStyles),
                     "Connects all points with a line")),
      Check_Scatter(*this, "Check_Scatter", CtlKind::CheckBox,
                    At(150, 1185, 1650, 285, "Points", kStyles)),
      Check_Drop(*this, "Check_Drop", CtlKind::CheckBox,
                 At(1860, 285, 1680, 285, "Drop lines", kStyles)),
      Check_10X10(*this, "Check_10X10", CtlKind::CheckBox,
                  At(1860, 585, 1680, 285, "10x10 Grid", kStyles)),
      Check_8X8(*this, "Check_8X8", CtlKind::CheckBox,
                At(1860, 885, 1680, 285, "8x8 Grid", kStyles)),
      cmdPlot(*this, "cmdPlot", CtlKind::CommandButton, At(10200, 8340, 1770, 600, "&Plot it!")),
      cmdClear(*this, "cmdClear", CtlKind::CommandButton,
               At(12090, 8340, 1770, 600, "&Clear Plot && Reset Axes")),
      cmdNext_Page(*this, "cmdNext_Page", CtlKind::CommandButton,
                   At(6360, 7740, 1770, 480, "&Next Plot Page")),
      cmdCancel(*this, "cmdCancel", CtlKind::CommandButton,
                At(8265, 7740, 1770, 480, "&Quit plots")),
      lblGraphPage(*this, "lblGraphPage", CtlKind::Label, At(120, 7740, 6000, 480)),
      lblXStart(*this, "lblXStart", CtlKind::Label, At(720, 6790, 1500, 255, "", kGraph)),
      lblXEnd(*this, "lblXEnd", CtlKind::Label, At(7100, 6790, 1500, 255, "", kGraph)),
      lblGraphMax(*this, "lblGraphMax", CtlKind::Label, At(7400, 480, 2460, 510, "", kGraph)),
      lblXMaxMin(*this, "lblXMaxMin", CtlKind::Label, At(7400, 1680, 2460, 510, "", kGraph)),
      lblYMaxMin(*this, "lblYMaxMin", CtlKind::Label, At(7400, 1080, 2460, 510, "", kGraph)),
      lblCorr(*this, "lblCorr", CtlKind::Label, At(7400, 2400, 2460, 1920, "", kGraph)),
      lblXZero(*this, "lblXZero", CtlKind::Label, At(7400, 5040, 2460, 510, "", kGraph)),
      lblYZero(*this, "lblYZero", CtlKind::Label, At(7400, 4470, 2460, 510, "", kGraph)),
      plots_(plots) {
  // Any of the three line styles unticks the other two, Drop and both grids; Scatter unticks Drop
  // and both grids, so points can go with one line style; Drop and each grid untick every other
  // option.
  Exclusive(Check_Line_LtoR,
            {&Check_Drop, &Check_8X8, &Check_10X10, &Check_Line, &Check_Line_RtoL});
  Exclusive(Check_Line_RtoL,
            {&Check_Drop, &Check_8X8, &Check_10X10, &Check_Line, &Check_Line_LtoR});
  Exclusive(Check_Line,
            {&Check_Drop, &Check_8X8, &Check_10X10, &Check_Line_LtoR, &Check_Line_RtoL});
  Exclusive(Check_Scatter, {&Check_Drop, &Check_8X8, &Check_10X10});
  Exclusive(Check_Drop, {&Check_Scatter, &Check_Line, &Check_8X8, &Check_10X10,
                         &Check_Line_LtoR, &Check_Line_RtoL});
  Exclusive(Check_10X10, {&Check_Scatter, &Check_Line, &Check_Drop, &Check_8X8,
                          &Check_Line_LtoR, &Check_Line_RtoL});
  Exclusive(Check_8X8, {&Check_Scatter, &Check_Line, &Check_Drop, &Check_10X10,
                        &Check_Line_LtoR, &Check_Line_RtoL});
  cmdPlot.Click = [this] { cmdPlot_Click(); };
  listXVar.Click = [this] { Show_XVarInfo(); };
  listYVar.Click = [this] { Show_YVarInfo(); };
  listXVar.DblClick = [this] { cmdPlot_Click(); };
  listYVar.DblClick = [this] { cmdPlot_Click(); };
  cmdClear.Click = [this] { cmdClear_Click(); };
  // Next page unloads without touching PlotWindowOpen, so the caller's page series carries on;
  // only Quit sets it to 0.
  cmdNext_Page.Click = [this] { Unload(); };
  cmdCancel.Click = [this] {
    plots_.dist.PlotWindowOpen = 0;
    Unload();
  };
}

// Sets PlotWindowOpen to -1 on every load, so each new page starts with the series open.
void frmXYPlot::Form_Load() {
  Draw_Gridmarks();
  plots_.dist.PlotWindowOpen = -1;
  Check_Line.SetValue(1);
  Check_Scatter.SetValue(1);
  Check_Drop.SetValue(0);
}

void frmXYPlot::Form_Unload(int& Cancel) {
  (void)Cancel;
  plots_.fw.WaitFormClosed = true;
}

void frmXYPlot::Draw_Gridmarks() { plots::Draw_Gridmarks(Graph, 720, 480, 624, 7200, 6720, 648); }

// For example PlotXLowScale 1 and PlotXLow 0.5 give the text "1 (0.5)"; both numbers go through
// the six-decimal rounding only for the row value, the X value is written as it is.
void frmXYPlot::RowModeBoxes() {
  const ModXYPlot& xy = plots_.xy;
  txtXmin.SetText(LimitText(xy.PlotXLowScale) + " (" + rt::NumText(xy.PlotXLow) + ")");
  txtXmax.SetText(LimitText(xy.PlotXHighScale) + " (" + rt::NumText(xy.PlotXHigh) + ")");
}

namespace {
// A column outside the limit arrays reads as limit 0, so a missing limit shows as 0 instead of
// failing.
double Limit(const rt::Array<double>& a, long i) { return a.Contains(i) ? a(i) : 0.0; }
}  // namespace

void frmXYPlot::cmdClear_Click() {
  ModXYPlot& xy = plots_.xy;
  Graph.Cls();
  // With the counter back at 0, the next Plot click makes it 1 and so colour slot 1.
  xy.PlotCount = 0;
  // -1 for both grids, the same values ModXYPlot starts with.
  xy.Grid10Toggle = -1;
  xy.Grid8Toggle = -1;
  lblXEnd.SetLeft(7100);
  lblXStart.SetLeft(720);
  for (rt::Control* l : {&lblXEnd, &lblXStart, &lblCorr, &lblGraphMax, &lblXMaxMin, &lblYMaxMin,
                         &lblXZero, &lblYZero})
    l->SetCaption("");
  // The boxes are emptied first, so the code below always writes fresh limits, unlike
  // Show_XVarInfo, which fills only empty boxes.
  for (rt::Control* t : {&txtXmin, &txtXmax, &txtYmin, &txtYmax}) t->SetText("");
  Draw_Gridmarks();

  const int k = listXVar.ListIndex();
  // Covers both row mode (item 0) and no selection (-1).
  if (k <= 0) {
    RowModeBoxes();
    txtXmin.SetEnabled(false);
    txtXmax.SetEnabled(false);
    Check_Drop.SetEnabled(true);
    // The directional line options mean nothing on the row scale, so they are unticked as well as
    // disabled.
    Check_Line_LtoR.SetValue(0);
    Check_Line_RtoL.SetValue(0);
    Check_Line_LtoR.SetEnabled(false);
    Check_Line_RtoL.SetEnabled(false);
  } else {
    Check_Drop.SetEnabled(true);
    Check_Line_LtoR.SetEnabled(true);
    Check_Line_RtoL.SetEnabled(true);
    // Column mode: the X boxes take column k's stored limits and become editable.
    txtXmin.SetText(LimitText(Limit(xy.PlotLowerLimits, k)));
    txtXmax.SetText(LimitText(Limit(xy.PlotUpperLimits, k)));
    txtXmin.SetEnabled(true);
    txtXmax.SetEnabled(true);
  }
  // Y item 0 is column 1; with nothing selected j is 0 and Limit reads column 0, or 0 if it is
  // absent.
  const int j = listYVar.ListIndex() + 1;
  txtYmin.SetText(LimitText(Limit(xy.PlotLowerLimits, j)));
  txtYmax.SetText(LimitText(Limit(xy.PlotUpperLimits, j)));
}

void frmXYPlot::Show_XVarInfo() {
  const ModXYPlot& xy = plots_.xy;
  const int k = listXVar.ListIndex();
  // Row mode rewrites both X boxes each time, so any limits typed for a column are lost on
  // returning to item 0.
  if (k <= 0) {
    txtXmin.SetEnabled(false);
    txtXmax.SetEnabled(false);
    Check_Drop.SetEnabled(true);
    RowModeBoxes();
    Check_Line_LtoR.SetValue(0);
    Check_Line_RtoL.SetValue(0);
    Check_Line_LtoR.SetEnabled(false);
    Check_Line_RtoL.SetEnabled(false);
  } else {
    for (rt::Control* c : {&Check_Drop, &txtXmin, &txtXmax, &Check_Line_LtoR, &Check_Line_RtoL})
      c->SetEnabled(true);
    // Only empty boxes are filled, so limits the user typed survive further list clicks until
    // Clear.
    if (txtXmin.Text().empty()) txtXmin.SetText(LimitText(Limit(xy.PlotLowerLimits, k)));
    if (txtXmax.Text().empty()) txtXmax.SetText(LimitText(Limit(xy.PlotUpperLimits, k)));
  }
}

void frmXYPlot::Show_YVarInfo() {
  const ModXYPlot& xy = plots_.xy;
  const int j = listYVar.ListIndex() + 1;
  // Same rule as for X: typed Y limits are kept, empty boxes get column j's stored limits.
  if (txtYmin.Text().empty()) txtYmin.SetText(LimitText(Limit(xy.PlotLowerLimits, j)));
  if (txtYmax.Text().empty()) txtYmax.SetText(LimitText(Limit(xy.PlotUpperLimits, j)));
}

void frmXYPlot::cmdPlot_Click() {
  ModXYPlot& xy = plots_.xy;
  // Wraps from 32767 back to 1, not to 0, so the int16 counter never overflows and a wrapped count
  // still gives a non-zero slot.
  xy.PlotCount = static_cast<int16_t>(xy.PlotCount < 32767 ? xy.PlotCount + 1 : 1);
  // Colour slot 0 to 14: count 1 gives 1, count 15 gives 0, count 16 gives 1 again.
  xy.PlotColourSlot = static_cast<int16_t>(xy.PlotCount % 15);
  plots_.Draw_XYPlot();
}

}  // namespace ostrivel::plots
