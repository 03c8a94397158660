#pragma once
// The Hessian grids of the covariance run: the objective on a symmetric
// stencil around the centre (two points along each free parameter's axis,
// two along the diagonal of each pair, at f times the steps), and the
// Hessian of the objective by second central differences.
#include <cstdint>
#include <string>

#include "evaluation/covariance_core.h"
#include "framework/app.h"

namespace ostrivel {

enum class GridOutcome {
  Done,    // every point evaluated; GridValues hold them
  Quit,    // the user quit the grid at a stop request
  Failed,  // the model gave no usable value at a point (the pane says which)
};

// Evaluates grid g of G with factor f around CovValues (steps CovSteps, free
// list NCovPar / ParToFree, centre objective ObjValue): fills
// GridValues(a, b, s), gives the progress to the callbacks (the pane's text
// to report, the point and the time remaining to status panels 1 and 2),
// polls the interrupt after each point (quitGrid then asks), and returns the
// mean and the standard deviation of the objective over the grid's points
// and the centre. A quit or failed grid sets GridQuit to "true", mean and
// standard deviation to -1 and the grid's results block CovResults(., ., g)
// to -1.
GridOutcome Evaluate_HessianGrid(App& app, double f, double& mean, double& sd, int g, int G,
                                 const CovarianceCallbacks& callbacks);
// The same with the windows' callbacks (Covariance_WindowCallbacks: the
// covariance pane, status panels of the main window, the stop button).
GridOutcome Evaluate_HessianGrid(App& app, double f, double& mean, double& sd, int g, int G);

// HessianMatrix(1..NAdj, 1..NAdj) from GridValues for factor f. False when
// an element is not a finite number (the differences overflowed).
bool Build_Hessian(modOstrivel& fw, double f);

// The time text "M:SS" of R seconds (R a whole number of seconds).
std::string Remaining_TimeText(double R);

// The evaluation of the objective at one covariance point (the evaluation
// sequence on the full vector X, task code 1, FunctionCalls unchanged): the
// fuse groups applied to X, the model, and the prior penalty of X added when
// priors are on. modelPart, when given, receives the model's objective alone.
// A run-time error of the model reaches the caller; a result that is not a
// finite number raises rt::OverflowError.
double Evaluate_CovPoint(App& app, rt::Array<double>& X, double* modelPart = nullptr);

}  // namespace ostrivel
