#pragma once
// A small dense design in a bare model module: broods of a year with their
// visits' ages and stages, for the bootstrap's computations.
#include <vector>

#include "model/layout.h"
#include "model/modTALIV.h"

namespace ostrivel::testing {

// One year (1995); brood b has the visits ages[b - 1] (-999 = unknown age;
// the stage follows the age's sign unless stages are given).
inline void Small_Design(modTALIV& m, const std::vector<std::vector<double>>& ages) {
  long nv = 1;
  for (const auto& a : ages) nv = std::max<long>(nv, static_cast<long>(a.size()));
  const long nb = static_cast<long>(ages.size());
  m.FirstYear = m.LastYear = 1995;
  m.MaxBroods = static_cast<int16_t>(nb);
  m.MaxVisits = static_cast<int16_t>(nv);
  m.NBroodsInYear.ReDim(1995, 1995);
  m.NBroodsInYear(1995) = static_cast<int16_t>(nb);
  m.Stage.ReDim(1, nb, 0, nv, 1995, 1995, 0);
  m.VisitAge.ReDim(1, nb, 1, nv, 1995, 1995, kMissing);
  for (auto* a : {&m.PLive1Day, &m.PLive1DayR, &m.PLive1DayC, &m.PFledgeAD, &m.PFledgeADR,
                  &m.PFledgeADC, &m.PFledge0D, &m.PFledge0DR, &m.PFledge0DC})
    a->ReDim(1, nb, 1, nv, 1995, 1995, kMissing);
  for (long b = 1; b <= nb; ++b)
    for (long v = 1; v <= static_cast<long>(ages[b - 1].size()); ++v) {
      const double age = ages[b - 1][v - 1];
      m.VisitAge(b, v, 1995) = age;
      m.Stage(b, v, 1995) = age == kMissing ? 1 : age < 0 ? -1 : 1;
    }
}

// Every one of the nine probabilities at a visit set to x.
inline void Set_All(modTALIV& m, long b, long v, double x) {
  for (auto* a : {&m.PLive1Day, &m.PLive1DayR, &m.PLive1DayC, &m.PFledgeAD, &m.PFledgeADR,
                  &m.PFledgeADC, &m.PFledge0D, &m.PFledge0DR, &m.PFledge0DC})
    (*a)(b, v, 1995) = x;
}

}  // namespace ostrivel::testing
