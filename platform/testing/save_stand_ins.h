#pragma once
// Stand-ins for the safe writer's file (rt::SafeFile) that make a save fail
// part-way, for tests of every writer: while one of these lives, every
// SafeFile opened uses it.
#include <cerrno>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/runtime/safe_file.h"

namespace rt::testing {

// Writes really reach the temporary file until `limit` bytes in all have
// been written; the write that would pass the limit writes what fits and
// fails with `err` (ENOSPC: "Disk full").
class FailAfterBytes {
 public:
  explicit FailAfterBytes(std::size_t limit, int err = ENOSPC);
  ~FailAfterBytes();
  FailAfterBytes(const FailAfterBytes&) = delete;
  FailAfterBytes& operator=(const FailAfterBytes&) = delete;

  // The files the writer opened (temporary files, or targets written in place).
  const std::vector<std::string>& Opened() const { return opened_; }

 private:
  std::size_t limit_;
  int err_;
  std::size_t written_ = 0;
  std::vector<std::string> opened_;
  SaveTargetOpener previous_;
};

// The temporary file is created as usual, but every byte goes to /dev/full,
// so the kernel itself refuses the write as a full disk would. Available()
// says whether the platform has /dev/full.
class WritesToDevFull {
 public:
  WritesToDevFull();
  ~WritesToDevFull();
  WritesToDevFull(const WritesToDevFull&) = delete;
  WritesToDevFull& operator=(const WritesToDevFull&) = delete;

  static bool Available();
  const std::vector<std::string>& Opened() const { return opened_; }

 private:
  std::vector<std::string> opened_;
  SaveTargetOpener previous_;
};

}  // namespace rt::testing
