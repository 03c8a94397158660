#pragma once
// The single-model results summary's computation: the criteria and effective
// sample sizes, the summary text, the per-record listing, the survival
// probabilities, the goodness-of-fit randomisation test and the result plot
// tables. None of it knows a window: the summary service (the dialogue) and
// the summary window render what these routines work out.
//
// Everything here reads the best-so-far copies of the likelihood (the fit
// that gave BestObjective) and the data the reader left.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/likelihood/likelihood.h"
#include "model/modTALIV.h"
#include "platform/runtime/random.h"
#include "platform/runtime/rarray.h"

namespace ostrivel {

// ---------------------------------------------------------------- criteria
// K: the parameters 1 To NPar whose step is not 0.
int16_t Count_FreeParameters(const rt::Array<double>& ParStep, int16_t NPar);
// AICc = objective + 2 K n / (n - K - 1), formed in double; nullopt when
// n - K - 1 < 1 (too few degrees of freedom).
std::optional<double> Calc_AICc(double objective, long K, long n);

// Whether visit v of brood b in year y was evaluated by the likelihood of the
// best fit: it has a prediction, its own count is not missing and the count
// at the previous visit is at least 1. The effective sample sizes and the
// goodness-of-fit sums take exactly these visits, so that the observed
// deviance sum is -2 ln L of the best fit.
bool Visit_Evaluated(const modTALIV& m, long b, long v, long y);

// K and OrigDeviance (NFreePar, OrigDeviance); AICc (AICcDefined, AICcValue)
// for NObs; the effective sample sizes and ListingRow.
void Calc_FreeParameters(modTALIV& m, const rt::Array<double>& ParStep, int16_t NPar);
void Calc_SummaryAICc(modTALIV& m, long NObs);
void Calc_EffectiveSampleSizes(modTALIV& m);

// ---------------------------------------------------------------- summary text
struct SummaryFiles {
  std::string DataFileName, AlgFileName, PriorsFileName;
};
// The results summary text (lines end in CR LF; it ends with an empty line).
// Sets TotalObservations.
std::string Results_Summary_Text(modTALIV& m, const SummaryFiles& files, int16_t NPar,
                                 const rt::Array<std::string>& ParDescription);

// ---------------------------------------------------------------- survival probabilities
// The brood's covariate-adjusted juvenile terms from the best-so-far values
// (BroodAlphaBR, BroodBetaBR, BroodAlphaBC, BroodBetaBC), each capped as the
// likelihood caps it. False when a non-zero coefficient meets a missing value
// (E[brood size@hatch], hatch day or a covariate of -999): the brood has no
// terms, and its survival entries stay missing.
bool Best_BroodTerms(modTALIV& m, long b, long y);

// Progress text of the survival procedures (panel 2 of the status bar; ""
// clears it).
using ProgressText = std::function<void(const std::string&)>;
// One-day and next-visit survival of every juvenile visit below FledgeAge of
// the broods of known age.
void Calc_PSurvive1Day(LikelihoodState s, const ProgressText& progress);
// Survival from each juvenile visit's age, and from hatch, to age D.
void Calc_PFledge(LikelihoodState s, int16_t D, const ProgressText& progress);

// ---------------------------------------------------------------- listing
enum class ListingForm { A, B };
// The introduction and notes (with the covariate note), and the header.
std::string Listing_Introduction(const modTALIV& m, ListingForm form);
std::string Listing_Header(const modTALIV& m, ListingForm form);
// The line of visit slot v of brood b in year y (with its CR LF); record is
// its running number. A visit slot without a visit gives "".
std::string Listing_Line(const modTALIV& m, ListingForm form, long b, long v, long y,
                         long record);
// A number's text right-justified in a field of width characters; a text too
// wide for the field becomes width "#" marks when it is a number (a number
// cut to its leftmost characters would show a wrong magnitude), and keeps its
// leftmost characters otherwise.
std::string Listing_Field(const std::string& text, long width);

// ---------------------------------------------------------------- goodness of fit
// The count draw of the simulation: one count for a visit given the number N
// at risk at the previous visit and the expectations; adds (1 - p) / p to
// pearson and -2 ln p to deviance, p the model probability of the count
// drawn, and writes the count drawn.
using CountDraw = std::function<void(
    int16_t brood, int16_t visit, int16_t year, int16_t N, double predRandom, double predCorr,
    double& pearson, double& deviance, int16_t& drawn, double hatchedRandom, double hatchedCorr,
    double termA, double termB, double termC, double termD)>;

// The Pearson term (1 - L) / L of a deviance D, L = exp(-D / 2).
double Pearson_Term(double D);

// One statistic of the test, from the observed sum and the simulated sums.
struct GofStatistic {
  long n = 0;
  double observed = 0, mean = 0, min = 1E+100, max = 0;
  std::optional<double> sd;  // undefined when the simulated sums do not vary
  double p = 0, pSE = 0;
  std::optional<double> chat, chatSE;  // uncalculated without an SD or a positive mean
};
GofStatistic GOF_Statistic(double observed, const std::vector<double>& simulated);
// The observed sums over the evaluated visits.
void GOF_Observed(const modTALIV& m, double& pearson, double& deviance);
// The report block (it follows the summary text directly; ends with its
// last line's CR LF).
std::string GOF_Report(const GofStatistic& pearson, const GofStatistic& deviance);

struct GofResult {
  GofStatistic pearson, deviance;
};
// What the randomisation test needs of its surroundings.
struct GofRun {
  CountDraw draw;
  std::function<void(const std::string&)> status;  // panel 1 of the status bar
  std::function<void()> yield;
  std::function<bool()> aborted;  // read after each visit slot's yield
};
// Draws every evaluated visit's count n times from the fitted model
// (conditioned on the observed count at the previous visit) and sums the
// Pearson terms and deviances of each randomisation; nullopt when aborted.
// Re-seeds the generator first.
std::optional<GofResult> Run_GOF_Randomization(const modTALIV& m, rt::Random& random, long n,
                                               const GofRun& run);

// ---------------------------------------------------------------- plot tables
// One page of the XY plot window: the table (column 0 To NPlotVars, row 0 To
// rows; 1E-100 = no value), names and suggested ranges by column.
struct PlotPage {
  rt::Array2<double> table;
  rt::Array<double> lower, upper;
  rt::Array<std::string> names;
  double NPlotVars = 0;
  std::string title = "Data Record";
  std::string pageText;
  double xLow = 1, xHigh = 1;
  long rows = 0;
};
inline constexpr double kPlotMissing = 1E-100;
// The page of brood b of year y.
PlotPage Record_Series(const modTALIV& m, long b, long y);
// The page of a year, or of every year together (year 0). A page of more than
// 32767 rows is refused: nullopt.
std::optional<PlotPage> Summary_Series(const modTALIV& m, long year);

}  // namespace ostrivel
