#pragma once
// The one reader of ostrivel-eval's whole-number option values: decimal
// digits only, with a leading minus sign where the range allows negative
// values. No blanks, no "+", no fraction or exponent ("1e1", "2d0"), no
// "&H" or "&O" forms: what the user types is the number used.
#include <charconv>
#include <string>
#include <system_error>

namespace ostrivel::bench {

inline bool WholeNumber(const std::string& text, long lo, long hi, long& out) {
  if (text.empty()) return false;
  if (text[0] == '-' && lo >= 0) return false;
  long long v = 0;
  const char* end = text.data() + text.size();
  const auto [last, err] = std::from_chars(text.data(), end, v);
  if (err != std::errc() || last != end || v < lo || v > hi) return false;
  out = static_cast<long>(v);
  return true;
}

inline bool WholeNumber(const std::string& text, int lo, int hi, int& out) {
  long v = 0;
  if (!WholeNumber(text, static_cast<long>(lo), static_cast<long>(hi), v)) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace ostrivel::bench
