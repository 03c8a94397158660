/*
 * Carries out the desktop's side of the menu and status ports by passing each call on to the App's
 * forms. frmMenu and frmInitialize are hidden, shown or unloaded, and frmMain's Application menu
 * and status bars are set. HideDataWindows, ShowDataWindows and HideOpenMenu first check IsLoaded.
 * HideMenu, ShowMenu and OfferReload go straight to Form<frmMenu>().
 */
#include "app/desktop_menu.h"

#include "framework/frmMain.h"
#include "framework/frmMenu.h"
#include "model/data/frmInitialize.h"

namespace ostrivel {

void DesktopMenuWindows::HideMenu() { app_.Form<frmMenu>().Hide(); }

void DesktopMenuWindows::ShowMenu() { app_.Form<frmMenu>().Show(); }

void DesktopMenuWindows::OfferReload() {
  frmMenu& menu = app_.Form<frmMenu>();
  menu.cmdLoadAlg.SetEnabled(true);
  menu.cmdInitialize.SetEnabled(true);
}

void DesktopMenuWindows::HideDataWindows() {
  if (app_.IsLoaded<frmMenu>()) app_.Form<frmMenu>().Hide();
  if (app_.IsLoaded<frmInitialize>()) app_.Form<frmInitialize>().Hide();
}

void DesktopMenuWindows::ShowDataWindows(bool menu, bool initialize) {
  if (menu && app_.IsLoaded<frmMenu>()) app_.Form<frmMenu>().Show();
  if (initialize && app_.IsLoaded<frmInitialize>()) app_.Form<frmInitialize>().Show();
}

void DesktopMenuWindows::CloseMenuWindows() {
  app_.UnloadForm<frmMenu>();
  app_.UnloadForm<frmInitialize>();
}

void DesktopMenuWindows::EnableApplicationMenu(bool enabled) {
  app_.Form<frmMain>().mnuApplication.SetEnabled(enabled);
}

void DesktopMenuWindows::HideOpenMenu() {
  if (app_.IsLoaded<frmMenu>()) app_.Form<frmMenu>().Hide();
}

namespace {
// bar must be 0 to 5 and picks stbMain0 to stbMain5 in that order; for example, bar 2 gives
// stbMain2.
rt::Control& Bar(frmMain& main, int bar) {
  rt::Control* bars[] = {&main.stbMain0, &main.stbMain1, &main.stbMain2,
                         &main.stbMain3, &main.stbMain4, &main.stbMain5};
  return *bars[bar];
}
}  // namespace

// The panel index goes unchanged to the chosen bar's own SetPanel.
void DesktopStatusTexts::SetPanel(int bar, int panel, const std::string& text) {
  Bar(app_.Form<frmMain>(), bar).SetPanel(panel, text);
}

void DesktopStatusTexts::ShowBar(int bar, bool visible) {
  Bar(app_.Form<frmMain>(), bar).SetVisible(visible);
}

}  // namespace ostrivel
