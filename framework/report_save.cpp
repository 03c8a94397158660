#include "framework/report_save.h"

#include <string_view>

#include "platform/runtime/safe_file.h"

namespace ostrivel {

namespace {

// The length of the line end at text[i] (CR LF, LF or CR), 0 when none.
std::size_t LineEndAt(std::string_view text, std::size_t i) {
  if (i >= text.size()) return 0;
  if (text[i] == '\r') return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
  return text[i] == '\n' ? 1 : 0;
}

// The length of a save header pair at the start of text, 0 when there is none.
std::size_t HeaderPairLength(std::string_view text) {
  if (!text.starts_with(kSaveHeader)) return 0;
  const std::size_t eol = text.find_first_of("\r\n");
  if (eol == std::string_view::npos) return 0;
  const std::size_t first = LineEndAt(text, eol);
  const std::size_t second = LineEndAt(text, eol + first);
  if (second == 0) return 0;
  return eol + first + second;
}

}  // namespace

std::string Put_SaveHeader(const std::string& text, const std::string& path) {
  std::size_t start = 0;
  while (std::size_t n = HeaderPairLength(std::string_view(text).substr(start))) start += n;
  return kSaveHeader + path + "\r\n\r\n" + text.substr(start);
}

void Save_PlainText(const std::string& path, const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  for (std::size_t i = 0; i < text.size();) {
    if (const std::size_t n = LineEndAt(text, i)) {
      out += "\r\n";
      i += n;
    } else {
      out += text[i++];
    }
  }
  rt::SaveWholeFile(path, out);
}

}  // namespace ostrivel
