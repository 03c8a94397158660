// Stand-in for the model ranking window.
#include "framework/standin.h"
#include "multimodel/install.h"

namespace ostrivel {

namespace {
// Put in place of the ranking window's service.
class MultimodelStandIn final : public MultimodelService {
 public:
  explicit MultimodelStandIn(App& app) : app_(app) {}
  // Opening the ranking only reports that multi-model statistics are not available.
  void ShowRank() override { Report_NotAvailable(app_, "Multi-model statistics"); }
  // There is never a ranking window to return to, so nothing is done.
  void ReturnToRank() override {}

 private:
  App& app_;
};
}  // namespace

void Install_Multimodel(App& app) {
  app.services.multimodel = std::make_unique<MultimodelStandIn>(app);
}

}  // namespace ostrivel
