#pragma once
// A folder of the benchmark process's own for the files it writes: made
// afresh under the temporary directory (mkdtemp: no one else's file or link
// can stand at its names), removed with everything in it when the process
// ends.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace ostrivel::bench {

inline const std::filesystem::path& PrivateFolder() {
  struct Folder {
    std::filesystem::path path;
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const Folder folder = [] {
    std::string name = (std::filesystem::temp_directory_path() / "ostrivel_bench_XXXXXX").string();
    if (!::mkdtemp(name.data())) throw std::runtime_error("cannot make a folder for " + name);
    return Folder{name};
  }();
  return folder.path;
}

}  // namespace ostrivel::bench
