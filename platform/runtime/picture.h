#pragma once
// Picture surfaces as the run time drew on them, without any toolkit.
//
// Coordinates are twips (1440 per logical inch), origin at the top-left
// corner, y growing downwards; anything outside the surface (negative
// coordinates included) is clipped. A drawing stays until Cls, which clears
// to BackColor and puts the current point back at (0, 0).
//
// Surface keeps the state and the rules (colours, styles, the current point)
// once; an implementation only renders finished primitives: a recording one
// for tests (RecordingSurface, and the picture control PictureBox), and a Qt
// one that paints a QImage (platform/forms/qt_picture.h).
//
// Colours are Longs 0xBBGGRR (rt::RGB, rt::QBColor).
#include <string>
#include <vector>

#include "platform/runtime/ui.h"

namespace rt {

// DrawStyle values.
enum DrawStyles : int { vbSolid = 0, vbDash = 1, vbDot = 2 };
// FillStyle values: 0 fills circles with FillColor, 1 leaves them empty.
enum FillStyles : int { vbFSSolid = 0, vbFSTransparent = 1 };

// One finished drawing operation.
struct Primitive {
  enum class Kind { Point, Line, Box, FilledBox, Circle };
  Kind kind = Kind::Point;
  double x1 = 0, y1 = 0;  // a point, a line's start, a box's corner, a circle's centre
  double x2 = 0, y2 = 0;  // a line's end, a box's opposite corner
  double radius = 0;      // circles
  long color = 0;         // the outline, line or point colour; a filled box's colour
  int drawStyle = vbSolid;
  bool filled = false;    // circles: filled with fillColor
  long fillColor = 0;
};

class Surface {
 public:
  virtual ~Surface() = default;

  // Drawing state. Colours and styles apply to what is drawn after them.
  long ForeColor() { Use(); return foreColor_; }
  void SetForeColor(long c) { Use(); foreColor_ = c; }
  long BackColor() { Use(); return backColor_; }
  void SetBackColor(long c);  // clears the surface to the new colour, as the run time did
  long FillColor() { Use(); return fillColor_; }
  void SetFillColor(long c) { Use(); fillColor_ = c; }
  int DrawStyle() { Use(); return drawStyle_; }
  void SetDrawStyle(int s) { Use(); drawStyle_ = s; }
  int FillStyle() { Use(); return fillStyle_; }
  void SetFillStyle(int s) { Use(); fillStyle_ = s; }
  double CurrentX() { Use(); return currentX_; }
  void SetCurrentX(double x) { Use(); currentX_ = x; }
  double CurrentY() { Use(); return currentY_; }
  void SetCurrentY(double y) { Use(); currentY_ = y; }
  // The drawing area in twips.
  virtual double ScaleWidth() = 0;
  virtual double ScaleHeight() = 0;

  // Clears to BackColor; the current point becomes (0, 0).
  void Cls();
  // PSet (x, y)[, color]: one point; the current point becomes (x, y).
  void PSet(double x, double y) { PSet(x, y, ForeColor()); }
  void PSet(double x, double y, long color);
  // Line (x1, y1)-(x2, y2)[, color]; the current point becomes (x2, y2).
  void Line(double x1, double y1, double x2, double y2) { Line(x1, y1, x2, y2, ForeColor()); }
  void Line(double x1, double y1, double x2, double y2, long color);
  // Line -(x, y)[, color]: from the current point.
  void LineTo(double x, double y) { LineTo(x, y, ForeColor()); }
  void LineTo(double x, double y, long color);
  // Line (x1, y1)-(x2, y2), color, B: the outline of a box; BF: a box filled
  // in the colour. The current point becomes (x2, y2).
  void Box(double x1, double y1, double x2, double y2, long color);
  void FilledBox(double x1, double y1, double x2, double y2, long color);
  // Circle (x, y), radius[, color]: outlined in the colour and, while
  // FillStyle is solid, filled with FillColor. The current point becomes the centre.
  void Circle(double x, double y, double radius) { Circle(x, y, radius, ForeColor()); }
  void Circle(double x, double y, double radius, long color);

 protected:
  // Called before every use (the picture control loads its window there).
  virtual void Use() {}
  virtual void Render(const Primitive& p) = 0;
  virtual void Clear(long backColor) = 0;
  // Back to the state of a fresh surface (black on white, solid lines, no fill).
  void ResetState();

 private:
  Primitive Make(Primitive::Kind kind, long color) const;

  long foreColor_ = 0, backColor_ = 0xFFFFFF, fillColor_ = 0;
  int drawStyle_ = vbSolid, fillStyle_ = vbFSTransparent;
  double currentX_ = 0, currentY_ = 0;
};

// Keeps what was drawn since the last clear, in order.
class RecordingSurface : public Surface {
 public:
  RecordingSurface(double width = 0, double height = 0) : width_(width), height_(height) {}
  double ScaleWidth() override { return width_; }
  double ScaleHeight() override { return height_; }

  const std::vector<Primitive>& Drawn() const { return drawn_; }
  int Clears() const { return clears_; }

 protected:
  void Render(const Primitive& p) override { drawn_.push_back(p); }
  void Clear(long) override { drawn_.clear(); ++clears_; }

 private:
  double width_, height_;
  std::vector<Primitive> drawn_;
  int clears_ = 0;
};

// The picture box: a control that is a surface. What it holds since its last
// Cls is what it shows (the host paints it); unloading its window clears it.
// Its scale size is its size. Controls placed on it (labels, line controls)
// name it as their parent.
class PictureBox : public Control, public Surface {
 public:
  PictureBox(Form& owner, std::string name, ControlProps design = {})
      : Control(owner, std::move(name), CtlKind::Picture, std::move(design)) {}

  // The surface's colours, not the control's.
  using Surface::BackColor;
  using Surface::ForeColor;
  using Surface::SetBackColor;
  using Surface::SetForeColor;

  double ScaleWidth() override { Touch(); return static_cast<double>(p_.width); }
  double ScaleHeight() override { Touch(); return static_cast<double>(p_.height); }

  // What the picture shows: everything drawn since the last clear, and the
  // background it was cleared to. `Serial` counts clears (hosts repaint).
  const std::vector<Primitive>& Drawn() const { return drawn_; }
  long Background() const { return background_; }
  int Serial() const { return serial_; }

  void Reset() override;

 protected:
  void Use() override { Touch(); }
  void Render(const Primitive& p) override;
  void Clear(long backColor) override;

 private:
  std::vector<Primitive> drawn_;
  long background_ = 0xFFFFFF;
  int serial_ = 0;
};

// The line control: a line between two points of its container (a picture
// box or the window), drawn above the container's own drawing, so that a
// Cls does not erase it. Its geometry (Left, Top, Width, Height) is the
// box around the line, kept up to date.
class LineControl : public Control {
 public:
  LineControl(Form& owner, std::string name, double x1, double y1, double x2, double y2,
              const std::string& container = "", long color = 0);

  double X1() const { Touch(); return x1_; }
  double Y1() const { Touch(); return y1_; }
  double X2() const { Touch(); return x2_; }
  double Y2() const { Touch(); return y2_; }
  void SetEnds(double x1, double y1, double x2, double y2);
  long BorderColor() const { return Props().foreColor; }

  void Reset() override;

 private:
  void Fit();
  double dx1_, dy1_, dx2_, dy2_;
  double x1_, y1_, x2_, y2_;
};

}  // namespace rt
