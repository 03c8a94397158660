#pragma once
// A window's own mouse events and mouse pointer, as a control the window
// declares once: MouseDown, MouseMove and MouseUp report presses, movements
// and releases over the window's surface outside its other controls, in
// client twips; MousePointer is the pointer shown there (0 default, 7 the
// north-south sizing pointer). Qt-free: the Qt host registers the widget that
// feeds it (qt_form_mouse.cpp); without that host it is plain data, and tests
// call the handlers themselves.
#include <functional>

#include "platform/runtime/ui.h"

namespace rt {

// The control kind of the window-mouse control (outside the named kinds).
inline constexpr CtlKind kFormMouseKind = static_cast<CtlKind>(100);

// Mouse pointers.
enum MousePointerShape : int { vbDefault = 0, vbSizeNS = 7 };

class FormMouse : public Control {
 public:
  explicit FormMouse(Form& owner, std::string name = "FormMouse")
      : Control(owner, std::move(name), kFormMouseKind) {}

  // Button: 1 left, 2 right, 4 middle. Shift: 1 Shift, 2 Ctrl, 4 Alt.
  using Handler = std::function<void(int Button, int Shift, float X, float Y)>;
  Handler MouseDown, MouseMove, MouseUp;

  int MousePointer() const {
    Touch();
    return Props().value;
  }
  void SetMousePointer(int pointer) {
    Touch();
    if (p_.value == pointer) return;
    p_.value = pointer;
    Changed(Prop::Content);
  }

  // Used by the host for the user's mouse.
  void UserMouse(const Handler& h, int button, int shift, float x, float y) {
    if (h) h(button, shift, x, y);
  }
};

}  // namespace rt
