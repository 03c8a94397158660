// MODEL hands each task code to its procedure; the simulation branch of task -1.
#include "fixture.h"
#include "framework/frmMenu.h"
#include "framework/model_entry.h"

namespace ostrivel::testing {
namespace {

class ModelEntryTest : public AppFixture {
 protected:
  ModelEntryTest() {
    // Builds a hook that only appends its name to calls, so each test can compare the order of
    // procedures reached.
    auto record = [this](const char* name) {
      return [this, name](const ModelTask&) { calls.push_back(name); };
    };
    Hook<ModelDataHook>(app).on.Setup_Data = record("setup");
    Hook<LikelihoodHook>(app).on.Evaluate_Model = record("evaluate");
    Hook<SummaryHook>(app).on.Build_Results_Summary = record("summary");
    // Replaces the simulation service with the recording one below, so simulation runs add to the
    // same call list.
    app.services.simulation = std::make_unique<Simulation>(*this);
    app.fw.ModelGradient.ReDim(0, 2);
    app.fw.ModelHessian.ReDim(0, 2, 0, 2);
    // A marker in the gradient, so a task that wrote analytical derivatives would change it.
    app.fw.ModelGradient(1) = 7;
  }

  // Runs one MODEL call with task code nf and returns the procedures it reached. Because the
  // objective must still read 123 afterwards, no task in these tests changes it.
  std::vector<std::string> Run(int nf) {
    calls.clear();
    rt::Array<double> p(0, 2);
    double objective = 123;
    MODEL_On(app, objective, p, nf);
    EXPECT_EQ(objective, 123);
    return calls;
  }

  // The simulator, recording its calls.
  struct Simulation final : SimulationService {
    explicit Simulation(ModelEntryTest& t) : t_(t) {}
    void ShowAbortWindow(const std::string& caption) override {
      t_.calls.push_back("abort:" + caption);
    }
    void CloseAbortWindow() override { t_.calls.push_back("close abort"); }
    SimulationOutcome Simulate_Data() override {
      t_.calls.push_back("simulate");
      if (t_.abort) t_.app.tal.AbortRequested = true;
      return {t_.hatchSizeMissing, t_.hatchDayMissing, t_.failed};
    }
    void Write_Simulated_Data() override { t_.calls.push_back("write"); }
    ModelEntryTest& t_;
  };

  std::vector<std::string> calls;
  // The three missing and failed flags become Simulate_Data's outcome; abort makes it request an
  // abort.
  bool hatchSizeMissing = false, hatchDayMissing = false, abort = false, failed = false;
};

using V = std::vector<std::string>;

// Task 0 sets up the data, any positive code (1 or 250) evaluates, -1 summarises, and -2 and -3
// reach none of the recorded procedures.
TEST_F(ModelEntryTest, EachTaskCodeGoesToItsProcedure) {
  EXPECT_EQ(Run(0), V{"setup"});
  EXPECT_EQ(Run(1), V{"evaluate"});
  EXPECT_EQ(Run(250), V{"evaluate"});
  EXPECT_EQ(Run(-1), V{"summary"});
  EXPECT_EQ(Run(-2), V{});
  EXPECT_EQ(Run(-3), V{});
  // The marker is still 7, so no task wrote derivatives.
  EXPECT_EQ(app.fw.ModelGradient(1), 7);  // no analytical derivatives
  EXPECT_FALSE(app.tal.AbortRequested);
}

TEST_F(ModelEntryTest, SimulationWithoutWarningsWritesTheData) {
  app.tal.SimulateMode = true;
  // AbortRequested is set beforehand, yet the data are still written, which shows MODEL clears it
  // before simulating.
  app.tal.AbortRequested = true;  // cleared before the simulation
  // The abort window is opened before the simulation and closed after it, and only then are the
  // data written. The empty transcript shows that no message box appeared.
  EXPECT_EQ(Run(-1), (V{"abort:Abort randomizations?", "simulate", "close abort", "write"}));
  EXPECT_TRUE(ports.transcript.empty());
}

TEST_F(ModelEntryTest, WarningsAppearEvenWhenTheUserAborted) {
  app.tal.SimulateMode = true;
  // Both missing flags are set and an abort is requested. Both warnings are still shown, and
  // nothing is written.
  hatchSizeMissing = hatchDayMissing = abort = true;
  ports
      .Msg("Warning: Simulations as a function of E[brood size@hatch] are invalid!",
           "A lack of clutch visits means the E[brood size@hatch] cannot be calculated for at "
           "least some broods.\r\nReview your simulation choices during initialization to "
           "overcome this limitation.\r\n",
           rt::vbOK)
      .Msg("Warning: Simulations as a function of Hatch Day are invalid!",
           "A lack of data means that Hatch Day cannot be calculated for at least some "
           "broods.\r\nReview your simulation choices during initialization to overcome this "
           "limitation.\r\n",
           rt::vbOK);
  EXPECT_EQ(Run(-1), (V{"abort:Abort randomizations?", "simulate", "close abort"}));
  EXPECT_EQ(ports.transcript[0].style, 16);
}

// A failed run leaves no data set: nothing is written and the main menu
// comes back (as after an abort).
TEST_F(ModelEntryTest, AFailedSimulationWritesNothing) {
  app.tal.SimulateMode = true;
  failed = true;
  // The menu is hidden first so the check below can show that the failed run brings it back.
  app.Form<frmMenu>().Hide();
  // A failed run closes the abort window and writes nothing.
  EXPECT_EQ(Run(-1), (V{"abort:Abort randomizations?", "simulate", "close abort"}));
  EXPECT_TRUE(app.Form<frmMenu>().VisibleState());
}

}  // namespace
}  // namespace ostrivel::testing
