/*
 * Gathers a parametric bootstrap's replicates: deviances and parameter estimates as running sums,
 * and per nest visit nine probability summaries kept by BootCell's running mean. Start fixes a
 * flat layout from the data in memory. yearStart_ points to each year's first brood in
 * broodStart_, broodStart_ holds running visit totals, and cells_ holds nine cells per visit slot.
 * SameDesign and DesignDifference check a later data set against that layout, Slot maps brood,
 * visit and year to a cell index, and Accept and Cell both depend on the vectors Start builds, so
 * Start must run first.
 */
#include "model/bootstrap/accumulators.h"

#include <algorithm>
#include <cmath>

#include "model/layout.h"
#include "platform/runtime/convert.h"

namespace ostrivel {

void BootCell::Add(double x) {
  ++n;
  if (n == 1) {
    mean = x;
    m2 = 0;
    min = x;
    max = x;
    return;
  }
  // Welford update, e.g. 2 then 4: the first call sets mean 2; here d = 2, mean becomes 3, m2
  // gains 2 × (4 − 3) = 2, so SE = √(2/1) ≈ 1.414.
  const double d = x - mean;
  mean += d / n;
  // The old-mean difference times the new-mean difference equals d²(n−1)/n, so m2 never gains a
  // negative amount.
  m2 += d * (x - mean);
  if (x < min) min = x;
  if (x > max) max = x;
}

double BootCell::Mean() const { return n > 0 ? mean : kMissing; }
double BootCell::SE() const {
  if (n == 0) return kMissing;
  if (n == 1) return -1;
  return std::sqrt(std::max(0.0, m2 / (n - 1)));
}
double BootCell::Min() const { return n > 0 ? min : kMissing; }
double BootCell::Max() const { return n > 0 ? max : kMissing; }

void BootAccumulators::Start(const modTALIV& m, int nBoot, int nAdj, double origDeviance) {
  nBoot_ = std::max(0, nBoot);
  nAdj_ = std::max(0, nAdj);
  accepted_ = 0;
  origDeviance_ = origDeviance;
  BootDeviance.ReDim(0, nBoot_);
  BootParamValues.ReDim(0, nAdj_, 0, nBoot_);
  BootParamSum.ReDim(0, nAdj_);
  BootParamSumSq.ReDim(0, nAdj_);
  BootDevSum = 0;
  BootDevSumSq = 0;
  // Sentinels far outside any deviance, so the first Accept replaces both.
  BootDevMin = 1E+100;
  BootDevMax = -1E+100;
  BootDevExceed = 0;

  firstYear_ = m.FirstYear;
  lastYear_ = m.LastYear;
  yearStart_.clear();
  broodsIn_.clear();
  // A year with broods of 3 and 2 visits gives broodStart_ {0, 3, 5} and yearStart_ {0}; brood i
  // owns slots broodStart_[i] to broodStart_[i + 1] − 1, and a negative VisitHi counts as no
  // visits.
  broodStart_.assign(1, 0);
  for (long y = firstYear_; y <= lastYear_; ++y) {
    const long nb = m.NBroodsInYear.Contains(y) ? m.NBroodsInYear(y) : 0;
    // Before this year's broods are pushed, size − 1 is the index its brood 1 will take.
    yearStart_.push_back(static_cast<long>(broodStart_.size()) - 1);
    broodsIn_.push_back(nb);
    for (long b = 1; b <= nb; ++b)
      broodStart_.push_back(broodStart_.back() + std::max(0L, m.Stage.VisitHi(b, y)));
  }
  // One default cell group per visit slot, every cell with n = 0.
  cells_.assign(static_cast<std::size_t>(broodStart_.back()), {});
}

bool BootAccumulators::SameDesign(const modTALIV& m) const {
  if (m.FirstYear != firstYear_ || m.LastYear != lastYear_) return false;
  for (long y = firstYear_; y <= lastYear_; ++y) {
    const auto ys = static_cast<std::size_t>(y - firstYear_);
    const long nb = m.NBroodsInYear.Contains(y) ? m.NBroodsInYear(y) : 0;
    if (nb != broodsIn_[ys]) return false;
    for (long b = 1; b <= nb; ++b) {
      const auto i = static_cast<std::size_t>(yearStart_[ys] + b - 1);
      if (std::max(0L, m.Stage.VisitHi(b, y)) != broodStart_[i + 1] - broodStart_[i]) return false;
    }
  }
  return true;
}

std::string BootAccumulators::DesignDifference(const modTALIV& m) const {
  if (m.FirstYear != firstYear_ || m.LastYear != lastYear_)
    return "the years " + std::to_string(m.FirstYear) + " to " + std::to_string(m.LastYear) +
           " in place of " + std::to_string(firstYear_) + " to " + std::to_string(lastYear_);
  for (long y = firstYear_; y <= lastYear_; ++y) {
    const auto ys = static_cast<std::size_t>(y - firstYear_);
    const long nb = m.NBroodsInYear.Contains(y) ? m.NBroodsInYear(y) : 0;
    if (nb != broodsIn_[ys])
      return std::to_string(nb) + " broods in " + std::to_string(y) + " in place of " +
             std::to_string(broodsIn_[ys]);
    for (long b = 1; b <= nb; ++b) {
      const auto i = static_cast<std::size_t>(yearStart_[ys] + b - 1);
      const long has = std::max(0L, m.Stage.VisitHi(b, y));
      const long had = broodStart_[i + 1] - broodStart_[i];
      if (has != had)
        return "brood " + std::to_string(b) + " of " + std::to_string(y) + " (code \"" +
               rt::Trim(m.BroodCode(b, y)) + "\") with " + std::to_string(has) +
               " visits in place of " + std::to_string(had);
    }
  }
  return "";
}

// Returns −1 for a year, brood or visit beyond the layout built by Start.
long BootAccumulators::Slot(long b, long v, long year) const {
  if (year < firstYear_ || year > lastYear_) return -1;
  const auto ys = static_cast<std::size_t>(year - firstYear_);
  if (b < 1 || b > broodsIn_[ys] || v < 1) return -1;
  const auto i = static_cast<std::size_t>(yearStart_[ys] + b - 1);
  if (v > broodStart_[i + 1] - broodStart_[i]) return -1;
  // With {0, 3, 5}, brood 2 visit 2 gives 3 + 2 − 1 = 4.
  return broodStart_[i] + v - 1;
}

const BootCell& BootAccumulators::Cell(int stem, long b, long v, long year) const {
  const long s = Slot(b, v, year);
  // Unknown slots and stems share empty_, whose accessors then give −999.
  if (s < 0 || stem < 0 || stem >= kBootStems) return empty_;
  return cells_[static_cast<std::size_t>(s)][static_cast<std::size_t>(stem)];
}

void BootAccumulators::Accept(int b, double deviance, const std::vector<double>& estimates,
                              const modTALIV& m, int fledgeAge) {
  ++accepted_;
  // A b outside 0..NBoot still enters the sums and the accepted count, but no per-replicate value
  // is stored.
  if (b >= 0 && b <= nBoot_) BootDeviance(b) = deviance;
  if (deviance >= origDeviance_) BootDevExceed += 1;
  if (deviance < BootDevMin) BootDevMin = deviance;
  if (deviance > BootDevMax) BootDevMax = deviance;
  BootDevSum += deviance;
  BootDevSumSq += deviance * deviance;

  // Estimates past NAdj are ignored; a short vector leaves the later parameters out of this
  // replicate's sums.
  for (int k = 1; k <= nAdj_ && k <= static_cast<int>(estimates.size()); ++k) {
    const double v = estimates[static_cast<std::size_t>(k - 1)];
    if (b >= 0 && b <= nBoot_) BootParamValues(k, b) = v;
    BootParamSum(k) += v;
    BootParamSumSq(k) += v * v;
  }

  // Listed in BootStem order, so source[s] feeds cell s.
  const VisitArray<double>* source[kBootStems] = {
      &m.PLive1Day, &m.PLive1DayR, &m.PLive1DayC, &m.PFledgeAD, &m.PFledgeADR,
      &m.PFledgeADC, &m.PFledge0D, &m.PFledge0DR, &m.PFledge0DC};
  for (long y = firstYear_; y <= lastYear_; ++y) {
    const auto ys = static_cast<std::size_t>(y - firstYear_);
    for (long br = 1; br <= broodsIn_[ys]; ++br) {
      const auto i = static_cast<std::size_t>(yearStart_[ys] + br - 1);
      const long nv = broodStart_[i + 1] - broodStart_[i];
      for (long v = 1; v <= nv; ++v) {
        const double age = m.VisitAge(br, v, y);
        // A visit with an unknown age or one outside 0..fledgeAge contributes nothing to any of
        // its nine cells.
        if (age == kMissing || age < 0 || age > fledgeAge) continue;
        auto& cell = cells_[static_cast<std::size_t>(broodStart_[i] + v - 1)];
        for (int s = 0; s < kBootStems; ++s) {
          const double x = (*source[s])(br, v, y);
          if (x == kMissing || !std::isfinite(x)) continue;
          cell[static_cast<std::size_t>(s)].Add(x);
        }
      }
    }
  }
}

}  // namespace ostrivel
