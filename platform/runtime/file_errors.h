#pragma once
// The run time's file errors, shared by TextFile and SafeFile.
#include <string>

namespace rt {

// Raises the FileError for an errno left by a failed open or write of path
// (the numbers listed in textfile.h).
[[noreturn]] void RaiseFileError(int err, const std::string& path, bool reading);
// Raises FileError number `number` with its run-time text.
[[noreturn]] void RaiseFileErrorNumber(int number);

}  // namespace rt
