#include "framework/parameter_set.h"

namespace ostrivel {

void Size_ParameterSet(App& app) {
  auto& fw = app.fw;
  const long n = fw.NPar;
  for (auto* a : {&fw.ParValue, &fw.Prior1, &fw.Prior2, &fw.ParPenalty, &fw.AdjValues,
                  &fw.AdjSteps, &fw.ParStep, &fw.WorkParams, &fw.TrialVertex,
                  &fw.ExpansionVertex, &fw.CovValues, &fw.CovSteps, &fw.CholeskyDiag,
                  &fw.LUScale, &fw.StencilParams, &fw.MarquardtTrial})
    a->ReDim(0, n);
  for (auto* a : {&fw.ParFuse, &fw.PriorType, &fw.Prior3, &fw.Prior4}) a->ReDim(0, n);
  for (auto* a : {&fw.ParToFree, &fw.FreeToPar, &fw.LUIndex, &fw.AdjMap}) a->ReDim(0, n);
  fw.SimplexY.ReDim(0, n + 1);
  fw.MarquardtRHS.ReDim(0, n, 0, 1);
  for (long i = 1; i <= n; ++i) {
    fw.PriorType(i) = "U";
    fw.ParFuse(i) = "~~";
    fw.Prior1(i) = 1E-100;
    fw.Prior2(i) = 1E-100;
    fw.Prior3(i) = "Unused";
    fw.Prior4(i) = "Unused";
  }
}

}  // namespace ostrivel

namespace ostrivel {

namespace {

ParameterSnapshot Take(const modOstrivel& fw) { return {fw.ParValue, fw.ParStep, fw.ParFuse}; }

void Put(modOstrivel& fw, const ParameterSnapshot& s) {
  fw.ParValue = s.values;
  fw.ParStep = s.steps;
  fw.ParFuse = s.fuses;
}

}  // namespace

HeldParameterSet::HeldParameterSet(App& app) : fw_(app.fw) {
  if (fw_.HeldParameters != nullptr) return;
  held_ = Take(fw_);
  fw_.HeldParameters = &held_;
  outermost_ = true;
}

HeldParameterSet::~HeldParameterSet() { Release(); }

void HeldParameterSet::Release() {
  if (!outermost_) return;
  outermost_ = false;
  Put(fw_, held_);
  fw_.HeldParameters = nullptr;
}

bool Save_WithHeldParameters(App& app, const std::function<bool()>& save) {
  auto& fw = app.fw;
  if (fw.HeldParameters == nullptr) return save();
  ParameterSnapshot running = Take(fw);
  Put(fw, *fw.HeldParameters);
  struct Back {
    modOstrivel& fw;
    ParameterSnapshot& running;
    ~Back() { Put(fw, running); }
  } back{fw, running};
  return save();
}

}  // namespace ostrivel
