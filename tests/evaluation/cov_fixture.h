#pragma once
// An application on the headless host with a toy objective behind MODEL (and,
// when a test gives them, analytical derivatives), a parameter set as after
// initialisation and algorithm data, and helpers that script the covariance
// dialogue.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/wiring.h"
#include "evaluation/cov_report.h"
#include "evaluation/covariance.h"
#include "evaluation/frmCovData.h"
#include "evaluation/frmCovDisplay.h"
#include "evaluation/hessian.h"
#include "framework/frmAlgo.h"
#include "framework/frmMain.h"
#include "framework/frmMenu.h"
#include "framework/fuses.h"
#include "framework/parameter_set.h"
#include "platform/testing/scripted_ports.h"
#include "tests/support/service_hooks.h"

namespace ostrivel::testing {

using rt::testing::ScriptedPorts;
using Objective = std::function<double(const rt::Array<double>& P)>;

class CovFixture : public ::testing::Test {
 protected:
  CovFixture() {
    Wire(app);
    Hook<LikelihoodHook>(app).on.Evaluate_Model = [this](const ModelTask& t) {
      nfs.push_back(t.NF);
      vectors.push_back(t.P.vec());
      if (onEvaluate) onEvaluate();
      t.Objective = objective ? objective(t.P) : 0;
    };
    app.Form<frmMain>().Load();
  }

  // Values and steps (0 = fixed) of a freshly initialised parameter set,
  // fuse codes optional; the fuse groups built as the editor leaves them.
  void Parameters(const std::vector<double>& values, const std::vector<double>& steps,
                  const std::vector<std::string>& fuses = {}) {
    auto& fw = app.fw;
    fw.NPar = static_cast<int16_t>(values.size());
    fw.ParDescription.ReDim(0, fw.NPar);
    Size_ParameterSet(app);
    for (long i = 1; i <= fw.NPar; ++i) {
      const auto k = static_cast<std::size_t>(i - 1);
      fw.ParValue(i) = values[k];
      fw.ParStep(i) = steps[k];
      fw.ParDescription(i) = "Parameter " + std::to_string(i);
      if (k < fuses.size()) fw.ParFuse(i) = fuses[k];
    }
    fw.BayesPriorsOn = "off";
    fw.ModelCovConstant = 0.5f;
    Setup_Fuses(app);
    Pack_Adjustable(app);
    // As the menu command sizes them before a run.
    const long n = fw.NPar;
    fw.ModelHessian.ReDim(0, n, 0, n);
    fw.HessianMatrix.ReDim(0, n, 0, n);
    fw.InverseWork.ReDim(0, n, 0, n);
    fw.CholeskyWork.ReDim(0, n, 0, n);
    fw.ModelGradient.ReDim(0, n);
    fw.Gradient.ReDim(0, n);
    fw.GridValues.ReDim(0, n, 0, n, 0, 2);
    fw.CovResults.ReDim(0, n, 0, n, 0, 3);
  }

  // The state the calculator leaves before its grids: the centre, the free
  // list, the objective at the centre and the constant.
  void Centre(double covConstant = 2) {
    auto& fw = app.fw;
    for (long i = 1; i <= fw.NPar; ++i) {
      fw.CovValues(i) = fw.ParValue(i);
      fw.CovSteps(i) = fw.ParStep(i);
    }
    Make_FreeList(fw);
    fw.CovConstant = covConstant;
    fw.ObjValue = objective ? objective(fw.CovValues) : 0;
  }

  // The editor, opened by the calculator, is finished at once by the user.
  void FinishEditorWhenWaited() {
    ports.onWait = [this] { app.Form<frmAlgo>().cmdFinish.Click(); };
  }

  // Scripts a numerical run with the default factors, the constant 0.5 and
  // the given optimistic answer.
  void ScriptNumericalRun(int optimistic = rt::vbNo) {
    FinishEditorWhenWaited();
    ports.Msg("Covariance calculator", rt::vbNo)
        .Msg("Covariance calculator", rt::vbOK)
        .Msg("Just so you know", rt::vbOK)
        .Input("Covariance calculator", "1")
        .Input("Covariance calculator", "0.1")
        .Input("Covariance calculator", "0.01")
        .Msg("Covariance calculator", rt::vbYes)
        .Input("Enter constant", "0.5")
        .Msg("Calculate optimistic SEs only?", optimistic);
  }

  std::string Panel(int i) { return app.Form<frmMain>().stbMain5.Props().panels[i - 1]; }
  std::string Pane() { return app.Form<frmCovData>().rtbCovData.Props().text; }
  frmCovData& data() { return app.Form<frmCovData>(); }
  frmCovDisplay& display() { return app.Form<frmCovDisplay>(); }
  frmMenu& menu() { return app.Form<frmMenu>(); }
  frmMain& main() { return app.Form<frmMain>(); }

  ScriptedPorts ports;
  rt::HeadlessHost host;
  Application app{ports, host};
  Objective objective;
  std::function<void()> onEvaluate;
  std::vector<int32_t> nfs;
  std::vector<std::vector<double>> vectors;
};

// The lines of a text with CR LF line ends (the last line end ends the last line).
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t eol = text.find("\r\n", start);
    if (eol == std::string::npos) {
      if (start < text.size()) out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, eol - start));
    start = eol + 2;
  }
}

}  // namespace ostrivel::testing
