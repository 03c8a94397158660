#pragma once
// A fresh application on the headless window host with scripted ports,
// started as the program starts.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/wiring.h"
#include "framework/frmMain.h"
#include "framework/frmMenu.h"
#include "framework/parameter_set.h"
#include "platform/testing/scripted_ports.h"
#include "tests/support/menu_states.h"
#include "tests/support/service_hooks.h"

namespace ostrivel::testing {

using rt::testing::ProgramEnded;
using rt::testing::ScriptedPorts;

class AppFixture : public ::testing::Test {
 protected:
  AppFixture() {
    Wire(app);
    app.Form<frmMain>().Load();
  }
  frmMain& main() { return app.Form<frmMain>(); }
  frmMenu& menu() { return app.Form<frmMenu>(); }

  // A model of `n` parameters, as after the initialisation window's Continue.
  void Initialised(int n = 34) {
    auto& fw = app.fw;
    fw.NPar = static_cast<int16_t>(n);
    fw.ParDescription.ReDim(0, n);
    Size_ParameterSet(app);
    main().InitializeAlready = true;
    menu().Unload();
    menu().Show();
  }

  std::string Enabled() { return MenuButtonStates(menu()); }

  ScriptedPorts ports;
  rt::HeadlessHost host;
  Application app{ports, host};
};

}  // namespace ostrivel::testing
