// The Marquardt window on Qt: a paused search shows its derivative listing
// and the two pause buttons, and clicking the buttons' widgets releases it.
// With OSTRIVEL_SCREENSHOTS set to a folder, the main window is saved there
// as a picture at the first pause and after the result.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>
#include <cstdlib>
#include <string>

#include "app/application.h"
#include "app/wiring.h"
#include "framework/frmMain.h"
#include "framework/fuses.h"
#include "minimisers/frmMarquardt.h"
#include "minimisers/install.h"
#include "minimisers/marquardt.h"
#include "platform/forms/qt_host.h"
#include "platform/testing/scripted_ports.h"
#include "tests/support/service_hooks.h"

namespace ostrivel {
namespace {

using testing::Hook;
using testing::LikelihoodHook;

class QtMarquardtTest : public ::testing::Test {
 protected:
  QtMarquardtTest() {
    Wire(app);
    state = std::make_shared<MinimiserState>();
    Install_Minimisers(app, state);
    // Rosenbrock's valley over parameters 1 and 2; parameter 3 fixed.
    Hook<LikelihoodHook>(app).on.Evaluate_Model = [](const ModelTask& t) {
      const double a = 1 - t.P(1), b = t.P(2) - t.P(1) * t.P(1);
      t.Objective = a * a + 100 * b * b;
    };
    app.Form<frmMain>().Load();
    QApplication::processEvents();
  }
  void Shot(const std::string& name) {
    const char* folder = std::getenv("OSTRIVEL_SCREENSHOTS");
    if (!folder || !*folder) return;
    QApplication::processEvents();
    host.WindowOf(app.Form<frmMain>())->grab().save(QString::fromStdString(
        std::string(folder) + "/" + name + ".png"));
  }
  rt::testing::ScriptedPorts ports;
  rt::QtFormHost host;
  Application app{ports, host};
  std::shared_ptr<MinimiserState> state;
};

TEST_F(QtMarquardtTest, PauseButtonsOnTheScreen) {
  auto& fw = app.fw;
  fw.NPar = 3;
  for (auto* a : {&fw.ParValue, &fw.ParStep, &fw.AdjValues, &fw.AdjSteps, &fw.WorkParams,
                  &fw.Prior1, &fw.Prior2, &fw.ParPenalty})
    a->ReDim(0, 3);
  fw.AdjMap.ReDim(0, 3);
  fw.ParFuse.ReDim(0, 3, "~~");
  fw.ParDescription.ReDim(0, 3);
  fw.ParDescription(1) = "Daily survival of eggs";
  fw.ParDescription(2) = "Daily survival of juveniles";
  fw.ParDescription(3) = "Age at fledging";
  fw.ParValue(1) = -1.2;
  fw.ParValue(2) = 1;
  fw.ParValue(3) = 25;
  fw.ParStep(1) = fw.ParStep(2) = 0.1;
  fw.ConvergenceTC = 1e-10;
  fw.MaxIterations = 9999;
  fw.StepReductionFraction = 0.1;
  fw.MLModeOn = "off";
  fw.DerivMode = "N";
  fw.MarquardtPause = "yes";
  Setup_Fuses(app);
  Pack_Adjustable(app);
  Size_MarquardtArrays(fw);
  fw.StencilParams.ReDim(0, 3);

  frmMarquardt& w = app.Form<frmMarquardt>();
  int pauses = 0;
  ports.onWait = [&] {
    ++pauses;
    QApplication::processEvents();
    QAbstractButton* next =
        qobject_cast<QAbstractButton*>(rt::QtFormHost::WidgetOf(w.cmdIteration));
    QAbstractButton* cont =
        qobject_cast<QAbstractButton*>(rt::QtFormHost::WidgetOf(w.cmdContinue));
    ASSERT_NE(next, nullptr);
    ASSERT_NE(cont, nullptr);
    EXPECT_TRUE(next->isVisible());
    EXPECT_TRUE(next->isEnabled());
    EXPECT_TRUE(cont->isVisible());
    auto* pane = qobject_cast<QPlainTextEdit*>(rt::QtFormHost::WidgetOf(w.rtbMarquardt));
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->toPlainText().contains("Numerical 2nd derivative wrt Parameters 001,002)"));
    if (pauses == 1) {
      Shot("marquardt_paused");
      next->click();
    } else {
      cont->click();
    }
    QApplication::processEvents();
    EXPECT_FALSE(next->isVisible());
  };
  ports.Msg("Marquardt minimum", rt::vbOK);
  fw.MarquardtRunning = true;
  const SearchOutcome outcome = Run_Marquardt(app, state->mq);
  fw.MarquardtRunning = false;
  EXPECT_EQ(outcome, SearchOutcome::Minimum);
  EXPECT_EQ(pauses, 2);
  EXPECT_NEAR(fw.ParValue(1), 1, 1e-3);
  Shot("marquardt_result");
}

}  // namespace
}  // namespace ostrivel
