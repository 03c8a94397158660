#pragma once
// Sequential text files as the run time's Open / Line Input / Print / Close.
// Writers end every line with CR LF; the reader ends a line at CR LF, LF or
// a lone CR. A file opened for input is read whole into memory.
//
// Failures raise FileError with the run time's numbers: 52 bad file name
// (empty or too long a name), 53 file not found, 54 bad file mode (reading a
// file opened for writing or the reverse), 55 already open, 61 disk full,
// 62 input past end of file (RuntimeError), 75 path/file access error (no
// permission, a folder given as a file), 76 path not found.
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "platform/runtime/errors.h"

namespace rt {

// The longest line the readers take, in characters without its line end.
// No file the program writes comes near it (its longest lines are under
// 1,000); a longer line is refused, naming the file and the line.
inline constexpr std::size_t kMaxLineLength = 65536;

// A line longer than kMaxLineLength (run-time number 75, path/file access).
struct LineTooLongError : FileError {
  LineTooLongError(const std::string& path, long line);
};

// A text held whole, read line by line as Line Input reads a file: a line
// ends at CR LF, LF or a lone CR; a last line without an end counts.
class TextLines {
 public:
  // `path` names the file the text came from, for the error of a long line.
  TextLines(std::string_view text, std::string path) : text_(text), path_(std::move(path)) {}
  bool AtEnd() const { return pos_ >= text_.size(); }
  // The next line without its line end: RuntimeError(kErrInputPastEnd) at
  // the end, LineTooLongError for a line beyond kMaxLineLength.
  std::string_view Next() {
    if (AtEnd()) throw RuntimeError(kErrInputPastEnd, "Input past end of file");
    return Take(text_, pos_, ++number_, path_);
  }
  // The line of `text` that starts at `pos` (before its end), which moves to
  // the start of the next; `number` is its line number in `path`.
  static std::string_view Take(std::string_view text, std::size_t& pos, long number,
                               const std::string& path) {
    const std::size_t size = text.size();
    std::size_t end = pos;
    // A plain scan: find_first_of with a two-character set is several times slower.
    while (end < size && text[end] != '\r' && text[end] != '\n') ++end;
    if (end - pos > kMaxLineLength) throw LineTooLongError(path, number);
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (end < size && text[end] == '\r' && pos < size && text[pos] == '\n') ++pos;
    return line;
  }

 private:
  std::string_view text_;
  std::string path_;
  std::size_t pos_ = 0;
  long number_ = 0;
};

class TextFile {
 public:
  TextFile() = default;
  ~TextFile();  // closes, ignoring errors
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  TextFile(TextFile&& other) noexcept;
  TextFile& operator=(TextFile&& other) noexcept;

  void OpenInput(const std::string& path);
  void OpenOutput(const std::string& path);  // an existing file is replaced
  void OpenAppend(const std::string& path);  // created when missing

  // The next line without its line end; RuntimeError(kErrInputPastEnd) at
  // the end of the file, LineTooLongError for a line beyond kMaxLineLength.
  std::string LineInput();
  // True when no line is left to read (also for a closed or output file).
  bool AtEOF() const;

  void Print(const std::string& line);  // the line and CR LF
  void Write(const std::string& text);  // the text alone
  void Flush();                          // what was written reaches the disk

  // Closes the file; nothing happens when it is not open. A write failure
  // that shows only now raises FileError (the file is closed all the same).
  void Close();
  bool IsOpen() const { return mode_ != Mode::Closed; }
  const std::string& Path() const { return path_; }

 private:
  enum class Mode { Closed, Input, Output };
  void OpenForWriting(const std::string& path, const char* how);
  void CheckWritable();
  void Release() noexcept;

  Mode mode_ = Mode::Closed;
  std::FILE* fp_ = nullptr;
  std::string data_;  // whole contents of an input file
  std::size_t pos_ = 0;
  long lineNo_ = 0;  // lines read so far
  std::string path_;
};

// The whole contents of a file, read at once into one buffer: the errors
// are those of TextFile::OpenInput.
std::string ReadWholeFile(const std::string& path);

// True when path names an existing file (not a folder).
bool FileExists(const std::string& path);

}  // namespace rt
