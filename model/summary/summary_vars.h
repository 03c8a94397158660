#pragma once
// The results summary's module variables: what it works out before it writes
// anything and keeps until the next summary (the bootstrap report compares
// its deviances with OrigDeviance; the listing reads ListingRow). They are
// part of the model module: modTALIV derives from this.
#include <cstdint>

#include "model/nest_arrays.h"

namespace ostrivel {

struct SummaryVars {
  int16_t NFreePar = 0;     // K: parameters whose step is not 0
  double OrigDeviance = 0;  // BestObjective when the summary started
  // AICc, or undefined (too few degrees of freedom: n <= K + 1).
  bool AICcDefined = false;
  double AICcValue = 0;
  double EffSampleSizeEggs = 0, EffSampleSizeJuveniles = 0;
  // Per visit: the effective-independent-unit value of the visit's
  // prediction, -999 where the visit has none.
  VisitArray<double> ListingRow;
  int32_t TotalObservations = 0;  // sum of NBroodsInYear over the years
  int16_t NRandomizations = 1;    // randomisations of the goodness-of-fit test
  bool PlotWindowOpen = false;    // cleared when the user quits a plot series
  bool SummaryRunning = false;    // Build_Results_Summary has not ended
  // The last randomisation test: whether it ran to its end, the cumulative
  // probabilities of both statistics and the deviance-based c-hat (NaN when
  // uncalculated).
  bool GofRan = false;
  double GofPearsonP = 0, GofDevianceP = 0, GofCHat = 0;
};

}  // namespace ostrivel
