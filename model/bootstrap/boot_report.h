#pragma once
// The report that closes a parametric bootstrap: the means and standard
// deviations of the adjustable parameters' estimates and of the replicates'
// deviances, c-hat with its standard error and the cumulative probability of
// the original deviance among the replicates'.
#include <cstdint>
#include <string>

#include "model/bootstrap/accumulators.h"
#include "platform/runtime/rarray.h"

namespace ostrivel {

struct BootReportInput {
  int NBoot = 0;  // accepted replicates, at least 1
  int InversionRejects = 0, PenaltyRejects = 0;
  int SimulationRejects = 0;  // attempts whose simulation failed
  int SearchRejects = 0;      // attempts whose estimation failed
  double BootPenaltySum = 0;
  bool BootUsesMarquardt = false;
  double ConvergenceTC = 0;
};

// The figures of the report, divisor NBoot for the standard deviations; a
// variance that rounding takes below zero counts as 0.
struct BootReportFigures {
  double DevMean = 0, DevSD = 0;
  double CHat = 0, CHatSE = 0;
  bool CHatDefined = false;  // false when the mean deviance is 0 or not finite
  double P = 0, PSE = 0;     // only when NBoot > 1
};
BootReportFigures BootReport_Figures(const BootAccumulators& acc, int nBoot);

// The block appended to the report text (it starts with the line end that
// closes the text before it); every line ends with CR LF.
std::string BootGOF_Text(const BootAccumulators& acc, const BootReportInput& in,
                         const rt::Array<int16_t>& adjMap,
                         const rt::Array<std::string>& parDescription);

}  // namespace ostrivel
