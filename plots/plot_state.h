#pragma once
// The plotting subsystem's module variables: the plot table that the
// distribution plot's set-up and the model's series fill (ModXYPlot), the
// distribution plot's kept values and the page-series flag (modDistPlot), and
// the bivariate plot's box and colour classes (modBivarPlot).
#include <cstdint>
#include <string>

#include "platform/runtime/rarray.h"

namespace ostrivel::plots {

// A plot table cell holding this value has no value: the point is skipped
// and a line is broken there.
inline constexpr double kNoValue = 1E-100;

struct ModXYPlot {
  // (column, row): one column per variable, one row per point; row 0 and
  // column 0 are not drawn. An empty cell is 0.
  rt::Array2<double> PlotTable;
  rt::Array<std::string> PlotVarNames;  // 0 To ncols (0 unused)
  rt::Array<double> PlotLowerLimits, PlotUpperLimits;
  std::string PlotTitle;  // the row scale's name
  double NPlotVars = 0;
  double PlotXLowScale = 0, PlotXHighScale = 0;  // first and last row drawn
  double PlotXLow = 0, PlotXHigh = 0;            // the X values they stand for
  // The window's plot counter and colour, and the two grids' states.
  int16_t PlotCount = 0, PlotColourSlot = 0;
  int16_t Grid8Toggle = -1, Grid10Toggle = -1;
};

struct modDistPlot {
  double DistPlotValue1 = 0, DistPlotValue2 = 0, DistPlotValue3 = 0;
  // True (-1) while a page series may go on; 0 once the user quit it.
  int16_t PlotWindowOpen = 0;
};

struct modBivarPlot {
  int16_t BivarLeft = 720, BivarTop = 480, BivarRight = 8640, BivarBottom = 6720;
  int16_t BivarXTick = 792, BivarYTick = 624;
  double BivarColours[9] = {};
  std::string BivarText;
};

}  // namespace ostrivel::plots
