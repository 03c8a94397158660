#include "model/simulation/frmAbort.h"

#include "framework/controls.h"
#include "framework/frmMain.h"

namespace ostrivel {

using namespace design;

frmAbort::frmAbort(App& app)
    // Wide enough for its question to be read in the title bar (the
    // button's own width would cut it to "Abort random...").
    : rt::Form(app.host, "frmAbort", Kind::MdiChild, "Abort randomizations?", 100, 100, 3060, 1053),
      cmdAbort(*this, "cmdAbort", rt::CtlKind::CommandButton, Button("&Abort", 600, 60, 1815, 495)),
      app_(app) {
  cmdAbort.Click = [this] { cmdAbort_Click(); };
  SetFixedBorder(true);
}

void frmAbort::Form_Load() {
  // Behind the other child windows, at the top left, wherever it was before.
  ZOrder(1);
  Move(100, 100);
}

// The close box does nothing: the window is the only way to stop the
// computation, and it goes only by its button (which stops it) or when the
// computation ends. Closing it must not leave a long run with no way out.
void frmAbort::Form_QueryUnload(int& Cancel) { Cancel = 1; }

void frmAbort::cmdAbort_Click() {
  app_.model.AbortRequested = true;
  if (app_.fw.InBootstrap)
    app_.Form<frmMain>().stbMain2.SetPanel(
        3, "Bootstrap procedure will stop when this bootstrap has completed!");
  Unload();
}

void Show_AbortWindow(App& app, const std::string& caption) {
  app.model.AbortRequested = false;
  frmAbort& w = app.Use<frmAbort>();
  w.SetCaption(caption);
  w.Show();
}

void Close_AbortWindow(App& app) { app.UnloadForm<frmAbort>(); }

void Place_AbortWindow(App& app, long left, long top) {
  if (!app.IsLoaded<frmAbort>()) return;
  frmAbort& w = app.Form<frmAbort>();
  w.ZOrder(1);
  w.Move(left, top);
}

}  // namespace ostrivel
