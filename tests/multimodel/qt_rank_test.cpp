// The ranking window on Qt: its grid, buttons and averaging box as the user
// sees them after three models were added, ranked and averaged. With
// OSTRIVEL_SHOTS set to a folder, the views are also saved there as PNG.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "app/application.h"
#include "app/wiring.h"
#include "framework/frmMain.h"
#include "framework/frmMenu.h"
#include "framework/parameter_set.h"
#include "multimodel/frmRank.h"
#include "platform/forms/qt_host.h"
#include "platform/forms/qt_ports.h"
#include "tests/support/service_hooks.h"

namespace ostrivel::testing {
namespace {

void Shot(QWidget* w, const char* name) {
  const char* dir = std::getenv("OSTRIVEL_SHOTS");
  if (!dir || !w) return;
  w->grab().save(QString(dir) + "/" + name + ".png");
}

TEST(QtRankTest, RankedAndAveragedAsTheUserSeesIt) {
  QFont font = QApplication::font();
  font.setPointSizeF(8.5);  // as the program sets it
  QApplication::setFont(font);
  rt::QtPorts ports;
  rt::QtFormHost host;
  Application app{ports, host};
  Wire(app);
  double objective = 740;
  Hook<LikelihoodHook>(app).on.Evaluate_Model = [&](const ModelTask& t) {
    t.Objective = objective;
    t.NObs = 1482;
  };
  app.Form<frmMain>().Load();
  if (QWidget* w = host.WindowOf(app.Form<frmMain>())) w->resize(1280, 960);
  const auto dir = std::filesystem::temp_directory_path() /
                   ("ostrivel_qt_rank_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ifstream in(std::string(OSTRIVEL_FIXTURES) + "/evaluation/twelve_parameters.cov",
                   std::ios::binary);
  std::stringstream report;
  report << in.rdbuf();
  for (const char* m : {"lake", "nolake", "year"})
    std::ofstream(dir / (std::string(m) + ".cov"), std::ios::binary)
        << "Originally saved with the file name: " << m << ".cov\r\n\r\n" << report.str();

  auto& fw = app.fw;
  fw.NPar = 12;
  fw.ParDescription.ReDim(0, 12);
  Size_ParameterSet(app);
  for (long i = 1; i <= 12; ++i) fw.ParStep(i) = i <= 3 ? 0.1 : 0;
  fw.ModelCovConstant = 0.5f;
  fw.AlgFileName = (dir / "lake.alg").string();
  app.Form<frmMain>().InitializeAlready = true;
  app.Form<frmMenu>().Show();

  // The constant's input box, answered as the user keeps the suggestion.
  QTimer::singleShot(300, [] {
    if (auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) box->accept();
  });
  app.Form<frmMenu>().cmdRank.Click();
  QApplication::processEvents();
  auto& rank = app.Form<frmRank>();
  ASSERT_TRUE(rank.VisibleState());
  EXPECT_DOUBLE_EQ(fw.CovConstant, 2);
  QWidget* grid = rt::QtFormHost::WidgetOf(rank.grdRank);
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(grid->isVisible());
  auto* aicc = qobject_cast<QPushButton*>(rt::QtFormHost::WidgetOf(rank.cmdAICc));
  ASSERT_NE(aicc, nullptr);
  EXPECT_EQ(aicc->text().toStdString(), "Calculate model AICc");
  Shot(host.WindowOf(app.Form<frmMain>()), "rank_opened");

  // Each model estimates three parameters, as many as the covariance file
  // holds standard errors for.
  objective = 738;
  fw.AlgFileName = (dir / "nolake.alg").string();
  fw.ParStep(3) = 0;
  fw.ParStep(4) = 0.1;
  rank.cmdAICc.Click();
  objective = 736;
  fw.AlgFileName = (dir / "year.alg").string();
  fw.ParStep(1) = fw.ParStep(4) = 0;
  fw.ParStep(3) = fw.ParStep(5) = 0.1;
  rank.cmdAICc.Click();
  rank.cmdRank.Click();
  ASSERT_TRUE(rank.cmdAverage.Enabled());
  rank.cmdAverage.Click();
  QApplication::processEvents();
  EXPECT_TRUE(rank.AveragedOn);
  EXPECT_EQ(rank.grdRank.TextMatrix(0, 0), "Ranked");
  Shot(host.WindowOf(app.Form<frmMain>()), "rank_ranked_averaged");

  // Closing asks about the ranked table: answered No.
  QTimer::singleShot(300, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box && box->button(QMessageBox::No)) box->button(QMessageBox::No)->click();
  });
  rank.Unload();
  EXPECT_FALSE(app.IsLoaded<frmRank>());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ostrivel::testing
