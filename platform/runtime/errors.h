#pragma once
// Run-time errors of the desktop run time, raised explicitly where C++ would
// silently produce an infinity, a NaN or a wrapped integer.
#include <cmath>
#include <stdexcept>
#include <string>

namespace rt {

enum ErrNumber : int {
  kErrInvalidCall = 5,
  kErrOverflow = 6,
  kErrSubscript = 9,
  kErrDivisionByZero = 11,
  kErrTypeMismatch = 13,
  kErrBadFileName = 52,
  kErrFileNotFound = 53,
  kErrBadFileMode = 54,
  kErrFileAlreadyOpen = 55,
  kErrDiskFull = 61,
  kErrInputPastEnd = 62,
  kErrPathFileAccess = 75,
  kErrPathNotFound = 76,
  kErrCancel = 32755,  // a cancelled open or save dialog
};

class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(int number, const std::string& what)
      : std::runtime_error(what), number_(number) {}
  int Number() const { return number_; }

 private:
  int number_;
};

struct OverflowError : RuntimeError {
  explicit OverflowError(const std::string& w = "Overflow") : RuntimeError(kErrOverflow, w) {}
};
struct DivisionByZeroError : RuntimeError {
  explicit DivisionByZeroError(const std::string& w = "Division by zero")
      : RuntimeError(kErrDivisionByZero, w) {}
};
struct InvalidCallError : RuntimeError {
  explicit InvalidCallError(const std::string& w = "Invalid procedure call or argument")
      : RuntimeError(kErrInvalidCall, w) {}
};
struct SubscriptError : RuntimeError {
  explicit SubscriptError(const std::string& w = "Subscript out of range")
      : RuntimeError(kErrSubscript, w) {}
};
struct TypeMismatchError : RuntimeError {
  explicit TypeMismatchError(const std::string& w = "Type mismatch")
      : RuntimeError(kErrTypeMismatch, w) {}
};
struct FileError : RuntimeError {
  FileError(int number, const std::string& w) : RuntimeError(number, w) {}
};
struct CancelError : RuntimeError {
  CancelError() : RuntimeError(kErrCancel, "Cancel was selected") {}
};

// A programming error (an index out of range: SubscriptError) is a bug, not
// a condition of the data or the model: a handler that turns run-time errors
// into a message, a default or a failed read calls this first, so the bug
// goes on to the top-level handler that reports it. Call it only inside a
// catch block.
inline void RethrowProgrammingError(const std::exception& e) {
  if (dynamic_cast<const SubscriptError*>(&e) != nullptr) throw;
}

// Checked arithmetic: the operations the old run time trapped.
inline double CheckFinite(double x) {
  if (!std::isfinite(x)) throw OverflowError();
  return x;
}
inline double Div(double a, double b) {
  if (b == 0.0) {
    if (a == 0.0 || std::isnan(a)) throw OverflowError();  // 0/0
    throw DivisionByZeroError();
  }
  return CheckFinite(a / b);
}
inline double Exp(double x) { return CheckFinite(std::exp(x)); }
inline double Log(double x) {
  if (!(x > 0.0)) throw InvalidCallError();
  return std::log(x);
}
inline double Sqr(double x) {
  if (x < 0.0) throw InvalidCallError();
  return std::sqrt(x);
}
// x ^ y: a negative base with a non-integer exponent, or zero to a negative
// power, cannot be formed.
inline double Pow(double x, double y) {
  if (x < 0.0 && std::floor(y) != y) throw InvalidCallError();
  if (x == 0.0 && y < 0.0) throw DivisionByZeroError();
  return CheckFinite(std::pow(x, y));
}

}  // namespace rt
