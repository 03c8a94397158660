// What the Bayesian evaluation takes from its neighbours, in one place. The
// pieces marked STAND-IN are replaced by their subsystem's own routines as
// those land.
#include <chrono>
#include <cmath>

#include "evaluation/bayes_evaluation.h"
#include "framework/frmMain.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/format.h"

namespace ostrivel {

namespace {

// STAND-IN until the covariance calculator's question lands: the same
// question, asked until a positive constant is given.
void EnterCovConstant(App& app) {
  auto& fw = app.fw;
  for (;;) {
    std::string prompt =
        "Enter the constant WHICH WILL MAKE the objective function the -ln[likelihood]\r\n";
    std::string def;
    if (fw.ModelCovConstant > 0) {
      prompt += "\r\nYour model suggests you use this constant: ";
      def = rt::Format(fw.ModelCovConstant, "0.000");
    }
    const std::string a = app.ports.InputBoxAt(prompt, "Enter constant", def, 5000, 2000);
    if (a.empty()) continue;
    const double c = rt::Val(a);
    if (!(c > 0) || !std::isfinite(1 / c)) {
      app.ports.MsgBox(
          "Cannot accept a negative or zero constant; perhaps the degrees of freedom are zero or "
          "fewer",
          48, "Insufficient degrees of freedom");
      continue;
    }
    fw.CovConstant = 1 / c;
    return;
  }
}

// STAND-IN until the profile integration lands: the distribution relative to
// the mode, its area and first two moments by Simpson's rule.
void IntegrateProfile(modOstrivel& fw, double& mean, double& diff, double& se, int16_t mode,
                      double step) {
  long n = fw.NProfilePoints;
  if (n % 2 == 0) --n;
  diff = fw.ProfiledEstimate - mean;
  if (mode < 1 || mode > n) return;
  const double ref = fw.ProfileLikelihood(mode);
  double area = 0, m1 = 0, m2 = 0;
  for (long k = 1; k <= n; ++k) {
    fw.ProfileLikelihood(k) -= ref;
    fw.ProfileDistribution(k) = std::exp(-fw.ProfileLikelihood(k));
    const double w = (k == 1 || k == n) ? 1 : (k % 2 == 0 ? 4 : 2);
    const double x = fw.ProfileParValues(k), d = fw.ProfileDistribution(k);
    area += w * d;
    m1 += w * d * x;
    m2 += w * d * x * x;
  }
  area *= step / 3;
  m1 *= step / 3;
  m2 *= step / 3;
  if (area > 0) {
    mean = m1 / area;
    const double v = m2 / area - mean * mean;
    se = v > 0 ? std::sqrt(v) : 0;
  }
  diff = fw.ProfiledEstimate - mean;
}

}  // namespace

void Install_BayesLinks(App& app, BayesEvaluation& be) {
  if (!be.EnterCovConstant) be.EnterCovConstant = [&app] { EnterCovConstant(app); };
  if (!be.IntegrateProfile)
    be.IntegrateProfile = [&app](double& mean, double& diff, double& se, int16_t mode,
                                 double step) {
      IntegrateProfile(app.fw, mean, diff, se, mode, step);
    };
  // STAND-IN until the posterior table lands: nothing is shown.
  if (!be.ShowPosteriorTable)
    be.ShowPosteriorTable = [](double&, double&, double&, double&) {};
  // STAND-IN until the grid file lands: nothing is written.
  if (!be.SaveGridFile) be.SaveGridFile = [] {};
  if (!be.Clock)
    be.Clock = [] {
      using namespace std::chrono;
      return duration<double>(steady_clock::now().time_since_epoch()).count();
    };
  if (!be.SizeBivariate)
    be.SizeBivariate = [](BayesEvaluation& b, long n, long g) {
      b.BivarDensity.ReDim(0, n, 0, g);
      b.BivarX.ReDim(0, n);
      b.BivarY.ReDim(0, g);
    };
}

}  // namespace ostrivel
