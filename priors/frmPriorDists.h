#pragma once
// The prior profile's statistics: the tabulated prior, its density,
// cumulative distribution and Gaussian column, saved as a Bayesian prior
// distribution file (".pdp").
#include "framework/app.h"
#include "platform/runtime/ui.h"

namespace ostrivel {

class frmPriorDists : public rt::Form {
 public:
  explicit frmPriorDists(App& app);

  rt::Control cmdSavePriorDists, rtbPriorDists;

  void cmdSavePriorDists_Click();
  void Fit_Controls();
  // Widens the window to show the table's lines whole.
  void Fit_Text(const std::string& text);

 protected:
  void Form_Load() override;
  void Form_Resize() override { Fit_Controls(); }
  void Form_Unload(int& Cancel) override;

 private:
  App& app_;
};

// The report of the prior profile held in the profile arrays (N + 9 lines).
std::string PriorDists_Text(const App& app, double ExpectedValue, double Estimate,
                            double Difference, double StandardError);

}  // namespace ostrivel
