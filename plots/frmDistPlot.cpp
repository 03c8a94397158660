/*
 * Builds the distribution plot window and its behaviour: a Graph picture with axis lines and
 * caption labels, a list of curves, three drawing-option boxes and the Plot, Clear and Done
 * buttons. Plotting::Setup_DistPlot fills the list and shows the window; each Plot click or list
 * double-click then calls plots_.Draw_DistPlot, which draws the chosen curve over what the graph
 * already shows, so curves pile up until Clear. Loading marks the page series as open in
 * plots_.dist, Done marks it closed, and any unload sets fw.WaitFormClosed.
 */
#include "plots/frmDistPlot.h"

#include "plots/design.h"
#include "plots/plotting.h"

namespace ostrivel::plots {

using design::At;
using rt::CtlKind;

namespace {
const char* const kGraph = "Graph";
const char* const kOptions = "fraInner";
}  // namespace

// Positions are in the same units Draw_DistPlot uses: the axis lines at x 720 and y 6720, and x
// 7200 as the right edge of the plotted area.
frmDistPlot::frmDistPlot(rt::FormHost& host, Plotting& plots)
    : rt::Form(host, "frmDistPlot", Kind::TopLevel, "Distribution plots", 1200, 600, 10335, 9480),
      Graph(*this, kGraph, At(120, 120, 10095, 7335)),
      Xaxis(*this, "Xaxis", 720, 6720, 7200, 6720, kGraph),
      Yaxis(*this, "Yaxis", 720, 480, 720, 6720, kGraph),
      lblXStart(*this, "lblXStart", CtlKind::Label, At(520, 6790, 1400, 255, "", kGraph)),
      lblXEnd(*this, "lblXEnd", CtlKind::Label, At(7000, 6790, 1400, 255, "", kGraph)),
      lblGraphMax(*this, "lblGraphMax", CtlKind::Label, At(7500, 1140, 2500, 510, "", kGraph)),
      lblVar(*this, "lblVar", CtlKind::Label, At(7500, 1800, 2520, 1020, "", kGraph)),
      lblVerticalLine(*this, "lblVerticalLine", CtlKind::Label,
                      At(7500, 2960, 2500, 510, "", kGraph)),
      lblConfidenceInterval(*this, "lblConfidenceInterval", CtlKind::Label,
                            At(7260, 680, 1200, 255, "", kGraph)),
      lblPlotInfo(*this, "lblPlotInfo", CtlKind::Label,
                  [] {
                    // Width and height 0 with autoSize on: the label sizes itself to its caption,
                    // which Draw_DistPlot relies on when it reads Width() to place the values
                    // label beside it.
                    rt::ControlProps p = At(7500, 3660, 0, 0, "", kGraph);
                    p.autoSize = true;
                    return p;
                  }()),
      lblPlotInfoValues(*this, "lblPlotInfoValues", CtlKind::Label,
                        [] {
                          rt::ControlProps p = At(8800, 3660, 0, 0, "", kGraph);
                          p.autoSize = true;
                          return p;
                        }()),
      lblToPlot(*this, "lblToPlot", CtlKind::Label, At(120, 7560, 2000, 255, "Variable to plot:")),
      listVar(*this, "listVar", CtlKind::ListBox, At(120, 7830, 3960, 1530)),
      cmdPlot(*this, "cmdPlot", CtlKind::CommandButton, At(6780, 7620, 1560, 480, "&Plot it!")),
      cmdClear(*this, "cmdClear", CtlKind::CommandButton, At(6780, 8220, 1560, 480, "Cl&ear")),
      cmdDone(*this, "cmdDone", CtlKind::CommandButton, At(8580, 7620, 1560, 480, "&Done")),
      fraInner(*this, kOptions, CtlKind::Frame, At(4260, 7560, 2340, 1800, "Plot Options:")),
      Check_Line(*this, "Check_Line", CtlKind::CheckBox,
                 At(150, 330, 2040, 330, "Draw lines", kOptions)),
      Check_Scatter(*this, "Check_Scatter", CtlKind::CheckBox,
                    At(150, 750, 2040, 330, "Draw points", kOptions)),
      Check_Drop(*this, "Check_Drop", CtlKind::CheckBox,
                 At(150, 1170, 2040, 330, "Drop line plot", kOptions)),
      plots_(plots) {
  // Ticking Drop unticks both Line and Scatter, and ticking either of those unticks Drop; Line and
  // Scatter can be on together. Unticking a box changes nothing else.
  Exclusive(Check_Line, {&Check_Drop});
  Exclusive(Check_Scatter, {&Check_Drop});
  Exclusive(Check_Drop, {&Check_Scatter, &Check_Line});
  // Both paths draw over the current graph without clearing it.
  cmdPlot.Click = [this] { plots_.Draw_DistPlot(); };
  listVar.DblClick = [this] { plots_.Draw_DistPlot(); };
  cmdClear.Click = [this] { cmdClear_Click(); };
  // PlotWindowOpen 0 ends the page series; closing the window by other means leaves the flag as
  // Form_Load set it.
  cmdDone.Click = [this] {
    plots_.dist.PlotWindowOpen = 0;
    Unload();
  };
}

void frmDistPlot::Form_Load() {
  Draw_Gridmarks();
  // -1 is the true value; it stays until Done sets 0.
  plots_.dist.PlotWindowOpen = -1;
  // Starts with lines and points on and drop lines off, a combination the exclusive rules above
  // allow.
  Check_Line.SetValue(1);
  Check_Scatter.SetValue(1);
  Check_Drop.SetValue(0);
}

void frmDistPlot::Form_Unload(int& Cancel) {
  (void)Cancel;
  plots_.fw.WaitFormClosed = true;
}

// The box runs 720 to 7200 across and 480 to 6720 down; ten ticks every 624 down the left edge and
// every 648 leftwards along the bottom, the same box Draw_DistPlot scales its curves to.
void frmDistPlot::Draw_Gridmarks() { plots::Draw_Gridmarks(Graph, 720, 480, 624, 7200, 6720, 648); }

void frmDistPlot::cmdClear_Click() {
  Graph.Cls();
  // Puts the two x end labels back at their design positions before their captions are emptied.
  lblXEnd.SetLeft(7000);
  lblXStart.SetLeft(520);
  for (rt::Control* l : {&lblXEnd, &lblXStart, &lblPlotInfo, &lblPlotInfoValues, &lblGraphMax,
                         &lblVerticalLine, &lblVar, &lblConfidenceInterval})
    l->SetCaption("");
  // Cls erased the tick marks, so they are drawn again.
  Draw_Gridmarks();
}

}  // namespace ostrivel::plots
