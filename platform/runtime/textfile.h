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
#include <cstdio>
#include <string>

namespace rt {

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
  // the end of the file.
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
  std::string path_;
};

// The whole contents of a file, read at once into one buffer: the errors
// are those of TextFile::OpenInput.
std::string ReadWholeFile(const std::string& path);

// True when path names an existing file (not a folder).
bool FileExists(const std::string& path);

}  // namespace rt
