// Stand-ins for the covariance calculator and the single-parameter evaluations.
#include "evaluation/install.h"
#include "evaluation/frmParEvals.h"
#include "framework/standin.h"

namespace ostrivel {

namespace {
class EvaluationStandIn final : public EvaluationService {
 public:
  explicit EvaluationStandIn(App& app) : app_(app) {}
  void Calc_Covariance() override {
    Size_CovarianceArrays(app_.fw);
    Report_NotAvailable(app_, "The covariance calculator");
  }
  void ShowCovDisplay() override { Report_NotAvailable(app_, "The covariance results window"); }
  void ShowParEvals() override { Show_ParEvals(app_); }

 private:
  App& app_;
};
}  // namespace

void Size_CovarianceArrays(modOstrivel& fw) {
  const long n = fw.NPar;
  fw.ModelHessian.ReDim(0, n, 0, n);
  fw.HessianMatrix.ReDim(0, n, 0, n);
  fw.InverseWork.ReDim(0, n, 0, n);
  fw.CholeskyWork.ReDim(0, n, 0, n);
  fw.ModelGradient.ReDim(0, n);
  fw.Gradient.ReDim(0, n);
  fw.GridValues.ReDim(0, n, 0, n, 0, 2);
  fw.CovResults.ReDim(0, n, 0, n, 0, 3);
}

void Install_Evaluation(App& app) {
  app.services.evaluation = std::make_unique<EvaluationStandIn>(app);
  Install_MLEvaluation(app);
}

}  // namespace ostrivel
