// Ostrivel: starts on the main window. No arguments, no settings.
#include <QApplication>
#include <QMessageBox>

#include "app/application.h"
#include "app/top_level.h"
#include "app/wiring.h"
#include "framework/frmMain.h"
#include "platform/forms/qt_host.h"
#include "platform/forms/qt_ports.h"

namespace {

ostrivel::App* theApp = nullptr;

// Every event runs under the top-level handler (app/top_level.h).
class OstrivelApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    bool handled = false;
    ostrivel::Run_TopLevel(
        theApp, [&] { handled = QApplication::notify(receiver, event); },
        [](const std::string& text) {
          QMessageBox::critical(QApplication::activeWindow(), "Ostrivel",
                                QString::fromStdString(text));
        });
    return handled;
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
