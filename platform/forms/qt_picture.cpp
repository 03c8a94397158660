/*
 * Draws primitives given in twips (points, lines, boxes, circles) onto Qt images, and shows
 * picture boxes and line controls as Qt widgets. PaintPrimitive converts each primitive to pixels
 * and paints it; QtImageSurface and PictureWidget both paint into a QImage through it.
 * PictureWidget remembers the box's serial and how many primitives it has painted, so each Sync
 * paints only the new ones, unless a changed serial or size restarts it from a blank image. The
 * Make and Update functions match the WidgetFactory and WidgetUpdater shapes, and each update
 * names the Prop that changed.
 */
#include "platform/forms/qt_picture.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPaintEvent>
#include <QWidget>

namespace rt {

namespace {

// The low byte is red, the next is green and the third is blue, so 0x0000FF gives pure red.
QColor ColorOf(long bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

// Twips to pixels, to the nearest pixel; far beyond any surface is held at a
// distance that still clips.
int Px(double twips) {
  // The clamp keeps lround within int range. Twips of 1e30 become 1048576 pixels, which is still
  // off any surface.
  constexpr double kFar = 1 << 20;
  return static_cast<int>(std::lround(std::clamp(twips / kTwipsPerPixel, -kFar, kFar)));
}

QPen PenOf(long color, int drawStyle) {
  QPen pen(ColorOf(color));
  pen.setWidth(0);  // one pixel whatever the transformation
  pen.setCapStyle(Qt::FlatCap);
  // Any style other than vbDash or vbDot draws a solid line.
  pen.setStyle(drawStyle == vbDash ? Qt::DashLine : drawStyle == vbDot ? Qt::DotLine : Qt::SolidLine);
  return pen;
}

QImage BlankImage(double width, double height, long background) {
  // The image is at least 1x1 pixel, even when the width or height is zero or negative.
  QImage img(std::max(1, Px(width)), std::max(1, Px(height)), QImage::Format_RGB32);
  img.fill(ColorOf(background));
  return img;
}

}  // namespace

void PaintPrimitive(QPainter& painter, const Primitive& p) {
  // A position that is not a number has no place on the surface.
  for (double v : {p.x1, p.y1, p.x2, p.y2, p.radius})
    if (std::isnan(v)) return;
  // Antialiasing is off, so points, lines and edges land on whole pixels in a single colour.
  painter.setRenderHint(QPainter::Antialiasing, false);
  switch (p.kind) {
    case Primitive::Kind::Point:
      painter.setPen(Qt::NoPen);
      // A point is a single pixel filled with the colour, with no pen outline.
      painter.fillRect(QRect(Px(p.x1), Px(p.y1), 1, 1), ColorOf(p.color));
      break;
    case Primitive::Kind::Line:
      painter.setPen(PenOf(p.color, p.drawStyle));
      painter.setBrush(Qt::NoBrush);
      painter.drawLine(QPoint(Px(p.x1), Px(p.y1)), QPoint(Px(p.x2), Px(p.y2)));
      break;
    case Primitive::Kind::Box:
    case Primitive::Kind::FilledBox: {
      // The corners are put in order, so a box given from right to left or from bottom to top
      // covers the same pixels.
      const int left = Px(std::min(p.x1, p.x2)), right = Px(std::max(p.x1, p.x2));
      const int top = Px(std::min(p.y1, p.y2)), bottom = Px(std::max(p.y1, p.y2));
      const QRect r(QPoint(left, top), QPoint(right, bottom));
      if (p.kind == Primitive::Kind::FilledBox) {
        painter.fillRect(r, ColorOf(p.color));
      } else {
        painter.setPen(PenOf(p.color, p.drawStyle));
        painter.setBrush(Qt::NoBrush);
        // QRect spans left to right inclusive, and drawRect with a one-pixel pen reaches one pixel
        // past the size. Shrinking by one puts the outline on the same pixels the FilledBox fill
        // covers.
        painter.drawRect(QRect(r.topLeft(), r.size() - QSize(1, 1)));
      }
      break;
    }
    case Primitive::Kind::Circle: {
      // The radius stays fractional, while the centre is rounded to a whole pixel. The outline
      // uses color and the fill uses fillColor.
      const double r = p.radius / kTwipsPerPixel;
      const QPointF centre(Px(p.x1), Px(p.y1));
      painter.setPen(PenOf(p.color, p.drawStyle));
      painter.setBrush(p.filled ? QBrush(ColorOf(p.fillColor)) : QBrush(Qt::NoBrush));
      painter.drawEllipse(centre, r, r);
      break;
    }
  }
}

// ---------------------------------------------------------------- QtImageSurface

QtImageSurface::QtImageSurface(double width, double height)
    : width_(width), height_(height), image_(BlankImage(width, height, 0xFFFFFF)) {}

// Each call opens its own painter on the image and paints one primitive.
void QtImageSurface::Render(const Primitive& p) {
  QPainter painter(&image_);
  PaintPrimitive(painter, p);
}

void QtImageSurface::Clear(long backColor) { image_.fill(ColorOf(backColor)); }

// ---------------------------------------------------------------- widgets

namespace {

class PictureWidget : public QWidget {
 public:
  PictureWidget(PictureBox& box, QWidget* parent) : QWidget(parent), box_(box) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    Sync();
  }

  // Brings the image up to date with the control: a clear or a new size
  // starts a fresh image; then what was drawn since the last update is painted.
  void Sync() {
    const ControlProps& p = box_.Props();
    const QSize want(std::max(1, Px(static_cast<double>(p.width))),
                     std::max(1, Px(static_cast<double>(p.height))));
    if (serial_ != box_.Serial() || image_.size() != want) {
      image_ = BlankImage(static_cast<double>(p.width), static_cast<double>(p.height),
                          box_.Background());
      serial_ = box_.Serial();
      painted_ = 0;
    }
    const auto& drawn = box_.Drawn();
    // Only primitives after the last one painted are drawn. With 5 drawn and painted_ at 3,
    // entries 3 and 4 are painted.
    if (painted_ < drawn.size()) {
      QPainter painter(&image_);
      for (; painted_ < drawn.size(); ++painted_) PaintPrimitive(painter, drawn[painted_]);
    }
    update();
  }

  const QImage& image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter painter(this);
    // With WA_OpaquePaintEvent Qt does not clear the background. The exposed area is filled first,
    // so any part outside the image shows the window colour.
    painter.fillRect(e->rect(), palette().window());
    painter.drawImage(QPoint(0, 0), image_);
  }

 private:
  PictureBox& box_;
  QImage image_;
  // It starts at -1, so the first Sync always builds a fresh image.
  int serial_ = -1;
  std::size_t painted_ = 0;
};

class LineWidget : public QWidget {
 public:
  LineWidget(LineControl& line, QWidget* parent) : QWidget(parent), line_(line) {
    // Mouse events pass through the line to the widgets beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void Place() {
    const ControlProps& p = line_.Props();
    // The box around the line, one pixel larger so that a straight line has room.
    setGeometry(static_cast<int>(p.left / kTwipsPerPixel), static_cast<int>(p.top / kTwipsPerPixel),
                static_cast<int>(p.width / kTwipsPerPixel) + 2,
                static_cast<int>(p.height / kTwipsPerPixel) + 2);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Nothing is painted while the control has no view recorded.
    if (!line_.view) return;
    QPainter painter(this);
    const ControlProps& p = line_.Props();
    // A negative foreColor falls back to 0, which ColorOf turns into black.
    const long color = p.foreColor >= 0 ? p.foreColor : 0;
    painter.setPen(PenOf(color, vbSolid));
    // The endpoints are given on the form, so the widget's own origin is subtracted from them.
    const QPoint origin(static_cast<int>(p.left / kTwipsPerPixel),
                        static_cast<int>(p.top / kTwipsPerPixel));
    painter.drawLine(QPoint(Px(line_.X1()), Px(line_.Y1())) - origin,
                     QPoint(Px(line_.X2()), Px(line_.Y2())) - origin);
  }

 private:
  LineControl& line_;
};

}  // namespace

QWidget* MakePictureWidget(Control& c, QWidget* parent) {
  return new PictureWidget(static_cast<PictureBox&>(c), parent);
}

void UpdatePictureWidget(Control& c, QWidget* w, Prop what) {
  (void)c;
  // Changes to any other property leave the image alone.
  if (what != Prop::Content && what != Prop::Geometry) return;
  if (auto* pw = dynamic_cast<PictureWidget*>(w)) pw->Sync();
}

QWidget* MakeLineWidget(Control& c, QWidget* parent) {
  auto* w = new LineWidget(static_cast<LineControl&>(c), parent);
  return w;
}

void UpdateLineWidget(Control& c, QWidget* w, Prop what) {
  (void)c;
  if (what != Prop::Geometry) return;
  if (auto* lw = dynamic_cast<LineWidget*>(w)) lw->Place();
}

QImage PictureImage(QWidget* pictureWidget) {
  // Any widget that is not a picture widget, including nullptr, yields an empty QImage.
  if (auto* pw = dynamic_cast<PictureWidget*>(pictureWidget)) return pw->image();
  return QImage();
}

}  // namespace rt
