/*
 * Checks the text file reader and writer, and their helpers, against real files in a temporary
 * folder that each test gets to itself. The fixture makes a fresh folder for every test and
 * deletes it afterwards. It also reads and writes raw bytes, so a test can feed TextFile exact
 * line endings or inspect exactly what it wrote. ReadLines drains a file through OpenInput, AtEOF
 * and LineInput. ErrorNumber turns a thrown RuntimeError into its number, or 0 when nothing is
 * thrown. The tests cover CRLF output, every input line ending, the longest allowed line, the open
 * modes, the error numbers of failed opens, ReadWholeFile and FileExists.
 */
#include "platform/runtime/textfile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/runtime/errors.h"

namespace rt {
namespace {

namespace fs = std::filesystem;

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep concurrent runs and separate tests from sharing one
    // folder.
    dir_ = fs::temp_directory_path() /
           ("ostrivel_textfile_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removing first means every test starts from an empty folder, even if a folder of the same
    // name was left behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  void WriteRaw(const std::string& name, const std::string& bytes) const {
    // Binary mode keeps each \r and \n exactly as given. The temporary stream closes at the end of
    // the statement, so the file is complete before anything reads it.
    std::ofstream(PathOf(name), std::ios::binary) << bytes;
  }
  std::string ReadRaw(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> ReadLines(const std::string& name) const {
    TextFile f;
    f.OpenInput(PathOf(name));
    std::vector<std::string> lines;
    while (!f.AtEOF()) lines.push_back(f.LineInput());
    return lines;
  }

  // Only RuntimeError is caught; any other exception passes on to the test.
  static int ErrorNumber(const std::function<void()>& action) {
    try {
      action();
    } catch (const RuntimeError& e) {
      return e.Number();
    }
    return 0;
  }

  fs::path dir_;
};

TEST_F(TextFileTest, WritesCrLfAndReadsBack) {
  {
    TextFile f;
    f.OpenOutput(PathOf("a.txt"));
    f.Print("first");
    f.Write("se");
    f.Write("cond");
    f.Print("");
    f.Print("");
    f.Close();
  }
  // Print ends its text with CRLF and Write adds no ending, so the two Writes join into "second"
  // and each Print("") adds only an ending.
  EXPECT_EQ(ReadRaw("a.txt"), "first\r\nsecond\r\n\r\n");
  TextFile f;
  f.OpenInput(PathOf("a.txt"));
  EXPECT_EQ(f.LineInput(), "first");
  EXPECT_EQ(f.LineInput(), "second");
  // The empty third line is still unread, so the file is not yet at its end.
  EXPECT_FALSE(f.AtEOF());
  EXPECT_EQ(f.LineInput(), "");
  EXPECT_TRUE(f.AtEOF());
  // Reading once AtEOF is true throws rather than returning an empty string.
  EXPECT_EQ(ErrorNumber([&] { f.LineInput(); }), kErrInputPastEnd);
}

struct EndingCase {
  const char* bytes;
  std::vector<std::string> lines;
};

TEST_F(TextFileTest, AcceptsEveryLineEnding) {
  // A final ending adds no empty line, so "a\n" gives one line. In "a\n\r\nb\r\r", "\n" ends "a",
  // "\r\n" ends an empty line, the first "\r" ends "b" and the second ends another empty line.
  const std::vector<EndingCase> cases = {
      {"x\r\ny\nz\rw", {"x", "y", "z", "w"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"abc", {"abc"}},
      {"", {}},
      {"a\n", {"a"}},
      {"a\r", {"a"}},
      {"\r\n", {""}},
      {"a\n\r\nb\r\r", {"a", "", "b", ""}},
  };
  for (const auto& c : cases) {
    WriteRaw("e.txt", c.bytes);
    // PrintToString shows the control characters in the bytes when a case fails.
    EXPECT_EQ(ReadLines("e.txt"), c.lines) << "bytes: " << ::testing::PrintToString(c.bytes);
  }
}

// A line of up to 65,536 characters is read whole; a longer one is refused
// with its file and its number (counted over every line ending), by the
// file reader and by the reader of a text held whole alike.
TEST_F(TextFileTest, ALineBeyondTheLongestIsRefusedNamingFileAndLine) {
  const std::string longest(kMaxLineLength, 'x');
  const std::string text = "a\r\n" + longest + "\rb\n" + longest + "y\r\nlast\r\n";
  WriteRaw("long.txt", text);
  const std::string expected = "Line 4 of " + PathOf("long.txt") +
                               " is longer than 65,536 characters, the most a line may hold";
  TextFile f;
  f.OpenInput(PathOf("long.txt"));
  EXPECT_EQ(f.LineInput(), "a");
  EXPECT_EQ(f.LineInput(), longest);
  EXPECT_EQ(f.LineInput(), "b");
  try {
    f.LineInput();
    ADD_FAILURE() << "the long line was read";
  } catch (const LineTooLongError& e) {
    EXPECT_EQ(e.Number(), kErrPathFileAccess);
    EXPECT_EQ(std::string(e.what()), expected);
  }
  // TextLines takes the whole text and the name to report, and must give the same line number and
  // message as the file reader.
  TextLines lines(text, PathOf("long.txt"));
  for (int i = 0; i < 3; ++i) lines.Next();
  try {
    lines.Next();
    ADD_FAILURE() << "the long line was taken";
  } catch (const LineTooLongError& e) {
    EXPECT_EQ(std::string(e.what()), expected);
  }
}

TEST_F(TextFileTest, OutputReplacesAppendAdds) {
  // The old content is longer than the new, so OpenOutput must truncate the file rather than
  // overwrite its start.
  WriteRaw("r.txt", "a much longer old content\r\n");
  TextFile f;
  f.OpenOutput(PathOf("r.txt"));
  f.Print("new");
  f.Close();
  EXPECT_EQ(ReadRaw("r.txt"), "new\r\n");
  f.OpenAppend(PathOf("r.txt"));
  f.Print("more");
  f.Close();
  EXPECT_EQ(ReadRaw("r.txt"), "new\r\nmore\r\n");
  f.OpenAppend(PathOf("fresh.txt"));  // created when missing
  f.Print("x");
  f.Close();
  EXPECT_EQ(ReadRaw("fresh.txt"), "x\r\n");
}

TEST_F(TextFileTest, DestructorAndFlushWriteEverything) {
  {
    TextFile f;
    f.OpenOutput(PathOf("d.txt"));
    f.Print("kept");
    f.Flush();
    EXPECT_EQ(ReadRaw("d.txt"), "kept\r\n");  // on disk while still open
    f.Write("tail");
  }
  // The destructor writes out the pending "tail", and Write adds no line ending to it.
  EXPECT_EQ(ReadRaw("d.txt"), "kept\r\ntail");
}

TEST_F(TextFileTest, CloseIsHarmlessWhenNotOpen) {
  TextFile f;
  EXPECT_NO_THROW(f.Close());
  f.OpenOutput(PathOf("c.txt"));
  EXPECT_TRUE(f.IsOpen());
  f.Close();
  EXPECT_FALSE(f.IsOpen());
  EXPECT_NO_THROW(f.Close());
  f.OpenInput(PathOf("c.txt"));  // the object can be used again
  // The file was created by OpenOutput with nothing printed, so it is empty and at its end at
  // once.
  EXPECT_TRUE(f.AtEOF());
}

TEST_F(TextFileTest, OpenFailuresCarryRunTimeNumbers) {
  WriteRaw("exists.txt", "x");
  TextFile f;
  EXPECT_EQ(ErrorNumber([&] { f.OpenInput(PathOf("missing.txt")); }), kErrFileNotFound);
  EXPECT_EQ(ErrorNumber([&] { f.OpenInput(PathOf("nofolder/a.txt")); }), kErrPathNotFound);
  // Opening a folder as a file is an access error, not a missing file.
  EXPECT_EQ(ErrorNumber([&] { f.OpenInput(dir_.string()); }), kErrPathFileAccess);
  EXPECT_EQ(ErrorNumber([&] { f.OpenInput(""); }), kErrBadFileName);
  EXPECT_EQ(ErrorNumber([&] { f.OpenOutput(PathOf("nofolder/a.txt")); }), kErrPathNotFound);
  // A path that runs through an existing regular file counts as a path not found.
  EXPECT_EQ(ErrorNumber([&] { f.OpenOutput(PathOf("exists.txt/a.txt")); }), kErrPathNotFound);
  EXPECT_EQ(ErrorNumber([&] { f.OpenOutput(dir_.string()); }), kErrPathFileAccess);
  EXPECT_EQ(ErrorNumber([&] { f.OpenAppend(""); }), kErrBadFileName);
  EXPECT_EQ(ErrorNumber([&] { f.OpenOutput(PathOf(std::string(5000, 'n'))); }),
            kErrBadFileName);
  // None of the failed opens leaves the object open.
  EXPECT_FALSE(f.IsOpen());
}

TEST_F(TextFileTest, ReadWholeFileGivesEveryByteWithOpenInputsErrors) {
  // Empty, one byte, around the size of one read and well beyond it, with
  // zero bytes and every line end inside.
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65535},
                                 std::size_t{65536}, std::size_t{65537}, std::size_t{300001}}) {
    std::string bytes(size, 'a');
    // Every seventh byte cycles through CR, LF, a zero byte and 'x', so the reader must neither
    // stop at a zero byte nor change line endings.
    for (std::size_t i = 0; i < size; i += 7) bytes[i] = "\r\n\0x"[i % 4];
    WriteRaw("whole.bin", bytes);
    EXPECT_EQ(ReadWholeFile(PathOf("whole.bin")), bytes) << size << " bytes";
  }
  // A file that reports no size is read to its end.
  if (fs::exists("/proc/self/status"))
    EXPECT_NE(ReadWholeFile("/proc/self/status").find("Name:"), std::string::npos);
  EXPECT_EQ(ErrorNumber([&] { ReadWholeFile(PathOf("missing.txt")); }), kErrFileNotFound);
  EXPECT_EQ(ErrorNumber([&] { ReadWholeFile(PathOf("nofolder/a.txt")); }), kErrPathNotFound);
  EXPECT_EQ(ErrorNumber([&] { ReadWholeFile(dir_.string()); }), kErrPathFileAccess);
  EXPECT_EQ(ErrorNumber([&] { ReadWholeFile(""); }), kErrBadFileName);
}

TEST_F(TextFileTest, NoPermissionIsAccessError) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const fs::path locked = dir_ / "locked";
  fs::create_directories(locked);
  WriteRaw("locked/in.txt", "x");
  // With no rights on the file, and only read and search rights on the folder, neither creating
  // new.txt nor reading in.txt is allowed.
  fs::permissions(locked / "in.txt", fs::perms::none);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  TextFile f;
  EXPECT_EQ(ErrorNumber([&] { f.OpenOutput((locked / "new.txt").string()); }),
            kErrPathFileAccess);
  EXPECT_EQ(ErrorNumber([&] { f.OpenInput((locked / "in.txt").string()); }),
            kErrPathFileAccess);
  // Write rights are restored so that TearDown's remove_all can delete the folder.
  fs::permissions(locked, fs::perms::owner_all);
}

TEST_F(TextFileTest, WrongModeAndDoubleOpen) {
  TextFile f;
  // Before any open, both reading and writing report kErrBadFileName.
  EXPECT_EQ(ErrorNumber([&] { f.Print("x"); }), kErrBadFileName);
  EXPECT_EQ(ErrorNumber([&] { f.LineInput(); }), kErrBadFileName);
  f.OpenOutput(PathOf("m.txt"));
  EXPECT_EQ(ErrorNumber([&] { f.LineInput(); }), kErrBadFileMode);
  // A second open while one file is open is refused, and the first file stays usable, as the Print
  // below shows.
  EXPECT_EQ(ErrorNumber([&] { f.OpenOutput(PathOf("other.txt")); }), kErrFileAlreadyOpen);
  f.Print("still the first file");
  f.Close();
  EXPECT_EQ(ReadRaw("m.txt"), "still the first file\r\n");
  f.OpenInput(PathOf("m.txt"));
  EXPECT_EQ(ErrorNumber([&] { f.Print("x"); }), kErrBadFileMode);
}

TEST_F(TextFileTest, MovedFileStaysOpen) {
  TextFile a;
  a.OpenOutput(PathOf("mv.txt"));
  TextFile b = std::move(a);
  // The moved-from object is no longer open, so only b closes the file.
  EXPECT_FALSE(a.IsOpen());
  b.Print("moved");
  b.Close();
  EXPECT_EQ(ReadRaw("mv.txt"), "moved\r\n");
}

TEST_F(TextFileTest, FileExists) {
  WriteRaw("here.txt", "");
  EXPECT_TRUE(FileExists(PathOf("here.txt")));
  EXPECT_FALSE(FileExists(PathOf("gone.txt")));
  // A folder does not count as a file, and an empty name gives false instead of throwing.
  EXPECT_FALSE(FileExists(dir_.string()));
  EXPECT_FALSE(FileExists(""));
}

}  // namespace
}  // namespace rt
