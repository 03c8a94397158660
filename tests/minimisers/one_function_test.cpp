// The one function call and the two menu commands of the minimisers, end to end.
#include "fixture.h"
#include "minimisers/frmOneFunction.h"
#include "priors/frmReviewPriors.h"

namespace ostrivel::testing {
namespace {

class OneFunctionTest : public MinimiserFixture {
 protected:
  // As after initialisation and loading algorithm data: the menu shows every operation.
  void Ready() {
    app.Form<frmMain>().InitializeAlready = true;
    app.fw.AlgFileName = "test.alg";
    app.Form<frmMenu>().Unload();
    app.Form<frmMenu>().Show();
  }
  frmOneFunction& result() { return app.Form<frmOneFunction>(); }
};

TEST_F(OneFunctionTest, ShowsTheObjectiveEveryParameterAndTheTime) {
  app.fw.ParFuse.ReDim(0, 4, "~~");
  app.fw.ParFuse(2) = app.fw.ParFuse(4) = "B";
  Parameters({1.5, -0.000125, 7, 2}, {0.1, 0.2, 0, 0.1});
  app.fw.ParDescription(3) = "Fixed one";
  std::string panelDuring;
  keepVectors = true;
  objective = [&](const rt::Array<double>& P) {
    panelDuring = Panel(1);
    ports.timer += 0.125;  // the evaluation takes an eighth of a second
    return 1234.5678901 + P(4);
  };
  app.fw.FunctionCalls = 17;
  app.fw.NumFormat = "0.0000E+00";  // as another report builder left it
  Ready();
  const long yieldsBefore = ports.yields;
  app.Form<frmMenu>().cmdOneFunction.Click();

  EXPECT_EQ(nfs, (std::vector<int32_t>{1}));
  EXPECT_EQ(app.fw.FunctionCalls, 17);
  EXPECT_EQ(panelDuring, "One moment please...");
  EXPECT_EQ(Panel(1), "");
  EXPECT_EQ(ports.yields - yieldsBefore, 2);
  EXPECT_EQ(app.fw.NumFormat, "0.0000000E+00");
  // The follower of group B takes its leader's value, and keeps it.
  EXPECT_EQ(app.fw.ParValue(4), -0.000125);
  EXPECT_EQ(vectors[0][4], -0.000125);
  EXPECT_EQ(result().rtbOneFunction.Text(),
            "\r\n"
            "Current minimum of 1234.567765 found at the following parameter values: \r\n"
            "\r\n"
            "    001)  1.5000000E+00  ~~  Parameter 1\r\n"
            "    002) -1.2500000E-04   B  Parameter 2\r\n"
            "    003)  7.0000000E+00  ~~  Fixed one\r\n"
            "    004) -1.2500000E-04   B  Parameter 4\r\n"
            "\r\n"
            "Note: One function call requires about 0.13 seconds\r\n");
  EXPECT_TRUE(result().VisibleState());
  EXPECT_FALSE(app.IsLoaded<frmMenu>());
  EXPECT_TRUE(app.Form<frmMain>().mnuApplication.Props().enabled);
  EXPECT_FALSE(app.fw.OneFunctionRunning);

  // Closing the result brings the menu back.
  result().UserClose();
  EXPECT_TRUE(app.IsLoaded<frmMenu>());
  EXPECT_TRUE(app.Form<frmMenu>().VisibleState());
  EXPECT_EQ(result().rtbOneFunction.Props().text, "");
}

TEST_F(OneFunctionTest, ElapsedTimeIsRoundedToHundredths) {
  struct Case {
    double t0, t1;
    const char* shown;
  } cases[] = {
      {1000, 1000.004, "0.00"},
      {1000, 1000.0051, "0.01"},
      {1000, 1000.125, "0.13"},
      {1000, 1002.5, "2.50"},
      {86399.75, 0.25, "0.50"},  // across midnight the timer starts again from 0
  };
  Parameters({1}, {0.1});
  for (const Case& c : cases) {
    ports.timer = c.t0;
    objective = [&](const rt::Array<double>&) {
      ports.timer = c.t1;
      return 0.0;
    };
    Do_OneFunctionCall(app);
    const std::string text = result().rtbOneFunction.Props().text;
    EXPECT_NE(text.find(std::string("requires about ") + c.shown + " seconds"), std::string::npos)
        << c.t1 - c.t0 << ": " << text;
  }
}

// The time the user spends in the model's message boxes is not the
// evaluation's: 0.25 s of work around a box left open for 100 s.
TEST_F(OneFunctionTest, TimeInMessageBoxesIsLeftOutOfTheTiming) {
  Parameters({1}, {0.1});
  ports.onPrompt = [&] { ports.timer += 100; };
  objective = [&](const rt::Array<double>&) {
    ports.timer += 0.125;
    app.ports.MsgBox("A first-call notice", 64, "Model notice");
    ports.timer += 0.125;
    return 0.0;
  };
  ports.Msg("Model notice", rt::vbOK);
  Do_OneFunctionCall(app);
  const std::string text = result().rtbOneFunction.Props().text;
  EXPECT_NE(text.find("requires about 0.25 seconds"), std::string::npos) << text;
  EXPECT_DOUBLE_EQ(ports.PromptSeconds(), 100);
}

TEST_F(OneFunctionTest, WithPriorsOnThePenaltyIsAdded) {
  Parameters({5, 1}, {0.1, 0.1});
  app.fw.PriorType(1) = "N";
  app.fw.Prior1(1) = 3;
  app.fw.Prior2(1) = 2;  // term 0.5 at 5
  app.fw.BayesPriorsOn = "on";
  app.fw.CovConstant = 2;  // the installed prior penalty scales by it
  objective = [](const rt::Array<double>&) { return 10.0; };
  Do_OneFunctionCall(app);
  EXPECT_NE(result().rtbOneFunction.Props().text.find("Current minimum of 11.000000 found"),
            std::string::npos);
  EXPECT_EQ(app.fw.ParPenalty(1), 0.5);
  // The prior review follows the result.
  EXPECT_NE(app.fw.ReportText.find("Parameter   1 at  5.000E+00 has a prior -ln[L] of     0.50"),
            std::string::npos);
  EXPECT_TRUE(app.IsLoaded<frmReviewPriors>());
  app.fw.BayesPriorsOn = "off";
  Do_OneFunctionCall(app);
  EXPECT_NE(result().rtbOneFunction.Props().text.find("Current minimum of 10.000000 found"),
            std::string::npos);
}

TEST_F(OneFunctionTest, SimplexFromTheMenuRunsAndGivesTheMenuBack) {
  objective = Bowl;
  Parameters({0, 0, 9}, {0.5, 0.5, 0});
  Ready();
  ports.Msg("Just checking", "Have you run '1 Function Call' as required?", rt::vbYes)
      .Msg("Simplex minimum", "Minimum found using Simplex!", rt::vbOK);
  bool runningDuring = false;
  ports.onYield = [&] { runningDuring = runningDuring || app.fw.SimplexRunning; };
  app.Form<frmMenu>().cmdSimplex.Click();
  EXPECT_TRUE(runningDuring);
  EXPECT_FALSE(app.fw.SimplexRunning);
  EXPECT_NEAR(app.fw.ParValue(1), 1, 1e-3);
  EXPECT_NEAR(app.fw.ParValue(2), -2, 1e-3);
  EXPECT_EQ(app.fw.ParValue(3), 9);
  EXPECT_TRUE(app.Form<frmMenu>().VisibleState());
  EXPECT_TRUE(app.Form<frmMain>().mnuApplication.Props().enabled);
  EXPECT_TRUE(simplex().VisibleState());  // left open with its result
  EXPECT_EQ(simplex().cmdStop.Props().caption, "&Interrupt this minimization");

  // A second run continues the held simplex.
  ports.Msg("Just checking", rt::vbYes).Msg("Simplex minimum", rt::vbOK);
  evaluations = 0;
  app.Form<frmMenu>().cmdSimplex.Click();
  EXPECT_EQ(app.fw.FunctionCalls, evaluations);
  EXPECT_EQ(state->Iterations > 0, true);

  // The one function call closes the Simplex window first; that brings the
  // menu back, which the command then closes again.
  app.Form<frmMenu>().cmdOneFunction.Click();
  EXPECT_FALSE(app.IsLoaded<frmSimplex>());
  EXPECT_FALSE(app.IsLoaded<frmMenu>());
  EXPECT_TRUE(result().VisibleState());
}

}  // namespace
}  // namespace ostrivel::testing
