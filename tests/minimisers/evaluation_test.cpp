// The one evaluation sequence, as every caller of the objective uses it.
#include "fixture.h"
#include "framework/evaluation.h"

namespace ostrivel::testing {
namespace {

class EvaluationTest : public MinimiserFixture {
 protected:
  // Parameters 1 and 3 adjustable, 2 fixed, 4 fused to 1; an objective that
  // shows which vector it was given: 100 P1 + 10 P2 + P3 + 1000 P4.
  void SetUp() override {
    app.fw.ParFuse.ReDim(0, 4, "~~");
    app.fw.ParFuse(1) = app.fw.ParFuse(4) = "A";
    Parameters({1, 2, 3, 4}, {0.1, 0, 0.1, 0.1});
    keepVectors = true;
    objective = [](const rt::Array<double>& P) {
      return 100 * P(1) + 10 * P(2) + P(3) + 1000 * P(4);
    };
    // A prior on parameter 3 (normal, mode 3, SD 1): term 0.5 (x - 3)^2.
    auto& fw = app.fw;
    fw.PriorType(3) = "N";
    fw.Prior1(3) = 3;
    fw.Prior2(3) = 1;
    fw.CovConstant = 2;
  }
};

TEST_F(EvaluationTest, CountedFillsTheWorkVectorAppliesFusesAndCountsAsTaskCode) {
  auto& fw = app.fw;
  ASSERT_EQ(fw.NAdj, 2);  // parameters 1 and 3
  fw.FunctionCalls = 41;
  const double x[] = {5, 7};
  const double f = EvaluationSequence(app).Counted(x);
  EXPECT_EQ(fw.FunctionCalls, 42);
  EXPECT_EQ(nfs, (std::vector<int32_t>{42}));
  // Parameter 4 follows its leader; the fixed one keeps its value.
  EXPECT_EQ(vectors[0], (std::vector<double>{0, 5, 2, 7, 5}));
  EXPECT_EQ(f, 500 + 20 + 7 + 5000);
  // ParValue and the point are not touched.
  EXPECT_EQ(fw.ParValue.vec(), (std::vector<double>{0, 1, 2, 3, 1}));
  EXPECT_EQ(x[0], 5);
}

TEST_F(EvaluationTest, UncountedKeepsTheCountAndPassesTheTaskCode) {
  app.fw.FunctionCalls = 41;
  const double x[] = {1, 3};
  EXPECT_EQ(EvaluationSequence(app).Uncounted(x, 1), 100 + 20 + 3 + 1000);
  EXPECT_EQ(app.fw.FunctionCalls, 41);
  EXPECT_EQ(nfs, (std::vector<int32_t>{1}));
}

TEST_F(EvaluationTest, PriorPenaltyIsAddedOnlyWhilePriorsAreOn) {
  const double x[] = {1, 5};  // term 0.5 * 2^2 = 2, scaled by CovConstant 2
  EvaluationSequence eval(app);
  EXPECT_EQ(eval.Uncounted(x, 1), 1125);
  app.fw.BayesPriorsOn = "on";
  EXPECT_EQ(eval.Uncounted(x, 1), 1125 + 4);
  EXPECT_EQ(app.fw.PriorPenalty, 4);
}

TEST_F(EvaluationTest, BayesianDividesObjectiveAndPenaltyByTheConstant) {
  const double x[] = {1, 5};
  EvaluationSequence eval(app);
  EXPECT_EQ(eval.Bayesian(x, 1), 1125.0 / 2);
  app.fw.BayesPriorsOn = "on";
  EXPECT_EQ(eval.Bayesian(x, 1), (1125.0 + 4) / 2);
  app.fw.FunctionCalls = 0;
  EXPECT_EQ(eval.BayesianCounted(x), (1125.0 + 4) / 2);
  EXPECT_EQ(app.fw.FunctionCalls, 1);
  // Without the constant there is no posterior: a division by zero.
  app.fw.BayesPriorsOn = "off";
  app.fw.CovConstant = 0;
  EXPECT_THROW(eval.Bayesian(x, 1), rt::DivisionByZeroError);
}

TEST_F(EvaluationTest, InPlaceEvaluatesTheVectorItself) {
  auto& fw = app.fw;
  fw.ParValue(4) = 9;  // the fuse group puts it back to its leader's value
  EXPECT_EQ(EvaluationSequence(app).In_Place(fw.ParValue, 1), 100 + 20 + 3 + 1000);
  EXPECT_EQ(fw.ParValue(4), 1);
}

}  // namespace
}  // namespace ostrivel::testing
