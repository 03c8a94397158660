#pragma once
// Run-time errors of the desktop run time, raised explicitly where C++ would
// silently produce an infinity, a NaN or a wrapped integer, and the
// programming errors (an index out of range, a broken precondition), which
// are a family of their own.
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/runtime/source_location.h"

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

// A programming error: an index out of range, a routine called against its
// precondition. It is a bug, not a condition of the data or the model, so it
// is not a RuntimeError: no handler of run-time errors can catch it, and it
// goes on to the top-level handler, which reports it with its number (9 for
// an index, 5 for an argument, as the run time numbered them). Its message
// names the array or routine and the index or argument.
class ProgrammingError : public std::logic_error {
 public:
  ProgrammingError(int number, const std::string& what)
      : std::logic_error(what), number_(number) {}
  int Number() const { return number_; }

 private:
  int number_;
};

// An index out of range. `where` names the array or routine and the index
// ("NBroodsInYear(2031), bounds 2001 to 2010").
struct SubscriptError : ProgrammingError {
  explicit SubscriptError(const std::string& where = {})
      : ProgrammingError(kErrSubscript,
                         where.empty() ? "Subscript out of range"
                                       : "Subscript out of range: " + where) {}
};

// A routine called with an argument its precondition excludes. `where`
// names the routine and the argument.
struct PreconditionError : ProgrammingError {
  explicit PreconditionError(const std::string& where)
      : ProgrammingError(kErrInvalidCall, "Invalid procedure call or argument: " + where) {}
};

// "Set_Default_AlgValues (alg_file.cpp:88)": the routine and the place a
// source location names, without the routine's return type and arguments.
inline std::string PlaceOf(const rt::SourceLocation& at) {
  std::string_view f = at.function_name();
  const auto open = f.find('(');
  if (open != std::string_view::npos) f = f.substr(0, open);
  const auto blank = f.rfind(' ');
  if (blank != std::string_view::npos) f = f.substr(blank + 1);
  if (f.starts_with("ostrivel::")) f.remove_prefix(10);
  std::string_view file = at.file_name();
  const auto slash = file.find_last_of("/\\");
  if (slash != std::string_view::npos) file = file.substr(slash + 1);
  return std::string(f) + " (" + std::string(file) + ":" + std::to_string(at.line()) + ")";
}

// The throw of a bounds check, kept out of line so that the check costs the
// caller one compare. `index` and `bounds` are the text of the index and of
// the array's bounds; `at` is the access.
[[noreturn, gnu::cold, gnu::noinline]] inline void ThrowSubscript(const std::string& index,
                                                                  const std::string& bounds,
                                                                  const rt::SourceLocation& at) {
  throw SubscriptError("index " + index + " outside " + bounds + " in " + PlaceOf(at));
}
[[noreturn, gnu::cold, gnu::noinline]] inline void ThrowSubscript(long i, long lo, long hi,
                                                                  const rt::SourceLocation& at) {
  ThrowSubscript(std::to_string(i),
                 hi < lo ? std::string("an array with no elements")
                         : std::to_string(lo) + " to " + std::to_string(hi),
                 at);
}

// For a handler that must catch every std::exception (a library's errors as
// well as the run time's): the programming error goes on. Call it only
// inside a catch block.
inline void RethrowProgrammingError(const std::exception& e) {
  if (dynamic_cast<const ProgrammingError*>(&e) != nullptr) throw;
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
