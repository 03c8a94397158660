#pragma once
// The windows around a computation: the main menu and the initialisation
// window. The readers put them out of the way while their messages or a
// spreadsheet conversion are on screen and bring them back afterwards, a
// failed read of an algorithm data file gives the user the menu's way to
// try again, and the bootstrap closes both while it runs (with the main
// window's Application menu disabled). The computation
// says what it needs through this port and never touches the windows itself.
// Qt-free; the desktop installs the windows' behaviour (app/wiring.cpp), a
// headless run keeps the default, which does nothing, and a test may install
// its own (App::SetMenuWindows).
namespace ostrivel {

class MenuWindows {
 public:
  virtual ~MenuWindows() = default;
  // Around a message of the algorithm data file's reader: the main menu is
  // hidden while the message shows and shown again when the user closes it.
  virtual void HideMenu() = 0;
  virtual void ShowMenu() = 0;
  // After a failed read of an algorithm data file: the user may load another
  // file or initialise the model again.
  virtual void OfferReload() = 0;
  // Around a message or the spreadsheet conversion of the data reader and the
  // model set-up: the main menu and the initialisation window are hidden
  // where open, and shown again afterwards, each where asked and open.
  virtual void HideDataWindows() = 0;
  virtual void ShowDataWindows(bool menu, bool initialize) = 0;
  // The bootstrap's start: the main menu and the initialisation window closed.
  virtual void CloseMenuWindows() = 0;
  // The main window's "&Application" menu, disabled while a run that must
  // not be left goes on (the bootstrap) and enabled again at its end.
  virtual void EnableApplicationMenu(bool enabled) = 0;
  // The main menu hidden where it is open (the priors file's notice).
  virtual void HideOpenMenu() = 0;
};

// A run without windows: nothing to hide, show or close.
class NoMenuWindows final : public MenuWindows {
 public:
  void HideMenu() override {}
  void ShowMenu() override {}
  void OfferReload() override {}
  void HideDataWindows() override {}
  void ShowDataWindows(bool, bool) override {}
  void CloseMenuWindows() override {}
  void EnableApplicationMenu(bool) override {}
  void HideOpenMenu() override {}
};

}  // namespace ostrivel
