#pragma once
// Saves over a good file that fail part-way: for the tests of every writer
// that goes through the safe writer (rt::SafeFile).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/testing/save_stand_ins.h"

namespace ostrivel::testing {

// Puts a good file at `path`, then runs `save` (which saves over it and
// checks the message it shows) with the write failing: after 0 bytes, after
// `partway` bytes, and through /dev/full where the platform has it. Each
// time the old file must stay byte for byte and no other file may be left
// in its folder.
inline void ExpectFailedSavesKeepTheOldFile(const std::string& path,
                                            const std::function<void()>& save,
                                            std::size_t partway = 10) {
  namespace fs = std::filesystem;
  const std::string good = "a good file saved before\r\nwith two lines\r\n";
  const fs::path folder = fs::path(path).parent_path();
  auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  };
  auto check = [&](const char* how) {
    SCOPED_TRACE(how);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), good);
  };
  std::ofstream(path, std::ios::binary) << good;
  const std::vector<std::string> before = listing();
  for (const std::size_t limit : {std::size_t{0}, partway}) {
    SCOPED_TRACE("fails after " + std::to_string(limit) + " bytes");
    {
      rt::testing::FailAfterBytes fail(limit);
      save();
      EXPECT_FALSE(fail.Opened().empty()) << "the save did not go through the safe writer";
    }
    check("stand-in");
    EXPECT_EQ(listing(), before);
  }
  if (rt::testing::WritesToDevFull::Available()) {
    {
      rt::testing::WritesToDevFull full;
      save();
      EXPECT_FALSE(full.Opened().empty());
    }
    check("/dev/full");
    EXPECT_EQ(listing(), before);
  }
}

}  // namespace ostrivel::testing
