// Stand-in for the single-model results summary.
#include "framework/standin.h"
#include "model/summary/install.h"

namespace ostrivel {

namespace {
// Install_Summary puts in a summary service whose Build_Results_Summary ignores the task and only
// reports, through Report_NotAvailable, that the single model results summary is not available.
class SummaryStandIn final : public SummaryService {
 public:
  explicit SummaryStandIn(App& app) : app_(app) {}
  void Build_Results_Summary(const ModelTask&) override {
    Report_NotAvailable(app_, "The single model results summary");
  }

 private:
  App& app_;
};
}  // namespace

void Install_Summary(App& app) { app.services.summary = std::make_unique<SummaryStandIn>(app); }

}  // namespace ostrivel
