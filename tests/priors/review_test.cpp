// The prior review: its text byte for byte, its window and its save.
#include "fixture.h"

#include "priors/frmReviewPriors.h"
#include "tests/support/failing_saves.h"

namespace ostrivel::testing {
namespace {

// Checks the prior review: the report that Review_PriorLikelihoods writes, the review window that
// shows it, and its save button. kAdvice opens every review. It must match byte for byte,
// including CRLF line ends and the space left before several of them. After it comes one line per
// parameter built from ParValue and ParPenalty, then a blank line and a line for the whole model.
// Saves are scripted through ports: Save(path) or Save(std::nullopt) answers the file dialog, Msg
// answers the failure box, and transcript records what each dialog showed.
const char* kAdvice =
    "Note: Here is a chance to review the likelihood of your current parameter estimates "
    "relative to \r\n"
    "your Bayesian prior distributions.\r\n"
    "\r\n"
    "A -ln[likelihood] value of zero applies when your maximum-likelihood estimate for a "
    "parameter \r\n"
    "occurs at the most likely value of your chosen prior distribution for that parameter.  If "
    "the \r\n"
    "values shown here are quite large (i.e., parameter estimates are much less likely than the "
    "most \r\n"
    "likely prior value), then you might wish to reconsider your prior assumptions.  You should "
    "also \r\n"
    "check, and be suspicious of, estimates lying against a left or right boundary of a \r\n"
    "steep cliff distribution or the uniform-bounded distribution.\r\n"
    "\r\n"
    "You should also formally evaluate the overlap of the prior probability distribution \r\n"
    "of each parameter with the posterior distribution for that parameter, e.g., the (perhaps) "
    "\r\n"
    "Gaussian confidence region from a covariance analysis.  This overlap is a measure of the "
    "\r\n"
    "probability that the parameter estimate can reasonably be associated with both "
    "distributions. \r\n"
    "Depending on sample size, and if the distributions are nearly Gaussian, then you can try a "
    "\r\n"
    "t-test or a z-test using the moments of the distributions.  If the distributions do not \r\n"
    "significantly overlap, then you might want to reconsider your prior distribution.  "
    "Cumulative \r\n"
    "and attenuated probability plots for prior distributions can be saved in *.pdp files.\r\n"
    "\r\n";

class ReviewTest : public PriorsFixture {};

// The lines report the unscaled -ln terms, so the constant does not matter
// (it may still be 0).
TEST_F(ReviewTest, TheTextByteForByte) {
  Initialised(8);
  auto& fw = app.fw;
  SetPrior(1, "N", 3, 2);
  SetPrior(7, "N", 3, 2);
  SetPrior(8, "G", 2, 1);
  fw.ParValue(1) = 5;
  fw.ParValue(7) = -0.000123;
  fw.ParValue(8) = 1.5;
  fw.ParPenalty(1) = 0.5;
  fw.ParPenalty(7) = 0.5;
  fw.ParPenalty(8) = 0;
  fw.ParPenalty(2) = 99;  // a "U" parameter adds nothing
  // The same text is expected for all three constants. Worked: the terms 0.5 + 0.5 + 0 give 1.00
  // for the model, and each likelihood is exp(-term), so exp(-0.5) = 0.606531, exp(0) = 1.000000
  // and exp(-1) = 0.367879.
  for (double constant : {0.0, 1.0, 2.0}) {
    fw.CovConstant = constant;
    Review_PriorLikelihoods(app);
    // The negative value -1.230E-04 takes the column where positive values have a leading space,
    // so every value field has the same width.
    EXPECT_EQ(fw.ReportText,
              std::string(kAdvice) +
                  "Parameter   1 at  5.000E+00 has a prior -ln[L] of     0.50 and a prior "
                  "likelihood of 0.606531\r\n"
                  "Parameter   7 at -1.230E-04 has a prior -ln[L] of     0.50 and a prior "
                  "likelihood of 0.606531\r\n"
                  "Parameter   8 at  1.500E+00 has a prior -ln[L] of     0.00 and a prior "
                  "likelihood of 1.000000\r\n"
                  "\r\n"
                  "           The entire model has a prior -ln[L] of     1.00 and a prior "
                  "likelihood of 0.367879\r\n");
  }
  auto& f = app.Form<frmReviewPriors>();
  EXPECT_TRUE(f.VisibleState());
  EXPECT_EQ(f.CaptionState(), "Review priors ");
  EXPECT_EQ(f.WidthState(), 12495);
  EXPECT_EQ(f.rtbReviewPriors.Text(), fw.ReportText);
  EXPECT_EQ(f.rtbReviewPriors.Props().fontName, "Courier New");
  EXPECT_EQ(f.cmdSaveReview.Caption(), "Save review of prior distribution likelihoods as...");
  EXPECT_EQ(f.cmdSaveReview.ToolTipText(),
            "Saves the (possibly edited) output appearing in the textbox below");
}

TEST_F(ReviewTest, ALongTermKeepsItsFirstEightCharacters) {
  Initialised(1);
  SetPrior(1, "N", 0, 1);
  app.fw.ParValue(1) = 500;
  // The term 123456.78 is wider than the eight-character field: the line keeps "123456.7", and
  // exp(-123456.78) prints as 0.000000. The blank line after it is part of the match too.
  app.fw.ParPenalty(1) = 123456.78;
  const std::string text = Review_Text(app);
  EXPECT_NE(text.find("of 123456.7 and a prior likelihood of 0.000000\r\n\r\n"),
            std::string::npos);
}

TEST_F(ReviewTest, SavedWithItsHeaderAndCancelKeepsTheText) {
  Initialised(1);
  SetPrior(1, "N", 0, 1);
  Review_PriorLikelihoods(app);
  auto& f = app.Form<frmReviewPriors>();
  const std::string text = app.fw.ReportText;
  // Save(std::nullopt) cancels the file dialog; the text must stay as it was and the dialog's
  // settings are still recorded.
  ports.Save(std::nullopt);
  f.cmdSaveReview.Click();
  EXPECT_EQ(f.rtbReviewPriors.Text(), text);
  const auto& d = ports.transcript.back().dialog;
  EXPECT_EQ(d.title, "Save review in...");
  EXPECT_EQ(d.filter, "All files (*.*)|*.*|Review priors files (*.rvp)|*.rvp");
  EXPECT_EQ(d.filterIndex, 2);
  EXPECT_EQ(d.fileName, "12140905.rvp");
  EXPECT_TRUE(d.overwritePrompt);

  // Two answers queued for two clicks: the first save goes to a.rvp, the second to b.rvp.
  ports.Save(Path("a.rvp")).Save(Path("b.rvp"));
  f.cmdSaveReview.Click();
  f.cmdSaveReview.Click();
  const std::string once = "Originally saved with the file name: " + Path("a.rvp") + "\r\n\r\n";
  // Each successful save puts a header naming its file above the on-screen text. The second save
  // writes its own header above the one the first save added, so a.rvp holds one header and b.rvp
  // holds two.
  EXPECT_EQ(Read(Path("a.rvp")), once + text);
  EXPECT_EQ(Read(Path("b.rvp")),
            "Originally saved with the file name: " + Path("b.rvp") + "\r\n\r\n" + once + text);
  f.Unload();
  // Unloading the window empties its text box.
  EXPECT_EQ(f.rtbReviewPriors.Props().text, "");
}

// A save that fails leaves the text on screen as it was: the line naming a
// file appears only after a save that succeeded.
TEST_F(ReviewTest, AFailedSaveNamesNoFileOnScreen) {
  Initialised(1);
  SetPrior(1, "N", 0, 1);
  Review_PriorLikelihoods(app);
  auto& f = app.Form<frmReviewPriors>();
  const std::string before = f.rtbReviewPriors.Text();
  const std::string bad = Path("no_such_folder/x.rvp");
  ports.Save(bad).Msg("Save review in...", rt::vbOK);
  f.cmdSaveReview.Click();
  EXPECT_TRUE(ports.Done());
  // rfind with start 0 matches only at position 0, so this checks that the message begins with the
  // path; anything after it is not compared.
  EXPECT_EQ(ports.transcript.back().text.rfind("The text could not be saved in " + bad, 0), 0u);
  EXPECT_EQ(f.rtbReviewPriors.Text(), before);
  const std::string good = Path("ok.rvp");
  ports.Save(good);
  f.cmdSaveReview.Click();
  EXPECT_EQ(f.rtbReviewPriors.Text(),
            "Originally saved with the file name: " + good + "\r\n\r\n" + before);
}

// The review and the prior values pane share their save: one that fails
// part-way keeps the file saved before.
TEST_F(ReviewTest, AFailedSaveKeepsTheFileSavedBefore) {
  Initialised(1);
  SetPrior(1, "N", 0, 1);
  Review_PriorLikelihoods(app);
  auto& f = app.Form<frmReviewPriors>();
  const std::string path = Path("good.rvp");
  // The helper runs the lambda once for each failing write, so the lambda queues fresh save and
  // message answers each time. Each run must show the path followed by "Disk full".
  ExpectFailedSavesKeepTheOldFile(path, [&] {
    ports.Save(path).Msg("Save review in...", rt::vbOK);
    f.cmdSaveReview.Click();
    EXPECT_EQ(ports.transcript.back().text,
              "The text could not be saved in " + path + "\r\n\r\nDisk full");
  });
}

}  // namespace
}  // namespace ostrivel::testing
