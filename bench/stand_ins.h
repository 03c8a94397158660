#pragma once
// Services the benchmarks and the headless tool put in place of the desktop's
// or around the model's: an algorithm editor closed without changes, and a
// likelihood that counts its evaluations and times them.
#include <chrono>
#include <functional>
#include <memory>
#include <utility>

#include "framework/app.h"
#include "framework/fuses.h"
#include "framework/services.h"

namespace ostrivel::bench {

// The editor as a user closes it without changes; with repack, closing it
// sets up the fuses and packs the adjustable parameters again, as the
// maximum-likelihood evaluation's caller expects of it.
class UnchangedEditor final : public EditorService {
 public:
  enum class Close { Plain, Repack };
  explicit UnchangedEditor(App& app, Close close = Close::Plain) : app_(app), close_(close) {}
  void Show_AlgoEditor() override {
    if (close_ == Close::Repack) {
      Setup_Fuses(app_);
      Pack_Adjustable(app_);
    }
    app_.fw.WaitFormClosed = true;
  }

 private:
  App& app_;
  Close close_;
};

// A likelihood that counts its evaluations in *calls and adds the time spent
// in the model to *inside (either may be left out).
class MeteredModel final : public LikelihoodService {
 public:
  using Model = std::function<void(const ModelTask&)>;
  explicit MeteredModel(Model model, long* calls = nullptr, double* inside = nullptr)
      : model_(std::move(model)), calls_(calls), inside_(inside) {}
  // Around the service the application has.
  static std::unique_ptr<MeteredModel> Around(std::unique_ptr<LikelihoodService> service,
                                              long* calls = nullptr, double* inside = nullptr) {
    std::shared_ptr<LikelihoodService> s = std::move(service);
    return std::make_unique<MeteredModel>([s](const ModelTask& t) { s->Evaluate_Model(t); },
                                          calls, inside);
  }
  void Evaluate_Model(const ModelTask& t) override {
    const auto t0 = std::chrono::steady_clock::now();
    model_(t);
    if (inside_)
      *inside_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (calls_) ++*calls_;
  }

 private:
  Model model_;
  long* calls_;
  double* inside_;
};

}  // namespace ostrivel::bench
