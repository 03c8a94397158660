#pragma once
// Saving a report pane: the save header in front of the pane's text, and the
// text written as plain text.
#include <string>

namespace ostrivel {

inline constexpr const char* kSaveHeader = "Originally saved with the file name: ";

// The text with exactly one save header pair (the header line naming path,
// then an empty line) in front: header pairs an earlier save put at the top
// are removed first, so saving a pane again does not stack them.
std::string Put_SaveHeader(const std::string& text, const std::string& path);

// Writes text to path as plain text, every line ending in CR LF (a pane may
// hold LF, CR LF or CR line ends). Raises rt::FileError when the file cannot
// be written.
void Save_PlainText(const std::string& path, const std::string& text);

}  // namespace ostrivel
