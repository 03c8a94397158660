#pragma once
// What the model set-up (task 0) is given: the data file or the simulation
// design, the years, the covariates and their format, the censoring. The
// initialisation window fills it from its controls; the headless tool, the
// benchmarks and the tests fill it directly (Initialize_Model,
// model/data/model_data.h).
#include <cstdint>
#include <string>

namespace ostrivel {

// The design of a simulated data set: every year of the range holds Broods
// broods, each visited from InitAge to FinalAge at intervals drawn between
// MinInterval and MaxInterval days, with its hatch day and its first count
// drawn between their minimum and maximum.
struct SimulationDesign {
  int16_t MinInitSize = 0, MaxInitSize = 0;
  int16_t InitAge = 0, FinalAge = 0;
  int16_t MinInterval = 0, MaxInterval = 0;
  int16_t MinHatchDay = 0, MaxHatchDay = 0;
  int16_t Broods = 0;
};

struct SetupSettings {
  std::string DataFile;  // read mode: the brood survival data file (text or .xls)
  int16_t FirstYear = 0, LastYear = 0;
  int16_t Covariates = 0;  // brood covariate series (0..50)
  std::string CovFormat;   // "O" as read, "A" standardised anomalies
  bool CensorEggs = false, CensorJuveniles = false;
  bool Simulate = false;  // simulate mode: no data file; the design below
  SimulationDesign Design;
};

}  // namespace ostrivel
