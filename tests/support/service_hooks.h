#pragma once
// Test doubles for the subsystems' interfaces. Hook<T>(app) replaces the
// installed implementation of one interface with a hook that keeps it: each
// entry point calls the function a test sets in `on`, or else the
// implementation it replaced. A second Hook<T>(app) returns the same hook.
//
//   Hook<MinimisersHook>(app).on.Run_Simplex = [&] { ran = true; return SearchOutcome::Minimum; };
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "framework/app.h"

namespace ostrivel::testing {

template <class I>
struct HookBase : I {
  using Interface = I;
  std::unique_ptr<I> real;
};

struct ModelDataHook final : HookBase<ModelDataService> {
  static auto& Slot(Services& s) { return s.data; }
  struct {
    std::function<void(const ModelTask&)> Setup_Data;
    std::function<void()> Set_Default_AlgValues, ShowInitialize;
  } on;
  void Setup_Data(const ModelTask& t) override {
    on.Setup_Data ? on.Setup_Data(t) : real->Setup_Data(t);
  }
  void Set_Default_AlgValues() override {
    on.Set_Default_AlgValues ? on.Set_Default_AlgValues() : real->Set_Default_AlgValues();
  }
  void ShowInitialize() override {
    on.ShowInitialize ? on.ShowInitialize() : real->ShowInitialize();
  }
};

struct LikelihoodHook final : HookBase<LikelihoodService> {
  static auto& Slot(Services& s) { return s.likelihood; }
  struct {
    std::function<void(const ModelTask&)> Evaluate_Model;
    std::function<void(const ModelTask&, rt::Array<double>&, rt::Array2<double>&)>
        Model_Derivatives;
  } on;
  void Evaluate_Model(const ModelTask& t) override {
    on.Evaluate_Model ? on.Evaluate_Model(t) : real->Evaluate_Model(t);
  }
  void Model_Derivatives(const ModelTask& t, rt::Array<double>& G,
                         rt::Array2<double>& H) override {
    on.Model_Derivatives ? on.Model_Derivatives(t, G, H) : real->Model_Derivatives(t, G, H);
  }
};

struct SummaryHook final : HookBase<SummaryService> {
  static auto& Slot(Services& s) { return s.summary; }
  struct {
    std::function<void(const ModelTask&)> Build_Results_Summary;
    std::function<void()> Show_SimulatedData;
  } on;
  void Build_Results_Summary(const ModelTask& t) override {
    on.Build_Results_Summary ? on.Build_Results_Summary(t) : real->Build_Results_Summary(t);
  }
  void Show_SimulatedData() override {
    on.Show_SimulatedData ? on.Show_SimulatedData() : real->Show_SimulatedData();
  }
};

struct SimulationHook final : HookBase<SimulationService> {
  static auto& Slot(Services& s) { return s.simulation; }
  struct {
    std::function<void(const std::string&)> ShowAbortWindow;
    std::function<void()> CloseAbortWindow, Write_Simulated_Data;
    std::function<SimulationOutcome()> Simulate_Data;
    std::function<void(long, long)> PlaceAbortWindow;
  } on;
  void PlaceAbortWindow(long left, long top) override {
    on.PlaceAbortWindow ? on.PlaceAbortWindow(left, top) : real->PlaceAbortWindow(left, top);
  }
  void ShowAbortWindow(const std::string& caption) override {
    on.ShowAbortWindow ? on.ShowAbortWindow(caption) : real->ShowAbortWindow(caption);
  }
  void CloseAbortWindow() override {
    on.CloseAbortWindow ? on.CloseAbortWindow() : real->CloseAbortWindow();
  }
  SimulationOutcome Simulate_Data() override {
    return on.Simulate_Data ? on.Simulate_Data() : real->Simulate_Data();
  }
  void Write_Simulated_Data() override {
    on.Write_Simulated_Data ? on.Write_Simulated_Data() : real->Write_Simulated_Data();
  }
};

struct BootstrapHook final : HookBase<BootstrapService> {
  static auto& Slot(Services& s) { return s.bootstrap; }
  struct {
    std::function<void(const ModelTask&)> Bootstrap_Dialogue;
  } on;
  void Bootstrap_Dialogue(const ModelTask& t) override {
    on.Bootstrap_Dialogue ? on.Bootstrap_Dialogue(t) : real->Bootstrap_Dialogue(t);
  }
};

struct EditorHook final : HookBase<EditorService> {
  static auto& Slot(Services& s) { return s.editor; }
  struct {
    std::function<void()> Show_AlgoEditor;
  } on;
  void Show_AlgoEditor() override {
    on.Show_AlgoEditor ? on.Show_AlgoEditor() : real->Show_AlgoEditor();
  }
};

struct MinimisersHook final : HookBase<MinimisersService> {
  static auto& Slot(Services& s) { return s.minimisers; }
  struct {
    std::function<void()> Do_OneFunctionCall, UnloadMinimiserWindows;
    std::function<SearchOutcome()> Run_Simplex, Run_Marquardt;
    std::function<DerivativeChoice()> Choose_Derivatives;
    std::function<void(bool)> Size_SearchArrays;
  } on;
  void Do_OneFunctionCall() override {
    on.Do_OneFunctionCall ? on.Do_OneFunctionCall() : real->Do_OneFunctionCall();
  }
  SearchOutcome Run_Simplex() override {
    return on.Run_Simplex ? on.Run_Simplex() : real->Run_Simplex();
  }
  DerivativeChoice Choose_Derivatives() override {
    return on.Choose_Derivatives ? on.Choose_Derivatives() : real->Choose_Derivatives();
  }
  SearchOutcome Run_Marquardt() override {
    return on.Run_Marquardt ? on.Run_Marquardt() : real->Run_Marquardt();
  }
  // A hooked search is a point that never ends the profile.
  PointSearch Run_PointSearch(bool simplex) override {
    if (simplex && on.Run_Simplex) return {on.Run_Simplex(), false};
    if (!simplex && on.Run_Marquardt) return {on.Run_Marquardt(), false};
    return real->Run_PointSearch(simplex);
  }
  void UnloadMinimiserWindows() override {
    on.UnloadMinimiserWindows ? on.UnloadMinimiserWindows() : real->UnloadMinimiserWindows();
  }
  void UnloadSearchWindow(bool simplex) override {
    on.UnloadMinimiserWindows ? on.UnloadMinimiserWindows() : real->UnloadSearchWindow(simplex);
  }
  void Size_SearchArrays(bool simplex) override {
    on.Size_SearchArrays ? on.Size_SearchArrays(simplex) : real->Size_SearchArrays(simplex);
  }
};

struct EvaluationHook final : HookBase<EvaluationService> {
  static auto& Slot(Services& s) { return s.evaluation; }
  struct {
    std::function<bool()> Calc_Covariance;
    std::function<void()> ShowCovDisplay, ShowParEvals;
    std::function<bool()> Enter_CovConstant;
  } on;
  bool Calc_Covariance() override {
    return on.Calc_Covariance ? on.Calc_Covariance() : real->Calc_Covariance();
  }
  void ShowCovDisplay() override { on.ShowCovDisplay ? on.ShowCovDisplay() : real->ShowCovDisplay(); }
  void ShowParEvals() override { on.ShowParEvals ? on.ShowParEvals() : real->ShowParEvals(); }
  bool Enter_CovConstant() override {
    return on.Enter_CovConstant ? on.Enter_CovConstant() : real->Enter_CovConstant();
  }
};

struct PriorsHook final : HookBase<PriorsService> {
  static auto& Slot(Services& s) { return s.priors; }
  struct {
    std::function<void()> ShowLoadPriors, Review_PriorLikelihoods;
    std::function<bool()> Save_Priors;
    std::function<double(const rt::Array<double>&)> Calc_PriorPenalty;
  } on;
  void ShowLoadPriors() override { on.ShowLoadPriors ? on.ShowLoadPriors() : real->ShowLoadPriors(); }
  bool Save_Priors() override { return on.Save_Priors ? on.Save_Priors() : real->Save_Priors(); }
  double Calc_PriorPenalty(const rt::Array<double>& P) override {
    return on.Calc_PriorPenalty ? on.Calc_PriorPenalty(P) : real->Calc_PriorPenalty(P);
  }
  void Review_PriorLikelihoods() override {
    on.Review_PriorLikelihoods ? on.Review_PriorLikelihoods() : real->Review_PriorLikelihoods();
  }
};

struct MultimodelHook final : HookBase<MultimodelService> {
  static auto& Slot(Services& s) { return s.multimodel; }
  struct {
    std::function<void()> ShowRank, ReturnToRank;
  } on;
  void ShowRank() override { on.ShowRank ? on.ShowRank() : real->ShowRank(); }
  void ReturnToRank() override { on.ReturnToRank ? on.ReturnToRank() : real->ReturnToRank(); }
};

// The hook of type H in front of the installed implementation of its interface.
template <class H>
H& Hook(App& app) {
  auto& slot = H::Slot(app.services);
  if (auto* h = dynamic_cast<H*>(slot.get())) return *h;
  auto hook = std::make_unique<H>();
  hook->real = std::move(slot);
  H& ref = *hook;
  slot = std::move(hook);
  return ref;
}

}  // namespace ostrivel::testing
