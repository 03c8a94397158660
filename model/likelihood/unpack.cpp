// Parameter unpacking: the flat vector into the model's named parameters,
// with the repairs written back into the caller's vector and the range
// penalties.
#include <cmath>

#include "model/layout.h"
#include "model/likelihood/likelihood.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"

namespace ostrivel {

namespace {

// 1E+20 times the squared excess, added to the penalty; an excess too large
// to square is the run time's overflow, which reaches the caller.
void AddRangePenalty(modTALIV& m, double excess) {
  m.Penalty = rt::CheckFinite(m.Penalty + rt::CheckFinite(1E+20 * (excess * excess)));
}

}  // namespace

void Unpack_Parameters(modTALIV& m, int16_t& NPar, rt::Array<double>& P,
                       rt::Array<double>& ParStep) {
  const long nCov = m.NCov, nMain = m.NMainPar;
  bool& size = m.UsesHatchSizeCovariate;
  bool& day = m.UsesHatchDayCovariate;
  // A coefficient is in play when its value or its step is not 0.
  auto inPlay = [&](long i) { return P(i) != 0 || ParStep(i) != 0; };
  auto flagSize = [&](long i) {
    if (inPlay(i)) size = true;
  };
  auto flagDay = [&](long i) {
    if (inPlay(i)) day = true;
  };

  size = false;
  day = false;
  for (long i = 1; i <= NPar && i <= par::kLastWeibull; ++i) P(i) = std::fabs(P(i));
  for (long i = par::kDistEggRandom; i <= par::kDistJuvCorr; ++i)
    if (P(i) != 1 && P(i) != 2) P(i) = 1;
  m.DistEggRandom = rt::CInt(P(par::kDistEggRandom));
  m.DistJuvRandom = rt::CInt(P(par::kDistJuvRandom));
  m.DistEggCorr = rt::CInt(P(par::kDistEggCorr));
  m.DistJuvCorr = rt::CInt(P(par::kDistJuvCorr));

  for (long i : {par::kThetaNC2, par::kThetaBC2}) {
    if (P(i) > 1) {
      AddRangePenalty(m, P(i) - 1);
      P(i) = 1;
    }
  }
  m.ThetaNR2 = 0;
  m.ThetaBR2 = 0;
  m.ThetaNC2 = P(par::kThetaNC2) > 0.999999 ? 0.999999 : P(par::kThetaNC2);
  m.ThetaAttenN = P(par::kThetaAttenN);
  m.ThetaBC2 = P(par::kThetaBC2) > 0.999999 ? 0.999999 : P(par::kThetaBC2);
  m.ThetaAttenB = P(par::kThetaAttenB);

  P(par::kLayingAge) = -P(par::kLayingAge);
  m.LayingAge = rt::CInt(P(par::kLayingAge));
  m.FledgeAge = rt::CInt(P(par::kFledgeAge));

  for (long i : {par::kCN, par::kCB}) {
    if (P(i) > 1) {
      AddRangePenalty(m, P(i) - 1);
      P(i) = 1;
    }
  }
  m.CN = P(par::kCN);
  m.FN = P(par::kFN);
  m.CB = P(par::kCB);
  m.FB = P(par::kFB);

  // Weibull terms; the egg shapes are capped at 10 (the caller keeps its value).
  auto capShape = [&](double v) {
    if (v > 10) {
      AddRangePenalty(m, v - 10);
      v = 10;
    }
    return v;
  };
  m.AlphaNR = P(par::kAlphaNR);
  m.BetaNR = capShape(P(par::kBetaNR));
  m.AlphaBR = P(par::kAlphaBR);
  m.BetaBR = P(par::kBetaBR);
  m.AlphaNC = P(par::kAlphaNC);
  m.BetaNC = capShape(P(par::kBetaNC));
  m.AlphaBC = P(par::kAlphaBC);
  m.BetaBC = P(par::kBetaBC);

  // The two built-in brood covariates: 1 E[brood size@hatch], 2 hatch date.
  for (long k = 1; k <= 2; ++k) {
    m.ZetaBR(k) = P(par::ZetaBR(k));
    m.GammaBR(k) = P(par::GammaBR(k));
  }
  flagSize(par::ZetaBR(1));
  flagDay(par::ZetaBR(2));
  flagSize(par::GammaBR(1));
  flagDay(par::GammaBR(2));
  for (long k = 1; k <= 2; ++k) {
    m.ZetaBC(k) = P(par::ZetaBC(k));
    m.GammaBC(k) = P(par::GammaBC(k));
  }
  flagSize(par::ZetaBC(1));
  flagDay(par::ZetaBC(2));
  flagSize(par::GammaBC(1));
  flagDay(par::GammaBC(2));

  // The brood covariates of the data file.
  for (long k = 1; k <= nCov; ++k) m.ZetaBR(k + 2) = P(par::Covariate(par::kZetaBRBlock, nCov, k));
  for (long k = 1; k <= nCov; ++k) m.ZetaBC(k + 2) = P(par::Covariate(par::kZetaBCBlock, nCov, k));
  for (long k = 1; k <= nCov; ++k)
    m.GammaBR(k + 2) = P(par::Covariate(par::kGammaBRBlock, nCov, k));
  for (long k = 1; k <= nCov; ++k)
    m.GammaBC(k + 2) = P(par::Covariate(par::kGammaBCBlock, nCov, k));

  // Size x day interactions.
  rt::Array2<double>* const inter[4] = {&m.ZetaBRx, &m.GammaBRx, &m.ZetaBCx, &m.GammaBCx};
  for (long g = 0; g < 4; ++g) {
    const long i = par::SizeDay(nMain, 1 + g);
    (*inter[g])(1, 2) = P(i);
    flagSize(i);
    flagDay(i);
  }
  // Interactions of a built-in covariate with brood covariate k: group g takes
  // the matrix g / 2, row 1 (size) for even g and row 2 (day) for odd g.
  for (long k = 1; k <= nCov; ++k) {
    m.CovIndex = static_cast<int16_t>(k);
    for (long g = 0; g < 8; ++g) {
      const long i = par::Interaction(nMain, nCov, g, k);
      const long row = g % 2 == 0 ? 1 : 2;
      (*inter[g / 2])(row, k + 2) = P(i);
      if (row == 1)
        flagSize(i);
      else
        flagDay(i);
    }
  }
}

}  // namespace ostrivel
