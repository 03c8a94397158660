// The algorithm data file's reader asks for the main menu through the menu
// port: hidden while its message shows, shown when the user has closed it,
// and its way to try again offered after a failed read. The reader itself
// touches no window.
#include <string>
#include <vector>

#include "alg_fixture.h"
#include "tests/support/recording_menu.h"

namespace ostrivel::testing {
namespace {

class AlgMenuPortTest : public AlgFixture {
 protected:
  AlgMenuPortTest() {
    RecordMenuWindows(app, log);
    ports.onPrompt = [this] { log.push_back("message"); };
  }
  std::vector<std::string> log;
};

TEST_F(AlgMenuPortTest, AFailedReadHidesTheMenuForItsMessageAndThenOffersAnotherTry) {
  Model(3);
  const std::vector<std::string> failed = {"hide menu", "message", "show menu", "offer reload"};
  // Too few lines, too many, a value that cannot be read, another model's count.
  for (const char* file : {"too_few.alg", "too_many.alg", "bad_value.alg", "count_35.alg"}) {
    menu().Unload();
    log.clear();
    app.fw.InputFailed = 0;
    ports.Msg("Algorithm file - information input failed", rt::vbOK);
    Read(Fixture(file));
    EXPECT_EQ(app.fw.InputFailed, 1) << file;
    EXPECT_EQ(log, failed) << file;
    EXPECT_FALSE(app.IsLoaded<frmMenu>()) << file;
  }
  EXPECT_TRUE(ports.Done());

  // A good file asks nothing of the windows.
  log.clear();
  Read(Fixture("good3.alg"));
  EXPECT_EQ(app.fw.InputFailed, 0);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(app.IsLoaded<frmMenu>());
}

}  // namespace
}  // namespace ostrivel::testing
