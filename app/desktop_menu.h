#pragma once
// The desktop's side of the menu port: the main menu (frmMenu) and the
// initialisation window (frmInitialize) hidden, shown, enabled and closed as
// the computation asks, and the main window's status bars written. Wire
// installs both.
#include "framework/app.h"
#include "framework/menu_windows.h"
#include "framework/status_texts.h"

namespace ostrivel {

class DesktopMenuWindows final : public MenuWindows {
 public:
  explicit DesktopMenuWindows(App& app) : app_(app) {}
  // The menu as any use of it: created again when closed.
  void HideMenu() override;
  void ShowMenu() override;
  // "&Load algorithm data" and "&Initialize model" enabled.
  void OfferReload() override;
  // Only windows that are open are touched.
  void HideDataWindows() override;
  void ShowDataWindows(bool menu, bool initialize) override;
  // Closing a window that is not open does nothing.
  void CloseMenuWindows() override;
  void EnableApplicationMenu(bool enabled) override;
  void HideOpenMenu() override;

 private:
  App& app_;
};

// The desktop's side of the status port: the main window's status bars.
class DesktopStatusTexts final : public StatusTexts {
 public:
  explicit DesktopStatusTexts(App& app) : app_(app) {}
  void SetPanel(int bar, int panel, const std::string& text) override;
  void ShowBar(int bar, bool visible) override;

 private:
  App& app_;
};

}  // namespace ostrivel
