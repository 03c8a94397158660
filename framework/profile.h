#pragma once
// The framework module's likelihood profile, as the profile integration
// (numerics/profile_integration.h) takes it.
#include <cstdint>

#include "framework/modOstrivel.h"
#include "numerics/profile_integration.h"

namespace ostrivel {

inline ProfileArrays Profile_Arrays(modOstrivel& fw) {
  return {fw.NProfilePoints,    fw.ProfiledEstimate,    fw.ProfileParValues,
          fw.ProfileLikelihood, fw.ProfileDistribution, fw.ProfileCumulative,
          fw.ProfileModeRegion, fw.ProfileMeanRegion,   fw.ProfileGaussian};
}

inline void Integrate_Profile(modOstrivel& fw, double& ExpectedValue, double& EstimateDiff,
                              double& EstimatedSE, int16_t ModeIndex, double PointStep) {
  Integrate_Profile(Profile_Arrays(fw), ExpectedValue, EstimateDiff, EstimatedSE, ModeIndex,
                    PointStep);
}

inline void Trim_ProfileToOdd(modOstrivel& fw) { Trim_ProfileToOdd(fw.NProfilePoints); }

}  // namespace ostrivel
