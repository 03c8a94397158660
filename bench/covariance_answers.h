#pragma once
// The answers of a user who takes every default of the covariance command:
// numerical covariances, the editor finished at once, the default grid
// factors, the constant 0.5 (CovConstant 2), not optimistic. For programs
// on ConsolePorts (ostrivel-eval, the benchmarks).
#include <memory>
#include <optional>
#include <string>

#include "bench/console_ports.h"
#include "framework/app.h"
#include "framework/frmAlgo.h"

namespace ostrivel::bench {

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

inline void Answer_CovarianceDefaults(App& app, ConsolePorts& ports) {
  const auto otherAnswers = ports.answerFor;
  ports.answerFor = [otherAnswers](const std::string& prompt, int style,
                                   const std::string& title) -> std::optional<int> {
    if (title == "Covariance calculator" &&
        prompt.rfind("Do you want to calculate covariances analytically or numerically?", 0) == 0)
      return rt::vbNo;  // numerical
    return otherAnswers ? otherAnswers(prompt, style, title) : std::nullopt;
  };
  const auto otherInputs = ports.inputFor;
  ports.inputFor = [otherInputs](const std::string& prompt,
                                 const std::string& title) -> std::optional<std::string> {
    if (title == "Enter constant") return std::string("0.5");
    if (title == "Covariance calculator") {  // the default grid factors
      for (const char* g : {"1", "2", "3"})
        if (prompt.rfind(std::string("Default grid factor for Grid ") + g + " :", 0) == 0)
          return std::string(g[0] == '1' ? "1" : g[0] == '2' ? "0.1" : "0.01");
    }
    return otherInputs ? otherInputs(prompt, title) : std::nullopt;
  };
  app.services.editor = std::make_unique<FinishingEditor>(app, std::move(app.services.editor));
}

}  // namespace ostrivel::bench
