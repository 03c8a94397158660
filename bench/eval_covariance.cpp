/*
 * Runs the covariance command without a window. The core works from the default choices and sends
 * its report text to the covariance pane. If it completes, the results are flagged on, the display
 * form's screen click runs, and fw.ReportText is written to the file. Standard errors are then
 * printed before the form's finish click. Any failure instead returns an exit status with a
 * message.
 */
#include "bench/eval_covariance.h"

#include <cstdio>

#include "bench/covariance_answers.h"
#include "evaluation/cov_report.h"
#include "evaluation/covariance_core.h"
#include "evaluation/frmCovData.h"
#include "evaluation/frmCovDisplay.h"
#include "framework/cov_file.h"
#include "platform/runtime/errors.h"

namespace ostrivel::bench {

std::optional<EvalFailure> Run_Covariance(App& app, const std::string& file) {
  auto& fw = app.fw;
  // Results stay flagged off unless the calculation reaches Done.
  fw.CovResultsOn = "off";
  // The report is the covariance pane's text, as the window's save writes it.
  CovarianceCallbacks callbacks;
  callbacks.report = [&app](const std::string& text) { Append_CovPane(app, text); };
  callbacks.yield = [&app] { app.ports.DoEvents(); };
  const CovarianceResult r = Covariance_Run(app, Default_CovarianceOptions(), callbacks);
  // Only a failed centre gets a message box (style 48); every unfinished outcome returns status 3.
  if (r.outcome == CovarianceOutcome::CentreFailed)
    app.ShowMsg(r.message, 48, "Covariance calculator");
  if (r.outcome != CovarianceOutcome::Done)
    return EvalFailure{3, "the covariance calculation did not complete (see the message above)"};
  fw.CovResultsOn = "on";
  fw.CovJustCalculated = "1";
  auto& display = app.Form<frmCovDisplay>();
  display.cmdScreen_Click();
  // The file the window's save writes: the report with its save header.
  try {
    // A write failure is reported through the form's path, then returns status 2.
    cov_file::Write(file, fw.ReportText);
  } catch (const rt::RuntimeError& e) {
    Report_CovarianceFileFailure(app, file, e.what());
    return EvalFailure{2, "the covariance report could not be written to " + file};
  }

  std::printf("covariance=%s\n", file.c_str());
  // One line per free parameter and grid 1 to 3, read from CovResults row 0 and labelled with
  // FreeToPar's parameter number.
  for (long i = 1; i <= fw.NCovPar; ++i)
    for (int g = 1; g <= 3; ++g)
      std::printf("se.%d.%d=%.17g\n", fw.FreeToPar(i), g, fw.CovResults(0, i, g));
  display.cmdFinish_Click();
  return std::nullopt;
}

}  // namespace ostrivel::bench
