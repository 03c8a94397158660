// The covariance windows on Qt: a whole run from the main menu on a toy
// objective, the report in a fixed-pitch pane that does not wrap, the
// chooser beside it. With OSTRIVEL_SCREENSHOTS set to a folder, the main
// window is saved there at each step, to be looked at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QPlainTextEdit>
#include <cstdlib>

#include "app/application.h"
#include "app/wiring.h"
#include "evaluation/frmCovData.h"
#include "evaluation/frmCovDisplay.h"
#include "framework/frmAlgo.h"
#include "framework/frmMain.h"
#include "framework/frmMenu.h"
#include "framework/fuses.h"
#include "framework/parameter_set.h"
#include "platform/forms/qt_host.h"
#include "platform/testing/scripted_ports.h"
#include "tests/support/service_hooks.h"

namespace ostrivel::testing {
namespace {

// Fixture for the covariance run: it wires the application, swaps in a quadratic objective for the
// model, and loads and shows the main form so every test starts inside the Qt main window.
class QtCovarianceTest : public ::testing::Test {
 protected:
  QtCovarianceTest() {
    Wire(app);
    // The objective reads only parameters 1 and 3 and never parameter 2. Its Hessian is
    // [[6,2],[2,2]] with determinant 8. At the starting values x = 0.5 and y = -0.25 it gives 0.75
    // - 0.25 + 0.0625 + 812.5 = 813.0625.
    Hook<LikelihoodHook>(app).on.Evaluate_Model = [](const ModelTask& t) {
      const double x = t.P(1), y = t.P(3);
      t.Objective = 3 * x * x + 2 * x * y + y * y + 812.5;
    };
    app.Form<frmMain>().Load();
    app.Form<frmMain>().Show();
    // Pending events are run so the main window is laid out and painted before the first picture
    // is taken.
    QApplication::processEvents();
  }
  // Events are processed first so the grab shows the latest paint. Without the environment
  // variable, the method returns without saving anything.
  void Shot(const char* name) {
    QApplication::processEvents();
    const char* folder = std::getenv("OSTRIVEL_SCREENSHOTS");
    if (!folder) return;
    QWidget* main = host.WindowOf(app.Form<frmMain>());
    main->grab().save(QString(folder) + "/" + name + ".png");
  }
  // Members are built in declaration order, so ports and host exist before app is built from
  // references to them. Moving app above them would hand it unbuilt objects.
  rt::testing::ScriptedPorts ports;
  rt::QtFormHost host;
  Application app{ports, host};
};

TEST_F(QtCovarianceTest, AWholeRunShowsTheReportInAFixedPitchPane) {
  auto& fw = app.fw;
  // NPar is set before the descriptions are resized and the parameter set is sized, so that
  // indices 1 to 3 are valid in the loop below.
  fw.NPar = 3;
  fw.ParDescription.ReDim(0, 3);
  Size_ParameterSet(app);
  // Index 0 of both arrays is skipped by the loop. Parameter 2 has a step of 0, while 1 and 3 have
  // nonzero steps.
  const double values[] = {0, 0.5, 9, -0.25}, steps[] = {0, 0.1, 0, 0.2};
  for (long i = 1; i <= 3; ++i) {
    fw.ParValue(i) = values[i];
    fw.ParStep(i) = steps[i];
    fw.ParDescription(i) = "Toy parameter " + std::to_string(i);
  }
  fw.ModelCovConstant = 0.5f;
  fw.BayesPriorsOn = "off";
  fw.AlgFileName = "toy.alg";
  fw.AlgBaseName = "toy";
  Setup_Fuses(app);
  Pack_Adjustable(app);
  app.Form<frmMain>().InitializeAlready = true;
  app.Form<frmMenu>().Show();

  // This runs when the run waits on the algorithm editor. It takes a picture, then clicks Finish
  // so the covariance run can go on.
  ports.onWait = [this] {
    Shot("cov_1_editor");
    app.Form<frmAlgo>().cmdFinish.Click();
  };
  // The answers are consumed in this order, so the run's prompts must come in exactly this
  // sequence. The three inputs are the grid factors 1, 0.1 and 0.01, and the constant 0.5 matches
  // ModelCovConstant.
  ports.Msg("Covariance calculator", rt::vbNo)
      .Msg("Covariance calculator", rt::vbOK)
      .Msg("Just so you know", rt::vbOK)
      .Input("Covariance calculator", "1")
      .Input("Covariance calculator", "0.1")
      .Input("Covariance calculator", "0.01")
      .Msg("Covariance calculator", rt::vbYes)
      .Input("Enter constant", "0.5")
      .Msg("Calculate optimistic SEs only?", rt::vbNo);
  // The click runs the whole calculation before it returns. Done then checks that every scripted
  // answer was used.
  app.Form<frmMenu>().cmdCovariance.Click();
  ASSERT_TRUE(ports.Done());
  Shot("cov_2_chooser");

  auto& display = app.Form<frmCovDisplay>();
  auto& data = app.Form<frmCovData>();
  display.cmdScreen.Click();
  Shot("cov_3_report");
  // qobject_cast yields null if the report widget is not a QPlainTextEdit, so the ASSERT stops the
  // test before it dereferences the pointer.
  auto* pane = qobject_cast<QPlainTextEdit*>(rt::QtFormHost::WidgetOf(data.rtbCovData));
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(pane->font().family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
  EXPECT_TRUE(pane->toPlainText().startsWith("Parameter values, step sizes"));
  EXPECT_TRUE(pane->toPlainText().contains("Standard errors of the estimates"));
  QWidget* chooser = host.WindowOf(display);
  ASSERT_NE(chooser, nullptr);
  EXPECT_TRUE(chooser->isVisible());
  EXPECT_TRUE(rt::QtFormHost::WidgetOf(display.cmdFile)->isEnabled());

  // Clicking into the report to read it leaves the chooser, which holds
  // "Finish display", over it; the report is the active window all the same.
  QMdiArea* area = host.MdiArea();
  QWidget* report = host.WindowOf(data);
  // StackingOrder lists the subwindows from bottom to top, so the last of the two windows matched
  // is the one on top.
  auto topOf = [&] {
    QWidget* top = nullptr;
    for (QMdiSubWindow* s : area->subWindowList(QMdiArea::StackingOrder))
      if (s == report || s == chooser) top = s;
    return top;
  };
  // The test starts with the chooser active, so the click must move activation to the report.
  area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(chooser));
  QApplication::processEvents();
  QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
  QApplication::processEvents();
  // After the click the report has focus, yet the chooser still lies over it.
  EXPECT_EQ(area->activeSubWindow(), report);
  EXPECT_EQ(topOf(), chooser);
  // Activating the report directly does not raise it above the chooser either.
  area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(report));
  QApplication::processEvents();
  EXPECT_EQ(topOf(), chooser);
  Shot("cov_3b_report_clicked");

  // Finish display unloads the report and leaves the main menu loaded.
  display.cmdFinish.Click();
  Shot("cov_4_finished");
  EXPECT_TRUE(app.IsLoaded<frmMenu>());
  EXPECT_FALSE(app.IsLoaded<frmCovData>());
}

}  // namespace
}  // namespace ostrivel::testing
