// The README's first session, step by step, as a new user clicks it: the
// example data and algorithm files must agree with what the walk-through
// tells the user to choose.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/wiring.h"
#include "evaluation/frmBayesian.h"
#include "evaluation/frmCovData.h"
#include "evaluation/frmCovDisplay.h"
#include "evaluation/frmMaxLike.h"
#include "evaluation/frmParEvals.h"
#include "framework/frmAlgo.h"
#include "framework/frmMain.h"
#include "framework/frmMenu.h"
#include "minimisers/frmMarquardt.h"
#include "minimisers/frmOneFunction.h"
#include "minimisers/frmSimplex.h"
#include "model/data/frmInitialize.h"
#include "multimodel/frmRank.h"
#include "model/summary/frmSummary.h"
#include "plots/frmXYPlot.h"
#include "model/simulation/frmAbort.h"
#include "platform/testing/scripted_ports.h"
#include "priors/frmLoadPriors.h"
#include "tests/support/menu_states.h"

namespace ostrivel::testing {
namespace {

namespace fs = std::filesystem;
using rt::testing::ScriptedPorts;

const std::string kExamples = OSTRIVEL_EXAMPLES;

// The user of the walk-through. A bootstrap's refit runs in the Simplex
// window, and a replicate's data can take it past the function-call limit:
// its question, when it comes, is answered No (the refit keeps the estimate
// it has), as the README says.
class WalkthroughPorts : public ScriptedPorts {
 public:
  int MsgBox(const std::string& prompt, int style, const std::string& title) override {
    if (app_ && app_->fw.InBootstrap && title == "Simplex minimization") {
      transcript.push_back({rt::testing::Shown::Message, title, prompt, style, {}});
      return rt::vbNo;
    }
    return ScriptedPorts::MsgBox(prompt, style, title);
  }
  const App* app_ = nullptr;
};

class WalkthroughTest : public ::testing::Test {
 protected:
  WalkthroughTest() {
    dir = fs::temp_directory_path() / ("ostrivel_walk_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Wire(app);
    ports.app_ = &app;
    app.Form<frmMain>().Load();  // 1. the program starts
  }
  ~WalkthroughTest() override {
    app.LogFile.Close();
    fs::remove_all(dir);
  }
  frmMenu& menu() { return app.Form<frmMenu>(); }
  std::string Panel(const char* bar, int i) {
    frmMain& m = app.Form<frmMain>();
    rt::Control& c = std::string(bar) == "stbMain1" ? m.stbMain1 : m.stbMain0;
    return c.Props().panels[static_cast<std::size_t>(i - 1)];
  }

  WalkthroughPorts ports;
  rt::HeadlessHost host;
  Application app{ports, host};
  fs::path dir;
};

// The README's eleven steps in the README's order, each as it is written,
// from the program's start to the fit of the simulated data read back.
TEST_F(WalkthroughTest, TheFirstSessionWorksAsWritten) {
  // 1. At first only "Initialize model" and "Quit" are possible.
  ASSERT_TRUE(menu().VisibleState());
  EXPECT_EQ(MenuButtonStates(menu()), "E-----------E");

  // 2. The initialisation window: Read, the example data file, 1995 to 1997,
  // 1 brood covariate in format O, no censoring, Continue; OK to two notices.
  menu().cmdInitialize.Click();
  frmInitialize& init = app.Form<frmInitialize>();
  ASSERT_TRUE(init.VisibleState());
  EXPECT_EQ(init.optRead.Value(), 1);
  // (A copy in the test's own folder: the bootstrap of step 9 writes its data
  // sets in a folder beside the data file.)
  fs::copy_file(kExamples + "/broods.dat", dir / "broods.dat");
  ports.Open((dir / "broods.dat").string());
  init.cmdLoadData.Click();
  init.cboStartYear.UserSetText("1995");
  init.cboEndYear.UserSetText("1997");
  init.cboBroodCovs.UserSetText("1");
  EXPECT_TRUE(init.cboFormat.Props().enabled);
  init.cboFormat.UserSetText("O");
  EXPECT_EQ(init.chkCensorEggs.Value(), 0);
  EXPECT_EQ(init.chkCensorJuvs.Value(), 0);
  ports.Msg("At least one clutch lacks clutch age data!", rt::vbOK)
      .Msg("Analysis update", "Data read successfully - analysis can continue", rt::vbOK);
  init.cmdDone.Click();
  ASSERT_TRUE(ports.Done());
  EXPECT_EQ(app.fw.NPar, 46);
  EXPECT_TRUE(app.tal.DataReadOK);
  EXPECT_TRUE(menu().VisibleState());

  // 3. "Load algorithm data", Yes, the example algorithm file. (The test's
  // folder stands for the examples' folder: the files the README names by
  // name alone are saved in the folder the dialogues were last in.)
  for (const char* name : {"broods.alg", "broods_nolake.alg"})
    fs::copy_file(kExamples + "/" + name, dir / name);
  ports.Msg("Load algorithm data", rt::vbYes).Open((dir / "broods.alg").string());
  menu().cmdLoadAlg.Click();
  ASSERT_TRUE(ports.Done());
  ASSERT_EQ(app.fw.InputFailed, 0);
  EXPECT_EQ(Panel("stbMain1", 1), "Algorithm file: broods");
  EXPECT_EQ(MenuButtonStates(menu())[5], 'E');  // Simplex

  // 4. "Edit algorithm data", open a minimisation log, "Finish editing".
  menu().cmdEditAlg.Click();
  frmAlgo& editor = app.Form<frmAlgo>();
  ASSERT_TRUE(editor.VisibleState());
  const std::string log = (dir / "first.vlg").string();
  ports.Save(log).Msg("Log file management", rt::vbOK);
  editor.cmdOpenLog.Click();
  EXPECT_TRUE(app.fw.LogFileOpen);
  ports.Msg("Just so you know", rt::vbOK);
  editor.cmdFinish.Click();
  ASSERT_TRUE(menu().VisibleState());

  // 5. "1 Function call": the objective at the start values; close its window.
  menu().cmdOneFunction.Click();
  const std::string one = app.Form<frmOneFunction>().rtbOneFunction.Text();
  EXPECT_NE(one.find("Current minimum of 730.276453 found"), std::string::npos) << one;
  app.Form<frmOneFunction>().UserClose();
  ASSERT_TRUE(menu().VisibleState());

  // "Simplex", Yes to the reminder; the minimum is found and written back.
  const double start11 = app.fw.ParValue(11);
  ports.Msg("Just checking", "Have you run '1 Function Call' as required?", rt::vbYes)
      .Msg("Simplex minimum", "Minimum found using Simplex!", rt::vbOK);
  menu().cmdSimplex.Click();
  ASSERT_TRUE(ports.Done());
  const std::string result = app.Form<frmSimplex>().rtbSimplex.Text();
  const auto at = result.find("Minimum of ");
  ASSERT_NE(at, std::string::npos) << result;
  const double minimum = std::stod(result.substr(at + 11, 12));
  EXPECT_LT(minimum, 730.276453);
  EXPECT_NEAR(minimum, 730.226, 0.01);
  EXPECT_NE(app.fw.ParValue(11), start11);
  EXPECT_TRUE(menu().VisibleState());
  EXPECT_GT(fs::file_size(log), 0u);  // the log followed the run

  // "Marquardt" from there: Yes to the same reminder, numerical derivatives
  // and no pause; it verifies the minimum and writes its estimates back.
  ports.Msg("Just checking", "Have you run '1 Function Call' as required?", rt::vbYes)
      .Msg("Marquardt minimization", rt::vbNo)  // numerical derivatives
      .Msg("Marquardt minimization", rt::vbOK)
      .Msg("Marquardt minimization", rt::vbNo)  // no pause
      .Msg("Marquardt minimum", "Minimum found using Marquardt!", rt::vbOK);
  const double simplex11 = app.fw.ParValue(11);
  menu().cmdMarquardt.Click();
  ASSERT_TRUE(ports.Done());
  const std::string refined = app.Form<frmMarquardt>().rtbMarquardt.Text();
  const auto mat = refined.find("Minimum of ");
  ASSERT_NE(mat, std::string::npos) << refined;
  EXPECT_LE(std::stod(refined.substr(mat + 11, 12)), minimum);
  EXPECT_NE(app.fw.ParValue(11), simplex11);
  EXPECT_TRUE(menu().VisibleState());

  // 6. "Single model covariances" with the defaults; "Save covariance results
  // as..." only once the report is on screen; saved as first.cov; "Finish
  // display".
  ports.onWait = [this] { app.Form<frmAlgo>().cmdFinish.Click(); };
  ports.Msg("Covariance calculator", rt::vbNo)
      .Msg("Covariance calculator", rt::vbOK)
      .Msg("Just so you know", rt::vbOK)
      .Input("Covariance calculator", "1")
      .Input("Covariance calculator", "0.1")
      .Input("Covariance calculator", "0.01")
      .Msg("Covariance calculator", rt::vbYes)
      .Input("Enter constant", "0.500")
      .Msg("Calculate optimistic SEs only?", rt::vbNo);
  menu().cmdCovariance.Click();
  ASSERT_TRUE(ports.Done());
  frmCovDisplay& display = app.Form<frmCovDisplay>();
  ASSERT_TRUE(display.VisibleState());
  EXPECT_FALSE(display.cmdFile.Enabled());
  display.cmdScreen.Click();
  EXPECT_TRUE(display.cmdFile.Enabled());
  const std::string report = app.Form<frmCovData>().rtbCovData.Text();
  EXPECT_NE(report.find("Standard errors of the estimates"), std::string::npos);
  EXPECT_NE(report.find("Correlation Matrix: "), std::string::npos);
  // Every grid gives a standard error for each of the 11 free parameters.
  const long n = app.fw.NCovPar;
  EXPECT_EQ(n, 11);
  for (long i = 1; i <= n; ++i) {
    EXPECT_GT(app.fw.CovResults(0, i, 1), 0) << i;
    EXPECT_GT(app.fw.CovResults(0, i, 2), 0) << i;
    EXPECT_GT(app.fw.CovResults(0, i, 3), 0) << i;
  }
  EXPECT_NEAR(app.fw.CovResults(0, 1, 1), 0.094, 0.001);  // parameter 11, grid 1
  const std::string cov = (dir / "first.cov").string();
  ports.SaveTyped("first.cov");
  display.cmdFile.Click();
  ASSERT_TRUE(fs::exists(cov));
  display.cmdFinish.Click();
  EXPECT_TRUE(menu().VisibleState());
  EXPECT_EQ(app.fw.CovResultsOn, "on");
  EXPECT_TRUE(ports.Done());

  // The objective at the fit, as "1 Function call" gives it.
  auto objectiveNow = [this] {
    menu().cmdOneFunction.Click();
    const std::string text = app.Form<frmOneFunction>().rtbOneFunction.Text();
    app.Form<frmOneFunction>().UserClose();
    const auto at = text.find("Current minimum of ");
    return at == std::string::npos ? text : text.substr(at, 40);
  };
  const std::string fitted = objectiveNow();
  EXPECT_NE(fitted.find("Current minimum of 730.2259"), std::string::npos) << fitted;
  const std::vector<double> fitValues = app.fw.ParValue.vec();
  const std::vector<double> fitSteps = app.fw.ParStep.vec();

  // 7. The maximum-likelihood profile of parameter 11 with its steps from
  // grid 1 (9 points here instead of the walk-through's 25, to keep the test
  // short): the points span the estimate +- 4 standard errors of grid 1.
  const double estimate11 = app.fw.ParValue(11);
  const double se11 = app.fw.CovResults(0, 1, 1);  // parameter 11 is the first free one
  const char* const kML = "ML parameter estimate evaluation";
  menu().cmdParEstimate.Click();
  auto& chooser = app.Form<frmParEvals>();
  ASSERT_TRUE(chooser.IsLoaded());
  ports.Msg(kML, rt::vbOK).Msg(kML, rt::vbYes);
  ports.Input("Enter constant", "0.500").Input(kML, "11").Input(kML, "9").Msg(kML, rt::vbYes);
  ports.Input(kML, "1").Msg("Just so you know", rt::vbOK).Msg("A friendly reminder", rt::vbOK);
  chooser.cmdML.Click();
  ASSERT_TRUE(ports.Done());
  ASSERT_EQ(app.fw.LastEvalKind, "ML");
  ASSERT_EQ(app.fw.LastEvalValid, 1);
  ASSERT_EQ(app.fw.NProfilePoints, 9);
  EXPECT_NEAR(app.fw.ProfileParValues(5), estimate11, 1e-12);
  EXPECT_NEAR(app.fw.ProfileParValues(9) - app.fw.ProfileParValues(1), 8 * se11, 1e-9);
  EXPECT_EQ(app.fw.ProfileLikelihood(5), 0);  // the estimate is the profile's lowest point
  for (long k : {1L, 9L}) EXPECT_GT(app.fw.ProfileLikelihood(k), 4) << k;
  EXPECT_TRUE(app.IsLoaded<frmMaxLike>());

  // The profile gives the fit back: every value and step as before, and
  // "1 Function call" gives the fitted objective again.
  EXPECT_EQ(app.fw.ParValue.vec(), fitValues);
  EXPECT_EQ(app.fw.ParStep.vec(), fitSteps);
  EXPECT_EQ(objectiveNow(), fitted);
  ASSERT_TRUE(menu().VisibleState());

  // The Bayesian evaluation: first the fit kept with "Save algorithm data"
  // as first.alg; then the steps of all but parameters 11, 15 and 19 set to
  // 0 in "Edit algorithm data"; OK, Yes, the constant 0.500, parameter 11,
  // 25 profile and 25 grid points, the editor closed. No covariance-grid
  // question comes on this path.
  const std::string saved = (dir / "first.alg").string();
  ports.SaveTyped("first.alg");
  menu().cmdSaveAlg.Click();
  ASSERT_TRUE(fs::exists(saved));
  for (long i = 1; i <= 46; ++i) app.fw.ParStep(i) = 0;
  app.fw.ParStep(11) = 0.03;
  app.fw.ParStep(15) = 0.002;
  app.fw.ParStep(19) = 0.005;
  menu().cmdEditAlg.Click();
  ports.Msg("Just so you know", rt::vbOK);
  app.Form<frmAlgo>().cmdFinish.Click();
  ASSERT_TRUE(menu().VisibleState());
  const char* const kBP = "Bayesian parameter estimate evaluation";
  menu().cmdParEstimate.Click();
  ports.Msg(kBP, rt::vbOK).Msg(kBP, rt::vbYes);
  ports.Input("Enter constant", "0.500").Input(kBP, "11").Input(kBP, "25").Input(kBP, "25");
  ports.Msg("Just so you know", rt::vbOK).Msg("A friendly reminder", rt::vbOK);
  app.Form<frmParEvals>().cmdBP.Click();
  ASSERT_TRUE(ports.Done());
  ASSERT_EQ(app.fw.LastEvalKind, "BP");
  const std::string table = app.Form<frmBayesian>().rtbBayesian.Text();
  auto number = [&table](const std::string& label) {
    const auto at = table.find(label);
    return at == std::string::npos ? -1.0 : std::stod(table.substr(at + label.size(), 20));
  };
  EXPECT_NEAR(number("Expected Value: "), 0.385, 0.0015) << table;
  EXPECT_NEAR(number("Estimated SE:   "), 0.090, 0.0015) << table;
  EXPECT_EQ(app.fw.ParValue.vec(), fitValues);
  // "Load algorithm data" with first.alg brings the fit's steps back.
  ports.Msg("Load algorithm data", rt::vbYes).Open(saved);
  menu().cmdLoadAlg.Click();
  ASSERT_TRUE(ports.Done());
  ASSERT_EQ(app.fw.InputFailed, 0);
  EXPECT_EQ(app.fw.ParStep.vec(), fitSteps);
  for (long i = 1; i <= 46; ++i)
    EXPECT_NEAR(app.fw.ParValue(i), fitValues[static_cast<std::size_t>(i)],
                1e-6 * std::fabs(fitValues[static_cast<std::size_t>(i)]) + 1e-300)
        << i;
  EXPECT_EQ(Panel("stbMain1", 1), "Algorithm file: first");

  // 8. "Save algorithm data": the estimates in first.alg, which loads again.
  ports.SaveTyped("first.alg");
  menu().cmdSaveAlg.Click();
  ASSERT_TRUE(ports.Done());
  ports.Msg("Load algorithm data", rt::vbYes).Open(saved);
  menu().cmdLoadAlg.Click();
  ASSERT_EQ(app.fw.InputFailed, 0);
  EXPECT_EQ(app.fw.ParStep.vec(), fitSteps);
  EXPECT_TRUE(ports.Done());

  // 9. "Single model results summary" with 100 randomisations: the summary
  // window with the goodness-of-fit block, the listing with the partition,
  // the plots of all years combined (one page, looked at and left with
  // "Next page"), no year or brood plots; "Summary complete"; saved as .vsr.
  int pages = 0;
  host.onModal = [&](rt::Form& f) {
    auto& xy = dynamic_cast<plots::frmXYPlot&>(f);
    ++pages;
    EXPECT_EQ(xy.lblGraphPage.Caption(), "Page:  Brood summaries for ALL YEARS");
    xy.cmdPlot.Click();
    xy.cmdNext_Page.Click();
  };
  ports.Input("More simulations improve the goodness-of-fit (GOF) estimate", "100")
      .Msg("Choose among output options", rt::vbYes)
      .Msg("View plots?", "Do you want to see annual summary plots for all broods?", rt::vbYes)
      .Msg("View plots?", "Do you want to see plots for all years combined?", rt::vbYes);
  for (const char* year : {"1995", "1996", "1997"})
    ports.Msg("View plots?", std::string("Do you want to see plots for year ") + year + "?",
              rt::vbNo);
  // Then the parametric bootstrap from the saved estimates (3 replicates here
  // instead of the walk-through's 20), D' 25 (past the example's oldest
  // juvenile visit, at 24 days), the Simplex; its report ends the summary's
  // text; both result files saved.
  ports.Msg("View plots?", "Do you want to see detailed data plots for each brood?", rt::vbNo)
      .Input("Parametric Bootstraps for GOF etc.", "3")
      .Input("Choose a brood age for calculating survival", "25")
      .Msg("Choose minimization algorithm", rt::vbYes)
      .Msg("Save bootstrapped values?", rt::vbYes)
      .Save((dir / "first").string())
      .Msg("Save bootstrapped survival estimates etc.?", rt::vbYes)
      .Save((dir / "first").string())
      .Msg("Confirmation request", rt::vbYes)
      .Msg("Results Summary", "Summary complete", rt::vbOK);
  menu().cmdUserSummary.Click();
  ASSERT_TRUE(ports.Done());
  EXPECT_EQ(pages, 1);
  auto& summary = app.Form<frmSummary>();
  ASSERT_TRUE(summary.VisibleState());
  const std::string text = summary.rtbOut.Text();
  EXPECT_NE(text.find("Results from execution of 3 parametric"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "first.bpv"));
  EXPECT_TRUE(fs::is_directory(dir / "bootstrap"));
  // The survival estimates hold numbers for the juvenile visits (ages 0 to
  // D'), not only -999: the mean chance of surviving from the visit's age to
  // D' (the 19th field) of every juvenile visit.
  {
    std::ifstream bse(dir / "first.bse", std::ios::binary);
    ASSERT_TRUE(bse);
    std::string line;
    long juveniles = 0, estimated = 0;
    std::getline(bse, line);  // the header
    while (std::getline(bse, line)) {
      std::vector<std::string> fields;
      std::stringstream row(line);
      for (std::string f; std::getline(row, f, ',');) fields.push_back(f);
      if (fields.size() < 19 || std::stod(fields[4]) < 0) continue;
      ++juveniles;
      if (std::stod(fields[18]) != -999) ++estimated;
    }
    EXPECT_GT(juveniles, 200);
    EXPECT_EQ(estimated, juveniles);
  }
  // The bootstrap gives the fit back.
  EXPECT_EQ(app.fw.ParStep.vec(), fitSteps);
  EXPECT_NE(text.find("The number of free parameters is:                   11"),
            std::string::npos);
  EXPECT_NE(text.find("The Akaike Information Criterion (AICc) is:"), std::string::npos);
  EXPECT_NEAR(app.tal.AICcValue, 752.41, 0.005);
  EXPECT_NE(text.find("A deviance-based estimate of c-hat is: "), std::string::npos);
  EXPECT_NE(text.find("The listing that follows"), std::string::npos);
  const std::string vsr = (dir / "first.vsr").string();
  ports.Save((dir / "first").string());
  summary.cmdSaveSummary.Click();
  ASSERT_TRUE(fs::exists(vsr));
  EXPECT_FALSE(menu().VisibleState());
  summary.Unload();
  EXPECT_TRUE(menu().VisibleState());
  EXPECT_TRUE(menu().cmdSimplex.Props().enabled);
  host.onModal = nullptr;  // the plots that follow close as they open

  // 10. A second model: broods_nolake.alg, "Simplex", saved as nolake.alg
  // with its covariances as nolake.cov, as before.
  ports.Msg("Load algorithm data", rt::vbYes).Open((dir / "broods_nolake.alg").string());
  menu().cmdLoadAlg.Click();
  ASSERT_EQ(app.fw.InputFailed, 0);
  ports.Msg("Just checking", rt::vbYes).Msg("Simplex minimum", rt::vbOK);
  menu().cmdSimplex.Click();
  ports.SaveTyped("nolake.alg");
  menu().cmdSaveAlg.Click();
  ports.onWait = [this] { app.Form<frmAlgo>().cmdFinish.Click(); };
  ports.Msg("Covariance calculator", rt::vbNo)
      .Msg("Covariance calculator", rt::vbOK)
      .Msg("Just so you know", rt::vbOK)
      .Input("Covariance calculator", "1")
      .Input("Covariance calculator", "0.1")
      .Input("Covariance calculator", "0.01")
      .Msg("Covariance calculator", rt::vbYes)
      .Input("Enter constant", "0.500")
      .Msg("Calculate optimistic SEs only?", rt::vbNo);
  menu().cmdCovariance.Click();
  display.cmdScreen.Click();
  ports.SaveTyped("nolake.cov");
  display.cmdFile.Click();
  display.cmdFinish.Click();
  ASSERT_TRUE(ports.Done());
  // The four files, typed by name alone, are in one folder.
  for (const char* name : {"first.cov", "first.alg", "nolake.alg", "nolake.cov"})
    EXPECT_TRUE(fs::exists(dir / name)) << name;

  // "Multi-model statistics": the open data (nolake) are model 1.
  ports.Input("Enter constant", "0.500");
  menu().cmdRank.Click();
  frmRank& rank = app.Form<frmRank>();
  ASSERT_TRUE(rank.VisibleState());
  EXPECT_FALSE(app.IsLoaded<frmMenu>());
  EXPECT_EQ(rank.grdRank.TextMatrix(1, 6), "nolake.alg");
  EXPECT_EQ(rank.grdRank.TextMatrix(1, 7), "nolake.cov");
  EXPECT_EQ(rank.grdRank.TextMatrix(1, 2), "9");
  ports.OpenTyped("first.alg");
  rank.cmdLoadAlg.Click();
  EXPECT_EQ(rank.grdRank.TextMatrix(2, 7), "first.cov");
  EXPECT_EQ(rank.grdRank.TextMatrix(2, 2), "11");
  // Both were fitted to the same data: one n.
  EXPECT_EQ(rank.Table().At(1).n, rank.Table().At(2).n);
  rank.cmdRank.Click();
  EXPECT_EQ(rank.grdRank.TextMatrix(0, 0), "Ranked");
  // The covariate's two effects do not pay for themselves: the model without
  // them ranks first, with a weight of about 0.57.
  EXPECT_EQ(rank.grdRank.TextMatrix(1, 6), "nolake.alg");
  EXPECT_NEAR(*rank.Table().At(1).weight, 0.566, 0.005);
  ASSERT_TRUE(rank.cmdAverage.Enabled());
  rank.cmdAverage.Click();
  EXPECT_TRUE(rank.AveragedOn);
  const std::string averaged = rank.txtAverage.Text();
  EXPECT_NE(averaged.find("Parameter_#  Parameter_Value"), std::string::npos);
  // The editor comes back to the window.
  rank.cmdEditAlg.Click();
  ports.Msg("Just so you know", rt::vbOK);
  app.Form<frmAlgo>().cmdFinish.Click();
  EXPECT_TRUE(rank.EnabledState());
  EXPECT_EQ(rank.ActiveControl(), "cmdAICc");
  // So does "Set Bayesian priors" (here left with Cancel).
  rank.cmdBayesian.Click();
  EXPECT_FALSE(rank.EnabledState());
  app.Form<frmLoadPriors>().cmdCancel.Click();
  EXPECT_TRUE(rank.EnabledState());
  EXPECT_EQ(rank.ActiveControl(), "cmdAICc");
  // The averaging was cleared by the edit: rank and average again, then save.
  rank.cmdRank.Click();
  rank.cmdAverage.Click();
  const std::string mms = (dir / "ranks.mms").string();
  ports.Save(mms);
  rank.cmdSaveRank.Click();
  ASSERT_TRUE(fs::exists(mms));
  {
    std::ifstream in(mms, std::ios::binary);
    const std::string mmsText((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    EXPECT_EQ(mmsText.rfind("     2 < Number of models ranked\r\n", 0), 0u);
    EXPECT_NE(mmsText.find(averaged), std::string::npos);
  }
  // "&Finish": asked about the ranked table; No, and the main menu is back.
  ports.Msg("What about ranking results!", rt::vbNo);
  rank.cmdFinish.Click();
  EXPECT_FALSE(app.IsLoaded<frmRank>());
  EXPECT_TRUE(menu().VisibleState());
  EXPECT_TRUE(ports.Done());

  // 11. Simulated data: "Initialize model" again, No to saving the
  // algorithm data; "Simulate", 400 broods, ages -10 to 20, sizes 2 to 5,
  // hatch days 140 to 160, visits every 1 to 3 days; Continue.
  ports.Msg("Initialize", rt::vbNo);
  menu().cmdInitialize.Click();
  ASSERT_TRUE(ports.Done());
  init.optSimulate.UserSetValue(1);
  init.cboNClutchesBroods.UserSetText("400");
  init.cboInitBroodAge.UserSetText("-10");
  init.cboFinalBroodAge.UserSetText("20");
  init.cboMinInitBroodSize.UserSetText("2");
  init.cboMaxInitBroodSize.UserSetText("5");
  init.cboMinHatchDay.UserSetText("140");
  init.cboMaxHatchDay.UserSetText("160");
  init.cboSampFreq1.UserSetText("1");
  init.cboSampFreq2.UserSetText("3");
  ports.transcript.clear();
  init.cmdDone.Click();
  ASSERT_TRUE(ports.transcript.empty());
  EXPECT_EQ(app.fw.NPar, 34);
  EXPECT_TRUE(app.tal.SimulateMode);
  EXPECT_EQ(menu().cmdUserSummary.Caption(), "S&imulate a data set");

  ports.Msg("Load algorithm data", rt::vbYes).Open(kExamples + "/broods_nocov.alg");
  menu().cmdLoadAlg.Click();
  ASSERT_EQ(app.fw.InputFailed, 0);
  EXPECT_TRUE(menu().cmdUserSummary.Props().enabled);

  // The abort window stands while the counts are drawn, and the status bar
  // says what happens; then the data are offered for saving.
  bool abortWindowUp = false;
  std::string status;
  ports.onYield = [&] {
    if (!app.IsLoaded<frmAbort>()) return;
    abortWindowUp = true;
    if (status.empty()) status = app.Form<frmMain>().stbMain5.Props().panels[0];
  };
  const std::string sim = (dir / "first").string();  // the dialog adds ".sim"
  ports.transcript.clear();
  ports.Save(sim);
  menu().cmdUserSummary.Click();
  ports.onYield = nullptr;
  EXPECT_TRUE(abortWindowUp);
  EXPECT_EQ(status, "Simulating data, one moment please...");
  EXPECT_FALSE(app.IsLoaded<frmAbort>());
  // The summary window shows the data; its Save button writes the .sim file.
  ASSERT_TRUE(summary.VisibleState());
  EXPECT_EQ(summary.cmdSaveSummary.Caption(), "Save simulated data as...");
  summary.cmdSaveSummary.Click();
  ASSERT_TRUE(ports.Done());
  ASSERT_EQ(ports.transcript.size(), 1u);
  EXPECT_EQ(ports.transcript[0].dialog.title, "Save simulated data in...");
  summary.Unload();
  ASSERT_TRUE(fs::exists(sim + ".sim"));
  {
    std::ifstream in(sim + ".sim", std::ios::binary);
    std::string header;
    std::getline(in, header);
    EXPECT_EQ(header, "    Year,    Code,    DofY,HatchDay,BroodAge,   #EorJ\r");
  }
  EXPECT_TRUE(menu().VisibleState());

  // "Initialize model" with "Read" and that file, years 1 to 1, reads the
  // simulated data as data (No to saving the algorithm data first) ...
  ports.Msg("Initialize", rt::vbNo);
  menu().cmdInitialize.Click();
  init.optRead.UserSetValue(1);
  ports.Open(sim + ".sim");
  init.cmdLoadData.Click();
  init.cboStartYear.UserSetText("1");
  init.cboEndYear.UserSetText("1");
  init.cboBroodCovs.UserSetText("0");
  ports.Msg("Analysis update", "Data read successfully - analysis can continue", rt::vbOK);
  init.cmdDone.Click();
  ASSERT_TRUE(ports.Done());
  EXPECT_TRUE(app.tal.DataReadOK);
  EXPECT_FALSE(app.tal.SimulateMode);
  EXPECT_EQ(app.tal.NBroodsInYear(1), 400);
  EXPECT_EQ(app.fw.NPar, 34);

  // ... to be fitted like any other: broods_nocov.alg and the Simplex.
  ports.Msg("Load algorithm data", rt::vbYes).Open(kExamples + "/broods_nocov.alg");
  menu().cmdLoadAlg.Click();
  ASSERT_EQ(app.fw.InputFailed, 0);
  ports.Msg("Just checking", rt::vbYes)
      .Msg("Simplex minimum", "Minimum found using Simplex!", rt::vbOK);
  menu().cmdSimplex.Click();
  ASSERT_TRUE(ports.Done());
  const std::string simFit = app.Form<frmSimplex>().rtbSimplex.Text();
  const auto simAt = simFit.find("Minimum of ");
  ASSERT_NE(simAt, std::string::npos) << simFit;
  EXPECT_TRUE(std::isfinite(std::stod(simFit.substr(simAt + 11, 12))));
  EXPECT_TRUE(menu().VisibleState());
}

// The walk-through's other choice: the 34-parameter file fits the same data
// read with no covariate.
TEST_F(WalkthroughTest, TheFileWithoutCovariateFitsTheDataReadWithout) {
  menu().cmdInitialize.Click();
  frmInitialize& init = app.Form<frmInitialize>();
  ports.Open(kExamples + "/broods.dat");
  init.cmdLoadData.Click();
  init.cboStartYear.UserSetText("1995");
  init.cboEndYear.UserSetText("1997");
  ports.AnswerDefaults();
  init.cmdDone.Click();
  ASSERT_EQ(app.fw.NPar, 34);
  ports.AnswerDefaults(false);
  ports.Msg("Load algorithm data", rt::vbYes).Open(kExamples + "/broods_nocov.alg");
  menu().cmdLoadAlg.Click();
  EXPECT_EQ(app.fw.InputFailed, 0);
  // Its values need no change by the model's rules (no message).
  menu().cmdOneFunction.Click();
  EXPECT_TRUE(ports.Done());
  EXPECT_NE(app.Form<frmOneFunction>().rtbOneFunction.Text().find("Current minimum of "),
            std::string::npos);
}

}  // namespace
}  // namespace ostrivel::testing
