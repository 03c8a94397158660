// The priors windows on Qt: the entry window's buttons, the setting window's
// grid and menu bar, and a family dialog's input box, as the user sees them.
// With OSTRIVEL_SHOTS set to a folder, each view is also saved there as PNG.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QTableView>
#include <QTimer>
#include <cstdlib>

#include "app/application.h"
#include "app/wiring.h"
#include "framework/frmAbout.h"
#include "framework/frmMain.h"
#include "framework/frmMenu.h"
#include "framework/parameter_set.h"
#include "platform/forms/qt_host.h"
#include "platform/forms/qt_ports.h"
#include "priors/frmLoadPriors.h"
#include "priors/frmPriorDists.h"
#include "priors/frmSetPriors.h"
#include "priors/prior_file.h"

namespace ostrivel {
namespace {

// Drives the priors windows through the real Qt host. The fixture wires an Application to Qt ports
// and a form host, loads the main form, gives it six described parameters and three priors, then
// shows the menu. Each test clicks controls through their framework objects, lets Qt process
// events, and checks the widgets the host built for them through WidgetOf and WindowOf. A click
// that raises a modal dialog does not return until the dialog closes, so the tests answer those
// dialogs from QTimer callbacks. Shot saves a grab only when OSTRIVEL_SHOTS is set and the widget
// is non-null.
void Shot(QWidget* w, const char* name) {
  const char* dir = std::getenv("OSTRIVEL_SHOTS");
  if (!dir || !w) return;
  w->grab().save(QString(dir) + "/" + name + ".png");
}

class QtPriorsTest : public ::testing::Test {
 protected:
  // The parameter count and the description range 0..6 are both set before Size_ParameterSet is
  // called on app.
  QtPriorsTest() {
    QFont font = QApplication::font();
    font.setPointSizeF(8.5);  // as the program sets it
    QApplication::setFont(font);
    Wire(app);
    app.Form<frmMain>().Load();
    auto& fw = app.fw;
    fw.NPar = 6;
    fw.ParDescription.ReDim(0, 6);
    Size_ParameterSet(app);
    const char* names[] = {"", "Clutch survival at age 0", "Clutch survival slope",
                           "Brood survival at age 0", "Brood survival slope",
                           "Proportion of correlated mortality", "Hatch day"};
    // Only indexes 1..6 are copied, so parameter p gets names[p] and the empty names[0] is never
    // used.
    for (long i = 1; i <= 6; ++i) fw.ParDescription(i) = names[i];
    fw.AlgFileName = "/tmp/broods.alg";
    app.Form<frmMain>().InitializeAlready = true;
    // These three priors (normal on 2, beta on 5, bounded on 6 with bounds "40" and "2") mean not
    // every prior is uniform, which the first test relies on when cmdSet opens the setting window
    // straight away.
    Store_Prior(app, 2, {"N", 0.5, 0.1, "Unused", "Unused"});
    Store_Prior(app, 5, {"B", 0.2, 0.1, "Unused", "Unused"});
    Store_Prior(app, 6, {"T", 10, 0, "40", "2"});
    app.Form<frmMenu>().Show();
    // The guard skips the resize when the host has no window for the main form; a fixed size keeps
    // the saved shots comparable.
    if (QWidget* w = MainWidget()) w->resize(1024, 768);
    QApplication::processEvents();
  }
  QWidget* MainWidget() { return host.WindowOf(app.Form<frmMain>()); }
  // app is built from ports and host, and members are built in declaration order, so these two
  // must stay declared above it.
  rt::QtPorts ports;
  rt::QtFormHost host;
  Application app{ports, host};
};

TEST_F(QtPriorsTest, EntryAndSettingWindowsAsTheUserSeesThem) {
  app.Form<frmMenu>().cmdBayesian.Click();
  QApplication::processEvents();
  auto& entry = app.Form<frmLoadPriors>();
  QWidget* open = rt::QtFormHost::WidgetOf(entry.cmdOpen);
  ASSERT_NE(open, nullptr);
  EXPECT_TRUE(open->isVisible());
  // Line breaks in the button text are turned into spaces before comparing, so a caption wrapped
  // in the widget still matches the one-line string.
  EXPECT_EQ(qobject_cast<QPushButton*>(open)->text().replace('\n', ' ').toStdString(),
            "&Open an existing Bayesian Priors file");
  Shot(MainWidget(), "priors_entry");

  // Some prior is set: the setting window opens at once.
  entry.cmdSet.Click();
  QApplication::processEvents();
  auto& set = app.Form<frmSetPriors>();
  QWidget* table = rt::QtFormHost::WidgetOf(set.grdSetPriors);
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->isVisible());
  // Rows 0 and 1 are headers, so parameter p sits on row p+1: row 3 selects parameter 2.
  set.grdSetPriors.UserMouseDown(3, 1);
  set.grdSetPriors.UserClick();
  QApplication::processEvents();
  Shot(MainWidget(), "priors_setting");

  // A family dialog: its input box, answered by the test.
  QTimer::singleShot(300, [] {
    auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    if (!box) return;
    Shot(box, "priors_gamma_mean");
    box->setTextValue("2");
    box->accept();
  });
  QTimer::singleShot(900, [] {
    auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    if (!box) return;
    box->setTextValue("1");
    box->accept();
  });
  set.mnuG.Click();
  QApplication::processEvents();
  EXPECT_EQ(app.fw.PriorType(2), "G");
  // The answered 2 is shown in the grid's number format as 2.000E+000 on row 3, column 2.
  EXPECT_EQ(set.grdSetPriors.CellAt(3, 2).text, "2.000E+000");
  Shot(MainWidget(), "priors_setting_after_gamma");
}

// The prior profile from the menu bar: its questions, the modal distribution
// plot and the statistics window.
TEST_F(QtPriorsTest, ThePriorProfileAsTheUserSeesIt) {
  auto& set = app.Form<frmSetPriors>();
  set.Show();
  QApplication::processEvents();
  bool plotSeen = false;
  // This timer fires every 300 ms while mnuProfile.Click blocks: message boxes get OK (or accept
  // when they have no OK button), input boxes get 5 for the parameter number and 101 otherwise,
  // and any other window is taken as the plot.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    // With no modal widget active, the plot is looked for among visible top-level windows by
    // title.
    if (!w) {
      for (QWidget* t : QApplication::topLevelWidgets())
        if (t->isVisible() && t->windowTitle() == "Distribution plots") w = t;
    }
    if (!w) return;
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->accept();
    } else if (auto* in = qobject_cast<QInputDialog*>(w)) {
      in->setTextValue(in->labelText().contains("parameter number") ? "5" : "101");
      in->accept();
    } else {
      plotSeen = true;
      // Series 2, the prior's density, drawn.
      for (auto* list : w->findChildren<QListWidget*>()) list->setCurrentRow(1);
      for (auto* b : w->findChildren<QPushButton*>())
        if (b->text().contains("Plot it")) b->click();
      QApplication::processEvents();
      Shot(w, "priors_profile_plot");
      w->close();
    }
  });
  answer.start(300);
  set.mnuProfile.Click();
  // Stopped once the click returns, so no tick answers anything during the checks below.
  answer.stop();
  QApplication::processEvents();
  EXPECT_TRUE(plotSeen);
  auto& stats = app.Form<frmPriorDists>();
  EXPECT_TRUE(stats.IsLoaded());
  EXPECT_NE(stats.rtbPriorDists.Text().find("Bayesian prior distribution data"), std::string::npos);
  // The window is as wide as its table: no column is cut on the right.
  QApplication::processEvents();
  auto* pane = qobject_cast<QPlainTextEdit*>(rt::QtFormHost::WidgetOf(stats.rtbPriorDists));
  ASSERT_NE(pane, nullptr);
  // A horizontal scrollbar maximum of 0 means every line fits the pane's width.
  EXPECT_EQ(pane->horizontalScrollBar()->maximum(), 0) << "a line of the table is cut";
  EXPECT_LE(host.WindowOf(stats)->width(), 1280);
  Shot(MainWidget(), "priors_profile_statistics");
}

// The help on prior distributions: its window takes the width of its lines.
TEST_F(QtPriorsTest, ThePriorsHelpShowsItsLinesWhole) {
  auto& set = app.Form<frmSetPriors>();
  set.Show();
  set.mnuHelpSetting.Click();
  QApplication::processEvents();
  auto& help = app.Form<frmHelp>();
  ASSERT_TRUE(help.IsLoaded());
  auto* pane = qobject_cast<QTextEdit*>(rt::QtFormHost::WidgetOf(help.rtbHelp));
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(pane->toPlainText().startsWith("For each parameter you have the option"));
  // idealWidth is the width the text needs without wrapping; keeping it within the viewport means
  // no help line is wrapped or cut.
  EXPECT_LE(pane->document()->idealWidth(), pane->viewport()->width())
      << "a line of the help is cut";
  EXPECT_EQ(pane->verticalScrollBar()->maximum(), 0) << "the help is taller than its window";
  EXPECT_LE(host.WindowOf(help)->width(), 1280);
  EXPECT_LE(host.WindowOf(help)->height(), 1024);
  Shot(host.WindowOf(help), "priors_help");
  help.Unload();
}

}  // namespace
}  // namespace ostrivel
