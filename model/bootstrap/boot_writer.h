#pragma once
// Writes a whole text file for the bootstrap (its data sets and its saves).
#include <string>

namespace ostrivel {

// A replicate's data set: written to path as it is (the text carries its own
// line ends) through the safe writer, so that a write that fails part-way (a
// full disk) leaves no file of that name behind. The name is the bootstrap's
// own: a link found at it is replaced, not followed, and a folder there is
// refused. Raises rt::RuntimeError (a FileError with the reason) when the
// file cannot be written.
void Write_BootFile(const std::string& path, const std::string& text);

}  // namespace ostrivel
