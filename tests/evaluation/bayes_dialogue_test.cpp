// The Bayesian evaluation's set-up: its dialogue, the checks after the
// editor pause, the steps from covariance results, the offer of the last
// results and the common end every exit passes through.
#include <gtest/gtest.h>

#include "tests/evaluation/bayes_fixture.h"

namespace ostrivel::testing {
namespace {

class BayesDialogue : public BayesFixture {
 protected:
  BayesDialogue() {
    objective = [](const rt::Array<double>& P) {
      double s = 0;
      for (long i = 1; i <= P.UBound(); ++i) s += (P(i) - 1) * (P(i) - 1);
      return s;
    };
  }
  // Covariance results of a run with the steps given (the run's own list
  // of free parameters), all standard errors 0 until the test sets them.
  void CovarianceRun(const std::vector<double>& steps) {
    auto& fw = app.fw;
    const long n = static_cast<long>(steps.size());
    fw.CovSteps.ReDim(0, n);
    for (long i = 1; i <= n; ++i) fw.CovSteps(i) = steps[static_cast<std::size_t>(i - 1)];
    fw.CovResultsOn = "on";
    fw.CovResults.ReDim(0, n, 0, n, 0, 3);
  }
  // Every surface of the main window the evaluation changes is back.
  void ExpectRestored() {
    auto& m = main();
    EXPECT_FALSE(m.mnuBayesianInt.Visible());
    EXPECT_TRUE(m.mnuWindow.Visible());
    EXPECT_TRUE(m.mnuAbout.Visible());
    EXPECT_TRUE(m.mnuWisdom.Visible());
    EXPECT_TRUE(m.mnuDefaultNames.Visible());
    EXPECT_FALSE(m.stbMain2.Visible());
    EXPECT_FALSE(m.stbMain3.Visible());
    EXPECT_FALSE(m.stbMain4.Visible());
    EXPECT_EQ(Panel(m.stbMain5, 1), "");
    EXPECT_TRUE(app.IsLoaded<frmMenu>());
    EXPECT_TRUE(app.Form<frmMenu>().EnabledState());
    EXPECT_EQ(app.fw.BayesModeOn, "off");
    EXPECT_EQ(app.fw.GridParams.UBound(), 1);
  }
};

TEST_F(BayesDialogue, TheOpeningTextsAndQuittingAtTheFirstQuestion) {
  Parameters({1, 2, 3}, {0.1, 0.2, 0});
  Opening();
  ports.Input(kBP, "");  // Cancel at the parameter
  Evaluate();
  ASSERT_TRUE(ports.Done());
  ASSERT_GE(ports.transcript.size(), 4u);
  const auto& intro = ports.transcript[0];
  EXPECT_EQ(intro.style, 64);
  EXPECT_EQ(intro.text.rfind(
                "This routine will create a series of plots, and if desired, save the x-y "
                "data. \r\n\r\nChoose plot 1 to get a likelihood profile plot. \r\n",
                0),
            0u);
  EXPECT_NE(intro.text.find("Choose plot 2 to get a Bayesian posterior distribution. \r\n"),
            std::string::npos);
  EXPECT_EQ(intro.text.substr(intro.text.size() - 77),
            "\r\n\r\nIf only two variables are evaluated a bivarate pdf plot is also generated");
  const auto& second = ports.transcript[1];
  EXPECT_EQ(second.style, 36);
  EXPECT_EQ(second.text.substr(0, 76),
            "First choose the parameter to be evaluated, then the number of grid points. ");
  EXPECT_NE(second.text.find("the parameter value - 50 * the step size, grid point 51 will be "
                             "the point parameter value, and grid point 101"),
            std::string::npos);
  const std::string end = "in your algorithm data file.\r\n\r\nDo you want to continue?";
  EXPECT_EQ(second.text.substr(second.text.size() - end.size()), end);
  EXPECT_EQ(ports.transcript[3].text,
            "Choose the parameter number to be evaluated or Quit: \r\n0 < parameter # <= 3");
  // Nothing evaluated, plotted or tabled; steps as they were; no reminder.
  EXPECT_EQ(evaluations, 0);
  EXPECT_EQ(plots->distPlots, 0);
  EXPECT_EQ(tables, 0);
  EXPECT_EQ(app.fw.ParStep(1), 0.1);
  EXPECT_EQ(app.fw.ParStep(2), 0.2);
  EXPECT_EQ(app.fw.LastEvalKind, "");
  ExpectRestored();
}

TEST_F(BayesDialogue, NoToTheSecondIntroductionEndsAtOnce) {
  Parameters({1, 2}, {0.1, 0.2});
  ports.Msg(kBP, rt::vbOK).Msg(kBP, rt::vbNo);
  Evaluate();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(editorShows, 0);
  ExpectRestored();
}

TEST_F(BayesDialogue, AnswersAreRoundedHalfToEvenAndCountsMadeOdd) {
  struct Case {
    std::string par, points;
    int16_t profiled, n;
  };
  const Case cases[] = {{"2.5", "2", 2, 3}, {"3.5", "4", 4, 5}, {"1", "1001", 1, 1001},
                        {"1", "1", 1, 3},   {"4", "24.5", 4, 25}, {"2x", "7", 2, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.par + " / " + c.points);
    Parameters({1, 2, 3, 4}, {0.1, 0.1, 0, 0.1});
    // Only the profiled parameter stays adjustable after the editor, so no
    // grid is integrated and the counts can be large.
    edits = [this, c] {
      for (long i = 1; i <= 4; ++i)
        if (i != c.profiled) app.fw.ParStep(i) = 0;
    };
    const bool gridAsked = true;  // three or more adjustable at the question
    Dialogue(c.par, c.points, gridAsked ? "3" : "");
    Reminder();
    ports.AnswerDefaults();
    Evaluate();
    ports.AnswerDefaults(false);
    EXPECT_EQ(app.fw.ProfiledPar, c.profiled);
    EXPECT_EQ(be.ParAnswer, c.par);
    EXPECT_EQ(be.PointsAnswer, c.points);
    EXPECT_EQ(app.fw.NProfilePoints, c.n);
    EXPECT_EQ(app.fw.ParStep(c.profiled), 0.1);
  }
}

TEST_F(BayesDialogue, BadAnswersRestartTheDialogueOrAskAgain) {
  Parameters({1, 2, 3}, {0.1, 0.2, 0.3});
  edits = [this] { app.fw.ParStep(2) = app.fw.ParStep(3) = 0; };
  Opening();
  ports.Input(kBP, "0");                                   // out of range: over
  ports.Input("Enter constant", "0.5").Input(kBP, "99999999");  // beyond 16 bits: over
  ports.Input("Enter constant", "0.5").Input(kBP, "1");
  ports.Input(kBP, "").Input(kBP, "abc").Input(kBP, "1002");  // asked again twice, then over
  ports.Input("Enter constant", "0.5").Input(kBP, "1").Input(kBP, "0");  // 0 points: over
  ports.Input("Enter constant", "0.5").Input(kBP, "1").Input(kBP, "5");
  ports.Input(kBP, "");  // Cancel at the grid points: over, the constant asked again
  ports.Input("Enter constant", "0.5").Input(kBP, "1").Input(kBP, "5").Input(kBP, "1002");
  ports.Input("Enter constant", "0.5").Input(kBP, "1").Input(kBP, "5").Input(kBP, "2");
  Reminder();
  Evaluate();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(app.fw.NProfilePoints, 5);
  EXPECT_EQ(app.fw.NGridPoints, 3);
  EXPECT_EQ(app.fw.CovConstant, 2);
  EXPECT_EQ(evaluations, 5);  // only the profiled parameter was left adjustable
}

TEST_F(BayesDialogue, OnlyTheProfiledParameterAdjustableAsksNoGrid) {
  Parameters({1, 2}, {0.1, 0});
  Dialogue("1", "3");
  Reminder();
  Evaluate();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(app.fw.NGridPoints, 0);
  EXPECT_EQ(evaluations, 3);
}

TEST_F(BayesDialogue, NoAdjustableParameterAtAllEndsAtTheZeroStep) {
  Parameters({1, 2}, {0, 0});
  app.fw.NGridPoints = 9;
  Dialogue("1", "3");
  ports.Msg("Problem with setup", "The parameter chosen has a step size of zero; please try again",
            rt::vbOK);
  Reminder();
  Evaluate();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(app.fw.NGridPoints, 9);  // kept: no grid question
  EXPECT_EQ(app.fw.NProfilePoints, 0);
  EXPECT_EQ(evaluations, 0);
  EXPECT_EQ(app.fw.ParStep(1), 0);
  ExpectRestored();
}

TEST_F(BayesDialogue, TheCallLimitBeforeThePause) {
  // 25 x 25 ^ 2 calls are accepted; 1001 x 1001 ^ 6 are not.
  Parameters({1, 2, 3}, {0.1, 0.1, 0.1});
  edits = [this] { app.fw.ParStep(2) = app.fw.ParStep(3) = 0; };
  Dialogue("1", "25", "25");
  Reminder();
  Evaluate();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(app.fw.NProfilePoints, 25);

  Parameters({1, 2, 3, 4, 5, 6, 7}, {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1});
  Dialogue("1", "1001", "1001");
  ports.Msg("Too many function calls",
            "Correct this by reducing the number of free parameters or the grid resolution",
            rt::vbOK);
  Evaluate();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(app.fw.NProfilePoints, 0);
  EXPECT_EQ(editorShows, 1);
  ExpectRestored();
}

// Cancel at the constant quits, as Cancel at the parameter does.
TEST_F(BayesDialogue, CancelAtTheConstantQuits) {
  Parameters({1, 2, 3}, {0.1, 0.2, 0});
  ports.Msg(kBP, rt::vbOK).Msg(kBP, rt::vbYes).Input("Enter constant", "");
  Evaluate();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(app.fw.BayesModeOn, "off");
  EXPECT_EQ(app.fw.ParStep(1), 0.1);
}

TEST_F(BayesDialogue, StepsFromACovarianceGrid) {
  struct Case {
    std::string answer;
    bool changed;
  };
  const Case cases[] = {{"1", true}, {"N", false}, {"", false}, {"1.0", false},
                        {"4", false}, {" 1", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.answer + "'");
    Parameters({1, 2, 3}, {0.1, 0.2, 0});
    CovarianceRun({0.1, 0.2, 0});
    app.fw.CovResults(0, 1, 1) = 0.2;  // parameter 1
    app.fw.CovResults(0, 2, 1) = 0.5;  // parameter 2
    Dialogue("1", "25", "3");
    ports.Input(kBP, c.answer);
    // Stop at the zero-step check so nothing is integrated.
    double inEditor = 0;
    edits = [this, &inEditor] {
      inEditor = app.fw.ParStep(2);
      app.fw.ParStep(1) = 0;
    };
    ports.Msg("Problem with setup", rt::vbOK);
    Reminder();
    Evaluate();
    EXPECT_TRUE(ports.Done());
    EXPECT_EQ(app.fw.CovStepChoice, c.answer);
    if (c.changed) {
      EXPECT_DOUBLE_EQ(inEditor, 7 * 0.5 / 2);
    } else {
      EXPECT_EQ(inEditor, 0.2);
    }
    // The evaluation gives the steps back as they were before it.
    EXPECT_EQ(app.fw.ParStep(1), 0.1);
    EXPECT_EQ(app.fw.ParStep(2), 0.2);
  }
}

TEST_F(BayesDialogue, CovarianceStepsWithAGrid) {
  Parameters({1, 2, 3}, {0.1, 0.2, 0.3});
  CovarianceRun({0.1, 0.2, 0.3});
  app.fw.CovResults(0, 1, 2) = 0.2;
  app.fw.CovResults(0, 2, 2) = 0.2;
  app.fw.CovResults(0, 3, 2) = 0.4;
  Dialogue("2", "25", "25");
  ports.Input(kBP, "2");
  std::vector<double> steps;
  edits = [&] {
    for (long i = 1; i <= 3; ++i) steps.push_back(app.fw.ParStep(i));
    app.fw.ParStep(1) = app.fw.ParStep(3) = 0;  // nothing to integrate: a quick run
  };
  Reminder();
  Evaluate();
  EXPECT_TRUE(ports.Done());
  EXPECT_DOUBLE_EQ(steps[0], 7 * 0.2 / 24);
  EXPECT_DOUBLE_EQ(steps[1], 24 * 0.2 / 72);
  EXPECT_DOUBLE_EQ(steps[2], 7 * 0.4 / 24);
}

TEST_F(BayesDialogue, CovarianceStepsGoThroughTheCovarianceRunsOwnList) {
  // The covariance run estimated parameters 1, 3 and 4 (free indices 1, 2,
  // 3); now 2, 3 and 4 are adjustable. Parameter 2 has no standard error
  // and keeps its step; 3 and 4 take theirs from free indices 2 and 3.
  Parameters({1, 2, 3, 4}, {0, 0.2, 0.3, 0.4});
  CovarianceRun({0.1, 0, 0.3, 0.4});
  app.fw.CovResults(0, 1, 1) = 9;
  app.fw.CovResults(0, 2, 1) = 0.6;
  app.fw.CovResults(0, 3, 1) = 0.8;
  Dialogue("3", "9", "5");
  ports.Input(kBP, "1");
  std::vector<double> steps;
  edits = [&] {
    for (long i = 1; i <= 4; ++i) steps.push_back(app.fw.ParStep(i));
    app.fw.ParStep(3) = 0;  // stop at the zero-step check
  };
  ports.Msg("Problem with setup", rt::vbOK);
  Reminder();
  Evaluate();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(steps[0], 0);
  EXPECT_EQ(steps[1], 0.2);
  EXPECT_DOUBLE_EQ(steps[2], 24 * 0.6 / 24);
  EXPECT_DOUBLE_EQ(steps[3], 7 * 0.8 / 4);
}

TEST_F(BayesDialogue, QuitAtTheCovarianceQuestion) {
  Parameters({1, 2}, {0.1, 0.2});
  app.fw.CovResultsOn = "on";
  app.fw.NProfilePoints = 7;
  Dialogue("1", "5", "3");
  ports.Input(kBP, "q");
  Evaluate();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(app.fw.NProfilePoints, 0);
  EXPECT_EQ(editorShows, 0);
  EXPECT_EQ(app.fw.ParStep(1), 0.1);
  ExpectRestored();
}

TEST_F(BayesDialogue, SevenIntegratedParametersAreRefusedAndTheStepRestored) {
  Parameters({1, 2, 3, 4, 5, 6, 7, 8}, {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1});
  Dialogue("1", "3", "3");
  ports.Msg("Problem with setup", "Too many free parameters - maximum is 6", rt::vbOK);
  Reminder();
  Evaluate();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(evaluations, 0);
  EXPECT_EQ(app.fw.ParStep(1), 0.1);
  EXPECT_EQ(app.fw.NAdj, 8);
  EXPECT_EQ(app.fw.LastEvalValid, 0);
  ExpectRestored();
}

TEST_F(BayesDialogue, StepsGivenInTheEditorWithoutAGridAreAProblemWithTheSetup) {
  // Only the profiled parameter is adjustable at the question (no grid
  // points are chosen); the user gives parameter 2 a step in the editor.
  Parameters({1, 2}, {0.1, 0});
  edits = [this] { app.fw.ParStep(2) = 0.5; };
  Dialogue("1", "5");
  ports.Msg("Problem with setup", rt::vbOK);
  Reminder();
  Evaluate();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(ports.transcript[ports.transcript.size() - 2].style, 48);
  EXPECT_EQ(evaluations, 0);
  EXPECT_EQ(plots->distPlots, 0);
  EXPECT_EQ(app.fw.ParStep(1), 0.1);  // restored
  ExpectRestored();
}

TEST_F(BayesDialogue, APlanBeyondTheCallLimitAfterTheEditorIsAProblemWithTheSetup) {
  // Two adjustable at the question (1001 x 1001 calls pass); the editor
  // frees four more, so the plan becomes 1001 x 1001 ^ 5.
  Parameters({1, 2, 3, 4, 5, 6}, {0.1, 0.1, 0, 0, 0, 0});
  edits = [this] {
    for (long i = 3; i <= 6; ++i) app.fw.ParStep(i) = 0.1;
  };
  Dialogue("1", "1001", "1001");
  ports.Msg("Problem with setup", rt::vbOK);
  Reminder();
  Evaluate();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(evaluations, 0);
  EXPECT_EQ(app.fw.ParStep(1), 0.1);
  ExpectRestored();
}

TEST_F(BayesDialogue, TheDialogueCommitsItsCountsOnlyAtTheFixing) {
  // A run, then a second evaluation quitting at the zero-step check after
  // new counts were typed: the counts of the first stand until the fixing.
  Parameters({1, 2}, {0.1, 0});
  Dialogue("1", "5");
  Reminder();
  Evaluate();
  ASSERT_TRUE(ports.Done());
  ASSERT_EQ(app.fw.NProfilePoints, 5);
  Opening(true, rt::vbYes);
  ports.Input(kBP, "2").Input(kBP, "41");
  ports.Msg("Problem with setup", rt::vbOK);
  Reminder();
  Evaluate();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(app.fw.NProfilePoints, 0);  // the zero-step quit withdraws the offer
  EXPECT_EQ(app.fw.ProfileParValues.UBound(), 5);
}

}  // namespace
}  // namespace ostrivel::testing
