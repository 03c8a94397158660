#include "platform/runtime/picture.h"

#include <algorithm>
#include <cmath>

namespace rt {

// ---------------------------------------------------------------- Surface

Primitive Surface::Make(Primitive::Kind kind, long color) const {
  Primitive p;
  p.kind = kind;
  p.color = color;
  p.drawStyle = drawStyle_;
  return p;
}

void Surface::ResetState() {
  foreColor_ = 0;
  backColor_ = 0xFFFFFF;
  fillColor_ = 0;
  drawStyle_ = vbSolid;
  fillStyle_ = vbFSTransparent;
  currentX_ = currentY_ = 0;
}

void Surface::SetBackColor(long c) {
  Use();
  backColor_ = c;
  Clear(backColor_);
}

void Surface::Cls() {
  Use();
  Clear(backColor_);
  currentX_ = currentY_ = 0;
}

void Surface::PSet(double x, double y, long color) {
  Use();
  Primitive p = Make(Primitive::Kind::Point, color);
  p.x1 = p.x2 = x;
  p.y1 = p.y2 = y;
  Render(p);
  currentX_ = x;
  currentY_ = y;
}

void Surface::Line(double x1, double y1, double x2, double y2, long color) {
  Use();
  Primitive p = Make(Primitive::Kind::Line, color);
  p.x1 = x1; p.y1 = y1; p.x2 = x2; p.y2 = y2;
  Render(p);
  currentX_ = x2;
  currentY_ = y2;
}

void Surface::LineTo(double x, double y, long color) {
  Use();
  Line(currentX_, currentY_, x, y, color);
}

void Surface::Box(double x1, double y1, double x2, double y2, long color) {
  Use();
  Primitive p = Make(Primitive::Kind::Box, color);
  p.x1 = x1; p.y1 = y1; p.x2 = x2; p.y2 = y2;
  Render(p);
  currentX_ = x2;
  currentY_ = y2;
}

void Surface::FilledBox(double x1, double y1, double x2, double y2, long color) {
  Use();
  Primitive p = Make(Primitive::Kind::FilledBox, color);
  p.x1 = x1; p.y1 = y1; p.x2 = x2; p.y2 = y2;
  p.filled = true;
  p.fillColor = color;
  Render(p);
  currentX_ = x2;
  currentY_ = y2;
}

void Surface::Circle(double x, double y, double radius, long color) {
  Use();
  Primitive p = Make(Primitive::Kind::Circle, color);
  p.x1 = p.x2 = x;
  p.y1 = p.y2 = y;
  p.radius = std::abs(radius);
  p.filled = fillStyle_ == vbFSSolid;
  p.fillColor = fillColor_;
  Render(p);
  currentX_ = x;
  currentY_ = y;
}

// ---------------------------------------------------------------- PictureBox

void PictureBox::Render(const Primitive& p) {
  drawn_.push_back(p);
  Changed(Prop::Content);
}

void PictureBox::Clear(long backColor) {
  drawn_.clear();
  background_ = backColor;
  ++serial_;
  Changed(Prop::Content);
}

void PictureBox::Reset() {
  Control::Reset();
  ResetState();
  drawn_.clear();
  background_ = 0xFFFFFF;
  ++serial_;
}

// ---------------------------------------------------------------- LineControl

namespace {
ControlProps LineDesign(const std::string& container, long color) {
  ControlProps p;
  p.parent = container;
  p.foreColor = color;
  return p;
}
}  // namespace

LineControl::LineControl(Form& owner, std::string name, double x1, double y1, double x2,
                         double y2, const std::string& container, long color)
    : Control(owner, std::move(name), CtlKind::Line, LineDesign(container, color)),
      dx1_(x1), dy1_(y1), dx2_(x2), dy2_(y2), x1_(x1), y1_(y1), x2_(x2), y2_(y2) {
  Fit();
  design_ = p_;
}

void LineControl::Fit() {
  p_.left = static_cast<long>(std::floor(std::min(x1_, x2_)));
  p_.top = static_cast<long>(std::floor(std::min(y1_, y2_)));
  p_.width = static_cast<long>(std::ceil(std::abs(x2_ - x1_)));
  p_.height = static_cast<long>(std::ceil(std::abs(y2_ - y1_)));
}

void LineControl::SetEnds(double x1, double y1, double x2, double y2) {
  Touch();
  x1_ = x1; y1_ = y1; x2_ = x2; y2_ = y2;
  Fit();
  Changed(Prop::Geometry);
}

void LineControl::Reset() {
  x1_ = dx1_; y1_ = dy1_; x2_ = dx2_; y2_ = dy2_;
  Control::Reset();
}

}  // namespace rt
