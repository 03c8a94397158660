#pragma once
// The layout of the model's parameter vector (1-based, as ParValue), and the
// missing value of the model's data.
//
//   1 .. 30                          the main parameters below
//   31 .. NMainPar                   four blocks of brood-covariate
//                                    coefficients, NCov each (CovariateBlock)
//   NMainPar + 1 .. NMainPar + 4     the size x day interactions
//   NMainPar + 5 .. NPar             eight blocks of interactions of a
//                                    built-in with a brood covariate, NCov each
//
// with NMainPar = 30 + 4 NCov and NPar = NMainPar + 4 + 8 NCov.
namespace ostrivel {

// A value the data do not give (a missing count, no visit, an unknown age),
// and a result series not computed yet.
inline constexpr int kMissing = -999;

namespace par {

// The main parameters.
inline constexpr long kDistEggRandom = 1;  // error distributions: 1 BI, 2 BB
inline constexpr long kDistJuvRandom = 2;
inline constexpr long kDistEggCorr = 3;
inline constexpr long kDistJuvCorr = 4;
inline constexpr long kThetaNC2 = 5;  // overdispersion and its age attenuation
inline constexpr long kThetaAttenN = 6;
inline constexpr long kThetaBC2 = 7;
inline constexpr long kThetaAttenB = 8;
inline constexpr long kLayingAge = 9;
inline constexpr long kFledgeAge = 10;
inline constexpr long kCN = 11;  // correlated mortality: probability, attenuation
inline constexpr long kFN = 12;
inline constexpr long kCB = 13;
inline constexpr long kFB = 14;
inline constexpr long kAlphaNR = 15;  // Weibull scale and shape terms
inline constexpr long kBetaNR = 16;
inline constexpr long kAlphaBR = 17;
inline constexpr long kBetaBR = 18;
inline constexpr long kAlphaNC = 19;
inline constexpr long kBetaNC = 20;
inline constexpr long kAlphaBC = 21;
inline constexpr long kBetaBC = 22;
// The built-in covariates' coefficients, k = 1 E[brood size@hatch], 2 hatch date.
inline constexpr long ZetaBR(long k) { return 22 + k; }
inline constexpr long GammaBR(long k) { return 24 + k; }
inline constexpr long ZetaBC(long k) { return 26 + k; }
inline constexpr long GammaBC(long k) { return 28 + k; }
// The first and last of those eight coefficients.
inline constexpr long kFirstBuiltInCoef = 23;
inline constexpr long kLastBuiltInCoef = 30;
// The main parameters 1 .. kMainCount; 1 .. kLastWeibull are taken as magnitudes.
inline constexpr long kMainCount = 30;
inline constexpr long kLastWeibull = 22;

// The four blocks of brood-covariate coefficients, in this order.
enum CovariateBlock : long {
  kZetaBRBlock = 0,
  kZetaBCBlock = 1,
  kGammaBRBlock = 2,
  kGammaBCBlock = 3
};
// Coefficient of brood covariate k (1 .. nCov) in block b.
inline constexpr long Covariate(long b, long nCov, long k) { return kMainCount + b * nCov + k; }
// NMainPar and NPar for nCov brood covariates.
inline constexpr long MainCount(long nCov) { return kMainCount + 4 * nCov; }
inline constexpr long Count(long nCov) { return 4 * (2 * nCov + 1) + 4 * nCov + kMainCount; }
// Size x day interaction g (1 .. 4: ZetaBR, GammaBR, ZetaBC, GammaBC).
inline constexpr long SizeDay(long nMain, long g) { return nMain + g; }
// Interaction group g (0 .. 7) of a built-in with brood covariate k (1 .. nCov).
inline constexpr long Interaction(long nMain, long nCov, long g, long k) {
  return nMain + 4 + g * nCov + k;
}

}  // namespace par
}  // namespace ostrivel
