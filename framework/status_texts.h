#pragma once
// The status texts of a computation: what it is doing, written into the
// panels of the main window's status bars (stbMain0 .. stbMain5, panels from
// 1), and a bar shown while its texts matter. The computation says what it
// has to say through this port and never touches the window itself. Qt-free;
// the desktop installs the main window's bars (app/wiring.cpp), a headless
// run keeps the default, which drops the texts, and a test may install a
// recorder (App::SetStatusTexts).
#include <string>

namespace ostrivel {

class StatusTexts {
 public:
  virtual ~StatusTexts() = default;
  virtual void SetPanel(int bar, int panel, const std::string& text) = 0;
  virtual void ShowBar(int bar, bool visible) = 0;
};

// A run without windows: the texts go nowhere.
class NoStatusTexts final : public StatusTexts {
 public:
  void SetPanel(int, int, const std::string&) override {}
  void ShowBar(int, bool) override {}
};

}  // namespace ostrivel
