// The Simplex window on Qt: the window's own mouse events reach its splitter
// handlers, and its mouse pointer shows on the window's surface.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include "app/application.h"
#include "app/wiring.h"
#include "framework/frmMain.h"
#include "minimisers/frmSimplex.h"
#include "platform/forms/qt_host.h"
#include "platform/testing/scripted_ports.h"

namespace ostrivel {
namespace {

class QtSimplexTest : public ::testing::Test {
 protected:
  QtSimplexTest() {
    Wire(app);
    app.Form<frmMain>().Load();
    QApplication::processEvents();
  }
  void Mouse(QWidget* w, QEvent::Type type, int x, int y, Qt::MouseButton button,
             Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(x, y), w->mapToGlobal(QPointF(x, y)), button, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  rt::testing::ScriptedPorts ports;
  rt::QtFormHost host;
  Application app{ports, host};
};

TEST_F(QtSimplexTest, TheSplitterFollowsTheMouse) {
  frmSimplex& w = app.Form<frmSimplex>();
  w.Load();
  w.Move(500, 500, 14000, 9000);
  QApplication::processEvents();
  QWidget* upper = rt::QtFormHost::WidgetOf(w.rtbSimplexInitial);
  ASSERT_NE(upper, nullptr);
  ASSERT_NE(qobject_cast<QPlainTextEdit*>(upper), nullptr);
  QWidget* surface = upper->parentWidget();
  const long top = w.rtbSimplex.Props().top;  // the gap lies between 3360 and top

  // Over the gap (225 px = 3375 twips) the pointer is the sizing one.
  Mouse(surface, QEvent::MouseMove, 10, 225, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(w.MousePointer(), rt::vbSizeNS);
  EXPECT_EQ(surface->cursor().shape(), Qt::SizeVerCursor);
  Mouse(surface, QEvent::MouseMove, 10, 100, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(surface->cursor().shape(), Qt::ArrowCursor);

  Mouse(surface, QEvent::MouseButtonPress, 10, 225, Qt::LeftButton, Qt::LeftButton);
  EXPECT_TRUE(w.Dragging);
  Mouse(surface, QEvent::MouseMove, 10, 150, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(w.rtbSimplexInitial.Props().height, 1882);  // 2250 - 360 - 7.5, to even
  EXPECT_EQ(upper->height(), 1882 / rt::kTwipsPerPixel);
  EXPECT_LT(w.rtbSimplex.Props().top, top);
  Mouse(surface, QEvent::MouseButtonRelease, 10, 150, Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(w.Dragging);

  // Unloaded, the window forgets its drag state with its controls.
  w.Unload();
  QApplication::processEvents();
  EXPECT_EQ(rt::QtFormHost::WidgetOf(w.rtbSimplexInitial), nullptr);
}

}  // namespace
}  // namespace ostrivel
