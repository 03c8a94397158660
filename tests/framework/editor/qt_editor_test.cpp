// The editor on screen (offscreen platform), driven as a user drives it: the
// grid widget, a double-click on a cell, typing and leaving it, a heading
// double-click, the option boxes losing the focus, the menus and buttons.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include "editor_fixture.h"
#include "platform/forms/qt_grid.h"
#include "platform/forms/qt_host.h"

namespace ostrivel::testing {
namespace {

// One application object for the process, with the program's font.
void StartQt() {
  static int argc = 1;
  static char name[] = "framework_editor_qt_test";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance()) return;
  new QApplication(argc, argv);
  QFont font = QApplication::font();
  font.setPointSizeF(8.5);  // as the program sets it
  QApplication::setFont(font);
}

class QtEditorTest : public EditorFixtureOn<rt::QtFormHost> {
 protected:
  static void SetUpTestSuite() { StartQt(); }
  QtEditorTest() {
    QWidget* top = host.WindowOf(main());
    top->resize(1100, 800);
    QApplication::setActiveWindow(top);
    QApplication::processEvents();
  }
  // The windows go while the forms they show still exist.
  ~QtEditorTest() override {
    QList<QPointer<QWidget>> tops;
    for (QWidget* w : QApplication::topLevelWidgets()) tops << w;
    for (const QPointer<QWidget>& w : tops) delete w.data();
  }

  template <class W = QWidget>
  W* Widget(const rt::Control& c) {
    return qobject_cast<W*>(rt::QtFormHost::WidgetOf(c));
  }
  rt::GridWidget* GridView() { return dynamic_cast<rt::GridWidget*>(Widget(grid())); }
  // A cell's centre in the table's viewport.
  QPoint CellPoint(int row, int col) {
    rt::GridWidget* gw = GridView();
    const QRect r = gw->CellRect(row, col);
    return r.center() - gw->view()->geometry().topLeft();
  }
  QWidget* Viewport() { return GridView()->view()->viewport(); }
  void ClickButton(rt::Control& button) {
    QTest::mouseClick(Widget<QPushButton>(button), Qt::LeftButton);
  }
  void OpenByClick() {
    ClickButton(menu().cmdEditAlg);
    QApplication::processEvents();
  }
  QAction* MenuAction(rt::Form& form, const QString& caption) {
    for (QAction* a : host.WindowOf(form)->findChildren<QAction*>())
      if (a->text() == caption) return a;
    return nullptr;
  }
  // The user clicks into a text box, replaces its text and leaves it for `next`.
  void TypeInto(rt::Control& box, const QString& text, rt::Control& next) {
    auto* edit = Widget<QLineEdit>(box);
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::mouseClick(Widget(next), Qt::LeftButton);
  }
};

TEST_F(QtEditorTest, TheGridWidgetShowsTheCellsWhereTheGridSaysTheyAre) {
  OpenByClick();
  ASSERT_TRUE(algo().IsLoaded());
  rt::GridWidget* gw = GridView();
  ASSERT_NE(gw, nullptr);
  rt::Grid& g = grid();
  EXPECT_EQ(gw->geometry(), QRect(120 / 15, 480 / 15, 9500 / 15, (19 * 240 + 60) / 15));
  for (auto [r, c] : {std::pair{0, 0}, {5, 1}, {7, 3}, {12, 4}}) {
    const QRect rect = gw->CellRect(r, c);
    EXPECT_EQ(rect.left(), static_cast<int>(g.ColPos(c) / 15)) << r << "," << c;
    EXPECT_EQ(rect.top(), static_cast<int>(g.RowPos(r) / 15)) << r << "," << c;
  }
  QAbstractItemModel* model = gw->view()->model();
  EXPECT_EQ(model->rowCount(), 35);
  EXPECT_EQ(model->index(5, 1).data().toString(), "2.5000E-01");
  EXPECT_EQ(model->index(5, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 0, 128));
  EXPECT_EQ(model->index(0, 2).data(Qt::BackgroundRole).value<QBrush>().color(),
            QColor(192, 192, 192));
  EXPECT_TRUE(gw->verticalBar()->isVisible());
  EXPECT_TRUE(gw->horizontalBar()->isVisible());  // the description column reaches beyond

  // Scrolling by code: the heading row stays, row 10 comes up under it.
  const QRect firstRow = gw->CellRect(1, 1);
  g.SetTopRow(10);
  EXPECT_TRUE(gw->CellRect(5, 1).isEmpty());
  EXPECT_EQ(gw->CellRect(0, 1).top(), g.RowPos(0) / 15);
  EXPECT_EQ(gw->CellRect(10, 1), firstRow);
  EXPECT_EQ(gw->verticalBar()->value(), 10);
  // Scrolling by the user: the grid's TopRow follows the bar.
  gw->verticalBar()->setValue(4);
  EXPECT_EQ(g.TopRowState(), 4);
  EXPECT_EQ(gw->CellRect(4, 1), firstRow);
  gw->horizontalBar()->setValue(2);
  EXPECT_EQ(g.LeftColState(), 2);
  EXPECT_TRUE(gw->CellRect(4, 1).isEmpty());
  EXPECT_EQ(gw->CellRect(4, 0).left(), g.ColPos(0) / 15);  // the number column stays
}

TEST_F(QtEditorTest, DoubleClickTypeAndLeaveACell) {
  OpenByClick();
  QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, CellPoint(5, 1));
  ASSERT_TRUE(algo().CellEditorOpen());
  auto* edit = Widget<QLineEdit>(algo().txtValue);
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->isVisible());
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(edit->text(), "0.25");
  EXPECT_EQ(edit->selectedText(), "0.25");
  // The box covers the cell.
  rt::GridWidget* gw = GridView();
  const QRect cell = gw->CellRect(5, 1).translated(gw->pos());
  EXPECT_LE(std::abs(edit->geometry().left() - cell.left()), 1);
  EXPECT_LE(std::abs(edit->geometry().top() - cell.top()), 1);
  EXPECT_LE(std::abs(edit->geometry().right() - cell.right()), 1);
  EXPECT_FALSE(gw->horizontalBar()->isVisible());  // no sideways scrolling while it is open

  QTest::keyClicks(edit, "3");
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellPoint(9, 4));
  EXPECT_FALSE(algo().CellEditorOpen());
  EXPECT_FALSE(edit->isVisible());
  EXPECT_EQ(app.fw.ParValue(5), 3);
  EXPECT_DOUBLE_EQ(app.fw.ParStep(5), 0.3);
  EXPECT_EQ(Cell(5, 1), "3.0000E+00");
  EXPECT_EQ(Fore(5, 1), kLightRed);
  EXPECT_EQ(grid().RowState(), 9);
  EXPECT_EQ(grid().ColState(), 4);
  EXPECT_TRUE(gw->horizontalBar()->isVisible());

  // Leaving an unchanged cell closes the editor too.
  QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, CellPoint(2, 2));
  ASSERT_TRUE(algo().CellEditorOpen());
  QTest::mouseClick(Widget(algo().txtTerminalFreq), Qt::LeftButton);
  EXPECT_FALSE(algo().CellEditorOpen());
  EXPECT_EQ(Fore(2, 2), kBlack);
  EXPECT_EQ(app.fw.ParStep(2), 0);
}

TEST_F(QtEditorTest, EnterStoresTheCellAndTheBoxStaysOverItsCellWhileTheGridScrolls) {
  OpenByClick();
  app.fw.StepProportion = 0.1;
  rt::GridWidget* gw = GridView();
  auto* edit = Widget<QLineEdit>(algo().txtValue);
  ASSERT_NE(edit, nullptr);
  QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, CellPoint(5, 1));
  ASSERT_TRUE(edit->hasFocus());
  QTest::keyClicks(edit, "3");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_FALSE(algo().CellEditorOpen());
  EXPECT_FALSE(edit->isVisible());
  EXPECT_EQ(app.fw.ParValue(5), 3);
  EXPECT_EQ(QApplication::focusWidget(), gw->view());

  // A cell open while the user scrolls: the box goes with it.
  QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, CellPoint(6, 2));
  ASSERT_TRUE(algo().CellEditorOpen());
  QTest::keyClicks(edit, "0.7");
  gw->verticalBar()->setValue(4);
  EXPECT_EQ(grid().TopRowState(), 4);
  QApplication::processEvents();
  ASSERT_TRUE(algo().CellEditorOpen());
  const QRect cell = gw->CellRect(6, 2).translated(gw->pos());
  EXPECT_LE(std::abs(edit->geometry().top() - cell.top()), 1);
  EXPECT_LE(std::abs(edit->geometry().left() - cell.left()), 1);
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(app.fw.ParStep(6), 0.7);
  EXPECT_EQ(app.fw.ParStep(4), 0);  // the row now under the box's first place

  // Scrolled out of view, the entry is stored and the box closes.
  QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, CellPoint(7, 2));
  QTest::keyClicks(edit, "0.9");
  gw->verticalBar()->setValue(10);
  EXPECT_FALSE(algo().CellEditorOpen());
  EXPECT_FALSE(edit->isVisible());
  EXPECT_EQ(app.fw.ParStep(7), 0.9);

  // Text that is no number is refused with a message; Esc leaves a cell as it was.
  ports.Msg("Edit algorithm data",
            "\"abc\" is not a number: the value of parameter #12 stays 0", rt::vbOK);
  QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, CellPoint(12, 1));
  QTest::keyClicks(edit, "abc");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(app.fw.ParValue(12), 0);
  EXPECT_EQ(Cell(12, 1), "0");
  QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, CellPoint(12, 1));
  QTest::keyClicks(edit, "5");
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_FALSE(algo().CellEditorOpen());
  EXPECT_EQ(app.fw.ParValue(12), 0);
  EXPECT_EQ(Fore(12, 1), kBlack);
  EXPECT_TRUE(algo().IsLoaded());
}

TEST_F(QtEditorTest, HeadingDoubleClickStartsTheColumnEdit) {
  OpenByClick();
  ports.Input("Edit all step sizes", "0.5").Input("Edit all step sizes", "");
  QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, CellPoint(0, 2));
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(app.fw.ParStep(1), 0.5);
  EXPECT_EQ(Fore(1, 2), kLightRed);
  EXPECT_FALSE(algo().CellEditorOpen());
  // The number column and its heading do nothing.
  QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, CellPoint(3, 0));
  QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, CellPoint(0, 0));
  EXPECT_FALSE(algo().CellEditorOpen());
  EXPECT_TRUE(ports.Done());
}

TEST_F(QtEditorTest, OptionBoxesJudgeTheirTextWhenTheyLoseTheFocus) {
  OpenByClick();
  TypeInto(algo().txtTerminalFreq, "3.5", algo().txtReduction);
  EXPECT_EQ(app.fw.TerminalFreq, 4);
  ports.Msg("Change the terminal display frequency", "Frequency must be positive", rt::vbOK);
  TypeInto(algo().txtTerminalFreq, "-1", algo().txtMaxFunctions);
  QApplication::processEvents();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(app.fw.TerminalFreq, 4);
  EXPECT_EQ(Widget<QLineEdit>(algo().txtTerminalFreq)->text(), "4");
  EXPECT_EQ(QApplication::focusWidget(), Widget(algo().txtTerminalFreq));
  TypeInto(algo().txtReduction, "0.12345", algo().txtMaxFunctions);
  EXPECT_EQ(app.fw.StepReductionFraction, 0.12345);
  // Leaving a box without typing stores what it shows.
  QTest::mouseClick(Widget(algo().txtMaxFunctions), Qt::LeftButton);
  QTest::mouseClick(Widget(algo().txtReduction), Qt::LeftButton);
  EXPECT_EQ(app.fw.MaxIterations, 9999);
}

TEST_F(QtEditorTest, AClickInTheToleranceBoxAsksForTheTolerance) {
  OpenByClick();
  ports.Msg("Change the tolerance for convergence", rt::vbYes)
      .Input("Change the tolerance for convergence", "2E-3");
  QTest::mouseClick(Widget(algo().txtAbsRel), Qt::LeftButton);
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(app.fw.ConvergenceTC, -2e-3);
  EXPECT_EQ(Widget<QLineEdit>(algo().txtAbsRel)->text(), "2.000E-03");
  EXPECT_EQ(Widget<QLabel>(algo().lblAbsRel)->text(), "Relative tolerance for convergence (TC):");
}

TEST_F(QtEditorTest, MenusAndButtons) {
  OpenByClick();
  QAction* unfuse = MenuAction(algo(), "&Unfuse all values");
  ASSERT_NE(unfuse, nullptr);
  EXPECT_EQ(unfuse->shortcut(), QKeySequence("Ctrl+U"));
  unfuse->trigger();
  EXPECT_EQ(Fore(20, 3), kLightRed);

  QAction* values = MenuAction(algo(), "&Values");
  ASSERT_NE(values, nullptr);
  values->trigger();
  ASSERT_TRUE(editVS().IsLoaded());
  EXPECT_FALSE(host.WindowOf(algo())->isEnabled());
  ports.Input("Edit a parameter value", "");
  ClickButton(editVS().cmdNoProp);
  EXPECT_TRUE(host.WindowOf(algo())->isEnabled());
  EXPECT_FALSE(editVS().IsLoaded());

  ports.Msg("Just so you know", "Algorithm data, if changed, have been updated", rt::vbOK);
  ClickButton(algo().cmdFinish);
  EXPECT_FALSE(algo().IsLoaded());
  QApplication::processEvents();
  EXPECT_TRUE(host.WindowOf(menu())->isVisible());
  EXPECT_TRUE(ports.Done());
}

TEST_F(QtEditorTest, UpdateEditsByTheButtonCommitsTheOpenCell) {
  OpenByClick();
  QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, CellPoint(6, 2));
  auto* edit = Widget<QLineEdit>(algo().txtValue);
  QTest::keyClicks(edit, "0.7");
  ClickButton(algo().cmdUpdate);
  EXPECT_EQ(app.fw.ParStep(6), 0.7);
  EXPECT_FALSE(edit->isVisible());
  EXPECT_EQ(Fore(6, 2), kDarkBlue);  // refilled
}


// The grid widget on its own, laid out as the prior grid is: two heading rows.
class PriorLikeForm : public rt::Form {
 public:
  explicit PriorLikeForm(rt::FormHost& host)
      : rt::Form(host, "frmPriorLike", Kind::TopLevel, "Grid", 0, 0, 9000, 5000),
        grd(*this, "grd", Geometry(), Design()) {}
  static rt::ControlProps Geometry() {
    rt::ControlProps p;
    p.left = 150;
    p.top = 150;
    p.width = 6000;
    p.height = 3000;
    return p;
  }
  static rt::GridDesign Design() {
    rt::GridDesign d;
    d.rows = 40;
    d.cols = 7;
    d.fixedRows = 2;
    d.fixedCols = 1;
    return d;
  }
  rt::Grid grd;
};

class GridWidgetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartQt(); }
  ~GridWidgetTest() override {
    form.Unload();
    QApplication::processEvents();
  }
  rt::QtFormHost host;
  PriorLikeForm form{host};
  rt::Grid& g = form.grd;
};

TEST_F(GridWidgetTest, HeadingRowsStayAndClicksReportTheirCell) {
  form.Show();
  QWidget* top = host.WindowOf(form);
  QApplication::setActiveWindow(top);
  auto* gw = dynamic_cast<rt::GridWidget*>(rt::QtFormHost::WidgetOf(g));
  ASSERT_NE(gw, nullptr);
  g.SetTextMatrix(1, 3, "Family");
  g.SetTextMatrix(12, 3, "N");
  const QRect heading = gw->CellRect(1, 3);
  g.SetTopRow(12);
  EXPECT_EQ(gw->CellRect(1, 3), heading);
  EXPECT_EQ(gw->CellRect(12, 3).top(), heading.bottom() + 1 + 1);  // below the grid line
  std::vector<std::string> seen;
  g.Click = [&] { seen.push_back("click " + std::to_string(g.MouseRow()) + "," + std::to_string(g.MouseCol())); };
  g.HeadingClick = [&](int col) { seen.push_back("heading " + std::to_string(col)); };
  QWidget* viewport = gw->view()->viewport();
  const QPoint offset = gw->view()->geometry().topLeft();
  QTest::mouseClick(viewport, Qt::LeftButton, {}, gw->CellRect(12, 3).center() - offset);
  EXPECT_EQ(g.RowState(), 12);
  EXPECT_EQ(g.ColState(), 3);
  QTest::mouseClick(viewport, Qt::LeftButton, {}, heading.center() - offset);
  EXPECT_EQ(g.RowState(), 12);  // a heading does not become current
  EXPECT_EQ(seen, (std::vector<std::string>{"click 12,3", "click 1,3", "heading 3"}));

  // The keyboard moves the current cell and keeps it in view.
  gw->view()->setFocus();
  for (int i = 0; i < 30; ++i) QTest::keyClick(gw->view(), Qt::Key_Down);
  EXPECT_EQ(g.RowState(), 39);
  EXPECT_FALSE(gw->CellRect(39, 3).isEmpty());
  EXPECT_GT(g.TopRowState(), 12);
  for (int i = 0; i < 40; ++i) QTest::keyClick(gw->view(), Qt::Key_Up);
  EXPECT_EQ(g.RowState(), 2);  // the first non-heading row
  EXPECT_EQ(g.TopRowState(), 2);
}

}  // namespace
}  // namespace ostrivel::testing
