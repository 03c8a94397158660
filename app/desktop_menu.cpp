#include "app/desktop_menu.h"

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

}  // namespace ostrivel
