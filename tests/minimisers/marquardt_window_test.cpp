// The Marquardt progress window and its texts: layout, the per-step text and
// the derivative listing byte for byte, the pause with Next iteration,
// Continue and Interrupt, the final report, closing the window.
#include "marquardt_fixture.h"

namespace ostrivel::testing {
namespace {

class MarquardtWindowTest : public MarquardtFixture {
 protected:
  // Two adjustable parameters (2 and 5 of 5) and their saved derivatives.
  void TwoAdjustable() {
    Marquardt({1, 0.5, 3, 4, -2.25e-3}, {0, 0.1, 0, 0, 0.1});
    app.fw.ParFuse(5) = "B";
    app.fw.ParDescription(2) = "Survival";
    app.fw.ParDescription(5) = "Shape";
    mq().Iterations = 4;
    app.fw.FunctionCalls = 31;
    mq().SavedGradient.ReDim(0, 5);
    mq().SavedHessian.ReDim(0, 5, 0, 5);
    mq().SavedGradient(1) = 1.5;
    mq().SavedGradient(2) = -0.000123456;
    mq().SavedHessian(1, 1) = 12;
    mq().SavedHessian(1, 2) = -3.5e-12;
    mq().SavedHessian(2, 1) = 99;  // the listing reads the upper triangle
    mq().SavedHessian(2, 2) = 250000;
  }
  std::string Pane() { return window().rtbMarquardt.Props().text; }
};

const char* kIterationText =
    "\r\n"
    "Note: 4 iterations and 31 function calls\r\n"
    "\r\n"
    "Current Min> 120.500000     Last Min> 121.000000     Rel TC> 4.1322E-03\r\n"
    "\r\n"
    "Current minimum found at these 2 adjusted parameter values: \r\n"
    "\r\n"
    "    002)  5.0000000E-01  ~~  Survival\r\n"
    "    005) -2.2500000E-03   B  Shape\r\n"
    "\r\n";

const char* kListing =
    "\r\n"
    "1st & 2nd partial derivatives of the objective function wrt to the previous parameter "
    "estimates:\r\n"
    "\r\n"
    "Numerical 1st derivative wrt Parameter      002)  1.50000E+00\r\n"
    "Numerical 2nd derivative wrt Parameters 002,002)  1.20000E+01\r\n"
    "Numerical 2nd derivative wrt Parameters 002,005) -3.50000E-12\r\n"
    "Numerical 1st derivative wrt Parameter      005) -1.23456E-04\r\n"
    "Numerical 2nd derivative wrt Parameters 005,005)  2.50000E+05\r\n";

TEST_F(MarquardtWindowTest, IterationTextByteForByte) {
  TwoAdjustable();
  app.fw.ConvergenceTC = -1e-6;
  double Fn = 120.5, Fp = 121;
  Show_MarquardtIteration(app, mq(), Fn, Fp);
  EXPECT_EQ(Pane(), kIterationText);
  EXPECT_EQ(app.fw.NumFormat, "0.0000000E+00");
  EXPECT_FALSE(window().cmdIteration.Visible());

  // An absolute tolerance (or 0) prints the difference; a previous objective
  // of 0 has no relative figure.
  app.fw.ConvergenceTC = 0;
  Show_MarquardtIteration(app, mq(), Fn, Fp);
  EXPECT_NE(Pane().find(" Last Min> 121.000000     Abs TC> 5.0000E-01\r\n"), std::string::npos);
  app.fw.ConvergenceTC = -1e-6;
  double zero = 0;
  Show_MarquardtIteration(app, mq(), Fn, zero);
  EXPECT_NE(Pane().find(" Last Min> 0.000000     Rel TC> undefined\r\n"), std::string::npos);
}

TEST_F(MarquardtWindowTest, DerivativeListingByteForByte) {
  TwoAdjustable();
  const long y = ports.yields;
  EXPECT_EQ(Marquardt_DerivativeListing(app, mq()), kListing);
  EXPECT_EQ(ports.yields - y, 3);  // one per second-derivative line
  app.fw.DerivMode = "A";
  std::string analytical = kListing;
  for (std::size_t i; (i = analytical.find("Numerical")) != std::string::npos;)
    analytical.replace(i, 9, "Analytical");
  EXPECT_EQ(Marquardt_DerivativeListing(app, mq()), analytical);
  app.fw.DerivMode = "";
  EXPECT_EQ(Marquardt_DerivativeListing(app, mq()),
            "\r\n1st & 2nd partial derivatives of the objective function wrt to the previous "
            "parameter estimates:\r\n\r\n");
}

// Paused: the step's text with the listing, both buttons shown; Next
// iteration releases it and it pauses again next time; Continue releases it
// for good; Interrupt releases it and no later step pauses.
TEST_F(MarquardtWindowTest, PauseNextContinueAndInterrupt) {
  TwoAdjustable();
  app.fw.ConvergenceTC = -1e-6;
  app.fw.MarquardtPause = "yes";
  double Fn = 120.5, Fp = 121;
  struct Case {
    const char* name;
    rt::Control frmMarquardt::*button;
    std::string pauseAfter;
    bool interrupt;
  } cases[] = {
      {"next iteration", &frmMarquardt::cmdIteration, "yes", false},
      {"continue", &frmMarquardt::cmdContinue, "no", false},
      {"interrupt", &frmMarquardt::cmdStop, "no", true},
  };
  window().SearchRunning = true;  // as during a run
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.fw.MarquardtPause = "yes";
    app.fw.InterruptMarquardt = false;
    window().cmdStop.SetEnabled(true);
    int waits = 0;
    ports.onWait = [&] {
      ++waits;
      EXPECT_EQ(app.fw.MarquardtProceed, 0);
      EXPECT_TRUE(window().cmdIteration.Visible());
      EXPECT_TRUE(window().cmdIteration.Enabled());
      EXPECT_TRUE(window().cmdContinue.Visible());
      EXPECT_EQ(Pane(), std::string(kIterationText) + kListing);
      EXPECT_EQ(Panel(1), "");
      (window().*c.button).Click();
    };
    Show_MarquardtIteration(app, mq(), Fn, Fp);
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(app.fw.MarquardtProceed, 1);
    EXPECT_EQ(app.fw.MarquardtPause, c.pauseAfter);
    EXPECT_FALSE(window().cmdIteration.Visible());
    EXPECT_FALSE(window().cmdContinue.Enabled());
    EXPECT_EQ(app.fw.InterruptMarquardt, c.interrupt);
    if (c.interrupt) {
      EXPECT_FALSE(window().cmdStop.Enabled());
      EXPECT_EQ(Panel(2), "Interrupt pending...");
    }
    // The next step: pauses again only after Next iteration.
    waits = 0;
    ports.onWait = [&] {
      ++waits;
      window().cmdContinue.Click();
    };
    Show_MarquardtIteration(app, mq(), Fn, Fp);
    EXPECT_EQ(waits, c.pauseAfter == "yes" ? 1 : 0);
  }
}

TEST_F(MarquardtWindowTest, NoPauseInMaximumLikelihoodModeOrWithAnInterruptPending) {
  TwoAdjustable();
  ports.onWait = [] { ADD_FAILURE() << "paused"; };
  app.fw.MarquardtPause = "yes";
  app.fw.InterruptMarquardt = true;
  double Fn = 1, Fp = 2;
  Show_MarquardtIteration(app, mq(), Fn, Fp);
  EXPECT_EQ(Pane().find("partial derivatives"), std::string::npos);
  app.fw.InterruptMarquardt = false;
  app.fw.MLModeOn = "on";
  app.fw.ProfilePoint = 12;
  app.fw.NProfilePoints = 101;
  app.fw.ProfiledPar = 5;
  Show_MarquardtIteration(app, mq(), Fn, Fp);
  EXPECT_EQ(Panel(1),
            "Calculating profile point 12 of 101, Value of parameter # 5 which is being "
            "profiled is: -2.2500E-03");
}

// Closing the paused window releases the search, which runs on without pausing.
TEST_F(MarquardtWindowTest, ClosingThePausedWindowReleasesTheSearch) {
  TwoAdjustable();
  app.fw.MarquardtPause = "yes";
  app.fw.MarquardtRunning = true;
  app.UnloadForm<frmMenu>();  // closed while an operation runs
  ports.onWait = [&] { window().Unload(); };
  double Fn = 1, Fp = 2;
  Show_MarquardtIteration(app, mq(), Fn, Fp);
  EXPECT_EQ(app.fw.MarquardtPause, "no");
  EXPECT_EQ(app.fw.MarquardtProceed, 1);
  EXPECT_FALSE(app.IsLoaded<frmMenu>());  // a run is in progress: the menu stays closed
  app.fw.MarquardtRunning = false;
  window().Load();
  window().Unload();
  EXPECT_TRUE(app.IsLoaded<frmMenu>());
}

TEST_F(MarquardtWindowTest, FinalReportWithTheListingThenTheMessage) {
  TwoAdjustable();
  app.fw.MarquardtPause = "yes";
  app.fw.InterruptMarquardt = false;
  app.Form<frmMain>().stbMain5.SetPanel(2, "x");
  ports.Msg("Marquardt minimum", "Minimum found using Marquardt!", rt::vbOK);
  double F = -12.25;
  Show_MarquardtResult(app, mq(), F);
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(ports.transcript.back().style, 64);
  EXPECT_EQ(Pane(), std::string("\r\n"
                                "Minimum of -12.250000 found at these 2 adjusted parameter "
                                "values:\r\n"
                                "\r\n"
                                "    002)  5.0000000E-01  ~~  Survival\r\n"
                                "    005) -2.2500000E-03   B  Shape\r\n"
                                "\r\n"
                                "This result required 4 iterations and 31 function calls\r\n") +
                        kListing);
  EXPECT_EQ(app.fw.MarquardtPause, "no");
  EXPECT_EQ(app.fw.MarquardtProceed, 1);
  EXPECT_EQ(Panel(2), "");

  // Without the pause: no listing; in the bootstrap: no message.
  app.fw.InBootstrap = true;
  ports.transcript.clear();
  Show_MarquardtResult(app, mq(), F);
  EXPECT_TRUE(ports.transcript.empty());
  EXPECT_EQ(Pane().find("partial derivatives"), std::string::npos);
}

TEST_F(MarquardtWindowTest, LayoutAtLoadAndOnResize) {
  TwoAdjustable();
  frmMarquardt& w = window();
  w.Load();
  EXPECT_EQ(w.LeftState(), 500);
  EXPECT_EQ(w.TopState(), 500);
  EXPECT_EQ(w.WidthState(), 14000);
  const long h = w.HeightState();
  EXPECT_EQ(w.cmdStop.Width(), 14000);
  EXPECT_EQ(w.cmdStop.Props().caption, "&Interrupt");
  EXPECT_EQ(w.cmdStop.Props().toolTip, "Click here to interrupt the current minimization");
  EXPECT_EQ(w.rtbMarquardt.Width(), 13880);
  EXPECT_EQ(w.rtbMarquardt.Top(), 360);
  EXPECT_EQ(w.rtbMarquardt.Height(), h - 375 - 400);
  EXPECT_EQ(w.rtbMarquardt.Props().fontName, "Courier New");
  EXPECT_EQ(w.rtbMarquardt.Props().fontSize, 10);
  for (rt::Control* c : {&w.cmdIteration, &w.cmdContinue}) {
    EXPECT_FALSE(c->Visible());
    EXPECT_FALSE(c->Enabled());
    EXPECT_EQ(c->Left(), 11000);
  }
  EXPECT_EQ(w.cmdIteration.Top(), 800);
  EXPECT_EQ(w.cmdContinue.Top(), 1400);
  EXPECT_EQ(w.cmdIteration.Props().caption, "&Next iteration");
  EXPECT_EQ(w.cmdContinue.Props().caption, "&Continue");
  w.HostResized(9000, 5000);
  EXPECT_EQ(w.cmdStop.Width(), 9000);
  EXPECT_EQ(w.rtbMarquardt.Width(), 8880);
  EXPECT_EQ(w.rtbMarquardt.Height(), 5000 - 375 - 400);
  w.HostResized(9000, 700);  // too low: the pane keeps its height
  EXPECT_EQ(w.rtbMarquardt.Height(), 5000 - 375 - 400);

  for (int n : {25, 26}) {
    Marquardt(std::vector<double>(static_cast<std::size_t>(n), 1),
              std::vector<double>(static_cast<std::size_t>(n), 1));
    w.Unload();
    w.Load();
    EXPECT_EQ(w.rtbMarquardt.Props().fontSize, n < 26 ? 10 : 8) << n;
  }
}

// ---------------------------------------------------------------- the axial search

TEST_F(MarquardtWindowTest, ProbeRules) {
  struct Case {
    double F, Fb, tc;
    bool better;
  } cases[] = {
      {99.995, 100, 0.01, false}, {99.98, 100, 0.01, true},
      {199.99, 200, -0.0001, false}, {199.97, 200, -0.0001, true},
      {99, 100, 0, false},            {101, 100, 0.01, false},
      // A reference of 0: any lower value is a relative change beyond every tolerance.
      {-1e-300, 0, -0.5, true},        {0, 0, -0.5, false},
      // A negative reference: the change is taken of its size.
      {-200.03, -200, -0.0001, true},  {-200.01, -200, -0.0001, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Marquardt_ProbeBetter(c.F, c.Fb, c.tc), c.better) << c.F << " " << c.Fb << " " << c.tc;
  // The tolerance test of an accepted step: strict for absolute, not for relative.
  EXPECT_FALSE(Marquardt_Converged(99, 100, 1));
  EXPECT_TRUE(Marquardt_Converged(99.5, 100, 1));
  EXPECT_TRUE(Marquardt_Converged(99, 100, -0.01));
  EXPECT_FALSE(Marquardt_Converged(98.9, 100, -0.01));
  EXPECT_FALSE(Marquardt_Converged(99, 100, 0));
  EXPECT_TRUE(Marquardt_Converged(0, 0, -1e-6));  // nothing changed
  EXPECT_FALSE(Marquardt_Converged(-1e-12, 0, -1e-6));
}

// Probes of parameters 2 and 5 (of 6; 4 has step 0) beat the reference; the
// lowest wins and only its parameter moves.
TEST_F(MarquardtWindowTest, AxialSearch) {
  struct Case {
    const char* name;
    double low2, low5;  // objectives of parameter 2's plus probe and 5's minus probe
    long moved;
    double by;
    std::string panel4;
  } cases[] = {
      {"parameter 5's minus probe lowest", 90, 80, 5, -0.1 * 0.5, "5"},
      {"parameter 2's plus probe lowest", 70, 80, 2, 0.1 * 2, "2"},
      {"none better", 100, 100, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Marquardt({1, 2, 3, 4, 5, 6}, {1, 2, 1, 0, 0.5, 1});
    app.fw.ConvergenceTC = 0.01;
    for (long i = 1; i <= 6; ++i) app.fw.MarquardtTrial(i) = app.fw.ParValue(i);
    keepVectors = true;
    vectors.clear();
    nfs.clear();
    std::vector<std::string> panels3;
    std::vector<std::string> panels4;
    objective = [&](const rt::Array<double>& P) {
      if (P(2) > 2) return c.low2;
      if (P(5) < 5) return c.low5;
      return 100.0;
    };
    ports.onYield = [&] {
      panels3.push_back(Panel(3));
      panels4.push_back(Panel(4));
    };
    double reference = 100;
    bool improved = false;
    const long calls = app.fw.FunctionCalls;
    Search_MarquardtAxes(app, reference, improved);
    EXPECT_EQ(improved, c.moved != 0);
    ASSERT_EQ(vectors.size(), 10u);  // 2 x 5 parameters with a step
    for (int32_t nf : nfs) EXPECT_EQ(nf, 1);
    EXPECT_EQ(app.fw.FunctionCalls, calls);
    // In order of parameter number, plus before minus, one parameter moved each.
    const long probed[] = {1, 2, 3, 5, 6};
    for (std::size_t k = 0; k < 10; ++k) {
      const long p = probed[k / 2];
      const double d = (k % 2 ? -1 : 1) * 0.1 * app.fw.ParStep(p);
      for (long i = 1; i <= 6; ++i)
        EXPECT_DOUBLE_EQ(vectors[k][static_cast<std::size_t>(i)], i == p ? i + d : i) << k;
      EXPECT_EQ(panels3[k], "Axial function call " + std::to_string(k + 1) + " of 10");
    }
    EXPECT_EQ(Panel(3), "");
    // Panel 4 names the best axis known at each better probe: after both.
    const std::string named =
        c.panel4.empty() ? "" : "Last failure of convergence verification caused by parameter # " + c.panel4;
    EXPECT_EQ(Panel(4), named);
    for (long i = 1; i <= 6; ++i) {
      const double expected = i == c.moved ? i + c.by : i;
      EXPECT_DOUBLE_EQ(app.fw.ParValue(i), expected) << i;
      EXPECT_DOUBLE_EQ(app.fw.MarquardtTrial(i), expected) << i;
    }
    EXPECT_EQ(reference, c.moved ? std::min(c.low2, c.low5) : 100);
  }
}

}  // namespace
}  // namespace ostrivel::testing

namespace ostrivel::testing {
namespace {

// Between runs the window stays open with its result; its stop button then
// has nothing to interrupt.
TEST_F(MarquardtWindowTest, TheStopButtonDoesNothingBetweenRuns) {
  objective = Rosenbrock;
  Marquardt({-1.2, 1}, {0.1, 0.1});
  app.fw.MaxIterations = 2;
  ports.Msg("Marquart minimization stopped", rt::vbOK);
  RunMarquardt();
  ASSERT_TRUE(window().cmdStop.Enabled());
  window().cmdStop.Click();
  EXPECT_FALSE(app.fw.InterruptMarquardt);
  EXPECT_EQ(Panel(2), "");
  EXPECT_TRUE(window().cmdStop.Enabled());
}

}  // namespace
}  // namespace ostrivel::testing
