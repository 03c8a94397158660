// The parametric bootstrap's entry point: the dialogue at the end of the
// results summary, with the bootstrap's own state. The summary lends it its
// survival probabilities and its window.
#include "model/bootstrap/install.h"

#include "model/bootstrap/dialogue.h"
#include "model/bootstrap/driver.h"
#include "model/likelihood/likelihood.h"
#include "model/modTALIV.h"
#include "model/summary/frmSummary.h"
#include "model/summary/summary.h"

namespace ostrivel {

namespace {

// The nine per-visit probabilities of the fit in the best-so-far copies:
// one-day survival below the model's fledge age, fledging by D'.
void Survival_Probabilities(App& app, int fledgeAge) {
  auto& m = app.tal;
  const LikelihoodState s{m, Likelihood_Options(app.fw), app.ports, app.ModelMsg()};
  const ProgressText quiet = [](const std::string&) {};
  Calc_PSurvive1Day(s, quiet);
  Calc_PFledge(s, static_cast<int16_t>(fledgeAge), quiet);
}

// While the run goes on, the summary window takes no input (its Save would
// save a text the run is about to extend).
void Enable_Summary(App& app, bool enabled) {
  if (app.IsLoaded<frmSummary>()) app.Form<frmSummary>().SetEnabled(enabled);
}

class Bootstrap final : public BootstrapService {
 public:
  explicit Bootstrap(App& app) : app_(app) {
    hooks_.SurvivalProbabilities = Survival_Probabilities;
    hooks_.EnableSummary = Enable_Summary;
    // In the desktop each refit shows its search in the search's window.
    hooks_.Refit = Refit_InWindow;
    presenter_.ShowReport = [](App& a) { Show_SummaryText(a, a.fw.ReportText); };
  }
  void Bootstrap_Dialogue(const ModelTask& t) override {
    ostrivel::Bootstrap_Dialogue(app_, state_, hooks_, presenter_, t);
  }

 private:
  App& app_;
  BootstrapState state_;
  BootstrapHooks hooks_;
  BootstrapPresenter presenter_;
};

}  // namespace

void Install_Bootstrap(App& app) { app.services.bootstrap = std::make_unique<Bootstrap>(app); }

}  // namespace ostrivel
