#pragma once
// The simulation design: a fixed number of broods a year, each visited daily
// from the initial to the final clutch/brood age.
#include "model/modTALIV.h"
#include "platform/runtime/random.h"

namespace ostrivel {

// Fills the nest-visit arrays (already sized by Dim_DataArrays for MaxBroods
// broods and MaxVisits = SimFinalAge - SimInitAge + 1 visits) with a design:
// per brood a drawn hatch day and a drawn first count, every later count
// missing. Re-seeds the random generator first.
void Make_Simulation_Design(modTALIV& m, rt::Random& random);

}  // namespace ostrivel
