// The prior profile: one parameter's prior tabulated over the domain its own
// terms fix, integrated into a density, plotted and listed.
#include <cmath>
#include <optional>

#include "framework/frmMain.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"
#include "priors/frmPriorDists.h"
#include "priors/frmSetPriors.h"
#include "priors/prior_penalty.h"

namespace ostrivel {

namespace {

constexpr const char* kTitle = "Evaluation of prior distributions";

// The leading number of an answer rounded half to even; nothing when it is
// too large for a whole number.
std::optional<long> WholeAnswer(const std::string& answer) {
  try {
    const double v = rt::RoundHalfEven(rt::Val(answer));
    if (std::fabs(v) > 1E9) return std::nullopt;
    return static_cast<long>(v);
  } catch (const rt::RuntimeError&) {
    return std::nullopt;
  }
}

}  // namespace

bool Profile_Domain(const App& app, long p, long N, double& m, double& h) {
  const auto& fw = app.fw;
  const std::string& type = fw.PriorType(p);
  const double P1 = fw.Prior1(p), P2 = fw.Prior2(p);
  const double half = static_cast<double>(N - 1) / 2;
  if (type == "N" || type == "G" || type == "L") {
    m = P1;
    h = 100 * P2 / (10 * static_cast<double>(N - 1));
  } else if (type == "E") {
    m = 0;
    h = 100 * std::fabs(P1) / (5 * static_cast<double>(N - 1));
  } else if (type == "B") {
    m = 0.5;
    h = 1 / static_cast<double>(N - 1);
  } else if (type == "S" || type == "D") {
    m = P1;
    // A hard cliff at a negative foot spans 2 x foot .. 0 (its step taken as a size).
    h = P2 > 0 ? 3 * P2 / half : std::fabs(P1 / half);
    if (h == 0) h = 0.1;
  } else if (type == "T") {
    if (!rt::IsNumeric(fw.Prior3(p)) || !rt::IsNumeric(fw.Prior4(p))) return false;
    const double a = P1 - 3 * P2, b = rt::CDbl(fw.Prior3(p)) + 3 * rt::CDbl(fw.Prior4(p));
    m = (a + b) / 2;
    h = std::fabs(b - a) / static_cast<double>(N - 1);
    if (h == 0) h = 0.1;
  } else {
    return false;
  }
  return h > 0 && std::isfinite(h) && std::isfinite(m);
}

double Tabulate_PriorProfile(App& app, long p, long N, int16_t& kmin) {
  auto& fw = app.fw;
  for (auto* a : {&fw.ProfileLikelihood, &fw.ProfileParValues, &fw.ProfileDistribution,
                  &fw.ProfileGaussian, &fw.ProfileModeRegion, &fw.ProfileMeanRegion})
    a->ReDim(0, N);
  rt::Array<double> X;
  X.ReDim(0, fw.NPar);
  double m = 0, h = 0;
  Profile_Domain(app, p, N, m, h);
  const double c = static_cast<double>(N - 1) / 2 + 1;
  const double xlow = m + (1 - c) * h, xhigh = m + (static_cast<double>(N) - c) * h;
  const std::string& type = fw.PriorType(p);
  double step = h;
  const bool floorG = (type == "G" || type == "L") && xlow < 1E-6;
  const bool floorE = type == "E" && xlow < 0;
  if (floorG || floorE) step = xhigh / static_cast<double>(N - 1);
  fw.ProfiledPar = static_cast<int16_t>(p);
  fw.NProfilePoints = static_cast<int16_t>(N);
  double Lmin = 1E+100;
  kmin = 0;
  auto& panel = app.Form<frmMain>().stbMain5;
  for (long k = 1; k <= N; ++k) {
    fw.ProfilePoint = static_cast<int16_t>(k);
    double x = m + (static_cast<double>(k) - c) * h;
    if (floorG) x = 1E-6 + static_cast<double>(k - 1) * xhigh / static_cast<double>(N - 1);
    if (floorE) x = static_cast<double>(k - 1) * xhigh / static_cast<double>(N - 1);
    if (type == "B" && k == 1) x = 1E-6;
    if (type == "B" && k == N) x = 0.999999;
    X(p) = x;
    fw.ProfileParValues(k) = x;
    panel.SetPanel(1, "Calculating profile point " + rt::Format(static_cast<double>(k), "###0") +
                          " of " + rt::Format(static_cast<double>(N), "###0") + "," +
                          " Value of parameter # " + rt::NumText(static_cast<double>(p)) +
                          " which is being profiled is: " + rt::Format(x, "0.0000E+00"));
    app.ports.DoEvents();
    Calc_PriorPenalty(app, X);
    fw.ProfileLikelihood(k) = fw.ParPenalty(p);
    if (fw.ProfileLikelihood(k) < Lmin) {
      Lmin = fw.ProfileLikelihood(k);
      kmin = static_cast<int16_t>(k);
      fw.ProfiledEstimate = x;
    }
  }
  return step;
}

void frmSetPriors::mnuProfile_Click() {
  auto& fw = app_.fw;
  if (!IntegrateProfile) {
    app_.ports.MsgBox(
        "Profiling prior distributions is not available in this version of Ostrivel yet.", 64,
        kTitle);
    return;
  }
  // The profile runs to its end before any command of this window can run again.
  Enable_Menus(false);
  fw.PriorPlotOn = "on";
  struct Restore {
    frmSetPriors& w;
    App& app;
    ~Restore() {
      app.fw.PriorPlotOn = "off";
      if (w.IsLoaded()) w.Enable_Menus(true);
    }
  } restore{*this, app_};

  const std::string n = rt::vbCrLf;
  for (;;) {  // the first message
    fw.MsgTitle = kTitle;
    fw.MsgText = "This routine will create a series of plots to evaluate prior distributions." +
                 n + "If the prior distribution is uniform-unbounded (U) no plots will be "
                 "generated." + n +
                 "First choose the parameter to be profiled, then the number of data points." +
                 n + "This routine uses the moments (mean and SD) to set the domain of the "
                 "parameter.";
    fw.MsgStyle = 65;
    if (app_.ShowMsg() == rt::vbCancel) return;
    fw.MsgText = "Choose plot 1 to get a likelihood profile plot. " + n +
                 "Choose plot 2 to get a Bayesian prior distribution. " + n +
                 "Choose plot 3 to get a mode-centered confidence region plot. " + n +
                 "Choose plot 4 to get a mean-centered confidence region plot. " + n +
                 "Choose plot 5 to get a left to right ascending cumulative plot. " + n +
                 "Choose plot 6 to get a left to right descending cumulative plot. " + n +
                 "Choose plot 7 to get a mode-centered Gaussian distribution plot. ";
    fw.MsgStyle = 64;
    app_.ShowMsg();

    long p = 0;
    bool restart = false;
    for (;;) {
      const long rowPar = CurrentParameter();
      const std::string answer = app_.ports.InputBoxAt(
          "Choose the parameter number to be profiled." + n + "(0 < parameter # <= " +
              rt::NumText(fw.NPar) + ")",
          kTitle, rt::NumText(static_cast<double>(rowPar > 1 ? rowPar : 1)), 2000, 2000);
      if (answer.empty()) {
        restart = true;
        break;
      }
      const auto v = WholeAnswer(answer);
      if (v && *v >= 1 && *v <= fw.NPar) {
        p = *v;
        break;
      }
    }
    if (restart) continue;
    fw.ProfiledPar = static_cast<int16_t>(p);
    if (fw.PriorType(p) == "U") {
      fw.MsgText = "There is nothing to plot when the prior distribution is uniform-unbounded";
      fw.MsgStyle = 48;
      app_.ShowMsg();
      continue;
    }

    long N = 0;
    for (;;) {
      const std::string answer = app_.ports.InputBoxAt(
          "Choose the number of x-y data points per plot." + n + "(0 <= # points <= 1001)",
          kTitle, "101", 5000, 2000);
      if (answer.empty()) {
        restart = true;
        break;
      }
      const auto v = WholeAnswer(answer);
      if (v && *v >= 0 && *v <= 1001) {
        N = *v;
        break;
      }
    }
    if (restart) continue;
    if (N == 0) N = 101;
    if (N < 3) N = 3;
    if (N % 2 == 0) N = N + 1;

    double m = 0, h = 0;
    if (!Profile_Domain(app_, p, N, m, h)) {
      fw.MsgText = "The prior of parameter " + rt::NumText(static_cast<double>(p)) +
                   " has no domain to tabulate";
      fw.MsgStyle = 48;
      app_.ShowMsg();
      continue;
    }
    int16_t kmin = 0;
    const double step = Tabulate_PriorProfile(app_, p, N, kmin);
    app_.ports.Beep();  // the table is done
    double EV = 0, D = 0, SE = 0;
    IntegrateProfile(EV, D, SE, kmin, step);
    if (PlotProfile) PlotProfile(EV, D, SE);
    Save_PriorDists(EV, fw.ProfiledEstimate, D, SE);
    return;
  }
}

void frmSetPriors::Save_PriorDists(double ExpectedValue, double Estimate, double Difference,
                                   double StandardError) {
  auto& fw = app_.fw;
  fw.NumFormat = "0.0000E+000   ";
  frmPriorDists& f = app_.Form<frmPriorDists>();
  f.Show();
  fw.ReportText = PriorDists_Text(app_, ExpectedValue, Estimate, Difference, StandardError);
  f.rtbPriorDists.SetText(fw.ReportText);
  f.Fit_Text(fw.ReportText);
}

}  // namespace ostrivel
