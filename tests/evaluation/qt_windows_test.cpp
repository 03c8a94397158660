// The chooser and the maximum-likelihood table window on Qt, as a user sees
// them after a profile: the windows inside the main window, the table in a
// monospace pane that keeps its columns. With OSTRIVEL_SHOTS set to a folder,
// the main window is saved there as PNG pictures to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <cstdlib>

#include "app/application.h"
#include "app/wiring.h"
#include "evaluation/frmMaxLike.h"
#include "evaluation/frmParEvals.h"
#include "framework/frmMain.h"
#include "framework/frmMenu.h"
#include "framework/fuses.h"
#include "framework/parameter_set.h"
#include "platform/forms/qt_host.h"
#include "plots/frmDistPlot.h"
#include "plots/install.h"
#include "plots/plotting.h"
#include "platform/testing/scripted_ports.h"
#include "tests/support/service_hooks.h"

namespace ostrivel::testing {
namespace {

// This is the title of every message box and input box the ML evaluation raises. The script below
// matches its prompts by this title.
constexpr const char* kML = "ML parameter estimate evaluation";

// Fixture for the chooser and the ML table on Qt. The parameter set, the convergence settings and
// the editor are all prepared so that a profile runs to its table without a real algorithm editor.
class QtEvaluationTest : public ::testing::Test {
 protected:
  QtEvaluationTest() {
    Wire(app);
    // The objective has its minimum of 800 at (0.3, 1), which are also the starting values, and
    // its Hessian is [[80,8],[8,6]].
    Hook<LikelihoodHook>(app).on.Evaluate_Model = [](const ModelTask& t) {
      const double x = t.P(1) - 0.3, y = t.P(2) - 1;
      t.Objective = 800 + 40 * x * x + 8 * x * y + 3 * y * y;
    };
    // This replaces showing the algorithm editor. It sets the fuses and packs the adjustable
    // parameters, then marks the wait form closed so the run continues without a window.
    Hook<EditorHook>(app).on.Show_AlgoEditor = [this] {
      Setup_Fuses(app);
      Pack_Adjustable(app);
      app.fw.WaitFormClosed = true;
    };
    // The plots are installed before the main form loads, and they share the plotting object that
    // the test later uses to reach the distribution plot.
    Install_Plots(app, plotting);
    app.Form<frmMain>().Load();
    auto& fw = app.fw;
    fw.NPar = 2;
    // Sizing runs after NPar = 2, so ParValue and ParStep index 1 and 2 in the assignments that
    // follow.
    Size_ParameterSet(app);
    fw.ParDescription.ReDim(0, 2, "toy");
    fw.ParValue(1) = 0.3;
    fw.ParValue(2) = 1;
    fw.ParStep(1) = 0.05;
    fw.ParStep(2) = 0.2;
    fw.ConvergenceTC = 1e-8;
    fw.MaxIterations = 9999;
    fw.TerminalFreq = 1;
    fw.StepReductionFraction = 0.1;
    fw.BayesPriorsOn = "off";
    fw.ModelCovConstant = 0.5f;
    app.Form<frmMain>().InitializeAlready = true;
    fw.AlgFileName = "toy.alg";
    // The menu is unloaded and shown again so that it starts fresh with InitializeAlready and the
    // file name already set.
    app.Form<frmMenu>().Unload();
    app.Form<frmMenu>().Show();
    // A fixed window size makes the check on the pane width below depend on a known layout.
    Main()->resize(1280, 900);
    Main()->show();
    QApplication::processEvents();
  }
  QWidget* Main() { return host.WindowOf(app.Form<frmMain>()); }
  void Shot(const char* name) {
    QApplication::processEvents();
    if (const char* dir = std::getenv("OSTRIVEL_SHOTS"))
      Main()->grab().save(QString(dir) + "/" + name + ".png");
  }
  rt::testing::ScriptedPorts ports;
  rt::QtFormHost host;
  Application app{ports, host};
  // This member is declared after app because it is built from host and app.fw. Placed earlier, it
  // would read app before app exists.
  std::shared_ptr<plots::Plotting> plotting = std::make_shared<plots::Plotting>(host, app.fw);
};

TEST_F(QtEvaluationTest, ChooserThenProfileThenTable) {
  app.Form<frmMenu>().cmdParEstimate.Click();
  auto& chooser = app.Form<frmParEvals>();
  ASSERT_TRUE(chooser.IsLoaded());
  auto* ml = qobject_cast<QPushButton*>(rt::QtFormHost::WidgetOf(chooser.cmdML));
  ASSERT_NE(ml, nullptr);
  EXPECT_TRUE(ml->isVisible());
  Shot("frmParEvals");

  // These answers are used in order by the ML dialogue, and ports.Done at the end confirms that
  // every one was consumed.
  ports.Msg(kML, rt::vbOK).Msg(kML, rt::vbYes);
  ports.Input("Enter constant", "0.5").Input(kML, "1").Input(kML, "25").Msg(kML, rt::vbYes);
  ports.Msg("A friendly reminder", rt::vbOK);
  // The distribution plot is modal: looked at, then closed as a user closes it.
  bool plotSeen = false;
  // The plot is modal, so cmdML.Click does not return while the plot is open. The inspection is
  // therefore queued to the event loop before the click, where it runs inside the modal loop.
  QTimer::singleShot(0, [&] {
    plots::frmDistPlot& f = plotting->DistPlot();
    // This records that the plot form was loaded. It is checked only after the click returns.
    plotSeen = f.IsLoaded();
    f.listVar.SetListIndex(1);
    f.cmdPlot.Click();
    QApplication::processEvents();
    if (const char* dir = std::getenv("OSTRIVEL_SHOTS"))
      host.WindowOf(f)->grab().save(QString(dir) + "/frmDistPlot_ML.png");
    // Done closes the modal plot, which lets the blocked click continue to the table.
    f.cmdDone.Click();
  });
  chooser.cmdML.Click();
  EXPECT_TRUE(plotSeen);
  EXPECT_TRUE(ports.Done());

  auto& table = app.Form<frmMaxLike>();
  ASSERT_TRUE(table.IsLoaded());
  auto* pane = qobject_cast<QPlainTextEdit*>(rt::QtFormHost::WidgetOf(table.rtbMaxLike));
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->font().family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
  // 47 is the length of the title, so the table must start with it.
  EXPECT_EQ(pane->toPlainText().toStdString().substr(0, 47),
            "Maximum-likelihood confidence distribution data");
  EXPECT_EQ(pane->lineWrapMode(), QPlainTextEdit::NoWrap);
  // The widest row (99 characters) fits the pane without scrolling sideways.
  EXPECT_GE(pane->viewport()->width(),
            QFontMetrics(pane->font()).horizontalAdvance(QString(99, 'x')));
  EXPECT_TRUE(app.Form<frmMenu>().VisibleState());
  // The table, not the menu, is left as the active subwindow.
  EXPECT_EQ(static_cast<QWidget*>(host.MdiArea()->activeSubWindow()), host.WindowOf(table));
  Shot("frmMaxLike");
}

}  // namespace
}  // namespace ostrivel::testing
