#pragma once
// The Simplex progress window: the initial simplex in the upper pane, the
// latest shown iteration (or the result) in the lower pane, a stop button
// across the top and a splitter between the panes that the user can drag.
#include "framework/app.h"
#include "platform/runtime/form_mouse.h"
#include "platform/runtime/ui.h"

namespace ostrivel {

class frmSimplex : public rt::Form {
 public:
  explicit frmSimplex(App& app);

  rt::Control cmdStop, rtbSimplexInitial, rtbSimplex;
  rt::FormMouse Mouse;  // the window's own mouse events and pointer

  // The splitter's width in twips (set at load) and whether it is being dragged.
  long SplitterGap = 0;
  bool Dragging = false;
  // True while a search runs; the stop button does nothing otherwise.
  bool SearchRunning = false;

  void cmdStop_Click();
  void Fit_Controls();
  void Start_SplitterDrag(int Button, int Shift, float X, float Y);
  void Drag_Splitter(int Button, int Shift, float X, float Y);
  void End_SplitterDrag(int Button, int Shift, float X, float Y);
  void Set_SimplexPointer(int Button, int Shift, float X, float Y);
  void Set_InitialPointer(int Button, int Shift, float X, float Y);

  int MousePointer() const { return Mouse.MousePointer(); }

 protected:
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;
  void Form_Resize() override { Fit_Controls(); }

 private:
  bool OnSplitter(float X, float Y) const;
  void Fit_Panes(bool withGap);
  App& app_;
};

// Captions of the stop button while a search runs.
inline constexpr const char* kStopCaption = "&Interrupt this minimization";
inline constexpr const char* kStopCaptionBootstrap =
    "&Interrupt this bootstrap, accept its current deviance and parameter estimates, then start "
    "the next bootstrap";

}  // namespace ostrivel
