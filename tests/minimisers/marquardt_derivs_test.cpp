// The Marquardt search's derivatives and its start dialogue: the stencil's
// order and points, the gradient and Hessian of a known quadratic, the
// model's own derivatives, and the dialogue's transcripts.
#include "marquardt_fixture.h"

namespace ostrivel::testing {
namespace {

class MarquardtDerivsTest : public MarquardtFixture {};

// Three adjustable parameters at 2, 0 and -5 (and a fixed one between):
// twelve evaluations, each pair plus then minus, the diagonal first in each
// row. The steps carry the value's sign; at 0 the step is 0.001.
TEST_F(MarquardtDerivsTest, StencilOrderPointsAndCounts) {
  std::vector<std::string> panels;
  objective = [&](const rt::Array<double>& P) {
    panels.push_back(Panel(1));
    return Quadratic{}(P) + P(4);
  };
  Marquardt({2, 0, -5, 9}, {1, 1, 1, 0});
  // Parameter 4 is fixed; the quadratic above reads parameters 1 to 3 only.
  keepVectors = true;
  app.fw.FunctionCalls = 10;
  double step = 0.001;
  const double F0 = 1;
  const long yieldsBefore = ports.yields;
  Calc_NumericDerivs(app, mq(), F0, step);
  EXPECT_EQ(step, 0.001);
  const double h1 = 0.002, h2 = 0.001, h3 = -0.005;
  const std::vector<std::vector<double>> expected = {
      {2 + h1, 0, -5, 9},      {2 - h1, 0, -5, 9},      {2 + h1, h2, -5, 9},
      {2 - h1, -h2, -5, 9},    {2 + h1, 0, -5 + h3, 9}, {2 - h1, 0, -5 - h3, 9},
      {2, h2, -5, 9},          {2, -h2, -5, 9},         {2, h2, -5 + h3, 9},
      {2, -h2, -5 - h3, 9},    {2, 0, -5 + h3, 9},      {2, 0, -5 - h3, 9}};
  ASSERT_EQ(vectors.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE(k);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(vectors[k][i + 1], expected[k][i]);
    EXPECT_EQ(nfs[k], static_cast<int32_t>(11 + k));  // counted, the count is the task code
    EXPECT_EQ(panels[k], "Hessian function call " + std::to_string(k + 1) + " of 12");
  }
  EXPECT_EQ(app.fw.FunctionCalls, 22);
  EXPECT_EQ(ports.yields - yieldsBefore, 12);
  // -5 is probed at -5.005 in the plus phase and -4.995 in the minus phase.
  EXPECT_DOUBLE_EQ(vectors[10][3], -5.005);
  EXPECT_DOUBLE_EQ(vectors[11][3], -4.995);
  // The table: (i, j, 1) plus, (i, j, 2) minus; the last value stays in ObjValue.
  auto at = [&](std::size_t k) {
    rt::Array<double> p(0, 4);
    for (long i = 1; i <= 4; ++i) p(i) = vectors[k][static_cast<std::size_t>(i)];
    return Quadratic{}(p) + 9;
  };
  std::size_t k = 0;
  for (long i = 1; i <= 3; ++i)
    for (long j = i; j <= 3; ++j)
      for (long s = 1; s <= 2; ++s) EXPECT_EQ(app.fw.GridValues(i, j, s), at(k++)) << i << j << s;
  EXPECT_EQ(mq().ObjValue, app.fw.GridValues(3, 3, 2));
}

TEST_F(MarquardtDerivsTest, OneParameterTwoEvaluationsOneByOne) {
  std::vector<std::string> panels;
  objective = [&](const rt::Array<double>& P) {
    panels.push_back(Panel(1));
    return 3 * P(1) * P(1);
  };
  Marquardt({1}, {1});
  double step = 0.001, F0 = 3;
  Calc_NumericDerivs(app, mq(), F0, step);
  Build_NumericHessian(app, F0, step);
  EXPECT_EQ(panels, (std::vector<std::string>{"Hessian function call 1 of 2",
                                               "Hessian function call 2 of 2"}));
  EXPECT_NEAR(app.fw.Gradient(1), 6, 1e-9);
  EXPECT_NEAR(app.fw.HessianMatrix(1, 1), 6, 1e-6);
}

// The numerical gradient and Hessian reproduce b + Cx and C (to rounding),
// at a point with a zero, a negative and a positive value.
TEST_F(MarquardtDerivsTest, QuadraticGradientAndHessian) {
  const Quadratic q;
  objective = q;
  Marquardt({0.75, 0, -1.5}, {1, 1, 1});
  double step = 0.001;
  const double F0 = q(app.fw.ParValue);
  Calc_NumericDerivs(app, mq(), F0, step);
  Build_NumericHessian(app, F0, step);
  EXPECT_EQ(step, 0.001);
  const double x[3] = {0.75, 0, -1.5};
  for (int i = 0; i < 3; ++i) {
    double g = q.b[i];
    for (int j = 0; j < 3; ++j) g += q.C[i][j] * x[j];
    EXPECT_NEAR(app.fw.Gradient(i + 1), g, 1e-9) << i;
    for (int j = 0; j < 3; ++j)
      EXPECT_NEAR(app.fw.HessianMatrix(i + 1, j + 1), q.C[i][j], 2e-5) << i << "," << j;
  }
  // Symmetric by construction.
  EXPECT_EQ(app.fw.HessianMatrix(1, 3), app.fw.HessianMatrix(3, 1));
}

TEST_F(MarquardtDerivsTest, PriorPenaltyEntersEveryStencilValue) {
  objective = [](const rt::Array<double>& P) { return P(1) * P(1); };
  Marquardt({1}, {1});
  app.fw.BayesPriorsOn = "on";
  Hook<PriorsHook>(app).on.Calc_PriorPenalty = [&](const rt::Array<double>& P) {
    return app.fw.PriorPenalty = 10 * P(1);
  };
  double step = 0.001, F0 = 11;
  Calc_NumericDerivs(app, mq(), F0, step);
  EXPECT_DOUBLE_EQ(app.fw.GridValues(1, 1, 1), 1.001 * 1.001 + 10.01);
  EXPECT_NEAR(app.fw.Gradient(1), 12, 1e-9);  // 2x + 10
}

TEST_F(MarquardtDerivsTest, FusedFollowersMoveWithTheirLeaderAtEveryStencilPoint) {
  Marquardt({1, 1, 4}, {1, 1, 1});
  app.fw.ParFuse(1) = "AA";
  app.fw.ParFuse(2) = "AA";
  Setup_Fuses(app);
  Pack_Adjustable(app);
  ASSERT_EQ(app.fw.NAdj, 2);
  keepVectors = true;
  double step = 0.001, F0 = 0;
  Calc_NumericDerivs(app, mq(), F0, step);
  for (const auto& v : vectors) EXPECT_EQ(v[1], v[2]);
}

TEST_F(MarquardtDerivsTest, MaximumLikelihoodModeLeavesThePanelAndDoesNotYield) {
  objective = Bowl;
  Marquardt({1, 2}, {1, 1});
  app.fw.MLModeOn = "on";
  app.Form<frmMain>().stbMain5.SetPanel(1, "profile");
  const long y = ports.yields;
  double step = 0.001, F0 = Bowl(app.fw.ParValue);
  Calc_NumericDerivs(app, mq(), F0, step);
  EXPECT_EQ(Panel(1), "profile");
  EXPECT_EQ(ports.yields, y);
}

// The model's own derivatives: only a non-zero entry on or below the
// diagonal (in adjustable order) counts; a full set is copied unchanged.
TEST_F(MarquardtDerivsTest, AnalyticDerivatives) {
  Marquardt({1, 2, 3}, {1, 0, 1}, "A");
  auto& fw = app.fw;
  fw.Gradient(1) = -1;
  fw.HessianMatrix(1, 1) = -1;
  Get_AnalyticDerivs(app, mq());
  EXPECT_EQ(mq().AnalyticDerivsFound, 0);  // all zero
  EXPECT_TRUE(nfs.empty());  // task -2 never reaches the objective
  EXPECT_EQ(fw.FunctionCalls, 0);

  fw.ModelHessian(1, 3) = 5;  // parameter 1 before 3: the upper triangle only
  Get_AnalyticDerivs(app, mq());
  EXPECT_EQ(mq().AnalyticDerivsFound, 0);
  EXPECT_EQ(fw.Gradient(1), -1);
  EXPECT_EQ(fw.HessianMatrix(1, 1), -1);

  fw.ModelHessian(3, 1) = 6;
  fw.ModelHessian(2, 2) = 99;  // not adjustable
  fw.ModelGradient(1) = 0.5;
  fw.ModelGradient(3) = -0.5;
  Get_AnalyticDerivs(app, mq());
  EXPECT_EQ(mq().AnalyticDerivsFound, 1);
  EXPECT_EQ(fw.HessianMatrix(1, 2), 5);  // copied as given, not symmetrised
  EXPECT_EQ(fw.HessianMatrix(2, 1), 6);
  EXPECT_EQ(fw.HessianMatrix(1, 1), 0);
  EXPECT_EQ(fw.Gradient(1), 0.5);
  EXPECT_EQ(fw.Gradient(2), -0.5);
}

// ---------------------------------------------------------------- the dialogue

const std::string kDerivativeText =
    "Note: You must provide derivatives for calculating gradients and building the Hessian "
    "matrix.\r\n\r\nNumerical derivatives are provided automatically, whereas you must have "
    "provided analytical\r\nderivatives in your model code (i.e., in that section of Sub "
    "MODEL() accessed when NF=-2).\r\n\r\nWARNING: Analytical derivatives will fail if Bayesian "
    "prior probabilities contribute to the likelihood function.\r\n\r\nDO NOT USE ANALYTICAL "
    "DERIVATIVES IN CONJUNCTION WITH BAYESIAN PRIOR DISTRIBUTIONS!\r\n            THE PRIOR "
    "DISTRIBUTION FOR ALL PARAMETERS MUST BE UNIFORM-UNBOUNDED!\r\n\r\nChoose 'Yes' if you have "
    "provided ANALYTICAL derivatives; else 'No' to calculate NUMERICAL derivatives";
const std::string kPauseText =
    "Do you want to see the partial derivatives of the likelihood function wrt the parameters "
    "at each iteration?\r\n\r\nIf 'Yes', they will be displayed; then later choose 'Next "
    "iteration' to see the derivatives after the next iteration,\r\n           or 'Continue' to "
    "skip over the derivatives output.\r\nIf 'No', then partial derivatives will not be "
    "displayed.\r\n\r\nNote: This is recommended and practical only for models with fewer than "
    "about a dozen parameters!\r\n           It is intended for use mainly during model building "
    "to verify the analytical derivative formulations.";

TEST_F(MarquardtDerivsTest, DerivativeChoiceTranscripts) {
  struct Case {
    const char* name;
    int kind, pause;  // answers; pause 0: not asked
    std::string mode, paused;
  } cases[] = {
      {"cancel", rt::vbCancel, 0, "", "earlier"},
      {"analytical, run on", rt::vbYes, rt::vbNo, "A", "no"},
      {"numerical, pause", rt::vbNo, rt::vbYes, "N", "yes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ports.transcript.clear();
    app.fw.DerivMode = "A";  // an earlier choice is reset first
    app.fw.MarquardtPause = "earlier";
    ports.Msg("Marquardt minimization", kDerivativeText, c.kind);
    if (c.pause) {
      ports.Msg("Marquardt minimization", rt::vbOK);
      ports.Msg("Marquardt minimization", kPauseText, c.pause);
    }
    Choose_Derivatives(app);
    EXPECT_TRUE(ports.Done());
    EXPECT_EQ(app.fw.DerivMode, c.mode);
    EXPECT_EQ(app.fw.MarquardtPause, c.paused);
    ASSERT_EQ(ports.transcript.size(), c.pause ? 3u : 1u);
    EXPECT_EQ(ports.transcript[0].style, 35);
    if (c.pause) {
      EXPECT_EQ(ports.transcript[1].style, 0);
      const std::string joke = ports.transcript[1].text;
      EXPECT_NE(joke.find(c.mode == "A" ? "ANALYTICAL" : "NUMERICAL"), std::string::npos);
      EXPECT_EQ(joke.find("\r\n"), std::string::npos);  // one line
      EXPECT_EQ(ports.transcript[2].style, 36);
    }
  }
}

}  // namespace
}  // namespace ostrivel::testing
