// Stand-ins for the covariance calculator and the single-parameter evaluations.
#include "evaluation/install.h"
#include "evaluation/frmParEvals.h"
#include "framework/standin.h"

namespace ostrivel {

void Install_Evaluation(App& app) {
  auto& s = app.services;
  s.Calc_Covariance = [&app] { Report_NotAvailable(app, "The covariance calculator"); };
  s.ShowCovDisplay = [&app] { Report_NotAvailable(app, "The covariance results window"); };
  Install_MLEvaluation(app);
}

}  // namespace ostrivel
