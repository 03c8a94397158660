#include "evaluation/bayes_evaluation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>

#include "evaluation/bayes_core.h"
#include "evaluation/ml_evaluation.h"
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

constexpr const char* kTitle = "Bayesian parameter estimate evaluation";
const std::string kCrLf = "\r\n";
// The most model calls one plan may need.
constexpr double kCallLimit = 2147483647.0;

int Message(App& app, const std::string& text, int style, const std::string& title = kTitle) {
  return app.ShowMsg(text, style, title);
}

std::string OnOff(const Switch& s) { return s.IsOn() ? "on" : "off"; }

std::string Intro1() {
  return "This routine will create a series of plots, and if desired, save the x-y data. " +
         kCrLf + kCrLf + "Choose plot 1 to get a likelihood profile plot. " + kCrLf +
         "Choose plot 2 to get a Bayesian posterior distribution. " + kCrLf +
         "Choose plot 3 to get a mode-centered confidence region plot. " + kCrLf +
         "Choose plot 4 to get a mean-centered confidence region plot. " + kCrLf +
         "Choose plot 5 to get a left to right ascending cumulative plot. " + kCrLf +
         "Choose plot 6 to get a left to right descending cumulative plot. " + kCrLf +
         "Choose plot 7 to get a mode-centered Gaussian distribution plot." + kCrLf + kCrLf +
         "If only two variables are evaluated a bivarate pdf plot is also generated";
}

std::string Intro2() {
  return std::string(
             "First choose the parameter to be evaluated, then the number of grid points. ") +
         "You may then wisely edit the mid-range parameter value and the step size " +
         "for that parameter and those (maximum = 6) over which probabilities will be "
         "integrated. " +
         "For a one dimensional example, if you choose 101 grid points then grid point 1 will "
         "be " +
         "the parameter value - 50 * the step size, grid point 51 will be the point parameter "
         "value, " +
         "and grid point 101 will be the parameter value + 50 * the step size. " +
         "Parameters with a step size of zero will not be integrated into the BP distribution. " +
         "We suggest you first build a covariance matrix for parameters with non-zero step "
         "sizes " +
         "and thus let the statistical machinery determine approximate values for the step "
         "sizes. " +
         "Be warned, however, that this choice will automatically change the values for step "
         "sizes " +
         "in your algorithm data file." + kCrLf + kCrLf + "Do you want to continue?";
}

// The value of an answer's leading number rounded half to even; nullopt when
// it is beyond any count the dialogue takes (it then counts as out of range).
std::optional<double> Rounded(const std::string& answer) {
  double v = 0;
  try {
    v = rt::Val(answer);
  } catch (const rt::RuntimeError&) {
    return std::nullopt;
  }
  if (!std::isfinite(v) || std::fabs(v) > 1E+9) return std::nullopt;
  return rt::RoundHalfEven(v);
}

// An odd count of 3..1001 from a dialogue answer; nullopt outside 1..1001.
std::optional<int16_t> OddCount(std::optional<double> v) {
  if (!v || *v < 1 || *v > 1001) return std::nullopt;
  long n = static_cast<long>(*v);
  if (n < 3) n = 3;
  if (n % 2 == 0) n += 1;
  return static_cast<int16_t>(n);
}

// The plan's number of model calls: points x grid ^ integrated (0 ^ 0 = 1).
double PlanCalls(double points, double grid, long integrated) {
  return points * std::pow(grid, static_cast<double>(integrated));
}

enum class SetupOutcome { Integrate, Replay, End };
enum class IntegrationOutcome { Complete, Short, Restart };

// What one call of the evaluation has done so far, for its common end.
struct Pass {
  bool fixed = false;     // the profiled parameter is fixed and not yet restored
  bool recreated = false; // the profile arrays were re-created by this pass
};

class Bayes {
 public:
  // `options` given: the core's run (no dialogue); none: the dialogue asks.
  Bayes(App& app, BayesEvaluation& be, HeldParameterSet& hold, const PosteriorCallbacks& cb,
        const PosteriorOptions* options = nullptr)
      : app_(app), fw_(app.fw), be_(be), eval_(app), hold_(hold), cb_(cb), options_(options) {}

  PosteriorOutcome Outcome() const { return outcome_; }

  // One pass from the start; returns true when a new pass must begin.
  bool Run() {
    Pass pass;
    const SetupOutcome s = options_ ? CoreSetup() : Setup();
    if (s == SetupOutcome::Replay) {
      Completion(true);
    } else if (s == SetupOutcome::Integrate) {
      const IntegrationOutcome r = Integrate();
      if (r == IntegrationOutcome::Restart) {
        // The allocation error: the fixing is undone and the evaluation starts over.
        fw_.ParStep(fw_.ProfiledPar) = be_.SavedStep;
        fw_.NAdj += 1;
        outcome_ = PosteriorOutcome::Restart;
        if (!options_) return true;
        fixed_ = false;
      }
      if (r == IntegrationOutcome::Complete) Completion(false);
    }
    if (shown_) outcome_ = PosteriorOutcome::Done;
    pass.fixed = fixed_;
    pass.recreated = recreated_;
    End(pass);
    return false;
  }

 private:
  // ---- Set-up -------------------------------------------------------------
  SetupOutcome Setup() {
    fw_.BayesModeOn = "on";
    be_.IntroFlag = 0;

    Message(app_, Intro1(), 64);
    if (Message(app_, Intro2(), 36) != rt::vbYes) return SetupOutcome::End;

    if (Bayes_ReplayPossible(fw_, be_)) {
      if (Message(app_,
                  "Do you want to perform integrations now?" + kCrLf + kCrLf +
                      "Choosing 'NO' will give you the previous BP plots",
                  36) != rt::vbYes) {
        // The short fixing: the last evaluation's end had counted the
        // profiled parameter back in.
        fw_.ProfiledPar = be_.KeptPar;
        fw_.NAdj -= 1;
        be_.SavedStep = fw_.ParStep(fw_.ProfiledPar);
        fw_.ParStep(fw_.ProfiledPar) = 0;
        fixed_ = true;
        return SetupOutcome::Replay;
      }
    }

    // The dialogue; its answers are kept here and committed at the fixing.
    int16_t points = 0, grid = 0;
    for (;;) {
      Setup_Fuses(app_);
      Pack_Adjustable(app_);
      // Cancel there quits, as Cancel at the parameter does.
      if (fw_.NResiduals == 0 && !be_.EnterCovConstant()) return SetupOutcome::End;

      be_.ParAnswer = app_.ports.InputBox("Choose the parameter number to be evaluated or Quit: " +
                                              kCrLf + "0 < parameter # <= " +
                                              std::to_string(fw_.NPar),
                                          kTitle, "");
      if (be_.ParAnswer.empty()) return SetupOutcome::End;
      const auto p = Rounded(be_.ParAnswer);
      if (!p || *p < 1 || *p > fw_.NPar) {
        fw_.ProfiledPar = 0;
        continue;
      }
      fw_.ProfiledPar = static_cast<int16_t>(*p);

      do {
        be_.PointsAnswer = app_.ports.InputBox(
            "Choose the number of data points for profile parameter:" + kCrLf +
                "0 <= # points <= 1001",
            kTitle, "25");
      } while (be_.PointsAnswer.empty() || !rt::IsNumeric(be_.PointsAnswer));
      const auto n = OddCount(Rounded(be_.PointsAnswer));
      if (!n) continue;
      points = *n;

      if (fw_.NAdj == 1) {
        grid = 0;
      } else if (fw_.NAdj > 1) {
        const std::string a = app_.ports.InputBox(
            "Choose the number of data points for grid parameter:" + kCrLf +
                "0 <= # points <= 1001",
            kTitle, "25");
        const auto g = OddCount(rt::IsNumeric(a) ? Rounded(a) : std::optional<double>(0.0));
        if (!g) continue;
        grid = *g;
      } else {
        grid = fw_.NGridPoints;
      }
      break;
    }

    if (!WithinCallLimit(points, grid)) return SetupOutcome::End;

    if (fw_.CovResultsOn == "on") {
      fw_.CovStepChoice = app_.ports.InputBox(
          "Base step sizes on SD's from covariance grid 1, 2, 3, No or Quit?", kTitle, "N");
      if (rt::UCase(fw_.CovStepChoice) == "Q") {
        fw_.NProfilePoints = 0;
        return SetupOutcome::End;
      }
      if (fw_.CovStepChoice == "1" || fw_.CovStepChoice == "2" || fw_.CovStepChoice == "3")
        CovarianceSteps(fw_.CovStepChoice[0] - '0', points, grid);
    }

    fw_.WaitFormClosed = false;
    app_.services.editor->Show_AlgoEditor();
    be_.IntroFlag = 1;
    app_.ports.WaitUntil([this] { return fw_.WaitFormClosed; });
    fw_.WaitFormClosed = false;
    return Fix(points, grid);
  }

  // The plan's calls within the limit; else the user is told and the
  // evaluation ends.
  bool WithinCallLimit(int16_t points, int16_t grid) {
    const double required =
        fw_.NAdj == 0 ? points : PlanCalls(points, grid, static_cast<long>(fw_.NAdj) - 1);
    if (required <= kCallLimit) return true;
    Notify("Correct this by reducing the number of free parameters or the grid resolution", 48,
           "Too many function calls");
    fw_.NProfilePoints = 0;
    outcome_ = PosteriorOutcome::NotRun;
    return false;
  }

  // The set-up from the options: what the dialogue asks, given.
  SetupOutcome CoreSetup() {
    const PosteriorOptions& o = *options_;
    fw_.BayesModeOn = "on";
    be_.IntroFlag = 0;
    Setup_Fuses(app_);
    Pack_Adjustable(app_);
    if (o.constant) fw_.CovConstant = 1 / *o.constant;
    fw_.ProfiledPar = o.parameter;
    const int16_t points = *OddCount(static_cast<double>(o.points));
    int16_t grid = 0;
    if (fw_.NAdj > 1)
      grid = *OddCount(static_cast<double>(o.grid));
    else if (fw_.NAdj < 1)
      grid = fw_.NGridPoints;
    if (!WithinCallLimit(points, grid)) return SetupOutcome::End;
    if (fw_.CovResultsOn == "on" && o.stepsFromGrid != 0)
      CovarianceSteps(o.stepsFromGrid, points, grid);
    return Fix(points, grid);
  }

  // The checks and the fixing of the profiled parameter.
  SetupOutcome Fix(int16_t points, int16_t grid) {
    const long par = fw_.ProfiledPar;
    if (fw_.ParStep(par) == 0) {
      Notify("The parameter chosen has a step size of zero; please try again", 48,
             "Problem with setup");
      fw_.NProfilePoints = 0;
      outcome_ = PosteriorOutcome::ZeroStep;
      return SetupOutcome::End;
    }

    // The fixing: the plan is committed here, and only here.
    fw_.NProfilePoints = points;
    fw_.NGridPoints = grid;
    for (auto* a : {&fw_.ProfileLikelihood, &fw_.ProfileParValues, &fw_.ProfileDistribution,
                    &fw_.ProfileGaussian, &fw_.ProfileModeRegion, &fw_.ProfileMeanRegion})
      a->ReDim(0, points);
    recreated_ = true;
    be_.CentreValue = fw_.ParValue(par);
    be_.ProfileStep = fw_.ParStep(par);
    be_.SavedStep = fw_.ParStep(par);
    fw_.ParStep(par) = 0;
    fixed_ = true;
    be_.MinF = 1E+100;
    be_.ProfileCentre = static_cast<int16_t>((points - 1) / 2 + 1);
    be_.GridCentre =
        static_cast<int16_t>(rt::RoundHalfEven((static_cast<double>(grid) - 1) / 2 + 1));
    Setup_Fuses(app_);
    Pack_Adjustable(app_);

    outcome_ = PosteriorOutcome::NotRun;
    if (fw_.NAdj > 6) {
      Notify("Too many free parameters - maximum is 6", 48, "Problem with setup");
      return SetupOutcome::End;
    }
    // Steps given in the editor can ask for a grid the dialogue never sized,
    // or for more calls than the limit allows.
    if (fw_.NAdj >= 1 && grid < 3) {
      Notify(
          "Parameters to integrate were given step sizes after the number of grid points "
          "was chosen; please try again",
          48, "Problem with setup");
      return SetupOutcome::End;
    }
    if (fw_.NAdj >= 1 && PlanCalls(points, grid, fw_.NAdj) > kCallLimit) {
      Notify(
          "Too many function calls: correct this by reducing the number of free parameters "
          "or the grid resolution",
          48, "Problem with setup");
      return SetupOutcome::End;
    }
    outcome_ = PosteriorOutcome::Ended;
    return SetupOutcome::Integrate;
  }

  // Steps from covariance grid g: a grid spans 7 standard errors, the profile
  // 8. A parameter's standard error is found through the covariance run's
  // own list of free parameters; one the run did not estimate keeps its step.
  void CovarianceSteps(int g, long points, long grid) {
    const auto& cr = fw_.CovResults;
    auto se = [&](long p) -> std::optional<double> {
      const long f = Covariance_FreeIndex(fw_, p);
      if (f < 1 || cr.Empty() || f > cr.UBound(2) || g > cr.UBound(3)) return std::nullopt;
      // A standard error that was not computed (-1) never becomes a step.
      if (!(cr(0, f, g) > 0)) return std::nullopt;
      return cr(0, f, g);
    };
    bool found = false;
    for (long i = 1; i <= fw_.NAdj; ++i) {
      const long p = fw_.AdjMap(i);
      if (p == fw_.ProfiledPar) {
        found = true;
      } else if (fw_.ParStep(p) != 0) {
        if (const auto s = se(p)) fw_.ParStep(p) = 7 * *s / static_cast<double>(grid - 1);
      }
    }
    if (found) {
      if (const auto s = se(fw_.ProfiledPar))
        fw_.ParStep(fw_.ProfiledPar) = 24 * *s / (3 * static_cast<double>(points - 1));
    }
  }

  // ---- Integration --------------------------------------------------------
  void AllocationError() {
    be_.RestartBayesSetup = 1;
    Notify("Bivariate array is probably too large; reduce grid size", 64, "Error message");
  }

  // One evaluation of f at the integrated coordinates x (the profiled
  // parameter stands in ParValue).
  double F(const double* x) { return eval_.Bayesian(x, 1); }

  IntegrationOutcome Integrate() {
    const long n = fw_.NProfilePoints, g = fw_.NGridPoints, nadj = fw_.NAdj;
    const long par = fw_.ProfiledPar;

    // Reference step: f at the centre of the grid, for every number of
    // integrated parameters; the bivariate arrays with one.
    be_.RestartBayesSetup = 0;
    if (nadj >= 1) {
      try {
        for (long j = 1; j <= nadj; ++j)
          x_[static_cast<std::size_t>(j - 1)] = fw_.ParValue(fw_.AdjMap(j));
        be_.RefMinF = F(x_.data());
      } catch (const rt::RuntimeError& e) {
        if (nadj == 1) {
          AllocationError();
        } else {
          // No grid of several parameters can be integrated around a centre
          // the model cannot evaluate.
          Notify(Evaluation_ErrorText(e, "the Bayesian evaluation"), 48, "Bayesian calculations");
          fw_.NProfilePoints = 0;
          return IntegrationOutcome::Short;
        }
      }
      try {
        be_.SizeBivariate(be_, nadj == 1 ? n : 1, nadj == 1 ? g : 1);
      } catch (const std::bad_alloc&) {
        AllocationError();
      } catch (const std::length_error&) {
        AllocationError();
      } catch (const rt::RuntimeError&) {
        AllocationError();
      }
      if (be_.RestartBayesSetup == 1) return IntegrationOutcome::Restart;
      if (nadj == 1) be_.MaxW = 0;
    }

    // Start of the profile loop.
    if (cb_.running) cb_.running(true);
    Yield();
    be_.LoopStartTime = be_.Clock();
    be_.CallsMade = 0;
    be_.ModeIndex = 0;
    total_ = nadj == 0 ? static_cast<double>(n) : PlanCalls(n, g, nadj);

    quit_ = false;
    for (fw_.ProfilePoint = 1; fw_.ProfilePoint <= n; ++fw_.ProfilePoint) {
      const long k = fw_.ProfilePoint;
      const double v =
          be_.CentreValue - (be_.ProfileCentre - static_cast<double>(k)) * be_.ProfileStep;
      fw_.ParValue(par) = v;
      fw_.ProfileParValues(k) = v;
      try {
        if (nadj == 0)
          ProfileOnly(k);
        else
          Grid(k);
      } catch (const rt::RuntimeError& e) {
        // The model failed at this point: the profile ends here as after a quit.
        Notify(Evaluation_ErrorText(e, "the Bayesian evaluation"), 48, "Bayesian calculations");
        Quit();
      }
      if (quit_) {
        fw_.NProfilePoints = static_cast<int16_t>(fw_.InterruptedPoint - 2);
        break;
      }
      if (fw_.ProfileLikelihood(k) < be_.MinF) {
        fw_.ProfiledEstimate = fw_.ProfileParValues(k);
        be_.MinF = fw_.ProfileLikelihood(k);
        be_.ModeIndex = static_cast<int16_t>(k);
      }
    }

    // After the loop.
    fw_.ParValue(par) = be_.CentreValue;
    fw_.ParStep(par) = be_.ProfileStep;
    const long kept = fw_.NProfilePoints;
    if (kept < 3) {
      fw_.NProfilePoints = 0;
      return IntegrationOutcome::Short;
    }
    if (be_.ProfileStep < 0) {
      for (long k = 1; k <= kept / 2; ++k) {
        std::swap(fw_.ProfileParValues(k), fw_.ProfileParValues(kept - k + 1));
        std::swap(fw_.ProfileLikelihood(k), fw_.ProfileLikelihood(kept - k + 1));
      }
      be_.ModeIndex = static_cast<int16_t>(kept - be_.ModeIndex + 1);
      if (be_.ModeIndex >= 1 && be_.ModeIndex <= kept) {
        fw_.ProfiledEstimate = fw_.ProfileParValues(be_.ModeIndex);
        be_.MinF = fw_.ProfileLikelihood(be_.ModeIndex);
      }
      fw_.ProfileParValues(0) = 0;
      fw_.ProfileLikelihood(0) = 0;
      be_.ProfileStep = -be_.ProfileStep;
    }
    // After a quit the mode may have been on a dropped point: it is sought
    // again among the points kept.
    if (be_.ModeIndex < 1 || be_.ModeIndex > kept) Find_Mode(be_.SavedStep < 0);

    be_.Integrated.assign(1, 0);
    for (long j = 1; j <= fw_.NAdj; ++j) be_.Integrated.push_back(fw_.AdjMap(j));
    be_.KeptGrid = fw_.NGridPoints;
    Keep_Results();
    return IntegrationOutcome::Complete;
  }

  // The mode over points 1..NProfilePoints: the first smallest value in the
  // order the points were evaluated (reversed: from the last point down).
  void Find_Mode(bool reversed) {
    const long n = fw_.NProfilePoints;
    be_.ModeIndex = 0;
    double best = 1E+100;
    for (long i = 1; i <= n; ++i) {
      const long k = reversed ? n - i + 1 : i;
      if (fw_.ProfileLikelihood(k) < best) {
        best = fw_.ProfileLikelihood(k);
        be_.ModeIndex = static_cast<int16_t>(k);
      }
    }
    if (be_.ModeIndex >= 1) {
      be_.MinF = best;
      fw_.ProfiledEstimate = fw_.ProfileParValues(be_.ModeIndex);
    }
  }

  void Keep_Results() {
    const long n = fw_.NProfilePoints;
    be_.KeptPar = fw_.ProfiledPar;
    be_.KeptX.assign(1, 0.0);
    be_.KeptL.assign(1, 0.0);
    for (long k = 1; k <= n; ++k) {
      be_.KeptX.push_back(fw_.ProfileParValues(k));
      be_.KeptL.push_back(fw_.ProfileLikelihood(k));
    }
  }

  // The user's (or the model's) quit: the loop ends at this point.
  void Quit() {
    fw_.InterruptedPoint = fw_.ProfilePoint;
    quit_ = true;
  }

  // The interrupt dialogue; true when the user quits.
  bool Interrupt() {
    if (!cb_.quit || !cb_.quit()) return false;
    Quit();
    return true;
  }

  void Progress() {
    const double elapsed = be_.Clock() - be_.LoopStartTime;
    Bayes_TimeLeft(be_, elapsed, be_.CallsMade, total_);
    Status(4, 1,
           "Function calls remaining: " + rt::Str(total_ - static_cast<double>(be_.CallsMade)));
    Status(4, 2, "Estimated time remaining (m:s): " + be_.MinutesText + ":" + be_.SecondsText);
    Yield();
  }

  void ProfileOnly(long k) {
    const long n = fw_.NProfilePoints;
    Status(5, 1,
           "Calculating profile point " + rt::Format(static_cast<double>(k), "###0") + " of " +
               rt::Format(static_cast<double>(n), "###0") + "," + " Value of parameter # " +
               std::to_string(fw_.ProfiledPar) +
               " which is being profiled is: " + rt::Format(fw_.ProfileParValues(k), "0.0000E+00"));
    Yield();
    fw_.ProfileLikelihood(k) = F(x_.data());
    be_.CallsMade += 1;
    if (Interrupt()) return;
    Progress();
  }

  void Grid(long k) {
    const long n = fw_.NProfilePoints;
    be_.TotalMass = 0;
    be_.PointMinF = std::numeric_limits<double>::infinity();
    fw_.GridParams.ReDim(0, fw_.NPar);
    for (long i = 1; i <= fw_.NPar; ++i) fw_.GridParams(i) = fw_.ParValue(i);
    Status(
        5, 1,
        "Value of parameter being profiled: " + rt::Format(fw_.ProfileParValues(k), "0.0000E+00") +
            " (point " + rt::Format(static_cast<double>(k), "##0") + " of " +
            rt::Format(static_cast<double>(n), "##0)"));
    Yield();
    if (k == 1) {
      Status(2, 1, rt::NumText(total_) + " function calls required");
      Status(2, 2, "Started at " + rt::TimeText(app_.ports.Now()));
      Status(2, 3,
             "Integrating probabilities for profile parameter #" + std::to_string(fw_.ProfiledPar));
      Yield();
    }
    // The grid levels' bar: panel 0 asks for it to be shown.
    Status(3, 0, "");
    Yield();

    if (!Level(1)) return;

    // -ln of the summed weights exp(-(f - RefMinF)), formed from the running
    // minimum so that no weight underflows or overflows on the way.
    if (be_.TotalMass > 0)
      fw_.ProfileLikelihood(k) = (be_.PointMinF - be_.RefMinF) - std::log(be_.TotalMass);
    else
      fw_.ProfileLikelihood(k) = 1E+20;
  }

  // Nesting level j over integrated parameter AdjMap(j); false after a quit.
  bool Level(long j) {
    const long g = fw_.NGridPoints, nadj = fw_.NAdj;
    const long par = fw_.AdjMap(j);
    int16_t& lp = be_.LevelPoint[static_cast<std::size_t>(j)];
    for (lp = 1; lp <= g; ++lp) {
      Status(3, static_cast<int>(j),
             "Parameter #" + rt::Format(static_cast<double>(par), "#0") + " (point " +
                 rt::Format(static_cast<double>(lp), "##0") + " of " +
                 rt::Format(static_cast<double>(g), "##0") + ")");
      Yield();
      if (Interrupt()) return false;
      fw_.GridParams(par) =
          fw_.ParValue(par) - (be_.GridCentre - static_cast<double>(lp)) * fw_.ParStep(par);
      x_[static_cast<std::size_t>(j - 1)] = fw_.GridParams(par);
      if (nadj == j) {
        GridPoint();
      } else if (!Level(j + 1)) {
        return false;
      }
    }
    return true;
  }

  void GridPoint() {
    const long k = fw_.ProfilePoint;
    be_.CurrentF = F(x_.data());
    be_.CallsMade += 1;
    Progress();
    const double f = be_.CurrentF;
    // The streaming sum: TotalMass is the sum of exp(-(f - PointMinF)).
    if (f < be_.PointMinF) {
      be_.TotalMass = be_.TotalMass * std::exp(f - be_.PointMinF) + 1;
      be_.PointMinF = f;
    } else {
      be_.TotalMass += std::exp(-(f - be_.PointMinF));
    }
    if (fw_.NAdj == 1) {
      const long i = be_.LevelPoint[1];
      double w = std::exp(-(f - be_.RefMinF));
      if (!std::isfinite(w)) w = std::numeric_limits<double>::max();
      be_.BivarDensity(k, i) = w;
      be_.BivarX(k) = fw_.WorkParams(fw_.ProfiledPar);
      be_.BivarY(i) = fw_.WorkParams(fw_.AdjMap(1));
      if (w > be_.MaxW) {
        be_.MaxW = w;
        be_.PeakX = be_.BivarX(k);
        be_.PeakY = be_.BivarY(i);
      }
    }
  }

  // ---- Completion ---------------------------------------------------------
  void Completion(bool replay) {
    const long n = fw_.NProfilePoints;
    if (!replay && fw_.NAdj != 0) {
      Status(5, 1, "Integrations completed at " + rt::TimeText(app_.ports.Now()));
      Yield();
    }
    if (replay) Find_Mode(false);
    if (be_.ModeIndex < 1 || be_.ModeIndex > n) return;

    be_.IntegrateProfile(be_.PosteriorMean, be_.EstimateDiff, be_.EstimatedSE, be_.ModeIndex,
                         be_.ProfileStep);
    if (cb_.showDistribution) cb_.showDistribution();

    // One integrated parameter: the bivariate question (the parameters the
    // results were integrated over, whatever the adjustable list says now).
    const bool one = be_.Integrated.size() == 2;
    const bool arrays = !be_.BivarDensity.Empty() && be_.BivarDensity.UBound(1) >= n &&
                        be_.BivarDensity.UBound(2) >= be_.KeptGrid &&
                        be_.BivarX.UBound() >= n && be_.BivarY.UBound() >= be_.KeptGrid;
    if (one && arrays) {
      const int16_t other = be_.Integrated[1];
      if (cb_.askBivariate && cb_.askBivariate(other) && cb_.showBivariate)
        cb_.showBivariate(other);
    }
    if (be_.ShowPosteriorTable)
      be_.ShowPosteriorTable(be_.PosteriorMean, fw_.ProfiledEstimate, be_.EstimateDiff,
                             be_.EstimatedSE);
    // The table lists the integrated profile: that is what may be shown again.
    Keep_Results();
    shown_ = true;
  }

  // ---- The common end -----------------------------------------------------
  void End(const Pass& pass) {
    fw_.MinArraysReady = 0;
    fw_.GridParams.ReDim(0, 1);
    fw_.BayesModeOn = "off";
    // The last evaluation is Bayesian only while the arrays hold its results.
    if (shown_ || (!pass.recreated && Arrays_HoldResults(fw_, be_))) {
      fw_.LastEvalKind = "BP";
      fw_.LastEvalValid = 1;
    } else if (pass.recreated) {
      fw_.LastEvalValid = 0;
    }
    hold_.Release();
    if (pass.fixed) fw_.NAdj += 1;
    if (cb_.running) cb_.running(false);
    Yield();
    if (be_.IntroFlag == 1)
      Notify("Your algorithm file may have been automatically edited", 48, "A friendly reminder");
  }

  void Status(int bar, int panel, const std::string& text) const {
    if (cb_.status) cb_.status(bar, panel, text);
  }
  void Yield() const {
    if (cb_.yield) cb_.yield();
  }
  void Notify(const std::string& text, int style, const std::string& title) const {
    if (cb_.notify) cb_.notify(text, style, title);
  }

 public:
  static bool Arrays_HoldResults(const modOstrivel& fw, const BayesEvaluation& be) {
    const long n = fw.NProfilePoints;
    if (n < 3 || be.KeptX.size() != static_cast<std::size_t>(n + 1)) return false;
    if (fw.ProfileParValues.LBound() > 1 || fw.ProfileParValues.UBound() < n) return false;
    if (fw.ProfileLikelihood.LBound() > 1 || fw.ProfileLikelihood.UBound() < n) return false;
    for (long k = 1; k <= n; ++k) {
      if (fw.ProfileParValues(k) != be.KeptX[static_cast<std::size_t>(k)]) return false;
      if (fw.ProfileLikelihood(k) != be.KeptL[static_cast<std::size_t>(k)]) return false;
    }
    return true;
  }

 private:
  App& app_;
  modOstrivel& fw_;
  BayesEvaluation& be_;
  EvaluationSequence eval_;
  HeldParameterSet& hold_;
  const PosteriorCallbacks& cb_;
  const PosteriorOptions* options_;
  PosteriorOutcome outcome_ = PosteriorOutcome::Ended;
  // The profile loop ends at the current point (Quit).
  bool quit_ = false;
  std::array<double, 6> x_{};
  double total_ = 0;
  bool fixed_ = false, recreated_ = false, shown_ = false;
};

}  // namespace

bool Bayes_ReplayPossible(const modOstrivel& fw, const BayesEvaluation& be) {
  if (fw.LastEvalKind != "BP" || fw.LastEvalValid != 1) return false;
  if (!Bayes::Arrays_HoldResults(fw, be)) return false;
  return fw.ProfileParValues(fw.NProfilePoints) - fw.ProfileParValues(1) != 0;
}

void Bayes_TimeLeft(BayesEvaluation& be, double elapsed, double calls, double total) {
  double seconds = 0;
  if (calls > 0 && std::isfinite(elapsed) && elapsed > 0 && total > calls)
    seconds = elapsed / calls * (total - calls);
  if (!(seconds >= 0)) seconds = 0;
  seconds = std::min(seconds, 2147483647.0);
  be.SecondsLeft = rt::CLng(seconds);
  const int32_t minutes = be.SecondsLeft / 60;
  be.MinutesText = std::to_string(minutes);
  be.SecondsText = std::to_string(be.SecondsLeft - 60 * minutes);
  if (be.SecondsText.size() == 1) be.SecondsText = "0" + be.SecondsText;
}

namespace {

// The windows' callbacks: the main window's status bars and menus, the main
// menu taken away while the integration runs, the interrupt menu's question,
// messages in message boxes, the plots service.
PosteriorCallbacks Bayes_WindowCallbacks(App& app, BayesEvaluation& be) {
  auto& fw = app.fw;
  PosteriorCallbacks cb;
  cb.status = [&app](int bar, int panel, const std::string& text) {
    auto& main = app.Form<frmMain>();
    rt::Control& b = bar == 2   ? main.stbMain2
                     : bar == 3 ? main.stbMain3
                     : bar == 4 ? main.stbMain4
                                : main.stbMain5;
    if (panel == 0)
      b.SetVisible(true);
    else
      b.SetPanel(panel, text);
  };
  cb.running = [&app](bool running) {
    auto& main = app.Form<frmMain>();
    if (running) {
      main.stbMain2.SetVisible(true);
      main.stbMain4.SetVisible(true);
      main.mnuBayesianInt.SetVisible(true);
      for (auto* m : {&main.mnuWindow, &main.mnuAbout, &main.mnuWisdom, &main.mnuDefaultNames})
        m->SetVisible(false);
      app.Use<frmMenu>().SetEnabled(false);
      return;
    }
    app.Use<frmMenu>().SetEnabled(true);
    main.stbMain2.SetVisible(false);
    main.stbMain3.SetVisible(false);
    main.stbMain4.SetVisible(false);
    main.mnuBayesianInt.SetVisible(false);
    for (auto* m : {&main.mnuWindow, &main.mnuAbout, &main.mnuWisdom, &main.mnuDefaultNames})
      m->SetVisible(true);
    // However the run ended, none of its progress stays on the status bars.
    for (rt::Control* bar : {&main.stbMain2, &main.stbMain3, &main.stbMain4, &main.stbMain5})
      for (int i = 1; i <= bar->PanelCount(); ++i) bar->SetPanel(i, "");
  };
  cb.yield = [&app] { app.ports.DoEvents(); };
  cb.quit = [&app, &fw] {
    if (!fw.InterruptBayes) return false;
    fw.InterruptBayes = false;
    return Message(app, "Interrupt received.  Quit calculations?", 36, "Bayesian calculations") ==
           rt::vbYes;
  };
  cb.notify = [&app](const std::string& text, int style, const std::string& title) {
    Message(app, text, style, title);
  };
  cb.showDistribution = [&app, &be] { Show_PosteriorDistribution(app, be); };
  cb.askBivariate = [&app, &fw](int16_t other) {
    fw.MsgAnswer =
        Message(app,
                "Do you want to view a bivariate plot of parameters " +
                    std::to_string(fw.ProfiledPar) + " and " + std::to_string(other) + "?",
                36, "Bivariate plot");
    return fw.MsgAnswer == static_cast<double>(rt::vbYes);
  };
  cb.showBivariate = [&app, &be](int16_t other) {
    auto& fw = app.fw;
    app.services.plots->Plot_Bivariate(
        be.BivarX, be.BivarY, be.BivarDensity, be.MaxW, fw.ProfiledPar, other,
        static_cast<int16_t>(fw.NProfilePoints), be.KeptGrid, be.PeakX, be.PeakY);
    be.SaveGridFile();
  };
  return cb;
}

}  // namespace

void Show_PosteriorDistribution(App& app, BayesEvaluation& be) {
  auto& fw = app.fw;
  app.services.plots->Setup_DistPlot(
      fw.ProfileLikelihood, be.PosteriorMean, be.EstimateDiff, fw.ProfiledEstimate, be.EstimatedSE,
      static_cast<int16_t>(fw.NProfilePoints), fw.ProfileDistribution, fw.ProfileModeRegion,
      fw.ProfileMeanRegion, fw.ProfileCumulative, fw.ProfileGaussian, fw.ProfileParValues,
      OnOff(fw.PriorPlotOn), OnOff(fw.BayesModeOn), OnOff(fw.MLModeOn));
}

PosteriorOutcome Bayes_Posterior(App& app, BayesEvaluation& be, const PosteriorOptions& o,
                                 const PosteriorCallbacks& callbacks) {
  auto& fw = app.fw;
  auto Refuse = [](const std::string& what) {
    throw rt::PreconditionError("Bayes_Posterior: " + what);
  };
  if (o.parameter < 1 || o.parameter > fw.NPar)
    Refuse("options.parameter " + std::to_string(o.parameter) + " outside 1 to " +
           std::to_string(fw.NPar));
  if (o.points < 1 || o.points > 1001)
    Refuse("options.points " + std::to_string(o.points) + " outside 1 to 1001");
  if (o.grid < 1 || o.grid > 1001)
    Refuse("options.grid " + std::to_string(o.grid) + " outside 1 to 1001");
  if (o.stepsFromGrid < 0 || o.stepsFromGrid > 3)
    Refuse("options.stepsFromGrid " + std::to_string(o.stepsFromGrid) + " outside 0 to 3");
  if (o.constant && (!(*o.constant > 0) || !std::isfinite(1 / *o.constant)))
    Refuse("options.constant " + rt::NumText(*o.constant) + " is not a positive number");
  Install_BayesComputingLinks(app, be);
  HeldParameterSet hold(app);
  Bayes pass(app, be, hold, callbacks, &o);
  pass.Run();
  return pass.Outcome();
}

void Evaluate_Bayes(App& app, BayesEvaluation& be) {
  Install_BayesLinks(app, be);
  // The posterior moves the parameters it integrates over; the fit the user
  // had comes back however the evaluation ends.
  HeldParameterSet hold(app);
  const PosteriorCallbacks callbacks = Bayes_WindowCallbacks(app, be);
  for (;;) {
    Bayes pass(app, be, hold, callbacks);
    if (!pass.Run()) break;
  }
}

}  // namespace ostrivel
