// The evaluation subsystem's interface: the covariance calculator, the
// chooser that shows its last results again, and the evaluation of single
// parameter estimates.
#include "framework/cov_constant.h"
#include "evaluation/covariance.h"
#include "evaluation/frmCovDisplay.h"
#include "evaluation/frmParEvals.h"
#include "evaluation/install.h"

namespace ostrivel {

namespace {
// Adapts the EvaluationService interface to this subsystem's free functions; it keeps a reference
// to App, which must outlive it.
class Evaluation final : public EvaluationService {
 public:
  explicit Evaluation(App& app) : app_(app) {}
  bool Calc_Covariance() override {
    // The covariance arrays are sized to the current NPar before each calculation, so they match
    // the model in use.
    Size_CovarianceArrays(app_.fw);
    return ostrivel::Calc_Covariance(app_);
  }
  // Shown and then brought in front of the other windows.
  void ShowCovDisplay() override {
    auto& display = app_.Form<frmCovDisplay>();
    display.Show();
    display.ZOrder(0);
  }
  void ShowParEvals() override { Show_ParEvals(app_); }
  bool Enter_CovConstant() override { return ostrivel::Enter_CovConstant(app_); }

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
  // Every dimension runs from 0 to NPar; the third index of CovResults runs 0..3, which gives
  // Apply_CovarianceSteps its grids 1 to 3.
  fw.CovResults.ReDim(0, n, 0, n, 0, 3);
}

// The evaluation service is installed first, then the maximum-likelihood evaluation's own hooks.
void Install_Evaluation(App& app) {
  app.services.evaluation = std::make_unique<Evaluation>(app);
  Install_MLEvaluation(app);
}

}  // namespace ostrivel
