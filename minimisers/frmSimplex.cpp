#include "minimisers/frmSimplex.h"

#include "framework/controls.h"
#include "framework/frmMain.h"
#include "framework/frmMenu.h"
#include "platform/runtime/convert.h"

namespace ostrivel {

using namespace design;

namespace {
rt::ControlProps Pane(long left, long top, long width, long height) {
  rt::ControlProps p = Box(left, top, width, height);
  p.fontName = "Courier New";
  p.multiLine = true;
  return p;
}
}  // namespace

frmSimplex::frmSimplex(App& app)
    : rt::Form(app.host, "frmSimplex", Kind::MdiChild,
               "Simplex minimization (uses geometry; works best for models whose behaviour is "
               "markedly non-linear; initial progress is sensitive to step sizes)",
               0, 0, 8340, 8580),
      cmdStop(*this, "cmdStop", rt::CtlKind::CommandButton,
              Button("&Interrupt", 0, 0, 8220, 375,
                     "Click here to interrupt the current minimization")),
      rtbSimplexInitial(*this, "rtbSimplexInitial", rt::CtlKind::RichText,
                        Pane(0, 360, 8220, 3000)),
      rtbSimplex(*this, "rtbSimplex", rt::CtlKind::RichText, Pane(0, 3735, 8220, 4437)),
      Mouse(*this),
      app_(app) {
  cmdStop.Click = [this] { cmdStop_Click(); };
  Mouse.MouseDown = [this](int b, int s, float x, float y) { Start_SplitterDrag(b, s, x, y); };
  Mouse.MouseMove = [this](int b, int s, float x, float y) { Drag_Splitter(b, s, x, y); };
  Mouse.MouseUp = [this](int b, int s, float x, float y) { End_SplitterDrag(b, s, x, y); };
}

void frmSimplex::Form_Load() {
  SplitterGap = 15;
  Dragging = false;
  Move(500, 500, 14000);
  const long w = Width();
  cmdStop.SetWidth(w);
  if (w - 120 > 0) rtbSimplexInitial.SetWidth(w - 120);
  rtbSimplexInitial.SetHeight(3000);
  Fit_Panes(false);
}

void frmSimplex::Fit_Controls() {
  if (!IsLoaded()) return;
  const long w = Width();
  cmdStop.SetWidth(w);
  if (w - 120 > 0) rtbSimplexInitial.SetWidth(w - 120);
  Fit_Panes(true);
}

// The lower pane below the upper one (and the splitter, once the window has
// been laid out again), and the type size of both panes.
void frmSimplex::Fit_Panes(bool withGap) {
  const long w = Width(), h = Height();
  const long stop = cmdStop.Height(), upper = rtbSimplexInitial.Height();
  rtbSimplex.Move(0, upper + stop + (withGap ? SplitterGap : 0));
  if (w - 120 > 0) rtbSimplex.SetWidth(w - 120);
  const long lower = h - stop - upper - 400;
  if (lower > 0) rtbSimplex.SetHeight(lower);
  const double size = app_.fw.NAdj > 25 ? 8 : 10;
  for (rt::Control* c : {&rtbSimplexInitial, &rtbSimplex})
    if (c->Props().fontSize != size) c->SetFont("Courier New", size, false);
}

void frmSimplex::Form_Unload(int& Cancel) {
  (void)Cancel;
  rtbSimplex.SetText("");
  rtbSimplexInitial.SetText("");
  rt::Control& bar = app_.Form<frmMain>().stbMain5;
  for (int i = 1; i <= 3; ++i) bar.SetPanel(i, "");
  if (!app_.fw.SimplexRunning) app_.Form<frmMenu>().Show();
}

void frmSimplex::cmdStop_Click() {
  if (!SearchRunning) return;  // no run to interrupt
  app_.fw.InterruptSimplex = true;
  cmdStop.SetEnabled(false);
  app_.Form<frmMain>().stbMain5.SetPanel(1, "Interrupt pending...");
}

bool frmSimplex::OnSplitter(float X, float Y) const {
  const rt::ControlProps& upper = rtbSimplexInitial.Props();
  const double half = SplitterGap / 2.0;
  const double t1 = upper.top, h1 = upper.height, w1 = upper.width;
  const double t2 = rtbSimplex.Props().top;
  return Y > t1 + h1 - half && Y < t2 + half && X < w1 - 400;
}

void frmSimplex::Start_SplitterDrag(int, int, float X, float Y) {
  Load();
  if (OnSplitter(X, Y)) Dragging = true;
}

void frmSimplex::Drag_Splitter(int, int, float X, float Y) {
  Load();
  Mouse.SetMousePointer(OnSplitter(X, Y) ? rt::vbSizeNS : rt::vbDefault);
  if (!Dragging) return;
  const double height = Y - rtbSimplexInitial.Top() - SplitterGap / 2.0;
  if (height > 0) rtbSimplexInitial.SetHeight(rt::CLng(height));
  Fit_Controls();
}

void frmSimplex::End_SplitterDrag(int, int, float, float) { Dragging = false; }

void frmSimplex::Set_SimplexPointer(int, int, float, float) {
  Mouse.SetMousePointer(rt::vbDefault);
}

void frmSimplex::Set_InitialPointer(int, int, float, float) {
  Mouse.SetMousePointer(rt::vbDefault);
}

}  // namespace ostrivel
