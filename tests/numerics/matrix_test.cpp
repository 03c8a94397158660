// The matrix routines against hand-worked small cases and an independent
// long-double Gauss-Jordan solve.
#include "numerics/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace ostrivel {
namespace {

// Builds an n-by-n Matrix dimensioned 0..n in both directions and copies the rows into the 1-based
// entries 1..n, so rows[0][0] lands at a(1, 1).
Matrix Make(const std::vector<std::vector<double>>& rows) {
  const long n = static_cast<long>(rows.size());
  Matrix a;
  a.ReDim(0, n, 0, n);
  for (long i = 1; i <= n; ++i)
    for (long j = 1; j <= n; ++j) a(i, j) = rows[i - 1][j - 1];
  return a;
}

// Returns a matrix with the same 0..n bounds as Make, with no entries set, for use as work space,
// an inverse or right-hand sides.
Matrix Sized(long n) {
  Matrix a;
  a.ReDim(0, n, 0, n);
  return a;
}

// Independent solve: Gauss-Jordan with full row pivoting in long double.
std::vector<long double> Solve(const Matrix& a, long n, const std::vector<double>& b) {
  // Holds the augmented system as 0-based rows of length n + 1, with column n carrying b.
  std::vector<std::vector<long double>> m(n, std::vector<long double>(n + 1));
  for (long i = 0; i < n; ++i) {
    for (long j = 0; j < n; ++j) m[i][j] = a(i + 1, j + 1);
    m[i][n] = b[i];
  }
  for (long c = 0; c < n; ++c) {
    long p = c;
    for (long r = c + 1; r < n; ++r)
      if (std::fabs(m[r][c]) > std::fabs(m[p][c])) p = r;
    std::swap(m[p], m[c]);
    // Clears column c from every other row, above as well as below, so the left block ends up
    // diagonal. Each row's columns before c are already zero, so k can start at c.
    for (long r = 0; r < n; ++r) {
      if (r == c) continue;
      const long double f = m[r][c] / m[c][c];
      for (long k = c; k <= n; ++k) m[r][k] -= f * m[c][k];
    }
  }
  std::vector<long double> x(n);
  // With the left block diagonal, each unknown is one division; for example, rows [2, 0 | 2] and
  // [0, 4 | 8] give x = 1, 2.
  for (long i = 0; i < n; ++i) x[i] = m[i][n] / m[i][i];
  return x;
}

// failRow 0 means the factorisation succeeded; otherwise it is the 1-based row whose pivot is not
// positive. For {{1,2},{2,4}}, row 2's pivot is 4 - 2*2 = 0, so it fails at 2. In the 3x3 case,
// row 2 gives 0 - 1*1/4 < 0.
TEST(CholeskyTest, PassesExactlyForPositiveDefiniteAndNamesTheFailingRow) {
  struct Case {
    std::vector<std::vector<double>> a;
    long failRow;
  };
  const Case cases[] = {
      {{{2}}, 0},
      {{{0}}, 1},                      // exactly zero fails
      {{{-1}}, 1},
      {{{4, 2}, {2, 3}}, 0},
      {{{1, 2}, {2, 4}}, 2},           // singular: second minor 0
      {{{1, 2}, {2, 1}}, 2},           // indefinite
      {{{4, 1, 0}, {1, 0, 0}, {0, 0, 5}}, 2},  // zero diagonal fails at its row
      {{{2, 0, 0}, {0, 3, 0}, {0, 0, -1}}, 3},
  };
  for (const auto& c : cases) {
    const long n = static_cast<long>(c.a.size());
    Matrix a = Make(c.a), work = Sized(n);
    rt::Array<double> diag(0, n);
    // The input must come back unchanged, so the factorisation has to use work and diag rather
    // than a.
    const Matrix before = a;
    EXPECT_EQ(Decompose_Cholesky(a, n, work, diag), c.failRow) << "n=" << n;
    for (long i = 1; i <= n; ++i)
      for (long j = 1; j <= n; ++j) EXPECT_EQ(a(i, j), before(i, j));
  }
}

TEST(CholeskyTest, NotANumberNeverPasses) {
  // Any comparison with NaN is false, so a NaN pivot is expected to fail at its row instead of
  // passing.
  Matrix a = Make({{1, 0}, {0, std::nan("")}}), work = Sized(2);
  rt::Array<double> diag(0, 2);
  EXPECT_EQ(Decompose_Cholesky(a, 2, work, diag), 2);
}

// Invert_Matrix inverts a in place and leaves in LUParity the determinant of the inverse, 1/4
// here.
TEST(LUTest, OneByOne) {
  Matrix a = Make({{4}}), inv = Sized(1);
  LUFactors lu;
  lu.Size(1);
  ASSERT_FALSE(Invert_Matrix(a, 1, lu, inv).Failed());
  EXPECT_EQ(lu.LUIndex(1), 1);
  EXPECT_DOUBLE_EQ(a(1, 1), 0.25);
  EXPECT_DOUBLE_EQ(lu.LUParity, 0.25);
}

// With equal magnitudes, row 2 is chosen as pivot, giving a swap and parity -1. The zero left in
// U(2,2) is replaced by 1E-20.
TEST(LUTest, AllOnesTieGoesToTheLaterRowAndTheZeroPivotBecomesTiny) {
  Matrix a = Make({{1, 1}, {1, 1}}), inv = Sized(2);
  LUFactors lu;
  lu.Size(2);
  ASSERT_FALSE(Decompose_LU(a, 2, lu).Failed());
  EXPECT_EQ(lu.LUIndex(1), 2);
  EXPECT_EQ(lu.LUParity, -1);
  EXPECT_EQ(a(2, 2), 1E-20);

  // a already holds its factors, so the inversion needs a fresh copy. The determinant of U times
  // the parity is -1E-20, and its reciprocal is -1E+20.
  Matrix b = Make({{1, 1}, {1, 1}});
  ASSERT_FALSE(Invert_Matrix(b, 2, lu, inv).Failed());
  EXPECT_DOUBLE_EQ(lu.LUParity, -1E+20);
}

TEST(LUTest, ZeroRowAndNonFiniteRowFailAndLeaveTheMatrixUnchanged) {
  struct Case {
    std::vector<std::vector<double>> a;
    LUOutcome outcome;
    long row;
  };
  const Case cases[] = {
      {{{2, 0}, {0, 0}}, LUOutcome::ZeroRow, 2},
      {{{0, 0}, {1, 2}}, LUOutcome::ZeroRow, 1},
      {{{1, 2}, {HUGE_VAL, 1}}, LUOutcome::NonFinite, 2},
      {{{std::nan(""), 2}, {3, 1}}, LUOutcome::NonFinite, 1},
  };
  for (const auto& c : cases) {
    Matrix a = Make(c.a), inv = Sized(2);
    const Matrix before = a;
    LUFactors lu;
    lu.Size(2);
    const LUResult r = Invert_Matrix(a, 2, lu, inv);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.row, c.row);
    for (long i = 1; i <= 2; ++i)
      for (long j = 1; j <= 2; ++j) {
        // NaN never equals itself, so NaN entries are checked by isnan.
        if (std::isnan(before(i, j)))
          EXPECT_TRUE(std::isnan(a(i, j)));
        else
          EXPECT_EQ(a(i, j), before(i, j));
        // On failure, inv is expected to hold the identity.
        EXPECT_EQ(inv(i, j), i == j ? 1.0 : 0.0);  // the identity
      }
  }
}

TEST(LUTest, FailureMessagesByDerivativeType) {
  // The derivative type code picks the text ("N" and "A" shown); an empty code gives empty text.
  const LUFailureMessage n = LUFailure_Message(7, "N");
  EXPECT_EQ(n.title, "Matrix decompositon failure at parameter #7!");
  EXPECT_EQ(n.text, "Look for statistically dead model parameters");
  EXPECT_EQ(n.style, 48);
  EXPECT_EQ(LUFailure_Message(12, "A").text,
            "Look for statistically dead parameters and/or suspect your analytical derivatives");
  EXPECT_EQ(LUFailure_Message(12, "").text, "");
}

TEST(LUTest, LeadingZerosOfThePermutedRightHandSideGiveTheFullSolution) {
  const Matrix a0 = Make({{4, 1, 2}, {1, 5, 3}, {2, 3, 6}});
  // The right-hand sides start with zeros (after permutation), and the solve must still produce
  // the full solution.
  for (const std::vector<double>& b : {std::vector<double>{0, 0, 1}, {0, 2, 0}, {1, 2, 3}}) {
    Matrix a = a0, rhs = Sized(3);
    LUFactors lu;
    lu.Size(3);
    ASSERT_FALSE(Decompose_LU(a, 3, lu).Failed());
    for (long i = 1; i <= 3; ++i) rhs(i, 2) = b[i - 1];
    // The last argument picks the right-hand side column; only column 2 was filled, so column 1
    // must stay zero.
    Backsubstitute_LU(a, 3, lu, rhs, 2);
    const auto x = Solve(a0, 3, b);
    for (long i = 1; i <= 3; ++i) {
      EXPECT_NEAR(rhs(i, 2), static_cast<double>(x[i - 1]), 1e-14);
      EXPECT_EQ(rhs(i, 1), 0);  // other columns untouched
    }
  }
}

TEST(LUTest, RandomWellConditionedSystemsMatchAnIndependentSolve) {
  // The fixed seed keeps the systems the same on every run.
  std::mt19937_64 gen(20261214);
  std::uniform_real_distribution<double> u(-1, 1);
  for (long n : {2L, 3L, 5L, 8L, 16L}) {
    Matrix a0 = Sized(n);
    for (long i = 1; i <= n; ++i)
      for (long j = 1; j <= n; ++j) a0(i, j) = u(gen) * std::pow(10.0, (i % 3) - 1) + (i == j ? n : 0);
    std::vector<double> b(n);
    for (auto& v : b) v = u(gen);
    Matrix a = a0, rhs = Sized(n);
    LUFactors lu;
    lu.Size(n);
    int yields = 0;
    ASSERT_FALSE(Decompose_LU(a, n, lu, [&] { ++yields; }).Failed());
    EXPECT_EQ(yields, 2 * n);  // one per row scaled, one per column eliminated
    for (long i = 1; i <= n; ++i) rhs(i, 1) = b[i - 1];
    Backsubstitute_LU(a, n, lu, rhs, 1);
    const auto x = Solve(a0, n, b);
    for (long i = 1; i <= n; ++i) EXPECT_NEAR(rhs(i, 1), static_cast<double>(x[i - 1]), 1e-12);
  }
}

TEST(LUTest, InverseOfASymmetricPositiveDefiniteHessian) {
  const Matrix h = Make({{10, 2, -1, 0.5}, {2, 8, 1, 0}, {-1, 1, 6, 0.3}, {0.5, 0, 0.3, 4}});
  Matrix a = h, inv = Sized(4);
  LUFactors lu;
  lu.Size(4);
  ASSERT_FALSE(Invert_Matrix(a, 4, lu, inv).Failed());
  // h is positive definite, so elimination without pivoting is stable, and the product of its
  // pivots is det(h).
  long double det = 1;  // determinant of h by the independent solve's pivots
  {
    std::vector<std::vector<long double>> m(4, std::vector<long double>(4));
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) m[i][j] = h(i + 1, j + 1);
    for (int c = 0; c < 4; ++c) {
      det *= m[c][c];
      for (int r = c + 1; r < 4; ++r) {
        const long double f = m[r][c] / m[c][c];
        for (int k = c; k < 4; ++k) m[r][k] -= f * m[c][k];
      }
    }
  }
  EXPECT_NEAR(lu.LUParity, static_cast<double>(1 / det), 1e-15);
  for (long i = 1; i <= 4; ++i)
    for (long j = 1; j <= 4; ++j) {
      // The inverse of a symmetric matrix must be symmetric, and its product with h must be the
      // identity.
      EXPECT_NEAR(a(i, j), a(j, i), 1e-15);
      double s = 0;
      for (long k = 1; k <= 4; ++k) s += a(i, k) * h(k, j);
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-14);
    }
}

TEST(LUTest, NearlySingularMatrixStillFactorsWithLargeResults) {
  // det = 1e-12, so the inverse's entries are about 1e12; for example, a(1,1) = (1 + 1e-12) /
  // 1e-12.
  Matrix a = Make({{1, 1}, {1, 1 + 1e-12}}), inv = Sized(2);
  LUFactors lu;
  lu.Size(2);
  ASSERT_FALSE(Invert_Matrix(a, 2, lu, inv).Failed());
  EXPECT_GT(std::fabs(a(1, 1)), 1e11);
  EXPECT_NEAR(lu.LUParity, 1e12, 1e12 * 1e-3);  // det(A^-1) = 1 / 1e-12
}

}  // namespace
}  // namespace ostrivel
