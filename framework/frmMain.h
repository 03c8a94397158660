#pragma once
// The main window: the multiple-document parent, its menu bar, its six status
// bars, the start-up state and the quit dialogue.
#include "framework/app.h"
#include "platform/runtime/ui.h"

namespace ostrivel {

class frmMain : public rt::Form {
 public:
  explicit frmMain(App& app);

  bool InitializeAlready = false;

  // Menu bar.
  rt::Control mnuApplication, mnuMenu, mnuSep1, mnuExit;
  rt::Control mnuBayesianInt, mnuInterruptBayes, mnuMLInt, mnuInterruptML;
  rt::Control mnuWindow, mnuCascade, mnuTileHorizontal, mnuTileVertical, mnuArrangeIcons;
  rt::Control mnuDefaultNames, mnuWisdom, mnuAbout, mnuCredits;
  // Status bars, top to bottom.
  rt::Control stbMain5, stbMain4, stbMain3, stbMain2, stbMain1, stbMain0;

  void mnuMenu_Click();
  void mnuExit_Click();
  void mnuCascade_Click();
  void mnuTileHorizontal_Click();
  void mnuTileVertical_Click();
  void mnuArrangeIcons_Click();
  void mnuInterruptBayes_Click();
  void mnuInterruptML_Click();
  void mnuDefaultNames_Click();
  void mnuWisdom_Click();
  void mnuCredits_Click();

 protected:
  void Form_Load() override;  // MDIForm_Load
  void Form_Unload(int& Cancel) override;  // MDIForm_Unload

 private:
  App& app_;
};

// The quit dialogue. Returns false when the user did not confirm; otherwise
// saves what the user asks for, closes the log and ends the program (it does
// not return). savePriors is the priors writer of the calling window; a
// priors save that does not happen (false: failed or cancelled) stops the
// quitting, as an algorithm data save that does not happen does.
bool Run_QuitDialogue(App& app, const std::function<bool()>& savePriors);
bool Run_QuitDialogue(App& app);

}  // namespace ostrivel
