#pragma once
// The desktop's side of the menu port: the main menu (frmMenu) and the
// initialisation window (frmInitialize) hidden, shown, enabled and closed as
// the computation asks. Wire installs it.
#include "framework/app.h"
#include "framework/menu_windows.h"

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

 private:
  App& app_;
};

}  // namespace ostrivel
