#pragma once
// Workbook fixtures (tests/fixtures/xls) and a fresh application whose
// program folder is an empty folder of its own.
//
// The workbooks were written once by tests/fixtures/xls/make_fixtures.py
// with Debian's python3-xlwt 1.3.0 (broods.xls, narrow.xls); the damaged
// ones are cut, random or patched copies made by the same script. The
// expected text copies broods_Data.dat and broods_Pilot.dat were typed by
// hand from the layout of the brood survival data file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/application.h"
#include "app/wiring.h"
#include "framework/frmMain.h"
#include "platform/testing/scripted_ports.h"

namespace ostrivel::testing {

inline std::string XlsFixture(const std::string& name) {
  return std::string(OSTRIVEL_FIXTURES) + "/xls/" + name;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class XlsAppFixture : public ::testing::Test {
 protected:
  XlsAppFixture() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "ostrivel_xls_" + std::to_string(::getpid()) + "_" +
                       info->test_suite_name() + "_" + info->name();
    for (char& ch : name)
      if (ch == '/') ch = '_';
    folder_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    ports.programFolder = folder_.string();
    Wire(app);
    app.Form<frmMain>().Load();
  }
  ~XlsAppFixture() override { std::filesystem::remove_all(folder_); }

  // The files now in the program folder.
  std::vector<std::string> FolderFiles() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder_))
      out.push_back(e.path().filename().string());
    return out;
  }

  std::filesystem::path folder_;
  rt::testing::ScriptedPorts ports;
  rt::HeadlessHost host;
  Application app{ports, host};
};

}  // namespace ostrivel::testing
