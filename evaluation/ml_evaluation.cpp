/*
 * Runs the maximum-likelihood evaluation of one parameter, from its opening questions to the
 * tidying of the main window. Evaluate_ML holds the parameter set and calls Run_MLDialogue, which
 * asks through message and input boxes, stores each answer in the shared state fw and returns
 * Profile, Replay or End. Profile passes the parameter, point count and minimiser to ML_Profile
 * with the window callbacks; Replay integrates the last profile again with ML_Integrate.
 * Apply_CovarianceSteps turns a covariance grid's standard errors into step sizes, finding each
 * parameter's column through Covariance_FreeIndex.
 */
#include "evaluation/ml_evaluation.h"

#include <cmath>
#include <optional>
#include <vector>

#include "evaluation/eval_tables.h"
#include "evaluation/frmMaxLike.h"
#include "evaluation/ml_core.h"
#include "framework/evaluation.h"
#include "framework/frmMain.h"
#include "framework/frmMenu.h"
#include "framework/fuses.h"
#include "framework/parameter_set.h"
#include "framework/profile.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"

namespace ostrivel {

namespace {

constexpr const char* kTitle = "ML parameter estimate evaluation";
const std::string kCrLf = "\r\n";

// The style is passed through unchanged; the callers that test the answer against rt::vbYes or
// rt::vbNo all use style 36.
int Message(App& app, const std::string& text, int style, const std::string& title = kTitle) {
  return app.ShowMsg(text, style, title);
}

// A numeric answer rounded half to even; nullopt for an empty or non-numeric one.
std::optional<double> Rounded(const std::string& answer) {
  // IsNumeric is checked first, so CDbl never sees a non-numeric answer and the caller simply asks
  // again; halves go to the even neighbour, so "2.5" gives 2 and "3.5" gives 4.
  if (answer.empty() || !rt::IsNumeric(answer)) return std::nullopt;
  return rt::RoundHalfEven(rt::CDbl(answer));
}

// The first, purely informative message, listing the seven plots.
std::string D1() {
  return "This routine will create a series of plots, and if desired, save the x-y data. " + kCrLf +
         kCrLf + "Choose plot 1 to get a likelihood profile plot. " + kCrLf +
         "Choose plot 2 to get a confidence distribution at ML estimates. " + kCrLf +
         "Choose plot 3 to get a mode-centered confidence region plot. " + kCrLf +
         "Choose plot 4 to get a mean-centered confidence region plot. " + kCrLf +
         "Choose plot 5 to get a left to right ascending cumulative plot. " + kCrLf +
         "Choose plot 6 to get a left to right descending cumulative plot. " + kCrLf +
         "Choose plot 7 to get a mode-centered Gaussian distribution plot.";
}

// The second message, asked as a yes/no question; No ends the evaluation before anything is
// changed.
std::string D2() {
  return std::string(
             "First choose the parameter to be profiled, then the number of data points. ") +
         "You may then wisely edit the mid-range of the parameter value and the step size. " +
         "For example, if you choose 101 profile points then profile point 1 will be the "
         "parameter " +
         "value - 50 * the step size, profile point 51 will be the parameter value, and profile " +
         "point 101 will be the parameter value + 50 * the step size. " +
         "This routine is works best when the value of the parameter corresponds to the "
         "minimum. " +
         "We suggest you first build a covariance matrix for parameters with non-zero step "
         "sizes " +
         "and thus let the statistical machinery determine approximate values for the step "
         "sizes. " +
         "Be warned, however, that this choice will automatically change the values for step "
         "sizes " +
         "in your algorithm data file." + kCrLf + kCrLf + "Do you want to continue?";
}

}  // namespace

// Counts the parameters 1..p whose covariance step is non-zero. With CovSteps 0.1, 0, 0.2: p = 3
// gives 2, while p = 2 gives 0 because its own step is zero; a p outside the array also gives 0.
long Covariance_FreeIndex(const modOstrivel& fw, long p) {
  if (p < 1 || p > fw.CovSteps.UBound() || fw.CovSteps(p) == 0) return 0;
  long f = 0;
  for (long i = 1; i <= p; ++i)
    if (fw.CovSteps(i) != 0) ++f;
  return f;
}

bool ML_ReplayPossible(const modOstrivel& fw) {
  const long n = fw.NProfilePoints;
  if (fw.LastEvalKind != "ML" || fw.LastEvalValid != 1) return false;
  // The lower bound must be at most 1 so that index 1 exists, and n must lie within the array; a
  // profile whose first and last values are equal spans no range and is not replayed.
  if (n < 1 || n > fw.ProfileParValues.UBound() || fw.ProfileParValues.LBound() > 1) return false;
  return fw.ProfileParValues(n) - fw.ProfileParValues(1) != 0;
}

int16_t Apply_CovarianceSteps(App& app, int g, long n) {
  auto& fw = app.fw;
  // NAdj and AdjMap are read only after these two calls.
  Setup_Fuses(app);
  Pack_Adjustable(app);
  // The steps are gathered here and written to ParStep only once every parameter has one, so a
  // missing standard error leaves all steps as they were.
  std::vector<double> steps(static_cast<std::size_t>(fw.NAdj) + 1, 0.0);
  for (long i = 1; i <= fw.NAdj; ++i) {
    const long p = fw.AdjMap(i);
    const long f = Covariance_FreeIndex(fw, p);
    // Starting at -1 makes an out-of-range free index or grid count as no standard error; the test
    // !(se > 0) also rejects NaN.
    double se = -1;
    if (f >= 1 && f <= fw.CovResults.UBound(2) && g <= fw.CovResults.UBound(3))
      se = fw.CovResults(0, f, g);
    if (!(se > 0)) return static_cast<int16_t>(p);
    // For se = 0.3 and n = 25: 0.3 * 24 / (3 * 24) = 0.1, so the 24 intervals span 2.4, that is 4
    // standard errors each side of the centre.
    steps[static_cast<std::size_t>(i)] = se * 24 / (3 * static_cast<double>(n - 1));
  }
  for (long i = 1; i <= fw.NAdj; ++i) fw.ParStep(fw.AdjMap(i)) = steps[static_cast<std::size_t>(i)];
  return 0;
}

MLOutcome Run_MLDialogue(App& app, MLEvaluation& ml) {
  auto& fw = app.fw;
  // Set on at the start; Evaluate_ML turns it off again whenever no profile was prepared.
  fw.MLModeOn = "on";
  // Reset so the reminder at the end of Evaluate_ML refers to this call only.
  ml.EditorShown = 0;

  Message(app, D1(), 64);
  if (Message(app, D2(), 36) == rt::vbNo) return MLOutcome::End;

  // The replay question is asked only when the last profile can be shown again; Yes goes on to new
  // minimisations.
  if (ML_ReplayPossible(fw)) {
    if (Message(app,
                "Do you want to perform minimizations now?" + kCrLf + kCrLf +
                    "Choosing 'NO' will give you the previous ML plots",
                36) == rt::vbNo)
      return MLOutcome::Replay;
  }

  // A sum-of-squares objective (NResiduals > 0) keeps a constant already
  // entered; without one it is asked for too (the question then suggests
  // the sums-of-squares constant).
  // Cancel there ends the evaluation, as Cancel at the parameter does.
  if ((fw.NResiduals == 0 || !(fw.CovConstant > 0)) && ml.EnterCovConstant &&
      !ml.EnterCovConstant())
    return MLOutcome::End;

  // The parameter.
  for (;;) {
    fw.ParChoiceText = app.ports.InputBox("Choose the parameter number to be profiled:" + kCrLf +
                                              "0 < parameter # <= " + std::to_string(fw.NPar),
                                          kTitle, "");
    // Cancel or an empty answer ends the evaluation; a non-numeric answer asks again, and an
    // out-of-range one also clears ProfiledPar before asking again.
    if (fw.ParChoiceText.empty()) return MLOutcome::End;
    const auto p = Rounded(fw.ParChoiceText);
    if (!p) continue;
    if (*p < 1 || *p > fw.NPar) {
      fw.ProfiledPar = 0;
      continue;
    }
    fw.ProfiledPar = static_cast<int16_t>(*p);
    break;
  }

  // The number of points: odd, 3 to 1001.
  long n = 0;
  for (;;) {
    ml.PointsAnswer = app.ports.InputBox(
        "Choose the number of x-y data points per plot:" + kCrLf + "0 <= # points <= 1001", kTitle,
        "25");
    // Cancel ends the evaluation, as Cancel at the parameter does.
    if (ml.PointsAnswer.empty()) return MLOutcome::End;
    const auto a = Rounded(ml.PointsAnswer);
    // A negative, too large or non-numeric answer asks again without a message.
    if (!a || *a < 0 || *a > 1001) continue;
    n = static_cast<long>(*a);
    break;
  }
  // The count is made odd so that a centre point exists: 0 becomes 25, 1 or 2 becomes 3, 100
  // becomes 101; 1001 is already odd and stays the upper limit.
  if (n == 0) n = 25;
  if (n < 3) n = 3;
  if (n % 2 == 0) ++n;
  fw.NProfilePoints = static_cast<int16_t>(n);

  // Yes gives "S"; No or any other answer gives "M", which Evaluate_ML turns into
  // options.marquardt.
  fw.ProfileMinimizer = Message(app,
                                "Choose 'Yes' to minimize with SIMPLEX" + kCrLf +
                                    "Choose 'No' to minimize with MARQUARDT",
                                36) == rt::vbYes
                            ? "S"
                            : "M";

  // The step source is asked only when covariance results exist. The answer is upper-cased, so "q"
  // quits; an answer other than 1, 2, 3, N or Q asks again silently.
  if (fw.CovResultsOn == "on") {
    for (;;) {
      fw.CovStepChoice = app.ports.InputBox(
          "Base step sizes on SD's from covariance grid 1, 2, 3, No or Quit?" + kCrLf +
              "Please enter 1, 2, 3, N, or Q",
          kTitle, "N");
      const std::string c = rt::UCase(fw.CovStepChoice);
      if (c == "Q" || c.empty()) {
        // Zeroing the point count on Quit leaves no profile size behind.
        fw.NProfilePoints = 0;
        return MLOutcome::End;
      }
      if (c == "N") break;
      if (c == "1" || c == "2" || c == "3") {
        // Converts the digit to the grid number 1, 2 or 3.
        const int g = c[0] - '0';
        const int16_t missing = Apply_CovarianceSteps(app, g, n);
        if (missing == 0) break;
        // A step from a standard error that was not computed (or a negative
        // variance) would be meaningless: the old steps stay.
        Message(app,
                "Covariance grid " + c + " has no positive standard error for parameter # " +
                    std::to_string(missing) + "; the step sizes have not been changed." + kCrLf +
                    kCrLf + "Please choose another grid, N or Q",
                48);
        continue;
      }
    }
  }

  // The flag is cleared before the editor opens so the wait cannot end at once, and cleared again
  // afterwards so the next wait also starts from false.
  fw.WaitFormClosed = false;
  app.services.editor->Show_AlgoEditor();
  ml.EditorShown = 1;
  app.ports.WaitUntil([&fw] { return fw.WaitFormClosed; });
  fw.WaitFormClosed = false;

  // Checked after the editor, where the user may have changed the step; with a zero step every
  // profile point would hold the same parameter value.
  if (fw.ParStep(fw.ProfiledPar) == 0) {
    Message(app, "The parameter chosen has a step size of zero; please try again", 48);
    fw.NProfilePoints = 0;
    return MLOutcome::End;
  }
  return MLOutcome::Profile;
}

// For k = 3, n = 25, p = 2, x = 0.5 the text ends "point 3 of 25, Value of parameter # 2 which is
// being profiled is: 5.0000E-01".
std::string ML_PointText(long k, long n, long p, double x) {
  return "Calculating profile point " + rt::Format(static_cast<double>(k), "###0") + " of " +
         rt::Format(static_cast<double>(n), "###0") + "," + " Value of parameter # " +
         std::to_string(p) + " which is being profiled is: " + rt::Format(x, "0.0000E+00");
}

void ML_TimeLeft(MLEvaluation& ml, double elapsed, long k, long n) {
  // The mean time per finished point times the points left; k must be at least 1. Elapsed 30 s at
  // k = 10 of 25 gives 3 * 15 = 45 s.
  const double seconds = elapsed / static_cast<double>(k) * static_cast<double>(n - k);
  ml.SecondsLeft = rt::CLng(seconds);
  const long minutes = ml.SecondsLeft / 60;
  ml.MinutesText = std::to_string(minutes);
  ml.SecondsText = std::to_string(ml.SecondsLeft - 60 * minutes);
  // Seconds are padded to two digits: 65 s gives "1" and "05".
  if (ml.SecondsText.size() == 1) ml.SecondsText = "0" + ml.SecondsText;
}

namespace {

// The windows' callbacks of the profile: the status bars of the main window,
// the interrupt menu and its question, the minimisers' point searches in
// their windows, the model's error in a message box.
ProfileCallbacks ML_WindowCallbacks(App& app, MLEvaluation& ml) {
  auto& fw = app.fw;
  ProfileCallbacks cb;
  // Bar 4 selects stbMain4; any other bar number writes to stbMain5.
  cb.status = [&app](int bar, int panel, const std::string& text) {
    auto& main = app.Form<frmMain>();
    (bar == 4 ? main.stbMain4 : main.stbMain5).SetPanel(panel, text);
  };
  cb.started = [&app](bool noAdjustable) {
    auto& main = app.Form<frmMain>();
    if (noAdjustable)
      main.mnuMLInt.SetVisible(true);
    else
      main.stbMain4.SetVisible(true);
  };
  cb.yield = [&app] { app.ports.DoEvents(); };
  // The interrupt flag is cleared before asking, so one interrupt asks once; calculation stops
  // only on Yes.
  cb.quit = [&app, &fw] {
    if (!fw.InterruptML) return false;
    fw.InterruptML = false;
    return Message(app, "Interrupt received.  Quit calculations?", 36,
                   "Maximum-likelihood calculations") == rt::vbYes;
  };
  cb.pointSearch = [&app](bool simplex) {
    return app.services.minimisers->Run_PointSearch(simplex).endsProcedure;
  };
  cb.modelFailed = [&app](const std::string& text) {
    Message(app, text, 48, "Maximum-likelihood calculations");
  };
  cb.shown = [&app, &ml] { Show_MLDistribution(app, ml); };
  return cb;
}

}  // namespace

// The plot hook may be empty, in which case only the confidence table is shown.
void Show_MLDistribution(App& app, MLEvaluation& ml) {
  auto& fw = app.fw;
  if (ml.ShowDistPlot) ml.ShowDistPlot();
  Show_MLConfidenceTable(app, ml.ExpectedValue, fw.ProfiledEstimate, ml.EstimateDiff,
                         ml.EstimatedSE);
}

void Evaluate_ML(App& app, MLEvaluation& ml) {
  auto& fw = app.fw;
  bool shown = false;
  // The profile moves every adjustable parameter about; the fit the user had
  // comes back however the evaluation ends (the dialogue's edits too).
  HeldParameterSet hold(app);
  const MLOutcome outcome = Run_MLDialogue(app, ml);
  bool prepared = false;
  if (outcome == MLOutcome::Replay) {
    // Only a successful integration shows the distribution and later brings its table to the
    // front.
    shown = ML_Integrate(fw, ml);
    if (shown) Show_MLDistribution(app, ml);
  } else if (outcome == MLOutcome::Profile) {
    // The dialogue has asked everything (the constant, the steps, the editor).
    ProfileOptions options;
    options.parameter = fw.ProfiledPar;
    options.points = fw.NProfilePoints;
    options.marquardt = fw.ProfileMinimizer == "M";
    const ProfileResult r = ML_Profile(app, ml, options, ML_WindowCallbacks(app, ml));
    shown = r.outcome == ProfileOutcome::Done;
    // Set whatever the profile's outcome, so MinArraysReady and MLModeOn are left as the profile
    // core left them.
    prepared = true;
  }

  // The way out, whichever way the evaluation ends.
  auto& main = app.Form<frmMain>();
  // Replay and End prepared no profile, so the minimisation arrays are marked not ready and ML
  // mode is turned off.
  if (!prepared) {
    fw.MinArraysReady = 0;
    fw.MLModeOn = "off";
  }
  // The held parameter set is put back before the windows are tidied.
  hold.Release();
  main.mnuMLInt.SetVisible(false);
  app.Form<frmMenu>().SetVisible(true);
  // However the run ended, none of its progress stays on the status bars.
  for (rt::Control* bar : {&main.stbMain2, &main.stbMain3, &main.stbMain4, &main.stbMain5})
    for (int i = 1; i <= bar->PanelCount(); ++i) bar->SetPanel(i, "");
  main.stbMain4.SetVisible(false);
  // The main menu comes back beside the table, which stays in front: it is
  // what the user asked for.
  if (shown) app.Form<frmMaxLike>().ZOrder(0);
  // Lets the window changes be processed before the reminder's modal message.
  app.ports.DoEvents();
  if (ml.EditorShown == 1)
    Message(app, "Your algorithm file may have been automatically edited", 48,
            "A friendly reminder");
}

}  // namespace ostrivel
