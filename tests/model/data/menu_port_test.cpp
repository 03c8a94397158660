// The data reader and the model set-up ask for the main menu and the
// initialisation window through the menu port: both hidden while a message
// or the spreadsheet conversion is on screen and shown again afterwards as
// the desktop needs them; the computation itself touches no window, and a
// run without windows (the headless default) has nothing to hide.
#include <string>
#include <vector>

#include "data_fixture.h"
#include "framework/alg_file.h"
#include "model/setup_settings.h"
#include "tests/support/recording_menu.h"

namespace ostrivel::testing {
namespace {

SetupSettings Plain(const std::string& path) {
  SetupSettings s;
  s.DataFile = path;
  s.FirstYear = s.LastYear = 1995;
  return s;
}

class DataMenuPortTest : public DataFixture {
 protected:
  DataMenuPortTest() {
    RecordMenuWindows(app, log);
    ports.onMsg = [this](const std::string& title) { log.push_back("message: " + title); };
    ports.AnswerDefaults();
    app.tal.ReadOriginalData = true;  // as the menu's "Initialize model" sets it
    // As in the bootstrap, where the reader meets both windows closed: the
    // computation must not create them again.
    menu().Unload();
  }
  std::vector<std::string> log;
};

TEST_F(DataMenuPortTest, MessagesOfTheReadAndTheSetUpHideTheWindowsAndBringThemBack) {
  // A brood covariate with one value throughout cannot be turned into anomalies.
  const std::string flat =
      Write({Header({"C1"}), Rec(1995, "A", 150, 160, -10, 4, {"5"}),
             Rec(1995, "B", 150, 160, -10, 4, {"5"})});
  struct Case {
    const char* name;
    SetupSettings settings;
    bool read;
    std::vector<std::string> log;
  } cases[] = {
      {"good data", Plain(Write({Header(), Rec(1995, "A", 150, 160, -10, 4)})), true,
       // The initialisation window stays hidden: its Continue closes it.
       {"hide data windows", "message: Analysis update", "show menu"}},
      {"notices of the reader", Plain(Fixture("unknown_ages.dat")), true,
       {"hide data windows", "message: At least one clutch lacks clutch age data!",
        "show menu initialisation", "hide data windows",
        "message: At least one brood lacks brood age data!", "show menu initialisation",
        "hide data windows", "message: Analysis update", "show menu"}},
      {"a file that cannot be read", Plain(Fixture("no_such_file.dat")), false,
       {"hide data windows", "message: Problem finding data file or reading data",
        "show menu initialisation", "show menu initialisation"}},
      {"a fatal data error", Plain(Fixture("increase.dat")), false,
       // The initialisation window comes back for another choice.
       {"hide data windows", "message: Problem reading data - analysis stops",
        "show initialisation"}},
  };
  for (Case& c : cases) {
    log.clear();
    EXPECT_EQ(Initialize_Model(app, c.settings), c.read) << c.name;
    EXPECT_EQ(log, c.log) << c.name;
    EXPECT_FALSE(app.IsLoaded<frmMenu>()) << c.name;
    EXPECT_FALSE(app.IsLoaded<frmInitialize>()) << c.name;
  }

  log.clear();
  SetupSettings s = Plain(flat);
  s.Covariates = 1;
  s.CovFormat = "A";
  ASSERT_TRUE(Initialize_Model(app, s));
  EXPECT_EQ(log, (std::vector<std::string>{"hide data windows", "message: Analysis update",
                                           "show menu", "hide data windows",
                                           "message: Covariate not standardised", "show menu"}));
  EXPECT_EQ(ports.ends, 0);
}

// The headless tool's way: wired, then the windows' side taken away again.
// Messages of the set-up and of the algorithm data file's reader still show,
// and neither window is ever created.
class HeadlessReadTest : public DataFixture {};

TEST_F(HeadlessReadTest, TheReadsCreateNoWindow) {
  app.SetMenuWindows(nullptr);
  menu().Unload();
  ports.AnswerDefaults();
  app.tal.ReadOriginalData = true;
  ASSERT_TRUE(Initialize_Model(app, Plain(Fixture("unknown_ages.dat"))));
  EXPECT_FALSE(Initialize_Model(app, Plain(Fixture("no_such_file.dat"))));
  EXPECT_FALSE(Initialize_Model(app, Plain(Fixture("increase.dat"))));
  // An algorithm data file for a model of 3 parameters, not 34.
  app.fw.AlgFileName = std::string(OSTRIVEL_FIXTURES) + "/alg/bad_value.alg";
  Load_Alg(app);
  EXPECT_EQ(app.fw.InputFailed, 1);
  EXPECT_EQ(ports.MessageTitles(),
            (std::vector<std::string>{"At least one clutch lacks clutch age data!",
                                      "At least one brood lacks brood age data!",
                                      "Analysis update",
                                      "Problem finding data file or reading data",
                                      "Problem reading data - analysis stops",
                                      "Algorithm file - information input failed"}));
  EXPECT_FALSE(app.IsLoaded<frmMenu>());
  EXPECT_FALSE(app.IsLoaded<frmInitialize>());
  EXPECT_EQ(ports.ends, 0);
}

}  // namespace
}  // namespace ostrivel::testing
