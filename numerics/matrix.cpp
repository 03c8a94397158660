#include "numerics/matrix.h"

#include <cmath>

#include "platform/runtime/format.h"

namespace ostrivel {

namespace {
void Yield(const YieldFn& yield) {
  if (yield) yield();
}
}  // namespace

void LUFactors::Size(long n) {
  LUIndex.ReDim(0, n);
  LUScale.ReDim(0, n);
}

long Decompose_Cholesky(const Matrix& A, long n, Matrix& work, rt::Array<double>& diag) {
  for (long i = 1; i <= n; ++i)
    for (long j = 1; j <= n; ++j) work(i, j) = A(i, j);
  for (long i = 1; i <= n; ++i) {
    for (long j = i; j <= n; ++j) {
      double s = work(i, j);
      for (long k = i - 1; k >= 1; --k) s = s - work(i, k) * work(j, k);
      if (j == i) {
        // Exactly zero fails as well; a minor that is not a number never passes.
        if (!(s > 0) || !std::isfinite(s)) return i;
        diag(i) = std::sqrt(s);
      } else {
        work(j, i) = s / diag(i);
      }
    }
  }
  return 0;
}

LUResult Decompose_LU(Matrix& A, long n, LUFactors& lu, const YieldFn& yield) {
  lu.LUParity = 1;
  // Scaling pass: reads A only, so a failure leaves it as it was.
  for (long i = 1; i <= n; ++i) {
    Yield(yield);
    double big = 0;
    for (long j = 1; j <= n; ++j) {
      const double a = std::fabs(A(i, j));
      if (!std::isfinite(a)) return {LUOutcome::NonFinite, i};
      if (a > big) big = a;
    }
    if (big == 0) return {LUOutcome::ZeroRow, i};
    lu.LUScale(i) = 1 / big;
  }
  // Crout's elimination, column by column.
  for (long j = 1; j <= n; ++j) {
    Yield(yield);
    for (long i = 1; i <= j - 1; ++i) {
      double s = A(i, j);
      for (long k = 1; k <= i - 1; ++k) s = s - A(i, k) * A(k, j);
      A(i, j) = s;
    }
    double aamax = 0;
    long imax = j;
    for (long i = j; i <= n; ++i) {
      double s = A(i, j);
      for (long k = 1; k <= j - 1; ++k) s = s - A(i, k) * A(k, j);
      A(i, j) = s;
      const double d = lu.LUScale(i) * std::fabs(s);
      if (d >= aamax) {  // ties go to the later row
        imax = i;
        aamax = d;
      }
    }
    if (imax != j) {
      for (long k = 1; k <= n; ++k) std::swap(A(imax, k), A(j, k));
      lu.LUParity = -lu.LUParity;
      lu.LUScale(imax) = lu.LUScale(j);
    }
    lu.LUIndex(j) = static_cast<int16_t>(imax);
    if (j < n) {
      if (A(j, j) == 0) A(j, j) = 1E-20;
      const double inv = 1 / A(j, j);
      for (long i = j + 1; i <= n; ++i) A(i, j) = A(i, j) * inv;
    }
  }
  if (A(n, n) == 0) A(n, n) = 1E-20;
  return {};
}

void Backsubstitute_LU(const Matrix& A, long n, const LUFactors& lu, Matrix& B, long column,
                       const YieldFn& yield) {
  const long c = column;
  long first = 0;  // first row of the permuted right-hand side that is not zero
  for (long i = 1; i <= n; ++i) {
    Yield(yield);
    const long p = lu.LUIndex(i);
    double s = B(p, c);
    B(p, c) = B(i, c);
    if (first != 0) {
      for (long j = first; j <= i - 1; ++j) s = s - A(i, j) * B(j, c);
    } else if (s != 0) {
      first = i;
    }
    B(i, c) = s;
  }
  for (long i = n; i >= 1; --i) {
    Yield(yield);
    double s = B(i, c);
    for (long j = i + 1; j <= n; ++j) s = s - A(i, j) * B(j, c);
    B(i, c) = s / A(i, i);
  }
}

LUResult Invert_Matrix(Matrix& A, long n, LUFactors& lu, Matrix& inverseWork,
                       const YieldFn& yield) {
  for (long i = 1; i <= n; ++i)
    for (long j = 1; j <= n; ++j) inverseWork(i, j) = 0;
  for (long i = 1; i <= n; ++i) inverseWork(i, i) = 1;
  const LUResult r = Decompose_LU(A, n, lu, yield);
  if (r.Failed()) return r;
  for (long i = 1; i <= n; ++i) lu.LUParity = lu.LUParity / A(i, i);
  for (long column = 1; column <= n; ++column) Backsubstitute_LU(A, n, lu, inverseWork, column, yield);
  for (long i = 1; i <= n; ++i)
    for (long j = 1; j <= n; ++j) A(i, j) = inverseWork(i, j);
  return r;
}

LUFailureMessage LUFailure_Message(long parameterNumber, const std::string& derivMode) {
  LUFailureMessage m;
  m.title = "Matrix decompositon failure at parameter #" + rt::NumText(static_cast<double>(parameterNumber)) + "!";
  if (derivMode == "N")
    m.text = "Look for statistically dead model parameters";
  else if (derivMode == "A")
    m.text = "Look for statistically dead parameters and/or suspect your analytical derivatives";
  return m;
}

}  // namespace ostrivel
