// The likelihood's interface: the objective evaluation of MODEL tasks 1 and above.
#include "model/likelihood/install.h"

#include "model/likelihood/likelihood.h"

namespace ostrivel {

namespace {
class Likelihood final : public LikelihoodService {
 public:
  explicit Likelihood(App& app) : app_(app) {}
  void Evaluate_Model(const ModelTask& t) override {
    ostrivel::Evaluate_Model(app_, t.Objective, t.P, t.ParStep, t.ParDescription, t.ParFuse,
                             t.NPar, t.NF, t.NResiduals, t.NObs);
  }

 private:
  App& app_;
};
}  // namespace

void Install_Likelihood(App& app) { app.services.likelihood = std::make_unique<Likelihood>(app); }

}  // namespace ostrivel
