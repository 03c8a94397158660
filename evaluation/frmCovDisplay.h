#pragma once
// The chooser that follows a covariance calculation: it explains how to read
// the results and offers to show the report on screen, to save it as the
// covariance file, and to finish.
#include "framework/app.h"
#include "platform/runtime/ui.h"

namespace ostrivel {

class frmCovDisplay : public rt::Form {
 public:
  explicit frmCovDisplay(App& app);

  rt::Control lblCovDisplay, txtExplain, cmdScreen, cmdFile, cmdFinish;

  void Focus_Choice();
  void cmdScreen_Click();
  void cmdFile_Click();
  void cmdFinish_Click();
  // Writes the pane's text, with one save header pair for path in front, to
  // path (what the save button does once its dialog has a name). False, the
  // user told where and why and the pane as it was, when it cannot be written.
  bool Save_CovarianceFile(const std::string& path);

 protected:
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;

 private:
  App& app_;
};

// The save dialog's filter for the algorithm file's base name.
std::string CovFile_Filter(const std::string& AlgBaseName);

}  // namespace ostrivel
