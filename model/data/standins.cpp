// The model data subsystem's interface: the model set-up (task 0), the
// default algorithm values and the initialisation window.
#include "model/data/frmInitialize.h"
#include "model/data/install.h"
#include "model/data/model_data.h"

namespace ostrivel {

namespace {
class ModelData final : public ModelDataService {
 public:
  explicit ModelData(App& app) : app_(app) {}
  void Setup_Data(const ModelTask& t) override {
    // The settings come from the initialisation window unless a caller
    // without windows has given them (Initialize_Model); the bootstrap's
    // re-reads take none.
    if (!app_.fw.InBootstrap && !app_.tal.SettingsFromCaller)
      app_.tal.Settings = app_.Form<frmInitialize>().Settings();
    ostrivel::Setup_Data(app_, t.Objective, t.P, t.ParStep, t.ParDescription, t.ParFuse, t.NPar,
                         t.NF, t.NResiduals, t.NObs);
  }
  void Set_Default_AlgValues() override { ostrivel::Set_Default_AlgValues(app_); }
  void ShowInitialize() override { app_.Form<frmInitialize>().Show(); }

 private:
  App& app_;
};
}  // namespace

void Install_ModelData(App& app) { app.services.data = std::make_unique<ModelData>(app); }

}  // namespace ostrivel
