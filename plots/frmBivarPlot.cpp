/*
 * Builds the bivariate plot window: a Graph picture with two line controls, a legend frame holding
 * a colour box and its labels, six result labels on the right and a Done button. Loading and
 * clearing both redraw the tick marks from the box kept in plots_.bivar, so the marks follow
 * whatever BivarLeft, BivarTop, BivarRight, BivarBottom and the two tick steps hold at that
 * moment. Unloading sets fw.WaitFormClosed, and Done is the only button, so it is the usual way to
 * reach that flag.
 */
#include "plots/frmBivarPlot.h"

#include "plots/design.h"
#include "plots/plotting.h"

namespace ostrivel::plots {

using design::At;
using rt::CtlKind;

namespace {
const char* const kGraph = "Graph";
const char* const kLegend = "Legend";
}  // namespace

// Line1 and Xaxis are fixed at 720 and 6720 inside Graph, which match the default BivarLeft and
// BivarBottom, and Xaxis ends at 8640, the default BivarRight; if plots_.bivar's box is changed,
// these two lines do not move with the tick marks.
frmBivarPlot::frmBivarPlot(rt::FormHost& host, Plotting& plots)
    : rt::Form(host, "frmBivarPlot", Kind::TopLevel, "Bivariate pdf plot", 900, 600, 12720, 8160),
      Graph(*this, kGraph, At(120, 120, 9015, 7335)),
      Line1(*this, "Line1", 720, 480, 720, 6720, kGraph),
      Xaxis(*this, "Xaxis", 720, 6720, 8640, 6720, kGraph),
      Legend(*this, kLegend, CtlKind::Frame, At(9300, 120, 3300, 3840, "SE's")),
      LegendBox(*this, "LegendBox", At(180, 600, 600, 2730, "", kLegend)),
      lblHighDensity(*this, "lblHighDensity", CtlKind::Label,
                     At(180, 300, 1800, 255, "High Density", kLegend)),
      lblLowDensity(*this, "lblLowDensity", CtlKind::Label,
                    At(180, 3405, 1800, 255, "Low Density", kLegend)),
      lblLegend(*this, "lblLegend", CtlKind::Label, At(900, 698, 2200, 2730, "", kLegend)),
      lblCorr(*this, "lblCorr", CtlKind::Label, At(9300, 4320, 3300, 300)),
      lblVar(*this, "lblVar", CtlKind::Label, At(9300, 4680, 3300, 510)),
      lblXYMax(*this, "lblXYMax", CtlKind::Label, At(9300, 5280, 3300, 510)),
      lblXYMin(*this, "lblXYMin", CtlKind::Label, At(9300, 5820, 3300, 510)),
      lblPeak(*this, "lblPeak", CtlKind::Label, At(9300, 6360, 3300, 510)),
      lblLineInfo(*this, "lblLineInfo", CtlKind::Label, At(9300, 6900, 3300, 510)),
      cmdDone(*this, "cmdDone", CtlKind::CommandButton, At(10920, 7560, 1680, 480, "&Done")),
      plots_(plots) {
  // Done only unloads; Form_Unload then sets the wait flag.
  cmdDone.Click = [this] { Unload(); };
}

void frmBivarPlot::Form_Load() { Draw_Gridmarks(); }

// Cancel is left untouched, so the unload always goes ahead.
void frmBivarPlot::Form_Unload(int& Cancel) {
  (void)Cancel;
  plots_.fw.WaitFormClosed = true;
}

// Reads the box and tick steps at call time, so set plots_.bivar before loading or clearing the
// window.
void frmBivarPlot::Draw_Gridmarks() {
  const modBivarPlot& b = plots_.bivar;
  plots::Draw_Gridmarks(Graph, b.BivarLeft, b.BivarTop, b.BivarYTick, b.BivarRight,
                        b.BivarBottom, b.BivarXTick);
}

// Cls also erases the tick marks, so they are redrawn last. The legend box and legend label are
// not cleared here.
void frmBivarPlot::cmdClear_Click() {
  Graph.Cls();
  for (rt::Control* l : {&lblXYMax, &lblXYMin, &lblVar, &lblLineInfo, &lblCorr, &lblPeak})
    l->SetCaption("");
  Draw_Gridmarks();
}

}  // namespace ostrivel::plots
