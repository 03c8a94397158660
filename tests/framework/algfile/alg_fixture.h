#pragma once
// A started application with a model of a given size, and helpers for the
// algorithm data files the tests read and write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/application.h"
#include "app/wiring.h"
#include "framework/alg_file.h"
#include "framework/frmMain.h"
#include "framework/frmMenu.h"
#include "framework/parameter_set.h"
#include "platform/testing/scripted_ports.h"

namespace ostrivel::testing {

using rt::testing::ProgramEnded;
using rt::testing::ScriptedPorts;

// Records, for every message box, whether the main menu was visible then.
class WatchingPorts : public ScriptedPorts {
 public:
  int MsgBox(const std::string& prompt, int style, const std::string& title) override {
    menuVisible.push_back(app && app->IsLoaded<frmMenu>() && app->Form<frmMenu>().VisibleState());
    return ScriptedPorts::MsgBox(prompt, style, title);
  }
  App* app = nullptr;
  std::vector<bool> menuVisible;
};

class AlgFixture : public ::testing::Test {
 protected:
  AlgFixture() {
    ports.app = &app;
    Wire(app);
    app.Form<frmMain>().Load();
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("ostrivel_alg_" + std::string(::testing::UnitTest::GetInstance()
                                              ->current_test_info()
                                              ->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~AlgFixture() override { std::filesystem::remove_all(dir_); }

  frmMain& main() { return app.Form<frmMain>(); }
  frmMenu& menu() { return app.Form<frmMenu>(); }

  // A model of n parameters, as after the initialisation window's Continue.
  void Model(int n) {
    auto& fw = app.fw;
    fw.NPar = static_cast<int16_t>(n);
    fw.ParDescription.ReDim(0, n);
    Size_ParameterSet(app);
    main().InitializeAlready = true;
    menu().Unload();
    menu().Show();
  }

  static std::string Fixture(const std::string& name) {
    return std::string(OSTRIVEL_FIXTURES) + "/alg/" + name;
  }
  std::string Temp(const std::string& name) const { return (dir_ / name).string(); }

  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // Reads the file at path as the menu's load does after its dialog.
  void Read(const std::string& path) {
    app.fw.AlgFileName = path;
    Load_Alg(app);
  }
  // Writes with the given writer, the save dialog answered with path.
  void Write(const std::string& path, AlgWriter writer = AlgWriter::Menu) {
    ports.Save(path);
    Save_Alg(app, writer);
  }

  WatchingPorts ports;
  rt::HeadlessHost host;
  Application app{ports, host};

 private:
  std::filesystem::path dir_;
};

}  // namespace ostrivel::testing
