#include "evaluation/ml_links.h"
#include <cmath>

#include "framework/frmMain.h"
#include "framework/standin.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/format.h"

namespace ostrivel {

// STAND-IN until the covariance calculator's own question lands: the same
// question, asked until a positive constant is given.
void ML_EnterCovConstant(App& app) {
  auto& fw = app.fw;
  for (;;) {
    std::string prompt =
        "Enter the constant WHICH WILL MAKE the objective function the -ln[likelihood]\r\n";
    std::string def;
    if (fw.ModelCovConstant > 0) {
      prompt += "\r\nYour model suggests you use this constant: ";
      def = rt::Format(fw.ModelCovConstant, "0.000");
    }
    app.Form<frmMain>().stbMain5.SetPanel(1, "");
    app.ports.DoEvents();
    const std::string a = app.ports.InputBoxAt(prompt, "Enter constant", def, 5000, 2000);
    if (a.empty()) continue;
    const double c = rt::Val(a);
    if (!(c > 0) || !std::isfinite(1 / c)) {
      app.ports.MsgBox(
          "Cannot accept a negative or zero constant; perhaps the degrees of freedom are zero or "
          "fewer",
          48, "Insufficient degrees of freedom");
      continue;
    }
    fw.CovConstant = 1 / c;
    return;
  }
}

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
