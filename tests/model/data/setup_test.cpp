// The model set-up (task 0): settings from the window, the parameter count,
// the file name parts, the covariate anomalies and the bootstrap's re-reads.
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "data_fixture.h"
#include "framework/model_entry.h"

namespace ostrivel::testing {
namespace {

class SetupTest : public DataFixture {
 protected:
  // Task 0 as Continue runs it, with the window open in read mode.
  void RunTask0() { MODEL_On(app, app.fw.ScratchObjective, app.fw.ParValue, 0); }
  frmInitialize& Window(const std::string& path, int nCov = 0, const char* first = "1995",
                        const char* last = "1995") {
    frmInitialize& w = init();
    app.tal.ReadOriginalData = true;  // as the menu's "Initialize model" sets it
    w.txtDataInput.SetText(path);
    w.cboBroodCovs.SetText(std::to_string(nCov));
    w.cboStartYear.SetText(first);
    w.cboEndYear.SetText(last);
    return w;
  }
  // A file of two broods with nCov covariates named C1, C2, ...
  std::string CovariateFile(int nCov) {
    std::string header = Header(), a = Rec(1995, "A", 150, 160, -10, 4),
                b = Rec(1995, "B", 150, 160, -10, 4);
    for (int k = 1; k <= nCov; ++k) {
      header += "," + RJ("C" + std::to_string(k), 12);
      a += "," + RJ(std::to_string(k), 12);
      b += "," + RJ(std::to_string(2 * k), 12);
    }
    return Write({header, a, b});
  }
};

TEST_F(SetupTest, ParameterCountFollowsTheCovariates) {
  struct Case {
    int nCov, nPar, nMainPar;
  } cases[] = {{0, 34, 30}, {3, 70, 42}, {50, 634, 230}};
  for (const Case& c : cases) {
    Window(CovariateFile(c.nCov), c.nCov);
    ports.Msg("Analysis update", rt::vbOK);
    RunTask0();
    EXPECT_EQ(app.fw.NPar, c.nPar) << c.nCov;
    EXPECT_EQ(app.tal.NMainPar, c.nMainPar) << c.nCov;
    EXPECT_EQ(app.tal.NCov, c.nCov);
    EXPECT_EQ(app.fw.ParValue.UBound(), c.nPar);
    EXPECT_EQ(app.fw.ParStep.UBound(), c.nPar);
    EXPECT_EQ(app.tal.BestParams.UBound(), c.nPar);
    EXPECT_EQ(app.fw.ParDescription(c.nPar).size(), 81u);
    EXPECT_EQ(app.tal.CovName(c.nCov), c.nCov ? "C" + std::to_string(c.nCov) : "");
  }
}

// The model's messages go through the model's message port: one installed
// in place of the message boxes hears the set-up's report and answers it, and
// no message box is shown.
TEST_F(SetupTest, TheModelsMessagesGoThroughItsPort) {
  struct Recorder final : ModelMessages {
    std::vector<std::tuple<std::string, int, std::string>> heard;
    int Show(const std::string& prompt, int style, const std::string& title) override {
      heard.emplace_back(prompt, style, title);
      return rt::vbOK;
    }
  } recorder;
  app.SetModelMessages(recorder);
  Window(CovariateFile(0));
  RunTask0();
  ASSERT_EQ(recorder.heard.size(), 1u);
  EXPECT_EQ(recorder.heard[0], std::make_tuple(std::string("Data read successfully - analysis "
                                                           "can continue"),
                                               64, std::string("Analysis update")));
  EXPECT_TRUE(ports.MessageTitles().empty());
  EXPECT_EQ(app.fw.NPar, 34);
}

TEST_F(SetupTest, FileNameParts) {
  ports.AnswerDefaults();  // the reads fail; the spreadsheet converter says why
  struct Case {
    const char* path;
    const char* ext;
    const char* base;
  } cases[] = {
      {"C:\\data\\broods.dat", "dat", "broods"},
      {"/home/user/nests.xls", "xls", "nests"},
      {"bare.dat", "dat", "nests"},  // no slash: the base name stays
      {"/x/ab", "/ab", ""},          // too short for an extension
  };
  const int16_t nPar = app.fw.NPar;
  for (const Case& c : cases) {
    Window(c.path);
    const auto before = ports.transcript.size();
    RunTask0();
    EXPECT_EQ(app.tal.DataFileExt, c.ext) << c.path;
    EXPECT_EQ(app.fw.DataBaseName, c.base) << c.path;
    int problems = 0;
    for (auto i = before; i < ports.transcript.size(); ++i)
      problems += ports.transcript[i].title == "Problem finding data file or reading data";
    EXPECT_EQ(problems, std::string(c.ext) == "xls" ? 0 : 1) << c.path;
    EXPECT_EQ(app.fw.NPar, nPar);  // a failed read leaves the parameter set alone
  }
}

TEST_F(SetupTest, AnomaliesUseThePopulationStandardDeviation) {
  frmInitialize& w = Window(Fixture("anomalies.dat"), 2, "1995", "1996");
  w.cboFormat.SetText("a");
  // A4's size of -999 is missing: the record is skipped.
  ports.Msg("Some records skipped", rt::vbOK)
      .Msg("Analysis update", rt::vbOK)
      .Msg("Covariate not standardised",
           "Brood covariate 02 (Const) has no values or no variation, so it cannot be turned "
           "into anomalies; its values are used as read.",
           rt::vbOK);
  RunTask0();
  const auto& m = app.tal;
  EXPECT_EQ(m.CovFormat, "A");
  EXPECT_NEAR(m.CovValue(1, 1995, 1), -1.2247449, 1e-7);
  EXPECT_NEAR(m.CovValue(2, 1995, 1), 0, 1e-12);
  EXPECT_NEAR(m.CovValue(1, 1996, 1), 1.2247449, 1e-7);
  EXPECT_EQ(m.NBroodsInYear(1996), 1);  // the missing size skipped A4
  EXPECT_NEAR(m.CovSD, 0.8164966, 1e-7);
  EXPECT_EQ(m.CovValue(1, 1995, 2), 5);      // constant: as read
  EXPECT_EQ(m.CovValue(1, 1996, 2), 5);
  EXPECT_FALSE(init().VisibleState());  // hidden since the data were read
}

TEST_F(SetupTest, OriginalFormatKeepsTheValues) {
  Window(Fixture("anomalies.dat"), 2, "1995", "1996");
  ports.Msg("Some records skipped", rt::vbOK).Msg("Analysis update", rt::vbOK);
  RunTask0();
  EXPECT_EQ(app.tal.CovValue(1, 1995, 1), 1);
  EXPECT_EQ(app.tal.CovValue(1, 1996, 1), 3);
}

TEST_F(SetupTest, ACovariateWithoutValuesCannotBeStandardised) {
  auto& m = app.tal;
  m.FirstYear = m.LastYear = 1995;
  m.MaxBroods = 2;
  m.MaxVisits = 1;
  m.NCov = 1;
  Dim_DataArrays(app);
  m.CovValue(1, 1995, 1) = -999;
  m.CovValue(2, 1995, 1) = -999;
  EXPECT_FALSE(Standardise_Covariate(app, 1));
  m.CovValue(1, 1995, 1) = 0.1;
  m.CovValue(2, 1995, 1) = 0.1;
  EXPECT_FALSE(Standardise_Covariate(app, 1));
  EXPECT_EQ(m.CovValue(1, 1995, 1), 0.1);
  m.CovValue(2, 1995, 1) = 0.3;
  EXPECT_TRUE(Standardise_Covariate(app, 1));
  EXPECT_NEAR(m.CovValue(1, 1995, 1), -1, 1e-9);
  EXPECT_NEAR(m.CovValue(2, 1995, 1), 1, 1e-9);
}

TEST_F(SetupTest, TheBootstrapDoesNotReadTheWindow) {
  frmInitialize& w = Window(Fixture("anomalies.dat"), 2, "1995", "1996");
  w.cboFormat.SetText("A");
  ports.Msg("Some records skipped", rt::vbOK)
      .Msg("Analysis update", rt::vbOK)
      .Msg("Covariate not standardised", rt::vbOK);
  w.cmdDone.Click();  // initialise, which closes the window
  ASSERT_FALSE(app.IsLoaded<frmInitialize>());
  app.fw.ParValue(5) = 0.25;
  app.fw.ParDescription(1) = "changed by the hypothesis rules";

  // A bootstrap data set: the anomalies' source values doubled.
  auto& m = app.tal;
  app.fw.InBootstrap = true;
  m.ReadOriginalData = false;
  m.ReadBootData = true;
  m.BootDataFile = Write({Header({"Size", "Const"}), Rec(1995, "B1", 150, 160, -10, 4, {"2", "5"}),
                          Rec(1996, "B2", 150, 160, -10, 4, {"6", "5"})});
  RunTask0();
  EXPECT_FALSE(app.IsLoaded<frmInitialize>());
  EXPECT_EQ(ports.transcript.size(), 3u);  // nothing more was said
  EXPECT_EQ(app.fw.NPar, 58);
  EXPECT_EQ(app.fw.ParValue(5), 0.25);  // the vector of the initialisation stays
  EXPECT_EQ(app.fw.ParDescription(1).substr(0, 14), "Error dist'n f");
  EXPECT_EQ(m.FirstYear, 1995);
  EXPECT_EQ(m.LastYear, 1996);
  EXPECT_NEAR(m.CovValue(1, 1995, 1), -1, 1e-12);  // re-standardised
  EXPECT_NEAR(m.CovValue(1, 1996, 1), 1, 1e-12);
  EXPECT_EQ(m.BroodCode(1, 1996), "      B2");

  // A failed bootstrap read says so, even in the bootstrap.
  m.BootDataFile = "/no/such/file.dat";
  ports.Msg("Problem finding data file or reading data", rt::vbOK);
  RunTask0();
}

// The set-up from a settings value, as the headless tool runs it: the
// initialisation window is never opened, and the model comes out as the
// window's Continue leaves it; the window gives the same value from its
// controls.
TEST_F(SetupTest, SettingsGivenDirectlyInitialiseTheModelWithoutTheWindow) {
  const std::string path = CovariateFile(2);
  SetupSettings s;
  s.DataFile = path;
  s.FirstYear = s.LastYear = 1995;
  s.Covariates = 2;
  s.CovFormat = "O";
  app.tal.ReadOriginalData = true;
  ports.Msg("Analysis update", rt::vbOK);
  ASSERT_TRUE(Initialize_Model(app, s));
  EXPECT_TRUE(ports.Done());
  EXPECT_FALSE(app.IsLoaded<frmInitialize>());
  EXPECT_FALSE(app.tal.SettingsFromCaller);
  EXPECT_TRUE(app.tal.DataReadOK);
  EXPECT_EQ(app.fw.NPar, 58);
  EXPECT_EQ(app.tal.NCov, 2);
  EXPECT_EQ(app.tal.CovName(2), "C2");
  EXPECT_EQ(app.fw.DataFileName, path);
  EXPECT_EQ(app.fw.ParValue.UBound(), 58);

  frmInitialize& w = Window(path, 2);
  w.cboFormat.SetText("O");
  const SetupSettings shown = w.Settings();
  EXPECT_EQ(shown.DataFile, s.DataFile);
  EXPECT_EQ(shown.FirstYear, s.FirstYear);
  EXPECT_EQ(shown.LastYear, s.LastYear);
  EXPECT_EQ(shown.Covariates, s.Covariates);
  EXPECT_EQ(shown.CovFormat, s.CovFormat);
  EXPECT_FALSE(shown.Simulate);
  EXPECT_FALSE(shown.CensorEggs || shown.CensorJuveniles);

  // A file that cannot be read: false, and the parameter set stays.
  ports.AnswerDefaults();
  s.DataFile = path + ".missing";
  EXPECT_FALSE(Initialize_Model(app, s));
  EXPECT_EQ(app.fw.NPar, 58);
  EXPECT_FALSE(app.tal.SettingsFromCaller);
}

}  // namespace
}  // namespace ostrivel::testing
