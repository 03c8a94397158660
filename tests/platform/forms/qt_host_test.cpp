// The Qt host mirrors the windows-as-data on screen and sends clicks back.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

#include "app/application.h"
#include "app/wiring.h"
#include "framework/frmAbout.h"
#include "framework/frmMain.h"
#include "framework/frmMenu.h"
#include "model/data/frmInitialize.h"
#include "model/summary/frmSummary.h"
#include "platform/forms/qt_host.h"
#include "platform/forms/qt_ports.h"
#include "platform/testing/scripted_ports.h"

namespace ostrivel {
namespace {

class QtHostTest : public ::testing::Test {
 protected:
  QtHostTest() {
    Wire(app);
    app.Form<frmMain>().Load();
    QApplication::processEvents();
  }
  QMainWindow* MainWindow() {
    return qobject_cast<QMainWindow*>(host.WindowOf(app.Form<frmMain>()));
  }
  QPushButton* Button(rt::Control& c) { return qobject_cast<QPushButton*>(host.WidgetOf(c)); }

  rt::testing::ScriptedPorts ports;
  rt::QtFormHost host;
  Application app{ports, host};
};

TEST_F(QtHostTest, MainWindowHasItsMenuBarAndSixStatusBarsOfWhichThreeShow) {
  QMainWindow* mw = MainWindow();
  ASSERT_NE(mw, nullptr);
  EXPECT_EQ(mw->windowTitle(), "Ostrivel");
  QStringList titles;
  for (QAction* a : mw->menuBar()->actions())
    if (a->isVisible()) titles << a->text();
  EXPECT_EQ(titles, (QStringList{"&Application", "&Window", "&Defaults etc.", "&Wisdom", "&About"}));

  int bars = 0, visibleBars = 0;
  for (QWidget* w : mw->findChildren<QWidget*>()) {
    const auto labels = w->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    if (labels.isEmpty() || labels.first()->frameStyle() != (QFrame::Panel | QFrame::Sunken))
      continue;
    ++bars;
    visibleBars += !w->isHidden();
  }
  EXPECT_EQ(bars, 6);
  EXPECT_EQ(visibleBars, 3);
}

TEST_F(QtHostTest, APanelWithALongTextGetsTheRoomItNeeds) {
  QMainWindow* mw = MainWindow();
  mw->resize(1024, 768);
  mw->show();
  const std::string text = "Last failure of convergence verification: parameter 12 at 3.5E-02";
  app.Form<frmMain>().stbMain5.SetPanel(3, text);
  QApplication::processEvents();
  QLabel* shown = nullptr;
  QList<QLabel*> others;
  for (QLabel* l : mw->findChildren<QLabel*>()) {
    if (l->frameStyle() != (QFrame::Panel | QFrame::Sunken)) continue;
    if (l->text().toStdString() == text) shown = l;
    else if (l->parentWidget()->findChildren<QLabel*>().size() == 5) others << l;
  }
  ASSERT_NE(shown, nullptr);
  EXPECT_GE(shown->width(), shown->fontMetrics().horizontalAdvance(shown->text()));
  ASSERT_EQ(others.size(), 4);
  for (QLabel* l : others) EXPECT_LT(l->width(), shown->width());
}

TEST_F(QtHostTest, MenuIsAChildWindowWhoseButtonsFollowTheirControls) {
  frmMenu& menu = app.Form<frmMenu>();
  auto subs = host.MdiArea()->subWindowList();
  ASSERT_EQ(subs.size(), 1);
  EXPECT_EQ(subs[0]->windowTitle(), "Main menu");
  EXPECT_TRUE(Button(menu.cmdInitialize)->isEnabled());
  EXPECT_FALSE(Button(menu.cmdLoadAlg)->isEnabled());
  menu.cmdLoadAlg.SetEnabled(true);
  EXPECT_TRUE(Button(menu.cmdLoadAlg)->isEnabled());
  EXPECT_EQ(Button(menu.cmdQuit)->toolTip(), "Quit Ostrivel");
  // A fixed dialogue border: no resizing, no minimise or maximise button.
  EXPECT_EQ(subs[0]->minimumSize(), subs[0]->maximumSize());
  EXPECT_FALSE(subs[0]->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(QtHostTest, ClickingAButtonRunsItsHandler) {
  frmMenu& menu = app.Form<frmMenu>();
  ports.Msg("Exit Ostrivel", rt::vbNo);
  Button(menu.cmdQuit)->click();
  EXPECT_EQ(ports.transcript.size(), 1u);
}

TEST_F(QtHostTest, UnloadingAndTouchingAgainRebuildsTheWindow) {
  frmMenu& menu = app.Form<frmMenu>();
  menu.Unload();
  QApplication::processEvents();
  EXPECT_EQ(host.WidgetOf(menu.cmdQuit), nullptr);
  EXPECT_TRUE(host.MdiArea()->subWindowList().isEmpty());
  menu.cmdQuit.SetEnabled(true);  // any use loads it again, and it shows itself
  ASSERT_NE(Button(menu.cmdQuit), nullptr);
  EXPECT_EQ(host.MdiArea()->subWindowList().size(), 1);
  EXPECT_TRUE(menu.VisibleState());
}

TEST_F(QtHostTest, ClosingTheMainWindowAskedNoStaysOpen) {
  ports.Msg("Exit Ostrivel", rt::vbNo);
  MainWindow()->show();
  EXPECT_FALSE(MainWindow()->close());
  EXPECT_TRUE(app.Form<frmMain>().IsLoaded());
}

TEST_F(QtHostTest, DisablingTheMainWindowDisablesItsChildren) {
  app.Form<frmMain>().mnuWisdom.Click();
  EXPECT_FALSE(MainWindow()->isEnabled());
  EXPECT_FALSE(Button(app.Form<frmMenu>().cmdInitialize)->isEnabled());
}

TEST_F(QtHostTest, TheWindowMenuListsTheOpenChildWindows) {
  QMenu* windowMenu = nullptr;
  for (QAction* a : MainWindow()->menuBar()->actions())
    if (a->text() == "&Window") windowMenu = a->menu();
  ASSERT_NE(windowMenu, nullptr);
  auto listed = [&] {
    emit windowMenu->aboutToShow();
    QStringList names;
    for (QAction* a : windowMenu->actions())
      if (a->property("childWindow").isValid() && !a->isSeparator()) names << a->text();
    return names;
  };
  EXPECT_EQ(listed(), QStringList{"&1 Main menu"});
  EXPECT_EQ(listed(), QStringList{"&1 Main menu"});  // rebuilt, not appended
  app.Form<frmMenu>().Unload();
  EXPECT_TRUE(listed().isEmpty());
}

TEST_F(QtHostTest, TheHelpPaneWrapsOnlyAtItsRightMargin) {
  app.fw.ReportText = "Help text";
  Show_Help(app);
  auto* pane = qobject_cast<QTextEdit*>(host.WidgetOf(app.Form<frmHelp>().rtbHelp));
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->lineWrapMode(), QTextEdit::FixedPixelWidth);
  EXPECT_EQ(pane->lineWrapColumnOrWidth(), 28000 / 15);
  EXPECT_EQ(pane->toPlainText(), "Help text");
}

// Windows of their own and message boxes belong to the main window: the
// window manager keeps them above it (the main window cannot be raised over
// "Default names and values etc." and leave the program disabled with no
// window to answer).
TEST_F(QtHostTest, OwnWindowsAndMessageBoxesBelongToTheMainWindow) {
  QMainWindow* mw = MainWindow();
  mw->show();
  app.Form<frmMain>().mnuDefaultNames.Click();
  QApplication::processEvents();
  QWidget* defaults = host.WindowOf(app.Form<frmDefaults>());
  ASSERT_NE(defaults, nullptr);
  ASSERT_TRUE(defaults->isVisible());
  ASSERT_NE(defaults->windowHandle(), nullptr);
  EXPECT_EQ(defaults->windowHandle()->transientParent(), mw->windowHandle());
  // Only a dialog-type window is kept above its owner by the window manager.
  EXPECT_EQ(defaults->windowType(), Qt::Dialog);
  app.Form<frmDefaults>().Unload();

  // With no active window (the user is in another program), a message box
  // still belongs to the main window.
  if (QWidget* active = QApplication::activeWindow()) active->clearFocus();
  QApplication::setActiveWindow(nullptr);
  EXPECT_EQ(rt::DialogOwner(), mw);
}

// The texts a bootstrap's refit puts in the status bar side by side are
// each shown whole at 1024 pixels (a bar grows to more lines when needed).
TEST_F(QtHostTest, LongStatusTextsSideBySideAreShownWhole) {
  QMainWindow* mw = MainWindow();
  mw->resize(1024, 768);
  mw->show();
  rt::Control& bar = app.Form<frmMain>().stbMain5;
  const std::vector<std::string> texts = {
      "Bootstrap data sets are written to /home/someone/nests/2026/bootstrap",
      "", "Last failure of convergence verification caused by parameter # 12",
      "Multiple restarts indicate a tuning problem!",
      "Last bootstrap attempt rejected because its search failed"};
  for (int i = 1; i <= 5; ++i) bar.SetPanel(i, texts[static_cast<std::size_t>(i - 1)]);
  QApplication::processEvents();
  int shown = 0;
  for (QLabel* l : mw->findChildren<QLabel*>()) {
    if (l->frameStyle() != (QFrame::Panel | QFrame::Sunken) || l->text().isEmpty()) continue;
    if (std::find(texts.begin(), texts.end(), l->text().toStdString()) == texts.end()) continue;
    ++shown;
    const QRect room = l->contentsRect();
    const QRect need = l->fontMetrics().boundingRect(QRect(0, 0, room.width(), 1 << 20),
                                                     Qt::TextWordWrap, l->text());
    EXPECT_LE(need.width(), room.width()) << l->text().toStdString();
    EXPECT_LE(need.height(), room.height()) << l->text().toStdString();
  }
  EXPECT_EQ(shown, 4);
  // Short texts again: the bar is one line high again.
  for (int i = 1; i <= 5; ++i) bar.SetPanel(i, "");
  QApplication::processEvents();
  for (QLabel* l : mw->findChildren<QLabel*>())
    if (l->frameStyle() == (QFrame::Panel | QFrame::Sunken) && l->isVisible())
      EXPECT_LE(l->height(), l->fontMetrics().height() + 8);
}

// What is typed into a number box of the initialisation window is what it
// holds, whether or not an entry of its list starts with it; the list is
// there for choosing, and Tab or Return keeps the typed text.
TEST_F(QtHostTest, TypedNumbersAreNotCompletedFromTheList) {
  MainWindow()->show();
  frmInitialize& init = app.Form<frmInitialize>();
  init.Show();
  struct Case {
    rt::Control& box;
    bool simulate;
    const char* typed;
    Qt::Key leave;
  };
  const Case cases[] = {
      {init.cboStartYear, false, "1", Qt::Key_Tab},  // the list runs 1980 to 2010
      {init.cboEndYear, false, "1", Qt::Key_Return},
      {init.cboInitBroodAge, true, "-1", Qt::Key_Tab},       // the list holds -10
      {init.cboNClutchesBroods, true, "4", Qt::Key_Return},  // 40 and 400
      {init.cboMinHatchDay, true, "14", Qt::Key_Tab},        // 140
      {init.cboMaxHatchDay, true, "16", Qt::Key_Tab},        // 160
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box.Name());
    rt::Control& mode = c.simulate ? init.optSimulate : init.optRead;
    mode.SetValue(1);
    mode.Click();
    auto* cb = qobject_cast<QComboBox*>(host.WidgetOf(c.box));
    ASSERT_NE(cb, nullptr);
    ASSERT_TRUE(cb->isEditable());
    const int listed = cb->count();
    // The keys go where the user's would: to the box with the focus.
    MainWindow()->activateWindow();
    QApplication::setActiveWindow(MainWindow());
    host.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(host.WindowOf(init)));
    cb->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(cb->lineEdit()->hasFocus());
    cb->lineEdit()->selectAll();
    QTest::keyClicks(cb->lineEdit(), c.typed);
    QTest::keyClick(cb->lineEdit(), c.leave);
    EXPECT_EQ(cb->currentText().toStdString(), c.typed);
    EXPECT_EQ(c.box.Text(), c.typed);
    EXPECT_EQ(cb->count(), listed);  // Return adds nothing to the list
    // Choosing from the list still works.
    const int i = cb->findText("10");
    if (i >= 0) {
      emit cb->activated(i);
      EXPECT_EQ(c.box.Text(), "10");
    }
  }
}

// Each addition to the summary opens the pane at the end of the text.
TEST_F(QtHostTest, TheSummaryPaneOpensAtTheEndOfItsText) {
  MainWindow()->resize(1024, 768);
  MainWindow()->show();
  std::string text;
  for (int i = 1; i <= 700; ++i) text += "Line " + std::to_string(i) + "\r\n";
  Show_SummaryText(app, text);
  QApplication::processEvents();
  auto* pane = qobject_cast<QTextEdit*>(host.WidgetOf(app.Form<frmSummary>().rtbOut));
  ASSERT_NE(pane, nullptr);
  QScrollBar* bar = pane->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  auto atEnd = [&] {
    const int line = pane->fontMetrics().lineSpacing();
    return pane->textCursor().atEnd() && bar->value() >= bar->maximum() - line &&
           pane->viewport()->rect().contains(pane->cursorRect());
  };
  EXPECT_TRUE(atEnd());
  // After another addition too, though the view was moved to the top.
  bar->setValue(0);
  text += "Goodness of fit\r\n";
  Show_SummaryText(app, text);
  QApplication::processEvents();
  EXPECT_TRUE(atEnd());
  // A selection start inside the text puts the caret at that character of
  // the text as shown (line breaks CR LF there, one character on screen).
  app.Form<frmSummary>().rtbOut.SetSelStart(8);  // "Line 1\r\n" is 8 characters
  EXPECT_EQ(pane->textCursor().position(), 7);
}

// A child window with its own Ctrl+X (as the algorithm editor has).
class ChildWithMenu : public rt::Form {
 public:
  explicit ChildWithMenu(App& app)
      : rt::Form(app.host, "ChildWithMenu", Kind::MdiChild, "Child"),
        mnuFile(*this, "mnuFile", rt::CtlKind::Menu, Item("&File", "")),
        mnuExit(*this, "mnuExit", rt::CtlKind::Menu, Item("E&xit", "mnuFile", "Ctrl+X")) {}
  rt::Control mnuFile, mnuExit;

 private:
  static rt::ControlProps Item(const char* caption, const char* parent, const char* key = "") {
    rt::ControlProps p;
    p.caption = caption;
    p.parent = parent;
    p.shortcut = key;
    return p;
  }
};

TEST_F(QtHostTest, AnActiveChildsOwnShortcutsSilenceTheMainWindowsCopies) {
  QAction* mainExit = nullptr;
  for (QAction* a : MainWindow()->findChildren<QAction*>())
    if (a->text() == "E&xit") mainExit = a;
  ASSERT_NE(mainExit, nullptr);
  EXPECT_EQ(mainExit->shortcut(), QKeySequence("Ctrl+X"));

  ChildWithMenu& child = app.Form<ChildWithMenu>();
  child.Show();
  auto* sub = qobject_cast<QMdiSubWindow*>(host.WindowOf(child));
  ASSERT_NE(sub, nullptr);
  host.MdiArea()->setActiveSubWindow(sub);
  EXPECT_TRUE(mainExit->shortcut().isEmpty());

  child.Unload();
  host.MdiArea()->setActiveSubWindow(host.MdiArea()->subWindowList().value(0));
  EXPECT_EQ(mainExit->shortcut(), QKeySequence("Ctrl+X"));
}

// Windows still loaded when the program ends are released with their forms
// (no widget outlives its form), without running their handlers, even when
// the main window and its child windows go in either order.
TEST(QtHostRelease, WindowsLeftLoadedGoWithTheirForms) {
  rt::testing::ScriptedPorts ports;
  rt::QtFormHost host;
  QPointer<QWidget> main, menu, about, box;
  {
    Application app{ports, host};
    Wire(app);
    app.Form<frmMain>().Load();
    app.Form<frmMenu>().Load();
    app.Form<frmCredits>().Load();
    main = host.WindowOf(app.Form<frmMain>());
    menu = host.WindowOf(app.Form<frmMenu>());
    about = host.WindowOf(app.Form<frmCredits>());
    for (rt::Control* c : app.Form<frmMenu>().Controls())
      if (c->Kind() == rt::CtlKind::CommandButton && host.WidgetOf(*c)) box = host.WidgetOf(*c);
    ASSERT_TRUE(main && menu && about && box);
    host.WindowOf(app.Form<frmMenu>())->show();
    box->setFocus();
    QApplication::processEvents();
  }
  EXPECT_TRUE(main.isNull());
  EXPECT_TRUE(menu.isNull());
  EXPECT_TRUE(about.isNull());
  EXPECT_TRUE(box.isNull());
  EXPECT_TRUE(ports.transcript.empty());  // no handler ran
}

}  // namespace
}  // namespace ostrivel
