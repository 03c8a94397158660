/*
 * Puts the plotting subsystem behind the app's PlotsService interface. The adapter holds a shared
 * Plotting, and its distribution and bivariate calls pass straight through. Show_XYPlot first
 * copies the caller's table, limits, names and scale values into plots_.xy, shows one page, then
 * writes back the two high values and reports whether the page series is still open. Install_Plots
 * either builds a new Plotting over the app's host and fw or takes one given by the caller, and
 * then stores the adapter in app.services.plots.
 */
#include "plots/install.h"

namespace ostrivel {

namespace {
// Shares ownership of the Plotting with whoever installed it, so a caller that keeps its own
// pointer can read the module state after the app has used it.
class Plots final : public PlotsService {
 public:
  explicit Plots(std::shared_ptr<plots::Plotting> p) : p_(std::move(p)) {}

  void Setup_DistPlot(const rt::Array<double>& likelihood, double ev, double diff,
                      double estimate, double se, int16_t n,
                      const rt::Array<double>& distribution, const rt::Array<double>& modeRegion,
                      const rt::Array<double>& meanRegion, const rt::Array<double>& cumulative,
                      const rt::Array<double>& gaussian, const rt::Array<double>& x,
                      const std::string& PriorPlotOn, const std::string& BayesModeOn,
                      const std::string& MLModeOn) override {
    // A direct pass-through; the distribution window is filled and shown by Plotting itself.
    p_->Setup_DistPlot(likelihood, ev, diff, estimate, se, n, distribution, modeRegion,
                       meanRegion, cumulative, gaussian, x, PriorPlotOn, BayesModeOn, MLModeOn);
  }

  bool Show_XYPlot(const rt::Array2<double>& PlotTable, const rt::Array<double>& PlotLowerLimits,
                   const rt::Array<double>& PlotUpperLimits, const std::string& PlotTitle,
                   const rt::Array<std::string>& PlotVarNames, double& PlotXLowScale,
                   double& PlotXHighScale, double NPlotVars, const std::string& pageText,
                   double& PlotXLow, double& PlotXHigh) override {
    // Each argument replaces the matching module variable, so nothing from an earlier page
    // survives in plots_.xy except the counter, colour slot and grid toggles.
    plots::ModXYPlot& xy = p_->xy;
    xy.PlotTable = PlotTable;
    xy.PlotLowerLimits = PlotLowerLimits;
    xy.PlotUpperLimits = PlotUpperLimits;
    xy.PlotTitle = PlotTitle;
    xy.PlotVarNames = PlotVarNames;
    xy.PlotXLowScale = PlotXLowScale;
    xy.PlotXHighScale = PlotXHighScale;
    xy.NPlotVars = NPlotVars;
    xy.PlotXLow = PlotXLow;
    xy.PlotXHigh = PlotXHigh;
    p_->Show_XYPlot(pageText);
    // Only the high scale and high X value are written back; PlotXLowScale and PlotXLow stay as
    // the caller passed them.
    PlotXHighScale = xy.PlotXHighScale;
    PlotXHigh = xy.PlotXHigh;
    // PlotWindowOpen is -1 after a window loads and 0 after Quit plots or Done, so this returns
    // false once the user has ended the series.
    return p_->dist.PlotWindowOpen != 0;
  }

  void Plot_Bivariate(const rt::Array<double>& x, const rt::Array<double>& y,
                      const rt::Array2<double>& z, double zmax, int16_t firstPar,
                      int16_t secondPar, int16_t nx, int16_t ny, double xpeak,
                      double ypeak) override {
    p_->Plot_Bivariate(x, y, z, zmax, firstPar, secondPar, nx, ny, xpeak, ypeak);
  }

 private:
  std::shared_ptr<plots::Plotting> p_;
};
}  // namespace

void Install_Plots(App& app) {
  // The new Plotting uses the app's own form host and module state, and builds its three windows
  // at once.
  Install_Plots(app, std::make_shared<plots::Plotting>(app.host, app.fw));
}

void Install_Plots(App& app, std::shared_ptr<plots::Plotting> plotting) {
  // Replaces any plots service installed earlier.
  app.services.plots = std::make_unique<Plots>(std::move(plotting));
}

}  // namespace ostrivel
