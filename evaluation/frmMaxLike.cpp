/*
 * Builds the maximum-likelihood table window: a save button over an editable fixed-pitch text
 * pane. Both are fitted to the window when it loads and on every resize. Unloading brings the menu
 * form back, and the button saves the pane's text with the .mlc filter.
 */
#include "evaluation/frmMaxLike.h"

#include "evaluation/eval_tables.h"
#include "framework/controls.h"
#include "framework/frmMenu.h"

namespace ostrivel {

namespace {

constexpr const char* kSaveTip = "Saves the (possibly edited) output appearing in the textbox below";

rt::ControlProps Pane() {
  rt::ControlProps p = design::Box(0, 375, 13380, 6425);
  p.fontName = "Courier New";
  p.fontSize = 9.6;
  p.multiLine = true;
  return p;
}

}  // namespace

void Fit_TableWindow(rt::Form& w, rt::Control& button, rt::Control& pane, bool always) {
  if (!w.IsLoaded()) return;
  const long width = w.Width();
  button.SetWidth(width);
  pane.SetWidth(width - 120);
  const long height = w.Height() - button.Height() - 400;
  // With the designed 13500 by 7200 window and a 375-high button, this gives a pane 13380 wide and
  // 6425 high, the same box Pane() starts with.
  if (always || height >= 0) pane.SetHeight(height);
}

frmMaxLike::frmMaxLike(App& app)
    : rt::Form(app.host, "frmMaxLike", Kind::MdiChild, "Maximum likelihood statistics", 0, 0,
               13500, 7200),
      cmdSaveML(*this, "cmdSaveML", rt::CtlKind::CommandButton,
                design::Button("&Save maximum-likelihood data as...", 0, 0, 13500, 375, kSaveTip)),
      rtbMaxLike(*this, "rtbMaxLike", rt::CtlKind::RichText, Pane()),
      app_(app) {
  cmdSaveML.Click = [this] { cmdSaveML_Click(); };
}

void frmMaxLike::Form_Load() { Fit_TableWindow(*this, cmdSaveML, rtbMaxLike, true); }

// Resizing passes false, so a window shorter than the button plus 400 twips keeps the pane's last
// height.
void frmMaxLike::Fit_Controls() { Fit_TableWindow(*this, cmdSaveML, rtbMaxLike, false); }

void frmMaxLike::Form_Unload(int& Cancel) {
  (void)Cancel;
  app_.Form<frmMenu>().Show();
}

void frmMaxLike::cmdSaveML_Click() {
  Save_TableText(app_, rtbMaxLike,
                 {"Save maximum-likelihood values in...", "Max-like files (*.mlc)|*.mlc", ".mlc",
                  "maximum-likelihood data", "Save maximum-likelihood data"});
}

}  // namespace ostrivel
