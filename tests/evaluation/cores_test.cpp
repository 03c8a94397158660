// The dialogue computations run through their cores with options and
// callbacks, on a host that fails the test when any window is loaded: no
// window, no message box, no input box.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/wiring.h"
#include "evaluation/bayes_core.h"
#include "evaluation/covariance_core.h"
#include "evaluation/ml_core.h"
#include "framework/fuses.h"
#include "framework/parameter_set.h"
#include "multimodel/rank_core.h"
#include "platform/testing/scripted_ports.h"
#include "tests/support/service_hooks.h"

namespace ostrivel::testing {
namespace {

// Fails the test on any window that is loaded.
class NoWindowsHost final : public rt::HeadlessHost {
 public:
  void OnLoad(rt::Form& f) override { ADD_FAILURE() << "a window was loaded: " << f.Name(); }
};

// -ln L of independent normal terms with means m and variances v, times
// `scale`: with the constant 1/scale the covariance matrix is diag(v).
class CoresTest : public ::testing::Test {
 protected:
  CoresTest() {
    Wire(app);
    Hook<LikelihoodHook>(app).on.Evaluate_Model = [this](const ModelTask& t) {
      ++calls;
      double f = 0;
      for (std::size_t i = 0; i < mean.size(); ++i) {
        const double d = t.P(static_cast<long>(i + 1)) - mean[i];
        f += d * d / (2 * variance[i]);
      }
      t.Objective = scale * f;
    };
    auto& fw = app.fw;
    fw.NPar = 3;
    fw.ParDescription.ReDim(0, fw.NPar);
    Size_ParameterSet(app);
    const std::vector<double> values{1.0, -2.0, 5.0}, steps{0.1, 0, 0.2};
    for (long i = 1; i <= fw.NPar; ++i) {
      fw.ParValue(i) = values[static_cast<std::size_t>(i - 1)];
      fw.ParStep(i) = steps[static_cast<std::size_t>(i - 1)];
      fw.ParDescription(i) = "Parameter " + std::to_string(i);
    }
    fw.BayesPriorsOn = "off";
    Setup_Fuses(app);
    Pack_Adjustable(app);
  }

  rt::testing::ScriptedPorts ports;  // fails the test on any prompt
  NoWindowsHost host;
  Application app{ports, host};
  std::vector<double> mean{1.0, -2.0, 5.0}, variance{0.04, 1.0, 0.25};
  double scale = 2;
  long calls = 0;
};

CovarianceOptions Options(double constant) {
  CovarianceOptions o;
  o.constant = constant;
  o.optimistic = false;
  return o;
}

TEST_F(CoresTest, CovarianceOfAQuadraticObjectiveIsTheInverseHessian) {
  // Objective = 2 (-ln L): the constant 0.5 makes it -ln L (CovConstant 2).
  const CovarianceResult r = Covariance_Run(app, Options(0.5), CovarianceCallbacks{});
  ASSERT_EQ(r.outcome, CovarianceOutcome::Done);
  const auto& fw = app.fw;
  EXPECT_EQ(fw.CovConstant, 2);
  EXPECT_EQ(fw.CovMethod, "N");
  ASSERT_EQ(fw.NCovPar, 2);  // parameter 2 is fixed
  EXPECT_EQ(fw.FreeToPar(1), 1);
  EXPECT_EQ(fw.FreeToPar(2), 3);
  // Central second differences are exact for a quadratic: the standard
  // errors are the square roots of the variances on every grid.
  for (int g = 1; g <= 3; ++g) {
    EXPECT_NEAR(fw.CovResults(0, 1, g), 0.2, 1e-9) << "grid " << g;
    EXPECT_NEAR(fw.CovResults(0, 2, g), 0.5, 1e-9) << "grid " << g;
    EXPECT_NEAR(fw.CovResults(1, 2, g), 0, 1e-9) << "grid " << g;
  }
  // The centre, and on each grid two points along each free axis and two
  // along the pair's diagonal.
  EXPECT_EQ(calls, 1 + 3 * 6);
}

TEST_F(CoresTest, CovarianceProgressInterruptAndQuestionsGoThroughTheCallbacks) {
  CovarianceOptions o;  // no constant, no optimistic answer: both asked
  o.gridFactors = {2, 1, 0.5};
  std::vector<std::string> asked, report;
  std::vector<int> panels;
  int polls = 0;
  CovarianceCallbacks cb;
  cb.status = [&](int panel, const std::string&) { panels.push_back(panel); };
  cb.report = [&](const std::string& text) { report.push_back(text); };
  cb.askConstant = [&] {
    asked.push_back("constant");
    app.fw.CovConstant = 2;
    return true;
  };
  cb.askOptimistic = [&] {
    asked.push_back("optimistic");
    return false;
  };
  // The first poll clears a request left from before; the third point of
  // grid 1 is interrupted and the user quits that grid.
  cb.interrupt = [&] { return ++polls == 4; };
  cb.quitGrid = [&] {
    asked.push_back("quit grid");
    return true;
  };
  const CovarianceResult r = Covariance_Run(app, o, cb);
  ASSERT_EQ(r.outcome, CovarianceOutcome::Done);
  EXPECT_EQ(asked, (std::vector<std::string>{"constant", "optimistic", "quit grid"}));
  const auto& fw = app.fw;
  EXPECT_EQ(fw.GridFactor(1), 2);
  EXPECT_EQ(fw.GridFactor(3), 0.5);
  EXPECT_EQ(fw.CovResults(0, 1, 1), -1);  // the quit grid has no results
  EXPECT_NEAR(fw.CovResults(0, 1, 2), 0.2, 1e-9);
  EXPECT_NEAR(fw.CovResults(0, 2, 3), 0.5, 1e-9);
  EXPECT_FALSE(panels.empty());
  ASSERT_FALSE(report.empty());
  EXPECT_NE(report.front().find("Now calculating -ln[likelihood] on grid #1"), std::string::npos);
}

TEST_F(CoresTest, CovarianceCancelledAtTheConstantOrWithoutAQuestion) {
  CovarianceOptions o;
  o.optimistic = false;
  CovarianceCallbacks cb;
  cb.askConstant = [] { return false; };
  EXPECT_EQ(Covariance_Run(app, o, cb).outcome, CovarianceOutcome::Cancelled);
  // No callback for a question that is not answered by the options: Cancel.
  EXPECT_EQ(Covariance_Run(app, o, CovarianceCallbacks{}).outcome, CovarianceOutcome::Cancelled);
}

TEST_F(CoresTest, CovarianceCentreThatCannotBeEvaluatedIsReported) {
  scale = std::nan("");
  const CovarianceResult r = Covariance_Run(app, Options(0.5), CovarianceCallbacks{});
  EXPECT_EQ(r.outcome, CovarianceOutcome::CentreFailed);
  EXPECT_NE(r.message.find("could not be calculated at the current parameter values"),
            std::string::npos);
}

TEST_F(CoresTest, CovarianceOptionsOutsideTheirRangeAreProgrammingErrors) {
  CovarianceOptions o = Options(0.5);
  o.gridFactors[1] = 0;
  EXPECT_THROW(Covariance_Run(app, o, {}), rt::PreconditionError);
  EXPECT_THROW(Covariance_Run(app, Options(-1), {}), rt::PreconditionError);
}

ProfileOptions Profile(int16_t parameter, long points) {
  ProfileOptions o;
  o.parameter = parameter;
  o.points = points;
  o.constant = 0.5;
  return o;
}

TEST_F(CoresTest, ProfileOfAParameterAloneIsItsNormalDistribution) {
  app.fw.ParStep(3) = 0;  // parameter 1 alone is adjustable: no searches
  MLEvaluation ml;
  std::vector<std::string> status;
  bool shown = false;
  ProfileCallbacks cb;
  cb.status = [&](int bar, int panel, const std::string& text) {
    status.push_back(std::to_string(bar) + "." + std::to_string(panel) + " " + text);
  };
  cb.shown = [&] { shown = true; };
  const ProfileResult r = ML_Profile(app, ml, Profile(1, 24), cb);
  ASSERT_EQ(r.outcome, ProfileOutcome::Done);
  const auto& fw = app.fw;
  EXPECT_TRUE(shown);
  EXPECT_EQ(fw.NProfilePoints, 25);  // an even count becomes the next odd one
  EXPECT_EQ(calls, 25);
  // -ln L at the points, in likelihood units (CovConstant 2): (x - 1)^2 / 0.08.
  for (long k = 1; k <= 25; ++k) {
    const double x = 1 + 0.1 * static_cast<double>(k - 13);
    EXPECT_DOUBLE_EQ(fw.ProfileParValues(k), x);
  }
  EXPECT_EQ(fw.ProfiledEstimate, 1);
  EXPECT_NEAR(ml.ExpectedValue, 1, 1e-6);
  EXPECT_NEAR(ml.EstimatedSE, 0.2, 2e-3);
  EXPECT_EQ(fw.LastEvalKind, "ML");
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.front().substr(0, 4), "5.1 ");
  // The parameter set comes back as it was.
  EXPECT_EQ(fw.ParValue(1), 1);
  EXPECT_EQ(fw.ParStep(1), 0.1);
  EXPECT_EQ(fw.MLModeOn, "off");
}

TEST_F(CoresTest, ProfileSearchesTheOtherParametersThroughTheCallback) {
  MLEvaluation ml;
  long searches = 0;
  ProfileCallbacks cb;
  cb.pointSearch = [&](bool simplex) {
    EXPECT_TRUE(simplex);
    ++searches;
    app.fw.ParValue(3) = 5;  // the conditional minimum of the other parameter
    return false;
  };
  ASSERT_EQ(ML_Profile(app, ml, Profile(1, 5), cb).outcome, ProfileOutcome::Done);
  EXPECT_EQ(searches, 5);
  EXPECT_NEAR(app.fw.ProfileLikelihood(1), 0.04 / 0.08, 1e-12);  // x = 0.8
  // A search that ends the procedure at the fourth point keeps two points: too few.
  searches = 0;
  cb.pointSearch = [&](bool) { return ++searches == 4; };
  EXPECT_EQ(ML_Profile(app, ml, Profile(1, 5), cb).outcome, ProfileOutcome::Ended);
  // Other adjustable parameters and no search: a programming error.
  EXPECT_THROW(ML_Profile(app, ml, Profile(1, 5), ProfileCallbacks{}), rt::PreconditionError);
}

TEST_F(CoresTest, ProfileOfAFixedParameterOrWithBadOptions) {
  MLEvaluation ml;
  EXPECT_EQ(ML_Profile(app, ml, Profile(2, 5), {}).outcome, ProfileOutcome::ZeroStep);
  EXPECT_EQ(app.fw.NProfilePoints, 0);
  EXPECT_THROW(ML_Profile(app, ml, Profile(4, 5), {}), rt::PreconditionError);
  EXPECT_THROW(ML_Profile(app, ml, Profile(1, 2), {}), rt::PreconditionError);
  EXPECT_EQ(calls, 0);
}

TEST_F(CoresTest, PosteriorIntegratedOverAnotherParameterIsItsNormalDistribution) {
  BayesEvaluation be;
  PosteriorOptions o;
  o.parameter = 1;
  o.points = 25;
  o.grid = 11;
  o.constant = 0.5;
  std::vector<int16_t> offered;
  PosteriorCallbacks cb;
  cb.askBivariate = [&](int16_t other) {
    offered.push_back(other);
    return false;
  };
  ASSERT_EQ(Bayes_Posterior(app, be, o, cb), PosteriorOutcome::Done);
  const auto& fw = app.fw;
  EXPECT_EQ(calls, 1 + 25 * 11);  // the grid's centre, then every grid point of every point
  EXPECT_EQ(fw.NProfilePoints, 25);
  EXPECT_EQ(fw.ProfiledEstimate, 1);
  EXPECT_NEAR(be.PosteriorMean, 1, 1e-6);
  EXPECT_NEAR(be.EstimatedSE, 0.2, 2e-3);
  EXPECT_EQ(offered, (std::vector<int16_t>{3}));  // one parameter integrated: the plot offered
  EXPECT_EQ(fw.LastEvalKind, "BP");
  // The parameter set comes back as it was.
  EXPECT_EQ(fw.ParStep(1), 0.1);
  EXPECT_EQ(fw.ParValue(3), 5);
  EXPECT_EQ(fw.BayesModeOn, "off");
}

TEST_F(CoresTest, PosteriorQuitAndRefusedPlans) {
  BayesEvaluation be;
  PosteriorOptions o;
  o.parameter = 1;
  o.points = 9;
  o.grid = 5;
  o.constant = 0.5;
  // A quit at the fourth profile point keeps two points: too few.
  int polls = 0;
  PosteriorCallbacks cb;
  cb.quit = [&] { return ++polls == 3 * 5 + 1; };
  EXPECT_EQ(Bayes_Posterior(app, be, o, cb), PosteriorOutcome::Ended);
  EXPECT_EQ(app.fw.NProfilePoints, 0);
  // A fixed parameter; the messages go to notify.
  std::vector<std::string> told;
  cb = {};
  cb.notify = [&](const std::string& text, int, const std::string&) { told.push_back(text); };
  o.parameter = 2;
  EXPECT_EQ(Bayes_Posterior(app, be, o, cb), PosteriorOutcome::ZeroStep);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "The parameter chosen has a step size of zero; please try again");
  o.parameter = 4;
  EXPECT_THROW(Bayes_Posterior(app, be, o, cb), rt::PreconditionError);
}

TEST_F(CoresTest, RankingAdditionThroughItsCore) {
  auto& fw = app.fw;
  fw.NObs = 20;
  fw.ParValue(1) = 1.2;  // objective 2 x 0.2^2 / (2 x 0.04) = 1
  ModelTable table;
  std::vector<std::string> notes;
  RankAddCallbacks cb;
  cb.notify = [&](const std::string& text, const std::string& title, int) {
    notes.push_back(title + ": " + text);
  };

  // Without algorithm data in memory there is nothing to add.
  RankAddOptions o;
  o.constant = 0.5;
  EXPECT_EQ(Rank_AddModel(app, table, o, cb).outcome, RankAddOutcome::Refused);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("There are no algorithm data in memory"), std::string::npos);
  EXPECT_EQ(calls, 0);

  // The first model without a constant or a question: Cancel, values kept.
  fw.AlgFileName = "/no/such/folder/model.alg";
  EXPECT_EQ(Rank_AddModel(app, table, RankAddOptions{}, cb).outcome,
            RankAddOutcome::Cancelled);
  EXPECT_EQ(table.NModels(), 0);
  EXPECT_EQ(fw.ParValue(1), 1.2);

  const RankAddResult r = Rank_AddModel(app, table, o, cb);
  ASSERT_EQ(r.outcome, RankAddOutcome::Added);
  EXPECT_EQ(r.position, 1);
  EXPECT_EQ(fw.CovConstant, 2);
  ASSERT_TRUE(r.objective);
  EXPECT_NEAR(*r.objective, 1, 1e-12);
  const RankModel& m = table.At(1);
  EXPECT_NEAR(m.nll, 0.5, 1e-12);
  EXPECT_EQ(m.k, 2);
  EXPECT_EQ(m.n, 20);
  EXPECT_EQ(m.covFile, kNoCovFileFound);
  EXPECT_FALSE(r.aiccUndefined);

  // A second model asks no constant; too few observations leave its AICc
  // undefined but it is added.
  fw.NObs = 3;
  const RankAddResult r2 = Rank_AddModel(app, table, RankAddOptions{}, cb);
  EXPECT_EQ(r2.outcome, RankAddOutcome::Added);
  EXPECT_TRUE(r2.aiccUndefined);
  EXPECT_EQ(table.NModels(), 2);
  EXPECT_EQ(notes.size(), 1u);

  ModelTable empty;
  o.constant = 0;
  EXPECT_THROW(Rank_AddModel(app, empty, o, cb), rt::ProgrammingError);
}

}  // namespace
}  // namespace ostrivel::testing
