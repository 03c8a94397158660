#include "minimisers/install.h"

#include "minimisers/frmOneFunction.h"
#include "minimisers/frmMarquardt.h"
#include "minimisers/frmSimplex.h"
#include "minimisers/marquardt.h"
#include "minimisers/simplex.h"

namespace ostrivel {

void Install_Minimisers(App& app) { Install_Minimisers(app, std::make_shared<MinimiserState>()); }

void Install_Minimisers(App& app, std::shared_ptr<MinimiserState> state) {
  auto& s = app.services;
  s.Do_OneFunctionCall = [&app] { Do_OneFunctionCall(app); };
  s.Run_Simplex = [&app, state] { Run_Simplex(app, *state); };
  s.UnloadMinimiserWindows = [&app] {
    app.UnloadForm<frmOneFunction>();
    app.UnloadForm<frmSimplex>();
    app.UnloadForm<frmMarquardt>();
  };
  s.Choose_Derivatives = [&app] { Choose_Derivatives(app); };
  s.Run_Marquardt = [&app, state] { Run_Marquardt(app, state->mq); };
}

}  // namespace ostrivel
