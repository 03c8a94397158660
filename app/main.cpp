// Ostrivel: starts on the main window. No arguments, no settings.
#include <QApplication>
#include <QMessageBox>

#include "app/application.h"
#include "app/wiring.h"
#include "framework/frmMain.h"
#include "platform/forms/qt_host.h"
#include "platform/forms/qt_ports.h"
#include "platform/runtime/errors.h"

namespace {

ostrivel::App* theApp = nullptr;

// A run-time error that no handler caught is reported, as the old run time
// did, and the program goes on: the user keeps the data and the windows.
class OstrivelApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const rt::RuntimeError& e) {
      Report(QString("Run-time error '%1':\n\n%2").arg(e.Number()).arg(e.what()));
    } catch (const std::exception& e) {
      Report(QString("Unexpected error:\n\n%1").arg(e.what()));
    }
    return false;
  }

 private:
  static void Report(const QString& text) {
    QMessageBox::critical(QApplication::activeWindow(), "Ostrivel", text);
    // Whatever operation was running has stopped: the "Main menu" item of the
    // Application menu brings the main menu back.
    if (theApp) {
      theApp->fw.SimplexRunning = theApp->fw.MarquardtRunning = false;
      theApp->fw.OneFunctionRunning = false;
      theApp->Form<ostrivel::frmMain>().mnuApplication.SetEnabled(true);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  OstrivelApplication qapp(argc, argv);
  QApplication::setApplicationName("Ostrivel");
  QFont font = QApplication::font();
  font.setPointSizeF(8.5);  // the small dialog font the layouts were drawn for
  QApplication::setFont(font);
  rt::QtFormHost host;
  rt::QtPorts ports;
  ostrivel::Application app(ports, host);
  ostrivel::Wire(app);
  theApp = &app;
  app.Form<ostrivel::frmMain>().Load();
  return QApplication::exec();
}
