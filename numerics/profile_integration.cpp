#include "numerics/profile_integration.h"

#include <cmath>

namespace ostrivel {

namespace {

// One Simpson pair of panels: the bracket times h, times 2, divided by 6.
double Simpson(double a, double b, double c, double h) { return (a + 4 * b + c) * h * 2 / 6; }

// The confidence-region column around the point `centre`: the share of the
// probability on that side of it lying between point k and the centre.
void Fill_Region(rt::Array<double>& region, const rt::Array<double>& C, long centre, long n) {
  if (centre == 1) return;
  const double below = C(centre), above = 1 - C(centre);
  for (long k = 1; k <= n; ++k) {
    if (k <= centre) {
      if (below > 0) region(k) = (below - C(k)) / below;
    } else if (above > 0) {
      region(k) = (C(k) - C(centre)) / above;
    }
  }
}

}  // namespace

void Trim_ProfileToOdd(int16_t& NProfilePoints) {
  if (NProfilePoints > 0 && NProfilePoints % 2 == 0) --NProfilePoints;
}

void Integrate_Profile(const ProfileArrays& fw, double& ExpectedValue, double& EstimateDiff,
                       double& EstimatedSE, int16_t ModeIndex, double PointStep) {
  const long total = fw.NProfilePoints;
  const long n = total % 2 == 0 ? total - 1 : total;  // the points Simpson's rule can use
  const long m = ModeIndex;
  const double h = PointStep;
  auto& x = fw.ProfileParValues;
  auto& L = fw.ProfileLikelihood;
  auto& D = fw.ProfileDistribution;
  auto& G = fw.ProfileGaussian;

  if (n >= 1 && m >= 1 && m <= n) {
    // The profile rebased to its minimum, and the relative likelihood.
    const double lowest = L(m);
    for (long k = 1; k <= n; ++k)
      if (k != m) L(k) -= lowest;
    L(m) = 0;
    for (long k = 1; k <= n; ++k) D(k) = std::exp(-L(k));

    // Area and the first two moments about 0.
    double A = 0, M1 = 0, M2 = 0;
    for (long k = 1; k <= n - 2; k += 2) {
      A += Simpson(D(k), D(k + 1), D(k + 2), h);
      M1 += Simpson(x(k) * D(k), x(k + 1) * D(k + 1), x(k + 2) * D(k + 2), h);
      M2 += Simpson(x(k) * x(k) * D(k), x(k + 1) * x(k + 1) * D(k + 1),
                    x(k + 2) * x(k + 2) * D(k + 2), h);
    }
    if (A > 0) {
      ExpectedValue = M1 / A;
      const double V = M2 / A - ExpectedValue * ExpectedValue;
      EstimatedSE = V < 0 ? 0 : std::sqrt(V);
    }

    // Normalised density, the point nearest the expected value, the Gaussian
    // density centred on the mode with the distribution's standard deviation.
    const double rootTwoPi = std::sqrt(8 * std::atan(1.0));
    const double mode = fw.ProfiledEstimate;
    long q = 1;
    double d = 0;
    for (long k = 1; k <= n; ++k) {
      if (k == 1) {
        d = std::fabs(x(1) - ExpectedValue);
      } else if (std::fabs(ExpectedValue - x(k)) < d) {
        q = k;
        d = std::fabs(ExpectedValue - x(k));
      }
      if (A > 0) D(k) /= A;
      if (EstimatedSE > 0) {
        const double z = x(k) - mode;
        G(k) = std::exp(-(z * z) / (2 * EstimatedSE * EstimatedSE)) / (EstimatedSE * rootTwoPi);
      }
    }

    // Cumulative distribution: 0 at the first point, the first panel's
    // trapezoid at the second, then Simpson pairs on each chain.
    auto& C = fw.ProfileCumulative;
    C.ReDim(0, total);
    for (long k = 1; k <= n - 2; k += 2) {
      C(k + 2) = C(k) + Simpson(D(k), D(k + 1), D(k + 2), h);
      if (k == 1)
        C(2) = (D(1) + D(2)) * h / 2;
      else
        C(k + 1) = C(k - 1) + Simpson(D(k - 1), D(k), D(k + 1), h);
      // The even chain rests on a trapezoid, which a profile peaked within
      // the first panel can carry beyond 1; the odd chain never leaves 0..1.
      if (C(k + 1) > 1) C(k + 1) = 1;
    }

    Fill_Region(fw.ProfileModeRegion, C, m, n);
    Fill_Region(fw.ProfileMeanRegion, C, q, n);
  }
  EstimateDiff = fw.ProfiledEstimate - ExpectedValue;
}

}  // namespace ostrivel
