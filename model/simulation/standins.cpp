// Stand-ins for the simulator's draws and its output, and the abort window.
#include "framework/standin.h"
#include "model/modTALIV.h"
#include "model/simulation/install.h"

namespace ostrivel {

namespace {
class SimulationStandIn final : public SimulationService {
 public:
  explicit SimulationStandIn(App& app) : app_(app) {}
  void ShowAbortWindow(const std::string&) override {}
  void CloseAbortWindow() override {}
  SimulationOutcome Simulate_Data() override {
    app_.tal.SimHatchSizeMissing = false;
    app_.tal.SimHatchDayMissing = false;
    return {};
  }
  void Write_Simulated_Data() override { Report_NotAvailable(app_, "Simulating a data set"); }

 private:
  App& app_;
};
}  // namespace

void Install_Simulation(App& app) {
  app.services.simulation = std::make_unique<SimulationStandIn>(app);
}

}  // namespace ostrivel
