// The Bayesian priors' interface.
#include "priors/install.h"

#include "priors/frmLoadPriors.h"
#include "priors/frmReviewPriors.h"
#include "priors/prior_file.h"
#include "priors/prior_penalty.h"

namespace ostrivel {

namespace {
class Priors final : public PriorsService {
 public:
  explicit Priors(App& app) : app_(app) {}
  void ShowLoadPriors() override { Open_PriorsEntry(app_); }
  bool Save_Priors() override { return ostrivel::Save_Priors(app_); }
  // Scaled by CovConstant, which is 0 (and so is the penalty) until the user
  // has entered the covariance constant.
  double Calc_PriorPenalty(const rt::Array<double>& X) override {
    ostrivel::Calc_PriorPenalty(app_, X);
    return app_.fw.PriorPenalty;
  }
  void Review_PriorLikelihoods() override { ostrivel::Review_PriorLikelihoods(app_); }

 private:
  App& app_;
};
}  // namespace

void Install_Priors(App& app) { app.services.priors = std::make_unique<Priors>(app); }

}  // namespace ostrivel
