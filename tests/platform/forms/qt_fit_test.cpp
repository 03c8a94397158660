// What the user sees: captions whole inside their controls at the program's
// font, child windows kept whole by Cascade and Tile, the grid's current cell
// marked however the grid got the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <functional>

#include "app/application.h"
#include "app/wiring.h"
#include "framework/frmAbout.h"
#include "framework/frmEditVS.h"
#include "framework/frmMain.h"
#include "framework/frmMenu.h"
#include "minimisers/frmSimplex.h"
#include "model/data/frmInitialize.h"
#include "model/simulation/frmAbort.h"
#include "platform/forms/qt_grid.h"
#include "platform/forms/qt_host.h"
#include "platform/runtime/grid.h"
#include "platform/testing/scripted_ports.h"

namespace ostrivel {
namespace {

// The program's font: the dialog size the windows were laid out for.
class ProgramFont {
 public:
  ProgramFont() : saved_(QApplication::font()) {
    QFont f = saved_;
    f.setPointSizeF(8.5);
    QApplication::setFont(f);
  }
  ~ProgramFont() { QApplication::setFont(saved_); }

 private:
  QFont saved_;
};

class QtFitTest : public ::testing::Test {
 protected:
  QtFitTest() {
    Wire(app);
    app.Form<frmMain>().Load();
    Main()->resize(1024, 768);
    Main()->show();
    QApplication::processEvents();
  }
  ~QtFitTest() override {
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
  }
  QMainWindow* Main() { return qobject_cast<QMainWindow*>(host.WindowOf(app.Form<frmMain>())); }

  ProgramFont font;
  rt::testing::ScriptedPorts ports;
  rt::QtFormHost host;
  Application app{ports, host};
};

QString Drawn(QString s) { return s.remove('&'); }

// Why a control's caption does not fit it ("" when it does).
QString Cut(QWidget* w) {
  const QFontMetrics fm(w->font());
  if (auto* b = qobject_cast<QPushButton*>(w)) {
    const QRect inside = b->rect().adjusted(3, 1, -3, -1);
    const QRect need = fm.boundingRect(inside, Qt::AlignCenter, Drawn(b->text()));
    if (!inside.contains(need)) return "button text " + QString::number(need.width()) + "x" +
                                       QString::number(need.height()) + " in " +
                                       QString::number(inside.width()) + "x" +
                                       QString::number(inside.height());
  } else if (auto* l = qobject_cast<QLabel*>(w)) {
    if (l->text().trimmed().isEmpty()) return "";
    const QRect need = fm.boundingRect(QRect(0, 0, l->width(), 1 << 20),
                                       Qt::AlignLeft | Qt::TextWordWrap, Drawn(l->text()));
    if (need.width() > l->width() || need.height() > std::max(l->height(), fm.height()))
      return "label text " + QString::number(need.height()) + " high in " +
             QString::number(l->height());
  } else if (auto* box = qobject_cast<QAbstractButton*>(w)) {
    const int mark = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box);
    if (mark + fm.horizontalAdvance(Drawn(box->text())) > box->width())
      return "box text wider than " + QString::number(box->width());
  }
  return "";
}

TEST_F(QtFitTest, EveryCaptionIsWholeInsideItsControl) {
  const std::vector<std::pair<const char*, std::function<rt::Form&()>>> windows = {
      {"main menu", [&]() -> rt::Form& { return app.Form<frmMenu>(); }},
      {"initialisation", [&]() -> rt::Form& { return app.Form<frmInitialize>(); }},
      {"edit all parameters", [&]() -> rt::Form& { return app.Form<frmEditVS>(); }},
      {"defaults", [&]() -> rt::Form& { return app.Form<frmDefaults>(); }},
      {"simplex", [&]() -> rt::Form& { return app.Form<frmSimplex>(); }},
  };
  for (const auto& [name, form] : windows) {
    rt::Form& f = form();
    f.Load();
    QApplication::processEvents();
    for (rt::Control* c : f.Controls()) {
      QWidget* w = rt::QtFormHost::WidgetOf(*c);
      if (!w || c->Props().caption.empty()) continue;
      EXPECT_EQ(Cut(w).toStdString(), "") << name << ": " << c->Name() << " \"" << c->Props().caption << "\"";
    }
  }
}

TEST_F(QtFitTest, ACaptionShrunkToFitGrowsBackWhenItGetsShorter) {
  frmMenu& menu = app.Form<frmMenu>();
  auto* quit = qobject_cast<QPushButton*>(rt::QtFormHost::WidgetOf(menu.cmdQuit));
  ASSERT_NE(quit, nullptr);
  const double full = quit->font().pointSizeF();
  // Long enough for three lines at the full size: drawn smaller, never cut.
  menu.cmdQuit.SetCaption("  E&valuate single model    parameter estimates");
  EXPECT_LT(quit->font().pointSizeF(), full);
  EXPECT_EQ(Cut(quit).toStdString(), "");
  EXPECT_EQ(quit->text().count('\n'), 1) << quit->text().toStdString();
  // A new font setting starts from the size asked for, not the shrunk one.
  menu.cmdQuit.SetFont("", 0, true);
  EXPECT_TRUE(quit->font().bold());
  menu.cmdQuit.SetCaption("&Quit");
  EXPECT_DOUBLE_EQ(quit->font().pointSizeF(), full);
  EXPECT_EQ(quit->text(), "&Quit");
}

TEST_F(QtFitTest, ARunOfBlanksInAButtonCaptionBreaksTheLineThere) {
  frmMenu& menu = app.Form<frmMenu>();
  const std::vector<std::pair<rt::Control*, QString>> cases = {
      {&menu.cmdOneFunction, "(Run"},     // "        &1 Function call        (Run before ..."
      {&menu.cmdParEstimate, "parameter"},  // "  E&valuate single model    parameter estimates"
  };
  for (const auto& [control, next] : cases) {
    auto* b = qobject_cast<QPushButton*>(rt::QtFormHost::WidgetOf(*control));
    ASSERT_NE(b, nullptr);
    const QStringList lines = b->text().split('\n');
    bool starts = false;
    for (const QString& line : lines) {
      EXPECT_EQ(line, line.trimmed());
      EXPECT_FALSE(line.contains("  ")) << line.toStdString();
      starts = starts || line.startsWith(next);
    }
    EXPECT_TRUE(starts) << b->text().toStdString();
    EXPECT_EQ(Cut(b).toStdString(), "");
  }
  // Two blanks are only a wider gap.
  auto* edit = qobject_cast<QPushButton*>(rt::QtFormHost::WidgetOf(menu.cmdEditAlg));
  EXPECT_EQ(edit->text(), "&Edit  algorithm data");
}

// A resizable child window of a given size.
class Sheet : public rt::Form {
 public:
  explicit Sheet(App& app) : rt::Form(app.host, "Sheet", Kind::MdiChild, "Sheet", 0, 0, 9000, 6000) {}
};

TEST_F(QtFitTest, CascadeKeepsEachWindowsSizeAndEveryWindowWhole) {
  frmMenu& menu = app.Form<frmMenu>();
  Sheet& sheet = app.Form<Sheet>();
  sheet.Show();
  QApplication::processEvents();
  QWidget* sheetWin = host.WindowOf(sheet);
  QWidget* menuWin = host.WindowOf(menu);
  const QSize sheetSize = sheetWin->size(), menuSize = menuWin->size();
  ASSERT_EQ(sheetSize, QSize(600, 400));

  host.Arrange(0);
  QApplication::processEvents();
  EXPECT_EQ(sheetWin->size(), sheetSize);
  EXPECT_EQ(menuWin->size(), menuSize);
  EXPECT_NE(sheetWin->pos(), menuWin->pos());
  const QRect area(QPoint(0, 0), host.MdiArea()->viewport()->size());
  EXPECT_TRUE(area.contains(sheetWin->geometry()));
  EXPECT_TRUE(area.contains(menuWin->geometry()));
}

// During a bootstrap's refit the abort window waits behind the other child
// windows at Left 12000, Top 7500 twips; where that would put it past the
// window area's edge, it is moved back inside, whole.
TEST_F(QtFitTest, TheAbortWindowPlacedForARefitStaysInsideTheArea) {
  Show_AbortWindow(app, "Abort all bootstraps?");
  for (const QSize size : {QSize(1600, 1100), QSize(1024, 768), QSize(800, 600)}) {
    Main()->resize(size);
    QApplication::processEvents();
    Place_AbortWindow(app, 12000, 7500);
    QApplication::processEvents();
    QWidget* win = host.WindowOf(app.Form<frmAbort>());
    const QRect area(QPoint(0, 0), host.MdiArea()->viewport()->size());
    EXPECT_TRUE(area.contains(win->geometry()))
        << size.width() << ": at " << win->x() << "," << win->y() << " in " << area.width()
        << "x" << area.height();
    if (area.width() >= 800 + win->width() && area.height() >= 500 + win->height())
      EXPECT_EQ(win->pos(), QPoint(12000 / rt::kTwipsPerPixel, 7500 / rt::kTwipsPerPixel));
    else
      EXPECT_NE(win->pos(), QPoint(12000 / rt::kTwipsPerPixel, 7500 / rt::kTwipsPerPixel));
  }
}

// A child window of fixed size, wider than half the area.
class Panel : public rt::Form {
 public:
  explicit Panel(App& app) : rt::Form(app.host, "Panel", Kind::MdiChild, "Panel", 0, 0, 9000, 6000) {
    SetFixedBorder(true);
  }
};

TEST_F(QtFitTest, TilingLeavesAWindowOfFixedSizeWholeInsideTheArea) {
  Panel& panel = app.Form<Panel>();
  panel.Show();
  QApplication::processEvents();
  QWidget* win = host.WindowOf(panel);
  const QRect area(QPoint(0, 0), host.MdiArea()->viewport()->size());
  ASSERT_GT(2 * win->width(), area.width());
  for (int how : {1, 2}) {
    host.Arrange(how);
    QApplication::processEvents();
    EXPECT_EQ(win->size(), QSize(600, 400));
    EXPECT_TRUE(area.contains(win->geometry()))
        << how << ": at " << win->x() << "," << win->y() << " in " << area.width() << "x"
        << area.height();
    EXPECT_TRUE(area.contains(host.WindowOf(app.Form<frmMenu>())->geometry())) << how;
  }
}

// Tiling a fixed-size window that does not fit its tile would cover its
// neighbour's buttons: the windows are cascaded instead, each whole, none
// hiding the other's title bar.
TEST_F(QtFitTest, TilingCascadesWhenAFixedSizeWindowDoesNotFitItsTile) {
  Panel& panel = app.Form<Panel>();
  panel.Show();
  QApplication::processEvents();
  QWidget* win = host.WindowOf(panel);
  QWidget* menuWin = host.WindowOf(app.Form<frmMenu>());
  const QRect area(QPoint(0, 0), host.MdiArea()->viewport()->size());
  for (int how : {1, 2}) {
    SCOPED_TRACE(how);
    host.Arrange(how);
    QApplication::processEvents();
    EXPECT_EQ(win->size(), QSize(600, 400));
    EXPECT_TRUE(area.contains(win->geometry()));
    // Cascaded: one title bar further down and right than the other.
    EXPECT_NE(win->y(), menuWin->y());
    EXPECT_NE(win->x(), menuWin->x());
    const QWidget* lower = win->y() < menuWin->y() ? win : menuWin;
    const QWidget* upper = lower == win ? menuWin : win;
    EXPECT_GE(upper->y() - lower->y(), 8);
  }
}

// On a small screen: the main window takes the screen (its status rows stay
// in view), the window area scrolls to a child window that lies outside it,
// and a child window that would reach past its edge is moved back inside.
TEST(QtSmallScreenTest, TheMainWindowItsStatusRowsAndTheMenusCloseBoxStayInView) {
  rt::testing::ScriptedPorts ports;
  rt::QtFormHost host;
  Application app{ports, host};
  Wire(app);
  app.Form<frmMain>().Load();
  app.Form<frmMain>().Show();
  QApplication::processEvents();
  auto* mw = qobject_cast<QMainWindow*>(host.WindowOf(app.Form<frmMain>()));
  ASSERT_NE(mw, nullptr);
  const QSize screen = mw->screen()->availableGeometry().size();
  ASSERT_LT(screen.height(), 768 + 40) << "the test needs a screen smaller than the window";
  EXPECT_TRUE(mw->isMaximized());

  QMdiArea* area = host.MdiArea();
  EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  EXPECT_EQ(area->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

  // A small area: the menu window (designed 167 pixels from the left) moves
  // left so that its close box is inside.
  mw->showNormal();
  mw->resize(700, 600);
  QApplication::processEvents();
  QWidget* menuWin = host.WindowOf(app.Form<frmMenu>());
  ASSERT_TRUE(menuWin->isVisible());
  const QSize view = area->viewport()->size();
  ASSERT_LT(view.width(), 167 + menuWin->width());
  if (menuWin->width() <= view.width()) {
    EXPECT_LE(menuWin->geometry().right(), view.width());
  }
  EXPECT_GE(menuWin->x(), 0);
  for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
}

// A child window holding a grid.
class GridSheet : public rt::Form {
 public:
  explicit GridSheet(App& app)
      : rt::Form(app.host, "GridSheet", Kind::MdiChild, "Grid", 0, 0, 6000, 4000),
        grd(*this, "grd", Box(), Design()) {}
  rt::Grid grd;

 private:
  static rt::ControlProps Box() {
    rt::ControlProps p;
    p.left = 120;
    p.top = 120;
    p.width = 4800;
    p.height = 2400;
    return p;
  }
  static rt::GridDesign Design() {
    rt::GridDesign d;
    d.rows = 5;
    d.cols = 4;
    d.colWidth = 1200;
    d.rowHeight = 360;
    return d;
  }
};

TEST_F(QtFitTest, TheCurrentCellIsFramedWhenAClickGaveTheGridTheFocus) {
  GridSheet& sheet = app.Form<GridSheet>();
  sheet.Show();
  auto* gw = dynamic_cast<rt::GridWidget*>(rt::QtFormHost::WidgetOf(sheet.grd));
  ASSERT_NE(gw, nullptr);
  QApplication::setActiveWindow(Main());
  host.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(host.WindowOf(sheet)));
  sheet.grd.SetRow(2);
  sheet.grd.SetCol(2);
  gw->view()->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  ASSERT_TRUE(gw->view()->hasFocus());

  const QImage shot = gw->grab().toImage();
  // Dark dots on the inner border of the current cell; none on another cell's.
  auto darkOnBorder = [&](const QRect& cell) {
    int dark = 0;
    for (int x = cell.left() + 2; x < cell.right() - 2; ++x)
      if (qGray(shot.pixel(x, cell.top() + 1)) < 100) ++dark;
    return dark;
  };
  EXPECT_GT(darkOnBorder(gw->CellRect(2, 2)), 5);
  EXPECT_EQ(darkOnBorder(gw->CellRect(3, 2)), 0);
}

}  // namespace
}  // namespace ostrivel
