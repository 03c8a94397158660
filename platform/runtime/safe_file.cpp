/*
 * Saves a file without ever leaving it half-written. Open works out where the file lands: for a
 * chosen name it follows a symbolic link, and for a generated name it looks at the name itself. It
 * then opens either a hidden temporary file beside that name or, for a device or pipe, the target
 * itself. The target is opened through a SaveTarget taken from a process-wide opener slot guarded
 * by a mutex. Write and Print collect text in a buffer. Commit flushes, syncs and closes the
 * target, renames the temporary file over the final name and syncs the folder. Every failure goes
 * through FailWith, which discards the save before raising.
 */
#include "safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "errors.h"
#include "file_errors.h"

namespace rt {
namespace {

// The most bytes held in the buffer before they go to the target (65,536): a Write that would pass
// it flushes first.
constexpr std::size_t kBufferSize = 1 << 16;

// A SaveTarget over a plain descriptor that it owns; the destructor closes it unless Close already
// has.
class SystemSaveTarget final : public SaveTarget {
 public:
  explicit SystemSaveTarget(int fd) : fd_(fd) {}
  ~SystemSaveTarget() override {
    if (fd_ >= 0) ::close(fd_);
  }
  // Loops until every byte is out. A partial write moves on by the count written: 100 bytes with
  // 60 written leaves 40 for the next call. EINTR retries, and a zero count is reported as ENOSPC
  // so the loop cannot spin.
  int Write(const char* data, std::size_t size) override {
    while (size > 0) {
      const ssize_t n = ::write(fd_, data, size);
      if (n < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      if (n == 0) return ENOSPC;
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return 0;
  }
  int Sync() override {
    if (::fsync(fd_) == 0) return 0;
    // Devices and pipes written in place cannot be synced: nothing to do.
    return errno == EINVAL || errno == EROFS || errno == ENOTSUP ? 0 : errno;
  }
  int Close() override {
    // Taking the descriptor out first makes a second Close, or the destructor after Close, find -1
    // and do nothing; EINTR from close is taken as success.
    const int fd = std::exchange(fd_, -1);
    if (fd < 0) return 0;
    return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
  }

 private:
  int fd_;
};

// Guards the opener slot. OpenTarget copies the opener under the lock and calls it outside, so an
// opener that itself calls SetSaveTargetOpener cannot deadlock on this non-recursive mutex.
std::mutex opener_mutex;
SaveTargetOpener& CurrentOpener() {
  // An empty opener here means the system's opener.
  static SaveTargetOpener opener;
  return opener;
}

std::unique_ptr<SaveTarget> OpenTarget(const std::string& path, bool create, int& err) {
  SaveTargetOpener opener;
  {
    std::lock_guard lock(opener_mutex);
    opener = CurrentOpener();
  }
  // Falls back to the system opener when no test opener is set.
  if (opener) return opener(path, create, err);
  return OpenSystemSaveTarget(path, create, err);
}

// "a/b.txt" gives "a", "/b" gives "/", and "b" gives ".".
std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  // "a/b.txt" gives "b.txt"; a path ending in a slash gives an empty name.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The temporary file's name beside `target`: hidden, unique, and short
// enough that a long target name still leaves room for it.
std::string TempNameFor(const std::string& target, unsigned attempt) {
  // The process id and a counter that grows on every call keep names apart across saves and
  // processes; attempt adds more on a retry. Target "out/data.csv" with pid 4242, counter 7 and
  // attempt 0 gives "out/.data.csv.saving-4242-7".
  static std::atomic<unsigned> counter{0};
  const std::string folder = FolderOf(target);
  std::string name = NameOf(target).substr(0, 200);
  const unsigned n = counter.fetch_add(1) + attempt;
  std::string tag = std::to_string(::getpid()) + "-" + std::to_string(n);
  // A bare name gets no "./" prefix, so the temporary file stays relative, like the target.
  std::string prefix = target.find('/') == std::string::npos ? "" : folder + "/";
  return prefix + "." + name + ".saving-" + tag;
}

// Syncing the folder puts the renamed entry itself on the disk.
void SyncFolder(const std::string& file) {
  const int fd = ::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);  // best effort: the rename is done either way
  ::close(fd);
}

}  // namespace

std::unique_ptr<SaveTarget> OpenSystemSaveTarget(const std::string& path, bool create, int& err) {
  // O_EXCL makes an existing temporary name fail with EEXIST, which Open's retry loop depends on.
  // An in-place target is truncated and never created, and 0666 is reduced by the umask.
  const int flags = create ? O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC : O_WRONLY | O_TRUNC | O_CLOEXEC;
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    err = errno;
    return nullptr;
  }
  err = 0;
  return std::make_unique<SystemSaveTarget>(fd);
}

SaveTargetOpener SetSaveTargetOpener(SaveTargetOpener opener) {
  std::lock_guard lock(opener_mutex);
  // Returns the old opener so a test can put it back.
  return std::exchange(CurrentOpener(), std::move(opener));
}

SafeFile::~SafeFile() { Discard(); }

void SafeFile::Open(const std::string& path, SaveName kind) {
  if (IsOpen()) RaiseFileErrorNumber(kErrFileAlreadyOpen);
  // An embedded NUL would cut the name short at the system call.
  if (path.empty() || path.find('\0') != std::string::npos) RaiseFileErrorNumber(kErrBadFileName);

  // A name the folder cannot hold fails here, not at the rename.
  if (NameOf(path).size() > NAME_MAX || path.size() >= PATH_MAX)
    RaiseFileErrorNumber(kErrBadFileName);

  std::string final = path;
  struct stat st;
  bool exists;
  if (kind == SaveName::Generated) {
    // What stands at the name itself, never what a link there names: it is
    // replaced by the rename, whatever it is, except a folder.
    exists = ::lstat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
      if (S_ISDIR(st.st_mode)) RaiseFileErrorNumber(kErrPathFileAccess);
      exists = false;  // nothing to write in place, no permissions to keep
    }
  } else {
    // stat follows links. A dangling link counts as missing, so the new file is renamed over the
    // link itself.
    exists = ::stat(path.c_str(), &st) == 0;
  }
  if (exists && S_ISDIR(st.st_mode)) RaiseFileErrorNumber(kErrPathFileAccess);
  struct stat lst;
  // If realpath fails, final stays the link's path and the rename replaces the link.
  if (kind == SaveName::Chosen && ::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode) &&
      exists) {
    // Replace the file the link names, not the link.
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      final = real;
      std::free(real);
    }
  }

  int err = 0;
  std::unique_ptr<SaveTarget> target;
  std::string temp;
  // Only a chosen name reaches here with a non-regular file, because the generated branch clears
  // exists for those.
  if (exists && !S_ISREG(st.st_mode)) {
    // A device or a pipe: written in place.
    target = OpenTarget(final, false, err);
  } else {
    // Only EEXIST moves on to another name; after 100 clashes target stays null and EEXIST is
    // raised.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
      temp = TempNameFor(final, attempt);
      target = OpenTarget(temp, true, err);
      if (target || err != EEXIST) break;
    }
    // The replacement keeps the permissions of the file it replaces.
    if (target && exists) (void)::chmod(temp.c_str(), st.st_mode & 07777);
  }
  // Members are set only after success, so a failed Open leaves the object closed.
  if (!target) RaiseFileError(err, path, false);

  target_ = std::move(target);
  path_ = path;
  final_ = std::move(final);
  temp_ = std::move(temp);  // empty when written in place
  buffer_.clear();
}

void SafeFile::FailWith(int err) {
  // Discarding first removes the temporary file and closes the object, so it can be opened again.
  Discard();
  RaiseFileError(err, path_, false);
}

void SafeFile::FlushBuffer() {
  if (buffer_.empty()) return;
  const int err = target_->Write(buffer_.data(), buffer_.size());
  buffer_.clear();
  if (err != 0) FailWith(err);
}

void SafeFile::Write(std::string_view text) {
  if (!IsOpen()) RaiseFileErrorNumber(kErrBadFileName);
  // With 60,000 bytes buffered, a 10,000-byte text gives 70,000, which is over the limit: the
  // buffer is flushed and the text, being under 65,536, is buffered. A text of 65,536 bytes or
  // more skips the buffer.
  if (buffer_.size() + text.size() > kBufferSize) {
    FlushBuffer();
    if (text.size() >= kBufferSize) {
      if (const int err = target_->Write(text.data(), text.size()); err != 0) FailWith(err);
      return;
    }
  }
  buffer_.append(text);
}

void SafeFile::Print(std::string_view line) {
  Write(line);
  Write("\r\n");
}

// The order is flush, sync, close, rename, then folder sync. The rename comes only after the data
// is on the disk, so the target is never replaced by a partial file. An in-place target has no
// rename.
void SafeFile::Commit() {
  if (!IsOpen()) RaiseFileErrorNumber(kErrBadFileName);
  FlushBuffer();
  if (const int err = target_->Sync(); err != 0) FailWith(err);
  if (const int err = target_->Close(); err != 0) FailWith(err);
  if (!temp_.empty()) {
    if (::rename(temp_.c_str(), final_.c_str()) != 0) FailWith(errno);
    SyncFolder(final_);
  }
  target_.reset();
  // Clearing temp_ keeps a later Discard from unlinking the name it was saved under.
  temp_.clear();
  buffer_.clear();
  buffer_.shrink_to_fit();
}

// Errors are ignored so the destructor can use it; an in-place target has no temporary file to
// remove.
void SafeFile::Discard() noexcept {
  if (target_) {
    (void)target_->Close();
    target_.reset();
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
  buffer_.clear();
  buffer_.shrink_to_fit();
}

void SaveWholeFile(const std::string& path, std::string_view contents, SaveName kind) {
  // If Write or Commit raises, the destructor discards the save.
  SafeFile file(path, kind);
  file.Write(contents);
  file.Commit();
}

}  // namespace rt
