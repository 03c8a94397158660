// The ranking window on the headless host: opening with the first model and
// the constant asked once, additions, the C-hat question, ranking, every
// cell edit, averaging from really saved covariance files, the .mms file,
// the close question, and the returns from the editor and the priors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/application.h"
#include "app/wiring.h"
#include "evaluation/cov_report.h"
#include "evaluation/install.h"
#include "framework/frmAlgo.h"
#include "framework/frmMain.h"
#include "framework/frmMenu.h"
#include "framework/fuses.h"
#include "framework/parameter_set.h"
#include "framework/report_save.h"
#include "multimodel/frmRank.h"
#include "platform/runtime/palette.h"
#include "platform/testing/scripted_ports.h"
#include "priors/frmLoadPriors.h"
#include "priors/frmSetPriors.h"
#include "tests/support/service_hooks.h"

namespace ostrivel::testing {
namespace {

using rt::testing::ScriptedPorts;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class RankWindowTest : public ::testing::Test {
 protected:
  RankWindowTest() {
    Wire(app);
    Hook<LikelihoodHook>(app).on.Evaluate_Model = [this](const ModelTask& t) {
      ++evaluations;
      t.Objective = objective;
      t.NObs = nobs;
    };
    app.Form<frmMain>().Load();
    dir = std::filesystem::temp_directory_path() /
          ("ostrivel_rank_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Four parameters: 1 and 2 free, 3 fixed, 4 fused to 2 (a follower).
    auto& fw = app.fw;
    fw.NPar = 4;
    fw.ParDescription.ReDim(0, 4);
    Size_ParameterSet(app);
    const double values[] = {0.5, 1.5, 2.5, 3.5}, steps[] = {0.1, 0.1, 0, 0.1};
    for (long i = 1; i <= 4; ++i) {
      fw.ParValue(i) = values[i - 1];
      fw.ParStep(i) = steps[i - 1];
      fw.ParDescription(i) = "Parameter " + std::to_string(i);
    }
    fw.ParFuse(2) = fw.ParFuse(4) = "A";
    fw.BayesPriorsOn = "off";
    fw.ModelCovConstant = 0.5f;
    fw.AlgFileName = Path("m1.alg");
    fw.AlgBaseName = "m1";
  }
  ~RankWindowTest() override {
    if (app.IsLoaded<frmRank>() && rank().grdRank.TextMatrix(0, 0) == "Ranked")
      ports.AnswerDefaults();
    app.UnloadForm<frmRank>();
    std::filesystem::remove_all(dir);
  }

  std::string Path(const std::string& name) const { return (dir / name).string(); }
  frmRank& rank() { return app.Form<frmRank>(); }
  rt::Grid& grid() { return rank().grdRank; }

  // The main menu's ranking button, the constant 0.5 given.
  frmRank& Open() {
    ports.Input("Enter constant", "0.5");
    app.Form<frmMenu>().cmdRank_Click();
    EXPECT_TRUE(ports.Done());
    return rank();
  }
  // Another model: the open algorithm data with this objective and n.
  void Add(double obj, int32_t n = 50, const std::string& alg = "") {
    objective = obj;
    nobs = n;
    if (!alg.empty()) app.fw.AlgFileName = Path(alg);
    rank().cmdAICc.Click();
  }
  void DoubleClick(int r, int c) {
    grid().UserMouseAt(r, c);
    grid().UserDblClick();
  }
  std::vector<std::string> Row(int r) {
    std::vector<std::string> v;
    for (int c = 0; c <= 9; ++c) v.push_back(grid().TextMatrix(r, c));
    return v;
  }
  // A covariance file as the covariance report saves it: estimates of the
  // four parameters, standard errors of parameters 1 and 2.
  void WriteCov(const std::string& name, const double value[4], const double se1[3],
                const double se2[3]) {
    auto& fw = app.fw;
    fw.CovValues.ReDim(0, 4);
    fw.CovSteps.ReDim(0, 4);
    for (long i = 1; i <= 4; ++i) {
      fw.CovValues(i) = value[i - 1];
      fw.CovSteps(i) = fw.ParStep(i);
    }
    fw.NCovPar = 2;
    fw.FreeToPar.ReDim(0, 2);
    fw.FreeToPar(1) = 1;
    fw.FreeToPar(2) = 2;
    fw.CovResults.ReDim(0, 2, 0, 2, 0, 3);
    fw.CovResults.Fill(0);
    for (int g = 1; g <= 3; ++g) {
      fw.CovResults(0, 1, g) = se1[g - 1];
      fw.CovResults(0, 2, g) = se2[g - 1];
    }
    fw.CovMethod = "N";
    fw.CovConstant = 2;
    fw.GridFactor.ReDim(0, 3);
    fw.GridMean.ReDim(0, 3);
    fw.GridSD.ReDim(0, 3);
    fw.OptimisticSEs = true;
    Save_PlainText(Path(name), Put_SaveHeader(CovReport_Text(fw), Path(name)));
  }

  ScriptedPorts ports;
  rt::HeadlessHost host;
  Application app{ports, host};
  std::filesystem::path dir;
  double objective = 200;
  int32_t nobs = 50;
  int evaluations = 0;
};

TEST_F(RankWindowTest, OpeningAddsTheOpenDataAsModelOne) {
  Open();
  auto& fw = app.fw;
  EXPECT_FALSE(app.IsLoaded<frmMenu>());
  EXPECT_FALSE(app.Form<frmMain>().mnuApplication.Enabled());
  EXPECT_EQ(fw.EditFromRankOn, "on");
  EXPECT_EQ(rank().Caption(), "Model selection, ranking and averaging");
  EXPECT_EQ(evaluations, 1);
  EXPECT_DOUBLE_EQ(fw.CovConstant, 2);
  // -ln[L] 100, K 2 (the follower does not count), n 50: 200 + 200 / 47.
  EXPECT_EQ(Row(1), (std::vector<std::string>{"   1)    1", "1.0000E+02", "2", "2.0426E+02",
                                               "undefined", "undefined", "m1.alg",
                                               "No covariance file found", "No Priors loaded",
                                               ""}));
  EXPECT_EQ(grid().TextMatrix(0, 0), "Random");
  EXPECT_EQ(grid().Rows(), 2);
  EXPECT_FALSE(rank().cmdRank.Enabled());
  EXPECT_FALSE(rank().cmdAverage.Enabled());
  EXPECT_FALSE(rank().cmdSaveRank.Enabled());
  EXPECT_EQ(rank().ActiveControl(), "cmdLoadAlg");
  EXPECT_EQ(rank().txtCHat.Text(), "C-hat: 1.000");
  EXPECT_EQ(rank().txtCHat.ForeColor(), rt::QBColor(2));
  EXPECT_EQ(grid().TextMatrix(0, 9), "Notes:");
  EXPECT_EQ(grid().ColWidth(9), 9700);
  EXPECT_EQ(grid().Height(), 18 * grid().RowHeight(0) + 60);

  // Later models reuse the constant: nothing is asked.
  Add(190);
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(grid().Rows(), 3);
  EXPECT_EQ(Row(2)[0], "   2)    2");
  EXPECT_TRUE(rank().cmdRank.Enabled());
  EXPECT_EQ(grid().CellAt(0, 0).foreColor, rt::QBColor(12));
  EXPECT_TRUE(grid().CellAt(0, 0).bold);
}

TEST_F(RankWindowTest, ACancelledConstantAddsNoModel) {
  // Cancel in the real constant box: no model, the constant as it was, the
  // window usable; the next addition asks for the constant again.
  app.fw.CovConstant = 7;
  const std::vector<double> values = app.fw.ParValue.vec();
  ports.Input("Enter constant", "");
  app.Form<frmMenu>().cmdRank_Click();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(rank().Table().NModels(), 0);
  EXPECT_EQ(grid().Rows(), 2);
  EXPECT_EQ(grid().TextMatrix(1, 0), "");
  EXPECT_EQ(grid().TextMatrix(0, 0), "Random");
  EXPECT_TRUE(rank().Enabled());
  EXPECT_FALSE(rank().cmdRank.Enabled());
  EXPECT_DOUBLE_EQ(app.fw.CovConstant, 7);
  EXPECT_EQ(app.fw.ParValue.vec(), values);

  ports.Input("Enter constant", "0.5");
  Add(200);
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(rank().Table().NModels(), 1);
  EXPECT_EQ(Row(1)[1], "1.0000E+02");
}

TEST_F(RankWindowTest, ThePriorPenaltyIsScaledByTheConstantAskedFirst) {
  // The penalty depends on CovConstant: asked before it, the first model
  // would be in other units than the later ones.
  app.fw.CovConstant = 7;  // from an earlier evaluation
  Hook<PriorsHook>(app).on.Calc_PriorPenalty = [this](const rt::Array<double>&) {
    app.fw.PriorPenalty = app.fw.CovConstant * 3;
    return app.fw.PriorPenalty;
  };
  app.fw.BayesPriorsOn = "on";
  app.fw.PriorsFileName = Path("p.pri");
  Open();
  Add(200);
  EXPECT_DOUBLE_EQ(rank().Table().At(1).nll, 103);
  EXPECT_DOUBLE_EQ(rank().Table().At(2).nll, 103);
  EXPECT_EQ(Row(1)[8], "p.pri");
}

TEST_F(RankWindowTest, PriorsWithoutAFileLeaveThePriorsCellEmpty) {
  // Priors set by hand in the priors windows carry a date-time name that
  // names no file.
  app.fw.PriorsFileName = "12151030";
  Open();
  EXPECT_EQ(Row(1)[8], "");
  app.fw.PriorsFileName.clear();
  Add(200);
  EXPECT_EQ(Row(2)[8], "No Priors loaded");
  app.fw.PriorsFileName = Path("p.pri");
  Add(200);
  EXPECT_EQ(Row(3)[8], "p.pri");
}

TEST_F(RankWindowTest, UndefinedAICcIsToldAndStaysOutOfTheRanking) {
  Open();
  ports.Msg("AICc undefined", 1);
  Add(150, 3);  // n - K - 1 = 0
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(Row(2)[3], "undefined");
  Add(190);
  rank().cmdRank.Click();
  EXPECT_EQ(grid().TextMatrix(0, 0), "Ranked");
  EXPECT_EQ(Row(1)[0], "   1)    3");
  EXPECT_EQ(Row(2)[0], "   2)    1");
  EXPECT_EQ(Row(3)[0], "   3)    2");
  EXPECT_EQ(Row(3)[4], "undefined");
  EXPECT_EQ(Row(3)[5], "undefined");
  EXPECT_EQ(Row(1)[4], "0.00");
}

TEST_F(RankWindowTest, NoAveragingWhenNoModelHasACriterion) {
  // Every model's n - K - 1 is 0 or below: ranked, but no weights, so
  // "&Average across models" stays disabled.
  nobs = 3;
  ports.Input("Enter constant", "0.5");
  ports.Msg("AICc undefined", 1);
  app.Form<frmMenu>().cmdRank_Click();
  ports.Msg("AICc undefined", 1);
  Add(150, 3);
  EXPECT_TRUE(ports.Done());
  const double value[4] = {0.5, 1.5, 2.5, 3.5}, se[3] = {0.1, 0.1, 0.1};
  WriteCov("m1.cov", value, se, se);
  for (int r = 1; r <= 2; ++r) {
    ports.Input("Choose an associated covariance file", Path("m1.cov"));
    DoubleClick(r, 7);
  }
  EXPECT_TRUE(ports.Done());
  rank().cmdRank.Click();
  EXPECT_EQ(grid().TextMatrix(0, 0), "Ranked");
  EXPECT_FALSE(rank().cmdAverage.Enabled());
  rank().cmdAverage_Click();
  EXPECT_FALSE(rank().AveragedOn);
  EXPECT_EQ(rank().txtAverage.Text(), "");
}

TEST_F(RankWindowTest, NoModelWithoutAlgorithmDataOrData) {
  // No algorithm data in memory (a new initialisation discarded them), or a
  // model initialised to simulate data: the window opens with an empty
  // table, says why, evaluates nothing and asks for no constant.
  struct Case {
    const char* name;
    bool noAlg, simulate;
    const char* says;
  } cases[] = {{"no algorithm data", true, false, "There are no algorithm data in memory"},
               {"simulate mode", false, true, "initialised to simulate data"}};
  for (const auto& c : cases) {
    if (c.noAlg) app.fw.AlgFileName.clear();
    app.model.SimulateMode = c.simulate;
    ports.Msg("Calculate model AICc", 1);
    app.Form<frmMenu>().cmdRank_Click();
    EXPECT_TRUE(ports.Done()) << c.name;
    ASSERT_FALSE(ports.transcript.empty());
    EXPECT_NE(ports.transcript.back().text.find(c.says), std::string::npos) << c.name;
    EXPECT_NE(ports.transcript.back().text.find("No model was added."), std::string::npos);
    EXPECT_EQ(rank().Table().NModels(), 0) << c.name;
    EXPECT_EQ(evaluations, 0) << c.name;
    EXPECT_EQ(grid().TextMatrix(1, 0), "") << c.name;
    // Pressing "Calculate model AICc" again adds nothing either.
    ports.Msg("Calculate model AICc", 1);
    rank().cmdAICc.Click();
    EXPECT_EQ(rank().Table().NModels(), 0) << c.name;
    app.UnloadForm<frmRank>();
    app.fw.AlgFileName = Path("m1.alg");
    app.model.SimulateMode = false;
  }
}

TEST_F(RankWindowTest, ObjectivesThatGiveNoFiniteCriterionAddNoModel) {
  // The constant 1 (CovConstant 1): -ln[L] equals the objective, and an
  // objective of 1E+308 doubles beyond the largest double.
  ports.Input("Enter constant", "1");
  app.Form<frmMenu>().cmdRank_Click();
  ASSERT_EQ(rank().Table().NModels(), 1);
  struct Case {
    double objective;
    const char* says;
  } cases[] = {{1e308, "beyond the largest number"}, {std::nan(""), "not a finite number"}};
  for (const auto& c : cases) {
    ports.Msg("Calculate model AICc", 1);
    Add(c.objective);
    EXPECT_TRUE(ports.Done());
    EXPECT_NE(ports.transcript.back().text.find(c.says), std::string::npos) << ports.transcript.back().text;
    EXPECT_EQ(rank().Table().NModels(), 1);
  }
}

TEST_F(RankWindowTest, AlgorithmDataNamedWithoutFolderMakeAFullRow) {
  // Default algorithm data that were never saved carry a bare date-time name.
  app.fw.AlgFileName = "12151030.alg";
  Open();
  EXPECT_EQ(rank().Table().NModels(), 1);
  EXPECT_EQ(Row(1)[0], "   1)    1");
  EXPECT_EQ(Row(1)[6], "12151030.alg");
  EXPECT_EQ(Row(1)[7], "No covariance file found");
  EXPECT_EQ(Row(1)[1], "1.0000E+02");
}

TEST_F(RankWindowTest, RankingShowsDifferencesAndWeights) {
  Open();                   // AICc 200 + 200 / 47 = 204.2553...
  Add(200 - 8.4553191489);  // 8.4553... lower
  rank().cmdRank.Click();
  EXPECT_EQ(Row(1)[0], "   1)    2");
  EXPECT_EQ(Row(2)[4], "8.46");
  EXPECT_EQ(Row(1)[5], "0.985623");  // 1 / (1 + exp(-8.4553... / 2))
  EXPECT_EQ(grid().ForeColor(), rt::QBColor(2));
  EXPECT_TRUE(rank().cmdSaveRank.Enabled());
  EXPECT_FALSE(rank().cmdAverage.Enabled());  // no covariance files
  EXPECT_EQ(rank().ActiveControl(), "cmdAICc");
  // Ranking twice gives the same table.
  const auto before = Row(1);
  rank().cmdRank.Click();
  EXPECT_EQ(Row(1), before);
  // A different n is warned of.
  Add(150, 60);
  ports.Msg("Sample sizes differ", 1);
  rank().cmdRank.Click();
  EXPECT_TRUE(ports.Done());
}

TEST_F(RankWindowTest, CHatQuestionAndQAICc) {
  Open();
  Add(190);
  // 0.5 and abc ask again; 1.25 gives QAICc.
  ports.Input("Overdispersion correction", "0.5")
      .Input("Overdispersion correction", "abc")
      .Input("Overdispersion correction", "1.25");
  rank().cmdQAICc.Click();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(rank().txtCHat.Text(), "C-hat: 1.250");
  EXPECT_EQ(rank().txtCHat.ForeColor(), rt::QBColor(1));
  EXPECT_EQ(grid().TextMatrix(0, 3), "QAICc");
  EXPECT_EQ(grid().TextMatrix(0, 4), "dQAICc");
  EXPECT_EQ(grid().TextMatrix(0, 5), "QAIC Wt");
  EXPECT_EQ(Row(1)[3], "1.6426E+02");  // 200 / 1.25 + 200 / 47
  // While C-hat is above 1 every addition asks again, offering the value.
  ports.Input("Overdispersion correction", "");
  Add(180);
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(ports.transcript.back().defaultText, "1.25");
  EXPECT_EQ(rank().txtCHat.Text(), "C-hat: 1.000");  // Cancel gives 1
  EXPECT_EQ(grid().TextMatrix(0, 3), "AICc");
  rank().cmdRank.Click();
  ports.Input("Overdispersion correction", "2");
  rank().cmdQAICc.Click();
  EXPECT_EQ(grid().TextMatrix(0, 0), "Random");
  EXPECT_FALSE(rank().cmdSaveRank.Enabled());
}

// However large the C-hat given, its box shows a number that fits it.
TEST_F(RankWindowTest, ALargeCHatIsShownWithAnExponent) {
  Open();
  Add(190);
  const std::pair<const char*, const char*> cases[] = {
      {"99999.9994", "C-hat: 99999.999"},
      {"1e5", "C-hat: 1.000E+05"},
      {"1e300", "C-hat: 1.000E+300"},
  };
  for (const auto& [answer, shown] : cases) {
    ports.Input("Overdispersion correction", answer);
    rank().cmdQAICc.Click();
    EXPECT_EQ(rank().txtCHat.Text(), shown);
  }
}

TEST_F(RankWindowTest, CellEditsDeleteRenameAndAnnotate) {
  Open();
  Add(190);
  Add(210);
  // Delete model 2 in load order.
  DoubleClick(2, 0);
  EXPECT_EQ(grid().Rows(), 3);
  EXPECT_EQ(Row(1)[0], "   1)    1");
  EXPECT_EQ(Row(2)[0], "   2)    3");
  // After a ranking (3, 1 would be 1 then 3 here: 204 < 214), deleting row 1.
  rank().cmdRank.Click();
  EXPECT_EQ(Row(1)[0], "   1)    1");
  DoubleClick(1, 0);
  EXPECT_EQ(grid().TextMatrix(0, 0), "Random");
  EXPECT_EQ(Row(1)[0], "   1)    3");
  EXPECT_EQ(Row(1)[4], "undefined");
  EXPECT_FALSE(rank().cmdRank.Enabled());

  // A covariance name that cannot be opened, then one that can (beside the
  // algorithm file), then Cancel.
  std::ofstream(Path("other.cov")) << "x\r\n";
  ports.Input("Choose an associated covariance file", "nowhere.cov");
  DoubleClick(1, 7);
  EXPECT_EQ(Row(1)[7], "No such file exists");
  ports.Input("Choose an associated covariance file", "other.cov");
  DoubleClick(1, 7);
  EXPECT_EQ(Row(1)[7], "other.cov");
  EXPECT_EQ(rank().Table().At(1).covPath, Path("other.cov"));
  ports.Input("Choose an associated covariance file", Path("other.cov"));
  DoubleClick(1, 7);
  EXPECT_EQ(Row(1)[7], "other.cov");  // shown without its folder
  EXPECT_EQ(ports.transcript.back().left, 8000);
  // A file in another folder than the algorithm data's: the cell shows its
  // name, the model keeps where it is, and the offered name accepted
  // unchanged keeps the file (it is not looked for beside the algorithm data).
  std::filesystem::create_directories(dir / "elsewhere");
  std::ofstream(Path("elsewhere/far.cov")) << "x\r\n";
  ports.Input("Choose an associated covariance file", Path("elsewhere/far.cov"));
  DoubleClick(1, 7);
  EXPECT_EQ(Row(1)[7], "far.cov");
  EXPECT_EQ(rank().Table().At(1).covPath, Path("elsewhere/far.cov"));
  ports.Input("Choose an associated covariance file", "far.cov");
  DoubleClick(1, 7);
  EXPECT_EQ(ports.transcript.back().defaultText, "far.cov");
  EXPECT_EQ(Row(1)[7], "far.cov");
  EXPECT_EQ(rank().Table().At(1).covPath, Path("elsewhere/far.cov"));
  // Removed meanwhile: the unchanged answer finds no file.
  std::filesystem::remove(Path("elsewhere/far.cov"));
  ports.Input("Choose an associated covariance file", "far.cov");
  DoubleClick(1, 7);
  EXPECT_EQ(Row(1)[7], "No such file exists");
  ports.Input("Choose an associated covariance file", "");
  DoubleClick(1, 7);
  EXPECT_EQ(Row(1)[7], "No such file exists");

  // Notes: the default, then Cancel clears.
  ports.Input("Model notes", "Add your notation here");
  DoubleClick(1, 9);
  EXPECT_EQ(Row(1)[9], "Add your notation here");
  EXPECT_EQ(ports.transcript.back().defaultText, "Add your notation here");
  ports.Input("Model notes", "");
  DoubleClick(1, 9);
  EXPECT_EQ(rank().Table().At(1).notes, "");

  // Other cells edit nothing; deleting the only model leaves two rows.
  DoubleClick(0, 0);
  DoubleClick(1, 3);
  EXPECT_EQ(rank().Table().NModels(), 1);
  DoubleClick(1, 0);
  EXPECT_EQ(rank().Table().NModels(), 0);
  EXPECT_EQ(grid().Rows(), 2);
  EXPECT_EQ(Row(1)[0], "");
  EXPECT_TRUE(ports.Done());
}

TEST_F(RankWindowTest, AveragingFromSavedCovarianceFilesAndTheMmsFile) {
  const double v1[] = {1.0, 5.0, 2.5, 5.0}, v2[] = {2.0, 6.0, 2.5, 6.0};
  const double a1[] = {0.1, 0.1, 0.1}, b1[] = {0.3, 0.3, 0.3};
  const double a2[] = {0.2, 0.2, -1}, b2[] = {0.0, 0.0, -1};
  WriteCov("m1.cov", v1, a1, b1);
  WriteCov("m2.cov", v2, a2, b2);
  Open();
  EXPECT_EQ(Row(1)[7], "m1.cov");
  Add(200 + 2 * std::log(3.0), 50, "m2.alg");  // weights 0.75 and 0.25
  rank().cmdRank.Click();
  ASSERT_TRUE(rank().cmdAverage.Enabled());
  rank().cmdAverage.Click();
  EXPECT_TRUE(rank().AveragedOn);
  EXPECT_TRUE(rank().lblAverage.Visible());
  const std::string text = rank().txtAverage.Text();
  EXPECT_NE(text.find("          1       1.2500E+00      3.9600E-01      3.9600E-01     "
                      "-1.0000E+00\r\n"),
            std::string::npos)
      << text;
  // The .mms file: the ranking, then the averaging.
  ports.Save(Path("ranks"));
  rank().cmdSaveRank.Click();
  const std::string mms = ReadFile(Path("ranks"));  // saved under the name given
  EXPECT_EQ(mms.rfind("     2 < Number of models ranked\r\n", 0), 0u);
  EXPECT_NE(mms.find("\r\n\r\n" + text + "\r\n"), std::string::npos);
  EXPECT_EQ(ports.transcript.back().dialog.fileName, "12140905.mms");
  EXPECT_EQ(ports.transcript.back().dialog.title, "Save model ranking results in...");

  // A damaged file is refused with its reason; the box stays as it was.
  std::ofstream(Path("m2.cov"), std::ios::binary) << "Originally saved with the file name: x\r\n";
  ports.Msg("Can't average models", 1);
  rank().cmdAverage.Click();
  EXPECT_TRUE(ports.Done());
  EXPECT_NE(ports.transcript.back().text.find(Path("m2.cov")), std::string::npos);
  EXPECT_EQ(rank().txtAverage.Text(), text);
  // A removed file likewise.
  std::filesystem::remove(Path("m2.cov"));
  ports.Msg("Can't average models", 1);
  rank().cmdAverage.Click();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(rank().txtAverage.Text(), text);
}

TEST_F(RankWindowTest, AMissingCovarianceFileRefusesTheAveraging) {
  const double v[] = {1, 2, 3, 4}, s[] = {0.1, 0.1, 0.1};
  WriteCov("m1.cov", v, s, s);
  Open();
  Add(190, 50, "m2.alg");  // no m2.cov
  rank().cmdRank.Click();
  EXPECT_FALSE(rank().cmdAverage.Enabled());
  ports.Msg("Can't average models", "Sorry, the covariance file is missing for at least one ranked model", 1);
  rank().cmdAverage_Click();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(ports.transcript.back().style, 0);
}

TEST_F(RankWindowTest, AFailedSaveIsReported) {
  Open();
  Add(190);
  rank().cmdRank.Click();
  ports.Save(Path("no/such/folder/r.mms")).Msg("Save ranking results", 1);
  EXPECT_FALSE(rank().Save_Ranks());
  EXPECT_TRUE(ports.Done());
  EXPECT_NE(ports.transcript.back().text.find(Path("no/such/folder/r.mms")), std::string::npos);
  ports.Save(std::nullopt);  // Cancel: quiet
  EXPECT_FALSE(rank().Save_Ranks());
  EXPECT_TRUE(ports.Done());
}

TEST_F(RankWindowTest, TheCloseQuestion) {
  Open();
  Add(190);
  // Unranked: no question, the main menu back.
  rank().cmdFinish.Click();
  EXPECT_FALSE(app.IsLoaded<frmRank>());
  EXPECT_TRUE(app.IsLoaded<frmMenu>());
  EXPECT_TRUE(app.Form<frmMain>().mnuApplication.Enabled());
  EXPECT_EQ(app.fw.EditFromRankOn, "off");

  // Ranked: asked; Yes saves.
  Open();
  EXPECT_EQ(rank().Table().NModels(), 1);  // a new table
  Add(190);
  rank().cmdRank.Click();
  ports.Msg("What about ranking results!", "Do you want to save ranking results?", rt::vbYes)
      .Save(Path("closing.mms"));
  rank().cmdFinish.Click();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(ports.transcript[ports.transcript.size() - 2].style, 292);
  EXPECT_TRUE(std::filesystem::exists(Path("closing.mms")));

  // Ranked, then a note: still asked; No closes without a file.
  Open();
  Add(190);
  rank().cmdRank.Click();
  ports.Input("Model notes", "n");
  DoubleClick(1, 9);
  ports.Msg("What about ranking results!", rt::vbNo);
  rank().cmdFinish.Click();
  EXPECT_TRUE(ports.Done());
  EXPECT_FALSE(app.IsLoaded<frmRank>());
}

TEST_F(RankWindowTest, NinetyNineModelsAtMost) {
  Open();
  for (int i = 2; i <= 99; ++i) Add(190);
  ports.Msg("Model limit reached", "Sorry, no more than 99 models can be ranked", 1);
  Add(190);
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(ports.transcript.back().style, 0);
  EXPECT_EQ(rank().Table().NModels(), 99);
  EXPECT_EQ(grid().Rows(), 100);
  EXPECT_EQ(Row(10)[0], " 10)  10");
}

TEST_F(RankWindowTest, LoadingAFileAddsItAndTheEditorAndPriorsReturnHere) {
  Open();
  // Load: the file becomes the open algorithm data and a new model.
  {
    std::ofstream f(Path("m2.alg"), std::ios::binary);
    f << "             4  Number of parameters\r\n";
    for (int i = 1; i <= 4; ++i) f << "           0.5             0.1  ~~  p\r\n";
    f << "          0.01  tol\r\n          1000  max\r\n             0  t\r\n             0  f\r\n"
         "          none  log\r\n           0.5  srf\r\n";
  }
  ports.Open(Path("m2.alg"));
  rank().cmdLoadAlg.Click();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(rank().Table().NModels(), 2);
  EXPECT_EQ(Row(2)[2], "4");
  EXPECT_EQ(Row(2)[6], "m2.alg");
  EXPECT_EQ(app.fw.AlgBaseName, "m2");
  EXPECT_EQ(rank().ActiveControl(), "cmdAICc");
  // A cancelled dialog adds nothing.
  ports.Open(std::nullopt);
  rank().cmdLoadAlg.Click();
  EXPECT_EQ(rank().Table().NModels(), 2);

  // The editor, opened from here with the minimiser sections locked, comes back here.
  rank().cmdEditAlg.Click();
  EXPECT_FALSE(rank().EnabledState());
  EXPECT_EQ(app.fw.EditSectionLocked(4), 1);
  EXPECT_EQ(app.fw.EditSectionLocked(1), 0);
  ports.Msg("Just so you know", 1);
  app.Form<frmAlgo>().cmdFinish.Click();
  EXPECT_TRUE(rank().EnabledState());
  EXPECT_EQ(rank().ActiveControl(), "cmdAICc");
  EXPECT_EQ(rank().Table().NModels(), 2);  // editing adds no model

  // The priors entry window's Cancel comes back here too.
  rank().cmdBayesian.Click();
  EXPECT_FALSE(rank().EnabledState());
  EXPECT_EQ(app.fw.BayesFromRankOn, "on");
  app.Form<frmLoadPriors>().cmdCancel.Click();
  EXPECT_EQ(app.fw.BayesFromRankOn, "off");
  EXPECT_TRUE(rank().EnabledState());
  EXPECT_EQ(rank().ActiveControl(), "cmdAICc");

  // Every other way out of the priors windows comes back here as well: the
  // uniform priors, and the priors grid window's close.
  rank().cmdBayesian.Click();
  ports.Msg("Default prior probabilities", 1);
  app.Form<frmLoadPriors>().cmdUniform.Click();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(app.fw.BayesFromRankOn, "off");
  EXPECT_TRUE(rank().EnabledState());
  EXPECT_EQ(rank().ActiveControl(), "cmdAICc");
  rank().cmdBayesian.Click();
  ports.Msg("Setting Bayesian Priors", rt::vbYes);
  app.Form<frmLoadPriors>().cmdSet.Click();
  ASSERT_TRUE(app.IsLoaded<frmSetPriors>());
  EXPECT_FALSE(rank().EnabledState());
  ports.Msg("Just so you know", 1);
  app.Form<frmSetPriors>().Unload();
  EXPECT_TRUE(ports.Done());
  EXPECT_FALSE(app.IsLoaded<frmSetPriors>());
  EXPECT_EQ(app.fw.BayesFromRankOn, "off");
  EXPECT_TRUE(rank().EnabledState());
  EXPECT_EQ(rank().ActiveControl(), "cmdAICc");
  EXPECT_EQ(rank().Table().NModels(), 2);  // the priors add no model

  // Save: the rank window's writer, the focus back on cmdAICc.
  ports.Save(Path("saved.alg"));
  rank().cmdSaveAlg.Click();
  EXPECT_TRUE(std::filesystem::exists(Path("saved.alg")));
  EXPECT_EQ(rank().ActiveControl(), "cmdAICc");
  EXPECT_TRUE(ports.Done());
}

}  // namespace
}  // namespace ostrivel::testing
