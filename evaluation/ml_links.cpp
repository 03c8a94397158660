/*
 * Connects the maximum-likelihood evaluation to the covariance constant question and to the plot
 * subsystem's distribution plot.
 */
#include "evaluation/ml_links.h"

#include <cmath>

#include "framework/cov_constant.h"
#include "framework/frmMain.h"
#include "framework/standin.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/format.h"

namespace ostrivel {

// The covariance constant question, as the covariance calculator asks it.
bool ML_EnterCovConstant(App& app) { return Enter_CovConstant(app); }

// Passes the profile's arrays and estimates unchanged; each mode flag is sent as "on" only when it
// is exactly "on", otherwise as "off".
void ML_ShowDistPlot(App& app, MLEvaluation& ml) {
  auto& fw = app.fw;
  app.services.plots->Setup_DistPlot(
      fw.ProfileLikelihood, ml.ExpectedValue, ml.EstimateDiff, fw.ProfiledEstimate,
      ml.EstimatedSE, fw.NProfilePoints, fw.ProfileDistribution, fw.ProfileModeRegion,
      fw.ProfileMeanRegion, fw.ProfileCumulative, fw.ProfileGaussian, fw.ProfileParValues,
      fw.PriorPlotOn == "on" ? "on" : "off", fw.BayesModeOn == "on" ? "on" : "off",
      fw.MLModeOn == "on" ? "on" : "off");
}

}  // namespace ostrivel
