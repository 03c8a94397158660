// Runs the results summary on the example data and algorithm file on the
// screen it runs on (Xvfb for a look as a user) and saves pictures of the
// all-years plot page and of the summary window: summary_screens <examples
// folder> <output folder>.
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QPushButton>
#include <QWidget>

#include "app/application.h"
#include "app/wiring.h"
#include "framework/alg_file.h"
#include "framework/evaluation.h"
#include "framework/frmMain.h"
#include "framework/frmMenu.h"
#include "framework/fuses.h"
#include "model/data/frmInitialize.h"
#include "minimisers/frmOneFunction.h"
#include "model/summary/frmSummary.h"
#include "platform/forms/qt_host.h"
#include "platform/testing/scripted_ports.h"

using namespace ostrivel;

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  const std::string examples = argc > 1 ? argv[1] : "examples";
  const QString folder = argc > 2 ? argv[2] : ".";
  QDir().mkpath(folder);
  rt::QtFormHost host;
  rt::testing::ScriptedPorts ports;
  ports.AnswerDefaults();
  Application app{ports, host};
  Wire(app);
  app.Form<frmMain>().Load();
  app.Form<frmMenu>().cmdInitialize.Click();
  auto& w = app.Form<frmInitialize>();
  ports.Open(examples + "/broods.dat");
  w.cmdLoadData.Click();
  w.cboStartYear.UserSetText("1995");
  w.cboEndYear.UserSetText("1997");
  w.cboBroodCovs.UserSetText("1");
  w.cboFormat.UserSetText("O");
  w.cmdDone.Click();
  ports.Msg("Load algorithm data", rt::vbYes).Open(examples + "/broods.alg");
  app.Form<frmMenu>().cmdLoadAlg.Click();
  // The objective at the start values, as "1 Function call" gives it.
  app.Form<frmMenu>().cmdOneFunction.Click();
  app.Form<frmOneFunction>().UserClose();
  ports.AnswerDefaults(false);
  ports.Input("More simulations improve the goodness-of-fit (GOF) estimate", "100")
      .Msg("Choose among output options", rt::vbYes)
      .Msg("View plots?", "Do you want to see annual summary plots for all broods?", rt::vbYes)
      .Msg("View plots?", "Do you want to see plots for all years combined?", rt::vbYes);
  for (const char* year : {"1995", "1996", "1997"})
    ports.Msg("View plots?", std::string("Do you want to see plots for year ") + year + "?",
              year[3] == '5' ? rt::vbYes : rt::vbNo);
  ports.Msg("View plots?", "Do you want to see detailed data plots for each brood?", rt::vbNo)
      .Msg("Results Summary", "Summary complete", rt::vbOK);
  // Each plot page, once it is up (the timer runs inside its modal loop):
  // let it draw, take a picture, close it as a user would.
  int tick = 0, shot = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* main = host.WindowOf(app.Form<frmMain>());
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w == main || !w->isVisible() || !w->isModal()) continue;
      if (++tick == 2)
        for (QPushButton* b : w->findChildren<QPushButton*>())
          if (b->text().contains("Plot it")) b->click();
      if (tick < 6) return;
      w->grab().save(QString("%1/summary_plot%2.png").arg(folder).arg(++shot));
      tick = 0;
      w->close();
      return;
    }
  });
  poll.start(100);
  app.Form<frmMenu>().cmdUserSummary_Click();
  QTimer::singleShot(500, [&] {
    auto& s = app.Form<frmSummary>();
    s.rtbOut.SetSelStart(0);
    QApplication::processEvents();
    QTimer::singleShot(300, [&] {
      host.WindowOf(app.Form<frmMain>())->grab().save(folder + "/summary_window.png");
      qapp.quit();
    });
  });
  return qapp.exec();
}
