#include "app/wiring.h"

#include <memory>

#include "app/desktop_menu.h"
#include "evaluation/install.h"
#include "framework/profile.h"
#include "framework/algo_editor.h"
#include "minimisers/install.h"
#include "model/bootstrap/install.h"
#include "model/data/install.h"
#include "model/likelihood/install.h"
#include "model/simulation/install.h"
#include "model/summary/install.h"
#include "multimodel/install.h"
#include "plots/install.h"
#include "priors/frmSetPriors.h"
#include "priors/install.h"

namespace ostrivel {

void Wire(App& app) {
  Install_ModelData(app);
  Install_Likelihood(app);
  Install_Simulation(app);
  Install_Summary(app);
  Install_Bootstrap(app);
  Install_Minimisers(app);
  Install_Evaluation(app);
  Install_Priors(app);
  Install_Multimodel(app);
  Install_Plots(app);
  Install_Editor(app);
  // The readers and the bootstrap hide, show and close the main menu and the
  // initialisation window through the menu port.
  app.SetMenuWindows(std::make_unique<DesktopMenuWindows>(app));
  // The bootstrap's status texts go to the main window's status bars.
  app.SetStatusTexts(std::make_unique<DesktopStatusTexts>(app));
  // The prior profile integrates its table as the evaluations do. Its table
  // fills the evaluations' profile arrays, so the last evaluation's profile
  // can no longer be shown again.
  app.Form<frmSetPriors>().IntegrateProfile = [&app](double& ExpectedValue, double& EstimateDiff,
                                                     double& EstimatedSE, int16_t ModeIndex,
                                                     double PointStep) {
    app.fw.LastEvalValid = 0;
    Integrate_Profile(app.fw, ExpectedValue, EstimateDiff, EstimatedSE, ModeIndex, PointStep);
  };
}

}  // namespace ostrivel
