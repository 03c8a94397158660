// The simulated data text: the sampled design of simulation mode in the
// layout of a data file.
#include <string>

#include "framework/numeric.h"
#include "model/layout.h"
#include "model/simulation/simulate.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/format.h"

namespace ostrivel {

namespace {

constexpr const char* kHeader = "    Year,    Code,    DofY,HatchDay,BroodAge,   #EorJ";

std::string Field(double value, const char* pattern) { return RJust(rt::Format(value, pattern), 8); }

// Year, code, day of the year and hatch day: the first four fields, each
// followed by a comma.
std::string Leading(modTALIV& m, long b, long v, long y) {
  return Field(m.VisitYear(b, v, y), "###0") + "," + RJust(rt::Format(m.BroodCode(b, y), ">"), 8) +
         "," + Field(m.VisitDay(b, v, y), "###0") + "," + Field(m.BroodHatchDay(b, y), "###0") +
         ",";
}

}  // namespace

std::string Simulated_Data_Text(modTALIV& m, rt::Random& random, const TextProgress& progress) {
  std::string text = std::string(kHeader) + rt::vbCrLf;
  const double lo = m.SimMinInterval, span = static_cast<double>(m.SimMaxInterval) - lo + 1;
  auto gap = [&] { return static_cast<long>(rt::Int(span * random.Rnd()) + lo); };
  for (long y = m.FirstYear; y <= m.LastYear; ++y) {
    for (long b = 1, nb = m.NBroodsInYear(y); b <= nb; ++b) {
      long last = 0, next = gap();
      for (long v = 1; v <= m.MaxVisits; ++v) {
        const bool written = last + next == v;
        if (written) {
          int16_t& count = m.SimCount(b, v, y);
          if (count == kMissing) count = 0;
          text += Leading(m, b, v, y) +
                  Field(m.VisitAge(b, v, y), "###0") + "," + Field(count, "####0") + "," +
                  rt::vbCrLf;
          last = v;
          next = gap();
        }
        if (progress && !progress(b, v, y, written)) return text;
      }
      text += rt::vbCrLf;
    }
  }
  return text;
}

}  // namespace ostrivel
