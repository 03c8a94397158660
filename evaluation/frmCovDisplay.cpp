#include "evaluation/frmCovDisplay.h"

#include "evaluation/cov_report.h"
#include "evaluation/frmCovData.h"
#include "framework/controls.h"
#include "framework/cov_file.h"
#include "framework/frmMain.h"
#include "framework/frmMenu.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"

namespace ostrivel {

using namespace design;

namespace {
const char* const kExplanation[] = {
    "If the results for numerically calculated SEs etc. are similar for all three grids,",
    " then the model's behaviour can be considered to be 'close-to-linear' and the",
    " uncertainty around the parameter estimates can be considered to be",
    " represented by a normal distribution.  Else the SEs etc. are probably",
    " inaccurate and parameter uncertainty is more difficult to interpret.  This",
    " problem tends to diminish as sample size increases and the central limit",
    " theorem starts to apply.  Alternatively, you can choose the option 'Evaluate",
    " estimates' from the Main Menu, then use maximum-likelihood or Bayesian",
    " utilities to evaluate parameter uncertainty.",
};

rt::ControlProps ExplainBox() {
  rt::ControlProps p = Box(120, 600, 3660, 4140);
  p.multiLine = true;
  p.locked = true;
  return p;
}
}  // namespace

frmCovDisplay::frmCovDisplay(App& app)
    : rt::Form(app.host, "frmCovDisplay", Kind::MdiChild, "Covariance data", 11000, 1200, 4020,
               6780),
      lblCovDisplay(*this, "lblCovDisplay", rt::CtlKind::Label,
                    Text("Calculation completed. Do you wish to:", 120, 120, 3660, 420)),
      txtExplain(*this, "txtExplain", rt::CtlKind::TextBox, ExplainBox()),
      cmdScreen(*this, "cmdScreen", rt::CtlKind::CommandButton,
                Button("Display results on &screen", 120, 4860, 3660, 435)),
      cmdFile(*this, "cmdFile", rt::CtlKind::CommandButton,
              Button("Save &covariance results as...", 120, 5340, 3660, 435,
                     "Saves the (possibly edited) covariance output")),
      cmdFinish(*this, "cmdFinish", rt::CtlKind::CommandButton,
                Button("&Finish display", 120, 5820, 3660, 435)),
      app_(app) {
  cmdScreen.Click = [this] { cmdScreen_Click(); };
  cmdFile.Click = [this] { cmdFile_Click(); };
  cmdFinish.Click = [this] { cmdFinish_Click(); };
}

void frmCovDisplay::Form_Load() {
  app_.UnloadForm<frmMenu>();
  // The chooser holds the way out of the display: clicking into the report
  // never buries it.
  app_.Form<frmCovData>().KeepInFront(*this);
  Move(11000, 1200);
  lblCovDisplay.SetCaption(app_.fw.CovJustCalculated == "1"
                               ? "Calculation completed. Do you wish to:"
                               : "Do you wish to:");
  Show();
  ZOrder(0);
  cmdFile.SetEnabled(false);
  std::string text;
  for (const char* part : kExplanation) text += part;
  txtExplain.SetText(text);
  Focus_Choice();
}

// Runs once the chooser is visible, since it moves the focus.
void frmCovDisplay::Focus_Choice() {
  cmdScreen.SetFocus();
  app_.Form<frmMain>().stbMain5.SetPanel(1, "");
  app_.ports.DoEvents();
}

void frmCovDisplay::cmdScreen_Click() {
  cmdScreen.SetEnabled(false);
  Collate_CovOutput(app_);
  cmdFile.SetEnabled(true);
}

std::string CovFile_Filter(const std::string& AlgBaseName) {
  return std::string("All files (*.*)|*.*|") + "Covariance files (*.cov)|*.cov|" +
         "Named for algorithm file (" + AlgBaseName + ".*)|" + AlgBaseName + ".*|";
}

// The covariance file: the pane's text with one save header pair in front,
// as plain text. Cancel ends the save quietly and changes nothing; a file
// that cannot be written is reported with its path and the reason, and the
// pane keeps the text it had.
void frmCovDisplay::cmdFile_Click() {
  auto& fw = app_.fw;
  rt::FileDialogRequest rq;
  rq.save = true;
  rq.title = "Save covariance data in...";
  rq.overwritePrompt = true;
  rq.filter = CovFile_Filter(fw.AlgBaseName);
  rq.filterIndex = 3;
  rq.fileName = rt::DateTimeName(app_.ports.Now()) + ".cov";
  std::string path;
  try {
    path = rt::ShowSave(app_.ports, rq);
  } catch (const rt::CancelError&) {
    return;
  }
  Save_CovarianceFile(path);
}

bool frmCovDisplay::Save_CovarianceFile(const std::string& path) {
  rt::Control& pane = app_.Form<frmCovData>().rtbCovData;
  const std::string before = pane.Text();
  pane.SetText(cov_file::File_Text(before, path));
  try {
    cov_file::Write(path, before);
    return true;
  } catch (const rt::RuntimeError& e) {
    pane.SetText(before);
    Report_CovarianceFileFailure(app_, path, e.what());
    return false;
  }
}

void frmCovDisplay::cmdFinish_Click() { Unload(); }

// Finish and closing the chooser end the covariance display: both windows
// close and the main menu comes back.
void frmCovDisplay::Form_Unload(int& Cancel) {
  (void)Cancel;
  app_.UnloadForm<frmCovData>();
  app_.Form<frmMenu>().Show();
  app_.Form<frmMain>().mnuApplication.SetEnabled(true);
  app_.Form<frmMain>().stbMain5.SetPanel(1, "");
  app_.ports.DoEvents();
}

}  // namespace ostrivel
