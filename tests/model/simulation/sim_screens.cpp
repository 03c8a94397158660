// Shows the abort window over the main window as a simulation shows it, on
// the screen it runs on (Xvfb for a look as a user), and saves pictures:
// sim_screens <output folder>.
#include <cstdlib>

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>

#include "app/application.h"
#include "app/wiring.h"
#include "framework/frmMain.h"
#include "framework/frmMenu.h"
#include "model/simulation/frmAbort.h"
#include "platform/forms/qt_host.h"
#include "platform/forms/qt_ports.h"

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  QFont font = QApplication::font();
  font.setPointSizeF(8.5);
  QApplication::setFont(font);
  const QString folder = argc > 1 ? argv[1] : ".";
  QDir().mkpath(folder);
  rt::QtFormHost host;
  rt::QtPorts ports;
  ostrivel::Application app(ports, host);
  ostrivel::Wire(app);
  auto& main = app.Form<ostrivel::frmMain>();
  main.Load();
  // During the run the main menu is away; the status bar says what happens.
  app.Form<ostrivel::frmMenu>().Hide();
  main.stbMain5.SetPanel(1, "Simulating data, one moment please...");
  ostrivel::Show_AbortWindow(app, "Abort randomizations?");
  QTimer::singleShot(500, [&] {
    host.WindowOf(main)->window()->grab().save(folder + "/simulating.png");
    host.WindowOf(app.Form<ostrivel::frmAbort>())->grab().save(folder + "/abort.png");
    app.Form<ostrivel::frmAbort>().cmdAbort.Click();
    QApplication::processEvents();
    host.WindowOf(main)->window()->grab().save(folder + "/aborted.png");
    // Ends here: closing the main window would ask the user whether to quit.
    std::_Exit(0);
  });
  return QApplication::exec();
}
