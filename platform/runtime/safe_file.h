#pragma once
// The one writer for files the program writes as a whole: a save never
// destroys the file it replaces.
//
// SafeFile writes into a new temporary file in the target's own folder;
// Commit() flushes it to the disk and renames it over the target. Until then
// the target is untouched; on any failure (or when the SafeFile is dropped
// without Commit) the temporary file is removed and the old file stays as it
// was, byte for byte. Failures raise FileError with the same numbers and
// texts as TextFile (61 "Disk full", 75, 76, 52, ...), so callers' messages
// name the path and the reason as before.
//
// An existing target that is not a regular file (a device such as /dev/null
// or /dev/full, a pipe) cannot be replaced by renaming: it is written in
// place. A symbolic link is followed: the file it names is replaced and the
// link stays. A replaced file keeps its permissions; a new file gets the
// usual ones (0666 less the umask).
//
// Those rules are for a name the user chose. A name the program makes up
// itself (SaveName::Generated: the bootstrap's data sets, the workbook's
// text copy) is replaced as it stands: whatever is found there, a file, a
// link (its target untouched) or a pipe, is replaced by the new file; a
// folder there is refused.
//
//   rt::SafeFile out(path);      // or out.Open(path)
//   out.Print("line");           // the line and CR LF
//   out.Write(text);             // the text alone
//   out.Commit();                // only now is the target replaced
//
//   rt::SaveWholeFile(path, text);  // the same for text already formed
//   rt::SafeFile out(path, rt::SaveName::Generated);  // a name of the program's own
//
// Streams that grow while a run goes on (the minimisation log) stay
// TextFile appends.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace rt {

// The low-level file under SafeFile. Each call returns 0 or an errno value.
class SaveTarget {
 public:
  virtual ~SaveTarget() = default;
  virtual int Write(const char* data, std::size_t size) = 0;  // all of it, or an error
  virtual int Sync() = 0;                                      // on the disk
  virtual int Close() = 0;
};

// How SafeFile opens the file it writes: `path` is the temporary file to
// create (create = true; it must not exist) or a non-regular target to
// write in place (create = false). Sets err to an errno value and returns
// nullptr on failure.
using SaveTargetOpener =
    std::function<std::unique_ptr<SaveTarget>(const std::string& path, bool create, int& err)>;

// The system's own opener (POSIX open / write / fsync / close).
std::unique_ptr<SaveTarget> OpenSystemSaveTarget(const std::string& path, bool create, int& err);

// Test seam: every SafeFile opened from now on uses `opener` (an empty one
// restores the system's). Returns the opener it replaces.
SaveTargetOpener SetSaveTargetOpener(SaveTargetOpener opener);

// Whose name a save goes to (see above).
enum class SaveName {
  Chosen,     // the user's: a link is followed
  Generated,  // the program's own: the name itself is replaced
};

class SafeFile {
 public:
  SafeFile() = default;
  explicit SafeFile(const std::string& path, SaveName kind = SaveName::Chosen) {
    Open(path, kind);
  }
  ~SafeFile();  // without Commit: the temporary file is removed, the target untouched
  SafeFile(const SafeFile&) = delete;
  SafeFile& operator=(const SafeFile&) = delete;

  // Starts a save to `path`: errors about the name, the folder or the
  // permissions show here, before anything is written.
  void Open(const std::string& path, SaveName kind = SaveName::Chosen);
  void Write(std::string_view text);
  void Print(std::string_view line);  // the line and CR LF
  // Flushes, syncs and closes the temporary file and renames it over the
  // target. A failure raises FileError with the target untouched.
  void Commit();
  // Drops the save: the temporary file is removed, the target untouched.
  void Discard() noexcept;

  bool IsOpen() const { return target_ != nullptr; }
  const std::string& Path() const { return path_; }  // the target as given

 private:
  [[noreturn]] void FailWith(int err);
  void FlushBuffer();

  std::unique_ptr<SaveTarget> target_;
  std::string path_;       // as given
  std::string final_;      // where the file lands (a link followed)
  std::string temp_;       // the temporary file; empty when writing in place
  std::string buffer_;
};

// Writes `contents` as the whole of `path` through SafeFile.
void SaveWholeFile(const std::string& path, std::string_view contents,
                   SaveName kind = SaveName::Chosen);

}  // namespace rt
