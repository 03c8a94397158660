// The minimisation log blocks, byte for byte against golden files, and the
// Marquardt writers' texts.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fixture.h"
#include "minimisers/min_log.h"

namespace ostrivel::testing {
namespace {

// Reads in binary mode so the \r\n line ends of logs and golden files compare byte for byte.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class MinimisationLogTest : public MinimiserFixture {
 protected:
  // The process id and the current test's name keep the log files of concurrent test processes and
  // of different tests apart.
  MinimisationLogTest() {
    path = (std::filesystem::temp_directory_path() /
            ("ostrivel_log_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".vlg"))
               .string();
  }
  // Removes the log even when the test fails; a path that was never created is no error for
  // std::filesystem::remove.
  ~MinimisationLogTest() override { std::filesystem::remove(path); }
  // The stream and fw.LogFileOpen are set together, the pair the log writers are driven by in
  // these tests.
  void OpenLog() {
    app.LogFile.OpenOutput(path);
    app.fw.LogFileOpen = true;
  }
  // Closing before reading flushes every block, so the returned text is the whole log.
  std::string CloseLog() {
    app.LogFile.Close();
    app.fw.LogFileOpen = false;
    return ReadAll(path);
  }
  // Compares with the golden file; OSTRIVEL_UPDATE_GOLDEN=1 rewrites it.
  void ExpectGolden(const std::string& text, const std::string& name) {
    const std::string golden = std::string(OSTRIVEL_FIXTURES) + "/minimisers/" + name;
    // Any set value of the variable turns on rewriting, and the comparison is then skipped.
    if (std::getenv("OSTRIVEL_UPDATE_GOLDEN")) {
      std::ofstream(golden, std::ios::binary) << text;
      return;
    }
    EXPECT_EQ(text, ReadAll(golden)) << name;
  }
  std::string path;
};

// A short run on the bowl with a coarse absolute tolerance: the initial
// block, a progress block per iteration and the result block.
TEST_F(MinimisationLogTest, SimplexBlocksForThreeFourAndFiveParameters) {
  // For n = 3 each start sits 0.75 above its bowl centre: 1.75, -1.25, 3.75; only parameter 2 has
  // a negative step.
  for (int n : {3, 4, 5}) {
    SCOPED_TRACE(n);
    objective = Bowl;
    std::vector<double> values, steps;
    for (int i = 1; i <= n; ++i) {
      values.push_back((i % 2 ? i : -i) + 0.75);
      steps.push_back(i == 2 ? -0.5 : 0.5);
    }
    // The extra parameter sits exactly on its bowl centre: for n = 3 it is parameter 4, centre -4,
    // so it adds nothing to the objective.
    values.push_back(n % 2 ? -(n + 1.0) : n + 1.0);  // fixed, at its centre: not in the log
    steps.push_back(0);
    Parameters(values, steps);
    app.fw.ConvergenceTC = 1;
    app.fw.StepReductionFraction = 0.5;
    app.fw.FileFreq = 1;
    // Scripts the answer to the closing message box, so the run ends without waiting.
    ports.Msg("Simplex minimum", rt::vbOK);
    OpenLog();
    Run();
    ExpectGolden(CloseLog(), "simplex_" + std::to_string(n) + ".vlg");
  }
}

// ConvergenceTC 0 with MaxIterations 12 makes each run stop on the iteration limit; each "No"
// answer to the closing question keeps the simplex for the second run.
TEST_F(MinimisationLogTest, FrequencyTwoLogsEveryOtherIterationAndRunsFollowEachOther) {
  objective = Bowl;
  Parameters({0, 0}, {0.5, 0.5});
  app.fw.ConvergenceTC = 0;
  app.fw.MaxIterations = 12;
  app.fw.FileFreq = 2;
  ports.Msg("Simplex minimization", rt::vbNo).Msg("Simplex minimization", rt::vbNo);
  OpenLog();
  Run();
  const int firstIterations = state->Iterations;
  Run();  // continues the held simplex: its initial block again
  const std::string log = CloseLog();
  std::vector<std::string> notes;
  // Collects the iteration number between each "Note: " and the following " iterations".
  for (std::size_t p = log.find("Note: "); p != std::string::npos; p = log.find("Note: ", p + 1))
    notes.push_back(log.substr(p + 6, log.find(" iterations", p) - p - 6));
  std::vector<std::string> expected;
  for (int i = 1; i <= firstIterations; i += 2) expected.push_back(std::to_string(i));
  for (int i = 1; i <= state->Iterations; i += 2) expected.push_back(std::to_string(i));
  EXPECT_EQ(notes, expected);
  // No result block in either run.
  EXPECT_EQ(log.find("Number of function values"), std::string::npos);
  std::size_t initial = 0;
  for (std::size_t p = log.find("Initial Simplex"); p != std::string::npos;
       p = log.find("Initial Simplex", p + 1))
    ++initial;
  EXPECT_EQ(initial, 2u);
  // A prefix test: the log opens with the initial block.
  EXPECT_EQ(log.rfind("\r\n\r\nInitial parameter values:\r\n", 0), 0u);
}

TEST_F(MinimisationLogTest, ProfileMinimisationsLogProgressButNoResult) {
  objective = Bowl;
  Parameters({0, 0, 0}, {0.5, 0.5, 0.5});
  app.fw.FileFreq = 5;
  // With parameter 1 profiled its step is zeroed, so the fuses and the adjustable list must be
  // rebuilt before the run.
  app.fw.MLModeOn = "on";
  app.fw.ProfiledPar = 1;
  app.fw.ParStep(1) = 0;
  Setup_Fuses(app);
  Pack_Adjustable(app);
  app.fw.ProfilePoint = 1;
  app.fw.NProfilePoints = 1;
  app.fw.ProfileLikelihood.ReDim(0, 1);
  app.fw.ProfileParValues.ReDim(0, 1);
  OpenLog();
  Run();
  app.fw.MLModeOn = "off";
  const std::string log = CloseLog();
  EXPECT_NE(log.find("Initial Simplex"), std::string::npos);
  EXPECT_NE(log.find("Note: 1 iterations"), std::string::npos);
  EXPECT_EQ(log.find("Minimum of"), std::string::npos);
}

TEST_F(MinimisationLogTest, ARelativeFigureWithAZeroDivisorIsWrittenAsUndefined) {
  Parameters({0, 0}, {0.5, 0.5});
  // A negative ConvergenceTC selects the relative figure: for min -4 and max 2 it is (2 - (-4)) /
  // |-4| = 1.5, while a min of 0 leaves no divisor.
  app.fw.ConvergenceTC = -1e-6;
  app.fw.FileFreq = 1;
  state->ILo = 1;
  EXPECT_NE(SimplexProgress_Block(app, *state, 0, 2).find("Current: Min> 0.000000     Max> "
                                                         "2.000000     Rel TC> undefined\r\n"),
            std::string::npos);
  EXPECT_NE(SimplexProgress_Block(app, *state, -4, 2).find(" Rel TC> 1.5000E+00\r\n"),
            std::string::npos);
  // A positive tolerance switches to the absolute figure, max - min = 2 - 0 = 2.
  app.fw.ConvergenceTC = 1e-6;
  EXPECT_NE(SimplexProgress_Block(app, *state, 0, 2).find(" Abs TC> 2.0000E+00\r\n"),
            std::string::npos);
}

TEST_F(MinimisationLogTest, MarquardtBlocks) {
  // Parameter 2 has step 0, so four adjusted values are listed under their own numbers 001, 003,
  // 004, 005.
  Parameters({1.25, 3, -0.0004, 2e5, -7}, {0.1, 0, 0.1, 0.1, 0.1});
  ASSERT_EQ(app.fw.NAdj, 4);
  app.fw.FunctionCalls = 57;
  // Last Min 0 under a relative tolerance gives "undefined".
  app.fw.ConvergenceTC = -1e-6;
  EXPECT_EQ(MarquardtIteration_Block(app, 6, 12.5, 0),
            "\r\n"
            "Note: 6 iterations and 57 function calls\r\n"
            "\r\n"
            "Current minimum found at these 4 adjusted parameter values: \r\n"
            "\r\n"
            "    001)  1.2500000E+00    003) -4.0000000E-04    004)  2.0000000E+05    005) "
            "-7.0000000E+00\r\n"
            "\r\n"
            "\r\n"
            "Current Min> 12.500000     Last Min> 0.000000     Rel TC> undefined\r\n"
            "\r\n");
  app.fw.ConvergenceTC = 1e-6;
  // "-1.5000000E-100" is cut to its first 14 characters, "-1.5000000E-10".
  app.fw.AdjValues(4) = -1.5e-100;  // 15 characters: the log keeps 14
  EXPECT_EQ(MarquardtResult_Block(app, 7, -3.25),
            "Minimum of -3.250000 found at these 4 adjusted parameter values:\r\n"
            "\r\n"
            "    001)  1.2500000E+00    003) -4.0000000E-04    004)  2.0000000E+05    005) "
            "-1.5000000E-10\r\n"
            "\r\n"
            "\r\n"
            "after 7 iterations and 57 function calls\r\n"
            "\r\n");
  // Absolute figure: 12.5 - 10 = 2.5.
  EXPECT_NE(MarquardtIteration_Block(app, 1, 10, 12.5).find(" Abs TC> 2.5000E+00\r\n"),
            std::string::npos);

  // The writers go to the open log only.
  Log_MarquardtResult(app, 7, -3.25);  // closed: nothing happens
  OpenLog();
  Log_MarquardtIteration(app, 6, 12.5, 10);
  Log_MarquardtResult(app, 7, -3.25);
  EXPECT_EQ(CloseLog(),
            MarquardtIteration_Block(app, 6, 12.5, 10) + MarquardtResult_Block(app, 7, -3.25));
}

TEST_F(MinimisationLogTest, ALogThatCannotBeWrittenIsClosedAndTheSearchGoesOn) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  objective = Bowl;
  Parameters({0, 0, 0, 0, 0}, {0.5, 0.5, 0.5, 0.5, 0.5});
  app.fw.FileFreq = 1;
  // Writes to /dev/full fail, which exercises the writers' error path.
  app.LogFile.OpenOutput("/dev/full");  // every write fails: the disk is full
  app.fw.LogFileOpen = true;
  // The first scripted answer is for the log-error message, the second for the closing question.
  ports.Msg("Minimization log", rt::vbOK).Msg("Simplex minimum", rt::vbOK);
  Run();
  EXPECT_EQ(ports.transcript[0].text.rfind(
                "The minimization log could not be written and has been closed.\r\n", 0),
            0u);
  EXPECT_EQ(ports.transcript[0].style, 48);
  EXPECT_FALSE(app.LogFile.IsOpen());
  EXPECT_FALSE(app.fw.LogFileOpen);
  // FileFreq 0 stops further log writes, and the search still reaches the bowl's centre, 1 for
  // parameter 1.
  EXPECT_EQ(app.fw.FileFreq, 0);
  EXPECT_NEAR(app.fw.ParValue(1), 1, 1e-3);
}


// Each block reaches the disk as it is written: the log can be followed
// during a run (here: read while the Simplex asks its closing question).
TEST_F(MinimisationLogTest, EachBlockIsOnDiskWhileTheRunGoesOn) {
  objective = Bowl;
  Parameters({0.75, -1.25, 3.75}, {0.5, 0.5, 0.5});
  app.fw.ConvergenceTC = 1;
  app.fw.FileFreq = 1;
  OpenLog();
  std::string during;
  ports.AnswerDefaults();
  // Each yield rereads the file; the last read follows the result block, so matching the closed
  // log shows each block was on disk when written.
  ports.onYield = [&] { during = ReadAll(path); };
  Run();
  ports.onYield = nullptr;
  const std::string whole = CloseLog();
  // The last yield comes after the result block was written.
  ASSERT_FALSE(during.empty());
  EXPECT_EQ(during, whole);
}

}  // namespace
}  // namespace ostrivel::testing
