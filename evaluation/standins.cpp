// The covariance calculator's services, and a stand-in for the evaluation of
// single parameter estimates (not built yet).
#include "evaluation/covariance.h"
#include "evaluation/frmCovDisplay.h"
#include "evaluation/install.h"
#include "framework/standin.h"

namespace ostrivel {

void Install_Evaluation(App& app) {
  auto& s = app.services;
  s.Calc_Covariance = [&app] { return Calc_Covariance(app); };
  s.ShowCovDisplay = [&app] {
    auto& display = app.Form<frmCovDisplay>();
    display.Show();
    display.ZOrder(0);
  };
  s.ShowParEvals = [&app] {
    Report_NotAvailable(app, "The evaluation of single parameter estimates");
  };
}

}  // namespace ostrivel
