// The priors session as the user goes through it from the main menu: set a
// normal and a beta prior, finish (the constant and the save are offered),
// reload the file, fit with the Simplex and read the prior review.
#include "fixture.h"

#include "priors/frmReviewPriors.h"
#include "tests/support/service_hooks.h"

namespace ostrivel::testing {
namespace {

class PriorsSessionTest : public PriorsFixture {
 protected:
  PriorsSessionTest() {
    // A bowl with its minimum at (1, 0.8); both parameters free.
    Hook<LikelihoodHook>(app).on.Evaluate_Model = [](const ModelTask& t) {
      const double a = t.P(1) - 1, b = t.P(2) - 0.8;
      t.Objective = 100 * a * a + 100 * b * b;
    };
  }
};

TEST_F(PriorsSessionTest, SetSaveReloadAndFitWithPriors) {
  Initialised(2);
  auto& fw = app.fw;
  fw.ParValue(1) = 0.5;
  fw.ParValue(2) = 0.5;
  fw.ParStep(1) = 0.1;
  fw.ParStep(2) = 0.1;
  fw.ConvergenceTC = 1E-10;
  fw.MaxIterations = 5000;
  fw.TerminalFreq = 0;
  fw.StepReductionFraction = 0.1;
  fw.ModelCovConstant = 0.5f;

  // Set: every prior is uniform, so the question comes first.
  menu().cmdBayesian.Click();
  ports.Msg("Setting Bayesian Priors", rt::vbYes);
  entry().cmdSet.Click();
  ports.Input("", "0").Input("", "1");  // normal, mean 0, SD 1, on parameter 1
  setting().mnuN.Click();
  setting().grdSetPriors.UserMouseDown(3, 1);
  setting().grdSetPriors.UserClick();
  ports.Input("", "0.5").Input("", "0.1").Msg("Beta", rt::vbOK);  // beta on parameter 2
  setting().mnuB.Click();

  // Finished: the notice, the save, the constant; back at the menu.
  const std::string file = Path("session.pri");
  ports.Msg("Just so you know", rt::vbOK)
      .Msg("Save Bayesian priors", rt::vbYes)
      .Save(file)
      .Input("Enter constant", "0.5");
  setting().mnuFinish.Click();
  EXPECT_EQ(fw.BayesPriorsOn, "on");
  EXPECT_EQ(fw.CovConstant, 2);
  EXPECT_EQ(Panel1_2(), "Bayesian priors file: session");
  EXPECT_TRUE(menu().VisibleState());
  EXPECT_TRUE(main().mnuApplication.Props().enabled);

  // The file reloads into the same priors.
  Reset_Priors(app);
  menu().cmdBayesian.Click();
  EXPECT_TRUE(entry().VisibleState());
  ports.Open(file).Msg("Bayes information", rt::vbOK);
  entry().cmdOpen.Click();
  EXPECT_EQ(fw.PriorType(1), "N");
  EXPECT_EQ(fw.PriorType(2), "B");
  EXPECT_EQ(fw.Prior1(2), 0.5);
  ports.Msg("Just so you know", rt::vbOK)
      .Msg("Save Bayesian priors", rt::vbNo)
      .Input("Enter constant", "0.5");
  setting().mnuFinish.Click();
  entry().cmdCancel.Click();  // the entry window stayed behind; closing it settles the switch
  EXPECT_EQ(fw.BayesPriorsOn, "on");

  // A Simplex fit with priors on ends with the prior review.
  ports.AnswerDefaults();
  ports.Msg("Just checking", rt::vbYes);
  menu().cmdSimplex.Click();
  ASSERT_TRUE(app.IsLoaded<frmReviewPriors>());
  const std::string review = app.Form<frmReviewPriors>().rtbReviewPriors.Text();
  EXPECT_NE(review.find("Parameter   1 at "), std::string::npos);
  EXPECT_NE(review.find("Parameter   2 at "), std::string::npos);
  EXPECT_NE(review.find("The entire model has a prior -ln[L] of "), std::string::npos);
  // The review opened while the menu was away; the menu came back behind it.
  EXPECT_TRUE(menu().VisibleState());
  EXPECT_GT(app.Form<frmReviewPriors>().ZOrderSerial(), menu().ZOrderSerial());
  // The priors pull the estimates from the bowl's minimum towards their modes.
  EXPECT_LT(fw.ParValue(1), 0.999);
  EXPECT_GT(fw.ParValue(1), 0.9);
  EXPECT_LT(fw.ParValue(2), 0.8);
}

}  // namespace
}  // namespace ostrivel::testing
