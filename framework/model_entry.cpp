#include "framework/model_entry.h"

#include "framework/frmMenu.h"

namespace ostrivel {

void MODEL(App& app, double& Objective, rt::Array<double>& P, rt::Array<double>& ParStep,
           rt::Array<std::string>& ParDescription, rt::Array<std::string>& ParFuse,
           int16_t& NPar, int32_t& NF, int32_t& NResiduals, rt::Array<double>& ModelGradient,
           rt::Array2<double>& ModelHessian, int32_t& NObs) {
  auto& s = app.services;
  auto& m = app.model;
  const ModelTask task{Objective, P, ParStep, ParDescription, ParFuse, NPar, NF, NResiduals, NObs};
  if (NF == 0) {
    s.data->Setup_Data(task);
  } else if (NF > 0) {
    s.likelihood->Evaluate_Model(task);
  } else if (NF == -1 && !m.SimulateMode) {
    s.summary->Build_Results_Summary(task);
  } else if (NF == -1) {
    m.AbortRequested = false;
    s.simulation->ShowAbortWindow("Abort randomizations?");
    const SimulationOutcome sim = s.simulation->Simulate_Data();
    s.simulation->CloseAbortWindow();
    // A warning for each series the simulation could not work out.
    auto warn = [&](const char* title, const char* firstLine) {
      app.ModelMsg().Show(std::string(firstLine) + rt::vbCrLf +
                              "Review your simulation choices during initialization to "
                              "overcome this limitation." +
                              rt::vbCrLf,
                          rt::vbCritical, title);
    };
    if (sim.HatchSizeMissing)
      warn("Warning: Simulations as a function of E[brood size@hatch] are invalid!",
           "A lack of clutch visits means the E[brood size@hatch] cannot be calculated for at "
           "least some broods.");
    if (sim.HatchDayMissing)
      warn("Warning: Simulations as a function of Hatch Day are invalid!",
           "A lack of data means that Hatch Day cannot be calculated for at least some broods.");
    // A run that failed or was aborted leaves no data set to write: the main
    // menu comes back at once.
    if (!m.AbortRequested && !sim.Failed)
      s.simulation->Write_Simulated_Data();
    else
      app.Menus().ShowMenu();
  }
  if (NF == -2) s.likelihood->Model_Derivatives(task, ModelGradient, ModelHessian);
  // NF = -2 without analytical derivatives (this model), and below: nothing.
}

void MODEL_On(App& app, double& Objective, rt::Array<double>& P, int32_t NF) {
  auto& fw = app.fw;
  MODEL(app, Objective, P, fw.ParStep, fw.ParDescription, fw.ParFuse, fw.NPar, NF,
        fw.NResiduals, fw.ModelGradient, fw.ModelHessian, fw.NObs);
}

void Show_ModelVersion(App& app) {
  app.fw.ModelName = "TALIV Survivorship Model";
  app.Form<frmMenu>().lblVersion.SetCaption(
      "Version: " + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
      std::to_string(kVersionRevision) + "   (Ostrivel developers)");
}

}  // namespace ostrivel
