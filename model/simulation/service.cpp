// The simulator as the framework calls it: MODEL task -1 in simulation mode
// (the run with its abort window, then the simulated data text).
#include <string>

#include "framework/frmMain.h"
#include "model/modTALIV.h"
#include "model/simulation/frmAbort.h"
#include "model/simulation/install.h"
#include "model/simulation/simulate.h"

namespace ostrivel {

namespace {

// Formed anew at each call, so the likelihood options follow the framework's current state, such
// as whether a bootstrap runs.
SimulationState State(App& app) {
  return {{app.tal, Likelihood_Options(app.fw), app.ports, app.ModelMsg()}, app.random};
}

class Simulation final : public SimulationService {
 public:
  explicit Simulation(App& app) : app_(app) {}

  void ShowAbortWindow(const std::string& caption) override { Show_AbortWindow(app_, caption); }
  void CloseAbortWindow() override { Close_AbortWindow(app_); }
  void PlaceAbortWindow(long left, long top) override { Place_AbortWindow(app_, left, top); }

  SimulationOutcome Simulate_Data() override {
    SimulationOptions o;
    o.SimulateMode = app_.tal.SimulateMode;
    // Status text goes to panel 1 of the main form's stbMain5 status bar; the run itself sends
    // none during a bootstrap.
    o.Status = [this](const std::string& text) { Panel(1, text); };
    const SimulationRun r = ostrivel::Simulate_Data(State(app_), o);
    SimulationOutcome out;
    out.HatchSizeMissing = r.HatchSizeMissing;
    out.HatchDayMissing = r.HatchDayMissing;
    // The run's aborted flag is not passed on.
    out.Failed = !r.ok;
    return out;
  }

  void Write_Simulated_Data() override {
    auto& m = app_.tal;
    Show_AbortWindow(app_, "Abort writing output?");
    Panel(1, "One moment please while simulated data are consolidated for output ...");
    const std::string text = Simulated_Data_Text(
        m, app_.random, [this, &m](long b, long v, long y, bool written) {
          if (written)
            Panel(2, "Virtually writing the summary record for visit " + std::to_string(v) +
                         " of brood " + std::to_string(b) + " in year " + std::to_string(y));
          app_.ports.DoEvents();
          return !m.AbortRequested;
        });
    Close_AbortWindow(app_);
    Panel(1, "");
    Panel(2, "");
    // The text reaches the summary window through ReportText.
    app_.fw.ReportText = text;
    // The summary window shows it; its Save button saves it.
    app_.services.summary->Show_SimulatedData();
  }

 private:
  void Panel(int k, const std::string& text) { app_.Form<frmMain>().stbMain5.SetPanel(k, text); }

  App& app_;
};

}  // namespace

// Replaces any simulation service installed before.
void Install_Simulation(App& app) {
  app.services.simulation = std::make_unique<Simulation>(app);
}

}  // namespace ostrivel
