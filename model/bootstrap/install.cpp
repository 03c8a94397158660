// The parametric bootstrap's entry point: the dialogue at the end of the
// results summary, with the bootstrap's own state.
#include "model/bootstrap/install.h"

#include "model/bootstrap/dialogue.h"

namespace ostrivel {

namespace {
class Bootstrap final : public BootstrapService {
 public:
  explicit Bootstrap(App& app) : app_(app) {}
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
