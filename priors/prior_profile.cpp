// The prior profile: one parameter's prior tabulated over its domain, plotted
// and listed.
#include "framework/standin.h"
#include "priors/frmSetPriors.h"

namespace ostrivel {

void frmSetPriors::mnuProfile_Click() {
  app_.ports.MsgBox("Profiling prior distributions is not available in this version of Ostrivel yet.",
                    64, "Evaluation of prior distributions");
}

void frmSetPriors::Save_PriorDists(double, double, double, double) {}

}  // namespace ostrivel
