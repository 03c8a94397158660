#pragma once
// The outputs of the single-parameter evaluations: the table text of an
// evaluated profile (maximum likelihood or Bayesian posterior), its windows'
// saves, and the grid file of a two-parameter Bayesian evaluation.
#include <cstdint>
#include <string>

#include "framework/app.h"

namespace ostrivel {

inline constexpr const char* kMLTableTitle = "Maximum-likelihood confidence distribution data";
inline constexpr const char* kPosteriorTableTitle = "Bayesian posterior distribution data";

// The table of points 1..NProfilePoints of the profile arrays under `title`,
// with the five summary lines; sets NumFormat to "0.0000E+000   ".
std::string Build_EvalTable(modOstrivel& fw, const std::string& title, double ExpectedValue,
                            double ProfiledEstimate, double EstimateDiff, double EstimatedSE);

// The table into ReportText and into frmMaxLike / frmBayesian (shown).
void Show_MLConfidenceTable(App& app, double& ExpectedValue, double& ProfiledEstimate,
                            double& EstimateDiff, double& EstimatedSE);
void Show_PosteriorTable(App& app, double& ExpectedValue, double& ProfiledEstimate,
                         double& EstimateDiff, double& EstimatedSE);

// The grid file's lines: a header naming the two parameters, the column
// line, then x(i), y(j), z(i, j) for i = 1..nProfile (outer), j = 1..nGrid.
// Raises rt::FileError when the file cannot be written.
void Write_GridFile(const std::string& path, int16_t EvaluatedPar, int16_t IntegratedPar,
                    const rt::Array<double>& XCoords, const rt::Array<double>& YCoords,
                    const rt::Array2<double>& ProbDensity, long nProfile, long nGrid);

// Asks for a name (".grd") and writes the grid of the last Bayesian
// evaluation (ProfiledPar against AdjMap(1), NProfilePoints x NGridPoints).
// Cancel writes nothing; a file that cannot be written is reported.
void Save_GridFile(App& app, rt::Array<double>& XCoords, rt::Array<double>& YCoords,
                   rt::Array2<double>& ProbDensity);

// What a table window's save button does: asks for a name with the dialog
// described, puts the save header in front of the pane's text and writes the
// whole text. Cancel ends quietly; any other failure is reported with the
// path and the reason (`what` names the data in that message).
struct TableSave {
  std::string dialogTitle, filterName, extension, what, failTitle;
};
void Save_TableText(App& app, rt::Control& pane, const TableSave& how);

}  // namespace ostrivel
