/*
 * Each test builds an Application over ScriptedPorts and a HeadlessHost, loads frmMain, and gets a
 * scratch folder named from the process id and the test's name. The folder is emptied when the
 * fixture is built and removed when it is destroyed. Initialised puts the framework in the state
 * of a model of n parameters with the menu open. The other helpers store priors, move raw bytes in
 * and out of the folder, reach the forms, and read the last message box from the ports'
 * transcript.
 */
#pragma once
// A fresh application on the headless host with scripted ports, a model of a
// few parameters as after initialisation and algorithm data, and helpers for
// priors files in a scratch folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/application.h"
#include "app/wiring.h"
#include "framework/frmMain.h"
#include "framework/frmMenu.h"
#include "framework/parameter_set.h"
#include "platform/testing/scripted_ports.h"
#include "priors/frmLoadPriors.h"
#include "priors/frmSetPriors.h"
#include "priors/prior_file.h"

namespace ostrivel::testing {

using rt::testing::ProgramEnded;
using rt::testing::ScriptedPorts;

class PriorsFixture : public ::testing::Test {
 protected:
  PriorsFixture() {
    Wire(app);
    app.Form<frmMain>().Load();
    // Adding the process id and the test name keeps separate processes and separate tests out of
    // each other's files. Calling remove_all first clears anything an earlier run left behind.
    dir = std::filesystem::temp_directory_path() /
          ("ostrivel_priors_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~PriorsFixture() override { std::filesystem::remove_all(dir); }

  // A model of n parameters with algorithm data, the menu showing.
  void Initialised(int n) {
    auto& fw = app.fw;
    fw.NPar = static_cast<int16_t>(n);
    // The lower bound is 0 and the loop below fills only indices 1 to n, so index 0 stays unused.
    fw.ParDescription.ReDim(0, n);
    Size_ParameterSet(app);
    for (long i = 1; i <= n; ++i) fw.ParDescription(i) = "Description " + std::to_string(i);
    fw.AlgFileName = "/tmp/model.alg";
    main().InitializeAlready = true;
    // The menu is unloaded and shown again only after InitializeAlready is set, so it opens in
    // that state.
    menu().Unload();
    menu().Show();
  }

  void SetPrior(long i, const std::string& type, double p1, double p2,
                const std::string& p3 = "Unused", const std::string& p4 = "Unused") {
    Store_Prior(app, i, {type, p1, p2, p3, p4});
  }

  std::string Path(const std::string& name) const { return (dir / name).string(); }
  std::string Write(const std::string& name, const std::string& text) const {
    // Binary mode keeps \r\n and \n exactly as the test wrote them, so the tests can compare files
    // byte for byte.
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  frmMain& main() { return app.Form<frmMain>(); }
  frmMenu& menu() { return app.Form<frmMenu>(); }
  frmLoadPriors& entry() { return app.Form<frmLoadPriors>(); }
  frmSetPriors& setting() { return app.Form<frmSetPriors>(); }
  std::string Panel1_2() { return main().stbMain1.Props().panels[1]; }
  const rt::testing::Shown& LastMessage() {
    for (auto it = ports.transcript.rbegin(); it != ports.transcript.rend(); ++it)
      if (it->kind == rt::testing::Shown::Message) return *it;
    // If no message was shown, this returns an empty Message entry of style 0. It is static so
    // that the returned reference stays valid.
    static rt::testing::Shown none{rt::testing::Shown::Message, "", "", 0, {}};
    return none;
  }

  // ports and host are declared before app because app is built from them, and members are
  // initialised in declaration order.
  ScriptedPorts ports;
  rt::HeadlessHost host;
  Application app{ports, host};
  std::filesystem::path dir;
};

}  // namespace ostrivel::testing
