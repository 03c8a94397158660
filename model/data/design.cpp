/*
 * Builds a simulated nest-visit design in place on the model. For every year, each brood slot gets
 * a randomly drawn hatch day and a code, plus a run of daily visits. Only the first visit gets a
 * randomly drawn count, and the later counts are missing. Draw supplies the uniform whole numbers.
 */
#include "model/data/design.h"

#include <string>

#include "model/layout.h"
#include "platform/runtime/convert.h"

namespace ostrivel {

namespace {

// A whole number drawn uniformly from lo..hi (hi >= lo), bounds included.
double Draw(rt::Random& random, long lo, long hi) {
  // With lo=3 and hi=5 the span is 3, so a Rnd of 0.7 gives Int(2.1)=2 and a result of 5.
  return rt::Int(static_cast<double>(hi - lo + 1) * random.Rnd()) + static_cast<double>(lo);
}

}  // namespace

void Make_Simulation_Design(modTALIV& m, rt::Random& random) {
  random.Randomize();
  for (long y = m.FirstYear; y <= m.LastYear; ++y) {
    m.NBroodsInYear(y) = m.MaxBroods;
    const std::string year = std::to_string(y);
    for (long b = 1; b <= m.MaxBroods; ++b) {
      m.ClutchAgeKnown(b, y) = 1;
      m.BroodAgeKnown(b, y) = 1;
      const int16_t hatchDay = rt::CInt(Draw(random, m.SimMinHatchDay, m.SimMaxHatchDay));
      m.BroodHatchDay(b, y) = hatchDay;
      m.BroodCode(b, y) = "Y" + rt::Right(year, 2) + "B" + rt::Right(std::to_string(b), 4);
      for (long v = 1; v <= m.MaxVisits; ++v) {
        m.VisitYear(b, v, y) = static_cast<int16_t>(y);
        if (v == 1) {
          // SimInitSize is overwritten per brood, so it ends holding the last brood's draw.
          m.SimInitSize = rt::CInt(Draw(random, m.SimMinInitSize, m.SimMaxInitSize));
          m.ObsCount(b, 1, y) = m.SimInitSize;
          m.VisitAge(b, 1, y) = m.SimInitAge;
        } else {
          m.ObsCount(b, v, y) = kMissing;
          m.VisitAge(b, v, y) = m.VisitAge(b, v - 1, y) + 1;
        }
        const double age = m.VisitAge(b, v, y);
        // A negative age (before hatching) gets stage -1, and any other age gets stage 1.
        m.Stage(b, v, y) = age < 0 ? -1 : 1;
        // A visit at age -2 with hatch day 150 falls on day 148.
        m.VisitDay(b, v, y) = rt::CInt(age + hatchDay);
      }
    }
  }
  // Called only after every array is filled.
  Data_Changed(m);
}

}  // namespace ostrivel
