/*
 * Runs the main menu's Marquardt command on the shared App state. It turns the MarquardtState and
 * framework counts that the command leaves into output lines and an exit status.
 */
#include "bench/eval_marquardt.h"

#include <cstdio>
#include <iostream>

#include "framework/frmMenu.h"
#include "minimisers/marquardt.h"
#include "platform/runtime/ports.h"

namespace ostrivel::bench {

int Fit_Marquardt(App& app, const MinimiserState& st) {
  auto& fw = app.fw;
  const MarquardtState& mq = st.mq;
  app.Form<frmMenu>().cmdMarquardt_Click();
  // NAdj is read only after the command has run, so a parameter set in which every step is 0 is
  // reported here.
  if (fw.NAdj == 0) {
    std::cerr << "ostrivel-eval: every step is 0 in " << fw.AlgFileName
              << ": there is nothing to fit\n";
    return 4;
  }
  switch (mq.Ending) {
    case MarquardtEnding::Converged:
      break;
    case MarquardtEnding::Stopped:
      std::cerr << "ostrivel-eval: the fit reached the iteration limit (" << fw.MaxIterations
                << ") before a verified minimum\n";
      break;
    case MarquardtEnding::Frustrated:
      std::cerr << "ostrivel-eval: the fit ended in frustration, without a verified minimum\n";
      break;
    // Any ending other than the three named ones is a failure. Stopped and Frustrated still print
    // their estimates and return 0.
    default:
      std::cerr << "ostrivel-eval: the fit failed (see the message above)\n";
      return 3;
  }
  std::printf("fit=marquardt\nobjective=%.17g\n", mq.Objective);
  for (long j = 1; j <= fw.NAdj; ++j)
    std::printf("estimate.%d=%.17g\n", fw.AdjMap(j), fw.ParValue(fw.AdjMap(j)));
  std::printf("iterations=%ld\ncalls=%ld\n", static_cast<long>(mq.Iterations),
              static_cast<long>(fw.FunctionCalls));
  return 0;
}

}  // namespace ostrivel::bench
