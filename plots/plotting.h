#pragma once
// The plotting subsystem: its module variables, its three top-level modal
// windows and the entry points its callers use. Callers fill what the entry
// points ask for and call them; each entry point fills its window, shows it
// modally and returns when the user has closed it (under test, the host's
// modal action closes it).
//
//   Setup_DistPlot   a one-parameter profile and the six curves derived from it
//   Show_XYPlot      one page of the plot table (the model's result series)
//   Plot_Bivariate   a relative density on a grid of two parameters
#include <cstdint>
#include <memory>
#include <string>

#include "framework/modOstrivel.h"
#include "platform/runtime/picture.h"
#include "platform/runtime/rarray.h"
#include "platform/runtime/ui.h"
#include "plots/plot_state.h"

namespace ostrivel::plots {

class frmDistPlot;
class frmXYPlot;
class frmBivarPlot;

class Plotting {
 public:
  // `fw` gives the profile (NProfilePoints, ProfileParValues, ProfiledEstimate,
  // ProfiledPar) the distribution plot draws, and WaitFormClosed, which every
  // plot window sets when it closes.
  Plotting(rt::FormHost& host, modOstrivel& fw);
  ~Plotting();
  Plotting(const Plotting&) = delete;
  Plotting& operator=(const Plotting&) = delete;

  rt::FormHost& host;
  modOstrivel& fw;
  ModXYPlot xy;
  modDistPlot dist;
  modBivarPlot bivar;

  // The default instances of the three windows (not loaded until used).
  frmDistPlot& DistPlot() { return *distForm_; }
  frmXYPlot& XYPlot() { return *xyForm_; }
  frmBivarPlot& BivarPlot() { return *bivarForm_; }

  // ---- distribution plot
  // Copies the profile and its curves into the plot table and shows the
  // window. `estimate` and `x` are passed by every caller and not read here:
  // the drawing reads fw.ProfiledEstimate and fw.ProfileParValues.
  void Setup_DistPlot(const rt::Array<double>& likelihood, double ev, double diff,
                      double estimate, double se, int16_t n,
                      const rt::Array<double>& distribution, const rt::Array<double>& modeRegion,
                      const rt::Array<double>& meanRegion, const rt::Array<double>& cumulative,
                      const rt::Array<double>& gaussian, const rt::Array<double>& x,
                      const std::string& PriorPlotOn, const std::string& BayesModeOn,
                      const std::string& MLModeOn);
  // The window created if needed, then cleared.
  void Clear_DistPlot();
  // Draws the column selected in the window's list.
  void Draw_DistPlot();

  // ---- XY plot
  // Shows one page of the plot table (the caller fills `xy` first: table,
  // limits, title, names, NPlotVars, the row scale); returns when the window
  // closes. dist.PlotWindowOpen then tells whether the series goes on (True)
  // or the user quit it (0).
  void Show_XYPlot(const std::string& pageText);
  // One plot from the window's current choices, over what is drawn already.
  void Draw_XYPlot();
  void Draw_Grid8x8();
  void Draw_Grid10x10();

  // ---- bivariate density plot
  // x(1..nx), y(1..ny), z(0..nx, 0..ny) indexed (row, column); the first and
  // second parameter's numbers name the axes. Returns without showing the
  // window when a range or zmax is 0.
  void Plot_Bivariate(const rt::Array<double>& x, const rt::Array<double>& y,
                      const rt::Array2<double>& z, double zmax, int16_t firstPar,
                      int16_t secondPar, int16_t nx, int16_t ny, double xpeak, double ypeak);
  void Clear_BivarPlot();
  void Draw_BivarLegend();

 private:
  std::unique_ptr<frmDistPlot> distForm_;
  std::unique_ptr<frmXYPlot> xyForm_;
  std::unique_ptr<frmBivarPlot> bivarForm_;
};

// The plot box's ten tick marks per axis: left ticks from (L, T + i YT) and
// bottom ticks from (R - i XT, B), i = 0..9, 100 twips into the box.
void Draw_Gridmarks(rt::Surface& g, double L, double T, double YT, double R, double B, double XT);

// A limit as a limit box shows it: rounded half up to six decimals, plain
// text ("0.123457", "-2", "0").
std::string LimitText(double v);
// The same with a leading blank when not negative (" 1", "-1").
std::string SignedLimitText(double v);

// Makes `box`'s Click uncheck `others` when `box` is checked. Unchecking, by
// hand or by code, changes nothing else.
void Exclusive(rt::Control& box, std::initializer_list<rt::Control*> others);

}  // namespace ostrivel::plots
