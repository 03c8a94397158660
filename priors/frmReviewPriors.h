#pragma once
// The prior review: after a result found with priors on, how likely each
// estimate is under its prior, and the whole model's prior term; shown in
// its own window and saved as a review priors file (".rvp").
#include "framework/app.h"
#include "platform/runtime/ui.h"

namespace ostrivel {

class frmReviewPriors : public rt::Form {
 public:
  explicit frmReviewPriors(App& app);

  rt::Control cmdSaveReview, rtbReviewPriors;

  void cmdSaveReview_Click();

 protected:
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;

 private:
  App& app_;
};

// The review text of the current parameter values from the prior terms the
// last objective evaluation left in ParPenalty: each line reports the
// parameter's -ln term t (natural-log units of its prior, the unscaled term)
// and its relative likelihood exp(-t); the model line their sum.
std::string Review_Text(const App& app);

// Builds the review into ReportText, shows frmReviewPriors and puts the text
// into its pane.
void Review_PriorLikelihoods(App& app);

// Saves a report pane's text through the save dialog: the text gets the
// "Originally saved with the file name: " header and is written as it
// stands. Cancel changes nothing; a file that cannot be written is reported.
void Save_ReportPane(App& app, rt::Control& pane, const std::string& title,
                     const std::string& filter, const std::string& extension);

}  // namespace ostrivel
