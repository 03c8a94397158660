#pragma once
// A menu port that writes down, in order, what the computation asks of the
// windows around it. A test adds the messages shown in between to the same
// log, so that the order the desktop needs can be checked.
#include <memory>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/menu_windows.h"

namespace ostrivel::testing {

class RecordingMenuWindows final : public MenuWindows {
 public:
  explicit RecordingMenuWindows(std::vector<std::string>& log) : log_(log) {}
  void HideMenu() override { log_.push_back("hide menu"); }
  void ShowMenu() override { log_.push_back("show menu"); }
  void OfferReload() override { log_.push_back("offer reload"); }
  void HideDataWindows() override { log_.push_back("hide data windows"); }
  void ShowDataWindows(bool menu, bool initialize) override {
    log_.push_back(std::string("show") + (menu ? " menu" : "") +
                   (initialize ? " initialisation" : ""));
  }
  void CloseMenuWindows() override { log_.push_back("close menu windows"); }
  void EnableApplicationMenu(bool enabled) override {
    log_.push_back(enabled ? "enable application menu" : "disable application menu");
  }
  void HideOpenMenu() override { log_.push_back("hide open menu"); }

 private:
  std::vector<std::string>& log_;
};

// Installs a recorder writing into `log` in place of the windows' behaviour.
inline void RecordMenuWindows(App& app, std::vector<std::string>& log) {
  app.SetMenuWindows(std::make_unique<RecordingMenuWindows>(log));
}

}  // namespace ostrivel::testing
