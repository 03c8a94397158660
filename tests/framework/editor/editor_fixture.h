#pragma once
// An initialised model of 34 parameters with algorithm data, and the editor
// opened as its callers open it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/application.h"
#include "app/wiring.h"
#include "framework/algo_editor.h"
#include "framework/frmAlgo.h"
#include "framework/frmEditVS.h"
#include "framework/frmMain.h"
#include "framework/frmMenu.h"
#include "framework/parameter_set.h"
#include "platform/runtime/palette.h"
#include "platform/testing/scripted_ports.h"
#include "tests/support/service_hooks.h"

namespace ostrivel::testing {

inline const long kBlack = rt::QBColor(0), kDarkBlue = rt::QBColor(1), kGreen = rt::QBColor(2),
                  kLightRed = rt::QBColor(12), kWhite = rt::QBColor(15),
                  kEditingGrey = rt::RGB(224, 224, 224);

using rt::testing::ProgramEnded;

// Scripted ports that also let a test look at the windows while an input box is up.
class PeekingPorts : public rt::testing::ScriptedPorts {
 public:
  std::string InputBox(const std::string& prompt, const std::string& title,
                       const std::string& defaultText) override {
    if (onInput) onInput();
    return ScriptedPorts::InputBox(prompt, title, defaultText);
  }
  std::function<void()> onInput;
};

// The fixture on a window host: the headless one, or Qt's.
template <class Host>
class EditorFixtureOn : public ::testing::Test {
 protected:
  EditorFixtureOn() {
    Wire(app);
    app.Form<frmMain>().Load();
    auto& fw = app.fw;
    // A model of 34 parameters, as after the initialisation window's Continue.
    const int n = 34;
    fw.NPar = n;
    fw.ParDescription.ReDim(0, n);
    Size_ParameterSet(app);
    app.Form<frmMain>().InitializeAlready = true;
    for (long i = 1; i <= 34; ++i) {
      fw.ParDescription(i) = "Parameter " + std::to_string(i);
      fw.ParFuse(i) = "~~";
    }
    fw.ParValue(1) = 1;
    fw.ParValue(3) = 2;
    fw.ParValue(5) = 0.25;
    fw.ParStep(5) = 0.05;
    fw.ParValue(6) = -1.5;
    fw.ParStep(6) = 0.1;
    fw.ConvergenceTC = 1e-4;
    fw.MaxIterations = 9999;
    fw.TerminalFreq = 10;
    fw.FileFreq = 0;
    fw.LogFileName = "minimize.vlg";
    fw.StepReductionFraction = 0.1;
    fw.AlgFileName = "/data/run1.alg";
    menu().Unload();
    menu().Show();
  }

  frmMain& main() { return app.Form<frmMain>(); }
  frmMenu& menu() { return app.Form<frmMenu>(); }
  frmAlgo& algo() { return app.Form<frmAlgo>(); }
  frmEditVS& editVS() { return app.Form<frmEditVS>(); }
  rt::Grid& grid() { return app.Form<frmAlgo>().grdVS; }

  // The main menu's "&Edit  algorithm data".
  void OpenFromMenu() { menu().cmdEditAlg.Click(); }
  // A caller with sections 4 to 9 locked (the covariance calculator, the ranking window).
  void LockOptions(int flag) {
    for (long i = 4; i <= 9; ++i) app.fw.EditSectionLocked(i) = static_cast<int16_t>(flag);
  }
  // Closing the editor with its Finish button, answering the closing message.
  void Finish() {
    ports.Msg("Just so you know", "Algorithm data, if changed, have been updated", rt::vbOK);
    algo().cmdFinish.Click();
  }

  // The user's double-click on a cell, as the grid reports it.
  void DoubleClick(int row, int col) {
    rt::Grid& g = grid();
    g.UserMouseDown(row, col);
    g.UserClick();
    g.UserDblClick();
  }
  // The user types into the cell editor and leaves it.
  void TypeAndLeave(const std::string& text) {
    algo().txtValue.UserSetText(text);
    algo().txtValue.LostFocus();
  }
  long Fore(int row, int col) { return grid().DrawnForeColor(row, col); }
  long Back(int row, int col) { return grid().DrawnBackColor(row, col); }
  std::string Cell(int row, int col) { return grid().TextMatrix(row, col); }

  PeekingPorts ports;
  Host host;
  Application app{ports, host};
};

using EditorFixture = EditorFixtureOn<rt::HeadlessHost>;

}  // namespace ostrivel::testing
