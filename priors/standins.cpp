// The Bayesian priors' interface: the prior penalty, and stand-ins for the
// windows and files that are not built yet.
#include "framework/standin.h"
#include "priors/install.h"
#include "priors/prior_penalty.h"

namespace ostrivel {

namespace {
class Priors final : public PriorsService {
 public:
  explicit Priors(App& app) : app_(app) {}
  void ShowLoadPriors() override { Report_NotAvailable(app_, "Setting Bayesian priors"); }
  void Save_Priors() override {
    app_.ports.MsgBox("Saving Bayesian priors is not available in this version of Ostrivel yet.",
                      64, "Save Bayesian priors");
  }
  // Scaled by CovConstant, which is 0 (and so is the penalty) until the user
  // has entered the covariance constant.
  double Calc_PriorPenalty(const rt::Array<double>& X) override {
    ostrivel::Calc_PriorPenalty(app_, X);
    return app_.fw.PriorPenalty;
  }

 private:
  App& app_;
};
}  // namespace

void Install_Priors(App& app) { app.services.priors = std::make_unique<Priors>(app); }

}  // namespace ostrivel
