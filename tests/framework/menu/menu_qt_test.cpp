// The main window and its menu on screen (offscreen platform): the keyboard
// order of the menu's buttons, and the interrupt menus' shortcuts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <map>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/wiring.h"
#include "framework/frmMain.h"
#include "framework/frmMenu.h"
#include "platform/forms/qt_host.h"
#include "platform/testing/scripted_ports.h"

namespace ostrivel::testing {
namespace {

// Creates the QApplication once per process: argc and argv are static because QApplication keeps
// references to them for its whole life, and a later call finds the existing instance and leaves
// it.
void StartQt() {
  static int argc = 1;
  static char name[] = "framework_menu_qt_test";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

class MenuQtTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartQt(); }
  // Wires the application and loads the main window; processEvents then lets queued show and
  // layout events run, so each test starts from settled widgets.
  MenuQtTest() {
    Wire(app);
    app.Form<frmMain>().Load();
    QApplication::processEvents();
  }
  // Copies the top-level windows into QPointers before deleting any of them. Deleting one window
  // can destroy others it owns, and their QPointers then read null, so the later delete is a no-op
  // rather than a double delete.
  ~MenuQtTest() override {
    QList<QPointer<QWidget>> tops;
    for (QWidget* w : QApplication::topLevelWidgets()) tops << w;
    for (const QPointer<QWidget>& w : tops) delete w.data();
  }

  // Declared before app so it is built first and destroyed last, because app is constructed with
  // references to ports and host.
  rt::testing::ScriptedPorts ports;
  rt::QtFormHost host;
  Application app{ports, host};
};

// Tab walks the buttons in the menu's own order, not row by row.
TEST_F(MenuQtTest, TabVisitsTheButtonsInTheirOrder) {
  frmMenu& menu = app.Form<frmMenu>();
  std::map<QWidget*, std::string> names;
  for (rt::Control* c : menu.Controls())
    if (c->Kind() == rt::CtlKind::CommandButton) names[rt::QtFormHost::WidgetOf(*c)] = c->Name();
  // The menu must have exactly 13 command buttons, so the expected order below covers every one of
  // them.
  ASSERT_EQ(names.size(), 13u);

  QWidget* first = rt::QtFormHost::WidgetOf(menu.cmdInitialize);
  ASSERT_NE(first, nullptr);
  std::vector<std::string> order{names[first]};
  // Follows the focus chain from cmdInitialize until it wraps back to it. Widgets missing from the
  // map, such as labels or containers, add nothing to the order.
  for (QWidget* w = first->nextInFocusChain(); w && w != first; w = w->nextInFocusChain()) {
    auto it = names.find(w);
    if (it != names.end()) order.push_back(it->second);
  }
  EXPECT_EQ(order, (std::vector<std::string>{
                       "cmdInitialize", "cmdLoadAlg", "cmdEditAlg", "cmdSaveAlg", "cmdSimplex",
                       "cmdMarquardt", "cmdUserSummary", "cmdOneFunction", "cmdCovariance",
                       "cmdBayesian", "cmdParEstimate", "cmdQuit", "cmdRank"}));
}

// An interrupt menu's shortcut acts only while its menu is shown.
TEST_F(MenuQtTest, InterruptShortcutsActOnlyWhileTheirMenuIsShown) {
  frmMain& main = app.Form<frmMain>();
  QWidget* top = host.WindowOf(main);
  // The window is shown and made active so that the key clicks reach its window-level shortcuts.
  top->show();
  QApplication::setActiveWindow(top);
  QApplication::processEvents();
  auto& fw = app.fw;

  // With both interrupt menus still hidden, neither shortcut may set its interrupt flag.
  QTest::keyClick(top, Qt::Key_I, Qt::ControlModifier);
  QTest::keyClick(top, Qt::Key_N, Qt::ControlModifier);
  EXPECT_FALSE(fw.InterruptML);
  EXPECT_FALSE(fw.InterruptBayes);

  main.mnuMLInt.SetVisible(true);
  main.mnuBayesianInt.SetVisible(true);
  QTest::keyClick(top, Qt::Key_I, Qt::ControlModifier);
  QTest::keyClick(top, Qt::Key_N, Qt::ControlModifier);
  EXPECT_TRUE(fw.InterruptML);
  EXPECT_TRUE(fw.InterruptBayes);
}

}  // namespace
}  // namespace ostrivel::testing
