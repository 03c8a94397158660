/*
 * Shows the prior-distribution report as editable text and saves it as a ".pdp" file.
 * PriorDists_Text builds the report from the profile arrays in fw: one line per profile point,
 * then the summary values. Fit_Text widens the window to the report before it is shown.
 * Fit_Controls keeps the button and text pane sized to the window on load and on each resize.
 * Closing the window clears the first panel of the main window's stbMain5 status bar.
 */
#include "priors/frmPriorDists.h"

#include <algorithm>

#include "framework/controls.h"
#include "framework/frmMain.h"
#include "framework/numeric.h"
#include "platform/runtime/format.h"
#include "priors/frmReviewPriors.h"

namespace ostrivel {

using namespace design;

frmPriorDists::frmPriorDists(App& app)
    : rt::Form(app.host, "frmPriorDists", Kind::MdiChild, "Prior distribution statistics", 600,
               600, 11000, 7000),
      cmdSavePriorDists(*this, "cmdSavePriorDists", rt::CtlKind::CommandButton,
                        Button("&Save Bayesian prior distribution data as...", 0, 0, 11000, 375,
                               "Saves the (possibly edited) output appearing in the textbox "
                               "below")),
      rtbPriorDists(*this, "rtbPriorDists", rt::CtlKind::RichText,
                    [] {
                      rt::ControlProps p = Box(0, 375, 10880, 6200);
                      p.fontName = "Courier New";
                      p.fontSize = 9.6;
                      p.multiLine = true;
                      return p;
                    }()),
      app_(app) {
  cmdSavePriorDists.Click = [this] { cmdSavePriorDists_Click(); };
}

void frmPriorDists::Form_Load() { Fit_Controls(); }

void frmPriorDists::Fit_Controls() {
  // Resize events can arrive before the window is loaded. The sizing waits until then.
  if (!IsLoaded()) return;
  cmdSavePriorDists.SetWidth(Width());
  if (Width() - 120 > 0) rtbPriorDists.SetWidth(Width() - 120);
  // The pane fills what is left below the button, less a 400-twip margin. A window too small for
  // that keeps the old height.
  const long h = Height() - cmdSavePriorDists.Height() - 400;
  if (h > 0) rtbPriorDists.SetHeight(h);
}

// The window takes the width of the table (never less than its own, never
// more than a 1280-pixel screen holds), so no column is cut on the right.
void frmPriorDists::Fit_Text(const std::string& text) {
  constexpr long kPaneChrome = 600, kMostWidth = 18000;
  long w = 0, h = 0;
  rt::TextBlockExtent(Host(), rtbPriorDists, text, w, h);
  // For example, a text extent of 9000 gives 9720 and is raised to 11000, while an extent of 15000
  // gives 15720 and is kept. Nothing exceeds 18000.
  const long width = std::clamp(w + kPaneChrome + 120, 11000L, kMostWidth);
  // Only the width changes. Left and top stay where they are.
  if (width != Width()) Move(Left(), Top(), width);
}

void frmPriorDists::Form_Unload(int& Cancel) {
  (void)Cancel;
  app_.Form<frmMain>().stbMain5.SetPanel(1, "");
  app_.ports.DoEvents();
}

void frmPriorDists::cmdSavePriorDists_Click() {
  Save_ReportPane(app_, rtbPriorDists, "Save Bayesian prior values in...",
                  std::string("All files (*.*)|*.*|") +
                      "Bayesian prior distribution files (*.pdp)|*.pdp",
                  ".pdp");
}

std::string PriorDists_Text(const App& app, double ExpectedValue, double Estimate,
                            double Difference, double StandardError) {
  const auto& fw = app.fw;
  // Each number is formatted in scientific notation with three trailing blanks, then
  // right-justified to 15 characters, so the columns line up under the heading.
  const std::string f = "0.0000E+000   ", n = rt::vbCrLf;
  auto field = [&](double v) { return RJust(rt::Format(v, f), 15); };
  std::string text = "Bayesian prior distribution data" + n + n +
                     "  Point       Value         -ln[L]           PDF        Cumulative     "
                     "Attenuated     Normal PDF" +
                     n;
  for (long k = 1; k <= fw.NProfilePoints; ++k) {
    text += RJust(rt::Format(static_cast<double>(k), "##0"), 5) + "    " +
            field(fw.ProfileParValues(k)) + field(fw.ProfileLikelihood(k)) +
            field(fw.ProfileDistribution(k)) + field(fw.ProfileCumulative(k)) +
            field(1 - fw.ProfileCumulative(k)) + field(fw.ProfileGaussian(k)) + n;
  }
  // An expected value of exactly 0 has no percent difference.
  const std::string percent = ExpectedValue != 0
                                  ? field(Difference * 100 / ExpectedValue)
                                  : RJust("undefined", 15);
  text += n + "Max Likelihood: " + field(Estimate) + n + "Expected Value: " +
          field(ExpectedValue) + n + "Estimated Diff: " + field(Difference) + n +
          "Percent Diff:   " + percent + n + "Estimated SE:   " + field(StandardError) + n;
  return text;
}

}  // namespace ostrivel
