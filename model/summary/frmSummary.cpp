/*
 * Shows the results summary, or in simulation mode the simulated data text, in a rich-text pane
 * with one save button above it. SimulateMode picks the button caption, the save dialog's title,
 * filter and extension, and whether a header goes in. Show_SummaryText shows the form if needed
 * and puts the caret at the end of the new text. Save_Summary writes the pane's text as plain
 * text. Closing the form brings the menu back unless the summary is still running.
 */
#include "model/summary/frmSummary.h"

#include "framework/controls.h"
#include "framework/frmMain.h"
#include "framework/frmMenu.h"
#include "framework/report_save.h"
#include "model/modTALIV.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"

namespace ostrivel {

namespace {
constexpr long kButtonHeight = 375;
constexpr double kFontSize = 9;
constexpr long kRightMargin = 128000;
}  // namespace

frmSummary::frmSummary(App& app)
    : rt::Form(app.host, "frmSummary", Kind::MdiChild, "Brood survival results summary", 500,
               500, 14000, 10010),
      cmdSaveSummary(*this, "cmdSaveSummary", rt::CtlKind::CommandButton,
                     design::Button("Save results summary as...", 0, 0, 13880, kButtonHeight,
                                    "Saves the (possibly edited) output appearing in the textbox "
                                    "below")),
      rtbOut(*this, "rtbOut", rt::CtlKind::RichText,
             [] {
               rt::ControlProps p = design::Box(0, 360, 13880, 9235);
               p.fontName = "Courier New";
               p.fontSize = kFontSize;
               p.multiLine = true;
               p.rightMargin = kRightMargin;
               return p;
             }()),
      app_(app) {
  cmdSaveSummary.Click = [this] { cmdSaveSummary_Click(); };
}

void frmSummary::Form_Load() {
  cmdSaveSummary.SetCaption(app_.model.SimulateMode ? "Save simulated data as..."
                                                    : "Save results summary as...");
  Move(500, 500, 14000, 10010);
  cmdSaveSummary.SetWidth(Width() - 120);
  // The pane fills the height below the button less 400: with the form's 10010 and a 375 button
  // that gives 9235, the design height.
  rtbOut.Move(0, 360, Width() - 120, Height() - cmdSaveSummary.Height() - 400);
  rtbOut.SetFont("Courier New", kFontSize, false);
}

void frmSummary::Fit_Controls() {
  if (!IsLoaded()) return;
  cmdSaveSummary.SetWidth(Width() - 120);
  const long h = Height() - cmdSaveSummary.Height() - 400;
  // A form shrunk below the button height plus 400 would give a height of zero or less, so the
  // pane keeps its old height.
  if (h > 0) rtbOut.SetHeight(h);
  rtbOut.SetWidth(Width() - 120);
  // The font is set again on every resize, as in Form_Load.
  rtbOut.SetFont("Courier New", kFontSize, false);
}

void frmSummary::cmdSaveSummary_Click() {
  auto& fw = app_.fw;
  const bool sim = app_.model.SimulateMode;
  rt::FileDialogRequest rq;
  rq.save = true;
  rq.overwritePrompt = true;
  rq.fileName = "";
  if (sim) {
    rq.title = "Save simulated data in...";
    rq.filter = "All Files (*.*)|*.*|Simulated data files (*.sim)|*.sim";
    // Index 2 preselects the .sim filter.
    rq.filterIndex = 2;
  } else {
    rq.title = "Save results summary in (*.vsr)...";
    rq.filter = std::string("All Files (*.*)|*.*|") + "Output files (*.vsr)|*.vsr|" +
                "Named for algorithm file (" + fw.AlgBaseName + ".*)|" + fw.AlgBaseName + ".*|";
    // Index 3 preselects the filter named for the algorithm file's base name.
    rq.filterIndex = 3;
  }
  std::string path;
  try {
    path = rt::ShowSave(app_.ports, rq);
  } catch (const rt::CancelError&) {
    // Cancelling the dialog saves nothing.
    return;
  }
  const std::string ext = sim ? ".sim" : ".vsr";
  // The extension is added only when the path's last four characters differ from it, so "out.txt"
  // becomes "out.txt.vsr".
  if (rt::Right(path, 4) != ext) path += ext;
  Save_Summary(path);
}

bool frmSummary::Save_Summary(const std::string& path) {
  const bool sim = app_.model.SimulateMode;
  const std::string before = rtbOut.Text();
  // The header becomes part of the pane's text: a second save puts its own
  // above the first.
  const std::string text =
      sim ? before : std::string(kSaveHeader) + path + rt::vbCrLf + rt::vbCrLf + before;
  rtbOut.SetText(text);
  try {
    Save_PlainText(path, text);
    return true;
  } catch (const rt::RuntimeError& e) {
    // Programming errors propagate; only other run-time errors are reported to the user here.
    rt::RethrowProgrammingError(e);
    // Puts back the pane's text from before the failed save, header removed.
    rtbOut.SetText(before);
    app_.ports.MsgBox((sim ? "The simulated data could not be saved in "
                           : "The results summary could not be saved in ") +
                          path + rt::vbCrLf + rt::vbCrLf + e.what(),
                      rt::vbExclamation,
                      sim ? "Save simulated data in..." : "Save results summary in (*.vsr)...");
    return false;
  }
}

void frmSummary::Form_Unload(int& Cancel) {
  (void)Cancel;
  // While the summary still asks its questions, nothing may start from the
  // menu: it comes back when the summary ends.
  if (app_.tal.SummaryRunning) return;
  Restore_MenuAfterSummary(app_);
}

void Restore_MenuAfterSummary(App& app) {
  frmMenu& menu = app.Form<frmMenu>();
  menu.Show();
  menu.Apply_ButtonSet();
  menu.cmdUserSummary.SetFocus();
}

void Show_SummaryText(App& app, const std::string& text) {
  frmSummary& f = app.Form<frmSummary>();
  if (!f.IsLoaded() || !f.Visible()) f.Show();
  f.rtbOut.SetText(text);
  // The caret goes to the end of the text.
  f.rtbOut.SetSelStart(static_cast<long>(text.size()));
}

}  // namespace ostrivel
