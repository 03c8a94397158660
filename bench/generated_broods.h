#pragma once
// Generated nest-visit data for the benchmarks, put straight into the model's
// arrays (no file, no reader), or written as a data file and read back:
// one year of broods, six visits each, from the egg stage into the juvenile
// stage; and the parameter vector the benchmarks evaluate at.
#include <cstdint>
#include <random>
#include <string>

#include "framework/app.h"
#include "framework/parameter_set.h"
#include "model/bootstrap/boot_files.h"
#include "model/data/model_data.h"
#include "model/layout.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/safe_file.h"

namespace ostrivel::bench {

inline constexpr int kGeneratedVisits = 6;
inline constexpr int16_t kGeneratedYear = 2000;

// The parameter set (34 parameters, no covariates) with the work arrays of
// the minimisers as the initialisation window's Continue leaves them: all
// values and steps 0, no fuse codes, no priors.
inline void Size_GeneratedParameters(App& app) {
  auto& m = app.tal;
  auto& fw = app.fw;
  const long n = par::Count(0);
  fw.NPar = static_cast<int16_t>(n);
  m.BestParams.ReDim(0, n);
  Size_ParameterSet(app);
  fw.ParDescription.ReDim(0, n);
  fw.MinArraysReady = 0;
}

// Broods first seen as clutches 8 to 20 days before hatch, visited every 2
// to 5 days; each egg or juvenile survives a visit interval with probability
// 0.93. The data arrays are sized dense (every brood six visits), and the
// parameter set as Size_GeneratedParameters leaves it.
inline void Generate_Broods(App& app, int broods, std::uint32_t seed = 20261214) {
  auto& m = app.tal;
  const int16_t y = kGeneratedYear;
  m.FirstYear = m.LastYear = y;
  m.MaxBroods = static_cast<int16_t>(broods);
  m.MaxVisits = kGeneratedVisits;
  m.NCov = 0;
  m.NMainPar = par::kMainCount;
  Dim_DataArrays(app);
  for (auto* a : {&m.VisitYear, &m.VisitDay, &m.ObsCount}) a->Fill(kMissing);
  m.VisitAge.Fill(kMissing);
  m.ClutchAgeKnown.Fill(1);
  m.BroodAgeKnown.Fill(1);
  std::mt19937 rng(seed);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::bernoulli_distribution survives(0.93);
  for (long b = 1; b <= broods; ++b) {
    m.NBroodsInYear(y) = static_cast<int16_t>(b);
    const int hatchDay = uniform(120, 180);
    m.BroodHatchDay(b, y) = static_cast<int16_t>(hatchDay);
    int age = -uniform(8, 20), count = uniform(2, 6);
    for (long v = 1; v <= kGeneratedVisits; ++v) {
      m.VisitYear(b, v, y) = y;
      m.VisitDay(b, v, y) = static_cast<int16_t>(hatchDay + age);
      m.VisitAge(b, v, y) = age;
      m.Stage(b, v, y) = age < 0 ? -1 : 1;
      m.ObsCount(b, v, y) = static_cast<int16_t>(count);
      int next = 0;
      for (int i = 0; i < count; ++i) next += survives(rng) ? 1 : 0;
      count = next;
      age += uniform(2, 5);
    }
  }
  Data_Changed(m);
  Size_GeneratedParameters(app);
}

// The window-less set-up's settings for a data file of generated broods:
// the years of the module's data (the generated broods' one year), no
// covariate.
inline SetupSettings Generated_DataSettings(const std::string& path, int16_t firstYear,
                                            int16_t lastYear) {
  SetupSettings s;
  s.DataFile = path;
  s.FirstYear = firstYear;
  s.LastYear = lastYear;
  s.Covariates = 0;
  s.CovFormat = "O";
  return s;
}

// The broods in memory, with the counts of SimCount, written as a data file
// at path (the layout of the bootstrap's data sets), each brood under a code
// of its own (the reader tells broods apart by their codes; at most 8
// characters), and read back
// as the original data by the window-less set-up: the model is initialised
// from that file, as the initialisation window's Continue leaves it. False
// when the file could not be read.
inline bool Initialize_FromGeneratedFile(App& app, const std::string& path) {
  auto& m = app.tal;
  const int16_t first = m.FirstYear, last = m.LastYear;
  long code = 0;  // numbered through the years: a code met again would continue a brood
  for (long y = first; y <= last; ++y)
    for (long b = 1; b <= m.NBroodsInYear(y); ++b)
      m.BroodCode(b, y) = "N" + std::to_string(++code);
  try {
    rt::SaveWholeFile(path, BootData_Text(m));
  } catch (const rt::RuntimeError&) {
    return false;
  }
  m.ReadOriginalData = true;
  m.ReadBootData = false;
  app.fw.InBootstrap = false;
  return Initialize_Model(app, Generated_DataSettings(path, first, last));
}

// The search settings of the benchmarks' fits, as the main menu's Simplex
// runs them: an absolute tolerance of 1E-3, at most 20,000 calls, progress
// every 10 calls, no minimisation log, a step reduction fraction of 0.1 and
// the priors off.
inline void Set_BenchSearch(App& app) {
  auto& fw = app.fw;
  fw.ConvergenceTC = 1e-3;
  fw.MaxIterations = 20000;
  fw.TerminalFreq = 10;
  fw.FileFreq = 0;
  fw.StepReductionFraction = 0.1;
  fw.BayesPriorsOn = "off";
}

// The benchmarks' parameter values (1..22; the covariate terms stay 0):
// binomial or beta-binomial errors, with or without correlated mortality.
inline void Set_BenchParameters(App& app, bool betaBinomial, bool correlated) {
  auto& fw = app.fw;
  const double values[23] = {0,   1,   1,    1,    1,   0.2,  0.02, 0.3,  0.02, 25,   0,  0.3,
                             0.1, 0.2, 0.05, 0.02, 1.2, 0.03, 0.9,  0.05, 1,    0.04, 1.1};
  for (long i = 1; i <= 22; ++i) fw.ParValue(i) = values[i];
  if (betaBinomial) fw.ParValue(3) = fw.ParValue(4) = 2;
  if (!correlated) fw.ParValue(11) = fw.ParValue(13) = 0;
}

// The five parameter vectors of the objective's speed goal (parameter number,
// value; every other parameter 0): random mortality only; a binomial mixture
// of random and correlated mortality; the same with beta-binomial correlated
// mortality; beta-binomial with all mortality correlated; the beta-binomial
// mixture with coefficients on the hatch size and hatch date (brood-specific
// juvenile terms).
enum class BenchVector { RandomOnly, BinomialMixture, BetaMixture, BetaAllCorrelated, BetaCovariates };
inline constexpr BenchVector kBenchVectors[] = {BenchVector::RandomOnly, BenchVector::BinomialMixture,
                                                BenchVector::BetaMixture, BenchVector::BetaAllCorrelated,
                                                BenchVector::BetaCovariates};
inline const char* Name(BenchVector v) {
  switch (v) {
    case BenchVector::RandomOnly: return "binomial, random only";
    case BenchVector::BinomialMixture: return "binomial mixture";
    case BenchVector::BetaMixture: return "beta-binomial mixture";
    case BenchVector::BetaAllCorrelated: return "beta-binomial, all correlated";
    case BenchVector::BetaCovariates: return "beta-binomial mixture, hatch covariates";
  }
  return "";
}
inline void Set_BenchVector(rt::Array<double>& P, BenchVector v) {
  for (long i = P.LBound(); i <= P.UBound(); ++i) P(i) = 0;
  auto set = [&](std::initializer_list<std::pair<long, double>> values) {
    for (const auto& [i, x] : values) P(i) = x;
  };
  set({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {9, 26}});
  if (v == BenchVector::RandomOnly) {
    set({{15, 0.015}, {16, 1}, {17, 0.03}, {18, 1}, {20, 1}, {22, 1}});
    return;
  }
  if (v == BenchVector::BetaAllCorrelated) {
    set({{3, 2}, {4, 2}, {5, 0.25}, {6, 0.01}, {7, 0.1}, {8, 0.02}, {11, 1}, {13, 1}, {16, 1},
         {18, 1}, {19, 0.02}, {20, 1.1}, {21, 0.03}, {22, 0.9}});
    return;
  }
  set({{11, 0.3}, {12, 0.05}, {13, 0.2}, {14, 0.03}, {15, 0.012}, {16, 1.1}, {17, 0.025},
       {18, 0.9}, {19, 0.03}, {20, 1.2}, {21, 0.04}, {22, 0.8}});
  if (v == BenchVector::BinomialMixture) return;
  set({{3, 2}, {4, 2}, {5, 0.2}, {6, 0.02}, {7, 0.15}, {8, 0.03}});
  if (v == BenchVector::BetaMixture) return;
  set({{23, 0.03}, {24, 0.0005}, {25, 0.02}, {26, 0.0002}, {27, 0.04}, {28, -0.0005}, {29, 0.02},
       {30, 0.0001}});
}

}  // namespace ostrivel::bench
