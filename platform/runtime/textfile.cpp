/*
 * Runs the run time's sequential text files. Input reads the whole file through ReadWholeFile, and
 * LineInput hands out lines with TextLines::Take, moving pos_ and lineNo_. Output and append wrap
 * a binary stdio FILE. mode_ decides which calls are allowed: a call on a closed file raises the
 * bad-name number, and a call in the wrong mode raises the bad-mode number. Errno values from
 * failed opens and writes become run-time numbers through NumberForErrno, which RaiseFileError
 * also offers to SafeFile. Release frees everything silently, while Close raises for write errors
 * that only show at closing.
 */
#include "textfile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "errors.h"
#include "file_errors.h"

namespace rt {
namespace {

// Any number without a case of its own, kErrPathFileAccess included, gets the access-error text.
const char* FileErrorText(int number) {
  switch (number) {
    case kErrBadFileName: return "Bad file name or number";
    case kErrFileNotFound: return "File not found";
    case kErrBadFileMode: return "Bad file mode";
    case kErrFileAlreadyOpen: return "File already open";
    case kErrDiskFull: return "Disk full";
    case kErrPathNotFound: return "Path not found";
    default: return "Path/File access error";
  }
}

[[noreturn]] void Fail(int number) { throw FileError(number, FileErrorText(number)); }

bool IsFolder(const std::string& path) {
  struct stat st;
  // stat follows links, so a link to a folder counts as a folder.
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder part of a path ("." when there is none).
std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The run-time number for an errno left by a failed open.
int NumberForErrno(int err, const std::string& path, bool reading) {
  // When reading, ENOENT means the file is missing if its folder exists and the path is missing if
  // not. Reading "data/x.txt" gives kErrFileNotFound with "data" present and kErrPathNotFound
  // without it. When writing, ENOENT always means the path.
  switch (err) {
    case ENOENT:
      if (reading && IsFolder(FolderOf(path))) return kErrFileNotFound;
      return kErrPathNotFound;
    case ENOTDIR:
      return kErrPathNotFound;
    case ENAMETOOLONG:
    case EINVAL:
      return kErrBadFileName;
    case ENOSPC:
      return kErrDiskFull;
    default:  // EACCES, EPERM, EROFS, EISDIR, ETXTBSY, ...
      return kErrPathFileAccess;
  }
}

}  // namespace

TextFile::~TextFile() { Release(); }

// The source is left closed with no FILE, so its destructor closes nothing.
TextFile::TextFile(TextFile&& other) noexcept
    : mode_(std::exchange(other.mode_, Mode::Closed)),
      fp_(std::exchange(other.fp_, nullptr)),
      data_(std::move(other.data_)),
      pos_(std::exchange(other.pos_, 0)),
      lineNo_(std::exchange(other.lineNo_, 0)),
      path_(std::move(other.path_)) {}

TextFile& TextFile::operator=(TextFile&& other) noexcept {
  if (this != &other) {
    // Release closes this object's own FILE before taking over the other's.
    Release();
    mode_ = std::exchange(other.mode_, Mode::Closed);
    fp_ = std::exchange(other.fp_, nullptr);
    data_ = std::move(other.data_);
    pos_ = std::exchange(other.pos_, 0);
    lineNo_ = std::exchange(other.lineNo_, 0);
    path_ = std::move(other.path_);
  }
  return *this;
}

void TextFile::OpenInput(const std::string& path) {
  if (IsOpen()) Fail(kErrFileAlreadyOpen);
  // ReadWholeFile raises before any member changes, so a failed open leaves the file closed.
  data_ = ReadWholeFile(path);
  pos_ = 0;
  lineNo_ = 0;
  path_ = path;
  mode_ = Mode::Input;
}

std::string ReadWholeFile(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) Fail(kErrBadFileName);
  // A folder is refused before fopen with the access error.
  if (IsFolder(path)) Fail(kErrPathFileAccess);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) Fail(NumberForErrno(errno, path, true));
  // One buffer of the file's size, read in one go; a file that grows
  // meanwhile (or reports no size) is read on to its end.
  std::string data;
  struct stat st;
  if (::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    data.resize(static_cast<std::size_t>(st.st_size));
  const std::size_t used = data.empty() ? 0 : std::fread(data.data(), 1, data.size(), f);
  // A short first read means the file shrank, and the read stops there. Otherwise reading goes on
  // to the end: stat reports 10 bytes, the file has grown to 15, and the loop appends the last 5.
  if (used < data.size()) {
    data.resize(used);
  } else {
    char buf[1 << 16];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
  }
  // The error is read before fclose, and the FILE is closed on both paths.
  const bool bad = std::ferror(f) != 0;
  std::fclose(f);
  if (bad) Fail(kErrPathFileAccess);
  return data;
}

// Binary modes write CR LF exactly as given; "wb" truncates and "ab" creates a missing file and
// appends.
void TextFile::OpenForWriting(const std::string& path, const char* how) {
  if (IsOpen()) Fail(kErrFileAlreadyOpen);
  if (path.empty() || path.find('\0') != std::string::npos) Fail(kErrBadFileName);
  if (IsFolder(path)) Fail(kErrPathFileAccess);
  std::FILE* f = std::fopen(path.c_str(), how);
  if (!f) Fail(NumberForErrno(errno, path, false));
  fp_ = f;
  data_.clear();
  pos_ = 0;
  path_ = path;
  mode_ = Mode::Output;
}

void TextFile::OpenOutput(const std::string& path) { OpenForWriting(path, "wb"); }
void TextFile::OpenAppend(const std::string& path) { OpenForWriting(path, "ab"); }

std::string TextFile::LineInput() {
  if (mode_ != Mode::Input) Fail(mode_ == Mode::Closed ? kErrBadFileName : kErrBadFileMode);
  if (pos_ >= data_.size()) throw RuntimeError(kErrInputPastEnd, "Input past end of file");
  return std::string(TextLines::Take(data_, pos_, ++lineNo_, path_));
}

LineTooLongError::LineTooLongError(const std::string& path, long line)
    : FileError(kErrPathFileAccess, "Line " + std::to_string(line) + " of " + path +
                                        " is longer than 65,536 characters, the most a line "
                                        "may hold") {}

bool TextFile::AtEOF() const { return mode_ != Mode::Input || pos_ >= data_.size(); }

void TextFile::CheckWritable() {
  if (mode_ != Mode::Output) Fail(mode_ == Mode::Closed ? kErrBadFileName : kErrBadFileMode);
}

void TextFile::Write(const std::string& text) {
  CheckWritable();
  // Empty text skips fwrite; a short count maps the errno left by the write.
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), fp_) != text.size())
    Fail(NumberForErrno(errno, path_, false));
}

void TextFile::Print(const std::string& line) {
  Write(line);
  Write("\r\n");
}

void TextFile::Flush() {
  CheckWritable();
  if (std::fflush(fp_) != 0) Fail(NumberForErrno(errno, path_, false));
}

void TextFile::Close() {
  if (mode_ == Mode::Output && fp_) {
    // The FILE is detached and errno is saved right after fclose. The file then counts as closed
    // even when the close raises.
    std::FILE* f = std::exchange(fp_, nullptr);
    const bool bad = std::ferror(f) != 0;
    const int rc = std::fclose(f);
    const int err = errno;
    mode_ = Mode::Closed;
    if (bad || rc != 0) Fail(NumberForErrno(err, path_, false));
    return;
  }
  // Input or already-closed files just release.
  Release();
}

// Never raises; the destructor and move assignment rely on it.
void TextFile::Release() noexcept {
  if (fp_) std::fclose(fp_);
  fp_ = nullptr;
  mode_ = Mode::Closed;
  data_.clear();
  data_.shrink_to_fit();
  pos_ = 0;
}

void RaiseFileError(int err, const std::string& path, bool reading) {
  Fail(NumberForErrno(err, path, reading));
}

void RaiseFileErrorNumber(int number) { Fail(number); }

bool FileExists(const std::string& path) {
  // An empty path is false without asking the system; a folder or device is false too.
  if (path.empty()) return false;
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace rt
