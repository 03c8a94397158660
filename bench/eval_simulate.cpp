/*
 * Simulates one data set from the current parameters, writes it in the bootstrap data layout and
 * prints counts of what was written. An evaluation with task code 1 runs first. Simulate_Data then
 * fills the model's simulated counts, and BootData_Text renders the file from the model. The loops
 * after the save tally broods, visits and individuals from the same arrays.
 */
#include "bench/eval_simulate.h"

#include <cstdio>
#include <iostream>

#include "framework/evaluation.h"
#include "framework/report_save.h"
#include "model/bootstrap/boot_files.h"
#include "model/modTALIV.h"
#include "model/simulation/simulate.h"
#include "platform/runtime/errors.h"

namespace ostrivel::bench {

int Run_Simulate(App& app, const std::string& file) {
  auto& m = app.tal;
  EvaluationSequence(app).In_Place(app.fw.ParValue, 1);
  const SimulationState st{{m, Likelihood_Options(app.fw), app.ports, app.ModelMsg()},
                           app.random};
  const SimulationRun run = Simulate_Data(st, {.SimulateMode = true});
  if (!run.ok) {
    std::cerr << "ostrivel-eval: the simulation failed (see the message above); nothing written\n";
    return 3;
  }
  const std::string text = BootData_Text(m);
  try {
    Save_PlainText(file, text);
  } catch (const rt::RuntimeError& e) {
    // Programming errors propagate; any other write error becomes exit status 2.
    rt::RethrowProgrammingError(e);
    std::cerr << "ostrivel-eval: cannot write " << file << ": " << e.what() << "\n";
    return 2;
  }
  long broods = 0, visits = 0, individuals = 0;
  for (long y = m.FirstYear; y <= m.LastYear; ++y)
    for (long b = 1; b <= m.NBroodsInYear(y); ++b) {
      ++broods;
      for (long v = 1; v <= m.MaxVisits; ++v) {
        // Slots with stage 0 add to neither the visit count nor the individuals.
        if (m.Stage(b, v, y) == 0) continue;
        ++visits;
        // A count written -999 (missing in the data, or not reached) adds nothing.
        if (m.ObsCount(b, v, y) != -999 && m.SimCount(b, v, y) > 0)
          individuals += m.SimCount(b, v, y);
      }
    }
  std::printf("simulated=%s\nbroods=%ld\nvisits=%ld\nindividuals=%ld\n", file.c_str(), broods,
              visits, individuals);
  return 0;
}

}  // namespace ostrivel::bench
