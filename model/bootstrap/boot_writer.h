#pragma once
// Writes a whole text file for the bootstrap (its data sets and its saves).
#include <string>

namespace ostrivel {

// A replicate's data set: written to path as it is (the text carries its own
// line ends), without the flush to the disk of a save: it is a working file
// that the run reads back at once. Raises rt::RuntimeError (a FileError with
// the reason) when the file cannot be written; the file is closed on every
// path.
void Write_BootFile(const std::string& path, const std::string& text);

}  // namespace ostrivel
