// The objective evaluation: one parameter vector into -2 ln L plus the
// penalty, with the first call's checks and the best-so-far copies.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/data/hypotheses.h"
#include "model/data/model_data.h"
#include "model/likelihood/likelihood.h"
#include "model/likelihood/visit_run.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/format.h"

namespace ostrivel {

LikelihoodOptions Likelihood_Options(const modOstrivel& fw) {
  LikelihoodOptions o;
  o.OneFunctionRunning = fw.OneFunctionRunning;
  o.InBootstrap = fw.InBootstrap;
  return o;
}

int Show_ModelMessage(LikelihoodState s, const std::string& title, const std::string& prompt,
                      int style) {
  auto& m = s.m;
  m.ModelMsgTitle = title;
  m.ModelMsgPrompt = prompt;
  m.ModelMsgStyle = style;
  m.ModelMsgAnswer = s.messages.Show(m.ModelMsgPrompt, style, m.ModelMsgTitle);
  return static_cast<int>(m.ModelMsgAnswer);
}

namespace {

// Visits younger than the age at laying, during the menu's one function call:
// one warning per visit.
void Check_Records(LikelihoodState s) {
  auto& m = s.m;
  if (!s.options.OneFunctionRunning) return;
  for (long y = m.FirstYear; y <= m.LastYear; ++y) {
    m.CurrentYear = static_cast<int16_t>(y);
    for (long b = 1; b <= m.NBroodsInYear(y); ++b) {
      m.CurrentBrood = static_cast<int16_t>(b);
      for (long v = 1, nv = m.VisitAge.VisitHi(b, y); v <= nv; ++v) {
        m.CurrentVisit = static_cast<int16_t>(v);
        const double age = m.VisitAge(b, v, y);
        if (!(age < m.LayingAge) || age == kMissing) continue;
        std::string prompt = "Visit #" + std::to_string(v) + " of clutch #" + std::to_string(b) +
                             " in year " + std::to_string(y) + " is younger (" + rt::NumText(age) +
                             " days) than the laying day of " + std::to_string(m.LayingAge) +
                             " set in the algorithm data" + rt::vbCrLf + rt::vbCrLf;
        if (age < m.YoungestAge) m.YoungestAge = rt::CInt(age);
        prompt += "Youngest age so far is: " + std::to_string(m.YoungestAge) + " days.";
        Show_ModelMessage(s, "Warning: data record will be ignored!", prompt, 0);
      }
    }
  }
}

// The Pearson term (1 - L) / L of a visit deviance, L = exp(-deviance / 2).
// Beyond a deviance of about 1490 L underflows and the term has no value:
// such a visit then leaves the Pearson range alone.
bool PearsonTerm(double deviance, double& term) {
  const double L = std::exp(-0.5 * deviance);
  if (!(L > 0)) return false;
  term = (1 - L) / L;
  return std::isfinite(term);
}

// Runs of one series copied into another, a run that follows the last one
// in both arrays joining it: one copy for many runs. Whatever is pending is
// copied when the object goes, also when an error ends the copying.
class RunCopies {
 public:
  RunCopies() = default;
  RunCopies(const RunCopies&) = delete;
  RunCopies& operator=(const RunCopies&) = delete;
  ~RunCopies() { Flush(); }
  void Add(const double* from, double* to, std::size_t n) {
    if (n_ != 0 && from == from_ + n_ && to == to_ + n_) {
      n_ += n;
      return;
    }
    Flush();
    from_ = from;
    to_ = to;
    n_ = n;
  }

 private:
  void Flush() {
    if (n_ != 0) std::copy_n(from_, n_, to_);
    n_ = 0;
  }
  const double* from_ = nullptr;
  double* to_ = nullptr;
  std::size_t n_ = 0;
};

// The passes' inputs the module holds, as one value.
PassInputs Pass_Inputs(const modTALIV& m) {
  // Named field by field: the compiler holds the list to the value's order.
  return {.AlphaNR = m.AlphaNR,
          .BetaNR = m.BetaNR,
          .AlphaBR = m.AlphaBR,
          .BetaBR = m.BetaBR,
          .AlphaNC = m.AlphaNC,
          .BetaNC = m.BetaNC,
          .AlphaBC = m.AlphaBC,
          .BetaBC = m.BetaBC,
          .CN = m.CN,
          .FN = m.FN,
          .CB = m.CB,
          .FB = m.FB,
          .ThetaNR2 = m.ThetaNR2,
          .ThetaBR2 = m.ThetaBR2,
          .ThetaBC2 = m.ThetaBC2,
          .ThetaNC2 = m.ThetaNC2,
          .ThetaAttenN = m.ThetaAttenN,
          .ThetaAttenB = m.ThetaAttenB,
          .DistEggRandom = m.DistEggRandom,
          .DistJuvRandom = m.DistJuvRandom,
          .DistEggCorr = m.DistEggCorr,
          .DistJuvCorr = m.DistJuvCorr,
          .LayingAge = m.LayingAge,
          .FledgeAge = m.FledgeAge,
          .UsesHatchSizeCovariate = m.UsesHatchSizeCovariate,
          .UsesHatchDayCovariate = m.UsesHatchDayCovariate,
          .Penalty = m.Penalty};
}

void Set_PassInputs(modTALIV& m, const PassInputs& p) {
  m.AlphaNR = p.AlphaNR;
  m.BetaNR = p.BetaNR;
  m.AlphaBR = p.AlphaBR;
  m.BetaBR = p.BetaBR;
  m.AlphaNC = p.AlphaNC;
  m.BetaNC = p.BetaNC;
  m.AlphaBC = p.AlphaBC;
  m.BetaBC = p.BetaBC;
  m.CN = p.CN;
  m.FN = p.FN;
  m.CB = p.CB;
  m.FB = p.FB;
  m.ThetaNR2 = p.ThetaNR2;
  m.ThetaBR2 = p.ThetaBR2;
  m.ThetaBC2 = p.ThetaBC2;
  m.ThetaNC2 = p.ThetaNC2;
  m.ThetaAttenN = p.ThetaAttenN;
  m.ThetaAttenB = p.ThetaAttenB;
  m.DistEggRandom = p.DistEggRandom;
  m.DistJuvRandom = p.DistJuvRandom;
  m.DistEggCorr = p.DistEggCorr;
  m.DistJuvCorr = p.DistJuvCorr;
  m.LayingAge = p.LayingAge;
  m.FledgeAge = p.FledgeAge;
  m.UsesHatchSizeCovariate = p.UsesHatchSizeCovariate;
  m.UsesHatchDayCovariate = p.UsesHatchDayCovariate;
  m.Penalty = p.Penalty;
}

// A new best's objective and parameter values: what a search reads at once.
void Store_BestParameters(modTALIV& m, double Objective, rt::Array<double>& P, int16_t NPar,
                          int32_t& NObs) {
  m.BestObjective = Objective;
  NObs = m.EvalEggs + m.EvalJuveniles;

  if (m.BestParams.UBound() < NPar) m.BestParams.ReDim(0, NPar);
  for (long i = 1; i <= NPar; ++i) m.BestParams(i) = P(i);
  const long nc = m.NCov + 2;
  for (long i = 1; i <= nc; ++i) {
    m.BestZetaBR(i) = m.ZetaBR(i);
    m.BestGammaBR(i) = m.GammaBR(i);
    m.BestZetaBC(i) = m.ZetaBC(i);
    m.BestGammaBC(i) = m.GammaBC(i);
  }
  for (long i = 1; i <= nc; ++i) {
    m.CovIndex = static_cast<int16_t>(i);
    for (long k = 1; k <= nc; ++k) {
      m.CovIndex2 = static_cast<int16_t>(k);
      m.BestZetaBRx(i, k) = m.ZetaBRx(i, k);
      m.BestGammaBRx(i, k) = m.GammaBRx(i, k);
      m.BestZetaBCx(i, k) = m.ZetaBCx(i, k);
      m.BestGammaBCx(i, k) = m.GammaBCx(i, k);
    }
  }
  // The best-so-far twins of the parameters, from the passes' inputs.
  const PassInputs x = Pass_Inputs(m);
  m.BestAlphaBR = x.AlphaBR;
  m.BestBetaBR = x.BetaBR;
  m.BestAlphaNR = x.AlphaNR;
  m.BestBetaNR = x.BetaNR;
  m.BestAlphaBC = x.AlphaBC;
  m.BestAlphaNC = x.AlphaNC;
  m.BestBetaBC = x.BetaBC;
  m.BestBetaNC = x.BetaNC;
  m.BestCB = x.CB;
  m.BestCN = x.CN;
  m.BestFN = x.FN;
  m.BestFB = x.FB;
  m.BestThetaNR2 = x.ThetaNR2;
  m.BestThetaBR2 = x.ThetaBR2;
  m.BestThetaBC2 = x.ThetaBC2;
  m.BestThetaNC2 = x.ThetaNC2;
  m.BestThetaAttenN = x.ThetaAttenN;
  m.BestThetaAttenB = x.ThetaAttenB;
}

// The best-so-far series: the working series of the passes just made.
void Store_BestSeries(modTALIV& m) {
  m.BestRangeLow = 1E+100;
  m.BestVisitDevMin = 1E+100;
  m.BestVisitDevMax = -1E+100;
  m.BestRangeHigh = 0;

  // The visit series, brood by brood, as runs; runs that follow each other
  // in both arrays (as they do where the arrays share the counts' layout)
  // are copied together.
  using Series = VisitArray<double>;
  std::pair<Series*, Series*> series[] = {{&m.VisitPredRandom, &m.BestVisitPredRandom},
                                          {&m.VisitPredCorr, &m.BestVisitPredCorr},
                                          {&m.VisitVarRandom, &m.BestVisitVarRandom},
                                          {&m.VisitVarCorr, &m.BestVisitVarCorr},
                                          {&m.VisitCorrWeight, &m.BestVisitCorrWeight},
                                          {&m.VisitCorrWeight2, &m.BestVisitCorrWeight2},
                                          {&m.VisitPred, &m.BestVisitPred},
                                          {&m.VisitDeviance, &m.BestVisitDeviance}};
  constexpr std::size_t kSeries = std::size(series);
  RunCopies copies[kSeries];
  // The Pearson term grows with the deviance, so only a deviance below or
  // above those that set the range so far can move it: the term (an
  // exponential) is formed for those alone.
  double rangeLowDev = HUGE_VAL, rangeHighDev = -HUGE_VAL;
  for (long y = m.FirstYear; y <= m.LastYear; ++y) {
    m.CurrentYear = static_cast<int16_t>(y);
    for (long b = 1; b <= m.NBroodsInYear(y); ++b) {
      m.CurrentBrood = static_cast<int16_t>(b);
      const auto place = PlaceOf(m, b, y);
      const long nv = m.VisitPred.VisitHi(b, y);
      for (auto [from, to] : {std::pair{&m.PredHatchedRandom, &m.BestPredHatchedRandom},
                              {&m.PredHatchedCorr, &m.BestPredHatchedCorr},
                              {&m.PredHatched, &m.BestPredHatched},
                              {&m.HatchSpanTermA, &m.BestHatchSpanTermA},
                              {&m.HatchSpanTermB, &m.BestHatchSpanTermB},
                              {&m.HatchSpanTermC, &m.BestHatchSpanTermC},
                              {&m.HatchSpanTermD, &m.BestHatchSpanTermD},
                              {&m.BroodCorrWeight, &m.BestBroodCorrWeight}})
        to->Slot(place) = from->Slot(place);
      // The brood's visits 1 To nv of each series, as one run.
      if (nv >= 1)
        for (std::size_t k = 0; k < kSeries; ++k)
          copies[k].Add(&RunOf(*series[k].first, place)[1], &RunOf(*series[k].second, place)[1],
                        static_cast<std::size_t>(nv));
      const auto dev = RunOf(m.VisitDeviance, place);
      for (long v = 1; v <= nv; ++v) {
        const double d = dev[v];
        if (d < m.BestVisitDevMin) m.BestVisitDevMin = d;
        if (d > m.BestVisitDevMax) m.BestVisitDevMax = d;
        double term = 0;
        if (!(d < rangeLowDev || d > rangeHighDev) || !PearsonTerm(d, term)) continue;
        if (term < m.BestRangeLow) {
          m.BestRangeLow = term;
          rangeLowDev = d;
        }
        if (term > m.BestRangeHigh) {
          m.BestRangeHigh = term;
          rangeHighDev = d;
        }
      }
      if (nv >= 1) m.CurrentVisit = static_cast<int16_t>(nv);
    }
  }
}

void Store_Best(modTALIV& m, double Objective, rt::Array<double>& P, int16_t NPar,
                int32_t& NObs) {
  Store_BestParameters(m, Objective, P, NPar, NObs);
  Store_BestSeries(m);
  m.Caches.best.pending = false;
}

// The module's working inputs of the passes and the figures they set: the
// best-so-far values are swapped in and out through it.
struct PassParameters {
  PassInputs inputs;
  std::int32_t eggs, juveniles, clutchPredictions, broodPredictions;
};

PassParameters Working_Parameters(const modTALIV& m) {
  return {Pass_Inputs(m), m.EvalEggs, m.EvalJuveniles, m.NClutchPredictions,
          m.NBroodPredictions};
}

// The covariate coefficients (1 To NCov + 2, their interactions) into or
// out of the room the caches keep for them (taken at the first call).
template <bool kSave>
void Move_Coefficients(modTALIV& m) {
  std::vector<double>& kept = m.Caches.coefficients;
  const long nc = m.NCov + 2;
  kept.resize(static_cast<std::size_t>(4 * nc + 4 * nc * nc));
  double* at = kept.data();
  auto move = [&](double& x) {
    if constexpr (kSave)
      *at++ = x;
    else
      x = *at++;
  };
  for (long i = 1; i <= nc; ++i) {
    move(m.ZetaBR(i));
    move(m.GammaBR(i));
    move(m.ZetaBC(i));
    move(m.GammaBC(i));
    for (long k = 1; k <= nc; ++k) {
      move(m.ZetaBRx(i, k));
      move(m.GammaBRx(i, k));
      move(m.ZetaBCx(i, k));
      move(m.GammaBCx(i, k));
    }
  }
}

void Restore_Parameters(modTALIV& m, const PassParameters& p) {
  Move_Coefficients<false>(m);
  Set_PassInputs(m, p.inputs);
  m.EvalEggs = p.eggs;
  m.EvalJuveniles = p.juveniles;
  m.NClutchPredictions = p.clutchPredictions;
  m.NBroodPredictions = p.broodPredictions;
}

// The best-so-far parameters into the module's working ones, as the best's
// evaluation held them when its passes ran.
void Load_BestParameters(modTALIV& m) {
  Set_PassInputs(m, m.Caches.best.inputs);
  const long nc = m.NCov + 2;
  for (long i = 1; i <= nc; ++i) {
    m.ZetaBR(i) = m.BestZetaBR(i);
    m.GammaBR(i) = m.BestGammaBR(i);
    m.ZetaBC(i) = m.BestZetaBC(i);
    m.GammaBC(i) = m.BestGammaBC(i);
    for (long k = 1; k <= nc; ++k) {
      m.ZetaBRx(i, k) = m.BestZetaBRx(i, k);
      m.GammaBRx(i, k) = m.BestGammaBRx(i, k);
      m.ZetaBCx(i, k) = m.BestZetaBCx(i, k);
      m.GammaBCx(i, k) = m.BestGammaBCx(i, k);
    }
  }
}

// A new best of a class-wise call: its objective and parameters at once, its
// series when read (Form_BestSeries).
void Keep_Best(LikelihoodState s, double Objective, rt::Array<double>& P, int16_t NPar,
               int32_t& NObs, double penalty) {
  auto& m = s.m;
  Store_BestParameters(m, Objective, P, NPar, NObs);
  LikelihoodCaches::PendingBest& b = m.Caches.best;
  b.pending = true;
  b.last = true;
  b.data = m.DataGeneration;
  b.oneFunctionRunning = s.options.OneFunctionRunning;
  b.inBootstrap = s.options.InBootstrap;
  b.inputs = Pass_Inputs(m);
  b.inputs.Penalty = penalty;
}

}  // namespace

namespace {

// The ports of an evaluation that does not yield: everything else as the
// ports it stands for.
class NoYields final : public rt::Ports {
 public:
  explicit NoYields(rt::Ports& p) : p_(p) {}
  int MsgBox(const std::string& prompt, int style, const std::string& title) override {
    return p_.MsgBox(prompt, style, title);
  }
  std::string InputBox(const std::string& prompt, const std::string& title,
                       const std::string& defaultText) override {
    return p_.InputBox(prompt, title, defaultText);
  }
  std::string InputBoxAt(const std::string& prompt, const std::string& title,
                         const std::string& defaultText, long left, long top) override {
    return p_.InputBoxAt(prompt, title, defaultText, left, top);
  }
  std::optional<std::string> FileDialog(const rt::FileDialogRequest& request) override {
    return p_.FileDialog(request);
  }
  void DoEvents() override {}
  void Beep() override { p_.Beep(); }
  void WaitUntil(const std::function<bool()>& ready) override { p_.WaitUntil(ready); }
  [[noreturn]] void End() override { p_.End(); }
  double Timer() override { return p_.Timer(); }
  rt::DateTime Now() override { return p_.Now(); }
  std::string ProgramFolder() override { return p_.ProgramFolder(); }

 private:
  rt::Ports& p_;
};

}  // namespace

void Form_LikelihoodSeries(LikelihoodState s) {
  auto& m = s.m;
  if (!m.Caches.seriesBehind) return;
  // The passes again, under the parameters the module holds: the penalty
  // and the counts they set are those the evaluation set already.
  NoYields quiet(s.ports);
  const LikelihoodState q{m, s.options, quiet, s.messages};
  const double penalty = m.Penalty;
  const int32_t eggs = m.EvalEggs, juveniles = m.EvalJuveniles;
  Prep_Broods(q);
  double objective = 0;
  int32_t NF = 2;
  Do_Likelihoods(q, objective, NF);
  m.Penalty = penalty;
  m.EvalEggs = eggs;
  m.EvalJuveniles = juveniles;
  m.Caches.seriesBehind = false;
}

void Form_LikelihoodSeries(App& app) {
  Form_LikelihoodSeries(LikelihoodState{app.tal, Likelihood_Options(app.fw), app.ports,
                                        app.ModelMsg()});
}

void Form_BestSeries(LikelihoodState s) {
  auto& m = s.m;
  LikelihoodCaches::PendingBest& b = m.Caches.best;
  if (!b.pending) return;
  // (Data written since are not the best's: there is nothing to form from.)
  if (m.DataGeneration != b.data) {
    b.pending = false;
    return;
  }
  // The passes at the best's parameters, as its evaluation would have made
  // them (the same options; no yields), into the best-so-far series; the
  // module's working parameters and figures as they were.
  const bool workingCurrent = !m.Caches.seriesBehind;
  const PassParameters working = Working_Parameters(m);
  Move_Coefficients<true>(m);
  struct Restore {
    modTALIV& m;
    const PassParameters& p;
    ~Restore() { Restore_Parameters(m, p); }
  } restore{m, working};
  Load_BestParameters(m);
  // Until the best's series are stored the working series are no
  // evaluation's: passes that fail leave them to be formed again, and the
  // best still pending.
  m.Caches.seriesBehind = true;
  NoYields quiet(s.ports);
  const LikelihoodState q{m, LikelihoodOptions{b.oneFunctionRunning, b.inBootstrap}, quiet,
                          s.messages};
  Prep_Broods(q);
  m.EvalEggs = 0;
  m.EvalJuveniles = 0;
  double objective = 0;
  int32_t NF = 2;
  Do_Likelihoods(q, objective, NF);
  Store_BestSeries(m);
  b.pending = false;
  // The working series are now the best's: the last evaluation's when it
  // was the best; otherwise behind, and formed again where they were current.
  m.Caches.seriesBehind = !b.last;
  if (!b.last && workingCurrent) {
    Restore_Parameters(m, working);
    Form_LikelihoodSeries(s);
  }
}

void Form_BestSeries(App& app) {
  Form_BestSeries(LikelihoodState{app.tal, Likelihood_Options(app.fw), app.ports,
                                  app.ModelMsg()});
}

void Evaluate_Model(App& app, double& Objective, rt::Array<double>& P, rt::Array<double>& ParStep,
                    rt::Array<std::string>& ParDescription, rt::Array<std::string>& ParFuse,
                    int16_t& NPar, int32_t& NF, int32_t& NResiduals, int32_t& NObs) {
  (void)NResiduals;  // this model is no sum of squares
  auto& m = app.tal;
  const LikelihoodState s{m, Likelihood_Options(app.fw), app.ports, app.ModelMsg()};
  Objective = 0;
  m.Penalty = 0;
  m.ParamsPresent = 0;
  for (long i = 1; i <= NPar; ++i) {
    m.ParIndex = static_cast<int16_t>(i);
    if (P(i) != 0) {
      m.ParamsPresent = 1;
      break;
    }
  }
  if (m.ParamsPresent == 0) return;
  m.Caches.best.last = false;

  Unpack_Parameters(m, NPar, P, ParStep);

  // The interval plan is made once per data set, at the first call on data
  // it was not made for (every writer of the data gives them a new change
  // number): the fits, profiles and evaluations that follow on the same
  // data use it as it stands.
  const bool planned = !m.Caches.plan.Current(m);
  if (planned) Plan_Intervals(m, m.Caches.plan);
  // (A first call readies the threads again: their setting may have changed.)
  if (planned || NF == 1) Ready_ClassPass(m);
  if (NF == 1) {
    Ready_TermClasses(m);
    m.Caches.covariates.resize(static_cast<std::size_t>(std::max<long>(m.NCov, 0)) + 1);
    const long nc = std::max<long>(m.NCov, 0) + 2;
    m.Caches.coefficients.resize(static_cast<std::size_t>(4 * nc + 4 * nc * nc));
    Reset_LikelihoodSeries(m);
    m.Caches.best.pending = false;  // (its series are reset with the rest)
    m.BroodAlphaBR = 0;
    m.BroodBetaBR = 0;
    m.BroodAlphaBC = 0;
    m.BroodBetaBC = 0;
    m.YoungestAge = 0;
    Check_Records(s);
    if (s.options.OneFunctionRunning || m.SimulateMode) {
      Define_Parameters(app, ParDescription, NPar);
      Prep_Broods(s);
      Apply_Hypotheses(app, NPar, P, ParStep, ParDescription, ParFuse, m.ParamsAltered);
      const bool altered = m.ParamsAltered != 0;
      if (altered) {
        Show_ModelMessage(s, "Parameters altered to suit hypothesis or data",
                         "At least one parameter fixed at 0 or 1, or made > 0; altered values "
                         "are unfused.  Click on '1 Function call' once more.",
                         0);
        Unpack_Parameters(m, NPar, P, ParStep);
      }
      const std::string review =
          "Review your data or the Results Summary to locate the deficient broods.";
      if (m.HatchSizeMissing && !m.SimulateMode && !altered)
        Show_ModelMessage(s, "Warning: Hypotheses concerning the E[brood size@hatch] are invalid!",
                         std::string("A data deficiency means the E[brood size@hatch] cannot be "
                                     "calculated for at least some broods.") +
                             rt::vbCrLf + review + rt::vbCrLf,
                         16);
      if (m.HatchDayMissing && !m.SimulateMode && !altered)
        Show_ModelMessage(s, "Warning: Hypotheses concerning Hatch Day are invalid!",
                         std::string("A data deficiency means that Hatch Day is not available for "
                                     "at least some broods.") +
                             rt::vbCrLf + review + rt::vbCrLf,
                         16);
    }
  }

  // A minimiser's call class by class where the plan allows it (the same
  // objective, bit for bit); a new best then keeps its objective and
  // parameters, and its best-so-far series are formed when read. The
  // brood-by-brood passes otherwise.
  Objective = 0;
  if (NF != 1 && !m.SimulateMode) {
    const double penalty = m.Penalty;
    bool classWise = false;
    try {
      classWise = ClassWise_Likelihoods(s, Objective);
    } catch (const rt::RuntimeError&) {
      // The passes meet the error again, where they say where it arose.
    }
    m.Penalty = penalty;
    if (classWise) {
      Objective = rt::CheckFinite(Objective + m.Penalty);
      if (Objective < m.BestObjective) Keep_Best(s, Objective, P, NPar, NObs, penalty);
      return;
    }
  }

  // (The passes leave the working series this call's: a best whose series
  // are still to be formed is formed from them first.)
  if (NF != 1) Form_BestSeries(s);
  Prep_Broods(s);

  Objective = 0;
  m.EvalEggs = 0;
  m.EvalJuveniles = 0;
  if (!m.SimulateMode) {
    Do_Likelihoods(s, Objective, NF);
    Objective = rt::CheckFinite(Objective + m.Penalty);
  }
  m.Caches.seriesBehind = false;

  if (Objective >= m.BestObjective && NF != 1) return;
  Store_Best(m, Objective, P, NPar, NObs);
}

}  // namespace ostrivel
