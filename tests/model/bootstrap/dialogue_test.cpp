// The bootstrap dialogue of the results summary, scripted: the two counts,
// the run, the report and the save loop.
#include <gtest/gtest.h>

#include "boot_fixture.h"

namespace ostrivel::testing {
namespace {

// Adds the presenter that the dialogue shows its report through; the scripted ports, the run state
// st, the hooks and the attempt counters used below come from boot_fixture.h.
class BootDialogueTest : public BootFixture {
 protected:
  // The ModelTask is built anew on every call from app.fw's parameter arrays and counts, so
  // whatever a test sets in fw beforehand is what the dialogue runs on.
  void Dialogue() {
    auto& fw = app.fw;
    ModelTask t{objective, fw.ParValue, fw.ParStep, fw.ParDescription, fw.ParFuse,
                fw.NPar,   nf,          fw.NResiduals, fw.NObs};
    Bootstrap_Dialogue(app, st, hooks, presenter, t);
  }
  BootstrapPresenter presenter;
};

TEST_F(BootDialogueTest, NoBootstrapEndsAtTheFirstQuestion) {
  // The transcript is cleared on each pass, so its size of 1 counts only this answer's boxes: the
  // first question alone, with no run started.
  for (const char* answer : {"0", "", "none"}) {
    ports.transcript.clear();
    ports.Input("Parametric Bootstraps for GOF etc.", answer);
    Dialogue();
    EXPECT_TRUE(ports.Done());
    ASSERT_EQ(ports.transcript.size(), 1u) << answer;
    EXPECT_EQ(ports.transcript[0].defaultText, "0");
    EXPECT_NE(ports.transcript[0].text.find("C-hat.  A minimum of 100 is recommended.\r\n(Note"),
              std::string::npos);
    EXPECT_EQ(attempt, 0);
  }
}

TEST_F(BootDialogueTest, ARunWithItsReportAndTheSaveLoop) {
  app.fw.ReportText = "summary";
  int shown = 0;
  presenter.ShowReport = [&](App&) { ++shown; };
  // Transcript order for the checks below: boxes 0 to 2 are the three count questions, 3 the
  // brood-age box, 4 the first save question and 5 its save dialog.
  ports.Input("Parametric Bootstraps for GOF etc.", "-3");     // asked again
  ports.Input("Parametric Bootstraps for GOF etc.", "40000");  // cannot be held: asked again
  ports.Input("Parametric Bootstraps for GOF etc.", "2.5");    // 2 (ties to even)
  ports.Input("Choose a brood age for calculating survival", "18");
  // The save loop runs twice: the first Confirmation answered No asks both save questions again,
  // and the second, answered Yes, ends it.
  ports.Msg("Save bootstrapped values?", rt::vbYes);
  ports.Save((root_ / "values").string());
  ports.Msg("Save bootstrapped survival estimates etc.?", rt::vbNo);
  ports.Msg("Confirmation request", rt::vbNo);
  ports.Msg("Save bootstrapped values?", rt::vbNo);
  ports.Msg("Save bootstrapped survival estimates etc.?", rt::vbYes);
  ports.Save((root_ / "survival.bse").string());
  ports.Msg("Confirmation request", rt::vbYes);
  Dialogue();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(st.NBoot, 2);
  EXPECT_EQ(st.BootFledgeAge, 18);
  const auto& ageBox = ports.transcript[3];
  EXPECT_EQ(ageBox.defaultText, "20");
  EXPECT_NE(ageBox.text.find("(The fledge age from your algorithm file is 20 and"),
            std::string::npos);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(app.fw.ReportText.rfind("summary\r\nResults from execution of 2 parametric", 0), 0u);
  // The saves: the extension added, the dialog as the save of its kind.
  std::ifstream bpv(root_ / "values.bpv");
  std::string header;
  std::getline(bpv, header);
  // The trailing \r stays because getline splits only on \n and the file's lines end in \r\n.
  EXPECT_EQ(header, "Parameter # etc. >,       -2ln[L],           002,           005\r");
  EXPECT_TRUE(std::filesystem::exists(root_ / "survival.bse"));
  const auto& saveBox = ports.transcript[5];
  EXPECT_EQ(saveBox.dialog.title, "Save bootstrapped parameter values (*.bpv) in...");
  EXPECT_EQ(saveBox.dialog.filterIndex, 2);
  EXPECT_TRUE(saveBox.dialog.overwritePrompt);
}

TEST_F(BootDialogueTest, AnAbortBeforeAnyReplicateSkipsTheReportButNotTheSaves) {
  app.fw.ReportText = "summary";
  // Attempt 1 is rejected for its penalty and the abort is honoured after it, so nothing is
  // accepted: NBoot 0, the report skipped and ReportText unchanged, yet both save questions are
  // still asked.
  abortAt = {1};
  penaltyAt[1] = 3;
  ports.Input("Parametric Bootstraps for GOF etc.", "5");
  ports.Input("Choose a brood age for calculating survival", "");  // Cancel: D' = 0
  ports.Msg("Save bootstrapped values?", rt::vbNo);
  ports.Msg("Save bootstrapped survival estimates etc.?", rt::vbNo);
  ports.Msg("Confirmation request", rt::vbYes);
  Dialogue();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(st.NBoot, 0);
  EXPECT_EQ(st.BootFledgeAge, 0);
  EXPECT_EQ(app.fw.ReportText, "summary");
}

TEST_F(BootDialogueTest, ASaveThatFailsIsTold) {
  ports.Input("Parametric Bootstraps for GOF etc.", "1");
  ports.Input("Choose a brood age for calculating survival", "20");
  ports.Msg("Save bootstrapped values?", rt::vbYes);
  ports.Save((root_ / "no_such_folder" / "values.bpv").string());
  ports.Msg("Save bootstrapped values", rt::vbOK);
  ports.Msg("Save bootstrapped survival estimates etc.?", rt::vbYes);
  ports.Save(std::nullopt);  // Cancel: quiet
  ports.Msg("Confirmation request", rt::vbYes);
  Dialogue();
  EXPECT_TRUE(ports.Done());
  // Box 4 is the failure notice after the values save dialog (0 count, 1 age, 2 question, 3
  // dialog), and it names the path; the cancelled survival save produces no box at all.
  const auto& told = ports.transcript[4];
  EXPECT_NE(told.text.find((root_ / "no_such_folder" / "values.bpv").string()), std::string::npos);
}

}  // namespace
}  // namespace ostrivel::testing
