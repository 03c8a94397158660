// The nine family commands: prompts, checks, messages, what they store and
// the row they leave.
#include "fixture.h"

#include "platform/runtime/palette.h"

namespace ostrivel::testing {
namespace {

// Grid foreground colours: red marks a column that holds a term of the stored prior, black one
// that does not.
const long kBlack = rt::QBColor(0), kRed = rt::QBColor(12);

class FamilyDialogsTest : public PriorsFixture {
 protected:
  // Every test starts with parameter 3 as a left-side cliff (S, 7, 1) and grid row 4, which holds
  // parameter 3, clicked, so each command asks about parameter #3.
  FamilyDialogsTest() {
    Initialised(3);
    SetPrior(3, "S", 7, 1);
    setting().Show();
    setting().grdSetPriors.UserMouseDown(4, 1);  // parameter 3
    setting().grdSetPriors.UserClick();
  }
  // Cell reads row 4's text, and Colour reads the foreground that cell was drawn with.
  std::string Cell(int c) { return setting().grdSetPriors.CellAt(4, c).text; }
  long Colour(int c) { return setting().grdSetPriors.DrawnForeColor(4, c); }
};

// One command run: its answers are fed to the input prompts in order; a stored type of "" means
// nothing may change, a message title of "" means no message may appear, and an empty message with
// a title checks only the style.
struct Case {
  const char* name;
  rt::Control frmSetPriors::*item;
  std::vector<std::string> answers;
  PriorTerms stored;        // type "" : nothing stored
  std::string messageTitle;  // "" : no message
  std::string message;
  int style;
};

const char* kUnchanged = "";

// Where the stored terms differ from the answers, only a sign is dropped: gamma -5, -1 becomes 5,
// 1, ln-normal mean -1 becomes 1, exponential -4 becomes 4 for both mean and SD, and SDs of -2,
// -0.1 and -0.5 turn positive, while the normal and cliff means keep theirs; the right cliff is
// stored as type D.
TEST_F(FamilyDialogsTest, EveryFamilyStoresOrRefusesAsItShould) {
  const std::string beta = "\xC3\x9F";
  // The beta messages agree with k = m(1 - m)/SD² - 1, a = m·k and b = (1 - m)·k: mean 0.5 and SD
  // 0.1 give k = 24 and a = b = 12; mean 0.2 and SD 0.1 give k = 15, a = 3 and b = 12; mean 0.5
  // and SD 0.5 give k = 0 and so a = 0, which is refused.
  const Case cases[] = {
      {"normal", &frmSetPriors::mnuN, {"-3", "-2"}, {"N", -3, 2, "Unused", "Unused"}, "", "", 0},
      {"normal cancelled", &frmSetPriors::mnuN, {"0.4", ""}, {kUnchanged}, "", "", 0},
      {"normal SD 0", &frmSetPriors::mnuN, {"1", "0"}, {kUnchanged}, "Gaussian (i.e., Normal)",
       "Parameter #3: The SD of a Gaussian (normal) prior must not be 0. Nothing has been changed.", 48},
      {"normal not a number", &frmSetPriors::mnuN, {"1.5x", "1"}, {kUnchanged},
       "Gaussian (i.e., Normal)",
       "The answer \"1.5x\" is not a number: every term of a prior must be a number. Nothing has "
       "been changed.",
       48},
      {"gamma", &frmSetPriors::mnuG, {"2", "1"}, {"G", 2, 1, "Unused", "Unused"}, "", "", 0},
      {"gamma absolute", &frmSetPriors::mnuG, {"-5", "-1"}, {"G", 5, 1, "Unused", "Unused"}, "",
       "", 0},
      {"gamma SD above mean", &frmSetPriors::mnuG, {"2", "3"}, {kUnchanged}, "Gamma",
       "Parameter #3: The SD of a gamma prior must be greater than 0 and less than its mean. "
       "Nothing has been changed.",
       48},
      {"gamma SD equal to mean", &frmSetPriors::mnuG, {"2", "2"}, {kUnchanged}, "Gamma",
       "Parameter #3: The SD of a gamma prior must be greater than 0 and less than its mean. "
       "Nothing has been changed.",
       48},
      {"gamma mean 0", &frmSetPriors::mnuG, {"0", "1"}, {kUnchanged}, "Gamma",
       "Parameter #3: The mean of a gamma prior must be greater than 0. Nothing has been changed.", 48},
      {"exponential", &frmSetPriors::mnuE, {"-4"}, {"E", 4, 4, "Unused", "Unused"}, "", "", 0},
      {"exponential mean 0", &frmSetPriors::mnuE, {"0"}, {kUnchanged}, "Exponential",
       "Parameter #3: The mean of an exponential prior must not be 0. Nothing has been changed.", 48},
      {"ln-normal", &frmSetPriors::mnuL, {"-1", "2"}, {"L", 1, 2, "Unused", "Unused"}, "", "", 0},
      {"ln-normal SD 0", &frmSetPriors::mnuL, {"1", "0"}, {kUnchanged}, "Ln-normal",
       "Parameter #3: The mean and the SD of a ln-normal prior must be greater than 0. Nothing "
       "has been changed.",
       48},
      {"beta", &frmSetPriors::mnuB, {"0.5", "0.1"}, {"B", 0.5, 0.1, "Unused", "Unused"}, "Beta",
       "The corresponding values for 'a' & 'b' of " + beta + " (a,b) are: 12.0000 & 12.0000", 64},
      {"beta negative SD", &frmSetPriors::mnuB, {"0.2", "-0.1"},
       {"B", 0.2, 0.1, "Unused", "Unused"}, "Beta",
       "The corresponding values for 'a' & 'b' of " + beta + " (a,b) are: 3.0000 & 12.0000", 64},
      {"beta a of 0", &frmSetPriors::mnuB, {"0.5", "0.5"}, {kUnchanged}, "Beta",
       "Parameter #3: An unacceptable (< 0) value for 'a' of " + beta + " (a,b) is: 0.0000", 64},
      // Terms for which no penalty can be formed as a number.
      {"beta SD 1E-300", &frmSetPriors::mnuB, {"0.5", "1E-300"}, {kUnchanged}, "Beta",
       "Parameter #3: The SD of a beta prior is too small: 'a' and 'b' of " + beta +
           " (a,b) must not exceed 1E+300",
       64},
      {"gamma mean 1E+300 SD 1E-300", &frmSetPriors::mnuG, {"1E+300", "1E-300"}, {kUnchanged},
       "Gamma",
       "Parameter #3: The mean of a gamma prior must not exceed 1E+150 times its SD. Nothing has "
       "been changed.",
       48},
      {"ln-normal SD 1E-300 of mean 1E+300", &frmSetPriors::mnuL, {"1E+300", "1E-300"},
       {kUnchanged}, "Ln-normal",
       "Parameter #3: The SD of a ln-normal prior must lie between 1E-150 and 1E+300 times its "
       "mean. Nothing has been changed.",
       48},
      {"beta b not positive", &frmSetPriors::mnuB, {"0.9", "0.35"}, {kUnchanged}, "Beta",
       "", 64},
      {"beta mean 1", &frmSetPriors::mnuB, {"1", "0.1"}, {kUnchanged}, "Beta",
       "Parameter #3: The mean of a beta prior must lie between 0 and 1. Nothing has been changed.", 48},
      {"beta SD 0", &frmSetPriors::mnuB, {"0.5", "0"}, {kUnchanged}, "Beta",
       "Parameter #3: The SD of a beta prior must not be 0. Nothing has been changed.", 48},
      {"left cliff", &frmSetPriors::MnuS, {"-2", "-0.5"}, {"S", -2, 0.5, "Unused", "Unused"}, "",
       "", 0},
      {"right cliff", &frmSetPriors::mnuR, {"5", "0"}, {"D", 5, 0, "Unused", "Unused"}, "", "", 0},
      {"bounded uniform asked again", &frmSetPriors::mnuT,
       {"5", "0", "3", "0", "3", "0", "3", "0", "1", "0.5", "2.0", "-0.25"},
       {"T", 1, 0.5, "2.0", "0.25"}, "", "", 0},
      {"bounded uniform left empty", &frmSetPriors::mnuT, {"1", "0", ""}, {kUnchanged}, "", "", 0},
      {"bounded uniform text foot", &frmSetPriors::mnuT, {"1", "0", "abc", "0"}, {kUnchanged},
       "Uniform-bounded", "", 48},
      {"uniform unbounded", &frmSetPriors::mnuU, {}, {"U", 1E-100, 1E-100, "Unused", "Unused"}, "",
       "", 0},
  };
  // Each case starts from the same row, with prior 3 reset to S, 7, 1, its row refilled and
  // highlighted, and the transcript emptied, so no case sees another's answers.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPrior(3, "S", 7, 1);
    setting().Fill_PriorRow(3);
    setting().RowHighlighted = 1;
    ports.transcript.clear();
    // An empty answer, as in the cancelled normal and the bounded uniform left empty, ends the
    // command with no message and nothing stored.
    for (const std::string& a : c.answers) ports.Input("", a);
    // A message answer is queued only when the case expects a message; the bounded uniform that is
    // asked again runs through twelve answers, with no message, until the last four (1, 0.5, 2.0
    // and -0.25) are taken.
    if (!c.messageTitle.empty()) ports.Msg(c.messageTitle, rt::vbOK);
    (setting().*(c.item)).Click();
    EXPECT_TRUE(ports.Done());
    if (c.messageTitle.empty()) {
      EXPECT_TRUE(ports.MessageTitles().empty());
    } else {
      EXPECT_EQ(LastMessage().style, c.style);
      if (!c.message.empty()) {
        EXPECT_EQ(LastMessage().text, c.message);
      }
    }
    const PriorTerms now = Prior_Of(app, 3);
    // A refused or cancelled command leaves the prior, the family cell and the highlight as they
    // were set above.
    if (c.stored.type.empty()) {
      EXPECT_EQ(now.type, "S");
      EXPECT_EQ(now.p1, 7);
      EXPECT_EQ(Cell(1), "Left-side cliff");
      EXPECT_EQ(setting().RowHighlighted, 1);
      continue;
    }
    EXPECT_EQ(now.type, c.stored.type);
    EXPECT_EQ(now.p1, c.stored.p1);
    EXPECT_EQ(now.p2, c.stored.p2);
    EXPECT_EQ(now.p3, c.stored.p3);
    EXPECT_EQ(now.p4, c.stored.p4);
    // A stored prior clears the row highlight and rewrites the family cell from PriorDistNames, by
    // the family's index.
    EXPECT_EQ(setting().RowHighlighted, 0);
    EXPECT_EQ(Cell(1), PriorDistNames[static_cast<std::size_t>(Prior_FamilyIndex(now.type))]);
    const bool bounded = now.type == "T";
    for (int col = 1; col <= 3; ++col) EXPECT_EQ(Colour(col), kRed);
    // Only the bounded uniform uses terms 3 and 4, so only its columns 4 and 5 turn red.
    for (int col = 4; col <= 5; ++col) EXPECT_EQ(Colour(col), bounded ? kRed : kBlack);
  }
}

TEST_F(FamilyDialogsTest, RowTextsAfterACommand) {
  // Queues the two beta answers and the OK for the a-and-b message that follows them.
  ports.Input("", "0.5").Input("", "0.1").Msg("Beta", rt::vbOK);
  setting().mnuB.Click();
  EXPECT_EQ(Cell(1), "Beta");
  // Numbers are written in the 0.000E+000 format that PromptsTitlesAndPlace finds in NumFormat.
  EXPECT_EQ(Cell(2), "5.000E-001");
  EXPECT_EQ(Cell(3), "1.000E-001");
  EXPECT_EQ(Cell(4), "Unused");
  EXPECT_EQ(Cell(5), "Unused");
  EXPECT_EQ(Cell(6), "Description 3");

  ports.Input("", "1").Input("", "0.5").Input("", "2.0").Input("", "-0.25");
  setting().mnuT.Click();
  EXPECT_EQ(Cell(1), "Uniform - bounded");
  EXPECT_EQ(Cell(2), "1.000E+000");
  // The bounded uniform's last two terms are kept as typed text, so 2.0 stays 2.0, while -0.25
  // loses its sign.
  EXPECT_EQ(Cell(4), "2.0");
  EXPECT_EQ(Cell(5), "0.25");

  ports.Input("", "-4");
  setting().mnuE.Click();
  // One exponential answer fills both terms with the same positive value.
  EXPECT_EQ(Cell(2), "4.000E+000");
  EXPECT_EQ(Cell(3), "4.000E+000");
  EXPECT_EQ(Cell(4), "Unused");

  setting().mnuU.Click();
  EXPECT_EQ(Cell(1), "Uniform - unbounded");
  // A uniform-unbounded prior shows stars in place of its two terms.
  EXPECT_EQ(Cell(2), "*");
  EXPECT_EQ(Cell(3), "*");
  EXPECT_EQ(Cell(4), "Unused");
}

TEST_F(FamilyDialogsTest, PromptsTitlesAndPlace) {
  // An empty first answer ends beta and exponential after one prompt each; the bounded uniform
  // asks three times before its empty answer, so the transcript holds five prompts and t[4] is its
  // third.
  ports.Input("Beta", "").Input("Exponential", "").Input("Uniform-bounded", "1")
      .Input("Uniform-bounded", "0").Input("Uniform-bounded", "");
  setting().mnuB.Click();
  setting().mnuE.Click();
  setting().mnuT.Click();
  const auto& t = ports.transcript;
  EXPECT_EQ(t[0].text, "Choose mean (0 < mean < 1) of parameter #3");
  // The first prompt's place is checked: left 2000, top 5000.
  EXPECT_EQ(t[0].left, 2000);
  EXPECT_EQ(t[0].top, 5000);
  EXPECT_EQ(t[1].text,
            "For the exponential distribution the instantaneous decay rate is equal to the "
            "reciprocal of both the mean and the SD\r\n\r\nChoose the mean (and thus SD) of "
            "parameter #3");
  EXPECT_EQ(t[4].text, "Choose right foot of parameter #3, it must exceed left foot.");
  EXPECT_EQ(app.fw.NumFormat, "0.000E+000");
}

TEST_F(FamilyDialogsTest, AFreshWindowSetsParameterOne) {
  // Unloading the window raises its own prompts: a notice, a save offer answered No, and a
  // constant prompt.
  ports.Msg("Just so you know", rt::vbOK).Msg("Save Bayesian priors", rt::vbNo)
      .Input("Enter constant", "1");
  setting().Unload();
  setting().Show();
  ports.transcript.clear();
  ports.Input("Gaussian (i.e., Normal)", "1").Input("", "2");
  setting().mnuN.Click();
  // A window shown afresh has no row clicked, and its command asks about parameter #1.
  EXPECT_EQ(ports.transcript[0].text, "Choose mean of parameter #1");
  EXPECT_EQ(app.fw.PriorType(1), "N");
}

}  // namespace
}  // namespace ostrivel::testing
