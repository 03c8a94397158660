#include "minimisers/frmMarquardt.h"

#include "framework/controls.h"
#include "framework/frmMain.h"
#include "framework/frmMenu.h"

namespace ostrivel {

using namespace design;

frmMarquardt::frmMarquardt(App& app)
    : rt::Form(app.host, "frmMarquardt", Kind::MdiChild,
               "Marquardt minimization (uses derivatives; works best when model behaviour is "
               "close-to-linear; progress is insensitive to (non-zero) step sizes)",
               0, 0, 6804, 4548),
      cmdStop(*this, "cmdStop", rt::CtlKind::CommandButton,
              Button("&Interrupt", 0, 0, 6684, 375,
                     "Click here to interrupt the current minimization")),
      rtbMarquardt(*this, "rtbMarquardt", rt::CtlKind::RichText,
                   [] {
                     rt::ControlProps p = Box(0, 360, 6684, 3780);
                     p.fontName = "Courier New";
                     p.multiLine = true;
                     return p;
                   }()),
      cmdIteration(*this, "cmdIteration", rt::CtlKind::CommandButton,
                   Button("&Next iteration", 11000, 800, 1695, 495,
                          "Click to pause minimization after each iteration")),
      cmdContinue(*this, "cmdContinue", rt::CtlKind::CommandButton,
                  Button("&Continue", 11000, 1400, 1695, 495,
                         "Click to continue minimizing without pausing after each iteration")),
      app_(app) {
  cmdStop.Click = [this] { cmdStop_Click(); };
  cmdIteration.Click = [this] { cmdIteration_Click(); };
  cmdContinue.Click = [this] { cmdContinue_Click(); };
}

void frmMarquardt::Form_Load() {
  Move(500, 500, 14000);
  cmdIteration.Move(11000, 800);
  cmdContinue.Move(11000, 1400);
  Show_PauseButtons(false);
  Fit_Controls();
}

// The stop button as wide as the window, the pane below it filling the rest,
// and the pane's type size by the number of adjustable parameters.
void frmMarquardt::Fit_Controls() {
  if (!IsLoaded()) return;
  const long w = Width(), h = Height();
  cmdStop.SetWidth(w);
  if (w - 120 > 0) rtbMarquardt.SetWidth(w - 120);
  const long pane = h - cmdStop.Height() - 400;
  if (pane > 0) rtbMarquardt.SetHeight(pane);
  const double size = app_.fw.NAdj < 26 ? 10 : 8;
  if (rtbMarquardt.Props().fontSize != size) rtbMarquardt.SetFont("Courier New", size, false);
}

void frmMarquardt::Show_PauseButtons(bool on) {
  for (rt::Control* c : {&cmdIteration, &cmdContinue}) {
    c->SetVisible(on);
    c->SetEnabled(on);
  }
}

void frmMarquardt::cmdIteration_Click() {
  app_.fw.MarquardtProceed = 1;  // the search pauses again after its next step
  Show_PauseButtons(false);
}

void frmMarquardt::cmdContinue_Click() {
  app_.fw.MarquardtProceed = 1;
  app_.fw.MarquardtPause = "no";
  Show_PauseButtons(false);
}

void frmMarquardt::cmdStop_Click() {
  if (!SearchRunning) return;  // no run to interrupt
  auto& fw = app_.fw;
  fw.InterruptMarquardt = true;
  cmdStop.SetEnabled(false);
  app_.Form<frmMain>().stbMain5.SetPanel(2, "Interrupt pending...");
  fw.MarquardtProceed = 1;
  fw.MarquardtPause = "no";
  Show_PauseButtons(false);
}

// Closing the window releases a paused search, which runs on without pausing.
void frmMarquardt::Form_Unload(int& Cancel) {
  (void)Cancel;
  auto& fw = app_.fw;
  rtbMarquardt.SetText("");
  fw.MarquardtProceed = 1;
  fw.MarquardtPause = "no";
  Show_PauseButtons(false);
  rt::Control& bar = app_.Form<frmMain>().stbMain5;
  for (int i = 1; i <= 3; ++i) bar.SetPanel(i, "");
  if (!fw.MarquardtRunning) app_.Form<frmMenu>().Show();
}

}  // namespace ostrivel
