// The Bayesian evaluation on Qt, as a user sees it: the progress texts and
// the interrupt menu while it integrates, the distribution plot, the
// bivariate plot, the grid file and the posterior table. With
// OSTRIVEL_SHOTS set to a folder, the windows are saved there as PNG
// pictures to look at.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/application.h"
#include "app/wiring.h"
#include "evaluation/frmBayesian.h"
#include "evaluation/frmParEvals.h"
#include "framework/frmMain.h"
#include "framework/frmMenu.h"
#include "framework/fuses.h"
#include "framework/parameter_set.h"
#include "model/data/frmInitialize.h"
#include "platform/forms/qt_host.h"
#include "platform/testing/scripted_ports.h"
#include "plots/frmBivarPlot.h"
#include "plots/frmDistPlot.h"
#include "plots/install.h"
#include "plots/plotting.h"
#include "tests/support/service_hooks.h"

namespace ostrivel::testing {
namespace {

constexpr const char* kBP = "Bayesian parameter estimate evaluation";

// With OSTRIVEL_SHOTS set, the widget as a picture in that folder.
void Save(QWidget* w, const char* name) {
  QApplication::processEvents();
  if (const char* dir = std::getenv("OSTRIVEL_SHOTS"))
    w->grab().save(QString(dir) + "/" + name + ".png");
}

class QtBayesTest : public ::testing::Test {
 protected:
  QtBayesTest() {
    Wire(app);
    // A correlated two-parameter -2 ln L of a few hundred.
    Hook<LikelihoodHook>(app).on.Evaluate_Model = [](const ModelTask& t) {
      const double x = (t.P(1) - 0.3) / 0.05, y = (t.P(2) - 1) / 0.2;
      t.Objective = 800 + (x * x - 1.2 * x * y + y * y) / 0.64;
    };
    Hook<EditorHook>(app).on.Show_AlgoEditor = [this] { app.fw.WaitFormClosed = true; };
    Install_Plots(app, plotting);
    app.Form<frmMain>().Load();
    auto& fw = app.fw;
    fw.NPar = 2;
    Size_ParameterSet(app);
    fw.ParDescription.ReDim(0, 2, "toy");
    fw.ParValue(1) = 0.3;
    fw.ParValue(2) = 1;
    fw.ParStep(1) = 0.4 / 24;   // +-4 standard errors over 25 points
    fw.ParStep(2) = 1.4 / 24;   // +-3.5 over 25 grid points
    fw.BayesPriorsOn = "off";
    fw.ModelCovConstant = 0.5f;
    app.Form<frmMain>().InitializeAlready = true;
    fw.AlgFileName = "toy.alg";
    app.Form<frmMenu>().Unload();
    app.Form<frmMenu>().Show();
    Main()->resize(1280, 900);
    Main()->show();
    QApplication::processEvents();
  }
  QWidget* Main() { return host.WindowOf(app.Form<frmMain>()); }
  rt::testing::ScriptedPorts ports;
  rt::QtFormHost host;
  Application app{ports, host};
  std::shared_ptr<plots::Plotting> plotting = std::make_shared<plots::Plotting>(host, app.fw);
};

TEST_F(QtBayesTest, ChooserThenIntegrationThenPlotsAndTable) {
  app.Form<frmMenu>().cmdParEstimate.Click();
  auto& chooser = app.Form<frmParEvals>();
  ASSERT_TRUE(chooser.IsLoaded());

  const std::string grid = ::testing::TempDir() + "qt_bayes.grd";
  std::remove(grid.c_str());
  ports.Msg(kBP, rt::vbOK).Msg(kBP, rt::vbYes);
  ports.Input("Enter constant", "0.5").Input(kBP, "1").Input(kBP, "25").Input(kBP, "25");
  ports.Msg("Bivariate plot", rt::vbYes);
  ports.Save(grid);
  ports.Msg("A friendly reminder", rt::vbOK);

  // Half-way through the integration: the progress as the user sees it.
  bool progressSeen = false, interruptMenu = false, windowMenu = true;
  std::string panel2;
  ports.onYield = [&] {
    auto& fw = app.fw;
    if (!progressSeen && fw.ProfilePoint == 12 && fw.GridParams.UBound() == 2 &&
        app.Form<frmMain>().stbMain3.Props().panels[0].find("(point 13 of 25)") !=
            std::string::npos) {
      progressSeen = true;
      interruptMenu = app.Form<frmMain>().mnuBayesianInt.Visible();
      windowMenu = app.Form<frmMain>().mnuWindow.Visible();
      panel2 = app.Form<frmMain>().stbMain2.Props().panels[0];
      Save(Main(), "bayes_progress");
    }
  };
  // The two plot windows are modal: each is looked at, then closed as a
  // user closes it.
  bool distSeen = false, bivarSeen = false;
  QTimer closer;
  closer.setInterval(20);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    plots::frmDistPlot& f = plotting->DistPlot();
    if (f.IsLoaded() && !distSeen) {
      distSeen = true;
      f.listVar.SetListIndex(1);
      f.cmdPlot.Click();
      Save(host.WindowOf(f), "bayes_distplot");
      f.cmdDone.Click();
      return;
    }
    plots::frmBivarPlot& b = plotting->BivarPlot();
    if (b.IsLoaded() && !bivarSeen) {
      bivarSeen = true;
      Save(host.WindowOf(b), "bayes_bivariate");
      b.cmdDone.Click();
    }
  });
  closer.start();
  chooser.cmdBP.Click();
  closer.stop();
  ports.onYield = nullptr;
  EXPECT_TRUE(ports.Done());
  EXPECT_TRUE(progressSeen);
  EXPECT_TRUE(interruptMenu);
  EXPECT_FALSE(windowMenu);
  EXPECT_EQ(panel2, "625 function calls required");
  EXPECT_TRUE(distSeen);
  EXPECT_TRUE(bivarSeen);

  auto& table = app.Form<frmBayesian>();
  ASSERT_TRUE(table.IsLoaded());
  auto* pane = qobject_cast<QPlainTextEdit*>(rt::QtFormHost::WidgetOf(table.rtbBayesian));
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->toPlainText().toStdString().substr(0, 36), "Bayesian posterior distribution data");
  EXPECT_FALSE(app.Form<frmMain>().mnuBayesianInt.Visible());
  EXPECT_TRUE(app.Form<frmMain>().mnuWindow.Visible());
  Save(Main(), "bayes_table");
  std::FILE* f = std::fopen(grid.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
}

TEST_F(QtBayesTest, TheInterruptMenuStopsTheIntegration) {
  app.Form<frmMenu>().cmdParEstimate.Click();
  ports.Msg(kBP, rt::vbOK).Msg(kBP, rt::vbYes);
  ports.Input("Enter constant", "0.5").Input(kBP, "1").Input(kBP, "25").Input(kBP, "25");
  ports.Msg("Bayesian calculations", "Interrupt received.  Quit calculations?", rt::vbYes);
  ports.Msg("A friendly reminder", rt::vbOK);
  bool chosen = false;
  ports.onYield = [&] {
    if (!chosen && app.fw.ProfilePoint == 2) {
      chosen = true;
      // The user chooses "I&nterrupt calculations" from the menu bar.
      auto* bar = static_cast<QMainWindow*>(Main())->menuBar();
      for (QAction* top : bar->actions())
        if (top->menu() && top->text() == "&Interrupt ")
          for (QAction* a : top->menu()->actions())
            if (a->text() == "I&nterrupt calculations") a->trigger();
    }
  };
  app.Form<frmParEvals>().cmdBP.Click();
  ports.onYield = nullptr;
  EXPECT_TRUE(chosen);
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(app.fw.NProfilePoints, 0);
  EXPECT_FALSE(app.IsLoaded<frmBayesian>());
  EXPECT_EQ(app.fw.ParStep(1), 0.4 / 24);
}

// The example data read without a covariate, the three-parameter algorithm
// file, a Simplex fit from the menu, then the Bayesian evaluation of
// parameter 16 with parameter 11 integrated (the user sets parameter 5's
// step to 0 in the editor): the real model behind every window.
class QtBayesExampleTest : public ::testing::Test {
 protected:
  QtBayesExampleTest() {
    Wire(app);
    Install_Plots(app, plotting);
    app.Form<frmMain>().Load();
    Main()->resize(1280, 900);
    Main()->show();
    QApplication::processEvents();
  }
  QWidget* Main() { return host.WindowOf(app.Form<frmMain>()); }
  rt::testing::ScriptedPorts ports;
  rt::QtFormHost host;
  Application app{ports, host};
  std::shared_ptr<plots::Plotting> plotting = std::make_shared<plots::Plotting>(host, app.fw);
};

TEST_F(QtBayesExampleTest, AfterAFitOnTheExampleData) {
  auto& menu = app.Form<frmMenu>();
  menu.cmdInitialize.Click();
  frmInitialize& init = app.Form<frmInitialize>();
  ports.Open(std::string(OSTRIVEL_EXAMPLES) + "/broods.dat");
  init.cmdLoadData.Click();
  init.cboStartYear.UserSetText("1995");
  init.cboEndYear.UserSetText("1997");
  ports.Msg("At least one clutch lacks clutch age data!", rt::vbOK)
      .Msg("Analysis update", rt::vbOK);
  init.cmdDone.Click();
  ASSERT_EQ(app.fw.NPar, 34);
  ports.Msg("Load algorithm data", rt::vbYes).Open(std::string(OSTRIVEL_TESTS) + "/bench/fit3.alg");
  menu.cmdLoadAlg.Click();
  ASSERT_EQ(app.fw.InputFailed, 0);
  ports.Msg("Just checking", rt::vbYes).Msg("Simplex minimum", rt::vbOK);
  menu.cmdSimplex.Click();
  ASSERT_TRUE(ports.Done());

  // In the editor the user fixes parameter 5 and narrows the two steps
  // (the fit's steps span far beyond the posterior).
  Hook<EditorHook>(app).on.Show_AlgoEditor = [this] {
    app.fw.ParStep(5) = 0;
    app.fw.ParStep(16) = 0.01;
    app.fw.ParStep(11) = 0.02;
    app.fw.WaitFormClosed = true;
  };
  app.Form<frmMenu>().cmdParEstimate.Click();
  ports.Msg(kBP, rt::vbOK).Msg(kBP, rt::vbYes);
  ports.Input("Enter constant", "0.5").Input(kBP, "16").Input(kBP, "25").Input(kBP, "15");
  ports.Msg("Bivariate plot", rt::vbYes);
  ports.Save(std::nullopt);  // the grid file is not wanted
  ports.Msg("A friendly reminder", rt::vbOK);
  bool progress = false;
  ports.onYield = [&] {
    if (!progress && app.fw.ProfilePoint == 10) {
      progress = true;
      Save(Main(), "example_progress");
    }
  };
  bool distSeen = false, bivarSeen = false;
  QTimer closer;
  closer.setInterval(20);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    plots::frmDistPlot& f = plotting->DistPlot();
    if (f.IsLoaded() && !distSeen) {
      distSeen = true;
      f.listVar.SetListIndex(1);
      f.cmdPlot.Click();
      Save(host.WindowOf(f), "example_distplot");
      f.cmdDone.Click();
      return;
    }
    plots::frmBivarPlot& b = plotting->BivarPlot();
    if (b.IsLoaded() && !bivarSeen) {
      bivarSeen = true;
      Save(host.WindowOf(b), "example_bivariate");
      b.cmdDone.Click();
    }
  });
  closer.start();
  app.Form<frmParEvals>().cmdBP.Click();
  closer.stop();
  ports.onYield = nullptr;
  EXPECT_TRUE(ports.Done());
  EXPECT_TRUE(distSeen);
  EXPECT_TRUE(bivarSeen);
  ASSERT_TRUE(app.IsLoaded<frmBayesian>());
  EXPECT_EQ(app.fw.NProfilePoints, 25);
  Save(Main(), "example_table");
}

}  // namespace
}  // namespace ostrivel::testing
