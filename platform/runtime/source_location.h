#pragma once
// The place of a call, captured by a default argument: `const SourceLocation&
// at = SourceLocation::current()`. The standard type where the compiler has
// it; otherwise (clang 14 with libstdc++, the sanitizer build) the same from
// the compiler's built-ins, which name the function without its signature.
#if __has_include(<source_location>)
#include <source_location>
#endif

namespace rt {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
class SourceLocation {
 public:
  static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                          const char* function = __builtin_FUNCTION(),
                                          unsigned line = __builtin_LINE()) noexcept {
    SourceLocation at;
    at.file_ = file;
    at.function_ = function;
    at.line_ = line;
    return at;
  }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr const char* function_name() const noexcept { return function_; }
  constexpr unsigned line() const noexcept { return line_; }
  constexpr unsigned column() const noexcept { return 0; }

 private:
  const char* file_ = "";
  const char* function_ = "";
  unsigned line_ = 0;
};
#endif

}  // namespace rt
