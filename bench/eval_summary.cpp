#include "bench/eval_summary.h"

#include <cmath>
#include <cstdio>

#include "bench/console_ports.h"
#include "framework/frmMenu.h"
#include "model/modTALIV.h"
#include "model/summary/frmSummary.h"

namespace ostrivel::bench {

namespace {
void Print(const char* key, double x, const char* none) {
  if (std::isnan(x))
    std::printf("%s=%s\n", key, none);
  else
    std::printf("%s=%.17g\n", key, x);
}
}  // namespace

std::optional<EvalFailure> Run_Summary(App& app, const std::string& file, int randomizations) {
  auto& ports = dynamic_cast<ConsolePorts&>(app.ports);
  auto& m = app.tal;
  const std::string count = std::to_string(randomizations);
  const auto inputBefore = ports.inputFor;
  const auto answerBefore = ports.answerFor;
  ports.inputFor = [count](const std::string&, const std::string& title)
      -> std::optional<std::string> {
    if (title == "More simulations improve the goodness-of-fit (GOF) estimate") return count;
    return std::nullopt;
  };
  ports.answerFor = [](const std::string&, int, const std::string& title) -> std::optional<int> {
    if (title == "Choose among output options") return rt::vbYes;
    if (title == "View plots?") return rt::vbNo;
    return std::nullopt;
  };
  app.Form<frmMenu>().cmdUserSummary_Click();
  ports.inputFor = inputBefore;
  ports.answerFor = answerBefore;
  if (!app.IsLoaded<frmSummary>())
    return EvalFailure{3, "the results summary did not open its window"};
  if (!app.Form<frmSummary>().Save_Summary(file))
    return EvalFailure{2, "the results summary could not be written to " + file};

  const double nan = std::nan("");
  std::printf("summary=%s\n", file.c_str());
  std::printf("k=%d\nn=%ld\n", m.NFreePar, static_cast<long>(app.fw.NObs));
  Print("aicc", m.AICcDefined ? m.AICcValue : nan, "undefined");
  Print("ess.eggs", m.EffSampleSizeEggs, "undefined");
  Print("ess.juveniles", m.EffSampleSizeJuveniles, "undefined");
  Print("gof.pearson.p", m.GofRan ? m.GofPearsonP : nan, "unavailable");
  Print("gof.deviance.p", m.GofRan ? m.GofDevianceP : nan, "unavailable");
  Print("chat", !m.GofRan ? nan : m.GofCHat, m.GofRan ? "uncalculated" : "unavailable");
  return std::nullopt;
}

}  // namespace ostrivel::bench
