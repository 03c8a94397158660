// Runs a parametric bootstrap of five replicates on the example data in the
// desktop's windows, on the screen it runs on (Xvfb for a look as a user),
// and saves pictures: boot_screens <output folder>. running.png is the main
// window during the third replicate (the status bars and the abort window),
// refit.png the main window during the second replicate's refit in the
// Simplex window, whose stop button is then pressed (the interrupt question
// answered Yes: that refit's estimate is accepted and the run goes on),
// report.png the summary window with the bootstrap report at its end.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>

#include "app/application.h"
#include "app/wiring.h"
#include "framework/alg_file.h"
#include "framework/evaluation.h"
#include "framework/frmMain.h"
#include "framework/frmMenu.h"
#include "framework/fuses.h"
#include "minimisers/frmSimplex.h"
#include "model/bootstrap/dialogue.h"
#include "model/bootstrap/driver.h"
#include "model/data/model_data.h"
#include "model/modTALIV.h"
#include "model/summary/frmSummary.h"
#include "platform/forms/qt_host.h"
#include "platform/forms/qt_ports.h"

namespace {
// Every message box answered with its default, unseen (the data notices).
class QuietPorts final : public rt::QtPorts {
 public:
  int MsgBox(const std::string& prompt, int style, const std::string& title) override {
    if (std::getenv("BOOT_SCREENS_SAY")) std::fprintf(stderr, "%s: %s\n", title.c_str(), prompt.c_str());
    return rt::DefaultAnswer(style);
  }
};
}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  QApplication qapp(argc, argv);
  QFont font = QApplication::font();
  font.setPointSizeF(8.5);
  QApplication::setFont(font);
  const QString folder = argc > 1 ? argv[1] : ".";
  QDir().mkpath(folder);
  const fs::path work = fs::path(folder.toStdString()) / "boot_screens_data";
  fs::remove_all(work);
  fs::create_directories(work);
  fs::copy_file(fs::path(OSTRIVEL_SOURCE) / "examples/broods.dat", work / "broods.dat");

  rt::QtFormHost host;
  QuietPorts ports;
  ostrivel::Application app(ports, host);
  ostrivel::Wire(app);
  auto& main = app.Form<ostrivel::frmMain>();
  main.Load();
  auto& fw = app.fw;

  QTimer::singleShot(300, [&] {
    ostrivel::SetupSettings s;
    s.DataFile = (work / "broods.dat").string();
    s.FirstYear = 1995;
    s.LastYear = 1997;
    s.CovFormat = "O";
    app.tal.ReadOriginalData = true;
    if (!ostrivel::Initialize_Model(app, s)) std::_Exit(2);
    fw.AlgFileName = (fs::path(OSTRIVEL_SOURCE) / "tests/bench/fit3.alg").string();
    ostrivel::Load_Alg(app);
    ostrivel::Setup_Fuses(app);
    const double deviance = ostrivel::EvaluationSequence(app).In_Place(fw.ParValue, 1);
    fw.ReportText = "(The results summary's text comes here.)\r\n";
    ostrivel::Show_SummaryText(app, fw.ReportText);
    app.Form<ostrivel::frmMenu>().Hide();

    ostrivel::BootstrapState st;
    st.NBoot = 5;
    st.BootFledgeAge = 20;
    st.OrigDeviance = deviance;
    ostrivel::BootstrapHooks hooks;
    hooks.ChooseMarquardt = [](ostrivel::App&) { return false; };
    int accepted = 0;
    hooks.SurvivalProbabilities = [&](ostrivel::App&, int) {
      if (++accepted != 3) return;
      QApplication::processEvents();
      host.WindowOf(main)->window()->grab().save(folder + "/running.png");
    };
    int refits = 0;
    QTimer stopper;
    stopper.setInterval(1);
    QObject::connect(&stopper, &QTimer::timeout, [&] {
      if (!app.IsLoaded<ostrivel::frmSimplex>() || !app.Form<ostrivel::frmSimplex>().SearchRunning ||
          fw.FunctionCalls < 1)
        return;
      stopper.stop();
      host.WindowOf(main)->window()->grab().save(folder + "/refit.png");
      app.Form<ostrivel::frmSimplex>().cmdStop.Click();
      QApplication::processEvents();
      host.WindowOf(main)->window()->grab().save(folder + "/refit_stop.png");
    });
    hooks.Refit = [&](ostrivel::App& a, bool marquardt) {
      if (++refits == 2) stopper.start();
      const ostrivel::SearchOutcome o = ostrivel::Refit_InWindow(a, marquardt);
      std::fprintf(stderr, "refit %d: outcome %d, calls %ld\n", refits, static_cast<int>(o),
                   static_cast<long>(a.fw.FunctionCalls));
      return o;
    };
    hooks.EnableSummary = [](ostrivel::App& a, bool on) {
      if (a.IsLoaded<ostrivel::frmSummary>()) a.Form<ostrivel::frmSummary>().SetEnabled(on);
    };
    double objective = 0;
    int32_t nf = -1;
    ostrivel::ModelTask t{objective, fw.ParValue, fw.ParStep, fw.ParDescription, fw.ParFuse,
                          fw.NPar,   nf,          fw.NResiduals, fw.NObs};
    ostrivel::Run_Bootstraps(app, st, hooks, t);
    ostrivel::BootstrapPresenter presenter;
    presenter.ShowReport = [](ostrivel::App& a) { ostrivel::Show_SummaryText(a, a.fw.ReportText); };
    ostrivel::Report_BootGOF(app, st, presenter);
    QApplication::processEvents();
    host.WindowOf(main)->window()->grab().save(folder + "/report.png");
    fs::remove_all(work);
    // Ends here: closing the main window would ask the user whether to quit.
    std::_Exit(0);
  });
  return QApplication::exec();
}
