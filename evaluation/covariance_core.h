#pragma once
// The covariance calculation without windows: the objective at the current
// values, then a Hessian of the free parameters on each of three grids (or
// the model's analytical derivatives) inverted into a covariance matrix, the
// results in CovResults. The dialogue (covariance.cpp), the headless tool and
// the tests fill the options; the callbacks carry the progress, the
// interrupt and the questions that stay questions.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "framework/app.h"

namespace ostrivel {

enum class CovarianceMethod { Analytical, Numerical };

struct CovarianceOptions {
  CovarianceMethod method = CovarianceMethod::Numerical;
  // The three grid factors (numerical covariances): each positive.
  std::array<double, 3> gridFactors{1, 0.1, 0.01};
  // The constant c that makes the objective the -ln[likelihood]
  // (CovConstant := 1/c); none: asked through askConstant once the objective
  // at the centre is known.
  std::optional<double> constant;
  // The quick diagonal-only Hessian; none: asked through askOptimistic.
  std::optional<bool> optimistic;
};

// Every callback may be left empty: nothing is shown, no interrupt comes, a
// question that is not given a callback ends the run as Cancel does.
struct CovarianceCallbacks {
  std::function<void(int panel, const std::string& text)> status;  // status panels 1 and 2
  std::function<void()> yield;
  std::function<void(const std::string& text)> report;  // the progress pane's text
  std::function<bool()> interrupt;                      // a stop request since the last poll
  std::function<bool()> quitGrid;                       // after an interrupt: quit this grid?
  std::function<bool()> askConstant;                    // sets CovConstant; false for Cancel
  std::function<bool()> askOptimistic;                  // the answer (Yes: optimistic SEs)
};

enum class CovarianceOutcome {
  Done,          // CovResults hold the three grids' results (-1 where a grid gave none)
  Cancelled,     // a question was cancelled (the constant)
  CentreFailed,  // the model could not evaluate the objective at the centre
};

struct CovarianceResult {
  CovarianceOutcome outcome = CovarianceOutcome::Done;
  std::string message;  // CentreFailed: what the user is told (style 48)
};

// Runs the calculation on the current ParValue and ParStep (copied into
// CovValues and CovSteps): the free list, the centre, the constant, the
// grids. Sets CovMethod, GridFactor, NumFormat (numerical), CovConstant and
// OptimisticSEs as the dialogue did. Reaches the model through the one
// evaluation sequence; writes no window. A given constant must be a positive
// number whose reciprocal is finite (rt::PreconditionError otherwise).
CovarianceResult Covariance_Run(App& app, const CovarianceOptions& options,
                                const CovarianceCallbacks& callbacks);

// Sizes the covariance work arrays for the current NPar (only those too small).
void Size_CovarianceWork(modOstrivel& fw);

}  // namespace ostrivel
