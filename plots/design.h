#pragma once
// Design-time builders for the plot windows' controls.
#include <string>

#include "platform/runtime/ui.h"

namespace ostrivel::plots::design {

inline rt::ControlProps At(long left, long top, long width, long height,
                           const std::string& caption = "", const std::string& parent = "") {
  rt::ControlProps p;
  p.left = left; p.top = top; p.width = width; p.height = height;
  p.caption = caption;
  p.parent = parent;
  return p;
}
inline rt::ControlProps Tip(rt::ControlProps p, const std::string& tip) {
  p.toolTip = tip;
  return p;
}
inline rt::ControlProps Checked(rt::ControlProps p) {
  p.value = 1;
  return p;
}
inline rt::ControlProps White(rt::ControlProps p) {
  p.backColor = 0xFFFFFF;
  return p;
}

}  // namespace ostrivel::plots::design
