#pragma once
// The nest survival model's likelihood: the objective evaluation (MODEL task 1
// and above) and the routines it is built from. The simulator and the results
// summary call the survival and probability routines too.
//
// Only the objective evaluation, the model's entry from the framework, takes
// the application; the routines below it take the model module, the mode
// flags they read, the ports they yield through and the model's messages.
#include <cstdint>
#include <string>

#include "framework/app.h"
#include "framework/model_messages.h"
#include "model/modTALIV.h"
#include "platform/runtime/ports.h"

namespace ostrivel {

// The framework's mode flags that the likelihood reads.
struct LikelihoodOptions {
  bool OneFunctionRunning = false;  // the main menu's one function call is running
  bool InBootstrap = false;         // the parametric bootstrap is running
};

// What the likelihood's routines read and write.
struct LikelihoodState {
  modTALIV& m;
  LikelihoodOptions options;
  rt::Ports& ports;          // yields
  ModelMessages& messages;  // the model's messages to the user
};

// The options as the framework's state sets them.
LikelihoodOptions Likelihood_Options(const modOstrivel& fw);

// Shows the model's message (ModelMsgTitle, ModelMsgPrompt, ModelMsgStyle
// set here; ModelMsgAnswer receives the answer): the likelihood's one place
// that talks to the user.
int Show_ModelMessage(LikelihoodState s, const std::string& title, const std::string& prompt,
                      int style);

// ---------------------------------------------------------------- objective
// -2 ln L of the nest-visit data plus Penalty at the vector P (rewritten in
// place), with the best-so-far copies. NF = 1 is the first or one-off call.
void Evaluate_Model(App& app, double& Objective, rt::Array<double>& P, rt::Array<double>& ParStep,
                    rt::Array<std::string>& ParDescription, rt::Array<std::string>& ParFuse,
                    int16_t& NPar, int32_t& NF, int32_t& NResiduals, int32_t& NObs);

// The flat vector into the model's named parameters, repairing values in place
// and pricing out-of-range values in Penalty. An age at laying or at fledging
// outside the Integer range raises rt::OverflowError.
void Unpack_Parameters(modTALIV& m, int16_t& NPar, rt::Array<double>& P,
                       rt::Array<double>& ParStep);

// ---------------------------------------------------------------- survival
// Expected survivors from age t1 to t2 of n alive at t1, under random (ER),
// correlated (EC) and mixed (E) mortality, and the correlated weight w at t1.
// Floors E at 1E-08 with a penalty; any arithmetic failure ends in the error
// exit: ER = EC = E = -999, w = 0, Penalty unchanged. Never throws.
void Calc_IntervalSurvival(LikelihoodState s, double aR, double bR, double aC, double bC,
                           double t1, double t2, double c, double f, double& w, double n,
                           double& ER, double& EC, double& E);

// Variance of a count distribution p(0..n).
void Calc_CountVariance(int16_t n, const rt::Array<double>& p, double& variance);

// ---------------------------------------------------------------- count probabilities
// The probability P of K of N. The clamps change the caller's p, E and Theta.
// A count K outside 0..N has probability 0. Counts whose N + 1 does not fit an
// Integer raise rt::OverflowError.
void Calc_Binomial_Prob(int16_t N, int16_t K, double& p, double& P);
void Calc_BetaBinomial_Prob(int16_t N, int16_t K, double& E, double& P, double& Theta);
// The probabilities of 0..N survivors of N under one kind of mortality with
// expectation E into P[0..N]: binomial (p = E / N) for one trial, code 1 or
// Theta <= 1E-06 (a Theta of exactly 1 taken as 0.999999), else
// beta-binomial; each entry Calc_Binomial_Prob's or Calc_BetaBinomial_Prob's
// up to 100 trials, beyond that formed from its neighbour by their ratio, in
// time linear in N (the same to within about 1E-9 of each value; entries
// below 1E-17 of the largest are 0). A value that is no number raises rt::RuntimeError; N < 1
// breaks the precondition: rt::InvalidCallError.
void Count_Distribution(int16_t code, double Theta, int16_t N, double E, double* P);
// One interval under one kind of mortality (code 1 binomial, 2 beta-binomial).
// N < 1 breaks its precondition: rt::InvalidCallError.
void Calc_Random_Probs(int16_t code, double& Theta, int16_t N, int16_t K, double& E,
                       double& variance, double& P);
// The outcome distribution (0..N) of an interval spanning hatch, with its sum
// check (a message box when the sum is off 1). Beyond 100 trials each stage's
// distributions are formed as Count_Distribution forms them, in time N times
// the width of the juvenile stage's distributions instead of N squared. N < 1 or E1 <= 0 breaks its
// preconditions: rt::InvalidCallError. True when it showed the message
// (kPoorAccuracy).
bool Calc_Probs_and_Theta(LikelihoodState s, int16_t code, int16_t N, double& Theta1,
                          double& Theta2, double& variance, double E1, double E2,
                          rt::Array<double>& vec);
// The sum check's message, as Calc_Probs_and_Theta shows it.
void Show_PoorAccuracy(LikelihoodState s);
// Entry K of that distribution alone (0 outside 0..N), equal to the whole
// distribution's entry to the last bit up to 100 trials (beyond, to within
// about 1E-9 of its value); no sum check. The same preconditions. Every
// evaluation charges an interval spanning hatch this entry, whatever its
// task code; the whole distribution serves the sum check alone.
double Span_Probability(int16_t code, int16_t N, int16_t K, double Theta1, double Theta2,
                        double E1, double E2);

// An overdispersion attenuated over an age: theta0 x exp(-v x (age - origin)).
// For a visit of unknown age (-999) the formula still runs on -999; since
// every overdispersion of 1 or more gives the same probabilities (the
// beta-binomial holds it below 1), the result is held at 1 there, which also
// keeps an exponential beyond its range from arising. For a known age the
// run time's rules hold: an exponential out of range is an overflow error.
double Attenuated(double theta0, double v, double age, double origin);

// ---------------------------------------------------------------- brood preparation
// The linear predictor of a juvenile term on the brood's values: with
// builtIn (ages known), the terms of E[brood size@hatch] (x1) and the hatch
// day (x2) themselves come first; their interactions are always there.
// cov[k] is covariate k of the brood, k = 1 To nCov. The capped term built
// on it: Brood_Term (model/likelihood/passes.h).
double LinearPredictor(const rt::Array<double>& V, const rt::Array2<double>& Vx, double x1,
                       double x2, const double* cov, long nCov, bool builtIn);
void Prep_Broods(LikelihoodState s);
void Prep_Clutch_KnownAge(LikelihoodState s, int16_t& year, int16_t& brood);
void Prep_Clutch_UnknownAge(LikelihoodState s, int16_t& year, int16_t& brood);
void Prep_Brood_KnownAge(LikelihoodState s, int16_t& year, int16_t& brood);
void Prep_Brood_UnknownAge(LikelihoodState s, int16_t& year, int16_t& brood);

// ---------------------------------------------------------------- visit pairs
// A minimiser's call's visit pairs class by class (the rule:
// model/likelihood/interval_plan.h): true, with -2 ln P of every evaluated
// visit added to Objective (the same sum, bit for bit, as Do_Likelihoods
// after Prep_Broods), the individuals at risk and the prediction counts
// set, when the plan allows it and no penalty is charged. The working
// series are then behind (see Form_LikelihoodSeries). False, with nothing
// changed but the passes' own working values, otherwise.
bool ClassWise_Likelihoods(LikelihoodState s, double& Objective);
// Readies the class-wise pass's threads for the plan just made: as many as
// the caches' setting allows, where the plan has the work to share (see
// class_pass.cpp), with their workspaces (all their room taken here).
void Ready_ClassPass(modTALIV& m);
// Where the parameters give the broods juvenile terms of their own, makes
// the plan's grouping by term classes now (with the threads for it), so
// that the class-wise passes that follow take no memory.
void Ready_TermClasses(modTALIV& m);
// Brings the working per-visit and per-brood series, and the figures of the
// last visit the passes leave in the module, to what the last evaluation
// gives them (after a class-wise pass they are an earlier evaluation's):
// what a reader of the working series calls first. Yields nothing.
void Form_LikelihoodSeries(LikelihoodState s);
// The same through the application.
void Form_LikelihoodSeries(App& app);
// Brings the best-so-far per-visit and per-brood series (BestVisitPred and
// the rest, the deviance and Pearson ranges) to the best so far: a new best
// of a minimiser's call keeps only its objective and parameter values, and
// its series are formed here, by the passes at its parameters, when first
// asked for (the same bits as passes at the best itself). Every reader of
// those series calls it first; it leaves the working parameters and the
// evaluation's figures as they were. Yields nothing.
void Form_BestSeries(LikelihoodState s);
void Form_BestSeries(App& app);

// Adds -2 ln P of every evaluated visit to Objective; NF = 1 enables the
// accuracy check of the intervals spanning hatch and builds their whole
// outcome distributions, which the checks read; a minimiser's call (NF > 1)
// forms only each distribution's entry at the observed count.
void Do_Likelihoods(LikelihoodState s, double& Objective, int32_t& NF);
// The accuracy check of an interval spanning hatch: a message when the sum s
// of its outcome distribution lies outside [0.999999, 1.000001] and is not 0.
void Check_SpanSum(LikelihoodState state, double s);

}  // namespace ostrivel
