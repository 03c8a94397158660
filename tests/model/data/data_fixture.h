#pragma once
// A fresh application on the headless host with scripted ports, and helpers
// to write small brood survival data files and read them.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/wiring.h"
#include "framework/frmMain.h"
#include "framework/frmMenu.h"
#include "model/data/frmInitialize.h"
#include "model/data/model_data.h"
#include "platform/testing/scripted_ports.h"

namespace ostrivel::testing {

using rt::testing::ProgramEnded;
using rt::testing::ScriptedPorts;

inline std::string Fixture(const std::string& name) {
  return std::string(OSTRIVEL_FIXTURES) + "/data/" + name;
}

// A text right-justified in w columns.
inline std::string RJ(const std::string& s, std::size_t w) {
  return s.size() >= w ? s : std::string(w - s.size(), ' ') + s;
}

// One record in the writers' layout; a code shorter than 8 is right-justified.
inline std::string Rec(int year, const std::string& code, const std::string& day,
                       const std::string& hatch, const std::string& age, const std::string& count,
                       std::initializer_list<std::string> covs = {}) {
  std::string line = RJ(std::to_string(year), 8) + "," + RJ(code, 8) + "," + RJ(day, 8) + "," +
                     RJ(hatch, 8) + "," + RJ(age, 8) + "," + RJ(count, 8);
  for (const auto& c : covs) line += "," + RJ(c, 12);
  return line;
}
inline std::string Rec(int year, const std::string& code, int day, int hatch, int age, int count,
                       std::initializer_list<std::string> covs = {}) {
  return Rec(year, code, std::to_string(day), std::to_string(hatch), std::to_string(age),
             std::to_string(count), covs);
}
inline std::string Header(std::initializer_list<std::string> names = {}) {
  std::string h = "    Year,    Code,    DofY,HatchDay,BroodAge,   #EorJ";
  for (const auto& n : names) h += "," + RJ(n, 12);
  return h;
}

// Scripted ports that also let a test look at the windows while a message
// box is on screen.
class SpyPorts : public ScriptedPorts {
 public:
  int MsgBox(const std::string& prompt, int style, const std::string& title) override {
    if (onMsg) onMsg(title);
    return ScriptedPorts::MsgBox(prompt, style, title);
  }
  std::function<void(const std::string& title)> onMsg;
};

class DataFixture : public ::testing::Test {
 protected:
  DataFixture() {
    Wire(app);
    app.Form<frmMain>().Load();
  }
  ~DataFixture() override {
    for (const auto& f : temp_) std::remove(f.c_str());
  }

  frmMain& main() { return app.Form<frmMain>(); }
  frmMenu& menu() { return app.Form<frmMenu>(); }
  frmInitialize& init() { return app.Form<frmInitialize>(); }

  // A temporary data file with these lines (CR LF endings).
  std::string Write(const std::vector<std::string>& lines) {
    const std::string path = ::testing::TempDir() + "ostrivel_data_" +
                             std::to_string(temp_.size()) + "_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                             ".dat";
    std::ofstream out(path, std::ios::binary);
    for (const auto& l : lines) out << l << "\r\n";
    temp_.push_back(path);
    return path;
  }

  // The reader's settings for a plain read of `path`.
  void Settings(const std::string& path, int first = 1995, int last = 1995, int nCov = 0) {
    auto& m = app.tal;
    m.FirstYear = static_cast<int16_t>(first);
    m.LastYear = static_cast<int16_t>(last);
    m.NCov = static_cast<int16_t>(nCov);
    m.CensorEggs = m.CensorJuveniles = false;
    app.fw.DataFileName = path;
    m.DataFileExt = path.size() >= 3 ? path.substr(path.size() - 3) : path;
    m.ReadOriginalData = true;
    m.ReadBootData = false;
    app.fw.InBootstrap = false;
  }
  bool Read() {
    bool ok = false;
    // Read as the set-up reads: a bootstrap read while the framework is in one.
    Read_Data_File(app, ok, DataReadOptions{.Bootstrap = app.fw.InBootstrap});
    return ok;
  }
  bool Read(const std::string& path, int first = 1995, int last = 1995, int nCov = 0) {
    Settings(path, first, last, nCov);
    return Read();
  }

  SpyPorts ports;
  rt::HeadlessHost host;
  Application app{ports, host};

 private:
  std::vector<std::string> temp_;
};

}  // namespace ostrivel::testing
