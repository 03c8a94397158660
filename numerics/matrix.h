#pragma once
// The matrix routines the covariance calculator and the Marquardt search share:
// a positive-definiteness test by Cholesky decomposition, a Crout LU
// decomposition with partial pivoting and implicit row scaling, the forward and
// back substitution for one right-hand side, and the inversion by one solve per
// unit column.
//
// Every routine works on the matrices it is given (indices 1..n; index 0 is
// never touched) and keeps no state of its own, so a caller holding other work
// (a held simplex, a covariance grid) is never disturbed. `yield` is called
// where a long decomposition lets the windows repaint: once per row of the
// scaling pass, once per column of the elimination, once per row of each pass
// of a solve.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/runtime/rarray.h"

namespace ostrivel {

using Matrix = rt::Array2<double>;
using YieldFn = std::function<void()>;

// What Decompose_LU leaves beside the factors.
struct LUFactors {
  rt::Array<int16_t> LUIndex;  // column j: the row exchanged into position j
  rt::Array<double> LUScale;   // 1 / the largest absolute element of each row
  double LUParity = 1;         // sign of the row permutation (see Invert_Matrix)
  // Sizes the pivot record and the scales to 0..n.
  void Size(long n);
};

enum class LUOutcome {
  Factored,   // the factors are valid (a zero pivot went on as 1E-20)
  ZeroRow,    // a row of zeros: nothing may be used, the matrix is unchanged
  NonFinite,  // a row holding an infinite or undefined element: as ZeroRow
};

struct LUResult {
  LUOutcome outcome = LUOutcome::Factored;
  long row = 0;  // the failing row (1..n) when not Factored
  bool Failed() const { return outcome != LUOutcome::Factored; }
};

// Positive-definiteness test of A(1..n, 1..n). `work` (a copy of A above the
// diagonal, the factor below) and `diag` must be sized to at least 0..n; A is
// only read. Returns 0 when A is positive definite, otherwise the row at which
// a leading minor was zero, negative or not a number.
long Decompose_Cholesky(const Matrix& A, long n, Matrix& work, rt::Array<double>& diag);

// Factors A(1..n, 1..n) in place: the strictly lower part of L (unit diagonal
// not stored) and U on and above the diagonal, for the row-permuted matrix.
// On failure A is unchanged (only the scaling pass has read it).
LUResult Decompose_LU(Matrix& A, long n, LUFactors& lu, const YieldFn& yield = {});

// Solves A x = b for b = B(1..n, column) with the factors of the last
// successful Decompose_LU of the same n; x replaces that column of B.
void Backsubstitute_LU(const Matrix& A, long n, const LUFactors& lu, Matrix& B, long column,
                       const YieldFn& yield = {});

// Replaces A(1..n, 1..n) by its inverse; lu.LUParity is then the determinant
// of the inverse. `inverseWork` (0..n, 0..n at least) receives the identity and
// then the solved columns. On failure A is unchanged and inverseWork holds the
// identity.
LUResult Invert_Matrix(Matrix& A, long n, LUFactors& lu, Matrix& inverseWork,
                       const YieldFn& yield = {});

// The message of a decomposition that failed at a parameter, by derivative
// type ("N" numerical, "A" analytical). Empty text for any other type.
struct LUFailureMessage {
  std::string title, text;
  int style = 48;
};
LUFailureMessage LUFailure_Message(long parameterNumber, const std::string& derivMode);

}  // namespace ostrivel
