#pragma once
// The Qt side of rt::FormMouse: a window's own mouse events and pointer.
#include "platform/runtime/form_mouse.h"
#include "platform/runtime/ui.h"

class QWidget;

namespace rt {

// The widget factory and updater the Qt host registers for kFormMouseKind.
QWidget* MakeFormMouseWidget(Control& c, QWidget* parent);
void UpdateFormMouseWidget(Control& c, QWidget* w, Prop what);

}  // namespace rt
