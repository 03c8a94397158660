#pragma once
// A likelihood profile of one parameter turned into its probability
// distribution: relative likelihood, normalised density, expected value and
// standard deviation, cumulative distribution, the two confidence-region
// columns and a Gaussian density for comparison.
#include <cstdint>

#include "platform/runtime/rarray.h"

namespace ostrivel {

// The profile and what is derived from it, points 1..NProfilePoints (the
// framework module holds them under these names; framework/profile.h gives
// them from it).
struct ProfileArrays {
  int16_t& NProfilePoints;
  double& ProfiledEstimate;
  rt::Array<double>& ProfileParValues;
  rt::Array<double>& ProfileLikelihood;
  rt::Array<double>& ProfileDistribution;
  rt::Array<double>& ProfileCumulative;
  rt::Array<double>& ProfileModeRegion;
  rt::Array<double>& ProfileMeanRegion;
  rt::Array<double>& ProfileGaussian;
};

// Works on the profile arrays, points 1..n with n = NProfilePoints: ProfileParValues ascending with spacing PointStep (> 0),
// ProfileLikelihood the -ln likelihood of each point (rebased in place so its
// minimum is 0), ModeIndex the first point holding the lowest value and
// ProfiledEstimate its parameter value. Fills ProfileDistribution,
// ProfileCumulative (dimensioned afresh here), ProfileModeRegion,
// ProfileMeanRegion and ProfileGaussian.
//
// ExpectedValue and EstimatedSE are written only when the integrated area is
// positive; EstimateDiff = ProfiledEstimate - ExpectedValue is always written.
//
// The cumulative distribution starts at 0 at the first point; the second
// point takes the trapezoid of the first panel, and both chains (odd and even
// points) go on with Simpson's rule, so the last point of an odd profile
// reaches 1 (within rounding) without any capping.
//
// An even count cannot be integrated by Simpson's rule: the last point is
// then left out altogether (it keeps what the caller put in its entries), as
// if the profile had n - 1 points. A mode index outside the points used
// leaves everything but EstimateDiff untouched.
void Integrate_Profile(const ProfileArrays& fw, double& ExpectedValue, double& EstimateDiff,
                       double& EstimatedSE, int16_t ModeIndex, double PointStep);

// Cuts a profile back to an odd number of points (drops the last point of an
// even count): what is left can be integrated in full.
void Trim_ProfileToOdd(int16_t& NProfilePoints);

}  // namespace ostrivel
