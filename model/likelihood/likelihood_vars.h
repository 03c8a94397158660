#pragma once
// The likelihood's module variables (unpacked parameters, penalty, best-so-far
// objective). They are part of the model module: modTALIV derives from this.
//
// Types follow the model's conventions: Integer = int16_t, Long = int32_t.
// The two prediction counters are Long: a data set of more than 32767
// intervals is an ordinary one.
#include <cstdint>

#include "model/layout.h"
#include "model/likelihood/interval_plan.h"
#include "platform/runtime/rarray.h"

namespace ostrivel {

struct LikelihoodVars {
  // ---------------------------------------------------------------- one evaluation
  double Penalty = 0;                       // out-of-range and floor penalties of this evaluation
  int16_t ParamsPresent = 0;                // 1 when any parameter value is non-zero
  int32_t EvalEggs = 0, EvalJuveniles = 0;  // individuals at risk, by stage
  int16_t YoungestAge = 0;    // youngest visit age below the laying age (record check)
  int16_t ParamsAltered = 0;  // the hypothesis rules changed the vector (True = -1)
  int16_t CovIndex2 = 0;      // second covariate loop counter

  // ---------------------------------------------------------------- best so far
  double BestObjective = 0;  // starts at 0; written only by the objective evaluation
  double BestVisitDevMin = 0, BestVisitDevMax = 0;  // per-visit deviance range
  double BestRangeLow = 0, BestRangeHigh = 0;       // Pearson term range
  double BestAlphaBR = 0, BestBetaBR = 0, BestAlphaNR = 0, BestBetaNR = 0;
  double BestAlphaBC = 0, BestAlphaNC = 0, BestBetaBC = 0, BestBetaNC = 0;
  double BestCB = 0, BestCN = 0, BestFN = 0, BestFB = 0;
  double BestThetaNR2 = 0, BestThetaBR2 = 0, BestThetaBC2 = 0, BestThetaNC2 = 0;
  double BestThetaAttenN = 0, BestThetaAttenB = 0;

  // ---------------------------------------------------------------- unpacked parameters
  // Error distributions: 1 binomial, 2 beta-binomial.
  int16_t DistEggRandom = 0, DistJuvRandom = 0, DistEggCorr = 0, DistJuvCorr = 0;
  double ThetaNR2 = 0, ThetaBR2 = 0;        // random mortality: no overdispersion (0)
  double ThetaNC2 = 0, ThetaBC2 = 0;        // correlated mortality overdispersions
  double ThetaAttenN = 0, ThetaAttenB = 0;  // their age attenuations (v_N, v_B)
  int16_t LayingAge = 0, FledgeAge = 0;     // I (negative) and D (0 = none)
  double CN = 0, FN = 0, CB = 0, FB = 0;    // correlated mortality: probability, attenuation
  double AlphaNR = 0, BetaNR = 0, AlphaBR = 0, BetaBR = 0;  // Weibull terms
  double AlphaNC = 0, BetaNC = 0, AlphaBC = 0, BetaBC = 0;
  bool UsesHatchSizeCovariate = false, UsesHatchDayCovariate = false;

  // ---------------------------------------------------------------- brood preparation
  int32_t NClutchPredictions = 0, NBroodPredictions = 0;
  bool HatchSizeMissing = false, HatchDayMissing = false;
  // The current brood's covariate-adjusted juvenile terms.
  double BroodAlphaBR = 0, BroodBetaBR = 0, BroodAlphaBC = 0, BroodBetaBC = 0;

  // ---------------------------------------------------------------- visit pairs
  int16_t PrevCount = 0;  // count at the previous visit (keeps its last value)
  int16_t DistCode = 0;
  double PObsRandom = 0, PObsCorr = 0;
  double IntervalProbA = 0, IntervalProbB = 0, IntervalProbC = 0, IntervalProbD = 0;
  // Outcome distributions of the four cases of an interval spanning hatch
  // (0 To PrevCount). Their storage is kept between visits and evaluations.
  rt::Array<double> ProbVecA, ProbVecB, ProbVecC, ProbVecD;

  // ---------------------------------------------------------------- caches
  // Results shared by the intervals of one evaluation (model/likelihood/interval_plan.h).
  LikelihoodCaches Caches;
};

// The likelihood's per-brood and per-visit result series to "not computed"
// (-999), over every brood and visit slot stored: the state the
// first evaluation of a run starts from, and the one sizing leaves them in.
// The deviances are not among them. (A template, so that it can stand here,
// before the model module that holds the series is complete.)
template <class Model>
void Reset_LikelihoodSeries(Model& m) {
  for (auto* a : {&m.PredHatchedRandom, &m.BestPredHatchedRandom, &m.PredHatchedCorr,
                  &m.BestPredHatchedCorr, &m.BestPredHatched, &m.PredHatched, &m.HatchSpanTermA,
                  &m.HatchSpanTermB, &m.HatchSpanTermC, &m.HatchSpanTermD,
                  &m.BestHatchSpanTermA, &m.BestHatchSpanTermB, &m.BestHatchSpanTermC,
                  &m.BestHatchSpanTermD, &m.BroodCorrWeight, &m.BestBroodCorrWeight})
    a->Fill(kMissing);
  for (auto* a : {&m.VisitVarRandom,   &m.VisitVarCorr,        &m.BestVisitVarRandom,
                  &m.BestVisitVarCorr, &m.BestVisitVar,        &m.PLiveNextVisit,
                  &m.PLiveNextVisitR,  &m.PLiveNextVisitC,     &m.PFledgeADR,
                  &m.PFledgeADC,       &m.PFledgeAD,           &m.PFledge0DR,
                  &m.PFledge0DC,       &m.PFledge0D,           &m.PLive1Day,
                  &m.PLive1DayR,       &m.PLive1DayC,          &m.VisitPredRandom,
                  &m.VisitPredCorr,    &m.BestVisitPredRandom, &m.BestVisitPredCorr,
                  &m.VisitPred,        &m.BestVisitPred,       &m.VisitCorrWeight,
                  &m.VisitCorrWeight2, &m.BestVisitCorrWeight, &m.BestVisitCorrWeight2})
    a->Fill(kMissing);
  m.SimCount.Fill(static_cast<int16_t>(kMissing));
}

}  // namespace ostrivel
