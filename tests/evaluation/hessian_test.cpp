// The Hessian grids: the points evaluated and their order, the progress and
// time texts, the stop request, the Hessian of known functions, and a grid
// the model cannot evaluate.
#include <cmath>

#include "cov_fixture.h"
#include "platform/runtime/format.h"

namespace ostrivel::testing {
namespace {

class HessianTest : public CovFixture {};

// Two free parameters (3 and 7) between fixed ones; 5 follows 3 in a fuse group.
TEST_F(HessianTest, PointsInOrderWithFixedAndFusedParameters) {
  Parameters({0, 0, 10, 0, 10, 0, 20, 0}, {0, 0, 0.5, 0, 0, 0, 2, 0},
             {"~~", "~~", "A", "~~", "A", "~~", "~~", "~~"});
  objective = [](const rt::Array<double>& P) { return P(3) + P(7); };
  Centre();
  std::vector<std::string> points;
  onEvaluate = [&] { points.push_back(Panel(1)); };
  app.fw.FunctionCalls = 41;
  double mean = 0, sd = 0;
  EXPECT_EQ(Evaluate_HessianGrid(app, 0.1, mean, sd, 1, 3), GridOutcome::Done);

  // (1,1,+), (1,1,-), (1,2,+), (1,2,-), (2,2,+), (2,2,-); every call a one-off
  // evaluation that leaves FunctionCalls alone.
  EXPECT_EQ(nfs, std::vector<int32_t>(6, 1));
  EXPECT_EQ(app.fw.FunctionCalls, 41);
  const double x3[] = {10.05, 9.95, 10.05, 9.95, 10, 10};
  const double x7[] = {20, 20, 20.2, 19.8, 20.2, 19.8};
  ASSERT_EQ(vectors.size(), 6u);
  for (std::size_t k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_DOUBLE_EQ(vectors[k][3], x3[k]);
    EXPECT_DOUBLE_EQ(vectors[k][5], x3[k]);  // the follower takes its leader's value
    EXPECT_DOUBLE_EQ(vectors[k][7], x7[k]);
    for (long fixed : {1, 2, 4, 6, 8}) EXPECT_EQ(vectors[k][static_cast<std::size_t>(fixed)], 0);
    EXPECT_EQ(points[k], "Hessian function call " + std::to_string(k + 1) + " of 6");
  }
  EXPECT_DOUBLE_EQ(app.fw.GridValues(1, 1, 1), 30.05);
  EXPECT_DOUBLE_EQ(app.fw.GridValues(1, 2, 2), 29.75);
  EXPECT_DOUBLE_EQ(app.fw.GridValues(2, 2, 2), 29.8);
  EXPECT_EQ(app.fw.CovValues(3), 10);  // the centre is not moved
  EXPECT_EQ(app.fw.ParValue(3), 10);

  // The progress in the pane; the mean and SD over the points and the centre.
  // Differences 0.05 -0.05 0.25 -0.25 0.2 -0.2: mean f0, SD sqrt(0.21 / 7).
  EXPECT_DOUBLE_EQ(mean, 30);
  EXPECT_NEAR(sd, std::sqrt(0.21 / 7), 1e-12);
  EXPECT_EQ(Pane(), "\r\nNow calculating -ln[likelihood] on grid #1\r\n"
                    "Average: 1.5000000E+01; Standard deviation: " +
                        rt::Format(sd / 2, "0.0000000E+00") +
                        "\r\nNow calculating Hessian matrix #1\r\n");
}

TEST_F(HessianTest, TimeEstimateCountsThePointsOfTheGridsToCome) {
  Parameters({1, 1}, {1, 1});
  objective = [](const rt::Array<double>& P) { return P(1) * P(1) + P(2) * P(2); };
  Centre();
  // Each point takes 2 seconds; after the first point 17 of 18 points remain.
  std::vector<std::string> estimates;
  onEvaluate = [&] { ports.timer += 2; };
  ports.onYield = [&] {
    if (!Panel(2).empty() && (estimates.empty() || estimates.back() != Panel(2)))
      estimates.push_back(Panel(2));
  };
  ports.timer = 5000;
  double mean = 0, sd = 0;
  Evaluate_HessianGrid(app, 1, mean, sd, 1, 3);
  ASSERT_FALSE(estimates.empty());
  EXPECT_EQ(estimates.front(), "Estimated time remaining for all three grids (m:s): 0:34");
  // The last grid: after its last point nothing remains.
  app.fw.GridValues.Fill(0);
  Evaluate_HessianGrid(app, 1, mean, sd, 3, 3);
  EXPECT_EQ(Panel(2), "Estimated time remaining for all three grids (m:s): 0:00");
}

TEST_F(HessianTest, TimeTexts) {
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {{125, "2:05"}, {600, "10:00"}, {7, "0:07"}, {0, "0:00"}, {59, "0:59"},
               {3600, "60:00"}, {3661, "61:01"}};
  for (const Case& c : cases) EXPECT_EQ(Remaining_TimeText(c.seconds), c.text) << c.seconds;
}

// The Hessian of known functions on the three default grids, with unequal steps.
TEST_F(HessianTest, HessianOfAQuadraticIsExactOnEveryGrid) {
  Parameters({0.3, -0.7}, {0.25, 0.5});
  objective = [](const rt::Array<double>& P) {
    const double x = P(1), y = P(2);
    return 3 * x * x + 2 * x * y + y * y;
  };
  Centre();
  for (double f : {1.0, 0.1, 0.01}) {
    SCOPED_TRACE(f);
    double mean = 0, sd = 0;
    Evaluate_HessianGrid(app, f, mean, sd, 1, 3);
    ASSERT_TRUE(Build_Hessian(app.fw, f));
    EXPECT_NEAR(app.fw.HessianMatrix(1, 1), 6, 1e-6);
    EXPECT_NEAR(app.fw.HessianMatrix(1, 2), 2, 1e-6);
    EXPECT_NEAR(app.fw.HessianMatrix(2, 1), 2, 1e-6);
    EXPECT_NEAR(app.fw.HessianMatrix(2, 2), 2, 1e-6);
    EXPECT_EQ(app.fw.HessianMatrix(0, 0), 0);
  }
}

// x^4 + x^2 y^2: the differences carry the exact fourth-order terms, so each
// grid's Hessian is known in closed form. Along x (d = f h): 12 x^2 + 2 y^2 +
// 2 d^2; along y: 2 x^2; across: 4 x y + f^2 (h_x^2 + ...) worked out below.
TEST_F(HessianTest, HessianOfAQuarticFollowsTheGridFactor) {
  const double x0 = 1.5, y0 = -0.5, hx = 0.2, hy = 0.4;
  Parameters({x0, y0}, {hx, hy});
  objective = [](const rt::Array<double>& P) {
    const double x = P(1), y = P(2);
    return x * x * x * x + x * x * y * y;
  };
  Centre();
  auto F = [](double x, double y) { return x * x * x * x + x * x * y * y; };
  for (double f : {1.0, 0.1, 0.01}) {
    SCOPED_TRACE(f);
    double mean = 0, sd = 0;
    Evaluate_HessianGrid(app, f, mean, sd, 1, 3);
    ASSERT_TRUE(Build_Hessian(app.fw, f));
    const double dx = f * hx, dy = f * hy, f0 = F(x0, y0);
    const double hxx = 12 * x0 * x0 + 2 * y0 * y0 + 2 * dx * dx;
    const double hyy = 2 * x0 * x0;
    // The pair formula from the closed-form points, independently of the code.
    const double hxy = (F(x0 + dx, y0 + dy) + F(x0 - dx, y0 - dy) - F(x0 + dx, y0) -
                        F(x0 - dx, y0) - F(x0, y0 + dy) - F(x0, y0 - dy) + 2 * f0) /
                       (2 * dx * dy);
    const double tol = 1e-9 / (f * f);
    EXPECT_NEAR(app.fw.HessianMatrix(1, 1), hxx, tol);
    EXPECT_NEAR(app.fw.HessianMatrix(2, 2), hyy, tol);
    EXPECT_NEAR(app.fw.HessianMatrix(1, 2), hxy, tol);
    // At small factors the cross term tends to the true 4 x y.
    if (f == 0.01) {
      EXPECT_NEAR(app.fw.HessianMatrix(1, 2), 4 * x0 * y0, 1e-3);
    }
  }
}

TEST_F(HessianTest, OptimisticSEsEvaluateOnlyTheAxes) {
  Parameters({1, 2, 3}, {0.1, 0.1, 0.1});
  objective = [](const rt::Array<double>& P) {
    return P(1) * P(1) + P(1) * P(2) + 2 * P(2) * P(2) + 3 * P(3) * P(3);
  };
  Centre();
  app.fw.OptimisticSEs = true;
  double mean = 0, sd = 0;
  Evaluate_HessianGrid(app, 1, mean, sd, 1, 3);
  EXPECT_EQ(nfs.size(), 6u);
  EXPECT_EQ(app.fw.GridValues(1, 2, 1), app.fw.ObjValue);
  EXPECT_EQ(app.fw.GridValues(2, 3, 2), app.fw.ObjValue);
  // n = 13: twelve points (the pairs with difference 0) and the centre.
  double s1 = 0;
  for (long a = 1; a <= 3; ++a)
    for (int s = 1; s <= 2; ++s) s1 += app.fw.GridValues(a, a, s) - app.fw.ObjValue;
  EXPECT_NEAR(mean, app.fw.ObjValue + s1 / 13, 1e-12);
  ASSERT_TRUE(Build_Hessian(app.fw, 1));
  EXPECT_NEAR(app.fw.HessianMatrix(1, 1), 2, 1e-9);
  EXPECT_NEAR(app.fw.HessianMatrix(2, 2), 4, 1e-9);
  EXPECT_NEAR(app.fw.HessianMatrix(3, 3), 6, 1e-9);
  EXPECT_EQ(app.fw.HessianMatrix(1, 2), 0);
  EXPECT_EQ(app.fw.HessianMatrix(2, 3), 0);
}

TEST_F(HessianTest, StopAnsweredNoKeepsThePointAndFinishesTheGrid) {
  Parameters({1, 1}, {1, 1});
  objective = [](const rt::Array<double>& P) { return P(1) * P(1) + P(2) * P(2); };
  Centre();
  int calls = 0;
  onEvaluate = [&] {
    if (++calls == 3) data().cmdStop.Click();  // pressed while point 3 is evaluated
  };
  ports.Msg("Covariance calculations",
            "Interrupt received. Do you want to quit calculating this grid?", rt::vbNo);
  double mean = 0, sd = 0;
  EXPECT_EQ(Evaluate_HessianGrid(app, 1, mean, sd, 1, 3), GridOutcome::Done);
  EXPECT_EQ(ports.transcript.back().style, 36);
  EXPECT_EQ(calls, 6);
  EXPECT_FALSE(app.fw.InterruptCovariance);
  EXPECT_TRUE(data().cmdStop.Props().enabled);
  EXPECT_DOUBLE_EQ(app.fw.GridValues(1, 2, 1), 8);
  EXPECT_NE(Pane().find("Average: "), std::string::npos);
}

TEST_F(HessianTest, StopAnsweredYesQuitsTheGridAndTheNextOneRuns) {
  Parameters({1, 1}, {1, 1});
  objective = [](const rt::Array<double>& P) { return P(1) * P(1) + P(2) * P(2); };
  Centre();
  app.fw.CovResults.Fill(7);
  int calls = 0;
  onEvaluate = [&] {
    if (++calls == 2) data().cmdStop.Click();
  };
  ports.Msg("Covariance calculations", rt::vbYes);
  double mean = 0, sd = 0;
  app.fw.GridQuit = "false";
  EXPECT_EQ(Evaluate_HessianGrid(app, 1, mean, sd, 2, 3), GridOutcome::Quit);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(app.fw.GridQuit, "true");
  EXPECT_EQ(mean, -1);
  EXPECT_EQ(sd, -1);
  for (long x = 0; x <= 2; ++x)
    for (long y = 0; y <= 2; ++y) {
      EXPECT_EQ(app.fw.CovResults(x, y, 2), -1);
      EXPECT_EQ(app.fw.CovResults(x, y, 1), 7);  // other grids untouched
    }
  EXPECT_EQ(Pane().find("Average: "), std::string::npos);
  // The next grid starts with its own line and runs to its end.
  app.fw.GridQuit = "false";
  EXPECT_EQ(Evaluate_HessianGrid(app, 1, mean, sd, 3, 3), GridOutcome::Done);
  EXPECT_NE(Pane().find("\r\nNow calculating -ln[likelihood] on grid #3\r\nAverage: "),
            std::string::npos);
}

// A value the model cannot give (an overflow far from the estimates) fails
// that grid with a diagnostic; nothing that is not a number reaches the Hessian.
TEST_F(HessianTest, AGridPointWithoutAFiniteValueFailsTheGrid) {
  struct Case {
    const char* name;
    std::function<double(double)> at;  // the objective at x (centre 1, step 1)
  } cases[] = {
      {"infinite", [](double x) { return x > 1.5 ? HUGE_VAL : x * x; }},
      {"not a number", [](double x) { return x > 1.5 ? std::nan("") : x * x; }},
      {"run-time error", [](double x) -> double {
         if (x > 1.5) throw rt::OverflowError();
         return x * x;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Parameters({1}, {1});
    objective = [&c](const rt::Array<double>& P) { return c.at(P(1)); };
    Centre();
    data().rtbCovData.SetText("");
    app.fw.GridQuit = "false";
    double mean = 0, sd = 0;
    EXPECT_EQ(Evaluate_HessianGrid(app, 1, mean, sd, 1, 3), GridOutcome::Failed);
    EXPECT_EQ(app.fw.GridQuit, "true");
    EXPECT_EQ(mean, -1);
    EXPECT_EQ(app.fw.CovResults(0, 1, 1), -1);
    EXPECT_NE(Pane().find("Sorry, the -ln[likelihood] could not be calculated at Hessian "
                          "function call 1 of grid #1"),
              std::string::npos);
    // A smaller grid stays within reach and gives its Hessian.
    app.fw.GridQuit = "false";
    EXPECT_EQ(Evaluate_HessianGrid(app, 0.1, mean, sd, 2, 3), GridOutcome::Done);
    ASSERT_TRUE(Build_Hessian(app.fw, 0.1));
    EXPECT_NEAR(app.fw.HessianMatrix(1, 1), 2, 1e-9);
  }
}

TEST_F(HessianTest, NoFreeParameterMeansNoPoints) {
  Parameters({1, 2}, {0, 0});
  objective = [](const rt::Array<double>&) { return 5; };
  Centre();
  double mean = 0, sd = 0;
  EXPECT_EQ(Evaluate_HessianGrid(app, 1, mean, sd, 1, 3), GridOutcome::Done);
  EXPECT_TRUE(nfs.empty());
  EXPECT_EQ(mean, 5);
  EXPECT_EQ(sd, 0);
  EXPECT_TRUE(Build_Hessian(app.fw, 1));
  EXPECT_EQ(app.fw.HessianMatrix.UBound(1), 0);
}

}  // namespace
}  // namespace ostrivel::testing
