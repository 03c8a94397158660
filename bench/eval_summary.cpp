/*
 * Runs the single-model results summary headless and prints its key figures. The summary starts
 * through the main menu's UserSummary with a callback. That callback builds a ModelTask from the
 * framework's parameter arrays and passes fixed options to Summary_InWindow. Once the window has
 * saved its text, the figures are read from the model's fields.
 */
#include "bench/eval_summary.h"

#include <cmath>
#include <cstdio>

#include "framework/frmMenu.h"
#include "model/modTALIV.h"
#include "model/summary/frmSummary.h"
#include "model/summary/install.h"

namespace ostrivel::bench {

namespace {
// NaN marks a value with no number, and `none` gives the word printed in its place.
void Print(const char* key, double x, const char* none) {
  if (std::isnan(x))
    std::printf("%s=%s\n", key, none);
  else
    std::printf("%s=%.17g\n", key, x);
}
}  // namespace

std::optional<EvalFailure> Run_Summary(App& app, const std::string& file, int randomizations) {
  auto& m = app.tal;
  auto& fw = app.fw;
  // The answers the summary would ask for: the randomisations of the
  // argument, the partition listing (form A), no plots.
  SummaryOptions options;
  options.randomizations = static_cast<int16_t>(randomizations);
  options.listing = SummaryListing::Partition;
  options.plots = false;
  app.Form<frmMenu>().UserSummary([&] {
    int32_t nf = -1;
    const ModelTask t{fw.ScratchObjective, fw.ParValue, fw.ParStep,    fw.ParDescription,
                      fw.ParFuse,          fw.NPar,     nf,            fw.NResiduals,
                      fw.NObs};
    Summary_InWindow(app, t, options);
  });
  // The window's absence after the callback is taken as the summary not running, giving status 3;
  // a failed save gives status 2.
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
  // chat prints "unavailable" when the goodness-of-fit test did not run, and "uncalculated" when
  // it ran but GofCHat is NaN.
  Print("chat", !m.GofRan ? nan : m.GofCHat, m.GofRan ? "uncalculated" : "unavailable");
  return std::nullopt;
}

}  // namespace ostrivel::bench
