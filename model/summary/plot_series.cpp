// The result plot tables: one brood's visits, or every visit of a year (or
// of all years) stacked, for the XY plot window.
#include <cmath>
#include <string>

#include "model/layout.h"
#include "model/summary/summary.h"

namespace ostrivel {

namespace {

// Fills PlotPage tables for the XY plot window, one row per visit slot, with index 0 of both table
// dimensions left at 0. Record_Series gives one brood's MaxVisits slots in eighteen fixed columns
// plus one per covariate. Summary_Series stacks every brood of one year, or of all years for year
// 0, in twenty-seven fixed columns plus covariates, and gives no page past 32767 rows. Size must
// come first: it redimensions table, bounds and names for the column count and sets the x range to
// 1..rows. Column then titles each column with its axis bounds, and MissingRule maps missing marks
// in each finished row.
void Size(PlotPage& p, long columns, long rows) {
  p.NPlotVars = static_cast<double>(columns);
  p.rows = rows;
  p.table.ReDim(0, columns, 0, rows, 0.0);
  p.lower.ReDim(0, columns, 0.0);
  p.upper.ReDim(0, columns, 0.0);
  p.names.ReDim(0, columns);
  p.xLow = 1;
  p.xHigh = static_cast<double>(rows);
}

// Title and lower and upper axis bounds of column c, counted from 1.
void Column(PlotPage& p, long c, const std::string& name, double lo, double hi) {
  p.names(c) = name;
  p.lower(c) = lo;
  p.upper(c) = hi;
}

// The data's missing mark (-999, or +999 where a signed column turned it)
// becomes the table's.
void MissingRule(PlotPage& p, long row) {
  // Covers columns 1 to NPlotVars of one row, so it must run after the row's last assignment,
  // covariates included.
  for (long c = 1; c <= static_cast<long>(p.NPlotVars); ++c)
    if (std::fabs(p.table(c, row)) == 999) p.table(c, row) = kPlotMissing;
}

// The top of the age axis is FledgeAge rounded up to even: 15 gives 16 and 14 stays 14.
double Amax(const modTALIV& m) { return m.FledgeAge % 2 == 0 ? m.FledgeAge : m.FledgeAge + 1; }

// A per-visit value of a slot the data do not hold is missing; stage 0.
struct Slot {
  double age, day, obs, pred, predR, predC, sim, stage;
};
// Reads slot j of brood b whether or not the brood had a visit there; counts, day and stage become
// double to share the table.
Slot SlotOf(const modTALIV& m, long b, long j, long y) {
  return {m.VisitAge(b, j, y),          static_cast<double>(m.VisitDay(b, j, y)),
          static_cast<double>(m.ObsCount(b, j, y)), m.BestVisitPred(b, j, y),
          m.BestVisitPredRandom(b, j, y), m.BestVisitPredCorr(b, j, y),
          static_cast<double>(m.SimCount(b, j, y)), static_cast<double>(m.Stage(b, j, y))};
}

}  // namespace

PlotPage Record_Series(const modTALIV& m, long b, long y) {
  PlotPage p;
  const std::string Y = std::to_string(y);
  const long nCov = m.NCov;
  const long rows = m.MaxVisits;
  // Every visit slot gets a row, so slots without a visit carry the data's missing marks.
  Size(p, 18 + nCov, rows);
  const double mc = m.MaxCount;
  for (long j = 1; j <= rows; ++j) {
    const Slot s = SlotOf(m, b, j, y);
    auto& t = p.table;
    t(1, j) = s.age;
    t(2, j) = s.day;
    // Columns 3 and 4 split the observation by stage. A negative stage (eggs) fills 3, any other
    // fills 4, and the other column gets the missing mark.
    t(3, j) = s.stage < 0 ? s.obs : kMissing;
    t(4, j) = s.stage >= 0 ? s.obs : kMissing;
    t(5, j) = s.obs;
    t(6, j) = s.pred;
    t(7, j) = s.predR;
    t(8, j) = s.predC;
    // Brood-level values repeat on every row of the brood.
    t(9, j) = m.BroodHatchDay(b, y);
    t(10, j) = m.BestPredHatched(b, y);
    t(11, j) = m.BestPredHatchedRandom(b, y);
    t(12, j) = m.BestPredHatchedCorr(b, y);
    t(13, j) = s.sim;
    // Signed columns multiply by stage, so 4 eggs at stage -1 give -4. A missing -999 turns into
    // +999 this way, which is why MissingRule tests the absolute value. At stage 0 the product is
    // 0 rather than missing.
    t(14, j) = s.obs * s.stage;
    t(15, j) = s.pred * s.stage;
    t(16, j) = s.predR * s.stage;
    t(17, j) = s.predC * s.stage;
    t(18, j) = s.sim * s.stage;
    for (long k = 1; k <= nCov; ++k) t(18 + k, j) = m.CovValue(b, y, k);
    MissingRule(p, j);
  }
  // Axes run between the data's extremes; counts span 0 to MaxCount, and signed counts span
  // -MaxCount to MaxCount.
  Column(p, 1, "Brood age (days; eggs [-], juveniles [+]) in ) " + Y, m.MinVisitAge, Amax(m));
  Column(p, 2, "Day of the year in " + Y, m.MinVisitDay, m.MaxVisitDay);
  Column(p, 3, "Observed # of eggs in " + Y, 0, mc);
  Column(p, 4, "Observed # of juveniles in " + Y, 0, mc);
  Column(p, 5, "Observed # of eggs or juveniles in " + Y, 0, mc);
  Column(p, 6, "Predicted # of eggs or juveniles in " + Y + " (random or correlated)", 0, mc);
  Column(p, 7, "Predicted # of eggs or juveniles in " + Y + " (random)", 0, mc);
  Column(p, 8, "Predicted # of eggs or juveniles in " + Y + " (correlated)", 0, mc);
  Column(p, 9, "Hatch day in " + Y, m.MinVisitDay, m.MaxVisitDay);
  Column(p, 10, "Predicted # of eggs hatched in " + Y + " (random or correlated)", 0, mc);
  Column(p, 11, "Predicted # of eggs hatched in " + Y + " (random)", 0, mc);
  Column(p, 12, "Predicted # of eggs hatched in " + Y + " (correlated)", 0, mc);
  Column(p, 13, "Simulated # of eggs or juveniles in " + Y, 0, mc);
  Column(p, 14, "Observed # of eggs [-] or juveniles [+] in " + Y, -mc, mc);
  Column(p, 15,
         "Predicted # of eggs [-] or juveniles [+] in " + Y + " (random or correlated)", -mc, mc);
  Column(p, 16, "Predicted # of eggs [-] or juveniles [+] in " + Y + " (random)", -mc, mc);
  Column(p, 17, "Predicted # of eggs [-] or juveniles [+] in " + Y + " (correlated)", -mc, mc);
  // Signed: the eggs lie below 0.
  Column(p, 18, "Simulated # of eggs [-] or juveniles [+] in " + Y, -mc, mc);
  for (long k = 1; k <= nCov; ++k)
    Column(p, 18 + k,
           "Brood covariate # " + std::to_string(k) + " in " + Y + " (" + m.CovName(k) + ")", 0,
           0);
  p.pageText = m.BroodCode(b, y) + " in " + Y;
  return p;
}

std::optional<PlotPage> Summary_Series(const modTALIV& m, long year) {
  const long y0 = year == 0 ? m.FirstYear : year;
  const long y1 = year == 0 ? m.LastYear : year;
  const std::string Y = year == 0 ? std::string("ALL YEARS") : std::to_string(year);
  long broods = 0;
  for (long y = y0; y <= y1; ++y) broods += m.NBroodsInYear(y);
  const long rows = broods * static_cast<long>(m.MaxVisits);
  // Past 32767 rows there is no page at all; with MaxVisits 10 that means more than 3276 broods.
  if (rows > 32767) return std::nullopt;
  const long nCov = m.NCov;
  PlotPage p;
  Size(p, 27 + nCov, rows);
  const double mc = m.MaxCount;
  long before = 0;
  for (long y = y0; y <= y1; ++y) {
    for (long b = 1; b <= m.NBroodsInYear(y); ++b)
      for (long j = 1; j <= m.MaxVisits; ++j) {
        // Earlier years' broods come first. With MaxVisits 5, three broods before, b = 2 and j =
        // 1, the row is (3 + 1) × 5 + 1 = 21.
        const long r = (before + b - 1) * m.MaxVisits + j;
        const Slot s = SlotOf(m, b, j, y);
        auto& t = p.table;
        const double D = m.BestVisitDeviance(b, j, y);
        t(1, r) = s.age;
        t(2, r) = s.day;
        t(3, r) = s.obs;
        t(4, r) = s.pred;
        t(5, r) = s.predR;
        t(6, r) = s.predC;
        t(7, r) = s.sim;
        t(8, r) = s.obs * s.stage;
        t(9, r) = s.pred * s.stage;
        t(10, r) = s.predR * s.stage;
        t(11, r) = s.predC * s.stage;
        t(12, r) = s.sim * s.stage;
        t(13, r) = m.BroodHatchDay(b, y);
        t(14, r) = m.BestPredHatched(b, y);
        t(15, r) = m.BestPredHatchedRandom(b, y);
        t(16, r) = m.BestPredHatchedCorr(b, y);
        t(17, r) = D;
        // A missing deviance keeps the missing mark instead of passing through Pearson_Term.
        t(18, r) = D == kMissing ? static_cast<double>(kMissing) : Pearson_Term(D);
        t(19, r) = m.PFledgeAD(b, j, y);
        t(20, r) = m.PFledgeADR(b, j, y);
        t(21, r) = m.PFledgeADC(b, j, y);
        t(22, r) = m.PFledge0D(b, j, y);
        t(23, r) = m.PFledge0DR(b, j, y);
        t(24, r) = m.PFledge0DC(b, j, y);
        t(25, r) = m.PLive1Day(b, j, y);
        t(26, r) = m.PLive1DayR(b, j, y);
        t(27, r) = m.PLive1DayC(b, j, y);
        for (long k = 1; k <= nCov; ++k) t(27 + k, r) = m.CovValue(b, y, k);
        MissingRule(p, r);
      }
    // Added after the year's broods, so the next year's rows continue below this one's.
    before += m.NBroodsInYear(y);
  }
  Column(p, 1, "Brood age (days; eggs [-], juveniles [+]) in " + Y, m.MinVisitAge, Amax(m));
  Column(p, 2, "Day of the year in " + Y, m.MinVisitDay, m.MaxVisitDay);
  Column(p, 3, "Observed # of eggs or juveniles in " + Y, 0, mc);
  Column(p, 4, "Predicted # of eggs or juveniles in " + Y + " (random & correlated)", 0, mc);
  Column(p, 5, "Predicted # of eggs or juveniles in " + Y + " (random)", 0, mc);
  Column(p, 6, "Predicted # of eggs or juveniles in " + Y + " (correlated)", 0, mc);
  Column(p, 7, "Simulated # of eggs or juveniles in " + Y, 0, mc);
  Column(p, 8, "Observed # of eggs [-] or juveniles [+] in " + Y, -mc, mc);
  Column(p, 9, "Predicted # of eggs [-] or juveniles [+] in " + Y + " (random & correlated)",
         -mc, mc);
  Column(p, 10, "Predicted # of eggs [-] or juveniles [+] in " + Y + " (random)", -mc, mc);
  Column(p, 11, "Predicted # of eggs [-] or juveniles [+] in " + Y + " (correlated)", -mc, mc);
  Column(p, 12, "Simulated # of eggs [-] or juveniles [+] in " + Y, -mc, mc);
  Column(p, 13, "Hatch day in " + Y, m.MinVisitDay, m.MaxVisitDay);
  Column(p, 14, "Predicted # of eggs hatched in " + Y + " (random & correlated)", 0, mc);
  Column(p, 15, "Predicted # of eggs hatched in " + Y + " (random)", 0, mc);
  Column(p, 16, "Predicted # of eggs hatched in " + Y + " (correlated)", 0, mc);
  // Deviance and Pearson axes take the model's stored ranges, not the table's values.
  Column(p, 17, "Deviances for " + Y, m.BestVisitDevMin, m.BestVisitDevMax);
  // The largest Pearson deviate is the upper limit.
  Column(p, 18, "Pearson-deviates for " + Y, m.BestRangeLow, m.BestRangeHigh);
  const char* const kProb[9] = {"p[Fledge(a,D)] for ",
                                "p[Fledge(a,D)] (random) for ",
                                "p[Fledge(a,D)] (correlated) for ",
                                "p[Fledge(0,D)] for ",
                                "p[Fledge(0,D)] (random) for ",
                                "p[Fledge(0,D)] (correlated) for ",
                                "p[Survive 1 Day] (random & correlated) for ",
                                "p[Survive 1 Day] (random) for ",
                                "p[Survive 1 Day] (correlated) for "};
  // Nine probability columns, 19 to 27, each on a 0 to 1 axis, in the order the rows filled them.
  for (long c = 0; c < 9; ++c) Column(p, 19 + c, kProb[c] + Y, 0, 1);
  for (long k = 1; k <= nCov; ++k)
    Column(p, 27 + k,
           "Brood covariate # " + std::to_string(k) + " in " + Y + " (" + m.CovName(k) + ")", 0,
           0);
  p.pageText = "Brood summaries for " + Y;
  return p;
}

}  // namespace ostrivel
