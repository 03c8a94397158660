#pragma once
// The covariance results of each grid and the covariance report. The report,
// saved with its save header, is the covariance file (".cov") that the model
// averaging reads back at fixed lines and columns; the places read back are
// described once, for writer and reader, in framework/cov_file.h.
#include <functional>
#include <string>

#include "framework/app.h"

namespace ostrivel {

// Tests the Hessian of grid CurrentGrid (HessianMatrix, NCovPar free
// parameters) and, when it is positive definite, inverts it into the
// covariance matrix (times CovConstant) and stores standard errors,
// covariances and determinants in CovResults(., ., CurrentGrid); a grid that
// fails keeps -1 in its whole results block. Progress and diagnostics go to
// `report`, the inversion yields through `yield` (either may be empty). The
// covariance pane's version is in evaluation/frmCovData.h.
void Invert_Hessian(modOstrivel& fw, const std::function<void(const std::string&)>& report,
                    const std::function<void()>& yield);

// The report's number format (NumFormat while the report is collated).
inline constexpr const char* kCovReportFormat = "0.0000000E+00";

// The report of the three grids' results, line by line; `yield` is called
// once per table row.
std::string CovReport_Text(const modOstrivel& fw, const std::function<void()>& yield = {});

// Tells the user that the covariance file `path` could not be written, and
// why (its writer is cov_file::Write, framework/cov_file.h).
void Report_CovarianceFileFailure(App& app, const std::string& path, const std::string& reason);

}  // namespace ostrivel
