// The results summary through its core: options and callbacks, no window and
// no prompt; the same text as the dialogue given the same answers.
#include <gtest/gtest.h>

#include "model/summary/frmSummary.h"
#include "model/summary/install.h"
#include "model/summary/summary_core.h"
#include "tests/model/likelihood/fixture.h"

namespace ostrivel::testing {
namespace {

// Gives the core the same three broods and parameters as the dialogue test's fixture, so its
// report can be set beside the window's.
class SummaryCoreTest : public LikelihoodFixture {
 protected:
  SummaryCoreTest() {
    Data(2, 4, 0, 2000, 2001);
    Brood({{-6, 4}, {-2, 4}, {2, 3}, {5, 3}});
    Brood({{1, 5}, {3, 4}, {6, 4}});
    Brood({{-3, 3}, {1, 2}, {4, 2}}, 2001);
    m.NClutchesInYear.ReDim(2000, 2001, 0);
    m.NBroodStageInYear.ReDim(2000, 2001, 0);
    m.BroodCode(1, 2000) = "A1";
    m.BroodCode(2, 2000) = "B2";
    m.BroodCode(1, 2001) = "C3";
    ExampleParameters(fw.ParValue);
    fw.ParValue(10) = 8;  // fledging age
    // These two non-zero steps are what the report counts as free parameters, 2 here, even when
    // every value is zeroed.
    fw.ParStep(17) = 0.01;
    fw.ParStep(18) = 0.01;
  }
  ModelTask Task() {
    fw.ScratchObjective = Evaluate(fw.ParValue, 1);
    return ModelTask{fw.ScratchObjective, fw.ParValue, fw.ParStep, fw.ParDescription,
                     fw.ParFuse,          fw.NPar,     nf,         fw.NResiduals,
                     fw.NObs};
  }
  int32_t nf = -1;
};

// Drives the core with every question answered by options and no callbacks, then the window
// adapter with the same answers, and the two reports must agree outside the randomisation results.
TEST_F(SummaryCoreTest, RunsWithoutWindowsAndGivesTheDialoguesText) {
  SummaryOptions o;
  o.randomizations = 3;
  o.listing = SummaryListing::Partition;
  // With the count, the listing and the plots all given, the core has nothing left to ask.
  o.plots = false;
  EXPECT_EQ(Summary_Run(app, Task(), o, SummaryCallbacks{}), SummaryOutcome::Done);
  // No form was loaded; front() is streamed only when the check fails, so it is never read from
  // the empty list.
  EXPECT_TRUE(host.loaded.empty()) << host.loaded.front();
  EXPECT_TRUE(ports.Done());
  EXPECT_EQ(m.NRandomizations, 3);
  EXPECT_TRUE(m.GofRan);
  // Ten records, as many as the 4 + 3 + 3 visits of the three broods.
  EXPECT_EQ(m.RecordCount, 10);
  const std::string core = fw.ReportText;
  ASSERT_NE(core.find("The listing that follows"), std::string::npos);

  // The window adapter, asked the same through its questions.
  ports.Input("More simulations improve the goodness-of-fit (GOF) estimate", "3")
      .Msg("Choose among output options", rt::vbYes)
      .Msg("View plots?", rt::vbNo)
      .Msg("View plots?", rt::vbNo)
      .Input("Parametric Bootstraps for GOF etc.", "0")
      .Msg("Results Summary", "Summary complete", rt::vbOK);
  // The scripted Yes at the options must give the same listing the core was given as Partition;
  // the two No answers decline both plot questions, and "0" declines the bootstrap.
  app.services.summary->Build_Results_Summary(Task());
  EXPECT_TRUE(ports.Done());
  // The same text but for the randomisations' draws (the generator runs on).
  const std::string window = app.Form<frmSummary>().rtbOut.Text();
  // Drops the part from the first `from` up to the first `to`, keeping `to` and all that follows.
  const auto cut = [](const std::string& t, const char* from, const char* to) {
    return t.substr(0, t.find(from)) + t.substr(t.find(to));
  };
  const char* gof = "Pearson-deviates goodness-of-fit";
  const char* listing = "The listing that follows";
  // Only the goodness-of-fit block may differ, since the generator has moved on between the two
  // runs.
  EXPECT_EQ(cut(window, gof, listing), cut(core, gof, listing));
}

TEST_F(SummaryCoreTest, QuestionsAndProgressGoThroughTheCallbacks) {
  std::vector<std::string> calls;
  SummaryCallbacks cb;
  cb.askRandomizations = [&] {
    calls.push_back("randomizations");
    return int16_t{2};
  };
  cb.askListing = [&] {
    calls.push_back("listing");
    return SummaryListing::None;
  };
  cb.plots = [&] { calls.push_back("plots"); };
  cb.offer = [&] { calls.push_back("offer"); };
  cb.complete = [&] { calls.push_back("complete"); };
  bool panel2 = false;
  cb.status = [&](int panel, const std::string&) { panel2 = panel2 || panel == 2; };
  EXPECT_EQ(Summary_Run(app, Task(), SummaryOptions{}, cb), SummaryOutcome::Done);
  EXPECT_EQ(calls, (std::vector<std::string>{"randomizations", "listing", "plots", "offer",
                                             "complete"}));
  EXPECT_TRUE(panel2);  // the survival probabilities' progress
  EXPECT_EQ(m.NRandomizations, 2);
  EXPECT_EQ(fw.ReportText.find("The listing that follows"), std::string::npos);
  EXPECT_TRUE(host.loaded.empty());

  // Options answer the questions; no plots leaves the plots callback alone;
  // a question without a callback takes its Cancel's answer.
  calls.clear();
  SummaryOptions o;
  o.randomizations = 1;
  o.plots = false;
  cb.askRandomizations = nullptr;
  cb.askListing = nullptr;
  EXPECT_EQ(Summary_Run(app, Task(), o, cb), SummaryOutcome::Done);
  // The count comes from the options and plots is off; the listing, with no callback, takes
  // Cancel's answer, which leaves the listing out as the next line checks.
  EXPECT_EQ(calls, (std::vector<std::string>{"offer", "complete"}));
  EXPECT_EQ(fw.ReportText.find("The listing that follows"), std::string::npos);

  o.randomizations = 0;
  // A count of 0 in the options is thrown as a caller's error, not asked again as the dialogue
  // does with a typed 0.
  EXPECT_THROW(Summary_Run(app, Task(), o, cb), rt::ProgrammingError);
}

}  // namespace
}  // namespace ostrivel::testing
