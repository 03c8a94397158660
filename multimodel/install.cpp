// The multi-model statistics subsystem's interface: the ranking window.
#include "multimodel/frmRank.h"
#include "multimodel/install.h"

namespace ostrivel {

namespace {
class Multimodel final : public MultimodelService {
 public:
  explicit Multimodel(App& app) : app_(app) {}
  // Showing the window loads it: its load adds the open algorithm data as
  // the first model.
  void ShowRank() override { app_.Form<frmRank>().Show(); }
  // Only a loaded window is returned to: touching a closed one would load it
  // and start a new table.
  void ReturnToRank() override {
    if (app_.IsLoaded<frmRank>()) app_.Form<frmRank>().Return_FromEditing();
  }

 private:
  App& app_;
};
}  // namespace

void Install_Multimodel(App& app) { app.services.multimodel = std::make_unique<Multimodel>(app); }

}  // namespace ostrivel
