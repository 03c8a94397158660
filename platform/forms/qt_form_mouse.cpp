// A window's own mouse events: the presses, movements and releases over the
// window's surface (outside its other controls) go to the FormMouse control's
// handlers in client twips, and its MousePointer becomes the surface's cursor.
#include "platform/forms/qt_form_mouse.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

#include "platform/runtime/form_mouse.h"

namespace rt {

namespace {

int ButtonsOf(Qt::MouseButtons b) {
  return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) |
         (b & Qt::MiddleButton ? 4 : 0);
}

int ShiftOf(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
         (m & Qt::AltModifier ? 4 : 0);
}

class MouseForwarder : public QObject {
 public:
  MouseForwarder(FormMouse& control, QWidget* surface, QObject* owner)
      : QObject(owner), control_(control), surface_(surface) {}

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o != surface_ || !control_.view) return false;
    const QEvent::Type t = e->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove &&
        t != QEvent::MouseButtonRelease)
      return false;
    auto* me = static_cast<QMouseEvent*>(e);
    const float x = static_cast<float>(me->position().x() * kTwipsPerPixel);
    const float y = static_cast<float>(me->position().y() * kTwipsPerPixel);
    const int shift = ShiftOf(me->modifiers());
    if (t == QEvent::MouseButtonPress)
      control_.UserMouse(control_.MouseDown, ButtonsOf(me->button()), shift, x, y);
    else if (t == QEvent::MouseButtonRelease)
      control_.UserMouse(control_.MouseUp, ButtonsOf(me->button()), shift, x, y);
    else
      control_.UserMouse(control_.MouseMove, ButtonsOf(me->buttons()), shift, x, y);
    return false;
  }

 private:
  FormMouse& control_;
  QWidget* surface_;
};

}  // namespace

QWidget* MakeFormMouseWidget(Control& c, QWidget* parent) {
  auto& mouse = static_cast<FormMouse&>(c);
  // An empty marker widget; the events come from the surface it sits on.
  auto* marker = new QWidget(parent);
  marker->setAttribute(Qt::WA_TransparentForMouseEvents);
  marker->resize(0, 0);
  parent->setMouseTracking(true);
  parent->installEventFilter(new MouseForwarder(mouse, parent, marker));
  return marker;
}

void UpdateFormMouseWidget(Control& c, QWidget* w, Prop what) {
  if (what != Prop::Content || !w->parentWidget()) return;
  w->parentWidget()->setCursor(c.Props().value == vbSizeNS ? Qt::SizeVerCursor
                                                            : Qt::ArrowCursor);
}

}  // namespace rt
