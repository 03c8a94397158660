#pragma once
// Writes a whole text file for the bootstrap (its data sets and its saves).
#include <string>

namespace ostrivel {

// Writes text to path as it is (the text carries its own line ends). Raises
// rt::RuntimeError (a FileError with the reason) when the file cannot be
// written; the file is closed on every path.
void Write_BootFile(const std::string& path, const std::string& text);

}  // namespace ostrivel
