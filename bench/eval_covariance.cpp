#include "bench/eval_covariance.h"

#include <cstdio>
#include <memory>

#include "bench/console_ports.h"
#include "evaluation/frmCovData.h"
#include "evaluation/frmCovDisplay.h"
#include "framework/frmAlgo.h"
#include "framework/frmMenu.h"

namespace ostrivel::bench {

namespace {

constexpr const char* kMethodQuestion =
    "Do you want to calculate covariances analytically or numerically?";

// The editor the calculator opens is finished at once.
class FinishingEditor final : public EditorService {
 public:
  FinishingEditor(App& app, std::unique_ptr<EditorService> real)
      : app_(app), real_(std::move(real)) {}
  void Show_AlgoEditor() override {
    real_->Show_AlgoEditor();
    app_.Form<frmAlgo>().cmdFinish.Click();
  }

 private:
  App& app_;
  std::unique_ptr<EditorService> real_;
};

}  // namespace

std::optional<EvalFailure> Run_Covariance(App& app, const std::string& file) {
  auto& ports = dynamic_cast<ConsolePorts&>(app.ports);
  auto& fw = app.fw;
  const auto otherAnswers = ports.answerFor;
  ports.answerFor = [otherAnswers](const std::string& prompt, int style,
                                   const std::string& title) -> std::optional<int> {
    if (title == "Covariance calculator" && prompt.rfind(kMethodQuestion, 0) == 0)
      return rt::vbNo;  // numerical
    return otherAnswers ? otherAnswers(prompt, style, title) : std::nullopt;
  };
  ports.inputFor = [](const std::string&, const std::string& title,
                      const std::string& defaultText) -> std::optional<std::string> {
    if (title == "Enter constant") return std::string("0.5");
    if (title == "Covariance calculator") return defaultText;  // the default grid factors
    return std::nullopt;
  };
  app.services.editor = std::make_unique<FinishingEditor>(app, std::move(app.services.editor));

  // The calculator asks for at least one free parameter only through its grids.
  fw.CovResultsOn = "off";
  app.Form<frmMenu>().cmdCovariance_Click();
  if (fw.CovResultsOn != "on")
    return EvalFailure{3, "the covariance calculation did not complete (see the message above)"};
  auto& display = app.Form<frmCovDisplay>();
  display.cmdScreen_Click();
  if (!display.Save_CovarianceFile(file))
    return EvalFailure{2, "the covariance report could not be written to " + file};

  std::printf("covariance=%s\n", file.c_str());
  for (long i = 1; i <= fw.NCovPar; ++i)
    for (int g = 1; g <= 3; ++g)
      std::printf("se.%d.%d=%.17g\n", fw.FreeToPar(i), g, fw.CovResults(0, i, g));
  display.cmdFinish_Click();
  return std::nullopt;
}

}  // namespace ostrivel::bench
