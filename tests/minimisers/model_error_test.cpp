// A model that fails with a run-time error during an evaluation: the one
// function call and the Simplex search stop, say why, give the menu back and
// leave the parameter set as it was before the operation.
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/top_level.h"
#include "fixture.h"
#include "minimisers/frmOneFunction.h"

namespace ostrivel::testing {
namespace {

using Raise = std::function<void()>;

const Raise kOverflow = [] { throw rt::OverflowError(); };
const Raise kDivision = [] { throw rt::DivisionByZeroError(); };
const Raise kInvalid = [] { throw rt::InvalidCallError(); };

class ModelErrorTest : public MinimiserFixture {
 protected:
  // As after initialisation and loading algorithm data: the menu shows every operation.
  void Ready() {
    app.Form<frmMain>().InitializeAlready = true;
    app.fw.AlgFileName = "test.alg";
    app.Form<frmMenu>().Unload();
    app.Form<frmMenu>().Show();
  }
  std::vector<double> Values() {
    std::vector<double> v;
    for (long i = 1; i <= app.fw.NPar; ++i) v.push_back(app.fw.ParValue(i));
    return v;
  }
  // The text of the last message box shown.
  std::string LastText() { return ports.transcript.empty() ? "" : ports.transcript.back().text; }
  // The bowl until `when` says the model fails, then the error `raise` throws.
  void FailWhen(std::function<bool()> when, Raise raise) {
    objective = [this, when, raise](const rt::Array<double>& P) {
      if (when()) raise();
      return Bowl(P);
    };
  }
};

TEST_F(ModelErrorTest, TheSimplexStopsWhereverTheModelFailsAndKeepsTheParameterSet) {
  struct Case {
    const char* name;
    // When the model fails: at this evaluation, or (0) while the verification probes.
    long call;
    Raise raise;
    const char* cause;
  } cases[] = {
      {"first vertex", 1, kOverflow, "run-time error 6 (Overflow) during the Simplex minimization"},
      {"building", 3, kDivision, "a division by zero"},
      {"iterating", 25, kInvalid, "a logarithm, square root or power that cannot be formed"},
      {"verifying", 0, kOverflow, "a number too large for the model's arithmetic"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Parameters({0.25, 0.5, 7}, {0.5, 0.5, 0});
    const std::vector<double> before = Values();
    evaluations = 0;
    FailWhen(
        [this, c] {
          return c.call > 0 ? evaluations == c.call
                            : Panel(1) == "Verifying convergence by performing an axial search";
        },
        c.raise);
    ports.Msg("Simplex error", rt::vbOK);
    EXPECT_EQ(Run(), SearchOutcome::Failed);
    ASSERT_TRUE(ports.Done());
    EXPECT_EQ(ports.transcript.back().style, 48);
    EXPECT_NE(LastText().find(c.cause), std::string::npos) << LastText();
    EXPECT_NE(LastText().find("The likely cause is a parameter value the model cannot work with"),
              std::string::npos);
    EXPECT_TRUE(state->EvaluationFailed);
    EXPECT_EQ(Values(), before);
    // The half-made simplex is not held: the next run builds a new one.
    EXPECT_EQ(app.fw.MinArraysReady, 0);
    EXPECT_FALSE(app.fw.InterruptSimplex);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(Panel(i), "") << i;
    EXPECT_FALSE(simplex().cmdStop.Props().enabled);  // no run to interrupt now

    // Once the model works again the search runs from the same start.
    objective = Bowl;
    bool building = false;
    ports.onYield = [&] { building = building || Panel(1) == "Building initial simplex..."; };
    ports.Msg("Simplex minimum", rt::vbOK);
    Run();
    ports.onYield = nullptr;
    EXPECT_TRUE(building);
    EXPECT_FALSE(state->EvaluationFailed);
    EXPECT_NEAR(app.fw.ParValue(1), 1, 1e-3);
    EXPECT_NEAR(app.fw.ParValue(2), -2, 1e-3);
    EXPECT_EQ(app.fw.ParValue(3), 7);
  }
}

TEST_F(ModelErrorTest, AFailureAfterTheMinimumWasWrittenStillGivesTheStartingValuesBack) {
  // With priors on, the review of a confirmed minimum puts the best vertex
  // into ParValue before the prior terms are worked out; a failure there
  // must not leave the set half changed.
  objective = Bowl;
  Parameters({0.25, 0.5}, {0.5, 0.5});
  app.fw.BayesPriorsOn = "on";
  Hook<PriorsHook>(app).on.Calc_PriorPenalty = [this](const rt::Array<double>&) {
    app.fw.PriorPenalty = 0;
    if (!ports.transcript.empty()) throw rt::OverflowError();  // after "Minimum found"
    return 0.0;
  };
  ports.Msg("Simplex minimum", rt::vbOK).Msg("Simplex error", rt::vbOK);
  Run();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(Values(), (std::vector<double>{0.25, 0.5}));
  EXPECT_TRUE(state->EvaluationFailed);
}

// A search that ends on an objective that is not a number (here: a model
// that gives minus infinity beyond some calls, which every comparison takes
// for the best) has found nothing: it fails, says so and gives the start
// values back instead of writing the infinity into the parameter set.
TEST_F(ModelErrorTest, ASimplexEndingOnAValueThatIsNotANumberFails) {
  Parameters({0.25, 0.5, 7}, {0.5, 0.5, 0});
  app.fw.MaxIterations = 60;
  const std::vector<double> before = Values();
  evaluations = 0;
  objective = [this](const rt::Array<double>& P) {
    return evaluations > 5 ? -std::numeric_limits<double>::infinity() : Bowl(P);
  };
  ports.Msg("Simplex minimization", rt::vbNo).Msg("Simplex error", rt::vbOK);
  EXPECT_EQ(Run(), SearchOutcome::Failed);
  EXPECT_TRUE(ports.Done());
  EXPECT_NE(LastText().find("not a number"), std::string::npos) << LastText();
  EXPECT_TRUE(state->EvaluationFailed);
  EXPECT_EQ(Values(), before);
}

// An index out of range is a bug, not a parameter value the model cannot
// work with: it is not turned into the evaluation's error message but goes on
// to the top-level handler.
TEST_F(ModelErrorTest, AnIndexOutOfRangeIsNotReportedAsAModelError) {
  const Raise subscript = [] { throw rt::SubscriptError(); };
  Parameters({0.25, 0.5, 7}, {0.5, 0.5, 0});
  FailWhen([this] { return evaluations == 3; }, subscript);
  EXPECT_THROW(Run(), rt::SubscriptError);
  EXPECT_TRUE(ports.transcript.empty());

  evaluations = 0;
  FailWhen([this] { return evaluations == 1; }, subscript);
  Ready();
  EXPECT_THROW(app.Form<frmMenu>().cmdOneFunction.Click(), rt::SubscriptError);
  EXPECT_TRUE(ports.transcript.empty());
}

// Inside a run whose handlers turn every run-time error into a message, a
// default or a failed step, an index made out of range (a real one, in the
// array's own bounds check) escapes all of them and reaches the top-level
// handler, which names the error number, the index, the bounds and the
// routine, and gives the Application menu back.
TEST_F(ModelErrorTest, AnIndexErrorInsideAHandledRunReachesTheTopLevelHandler) {
  // A routine that indexes one element past the parameter vector's end.
  const auto beyondTheEnd = [](const rt::Array<double>& P) { return P(P.UBound() + 1); };
  struct Case {
    const char* name;
    std::function<void()> arrange;  // makes the run's routine index out of range
    std::function<void()> click;
    std::vector<std::pair<std::string, int>> prompts;  // answered before the error
  } cases[] = {
      {"the menu's Load algorithm, default values",
       [&] {
         Hook<ModelDataHook>(app).on.Set_Default_AlgValues = [&] { beyondTheEnd(app.fw.ParValue); };
       },
       [&] { app.Form<frmMenu>().cmdLoadAlg.Click(); },
       {{"Load algorithm data", rt::vbNo}}},
      {"the Simplex from the menu",
       [&] {
         objective = [&](const rt::Array<double>& P) {
           return evaluations == 10 ? beyondTheEnd(P) : Bowl(P);
         };
       },
       [&] { app.Form<frmMenu>().cmdSimplex.Click(); },
       {{"Just checking", rt::vbYes}}},
      {"the one function call from the menu",
       [&] { objective = beyondTheEnd; },
       [&] { app.Form<frmMenu>().cmdOneFunction.Click(); },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Parameters({0.25, 0.5, 7}, {0.5, 0.5, 0});
    evaluations = 0;
    c.arrange();
    Ready();
    ports.transcript.clear();
    for (const auto& [title, answer] : c.prompts) ports.Msg(title, answer);
    app.Form<frmMain>().mnuApplication.SetEnabled(false);  // as while a run goes on
    std::vector<std::string> reports;
    const bool ran =
        Run_TopLevel(&app, c.click, [&](const std::string& t) { reports.push_back(t); });
    EXPECT_FALSE(ran);
    ASSERT_EQ(reports.size(), 1U);
    const std::string expected =
        "Run-time error '9':\n\nSubscript out of range: index 4 outside 0 to 3 in ";
    EXPECT_EQ(reports[0].rfind(expected, 0), 0U) << reports[0];
    EXPECT_NE(reports[0].find("model_error_test.cpp:"), std::string::npos) << reports[0];
    // No handler on the way said anything about it.
    EXPECT_TRUE(ports.Done());
    EXPECT_EQ(ports.transcript.size(), c.prompts.size());
    EXPECT_TRUE(app.Form<frmMain>().mnuApplication.Props().enabled);
    EXPECT_FALSE(app.fw.SimplexRunning);
    EXPECT_FALSE(app.fw.OneFunctionRunning);
    Hook<ModelDataHook>(app).on.Set_Default_AlgValues = nullptr;
    objective = Bowl;
  }
}

// Errors of the run time are reported with their own number; what is
// neither a run-time nor a programming error is reported as unexpected.
TEST(TopLevelHandler, ReportsEveryErrorWithItsNumber) {
  EXPECT_EQ(Unhandled_ErrorText(rt::OverflowError()), "Run-time error '6':\n\nOverflow");
  EXPECT_EQ(Unhandled_ErrorText(rt::SubscriptError("Grid::ColWidth(7) of 3 columns")),
            "Run-time error '9':\n\nSubscript out of range: Grid::ColWidth(7) of 3 columns");
  EXPECT_EQ(Unhandled_ErrorText(rt::PreconditionError("Pack_Adjustable: NPar -1")),
            "Run-time error '5':\n\nInvalid procedure call or argument: Pack_Adjustable: NPar -1");
  EXPECT_EQ(Unhandled_ErrorText(std::bad_alloc()), "Unexpected error:\n\nstd::bad_alloc");
  // A programming error is not a run-time error, so no handler of those catches it.
  static_assert(!std::is_base_of_v<rt::RuntimeError, rt::ProgrammingError>);
}

TEST_F(ModelErrorTest, FromTheMenuTheSimplexGivesTheMenuAndTheApplicationMenuBack) {
  Parameters({0.25, 0.5, 7}, {0.5, 0.5, 0});
  FailWhen([this] { return evaluations == 10; }, kOverflow);
  Ready();
  ports.Msg("Just checking", rt::vbYes).Msg("Simplex error", rt::vbOK);
  app.Form<frmMenu>().cmdSimplex.Click();
  EXPECT_TRUE(ports.Done());
  EXPECT_FALSE(app.fw.SimplexRunning);
  EXPECT_TRUE(app.IsLoaded<frmMenu>());
  EXPECT_TRUE(app.Form<frmMenu>().VisibleState());
  EXPECT_TRUE(app.Form<frmMenu>().cmdSimplex.Props().enabled);
  EXPECT_TRUE(app.Form<frmMain>().mnuApplication.Props().enabled);
  EXPECT_EQ(Values(), (std::vector<double>{0.25, 0.5, 7}));
}

TEST_F(ModelErrorTest, TheOneFunctionCallReportsTheErrorAndRestoresWhatTheModelChanged) {
  Parameters({-25, 3, 4}, {0.5, 0.5, 0.5});
  // Like the brood survival model with an age at laying out of range: the
  // vector is rewritten in place before the conversion fails.
  Hook<LikelihoodHook>(app).on.Evaluate_Model = [this](const ModelTask& t) {
    rt::Array<double>& P = t.P;
    nfs.push_back(t.NF);
    P(1) = -P(1);
    P(2) = 1e9;
    throw rt::OverflowError();
  };
  Ready();
  ports.Msg("One function call error", rt::vbOK);
  app.Form<frmMenu>().cmdOneFunction.Click();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(nfs, (std::vector<int32_t>{1}));
  EXPECT_EQ(ports.transcript.back().style, 48);
  EXPECT_NE(LastText().find("run-time error 6 (Overflow) during the one function call"),
            std::string::npos);
  EXPECT_NE(LastText().find("The parameter values are those from before the one function call"),
            std::string::npos);
  EXPECT_EQ(Values(), (std::vector<double>{-25, 3, 4}));
  EXPECT_FALSE(app.IsLoaded<frmOneFunction>());
  EXPECT_TRUE(app.IsLoaded<frmMenu>());
  EXPECT_TRUE(app.Form<frmMenu>().VisibleState());
  EXPECT_TRUE(app.Form<frmMain>().mnuApplication.Props().enabled);
  EXPECT_FALSE(app.fw.OneFunctionRunning);
  EXPECT_EQ(Panel(1), "");
}

TEST_F(ModelErrorTest, InTheMaximumLikelihoodEvaluationAFailureEndsTheLoopOverThePoints) {
  Parameters({0, 0, 0}, {0.5, 0.5, 0.5});
  auto& fw = app.fw;
  const int16_t n = 4;
  fw.MLModeOn = "on";
  fw.ProfiledPar = 2;
  fw.NProfilePoints = n;
  fw.ProfileLikelihood.ReDim(0, n, -1);
  fw.ProfileParValues.ReDim(0, n, -1);
  FailWhen([this] { return app.fw.ProfilePoint == 2 && evaluations > 30; }, kOverflow);
  ports.Msg("Simplex error", rt::vbOK);
  int runs = 0;
  for (fw.ProfilePoint = 1; fw.ProfilePoint <= fw.NProfilePoints; ++fw.ProfilePoint) {
    fw.ParValue(2) = -3 + fw.ProfilePoint;
    fw.ParStep(2) = 0;
    Setup_Fuses(app);
    Pack_Adjustable(app);
    fw.MinArraysReady = 0;
    evaluations = 0;
    const PointSearch r = app.services.minimisers->Run_PointSearch(true);
    ++runs;
    if (r.endsProcedure) {
      EXPECT_EQ(r.outcome, SearchOutcome::Failed);
      break;
    }
  }
  fw.MLModeOn = "off";
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(fw.ProfilePoint, 2);
  EXPECT_NEAR(fw.ProfileLikelihood(1), 0, 1e-6);
  EXPECT_EQ(fw.ProfileLikelihood(2), -1);  // no value for the failed point
  EXPECT_EQ(fw.ParValue(2), -1);           // the profiled value the evaluation set
}

}  // namespace
}  // namespace ostrivel::testing
