// The covariance calculator's dialogue from the main menu's command: the
// method, the explanation, the editor, the grid factors, the constant and
// the optimistic question, with bad answers; cancels; priors at the centre;
// analytical derivatives; a model that fails at the centre.
#include <cmath>

#include "cov_fixture.h"
#include "framework/cov_constant.h"

namespace ostrivel::testing {
namespace {

using rt::testing::Shown;

// Adds to CovFixture the helpers the dialogue tests share: a menu ready to run, a filter over the
// port transcript, and a quadratic objective with the covariances it must give.
class DialogueTest : public CovFixture {
 protected:
  // As after initialisation and loading algorithm data: the menu shows every operation.
  void Ready() {
    // The flags are set before the menu is shown again, so the menu is unloaded and shown afresh
    // rather than left as it was loaded before them.
    main().InitializeAlready = true;
    app.fw.AlgFileName = "test.alg";
    app.fw.AlgBaseName = "test";
    menu().Unload();
    menu().Show();
  }
  // Keeps the transcript's order, so out[0] is the first box of that kind and title, out[1] the
  // second, and so on.
  std::vector<Shown> Shown_(Shown::Kind kind, const std::string& title) {
    std::vector<Shown> out;
    for (const Shown& s : ports.transcript)
      if (s.kind == kind && s.title == title) out.push_back(s);
    return out;
  }
  // 3 x^2 + 2 x y + y^2 in parameters 1 and 3 (2 is fixed between them).
  void Quadratic() {
    // A step of 0 fixes parameter 2, so the free list is parameters 1 and 3 and the covariance
    // tables are 2 by 2 over free positions.
    Parameters({0.5, 9, -0.25}, {0.1, 0, 0.2});
    // The Hessian of this objective is the constant [[6, 2], [2, 2]], so central differences give
    // it exactly on any grid factor.
    objective = [](const rt::Array<double>& P) {
      const double x = P(1), y = P(3);
      return 3 * x * x + 2 * x * y + y * y;
    };
  }
  // Indexed (row, column, grid): rows and columns 1 and 2 hold the covariance of the free
  // parameters, row 0 holds their standard errors, and (0, 0) and (1, 0) hold the determinant and
  // the product of the variances.
  void ExpectQuadraticResults(int g) {
    SCOPED_TRACE(g);
    // Inverse of [[6, 2], [2, 2]] is [[0.25, -0.25], [-0.25, 0.75]]; times CovConstant 2.
    auto& r = app.fw.CovResults;
    EXPECT_NEAR(r(1, 1, g), 0.5, 1e-6);
    EXPECT_NEAR(r(1, 2, g), -0.5, 1e-6);
    EXPECT_NEAR(r(2, 1, g), -0.5, 1e-6);
    EXPECT_NEAR(r(2, 2, g), 1.5, 1e-6);
    EXPECT_NEAR(r(0, 1, g), std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(r(0, 2, g), std::sqrt(1.5), 1e-6);
    EXPECT_NEAR(r(0, 0, g), 0.5, 1e-6);   // determinant: 0.5 x 1.5 - 0.25
    EXPECT_NEAR(r(1, 0, g), 0.75, 1e-6);  // product of the variances
  }
};

// The first set of grid factors is refused and typed again, and the constants 0 and -3 are refused
// before 0.5 is taken.
TEST_F(DialogueTest, WholeDialogueWithBadAnswers) {
  Quadratic();
  Ready();
  std::vector<int16_t> lockedDuringEdit;
  Switch editFromCovDuringEdit;
  // Runs while the editor is open: it records the lock of each section and the flag, then finishes
  // the editor, so the state can be compared with what is left after the run.
  ports.onWait = [&] {
    for (long k = 1; k <= 9; ++k) lockedDuringEdit.push_back(app.fw.EditSectionLocked(k));
    editFromCovDuringEdit = app.fw.EditFromCovOn;
    app.Form<frmAlgo>().cmdFinish.Click();
  };
  ports.Msg("Covariance calculator", rt::vbNo)
      .Msg("Covariance calculator", rt::vbOK)
      .Msg("Just so you know", rt::vbOK)
      .Input("Covariance calculator", "3")
      .Input("Covariance calculator", "0.1")
      .Input("Covariance calculator", "0.01")
      .Msg("Covariance calculator", rt::vbNo)
      .Input("Covariance calculator", "2")
      .Input("Covariance calculator", "0.1")
      .Input("Covariance calculator", "0.05")
      .Msg("Covariance calculator", rt::vbYes)
      .Input("Enter constant", "0")
      .Msg("Insufficient degrees of freedom", rt::vbOK)
      .Input("Enter constant", "-3")
      .Msg("Insufficient degrees of freedom", rt::vbOK)
      .Input("Enter constant", "0.5")
      .Msg("Calculate optimistic SEs only?", rt::vbNo);
  // The click runs the whole dialogue and calculation before it returns; ports.Done() is expected
  // true once the script has been gone through.
  menu().cmdCovariance.Click();
  EXPECT_TRUE(ports.Done());

  // Four boxes: the method question, the explanation, and one confirmation for each round of grid
  // factors.
  const auto calc = Shown_(Shown::Message, "Covariance calculator");
  ASSERT_EQ(calc.size(), 4u);
  EXPECT_EQ(calc[0].style, 35);
  // Each fragment spans a sentence or line break, so each fragment also checks that the pieces of
  // the long text are joined in order.
  for (const char* joint :
       {"numerically?  Numerical covariances", "provided analytical derivatives in your model",
        "NF=-2).\r\n\r\nWARNING: Analytical", "DISTRIBUTIONS!\r\n               THE PRIOR",
        "UNIFORM-UNBOUNDED!\r\n\r\nChoose 'Yes'"})
    EXPECT_NE(calc[0].text.find(joint), std::string::npos) << joint;
  EXPECT_EQ(calc[1].style, 65);
  for (const char* joint :
       {"calculated Hessian matrix", "function.  Three grids", "formed using the current",
        "grid.\r\n\r\nWhen interpreting", "parsimonious, 'close-to linear'",
        "correlations.\r\n\r\nYou can now", "(if so desired); realizing",
        "choose step sizes.\r\n"})
    EXPECT_NE(calc[1].text.find(joint), std::string::npos) << joint;
  EXPECT_EQ(calc[2].style, 36);
  // The confirmation echoes the factors just typed, in the 1.000E+00 format.
  EXPECT_EQ(calc[2].text,
            "Are these default grid factors OK?\r\n\r\n 1) 3.000E+00     2) 1.000E-01     3) "
            "1.000E-02");
  EXPECT_EQ(calc[3].text,
            "Are these default grid factors OK?\r\n\r\n 1) 2.000E+00     2) 1.000E-01     3) "
            "5.000E-02");

  // Six boxes, three per round; the second round's defaults are the first round's answers, so a
  // refused set is offered back for editing.
  const auto boxes = Shown_(Shown::Input, "Covariance calculator");
  ASSERT_EQ(boxes.size(), 6u);
  EXPECT_EQ(boxes[0].text,
            "Default grid factor for Grid 1 :\r\n\r\n Currently:   1) 1.000E+00     2) "
            "1.000E-01     3) 1.000E-02\r\n\r\nValue must be positive for all factors");
  // The second box already shows 3 for grid 1: each answer is stored before the next factor is
  // asked.
  EXPECT_EQ(boxes[1].text,
            "Default grid factor for Grid 2 :\r\n\r\n Currently:   1) 3.000E+00     2) "
            "1.000E-01     3) 1.000E-02\r\n\r\nValue must be positive for all factors");
  const char* defaults[] = {"1", "0.1", "0.01", "3", "0.1", "0.01"};
  for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(boxes[k].defaultText, defaults[k]) << k;

  // One box each for 0, -3 and 0.5; the proposal "0.500" comes from the ModelCovConstant of 0.5
  // that Parameters sets.
  const auto constant = Shown_(Shown::Input, "Enter constant");
  ASSERT_EQ(constant.size(), 3u);
  EXPECT_EQ(constant[0].text,
            "Enter the constant WHICH WILL MAKE the objective function the -ln[likelihood]\r\n"
            "\r\nYour model suggests you use this constant: ");
  EXPECT_EQ(constant[0].defaultText, "0.500");
  EXPECT_EQ(constant[0].left, 5000);
  EXPECT_EQ(constant[0].top, 2000);
  // One warning for each non-positive answer, so two here.
  const auto warnings = Shown_(Shown::Message, "Insufficient degrees of freedom");
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0].text,
            "Cannot accept a negative or zero constant; perhaps the degrees of freedom are zero "
            "or fewer");
  EXPECT_EQ(warnings[0].style, 48);
  const auto optimistic = Shown_(Shown::Message, "Calculate optimistic SEs only?");
  ASSERT_EQ(optimistic.size(), 1u);
  EXPECT_EQ(optimistic[0].style, 292);
  EXPECT_EQ(optimistic[0].text,
            "Choose the quicker option to calculate under-estimated conditional SEs?\r\n"
            "Each SE estimate assumes the SE of all other parameters to be zero (0).\r\n"
            "(This is not recommended for final analyses, but can be a time-efficient way \r\n"
            "to rapidly assess relative parameter uncertainty in preliminary analyses).");

  // The editor was open with the option sections locked.
  EXPECT_EQ(lockedDuringEdit, (std::vector<int16_t>{0, 0, 0, 1, 1, 1, 1, 1, 1}));
  // While editing, the flag was on; after Finish it is off and every section is unlocked again.
  EXPECT_EQ(editFromCovDuringEdit, "on");
  for (long k = 1; k <= 9; ++k) EXPECT_EQ(app.fw.EditSectionLocked(k), 0);
  EXPECT_EQ(app.fw.EditFromCovOn, "off");

  // The centre, then three grids of 6 points.
  EXPECT_EQ(nfs, std::vector<int32_t>(19, 1));
  // The entered 0.5 is kept as its reciprocal, 2, which scales the inverse Hessian.
  EXPECT_EQ(app.fw.CovConstant, 2);
  // The accepted second round is kept: 2, 0.1 and 0.05.
  EXPECT_EQ(app.fw.GridFactor(1), 2);
  EXPECT_EQ(app.fw.GridFactor(2), 0.1);
  EXPECT_EQ(app.fw.GridFactor(3), 0.05);
  EXPECT_EQ(app.fw.CovMethod, "N");
  EXPECT_FALSE(app.fw.OptimisticSEs);
  for (int g = 1; g <= 3; ++g) ExpectQuadraticResults(g);
  // The centre value is restored after the grid points are evaluated.
  EXPECT_EQ(app.fw.ParValue(1), 0.5);

  // The chooser is open; the menu stays closed until Finish.
  EXPECT_EQ(app.fw.CovResultsOn, "on");
  EXPECT_EQ(app.fw.CovJustCalculated, "1");
  EXPECT_TRUE(app.IsLoaded<frmCovDisplay>());
  EXPECT_EQ(display().lblCovDisplay.Props().caption, "Calculation completed. Do you wish to:");
  // File is disabled on the chooser, while Finish (clicked below) gives the menu back.
  EXPECT_FALSE(display().cmdFile.Props().enabled);
  EXPECT_FALSE(menu().IsLoaded());
  EXPECT_EQ(Panel(1), "");
  EXPECT_EQ(Panel(2), "");

  // The grid factors start from the defaults on the next run.
  display().cmdFinish.Click();
  EXPECT_TRUE(menu().IsLoaded());
  // Results exist now, so the second run first asks whether to view them; the empty answer to the
  // first factor box is Cancel, and it switches the results off.
  ports.Msg("Covariance", "View the last set of calculated covariance results?", rt::vbNo)
      .Msg("Covariance calculator", rt::vbNo)
      .Msg("Covariance calculator", rt::vbOK)
      .Msg("Just so you know", rt::vbOK)
      .Input("Covariance calculator", "");
  menu().cmdCovariance.Click();
  // The box offers 1, not the 2 accepted in the first run.
  EXPECT_EQ(ports.transcript.back().defaultText, "1");
  EXPECT_EQ(app.fw.CovResultsOn, "off");
}

// Cancel at the method question, at the explanation, or at a grid factor, given as an empty
// answer.
TEST_F(DialogueTest, CancelEndsTheRunQuietlyAndGivesTheMenuBack) {
  struct Case {
    const char* name;
    // A function rather than a list, so each case scripts the ports afresh.
    std::function<void(ScriptedPorts&)> script;
  } cases[] = {
      {"method", [](ScriptedPorts& p) { p.Msg("Covariance calculator", rt::vbCancel); }},
      {"explanation",
       [](ScriptedPorts& p) {
         p.Msg("Covariance calculator", rt::vbNo).Msg("Covariance calculator", rt::vbCancel);
       }},
      {"grid factor",
       [](ScriptedPorts& p) {
         p.Msg("Covariance calculator", rt::vbNo)
             .Msg("Covariance calculator", rt::vbOK)
             .Msg("Just so you know", rt::vbOK)
             .Input("Covariance calculator", "1")
             .Input("Covariance calculator", "");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The set-up is redone in each case so that no case depends on what the case before it left.
    Quadratic();
    Ready();
    FinishEditorWhenWaited();
    // Cleared so that each case shows on its own that not even the centre was evaluated.
    nfs.clear();
    c.script(ports);
    menu().cmdCovariance.Click();
    EXPECT_TRUE(ports.Done());
    EXPECT_TRUE(nfs.empty());
    EXPECT_TRUE(menu().IsLoaded());
    EXPECT_TRUE(menu().VisibleState());
    EXPECT_EQ(app.fw.EditFromCovOn, "off");
    EXPECT_EQ(app.fw.CovResultsOn, "off");
    EXPECT_FALSE(app.IsLoaded<frmCovDisplay>());
    EXPECT_FALSE(app.IsLoaded<frmCovData>());
    EXPECT_TRUE(main().mnuApplication.Props().enabled);
  }
}

// Each case sets the model constant, the residual count, the free-parameter count and the
// objective; with no residuals the second line and the proposal are empty, and with an objective
// of 0 the sum-of-squares line stays but nothing is proposed.
TEST_F(DialogueTest, ConstantBoxProposesTheModelsOrTheSumOfSquaresConstant) {
  struct Case {
    float model;
    int32_t residuals, nCovPar;
    double objective;
    const char* secondLine;
    const char* proposed;
  } cases[] = {
      {0, 0, 4, 48, "", ""},
      {0, 100, 4, 48, "\r\nIf your objective function is the sum of squares, then use this constant: ",
       "1.0000000E+00"},
      {0, 100, 4, 0, "\r\nIf your objective function is the sum of squares, then use this constant: ",
       ""},
      {0.25f, 100, 4, 48, "\r\nYour model suggests you use this constant: ", "0.250"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proposed);
    app.fw.ModelCovConstant = c.model;
    app.fw.NResiduals = c.residuals;
    app.fw.NCovPar = c.nCovPar;
    app.fw.ObjValue = c.objective;
    // The same answer in every case, so the stored constant is always its reciprocal, 0.25.
    ports.Input("Enter constant", "4");
    Enter_CovConstant(app);
    EXPECT_EQ(ports.transcript.back().text,
              std::string("Enter the constant WHICH WILL MAKE the objective function the "
                          "-ln[likelihood]\r\n") +
                  c.secondLine);
    EXPECT_EQ(ports.transcript.back().defaultText, c.proposed);
    EXPECT_EQ(app.fw.CovConstant, 0.25);
  }
  // Answers that give no usable constant.
  for (const char* bad : {"0", "-3", "abc", "1e999", "1e-320", "-0"})
    EXPECT_FALSE(CovConstant_Answer(bad)) << bad;
  // A leading number with trailing text is taken as its number here, while the grid-factor boxes
  // refuse "2x".
  EXPECT_EQ(*CovConstant_Answer("2x"), 2);
}

// Every input box of the dialogue can be left: Cancel at the constant ends
// the calculation as Cancel at a grid factor does, with the menu back and
// nothing computed. Answers that are no number are said to be so and asked
// for again, the constant and each grid factor alike.
TEST_F(DialogueTest, CancelAndAnswersThatAreNoNumber) {
  Quadratic();
  Ready();
  ports.onWait = [this] { app.Form<frmAlgo>().cmdFinish.Click(); };
  // A known non-zero value, so a Cancel can be told apart from a reset.
  app.fw.CovConstant = 0.125;
  ports.Msg("Covariance calculator", rt::vbNo)
      .Msg("Covariance calculator", rt::vbOK)
      .Msg("Just so you know", rt::vbOK)
      .Input("Covariance calculator", "1")
      .Input("Covariance calculator", "0.1")
      .Input("Covariance calculator", "0.01")
      .Msg("Covariance calculator", rt::vbYes)
      .Input("Enter constant", "");
  menu().cmdCovariance.Click();
  EXPECT_TRUE(ports.Done());
  EXPECT_TRUE(menu().VisibleState());
  EXPECT_EQ(app.fw.CovConstant, 0.125);  // unchanged
  EXPECT_NE(app.fw.CovResultsOn, "on");
  EXPECT_FALSE(app.IsLoaded<frmCovDisplay>());

  // Cleared so that the check at the end sees only the second run's boxes.
  ports.transcript.clear();
  // Grid factor 1 refuses "abc", "-5" and "2x" before taking "1", and grid factor 2 refuses "0";
  // after each refusal the same factor is asked for again.
  ports.Msg("Covariance calculator", rt::vbNo)
      .Msg("Covariance calculator", rt::vbOK)
      .Msg("Just so you know", rt::vbOK)
      .Input("Covariance calculator", "abc")
      .Msg("Covariance calculator",
           "\"abc\" is not a positive number; grid factor 1 must be a positive number. Please "
           "enter it again.",
           rt::vbOK)
      .Input("Covariance calculator", "-5")
      .Msg("Covariance calculator", rt::vbOK)
      .Input("Covariance calculator", "2x")
      .Msg("Covariance calculator", rt::vbOK)
      .Input("Covariance calculator", "1")
      .Input("Covariance calculator", "0")
      .Msg("Covariance calculator",
           "\"0\" is not a positive number; grid factor 2 must be a positive number. Please "
           "enter it again.",
           rt::vbOK)
      .Input("Covariance calculator", "0.1")
      .Input("Covariance calculator", "0.01")
      .Msg("Covariance calculator", rt::vbYes)
      .Input("Enter constant", "abc")
      .Msg("Enter constant", "\"abc\" is not a number; please enter the constant as a number",
           rt::vbOK)
      .Input("Enter constant", "0.5")
      .Msg("Calculate optimistic SEs only?", rt::vbNo);
  menu().cmdCovariance.Click();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(app.fw.GridFactor(1), 1);
  EXPECT_EQ(app.fw.GridFactor(2), 0.1);
  EXPECT_EQ(app.fw.CovConstant, 2);
  // A non-numeric constant gets its own message, not the degrees-of-freedom warning.
  EXPECT_TRUE(Shown_(Shown::Message, "Insufficient degrees of freedom").empty());
}

TEST_F(DialogueTest, CentrePenaltyUsesTheConstantTheUserEntered) {
  Quadratic();
  app.fw.BayesPriorsOn = "on";
  // The penalty hook multiplies by CovConstant, so a penalty computed before the constant is
  // entered would be 0.
  app.fw.CovConstant = 0;  // not yet entered: the first penalty is 0
  // A prior term (x - 1)^2 on parameter 1, scaled by CovConstant.
  Hook<PriorsHook>(app).on.Calc_PriorPenalty = [this](const rt::Array<double>& X) {
    app.fw.PriorPenalty = app.fw.CovConstant * (X(1) - 1) * (X(1) - 1);
    return app.fw.PriorPenalty;
  };
  Ready();
  ScriptNumericalRun();
  menu().cmdCovariance.Click();
  // f0 = model + 2 (x - 1)^2 at the centre, as every grid point is formed.
  const double x = 0.5, y = -0.25;
  // With x = 0.5 and y = -0.25, the model gives 0.5625 and the penalty 2 × 0.25 = 0.5, so f0 is
  // 1.0625.
  EXPECT_DOUBLE_EQ(app.fw.ObjValue, 3 * x * x + 2 * x * y + y * y + 2 * (x - 1) * (x - 1));
  // With it the Hessian is [[6 + 4, 2], [2, 2]] on every grid: covariance 2 x inverse.
  for (int g = 1; g <= 3; ++g) {
    // The determinant is 10 × 2 - 4 = 16, so the inverse diagonal is 2/16 and 10/16, giving
    // variances of 0.25 and 1.25.
    EXPECT_NEAR(app.fw.CovResults(1, 1, g), 2 * 2.0 / 16, 1e-6) << g;
    EXPECT_NEAR(app.fw.CovResults(2, 2, g), 2 * 10.0 / 16, 1e-6) << g;
  }
  // The grid summary: the centre's difference is 0, so a mean near f0.
  EXPECT_NEAR(app.fw.GridMean(3), app.fw.ObjValue, 1e-3);
}

TEST_F(DialogueTest, AnalyticalDerivativesFromTheModel) {
  Parameters({0.5, 9, -0.25}, {0.1, 0, 0.2});
  // A constant objective has zero numerical differences, so any non-zero covariance must come from
  // the hook's H.
  objective = [](const rt::Array<double>&) { return 12.5; };
  int derivativeCalls = 0;
  Hook<LikelihoodHook>(app).on.Model_Derivatives = [&](const ModelTask& t, rt::Array<double>& G,
                                                       rt::Array2<double>& H) {
    ++derivativeCalls;
    // Derivatives are requested with NF -2, while ordinary evaluations use 1.
    EXPECT_EQ(t.NF, -2);
    EXPECT_EQ(t.P(1), 0.5);
    H(1, 1) = 6;
    H(1, 3) = H(3, 1) = 2;
    H(3, 3) = 2;
    H(2, 2) = 99;  // a fixed parameter's entry is not used
    G(1) = 0.1;
    G(3) = 0.3;
  };
  Ready();
  ports.Msg("Covariance calculator", rt::vbYes)
      .Input("Enter constant", "0.5")
      .Msg("Calculate optimistic SEs only?", rt::vbNo);
  menu().cmdCovariance.Click();
  EXPECT_TRUE(ports.Done());
  // The model is evaluated only once, at the centre, and the hook is called once per grid.
  EXPECT_EQ(nfs, std::vector<int32_t>{1});  // the centre only
  EXPECT_EQ(derivativeCalls, 3);
  EXPECT_EQ(app.fw.CovMethod, "A");
  for (int g = 1; g <= 3; ++g) {
    // Analytical runs store no grid factor.
    EXPECT_EQ(app.fw.GridFactor(g), 0);
    ExpectQuadraticResults(g);
  }
  // Gradient is indexed by free position: free position 2 is parameter 3, whose G is 0.3.
  EXPECT_EQ(app.fw.Gradient(2), 0.3);
  EXPECT_EQ(app.fw.ObjValue, 12.5);
  EXPECT_EQ(app.fw.CovResultsOn, "on");
  EXPECT_EQ(Panel(1), "");
}

// Analytical is chosen, but no derivative hook is set, so each grid's Hessian fails the
// positive-definite test at parameter 1.
TEST_F(DialogueTest, AnalyticalWithoutDerivativesFailsEveryGrid) {
  Quadratic();
  Ready();
  ports.Msg("Covariance calculator", rt::vbYes)
      .Input("Enter constant", "0.5")
      .Msg("Calculate optimistic SEs only?", rt::vbNo);
  menu().cmdCovariance.Click();
  std::size_t failures = 0;
  // Counts every occurrence by restarting the search one character past each match.
  for (std::size_t at = Pane().find("not positive-definite"); at != std::string::npos;
       at = Pane().find("not positive-definite", at + 1))
    ++failures;
  EXPECT_EQ(failures, 3u);
  EXPECT_NE(Pane().find("failed at parameter # 1\r\n\r\n"), std::string::npos);
  for (int g = 1; g <= 3; ++g)
    for (long x = 0; x <= 2; ++x)
      for (long y = 0; y <= 2; ++y) EXPECT_EQ(app.fw.CovResults(x, y, g), -1);
  EXPECT_EQ(app.fw.CovResultsOn, "on");  // a completed run, its grids without results
}

TEST_F(DialogueTest, HessianThatIsNotPositiveDefinite) {
  // A saddle in parameter 3: the test fails at its row.
  Parameters({0.5, 9, -0.25}, {0.1, 0, 0.2});
  // Its Hessian is diag(2, -2) over the free parameters, so the test fails at the second free
  // position, reported as parameter # 3.
  objective = [](const rt::Array<double>& P) { return P(1) * P(1) - P(3) * P(3); };
  Ready();
  ScriptNumericalRun();
  menu().cmdCovariance.Click();
  EXPECT_NE(Pane().find("Now calculating Hessian matrix #1\r\n"
                        "Sorry, this Hessian matrix is not positive-definite; a valid covariance "
                        "matrix cannot be created.\r\n\r\n"
                        "Possible reasons: (1) you're not at a tight enough global minimum, or "
                        "you're at a local minimum\r\n"
                        "                  (2) your model contains statistically dead "
                        "parameters, i.e., the -ln[L] versus a parameter is flat\r\n"
                        "                  (3) there is at least one parameter pair that is very "
                        "highly correlated (e.g., ABS(rho) > 0.99)\r\n"
                        "                  (4) the likelihood profile is dramatically "
                        "asymmetrical, perhaps due to a penalty function\r\n"
                        "It might help you to know that the test for positive-definitiveness "
                        "failed at parameter # 3\r\n\r\n"),
            std::string::npos);
  // After the failure no inversion is attempted, and grid 2 has no results either.
  EXPECT_EQ(Pane().find("Now inverting"), std::string::npos);
  EXPECT_EQ(app.fw.CovResults(0, 1, 2), -1);
}

// Every step 0: no free parameter, grids without points, an empty report table.
TEST_F(DialogueTest, NoFreeParameterStillCompletes) {
  // Every step is 0, so the free list is empty.
  Parameters({0.5, 9, -0.25}, {0, 0, 0});
  objective = [](const rt::Array<double>&) { return 7; };
  Ready();
  ScriptNumericalRun();
  menu().cmdCovariance.Click();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(app.fw.NCovPar, 0);
  EXPECT_EQ(nfs.size(), 1u);  // the centre only
  // Only the centre is evaluated, so each grid summary is the centre's 7 with an SD of 0.
  EXPECT_EQ(app.fw.GridMean(2), 7);
  EXPECT_EQ(app.fw.GridSD(2), 0);
  EXPECT_EQ(app.fw.CovResultsOn, "on");
  // The report is still written, with a header and no rows.
  display().cmdScreen.Click();
  EXPECT_NE(Pane().find("Standard errors of the estimates\r\n\r\nPar#"), std::string::npos);
}

TEST_F(DialogueTest, ModelThatFailsAtTheCentreEndsTheRun) {
  Quadratic();
  // The model throws at the centre, and the error box follows the confirmed grid factors, before
  // any constant box.
  objective = [](const rt::Array<double>&) -> double { throw rt::OverflowError(); };
  Ready();
  FinishEditorWhenWaited();
  ports.Msg("Covariance calculator", rt::vbNo)
      .Msg("Covariance calculator", rt::vbOK)
      .Msg("Just so you know", rt::vbOK)
      .Input("Covariance calculator", "1")
      .Input("Covariance calculator", "0.1")
      .Input("Covariance calculator", "0.01")
      .Msg("Covariance calculator", rt::vbYes)
      .Msg("Covariance calculator", rt::vbOK);
  menu().cmdCovariance.Click();
  EXPECT_TRUE(ports.Done());
  // The error is shown in a box with style 48 that names the run-time error, and the run leaves no
  // results and gives the menu back.
  EXPECT_EQ(ports.transcript.back().style, 48);
  EXPECT_NE(ports.transcript.back().text.find("run-time error 6 (Overflow)"), std::string::npos);
  EXPECT_EQ(app.fw.CovResultsOn, "off");
  EXPECT_TRUE(menu().IsLoaded());
  EXPECT_FALSE(app.IsLoaded<frmCovDisplay>());
  EXPECT_EQ(app.fw.EditFromCovOn, "off");
  EXPECT_EQ(Panel(1), "");
}

}  // namespace
}  // namespace ostrivel::testing
