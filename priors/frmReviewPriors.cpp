#include "priors/frmReviewPriors.h"

#include <cmath>

#include "framework/controls.h"
#include "framework/frmMenu.h"
#include "framework/numeric.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"
#include "platform/runtime/safe_file.h"

namespace ostrivel {

using namespace design;

frmReviewPriors::frmReviewPriors(App& app)
    : rt::Form(app.host, "frmReviewPriors", Kind::MdiChild, "Review priors ", 300, 300, 12495,
               6600),
      cmdSaveReview(*this, "cmdSaveReview", rt::CtlKind::CommandButton,
                    Button("Save review of prior distribution likelihoods as...", 0, 0, 12495, 375,
                           "Saves the (possibly edited) output appearing in the textbox below")),
      rtbReviewPriors(*this, "rtbReviewPriors", rt::CtlKind::RichText,
                      [] {
                        rt::ControlProps p = Box(0, 375, 12375, 5800);
                        p.fontName = "Courier New";
                        p.fontSize = 9.6;
                        p.multiLine = true;
                        return p;
                      }()),
      app_(app) {
  cmdSaveReview.Click = [this] { cmdSaveReview_Click(); };
}

void frmReviewPriors::Form_Load() {
  Move(Left(), Top(), 12495);
  cmdSaveReview.SetWidth(Width());
  rtbReviewPriors.SetWidth(Width() - 120);
  const long h = Height() - cmdSaveReview.Height() - 400;
  if (h > 0) rtbReviewPriors.SetHeight(h);
}

void frmReviewPriors::Form_Unload(int& Cancel) {
  (void)Cancel;
  rtbReviewPriors.SetText("");
}

void frmReviewPriors::cmdSaveReview_Click() {
  Save_ReportPane(app_, rtbReviewPriors, "Save review in...",
                  std::string("All files (*.*)|*.*|") + "Review priors files (*.rvp)|*.rvp",
                  ".rvp");
}

void Save_ReportPane(App& app, rt::Control& pane, const std::string& title,
                     const std::string& filter, const std::string& extension) {
  rt::FileDialogRequest rq;
  rq.save = true;
  rq.overwritePrompt = true;
  rq.title = title;
  rq.filter = filter;
  rq.filterIndex = 2;
  rq.fileName = rt::DateTimeName(app.ports.Now()) + extension;
  std::string name;
  try {
    name = rt::ShowSave(app.ports, rq);
  } catch (const rt::CancelError&) {
    return;
  }
  // The pane names the file only once the file holds it.
  const std::string saved =
      "Originally saved with the file name: " + name + rt::vbCrLf + rt::vbCrLf + pane.Text();
  rt::SafeFile file;
  try {
    file.Open(name);
    // Plain text with CR LF line ends, whatever the pane holds after edits.
    std::string text;
    const std::string& held = saved;
    for (std::size_t k = 0; k < held.size(); ++k) {
      if (held[k] == '\n' && (k == 0 || held[k - 1] != '\r')) text += '\r';
      text += held[k];
    }
    file.Write(text);
    file.Commit();
    pane.SetText(saved);
  } catch (const rt::RuntimeError& e) {
    rt::RethrowProgrammingError(e);
    file.Discard();
    app.ports.MsgBox("The text could not be saved in " + name + rt::vbCrLf + rt::vbCrLf + e.what(),
                     rt::vbExclamation, title);
  }
}

std::string Review_Text(const App& app) {
  const auto& fw = app.fw;
  const std::string n = rt::vbCrLf;
  std::string text =
      "Note: Here is a chance to review the likelihood of your current parameter estimates "
      "relative to " + n +
      "your Bayesian prior distributions." + n +
      n +
      "A -ln[likelihood] value of zero applies when your maximum-likelihood estimate for a "
      "parameter " + n +
      "occurs at the most likely value of your chosen prior distribution for that parameter.  If "
      "the " + n +
      "values shown here are quite large (i.e., parameter estimates are much less likely than "
      "the most " + n +
      "likely prior value), then you might wish to reconsider your prior assumptions.  You "
      "should also " + n +
      "check, and be suspicious of, estimates lying against a left or right boundary of a " + n +
      "steep cliff distribution or the uniform-bounded distribution." + n +
      n +
      "You should also formally evaluate the overlap of the prior probability distribution " + n +
      "of each parameter with the posterior distribution for that parameter, e.g., the "
      "(perhaps) " + n +
      "Gaussian confidence region from a covariance analysis.  This overlap is a measure of the " +
      n +
      "probability that the parameter estimate can reasonably be associated with both "
      "distributions. " + n +
      "Depending on sample size, and if the distributions are nearly Gaussian, then you can try "
      "a " + n +
      "t-test or a z-test using the moments of the distributions.  If the distributions do not " +
      n +
      "significantly overlap, then you might want to reconsider your prior distribution.  "
      "Cumulative " + n +
      "and attenuated probability plots for prior distributions can be saved in *.pdp files." +
      n + n;
  double total = 0;
  const long count = fw.NPar;
  for (long i = 1; i <= count; ++i) {
    if (fw.PriorType(i) == "U") continue;
    const double t = fw.ParPenalty(i);
    text += "Parameter " + RJust(rt::Format(static_cast<double>(i), "##0"), 3) + " at " +
            RJust(rt::Format(fw.ParValue(i), "0.000E+00"), 10) + " has a prior -ln[L] of " +
            RJust(rt::Format(t, "##0.00"), 8) + " and a prior likelihood of " +
            RJust(rt::Format(std::exp(-t), "0.000000"), 8) + n;
    total = total + t;
  }
  text += n + "           The entire model has a prior -ln[L] of " +
          RJust(rt::Format(total, "##0.00"), 8) + " and a prior likelihood of " +
          RJust(rt::Format(std::exp(-total), "0.000000"), 8) + n;
  return text;
}

void Review_PriorLikelihoods(App& app) {
  app.fw.ReportText = Review_Text(app);
  frmReviewPriors& f = app.Form<frmReviewPriors>();
  f.Show();
  f.ZOrder(0);
  f.rtbReviewPriors.SetText(app.fw.ReportText);
  // Opened for reading while the main menu is away (a fit started from it):
  // the menu comes back behind it.
  frmMenu& menu = app.Form<frmMenu>();
  if (!menu.IsLoaded() || !menu.VisibleState()) menu.KeepInFront(f, true);
}

}  // namespace ostrivel
