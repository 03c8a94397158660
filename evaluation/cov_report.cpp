/*
 * Turns a grid's Hessian into covariance results and lays out the three grids' results as the
 * covariance report text. Invert_Hessian first fills the grid's block of CovResults with -1. It
 * then tests positive definiteness with a Cholesky decomposition, inverts, scales by CovConstant,
 * and stores the determinant, the product of variances, the standard errors and the covariances.
 * CovReport_Text reads those blocks for grids 1 to 3, so each grid must have gone through
 * Invert_Hessian or still hold -1. Cells without a value print as -1, and
 * Report_CovarianceFileFailure shows a write error through the shared message fields.
 */
#include "evaluation/cov_report.h"

#include <cmath>
#include <variant>

#include "framework/cov_file.h"
#include "framework/numeric.h"
#include "numerics/matrix.h"
#include "platform/runtime/format.h"

namespace ostrivel {

namespace {

constexpr const char* kE = kCovReportFormat;
constexpr const char* kFixed = "#####0.0000000";
constexpr const char* kProb = "#0.0000";
const std::string kCrLf = rt::vbCrLf;

std::string Plain(long n) { return std::to_string(n); }
// Every cell is right-justified to a fixed width because the covariance file is read back at fixed
// lines and columns; changing a width or a format moves what the reader picks up.
std::string E(double x, int width) { return RJust(rt::Format(x, kE), width); }
std::string Fixed(double x, int width) { return RJust(rt::Format(x, kFixed), width); }

// A probability cell: the p-value, or -1 when the standard error is missing.
std::string Probability(double x, double se, double shift, int width) {
  // A missing standard error is stored as -1, so the cell repeats that value instead of dividing
  // by it.
  if (se == -1) return RJust(rt::Format(-1.0, kProb), width);
  // z = |x - shift| / se, narrowed to float for TwoTailPValue; e.g. x = 0.5 and se = 0.25 give z =
  // 2 against 0 and z = 2 against 1.
  const PValue p = TwoTailPValue(static_cast<float>(std::fabs((x - shift) / se)));
  // TwoTailPValue may return text, which is kept verbatim; only a numeric result gets the
  // four-decimal format.
  if (const auto* text = std::get_if<std::string>(&p)) return RJust(*text, width);
  return RJust(rt::Format(std::get<double>(p), kProb), width);
}

void Append_Diagnostic(const std::function<void(const std::string&)>& report,
                       int16_t failedPar) {
  // With no report sink the diagnostic is dropped; the grid still keeps -1 in its results.
  if (!report) return;
  report(
      std::string("Sorry, this Hessian matrix is not positive-definite; a valid covariance matrix "
                  "cannot be created.") +
          kCrLf + kCrLf +
          "Possible reasons: (1) you're not at a tight enough global minimum, or you're at a "
          "local minimum" +
          kCrLf +
          "                  (2) your model contains statistically dead parameters, i.e., the "
          "-ln[L] versus a parameter is flat" +
          kCrLf +
          "                  (3) there is at least one parameter pair that is very highly "
          "correlated (e.g., ABS(rho) > 0.99)" +
          kCrLf +
          "                  (4) the likelihood profile is dramatically asymmetrical, perhaps due "
          "to a penalty function" +
          kCrLf +
          "It might help you to know that the test for positive-definitiveness failed at "
          "parameter # " +
          Plain(failedPar) + kCrLf + kCrLf);
}

}  // namespace

void Invert_Hessian(modOstrivel& fw, const std::function<void(const std::string&)>& report,
                    const std::function<void()>& yield) {
  auto Report = [&report](const std::string& text) {
    if (report) report(text);
  };
  const int g = fw.CurrentGrid;
  const long n = fw.NCovPar;
  // The grid's whole block, row 0 and column 0 included, is reset to -1 first, so every early
  // return below leaves the grid marked as failed rather than holding an earlier run's values.
  for (long i = 0; i <= n; ++i)
    for (long j = 0; j <= n; ++j) fw.CovResults(i, j, g) = -1;

  // The work arrays are resized only when they are too small for n free parameters.
  if (fw.CholeskyWork.UBound(1) < n || fw.CholeskyWork.UBound(2) < n)
    fw.CholeskyWork.ReDim(0, n, 0, n);
  if (fw.CholeskyDiag.UBound() < n) fw.CholeskyDiag.ReDim(0, n);
  // Decompose_Cholesky returns 0 on success, otherwise the free-parameter row where the test
  // failed; FreeToPar turns that row into the parameter number named in the diagnostic.
  if (const long row = Decompose_Cholesky(fw.HessianMatrix, n, fw.CholeskyWork, fw.CholeskyDiag)) {
    Append_Diagnostic(report, fw.FreeToPar(row));
    return;
  }

  Report("Now inverting Hessian matrix #" + Plain(g) + kCrLf);
  if (fw.InverseWork.UBound(1) < n || fw.InverseWork.UBound(2) < n)
    fw.InverseWork.ReDim(0, n, 0, n);
  LUFactors lu;
  lu.Size(n);
  // From here on HessianMatrix itself is read as the inverse: the scaling and the stored
  // covariances come from it, not from InverseWork.
  const LUResult r =
      Invert_Matrix(fw.HessianMatrix, n, lu, fw.InverseWork, [&yield] {
        if (yield) yield();
      });
  // The covariance matrix; an inverse beyond the range of a double gives no
  // results for this grid, as a Hessian that is not positive-definite.
  bool finite = !r.Failed();
  // Each element is multiplied by CovConstant in place; the outer test stops after the row in
  // which a non-finite value appears, and the grid is then abandoned.
  for (long i = 1; i <= n && finite; ++i)
    for (long j = 1; j <= n; ++j) {
      fw.HessianMatrix(i, j) = fw.HessianMatrix(i, j) * fw.CovConstant;
      if (!std::isfinite(fw.HessianMatrix(i, j))) finite = false;
    }
  if (!finite) {
    // An inversion failure names the row it reports; an overflow after a successful inversion
    // names free parameter 1.
    Append_Diagnostic(report, fw.FreeToPar(r.Failed() ? r.row : 1));
    return;
  }

  // The determinant is CovConstant raised to NAdj, times lu.LUParity; a value beyond double range
  // becomes -1, like any failed cell.
  double d = std::pow(fw.CovConstant, static_cast<double>(fw.NAdj)) * lu.LUParity;
  if (!std::isfinite(d)) d = -1;
  Report("Determinant of covariance matrix: " + rt::Format(d, kE) + kCrLf + kCrLf);
  double p = 1;
  for (long i = 1; i <= n; ++i) {
    const double v = fw.HessianMatrix(i, i);
    // A standard error carries the sign of its variance (the square root of |v|, negated when v <
    // 0), and a zero variance leaves -1 in place; e.g. v = -4 stores -2.
    if (v != 0) fw.CovResults(0, i, g) = (v > 0 ? 1 : -1) * std::sqrt(std::fabs(v));
    // p, the product of all the variances, is the divisor for the correlation-matrix determinant
    // in the report.
    p = p * v;
  }
  if (!std::isfinite(p)) p = -1;
  // The grid's block holds the determinant at (0,0), the product of variances at (1,0), standard
  // errors at (0,i) and covariances at (i,j) for i, j >= 1.
  fw.CovResults(0, 0, g) = d;
  fw.CovResults(1, 0, g) = p;
  // Both triangles are written on each pass; for i < j the later pass (j, i) wins, so both cells
  // end up holding HessianMatrix(j, i) and the stored block is symmetric.
  for (long i = 1; i <= n; ++i)
    for (long j = 1; j <= n; ++j) {
      fw.CovResults(i, j, g) = fw.HessianMatrix(i, j);
      fw.CovResults(j, i, g) = fw.HessianMatrix(i, j);
    }
}

std::string CovReport_Text(const modOstrivel& fw, const std::function<void()>& yield) {
  auto Yield = [&] {
    if (yield) yield();
  };
  // Any method other than "A", an empty one included, is reported as numerical.
  const bool numerical = fw.CovMethod != "A";
  const long n = fw.NCovPar;
  std::string r;
  auto Line = [&r](const std::string& s) { r += s + kCrLf; };

  Line(std::string(cov_file::kTitleStart) + (numerical ? "numerically" : "analytically") + " calculated covariances:");
  Line("");
  // The parameter lines cover all NPar parameters, fixed ones included, while the tables below
  // list only the NCovPar free ones, by parameter number.
  for (long p = 1; p <= fw.NPar; ++p)
    Line(cov_file::ParameterLineStart(p, fw.CovValues(p)) + E(fw.CovSteps(p), 16) + " " + RJust(fw.ParFuse(p), 3) + "  " + fw.ParDescription(p));
  Line("");
  Line(numerical ? "Reliable numerical covariance results should be similar among three grids "
                   "with quite different grid factors"
                 : "Analytical covariance results are redundant for all grids; likelihood "
                   "function value summary is meaningless");
  Line("");
  Line("Covariance constant: " + rt::NumText(1 / fw.CovConstant));
  Line("");
  Line("                               Grid #1           Grid #2           Grid #3");
  Line("");
  Line("Factors:              1) " + E(fw.GridFactor(1), 13) + "  2) " + E(fw.GridFactor(2), 13) +
       "  3) " + E(fw.GridFactor(3), 13));
  Line("");
  Line("Likelihood function value summary:");
  std::string mean = "   Mean:            ", sd = "   Std Dev:         ",
              cv = "   Coef of Var:     ";
  for (int g = 1; g <= 3; ++g) {
    if (numerical) {
      // Means and standard deviations are divided by CovConstant; the coefficient of variation is
      // the unscaled ratio, since the constant cancels.
      mean += E(fw.GridMean(g) / fw.CovConstant, 18);
      sd += E(fw.GridSD(g) / fw.CovConstant, 18);
      // A mean of exactly 0 has no coefficient of variation.
      cv += Fixed(fw.GridMean(g) == 0 ? -1 : std::fabs(fw.GridSD(g) / fw.GridMean(g)), 18);
    } else {
      // Analytical results do not depend on a grid, so each column repeats the objective value,
      // with -1 for the spread.
      mean += E(fw.ObjValue / fw.CovConstant, 18);
      sd += E(-1, 18);
      cv += Fixed(-1, 18);
    }
  }
  Line(mean);
  Line(sd);
  Line(cv);
  Line("");

  Line(cov_file::kSEHeader);
  for (long i = 1; i <= n; ++i) {
    // Standard errors come from row 0 of each grid's block; StandardErrorLine places them where
    // the model averaging reads them back.
    Line(cov_file::StandardErrorLine(fw.FreeToPar(i), fw.CovResults(0, i, 1),
                                     fw.CovResults(0, i, 2), fw.CovResults(0, i, 3)));
    Yield();
  }
  Line("");
  Line("Par#               Probabilities that the estimates do not differ from 0, then 1");
  for (long i = 1; i <= n; ++i) {
    std::string row = RJust(fw.FreeToPar(i), 3) + std::string(17, ' ');
    const double x = fw.CovValues(fw.FreeToPar(i));
    for (int g = 1; g <= 3; ++g) {
      const double se = fw.CovResults(0, i, g);
      // Each grid adds two p-values: the estimate against 0 (width 10), then against 1 (width 8).
      row += Probability(x, se, 0, 10) + Probability(x, se, 1, 8);
    }
    Line(row);
    Yield();
  }
  // Conditional SEs get only a note, with no correlation or covariance tables.
  if (fw.OptimisticSEs) {
    Line("");
    Line("Note: The above SE estimates are optimistic (under-estimated) conditional estimates");
  } else {
    Line("");
    Line("Par#,Par#                                   Correlations");
    for (long i = 1; i <= n - 1; ++i) {
      for (long j = i + 1; j <= n; ++j) {
        std::string row = RJust(fw.FreeToPar(i), 3) + RJust(fw.FreeToPar(j), 5);
        for (int g = 1; g <= 3; ++g) {
          const double product = fw.CovResults(0, i, g) * fw.CovResults(0, j, g);
          // rho = cov / (se_i * se_j); e.g. cov 0.5 with SEs 1 and 2 gives 0.25. A zero product
          // prints -1, and a failed grid gives (-1)(-1) = 1, so it also prints -1.
          const double rho = product == 0 ? -1 : fw.CovResults(i, j, g) / product;
          // The first grid's column is wider so that each row's values line up under the grid
          // headings.
          row += Fixed(rho, g == 1 ? 30 : 18);
        }
        Line(row);
        Yield();
      }
      Yield();
    }
    Line("");
    Line("Par#,Par#                                   Covariances");
    for (long i = 1; i <= n; ++i) {
      // The upper triangle is listed with its diagonal, so variances appear here too.
      for (long j = i; j <= n; ++j) {
        std::string row = RJust(fw.FreeToPar(i), 3) + RJust(fw.FreeToPar(j), 5);
        for (int g = 1; g <= 3; ++g) row += E(fw.CovResults(i, j, g), g == 1 ? 30 : 18);
        Line(row);
        Yield();
      }
      Yield();
    }
  }
  Line("");
  Line("                                            Determinants");
  std::string cov = "Covariance Matrix:  ", cor = "Correlation Matrix: ";
  for (int g = 1; g <= 3; ++g) {
    cov += E(fw.CovResults(0, 0, g), 18);
    const double p = fw.CovResults(1, 0, g);
    // The correlation determinant is the covariance determinant over the product of variances;
    // e.g. d = 18 and p = 36 give 0.5. A zero or -1 product prints -1.
    cor += E(p == 0 || p == -1 ? -1 : fw.CovResults(0, 0, g) / p, 18);
  }
  Line(cov);
  Line(cor);
  return r;
}

void Report_CovarianceFileFailure(App& app, const std::string& path, const std::string& reason) {
  auto& fw = app.fw;
  // The shared MsgText, MsgTitle and MsgStyle fields must be filled before ShowMsg reads them.
  fw.MsgText = "The covariance results could not be saved in " + path + rt::vbCrLf + rt::vbCrLf +
               reason;
  fw.MsgTitle = "Save covariance data in...";
  fw.MsgStyle = 48;
  app.ShowMsg();
}

}  // namespace ostrivel
