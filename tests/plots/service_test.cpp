// The plots as the other subsystems reach them: the installed interface of a
// wired application, on the headless host.
#include <gtest/gtest.h>

#include "app/application.h"
#include "app/wiring.h"
#include "plots/frmDistPlot.h"
#include "plots/frmXYPlot.h"
#include "plots/install.h"
#include "platform/testing/scripted_ports.h"

namespace ostrivel {
namespace {

// Members are built in declaration order, so ports and host exist before app takes them, and app
// exists before plotting reads host and app.fw; reordering these fields would hand over unbuilt
// objects.
class PlotsServiceTest : public ::testing::Test {
 protected:
  // Wires the application first and only then installs the plots with the fixture's plotting
  // object; the tests call the plots through app.services.plots but inspect the windows through
  // plotting.
  PlotsServiceTest() {
    Wire(app);
    Install_Plots(app, plotting);
  }
  rt::testing::ScriptedPorts ports;
  rt::HeadlessHost host;
  Application app{ports, host};
  std::shared_ptr<plots::Plotting> plotting = std::make_shared<plots::Plotting>(host, app.fw);
};

TEST_F(PlotsServiceTest, PagesOfASeriesUntilTheUserQuits) {
  rt::Array2<double> table;
  // Bounds of 0..1 on both axes leave one column and one row at index 1, so the row scale of 5..5
  // passed below covers a single row.
  table.ReDim(0, 1, 0, 1);
  table(1, 1) = 4;
  rt::Array<double> lower(0, 1), upper(0, 1);
  rt::Array<std::string> names(0, 1);
  names(1) = "Eggs";
  double lowScale = 1, highScale = 1, xLow = 5, xHigh = 5;
  int page = 0;
  // Runs while each page is shown modally; clicking Cancel on the second page makes that call
  // return false, which ends the loop after two of the five pages.
  host.onModal = [&](rt::Form& f) {
    auto& w = plotting->XYPlot();
    ASSERT_EQ(&f, static_cast<rt::Form*>(&w));
    ++page;
    EXPECT_EQ(w.lblGraphPage.Caption(), "Page:  B" + std::to_string(page));
    w.cmdPlot.Click();  // widens the one-row scale
    (page == 2 ? w.cmdCancel : w.cmdNext_Page).Click();
  };
  bool goOn = true;
  for (int i = 1; goOn && i <= 5; ++i)
    goOn = app.services.plots->Show_XYPlot(table, lower, upper, "Visit", names, lowScale,
                                           highScale, 1, "B" + std::to_string(i), xLow, xHigh);
  EXPECT_EQ(page, 2);
  EXPECT_FALSE(goOn);
  EXPECT_EQ(highScale, 2);  // the widened scale comes back to the caller
  EXPECT_EQ(xHigh, 6);
  EXPECT_TRUE(app.fw.WaitFormClosed);
}

TEST_F(PlotsServiceTest, TheDistributionPlotDrawsTheFrameworksProfile) {
  app.fw.NProfilePoints = 3;
  app.fw.ProfileParValues.ReDim(0, 3);
  for (int i = 1; i <= 3; ++i) app.fw.ProfileParValues(i) = i;
  app.fw.ProfiledPar = 9;
  rt::Array<double> a(0, 3);
  a(1) = 1; a(2) = 0; a(3) = 1;
  std::size_t circles = 0;
  host.onModal = [&](rt::Form&) {
    plotting->DistPlot().cmdPlot.Click();
    for (const auto& p : plotting->DistPlot().Graph.Drawn())
      circles += p.kind == rt::Primitive::Kind::Circle;
    plotting->DistPlot().cmdDone.Click();
  };
  app.services.plots->Setup_DistPlot(a, 1, 0, 2, 0.5, 3, a, a, a, a, a, app.fw.ProfileParValues,
                                     "off", "on", "off");
  EXPECT_EQ(circles, 3u);
  // The distribution plot fills in the XY plot's title and variable names, so the XY module's
  // state is checked here.
  EXPECT_EQ(plotting->xy.PlotTitle, "Values for parameter # 9");
  EXPECT_EQ(plotting->xy.PlotVarNames(2), "Bayesian Posterior Distribution");
}

}  // namespace
}  // namespace ostrivel
