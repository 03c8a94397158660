/*
 * Checks the files named for a run before any work starts. Each input that exists is stat'ed once,
 * following links, and must be a regular file. Each output that exists must be a regular file or
 * the null device, and must not be the same file as an input that exists. The input stats are kept
 * in parallel vectors, so the output loop compares identities without stat'ing the inputs again.
 * Inputs are checked before outputs, and the first problem found is returned as a message naming
 * the file.
 */
#include "bench/eval_files.h"

#include <sys/stat.h>

namespace ostrivel::bench {

namespace {

// What a file that is not a regular one is, in words.
std::string KindOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (S_ISFIFO(st.st_mode)) return "a pipe";
  if (S_ISCHR(st.st_mode)) return "a character device";
  if (S_ISBLK(st.st_mode)) return "a block device";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  return "a special file";
}

// The null device is matched by its device number, not by its path, so any link or other name that
// reaches it also counts. If /dev/null itself cannot be stat'ed, no output is taken as the null
// device.
bool IsDevNull(const struct stat& st) {
  struct stat null;
  return S_ISCHR(st.st_mode) && ::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
         st.st_rdev == null.st_rdev;
}

}  // namespace

std::optional<std::string> File_Problem(const std::vector<GivenFile>& inputs,
                                        const std::vector<GivenFile>& outputs) {
  // Links are followed: what counts is the file a name reaches.
  std::vector<struct stat> in(inputs.size());
  std::vector<bool> exists(inputs.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    exists[i] = ::stat(inputs[i].path.c_str(), &in[i]) == 0;
    if (exists[i] && !S_ISREG(in[i].st_mode))
      return inputs[i].role + " " + inputs[i].path + " is " + KindOf(in[i]) +
             ", not a regular file, so it cannot be read";
  }
  for (const GivenFile& out : outputs) {
    struct stat st;
    if (::stat(out.path.c_str(), &st) != 0) continue;  // a new file: nothing to replace
    if (IsDevNull(st)) continue;                       // the output is discarded
    if (!S_ISREG(st.st_mode))
      return out.role + " " + out.path + " is " + KindOf(st) +
             ", not a regular file, so it cannot be written (only /dev/null may stand for "
             "no file)";
    // Identity is device plus inode, so a hard link or a second path to an input is caught. Inputs
    // that did not exist are skipped, because their stat entries were never filled.
    for (std::size_t i = 0; i < inputs.size(); ++i)
      if (exists[i] && in[i].st_dev == st.st_dev && in[i].st_ino == st.st_ino)
        return out.role + " " + out.path + " is " + inputs[i].role + " " + inputs[i].path +
               ": writing it would replace that input, so nothing is run";
  }
  return std::nullopt;
}

}  // namespace ostrivel::bench
