#pragma once
// The evaluation chooser: where the maximum-likelihood and the Bayesian
// evaluations of one parameter start.
#include <memory>

#include "evaluation/bayes_evaluation.h"
#include "evaluation/ml_evaluation.h"
#include "framework/app.h"
#include "platform/runtime/ui.h"

namespace ostrivel {

class frmParEvals : public rt::Form {
 public:
  explicit frmParEvals(App& app);

  rt::Control lblChoice, cmdML, cmdBP, lblNote1, lblNote3, lblNote4, cmdCancel;

  void cmdML_Click();
  void cmdBP_Click();
  void cmdCancel_Click();

  // The maximum-likelihood evaluation's kept values (set at installation).
  std::shared_ptr<MLEvaluation> ml;
  // The Bayesian evaluation's kept values.
  std::shared_ptr<BayesEvaluation> bayes;

 protected:
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;

 private:
  App& app_;
};

// Gives the chooser the maximum-likelihood evaluation's kept values (fresh
// ones when none are given) and its links to the neighbouring subsystems.
void Install_MLEvaluation(App& app, std::shared_ptr<MLEvaluation> state = nullptr);
// The main menu's evaluation command: the chooser, shown without blocking.
void Show_ParEvals(App& app);

}  // namespace ostrivel
