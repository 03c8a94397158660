// The prior profile: its questions and answers, the domain of each family,
// the tabulation and the report, with a stand-in integration.
#include "fixture.h"

#include <cmath>

#include "priors/frmPriorDists.h"

namespace ostrivel::testing {
namespace {

class ProfileTest : public PriorsFixture {
 protected:
  // Each ProfileTest has four parameters with frmSetPriors showing. IntegrateProfile is set to a
  // lambda that records its arguments and the form's state. The lambda then fills the cumulative
  // column with k/N, the density with 0.25 and the Gaussian column with 0.125.
  ProfileTest() {
    Initialised(4);
    setting().Show();
    setting().IntegrateProfile = [this](double& EV, double& D, double& SE, int16_t mode,
                                        double step) {
      auto& fw = app.fw;
      ++integrations;
      modeIndex = mode;
      pointStep = step;
      // These are captured during the call, to show the menu and PriorPlotOn while the integration
      // runs.
      menusDuring = setting().mnuProfile.Props().enabled;
      plotOnDuring = fw.PriorPlotOn.IsOn() ? "on" : "off";
      // Index 0 is unused, so the lambda fills indices 1 to NProfilePoints.
      fw.ProfileCumulative.ReDim(0, fw.NProfilePoints);
      for (long k = 1; k <= fw.NProfilePoints; ++k) {
        fw.ProfileCumulative(k) = static_cast<double>(k) / fw.NProfilePoints;
        fw.ProfileDistribution(k) = 0.25;
        fw.ProfileGaussian(k) = 0.125;
      }
      EV = 1;
      SE = 0.5;
      // D is the profiled estimate minus EV = 1. For an N(0,1) prior the estimate is 0, so D = -1,
      // and the report's Percent Diff is -1/1 × 100 = -100.
      D = fw.ProfiledEstimate - EV;
    };
  }
  // Runs the dialogue with the parameter and points answers given.
  void Run(const std::string& parameter, const std::string& points) {
    // The dialogue runs in this order: two messages, the parameter question, then the points
    // question.
    ports.Msg("Evaluation of prior distributions", rt::vbOK)
        .Msg("Evaluation of prior distributions", rt::vbOK)
        .Input("Evaluation of prior distributions", parameter)
        .Input("Evaluation of prior distributions", points);
    setting().mnuProfile.Click();
  }
  std::vector<double> Values() {
    std::vector<double> v;
    // The framework array is 1-based; the returned vector is 0-based.
    for (long k = 1; k <= app.fw.NProfilePoints; ++k) v.push_back(app.fw.ProfileParValues(k));
    return v;
  }
  int integrations = 0;
  int16_t modeIndex = 0;
  double pointStep = 0;
  bool menusDuring = true;
  std::string plotOnDuring;
};

TEST_F(ProfileTest, PointsAnswers) {
  SetPrior(2, "N", 10, 2);
  struct Case {
    std::vector<std::string> answers;
    long points;
  } cases[] = {{{"0"}, 101},   {{"1"}, 3},       {{"2"}, 3},       {{"4"}, 5},
               {{"1001"}, 1001}, {{"1002", "-1", "7"}, 7}, {{"abc"}, 101}};
  // 0 and "abc" give 101 points. A count below 3 becomes 3, and an even count goes up by one, so 4
  // gives 5. 1001 is the largest accepted; 1002 and -1 are asked again until 7 is given.
  for (const auto& c : cases) {
    ports.Msg("", rt::vbOK).Msg("", rt::vbOK).Input("", "2");
    for (const auto& a : c.answers) ports.Input("", a);
    setting().mnuProfile.Click();
    EXPECT_EQ(app.fw.NProfilePoints, c.points) << c.answers.front();
  }
}

TEST_F(ProfileTest, ParameterAnswers) {
  for (long i = 1; i <= 4; ++i) SetPrior(i, "N", 0, 1);
  struct Case {
    std::vector<std::string> answers;
    long parameter;
  } cases[] = {{{"abc", "1"}, 1}, {{"2.5"}, 2}, {{"3.5"}, 4}, {{"5", "0", "3"}, 3}};
  for (const auto& c : cases) {
    ports.Msg("", rt::vbOK).Msg("", rt::vbOK);
    for (const auto& a : c.answers) ports.Input("", a);
    // Each run ends with the points answer.
    ports.Input("", "3");
    setting().mnuProfile.Click();
    EXPECT_EQ(app.fw.ProfiledPar, c.parameter) << c.answers.front();
  }
}

TEST_F(ProfileTest, TheQuestionsTheirPlacesAndTheProposedParameter) {
  SetPrior(3, "N", 0, 1);
  setting().grdSetPriors.UserMouseDown(4, 1);  // parameter 3
  Run("3", "5");
  const auto& t = ports.transcript;
  EXPECT_EQ(t[0].style, 65);
  EXPECT_EQ(t[0].text,
            "This routine will create a series of plots to evaluate prior distributions.\r\n"
            "If the prior distribution is uniform-unbounded (U) no plots will be generated.\r\n"
            "First choose the parameter to be profiled, then the number of data points.\r\n"
            "This routine uses the moments (mean and SD) to set the domain of the parameter.");
  EXPECT_EQ(t[1].style, 64);
  EXPECT_EQ(t[1].text.substr(0, 50), "Choose plot 1 to get a likelihood profile plot. \r\n");
  EXPECT_EQ(t[2].text, "Choose the parameter number to be profiled.\r\n(0 < parameter # <= 4)");
  EXPECT_EQ(t[2].left, 2000);
  EXPECT_EQ(t[3].text, "Choose the number of x-y data points per plot.\r\n(0 <= # points <= 1001)");
  EXPECT_EQ(t[3].left, 5000);
  EXPECT_EQ(t[3].top, 2000);
  EXPECT_EQ(integrations, 1);
  EXPECT_EQ(ports.beeps, 1);  // the table is done
  EXPECT_FALSE(menusDuring);  // not re-entrant
  EXPECT_EQ(plotOnDuring, "on");
  EXPECT_TRUE(setting().mnuProfile.Props().enabled);
  // The plot switch is on during the integration and off afterwards, and the profile menu is
  // enabled again.
  EXPECT_EQ(app.fw.PriorPlotOn, "off");
}

TEST_F(ProfileTest, CancelEmptyAnswersAndAUniformPrior) {
  ports.Msg("", rt::vbCancel);
  setting().mnuProfile.Click();
  // Cancelling at the first message ends the command before any question is asked.
  EXPECT_EQ(integrations, 0);
  // Empty parameter answer: back to the first message; a "U" prior: its message.
  ports.Msg("", rt::vbOK).Msg("", rt::vbOK).Input("", "")
      .Msg("", rt::vbOK).Msg("", rt::vbOK).Input("", "1")
      .Msg("Evaluation of prior distributions",
           "There is nothing to plot when the prior distribution is uniform-unbounded", rt::vbOK)
      .Msg("", rt::vbCancel);
  setting().mnuProfile.Click();
  EXPECT_EQ(integrations, 0);
  // A U prior never reaches the integration. After its message the dialogue starts again, and
  // cancelling there leaves the plot switch off and Finish enabled.
  EXPECT_EQ(app.fw.PriorPlotOn, "off");
  EXPECT_TRUE(setting().mnuFinish.Props().enabled);
}

TEST_F(ProfileTest, DomainsByFamily) {
  struct Case {
    PriorTerms prior;
    double first, last, step;
    long mode;  // the index of the lowest term
  } cases[] = {
      {{"N", 10, 2, "Unused", "Unused"}, 0, 20, 0.2, 51},
      {{"G", 2, 1, "Unused", "Unused"}, 1E-6, 7 + 1E-6, 0.07, 22},
      {{"E", 2, 2, "Unused", "Unused"}, 0, 20, 0.2, 1},
      {{"B", 0.5, 0.1, "Unused", "Unused"}, 1E-6, 0.999999, 0.01, 51},
      {{"S", 0, 0, "Unused", "Unused"}, -5, 5, 0.1, 51},
      {{"D", -2, 0, "Unused", "Unused"}, -4, 0, 0.04, 1},
      {{"T", 0, 0.1, "1", "0.1"}, -0.3, 1.3, 0.016, 51},
  };
  // N(10,2) spans the mean ± 5 SD, from 0 to 20, with step 20/100 = 0.2 and point 51 in the
  // middle. E(2,2) runs from 0 to 20, with point 1 lowest. T(0,0.1,1,0.1) runs from the left foot
  // minus 3 SD to the right foot plus 3 SD, -0.3 to 1.3, with step 1.6/100 = 0.016.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prior.type);
    Store_Prior(app, 2, c.prior);
    Run("2", "101");
    const auto v = Values();
    ASSERT_EQ(v.size(), 101u);
    EXPECT_NEAR(v.front(), c.first, 1E-12);
    EXPECT_NEAR(v.back(), c.last, 1E-12);
    EXPECT_NEAR(pointStep, c.step, 1E-12);
    EXPECT_NEAR(v[50] - v[49], c.step, 1E-12);
    // The mode index handed to the integration must be the point where ProfiledEstimate lies.
    EXPECT_EQ(modeIndex, c.mode);
    EXPECT_EQ(app.fw.ProfiledEstimate, v[static_cast<std::size_t>(c.mode - 1)]);
  }
  // The Gaussian's middle point lies exactly on its mean.
  Store_Prior(app, 2, {"N", 10, 2, "Unused", "Unused"});
  Run("2", "101");
  EXPECT_EQ(app.fw.ProfileParValues(51), 10);
  EXPECT_EQ(app.fw.ProfileLikelihood(51), 0);
  EXPECT_DOUBLE_EQ(app.fw.ProfileLikelihood(1), 12.5);  // 0.5 x 5^2
}

TEST_F(ProfileTest, TheProgressTextAndTheProfileLeftBehind) {
  SetPrior(3, "B", 0.5, 0.1);
  std::vector<std::string> panels;
  // onYield runs each time the command yields, so every progress text on the panel is collected.
  ports.onYield = [&] { panels.push_back(main().stbMain5.Props().panels[0]); };
  Run("3", "5");
  ASSERT_GE(panels.size(), 5u);
  // For B(0.5,0.1) the step is about 0.25 from 1E-6, so point 2 is shown as 2.5000E-01.
  EXPECT_NE(std::find(panels.begin(), panels.end(),
                      "Calculating profile point 2 of 5, Value of parameter # 3 which is "
                      "being profiled is: 2.5000E-01"),
            panels.end());
  EXPECT_EQ(app.fw.ProfiledPar, 3);
  EXPECT_EQ(app.fw.NProfilePoints, 5);
}

TEST_F(ProfileTest, TheReportLineByLine) {
  SetPrior(1, "N", 0, 1);
  Run("1", "3");  // values -5, 0, 5
  const std::string text = app.Form<frmPriorDists>().rtbPriorDists.Text();
  // Cumulative is k/3 and Attenuated is 1 minus it. -ln[L] is 0.5 × 5² at both ends, and Max
  // Likelihood is the value where -ln[L] is lowest.
  EXPECT_EQ(text,
            "Bayesian prior distribution data\r\n"
            "\r\n"
            "  Point       Value         -ln[L]           PDF        Cumulative     Attenuated  "
            "   Normal PDF\r\n"
            "    1    -5.0000E+000    1.2500E+001    2.5000E-001    3.3333E-001    "
            "6.6667E-001    1.2500E-001   \r\n"
            "    2     0.0000E+000    0.0000E+000    2.5000E-001    6.6667E-001    "
            "3.3333E-001    1.2500E-001   \r\n"
            "    3     5.0000E+000    1.2500E+001    2.5000E-001    1.0000E+000    "
            "0.0000E+000    1.2500E-001   \r\n"
            "\r\n"
            "Max Likelihood:  0.0000E+000   \r\n"
            "Expected Value:  1.0000E+000   \r\n"
            "Estimated Diff: -1.0000E+000   \r\n"
            "Percent Diff:   -1.0000E+002   \r\n"
            "Estimated SE:    5.0000E-001   \r\n");
  // The report leaves NumFormat set to its value format, which ends in three spaces.
  EXPECT_EQ(app.fw.NumFormat, "0.0000E+000   ");
  auto& f = app.Form<frmPriorDists>();
  EXPECT_EQ(f.CaptionState(), "Prior distribution statistics");
  EXPECT_EQ(f.cmdSavePriorDists.Caption(), "&Save Bayesian prior distribution data as...");
}

TEST_F(ProfileTest, ReportOfManyPointsAndAZeroExpectedValue) {
  SetPrior(1, "N", 0, 1);
  Run("1", "101");
  std::string text = app.Form<frmPriorDists>().rtbPriorDists.Text();
  std::vector<std::string> lines;
  // The text is split at each \r\n; any tail without one is dropped.
  for (std::size_t s = 0, k; (k = text.find("\r\n", s)) != std::string::npos; s = k + 2)
    lines.push_back(text.substr(s, k - s));
  ASSERT_EQ(lines.size(), 110u);
  for (std::size_t i = 3; i < 104; ++i) EXPECT_EQ(lines[i].size(), 99u) << i;

  app.fw.NProfilePoints = 1;
  // With all four figures 0, Percent Diff is reported as undefined instead of being computed.
  EXPECT_NE(PriorDists_Text(app, 0, 0, 0, 0).find("Percent Diff:         undefined\r\n"),
            std::string::npos);
}

TEST_F(ProfileTest, SavedTwiceWithTwoHeaders) {
  SetPrior(1, "N", 0, 1);
  Run("1", "3");
  auto& f = app.Form<frmPriorDists>();
  const std::string text = f.rtbPriorDists.Text();
  // One dialog answer is queued per click. The first save leaves its header in the report text, so
  // b.pdp holds both headers, newest first, above the report.
  ports.Save(Path("a.pdp")).Save(Path("b.pdp"));
  f.cmdSavePriorDists.Click();
  f.cmdSavePriorDists.Click();
  const auto& d = ports.transcript.back().dialog;
  EXPECT_EQ(d.title, "Save Bayesian prior values in...");
  EXPECT_EQ(d.filter, "All files (*.*)|*.*|Bayesian prior distribution files (*.pdp)|*.pdp");
  EXPECT_EQ(d.fileName, "12140905.pdp");
  EXPECT_EQ(Read(Path("b.pdp")), "Originally saved with the file name: " + Path("b.pdp") +
                                     "\r\n\r\nOriginally saved with the file name: " +
                                     Path("a.pdp") + "\r\n\r\n" + text);
  main().stbMain5.SetPanel(1, "Calculating profile point 3 of 3");
  f.Unload();
  // Unloading the report clears the progress panel.
  EXPECT_EQ(main().stbMain5.Props().panels[0], "");
}

// The distribution plot gets the profile with the prior's series name switch on.
struct FakePlots final : PlotsService {
  int calls = 0;
  int16_t n = 0;
  std::string priorPlotOn;
  double ev = 0, estimate = 0;
  // This records only the point count, EV, the estimate and PriorPlotOn; the arrays and titles are
  // ignored.
  void Setup_DistPlot(const rt::Array<double>&, double e, double, double est, double,
                      int16_t points, const rt::Array<double>&, const rt::Array<double>&,
                      const rt::Array<double>&, const rt::Array<double>&,
                      const rt::Array<double>&, const rt::Array<double>&,
                      const std::string& PriorPlotOn, const std::string&,
                      const std::string&) override {
    ++calls;
    n = points;
    ev = e;
    estimate = est;
    priorPlotOn = PriorPlotOn;
  }
  bool Show_XYPlot(const rt::Array2<double>&, const rt::Array<double>&,
                   const rt::Array<double>&, const std::string&,
                   const rt::Array<std::string>&, double&, double&, double,
                   const std::string&, double&, double&) override {
    return true;
  }
  void Plot_Bivariate(const rt::Array<double>&, const rt::Array<double>&,
                      const rt::Array2<double>&, double, int16_t, int16_t, int16_t, int16_t,
                      double, double) override {}
};

TEST_F(ProfileTest, TheDistributionPlotShowsThePrior) {
  auto plots = std::make_unique<FakePlots>();
  FakePlots& fake = *plots;
  // app.services.plots takes ownership, and fake keeps a reference so its records can be read
  // afterwards.
  app.services.plots = std::move(plots);
  SetPrior(2, "N", 10, 2);
  Run("2", "11");
  EXPECT_EQ(fake.calls, 1);
  EXPECT_EQ(fake.n, 11);
  EXPECT_EQ(fake.priorPlotOn, "on");
  EXPECT_EQ(fake.ev, 1);
  // ev 1 comes from the lambda's EV; the estimate 10 is the Gaussian's middle point.
  EXPECT_EQ(fake.estimate, 10);
}

TEST_F(ProfileTest, WithoutTheIntegrationTheCommandSaysSo) {
  // With no IntegrateProfile set, the command stops after its first message and says the
  // integration is not available.
  setting().IntegrateProfile = nullptr;
  ports.Msg("Evaluation of prior distributions", rt::vbOK);
  setting().mnuProfile.Click();
  EXPECT_NE(LastMessage().text.find("not available"), std::string::npos);
}

}  // namespace
}  // namespace ostrivel::testing

namespace ostrivel::testing {
namespace {

// With the evaluations' profile integration: a Gaussian prior of mean 10 and
// SD 2 over mean +- 5 SD has (to Simpson's accuracy) its mean at 10 and its SD
// at 2; the mode is the middle point, so the difference is 0.
class RealProfileTest : public PriorsFixture {};

TEST_F(RealProfileTest, AGaussianPriorComesBackWithItsMoments) {
  Initialised(2);
  SetPrior(2, "N", 10, 2);
  // No IntegrateProfile is assigned here, so the form runs its own integration.
  setting().Show();
  ports.Msg("", rt::vbOK).Msg("", rt::vbOK).Input("", "2").Input("", "101");
  setting().mnuProfile.Click();
  const std::string text = app.Form<frmPriorDists>().rtbPriorDists.Text();
  EXPECT_NE(text.find("Max Likelihood:  1.0000E+001   \r\n"
                      "Expected Value:  1.0000E+001   \r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Estimated SE:    2.0000E+000   \r\n"), std::string::npos) << text;
  // Mean ± 5 SD holds nearly all of the mass, so the last cumulative value is 1 to within 1E-6.
  EXPECT_NEAR(app.fw.ProfileCumulative(101), 1, 1E-6);
  EXPECT_EQ(app.fw.ProfileLikelihood(51), 0);
}

}  // namespace
}  // namespace ostrivel::testing
