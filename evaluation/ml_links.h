#pragma once
// What the maximum-likelihood evaluation takes from its neighbours, in one
// place: the covariance constant and the distribution plot.
#include "evaluation/ml_evaluation.h"
#include "framework/app.h"

namespace ostrivel {

// The covariance constant question (CovConstant := 1/c for the c typed).
bool ML_EnterCovConstant(App& app);
// The distribution plot of the integrated profile; returns when it is closed.
void ML_ShowDistPlot(App& app, MLEvaluation& ml);

}  // namespace ostrivel
