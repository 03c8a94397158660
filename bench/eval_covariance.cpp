#include "bench/eval_covariance.h"

#include <cstdio>

#include "bench/console_ports.h"
#include "bench/covariance_answers.h"
#include "evaluation/frmCovDisplay.h"
#include "framework/frmMenu.h"

namespace ostrivel::bench {

std::optional<EvalFailure> Run_Covariance(App& app, const std::string& file) {
  auto& ports = dynamic_cast<ConsolePorts&>(app.ports);
  auto& fw = app.fw;
  Answer_CovarianceDefaults(app, ports);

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
