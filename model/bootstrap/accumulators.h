#pragma once
// What a parametric bootstrap gathers from its accepted replicates: the
// deviance of each, the estimate of every adjustable parameter, and for
// every nest visit the distribution of nine survival probabilities.
//
// The deviance and parameter figures stay sums (the report forms their means
// and standard deviations). The per-visit figures are kept per cell with a
// count of the values that were present (Welford's running mean and sum of
// squared deviations), so a probability that was not computed in some
// replicate (-999) never enters a mean, no variance can fall below zero by
// rounding, and a cell that received nothing reports -999 rather than
// the start values of a sum.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/modTALIV.h"
#include "platform/runtime/rarray.h"

namespace ostrivel {

// The nine per-visit probabilities, in the order of the survival estimates
// file: p[Live 1 Day], p[Fledge(a;D')] and p[Fledge(0;D')], each of the mixture
// of both mortality processes, of random (R) and of correlated (C) mortality.
enum BootStem : int {
  kLive1Day, kLive1DayR, kLive1DayC,
  kFledgeAD, kFledgeADR, kFledgeADC,
  kFledge0D, kFledge0DR, kFledge0DC,
  kBootStems
};

// One quantity at one visit over the replicates that gave it a value.
struct BootCell {
  int32_t n = 0;
  double mean = 0, m2 = 0, min = 0, max = 0;

  void Add(double x);
  // -999 when no replicate gave a value.
  double Mean() const;
  // The standard deviation of the values with divisor n - 1 (the standard
  // error of the estimate); -1 with a single value, -999 with none.
  double SE() const;
  double Min() const;
  double Max() const;
};

class BootAccumulators {
 public:
  // Start of a run: NBoot replicates wanted, NAdj adjustable parameters, the
  // deviance of the original data, and the visits of the data in memory,
  // which every replicate's data set repeats in the same order.
  void Start(const modTALIV& m, int nBoot, int nAdj, double origDeviance);

  // Whether the data in memory have the broods and visits of the start.
  bool SameDesign(const modTALIV& m) const;
  // Where m's design first differs from the run's ("" when it does not):
  // the year's brood count, or a brood's visit slots.
  std::string DesignDifference(const modTALIV& m) const;

  // Accepted replicate b (1..NBoot): its deviance, the estimates of the
  // adjustable parameters (estimates[k - 1] is adjustable k), and the nine
  // per-visit probabilities the data in memory hold, taken at every visit
  // whose age is known and lies in 0..fledgeAge. Values that are -999 or not
  // finite are left out.
  void Accept(int b, double deviance, const std::vector<double>& estimates, const modTALIV& m,
              int fledgeAge);

  int NBoot() const { return nBoot_; }
  int NAdj() const { return nAdj_; }
  int Accepted() const { return accepted_; }
  double OrigDeviance() const { return origDeviance_; }

  // Deviance statistics.
  rt::Array<double> BootDeviance;  // 0 To NBoot; element b is replicate b's
  double BootDevSum = 0, BootDevSumSq = 0;
  double BootDevMin = 1E+100, BootDevMax = -1E+100;
  double BootDevExceed = 0;  // replicates whose deviance is >= the original's
  // Parameter statistics, adjustable parameter k = 1..NAdj.
  rt::Array2<double> BootParamValues;  // (k, b)
  rt::Array<double> BootParamSum, BootParamSumSq;

  // The cell of a quantity at visit v of brood b of a year; an empty cell
  // (n = 0) for a slot the data do not hold.
  const BootCell& Cell(int stem, long b, long v, long year) const;

 private:
  long Slot(long b, long v, long year) const;  // -1 when not held

  int nBoot_ = 0, nAdj_ = 0, accepted_ = 0;
  double origDeviance_ = 0;
  long firstYear_ = 0, lastYear_ = -1;
  std::vector<long> yearStart_;   // per year: index of its brood 1 in broodStart_
  std::vector<long> broodsIn_;    // per year: broods
  std::vector<long> broodStart_;  // per brood: its visit 1's cell, then one past the last
  std::vector<std::array<BootCell, kBootStems>> cells_;
  BootCell empty_;
};

}  // namespace ostrivel
