#pragma once
// Picture surfaces on Qt: primitives painted into a QImage (QtImageSurface),
// and the widgets of the picture box and the line control. The picture box's
// widget keeps an image of what the control holds and paints only what was
// drawn since its last update; line controls on it are child widgets, so they
// lie above the drawing and a Cls leaves them alone.
#include <QImage>

#include "platform/runtime/picture.h"

class QPainter;
class QWidget;

namespace rt {

// Paints one primitive; one pixel is 15 twips.
void PaintPrimitive(QPainter& painter, const Primitive& p);

// A surface that paints straight into an image of its size (twips / 15 pixels).
class QtImageSurface : public Surface {
 public:
  QtImageSurface(double width, double height);
  double ScaleWidth() override { return width_; }
  double ScaleHeight() override { return height_; }
  const QImage& Image() const { return image_; }

 protected:
  void Render(const Primitive& p) override;
  void Clear(long backColor) override;

 private:
  double width_, height_;
  QImage image_;
};

// The widget factories and updaters the Qt host registers for
// CtlKind::Picture and CtlKind::Line.
QWidget* MakePictureWidget(Control& c, QWidget* parent);
void UpdatePictureWidget(Control& c, QWidget* w, Prop what);
QWidget* MakeLineWidget(Control& c, QWidget* parent);
void UpdateLineWidget(Control& c, QWidget* w, Prop what);

// The image a picture box's widget shows (a null image for other widgets).
QImage PictureImage(QWidget* pictureWidget);

}  // namespace rt
