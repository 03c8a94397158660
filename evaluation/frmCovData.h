#pragma once
// The covariance progress and output window: the Hessian grids and the
// inversions write their progress into its pane, which finally shows the
// report; its stop button asks the grid being evaluated to stop.
#include <string>

#include "framework/app.h"
#include "platform/runtime/ui.h"

namespace ostrivel {

class frmCovData : public rt::Form {
 public:
  explicit frmCovData(App& app);

  rt::Control cmdStop, rtbCovData;

  void cmdStop_Click();
  void Fit_Controls();

 protected:
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;
  void Form_Resize() override { Fit_Controls(); }

 private:
  App& app_;
};

// The stop button's caption while the grids are calculated.
inline constexpr const char* kCovStopCaption = "&Interrupt these calculations";
// Its caption once the report is shown.
inline constexpr const char* kCovSaveHint =
    "To save these results [restore or minimize this form then] choose 'Save covariance results "
    "as...'";

// Appends text to the covariance pane (the window is created when needed).
void Append_CovPane(App& app, const std::string& text);

// Invert_Hessian (evaluation/cov_report.h) with its progress and diagnostics
// in the covariance pane.
void Invert_Hessian(App& app);

// Builds the report into ReportText and shows it in the covariance pane.
void Collate_CovOutput(App& app);

}  // namespace ostrivel
