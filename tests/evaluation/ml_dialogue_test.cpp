// The maximum-likelihood evaluation's dialogue: its questions and their
// answers, the replay offer, the steps from covariance results, the editor
// and how each way out of the dialogue leaves the evaluation.
#include "ml_fixture.h"

#include "framework/frmAlgo.h"

namespace ostrivel::testing {
namespace {

class MLDialogueTest : public MLFixture {
 protected:
  MLDialogueTest() {
    objective = [](const rt::Array<double>& P) { return P(1) * P(1); };
    // Only parameter 1 has a nonzero step here, so the tests that choose another parameter either
    // give it steps themselves or expect its step of zero to be refused.
    Parameters({1, 2, 3}, {0.1, 0, 0});
  }
  MLOutcome Dialogue_Only() { return Run_MLDialogue(app, *ml); }
  // rfind(start, 0) == 0 matches only texts that begin with start. The count is therefore how many
  // times a question was posed, including each repeat after a rejected answer.
  int Asked(const std::string& title, const std::string& start) {
    int n = 0;
    for (const auto& s : ports.transcript)
      if (s.title == title && s.text.rfind(start, 0) == 0) ++n;
    return n;
  }
};

TEST_F(MLDialogueTest, TextsOfTheOpeningQuestions) {
  Dialogue("1", "3");
  // The transcript holds every message and input box in the order shown: the plot list, the
  // continue question, the constant, the parameter, the number of points, then the minimiser
  // choice.
  ASSERT_EQ(Dialogue_Only(), MLOutcome::Profile);
  const auto& t = ports.transcript;
  EXPECT_EQ(t[0].style, 64);
  EXPECT_EQ(t[0].text,
            "This routine will create a series of plots, and if desired, save the x-y data. \r\n\r\n"
            "Choose plot 1 to get a likelihood profile plot. \r\n"
            "Choose plot 2 to get a confidence distribution at ML estimates. \r\n"
            "Choose plot 3 to get a mode-centered confidence region plot. \r\n"
            "Choose plot 4 to get a mean-centered confidence region plot. \r\n"
            "Choose plot 5 to get a left to right ascending cumulative plot. \r\n"
            "Choose plot 6 to get a left to right descending cumulative plot. \r\n"
            "Choose plot 7 to get a mode-centered Gaussian distribution plot.");
  EXPECT_EQ(t[1].style, 36);
  const std::string tail = "sizes in your algorithm data file.\r\n\r\nDo you want to continue?";
  EXPECT_EQ(t[1].text.substr(t[1].text.size() - tail.size()), tail);
  EXPECT_NE(t[1].text.find("the parameter value - 50 * the step size, profile point 51"), std::string::npos);
  EXPECT_EQ(t[2].title, "Enter constant");
  EXPECT_EQ(t[3].text, "Choose the parameter number to be profiled:\r\n0 < parameter # <= 3");
  EXPECT_EQ(t[4].text, "Choose the number of x-y data points per plot:\r\n0 <= # points <= 1001");
  EXPECT_EQ(t[5].text, "Choose 'Yes' to minimize with SIMPLEX\r\nChoose 'No' to minimize with MARQUARDT");
  EXPECT_EQ(t[5].style, 36);
  EXPECT_EQ(app.fw.CovConstant, 2);
  EXPECT_EQ(app.fw.MLModeOn, "on");
  // The editor is counted both by the fixture's hook and by the evaluation itself, and each must
  // see exactly one showing.
  EXPECT_EQ(editorShows, 1);
  EXPECT_EQ(ml->EditorShown, 1);
  EXPECT_FALSE(app.fw.WaitFormClosed);
}

// Worked answers: 0 gives 25. 1 and 2 give 3. 24 and 24.5 give 25, and 1000 gives 1001, so even
// counts move up to the next odd one. Answers beyond 0 to 1001, and text that is not a number, are
// asked again; the last case needs five prompts to reach 7.
TEST_F(MLDialogueTest, NumberOfPointsAnswers) {
  struct Case {
    std::vector<std::string> answers;
    int points;
  } cases[] = {
      {{"0"}, 25},     {{"1"}, 3},       {{"2"}, 3},      {{"24"}, 25},  {{"1000"}, 1001},
      {{"1001"}, 1001}, {{"24.5"}, 25},  {{"1002", "-1", "many", "70000", "7"}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers.back());
    ports.transcript.clear();
    Opening();
    // "1" answers the parameter question before the point answers, and vbYes then answers the
    // minimiser question.
    ports.Input(kML, "1");
    for (const auto& a : c.answers) ports.Input(kML, a);
    ports.Msg(kML, rt::vbYes);
    EXPECT_EQ(Dialogue_Only(), MLOutcome::Profile);
    EXPECT_EQ(app.fw.NProfilePoints, c.points);
    // PointsAnswer keeps the last raw text, not the count it was turned into.
    EXPECT_EQ(ml->PointsAnswer, c.answers.back());
    EXPECT_EQ(Asked(kML, "Choose the number"), static_cast<int>(c.answers.size()));
    EXPECT_TRUE(ports.Done());
  }
}

// With 30 parameters, 0 and 31 are out of range. Halves round to even: 2.5 gives 2 and 3.5 gives
// 4. Non-numbers and huge values are asked again. An empty answer ends the dialogue.
TEST_F(MLDialogueTest, ParameterAnswers) {
  Parameters(std::vector<double>(30, 1.0), std::vector<double>(30, 0.5));
  struct Case {
    std::vector<std::string> answers;
    int parameter;  // 0: the dialogue ends
  } cases[] = {
      {{"0", "31", "2.5"}, 2}, {{"3.5"}, 4}, {{"x", "30"}, 30}, {{"1E+9", "1"}, 1},
      {{""}, 0},               {{"31", ""}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers.front());
    ports.transcript.clear();
    editorShows = 0;
    // Seeding 9 shows whether the dialogue wrote ProfiledPar at all before an empty answer ended
    // it.
    app.fw.ProfiledPar = 9;
    Opening();
    for (const auto& a : c.answers) ports.Input(kML, a);
    // "3" answers the points question, and vbNo picks MARQUARDT, which the check below expects as
    // "M".
    if (c.parameter) ports.Input(kML, "3").Msg(kML, rt::vbNo);
    const MLOutcome o = Dialogue_Only();
    EXPECT_EQ(o, c.parameter ? MLOutcome::Profile : MLOutcome::End);
    if (c.parameter) {
      EXPECT_EQ(app.fw.ProfiledPar, c.parameter);
      EXPECT_EQ(app.fw.ProfileMinimizer, "M");
    } else {
      // An empty answer ends the dialogue; an out-of-range one before it left 0.
      EXPECT_EQ(app.fw.ProfiledPar, c.answers.size() == 1 ? 9 : 0);
      EXPECT_EQ(editorShows, 0);
    }
    // ParChoiceText keeps the last raw answer, even an empty one.
    EXPECT_EQ(app.fw.ParChoiceText, c.answers.back());
    EXPECT_TRUE(ports.Done());
  }
}

// Covariance results of a run whose free parameters were 1 and 3 (steps of
// that run); grid 2 holds standard errors 0.3 and 0.6, grid 3 none for 3.
class StepRuleTest : public MLDialogueTest {
 protected:
  StepRuleTest() { Reset(); }
  // Reset rebuilds everything so that each looped case starts alike. CovResults(0, k, g) holds
  // grid g's standard error for the k-th parameter that had a CovSteps entry in the covariance
  // run. Here those are parameter 1 (k = 1) and parameter 3 (k = 2).
  void Reset() {
    auto& fw = app.fw;
    Parameters({1, 2, 3}, {0.1, 0, 0.2});
    fw.CovResultsOn = "on";
    fw.CovSteps.ReDim(0, 3);
    fw.CovSteps(1) = 0.1;
    fw.CovSteps(3) = 0.2;
    fw.CovResults.ReDim(0, 3, 0, 3, 0, 3);
    fw.CovResults(0, 1, 2) = 0.3;
    fw.CovResults(0, 2, 2) = 0.6;
    fw.CovResults(0, 1, 3) = 0.05;
    fw.CovResults(0, 2, 3) = -1;  // not computed
  }
  void To_StepQuestion() {
    // 25 points are chosen, so 12 steps lie on each side of the centre; the worked steps below
    // rely on this.
    Dialogue("1", "25");
  }
};

TEST_F(StepRuleTest, GridStandardErrorsGiveStepsThroughParameterNumbers) {
  To_StepQuestion();
  ports.Input(kML, "2");
  ASSERT_EQ(Dialogue_Only(), MLOutcome::Profile);
  // Parameter 1 takes grid 2's first standard error: 0.3 x 24 / 72 = 0.1, and 12 steps of 0.1 span
  // 1.2, four SE. Parameter 3 takes the second: 0.6 x 24 / 72 = 0.2, and 12 x 0.2 = 2.4 = 4 x 0.6.
  EXPECT_DOUBLE_EQ(app.fw.ParStep(1), 0.1);   // 0.3 x 24 / 72: 12 steps make 4 SE
  EXPECT_DOUBLE_EQ(app.fw.ParStep(3), 0.2);   // 0.6 x 24 / 72
  EXPECT_EQ(app.fw.ParStep(2), 0);
  EXPECT_EQ(app.fw.CovStepChoice, "2");
  const auto& b3 = ports.transcript[6];
  EXPECT_EQ(b3.text, "Base step sizes on SD's from covariance grid 1, 2, 3, No or Quit?\r\nPlease enter 1, 2, 3, N, or Q");
}

// The standard error is matched through the covariance run's CovSteps, not today's free
// parameters. So parameter 3 still gets 0.6 / 3 = 0.2 even though it is now the first one with a
// step.
TEST_F(StepRuleTest, ParameterFixedSinceTheCovarianceRunTakesNoOthersStandardError) {
  // Parameter 1 is fixed now: parameter 3 is the first adjustable one, but its
  // standard error is still the covariance run's second.
  app.fw.ParStep(1) = 0;
  app.fw.ParStep(2) = 0;
  Dialogue("3", "25");
  ports.Input(kML, "2");
  ASSERT_EQ(Dialogue_Only(), MLOutcome::Profile);
  EXPECT_DOUBLE_EQ(app.fw.ParStep(3), 0.2);
}

TEST_F(StepRuleTest, GridWithoutAStandardErrorIsRefusedAndTheStepsKept) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    const char* grid;
    int missing;
  } cases[] = {
      {"not computed", [] {}, "3", 3},
      {"negative variance", [this] { app.fw.CovResults(0, 1, 2) = -0.3; }, "2", 1},
      {"not free in the covariance run", [this] { app.fw.ParStep(2) = 0.5; }, "2", 2},
      {"grid results reduced", [this] { app.fw.CovResults.ReDim(0, 1, 0, 1, 0, 1); }, "2", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    c.setup();
    // The steps are captured before the dialogue so that a refusal can be shown to leave all three
    // untouched.
    const double s1 = app.fw.ParStep(1), s2 = app.fw.ParStep(2), s3 = app.fw.ParStep(3);
    ports.transcript.clear();
    To_StepQuestion();
    ports.Input(kML, c.grid)
        .Msg(kML,
             std::string("Covariance grid ") + c.grid +
                 " has no positive standard error for parameter # " + std::to_string(c.missing) +
                 "; the step sizes have not been changed.\r\n\r\nPlease choose another grid, N or Q",
             rt::vbOK)
        .Input(kML, "N");
    ASSERT_EQ(Dialogue_Only(), MLOutcome::Profile);
    // transcript[7] is the refusal message; "N" then goes on with the old steps.
    EXPECT_EQ(ports.transcript[7].style, 48);
    EXPECT_EQ(app.fw.ParStep(1), s1);
    EXPECT_EQ(app.fw.ParStep(2), s2);
    EXPECT_EQ(app.fw.ParStep(3), s3);
    EXPECT_TRUE(ports.Done());
  }
}

// q and an empty answer end the dialogue before the points are set and without the editor. N in
// either case keeps the steps. In the last case, three answers are passed before n, and none of
// them changes a step.
TEST_F(StepRuleTest, StepSourceAnswers) {
  struct Case {
    std::vector<std::string> answers;
    MLOutcome outcome;
    int points;
  } cases[] = {
      {{"n"}, MLOutcome::Profile, 25}, {{"N"}, MLOutcome::Profile, 25},
      {{"q"}, MLOutcome::End, 0},      {{""}, MLOutcome::End, 0},
      {{" 1", "4", "x", "n"}, MLOutcome::Profile, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers.front());
    ports.transcript.clear();
    editorShows = 0;
    To_StepQuestion();
    for (const auto& a : c.answers) ports.Input(kML, a);
    EXPECT_EQ(Dialogue_Only(), c.outcome);
    EXPECT_EQ(app.fw.NProfilePoints, c.points);
    EXPECT_EQ(app.fw.ParStep(1), 0.1);
    EXPECT_EQ(editorShows, c.outcome == MLOutcome::Profile ? 1 : 0);
    EXPECT_TRUE(ports.Done());
  }
}

// Replay needs all of these: kind "ML", a nonzero LastEvalValid, a count of at least 1 that fits
// within ProfileParValues, and first and last values that differ (here 0 and 1 at index 5).
TEST_F(MLDialogueTest, ReplayIsOfferedOnlyForACompletedMaximumLikelihoodProfile) {
  struct Case {
    const char* name;
    const char* kind;
    int valid, n, bound;
    double x1, xn;
    bool offered;
  } cases[] = {
      {"completed", "ML", 1, 5, 5, 0, 1, true},
      {"Bayesian", "BP", 1, 5, 5, 0, 1, false},
      {"repacked since", "ML", 0, 5, 5, 0, 1, false},
      {"no points", "ML", 1, 0, 5, 0, 1, false},
      {"no range", "ML", 1, 5, 5, 1, 1, false},
      {"count beyond the arrays", "ML", 1, 9, 5, 0, 1, false},
      {"arrays never sized", "ML", 1, 5, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ports.transcript.clear();
    auto& fw = app.fw;
    fw.LastEvalKind = c.kind;
    fw.LastEvalValid = static_cast<int16_t>(c.valid);
    fw.NProfilePoints = static_cast<int16_t>(c.n);
    // With bound 0 only element 0 exists, so the writes below are skipped and both ends stay 0.
    fw.ProfileParValues.ReDim(0, c.bound);
    if (c.bound >= 1) {
      fw.ProfileParValues(1) = c.x1;
      fw.ProfileParValues(c.bound) = c.xn;
    }
    EXPECT_EQ(ML_ReplayPossible(fw), c.offered);
    Opening(c.offered, rt::vbNo);
    if (!c.offered) ports.Input(kML, "");
    EXPECT_EQ(Dialogue_Only(), c.offered ? MLOutcome::Replay : MLOutcome::End);
    EXPECT_TRUE(ports.Done());
  }
}

// With residuals and a nonzero constant, no constant question is asked and the 0.25 stays. At 0
// the question is asked, and an answer of 2 is stored as 0.5.
TEST_F(MLDialogueTest, SumOfSquaresObjectiveKeepsAConstantAlreadyEntered) {
  app.fw.NResiduals = 40;
  app.fw.CovConstant = 0.25;
  ports.Msg(kML, rt::vbOK).Msg(kML, rt::vbYes).Input(kML, "");  // no constant question
  EXPECT_EQ(Dialogue_Only(), MLOutcome::End);
  EXPECT_EQ(app.fw.CovConstant, 0.25);
  app.fw.CovConstant = 0;  // none yet: asked, so no point is divided by 0
  ports.Msg(kML, rt::vbOK).Msg(kML, rt::vbYes).Input("Enter constant", "2").Input(kML, "");
  EXPECT_EQ(Dialogue_Only(), MLOutcome::End);
  EXPECT_EQ(app.fw.CovConstant, 0.5);
  EXPECT_TRUE(ports.Done());
}

TEST_F(MLDialogueTest, ZeroStepAfterTheEditorEndsWithItsMessage) {
  // Parameter 2 already starts with step 0. It is accepted as the choice, and its step is checked
  // only after the editor, whose edit here keeps it at zero.
  edits = [this] { app.fw.ParStep(2) = 0; };
  Dialogue("2", "5");
  ports.Msg(kML, "The parameter chosen has a step size of zero; please try again", rt::vbOK);
  EXPECT_EQ(Dialogue_Only(), MLOutcome::End);
  EXPECT_EQ(ports.transcript.back().style, 48);
  EXPECT_EQ(app.fw.NProfilePoints, 0);
}

TEST_F(MLDialogueTest, EditorWaitEndsWhenTheRealEditorCloses) {
  // Wire installs the real algorithm editor, so the dialogue must wait until onWait unloads it.
  // The evaluation is installed again on the wired app.
  Wire(app);  // the real algorithm editor
  Install_MLEvaluation(app, ml);
  Dialogue("1", "3");
  ports.Msg("Just so you know", "Algorithm data, if changed, have been updated", rt::vbOK);
  ports.onWait = [this] { app.UnloadForm<frmAlgo>(); };
  EXPECT_EQ(Dialogue_Only(), MLOutcome::Profile);
  EXPECT_FALSE(app.fw.WaitFormClosed);
  // Closing the real editor clears LastEvalValid, and WaitFormClosed is reset once the wait ends.
  EXPECT_EQ(app.fw.LastEvalValid, 0);  // the editor repacked the parameters
  EXPECT_TRUE(ports.Done());
}

}  // namespace
}  // namespace ostrivel::testing
