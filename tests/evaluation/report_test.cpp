// The covariance results of a grid and the covariance report: the golden
// report, its widths, the columns the model averaging reads back, the
// optimistic note, failed grids, and the inversion's stored results.
#include <cmath>
#include <fstream>
#include <sstream>

#include "cov_fixture.h"
#include "framework/cov_file.h"
#include "platform/runtime/convert.h"

namespace ostrivel::testing {
namespace {

class ReportTest : public CovFixture {
 protected:
  // Twelve parameters, 3, 7 and 12 free (7 leads fuse group "B" with 9);
  // grids 1 and 3 computed, grid 2 failed.
  void TwelveParameters() {
    std::vector<double> values(12), steps(12, 0);
    for (int i = 0; i < 12; ++i) values[static_cast<std::size_t>(i)] = 0.25 * (i + 1) - 1;
    values[2] = 0.5;
    values[6] = -0.000125;
    values[11] = 1.1;
    steps[2] = 0.05;
    steps[6] = 0.001;
    steps[11] = 0.01;
    std::vector<std::string> fuses(12, "~~");
    fuses[6] = fuses[8] = "B";
    Parameters(values, steps, fuses);
    app.fw.ParDescription(12) = "Last one (with its own words)";
    Centre(2);
    auto& fw = app.fw;
    fw.CovMethod = "N";
    fw.GridFactor(1) = 1;
    fw.GridFactor(2) = 0.1;
    fw.GridFactor(3) = 0.01;
    fw.ObjValue = 100;
    fw.GridMean(1) = 104;
    fw.GridSD(1) = 2.5;
    fw.GridMean(2) = -1;
    fw.GridSD(2) = -1;
    fw.GridMean(3) = 100.0004;
    fw.GridSD(3) = 0.02;
    fw.CovResults.Fill(-1);
    // Covariances of grids 1 and 3 (free indices 1..3).
    const double cov[2][3][3] = {
        {{0.0004, 0.00001, -0.0002}, {0.00001, 1e-8, 0}, {-0.0002, 0, 0.0025}},
        {{0.0009, 0.00002, -0.0003}, {0.00002, 4e-8, 1e-9}, {-0.0003, 1e-9, 0.0016}},
    };
    const int grids[2] = {1, 3};
    for (int k = 0; k < 2; ++k) {
      const int g = grids[k];
      double p = 1;
      for (long i = 1; i <= 3; ++i) {
        fw.CovResults(0, i, g) = std::sqrt(cov[k][i - 1][i - 1]);
        p *= cov[k][i - 1][i - 1];
        for (long j = 1; j <= 3; ++j) fw.CovResults(i, j, g) = cov[k][i - 1][j - 1];
      }
      fw.CovResults(1, 0, g) = p;
      fw.CovResults(0, 0, g) = p * 0.5;
    }
  }
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Checked by hand: 104 / 2 = 52, |2.5 / 104| = 0.0240385, a quit grid's -1
// mean and SD shown divided by the constant, t = 1.25 and 2 with 999 degrees
// of freedom give 0.2116 and 0.0458, t >= 20 gives "<0.0001", correlations
// and determinants from the covariances set below.
TEST_F(ReportTest, GoldenReport) {
  TwelveParameters();
  const std::string report = CovReport_Text(app.fw);
  const std::string expected =
      ReadFile(std::string(OSTRIVEL_FIXTURES) + "/evaluation/twelve_parameters.cov");
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(report, expected);
}

TEST_F(ReportTest, TableRowsHaveTheDocumentedWidth) {
  TwelveParameters();
  const std::vector<std::string> lines = Lines(CovReport_Text(app.fw));
  // Line 3 + NPar + 4 onward: from the grid heading to the last determinant,
  // every non-blank line but the headings of the tables is 74 wide.
  std::size_t first = 0;
  while (lines[first].find("Grid #1") == std::string::npos) ++first;
  std::size_t checked = 0;
  for (std::size_t k = first; k < lines.size(); ++k) {
    const std::string& l = lines[k];
    if (l.empty() || l.rfind("Par#", 0) == 0 || l == "Likelihood function value summary:" ||
        l.find("Determinants") != std::string::npos || l.rfind("Note:", 0) == 0)
      continue;
    EXPECT_EQ(l.size(), 74u) << k + 1 << ": " << l;
    ++checked;
  }
  // Heading, factors, 3 summary, 3 SE, 3 probability, 3 correlation, 6 covariance, 2 determinants.
  EXPECT_EQ(checked, 1u + 1 + 3 + 3 + 3 + 3 + 6 + 2);
  // The parameter lines: parameter 12 starts with a blank, 012, ")" and a
  // blank; 0.5 is 5.0000000E-01 in columns 8-20, column 7 blank.
  EXPECT_EQ(lines[2 + 11].substr(0, 6), " 012) ");
  EXPECT_EQ(lines[2 + 2].substr(6, 14), " 5.0000000E-01");
  EXPECT_EQ(lines[2 + 6].substr(6, 14), "-1.2500000E-04");
  EXPECT_EQ(lines[2 + 6].substr(36, 6), "   B  ");
}

// Saved with its header, the report gives the model averaging the estimates
// from lines 5 to 4 + NPar (columns 7-20) and the standard errors from line
// 20 + NPar on (parameter in columns 1-3, grid g in the 14 columns from
// 25 + 18 (g - 1)).
TEST_F(ReportTest, EstimatesAndStandardErrorsReadBackByLinesAndColumns) {
  for (bool optimistic : {false, true}) {
    SCOPED_TRACE(optimistic);
    TwelveParameters();
    app.fw.OptimisticSEs = optimistic;
    const std::vector<std::string> lines = Lines(
        "Originally saved with the file name: /tmp/x.cov\r\n\r\n" + CovReport_Text(app.fw));
    const long NPar = app.fw.NPar;
    for (long p = 1; p <= NPar; ++p) {
      const std::string field = lines[static_cast<std::size_t>(4 + p - 1)].substr(6, 14);
      EXPECT_NEAR(rt::Val(field), app.fw.CovValues(p), 1e-7 * std::fabs(app.fw.CovValues(p)))
          << p;
    }
    for (long i = 1; i <= app.fw.NCovPar; ++i) {
      const std::string& l = lines[static_cast<std::size_t>(20 + NPar + i - 2)];
      EXPECT_EQ(rt::Val(l.substr(0, 3)), app.fw.FreeToPar(i));
      for (int g = 1; g <= 3; ++g) {
        const double se = rt::Val(l.substr(static_cast<std::size_t>(24 + 18 * (g - 1)), 14));
        const double want = app.fw.CovResults(0, i, g);
        EXPECT_NEAR(se, want, 1e-7 * std::fabs(want)) << i << " " << g;
      }
    }
  }
}

// The reader of the model averaging takes back what the writer wrote, saved
// once or twice, with or without the pair tables: writer and reader share
// one description of the layout, and this keeps them together.
TEST_F(ReportTest, TheAveragingReaderReadsTheSavedReport) {
  for (bool optimistic : {false, true}) {
    for (int headers : {1, 2}) {
      SCOPED_TRACE(std::to_string(optimistic) + " " + std::to_string(headers));
      TwelveParameters();
      app.fw.OptimisticSEs = optimistic;
      std::string text = CovReport_Text(app.fw);
      for (int h = 0; h < headers; ++h)
        text = "Originally saved with the file name: /tmp/x.cov\r\n\r\n" + text;
      const cov_file::Estimates e = cov_file::Read(text, app.fw.NPar);
      for (long p = 1; p <= app.fw.NPar; ++p)
        EXPECT_NEAR(e.value[static_cast<std::size_t>(p)], app.fw.CovValues(p),
                    1e-7 * std::fabs(app.fw.CovValues(p)));
      ASSERT_EQ(e.se.size(), static_cast<std::size_t>(app.fw.NCovPar));
      for (long i = 1; i <= app.fw.NCovPar; ++i)
        for (int g = 1; g <= 3; ++g) {
          const double want = app.fw.CovResults(0, i, g);
          EXPECT_NEAR(e.se.at(app.fw.FreeToPar(i))[static_cast<std::size_t>(g - 1)], want,
                      1e-7 * std::fabs(want));
        }
    }
  }
}

TEST_F(ReportTest, OptimisticNoteReplacesThePairTables) {
  TwelveParameters();
  app.fw.OptimisticSEs = true;
  const std::string r = CovReport_Text(app.fw);
  EXPECT_NE(r.find("\r\n\r\nNote: The above SE estimates are optimistic (under-estimated) "
                   "conditional estimates\r\n\r\n                                            "
                   "Determinants\r\n"),
            std::string::npos);
  EXPECT_EQ(r.find("Correlations"), std::string::npos);
  EXPECT_EQ(r.find("Covariances\r\n"), std::string::npos);
}

TEST_F(ReportTest, AnalyticalSummaryAndTitles) {
  TwelveParameters();
  app.fw.CovMethod = "A";
  const std::vector<std::string> l = Lines(CovReport_Text(app.fw));
  EXPECT_EQ(l[0],
            "Parameter values, step sizes, link codes, and definitions for analytically "
            "calculated covariances:");
  EXPECT_EQ(l[15],
            "Analytical covariance results are redundant for all grids; likelihood function "
            "value summary is meaningless");
  const std::string e = "     5.0000000E+01", m = "    -1.0000000E+00", c = "        -1.0000000";
  EXPECT_EQ(l[24], "   Mean:            " + e + e + e);
  EXPECT_EQ(l[25], "   Std Dev:         " + m + m + m);
  EXPECT_EQ(l[26], "   Coef of Var:     " + c + c + c);
}

// A two-parameter grid inverted: the standard errors, covariances,
// determinant and product of variances it stores, and its pane lines.
TEST_F(ReportTest, InversionStoresTheResultsOfItsGrid) {
  Parameters({1, 2}, {0.1, 0.1});
  Centre(2);
  app.fw.CurrentGrid = 2;
  app.fw.HessianMatrix(1, 1) = 6;
  app.fw.HessianMatrix(1, 2) = app.fw.HessianMatrix(2, 1) = 2;
  app.fw.HessianMatrix(2, 2) = 2;
  Invert_Hessian(app);
  EXPECT_EQ(Pane(),
            "Now inverting Hessian matrix #2\r\nDeterminant of covariance matrix: "
            "5.0000000E-01\r\n\r\n");
  auto& r = app.fw.CovResults;
  EXPECT_NEAR(r(0, 1, 2), std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(r(0, 2, 2), std::sqrt(1.5), 1e-12);
  EXPECT_NEAR(r(1, 2, 2), -0.5, 1e-12);
  EXPECT_NEAR(r(0, 0, 2), 0.5, 1e-12);
  EXPECT_NEAR(r(1, 0, 2), 0.75, 1e-12);
  EXPECT_EQ(r(0, 1, 1), 0);  // another grid's block is untouched
}

TEST_F(ReportTest, FailedGridReadsMinusOneInEveryPattern) {
  TwelveParameters();
  const std::vector<std::string> l = Lines(CovReport_Text(app.fw));
  // Grid 2's columns: standard error, both probabilities, correlation, determinants.
  const std::size_t se = 20 + 12 - 3;  // line 20 + NPar of the saved file, less its header
  EXPECT_EQ(l[se].substr(38, 18), "    -1.0000000E+00");
  EXPECT_EQ(l[se + 5].substr(38, 18), "   -1.0000 -1.0000");
  EXPECT_EQ(l[se + 10].substr(38, 18), "        -1.0000000");
  EXPECT_EQ(l[l.size() - 2].substr(38, 18), "    -1.0000000E+00");
  EXPECT_EQ(l[l.size() - 1].substr(38, 18), "    -1.0000000E+00");
}

}  // namespace
}  // namespace ostrivel::testing
