#include "platform/runtime/safe_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/runtime/errors.h"
#include "platform/testing/save_stand_ins.h"

namespace rt {
namespace {

namespace fs = std::filesystem;

class SafeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("ostrivel_safefile_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  void WriteRaw(const std::string& path, const std::string& bytes) const {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string ReadRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The error a save raises: its number and text.
  static std::pair<int, std::string> Failure(const std::function<void()>& action) {
    try {
      action();
    } catch (const RuntimeError& e) {
      return {e.Number(), e.what()};
    }
    return {0, ""};
  }

  fs::path dir_;
};

const std::string kOld = "old report\r\nline two\r\n";

TEST_F(SafeFileTest, WritesNewFileAndReplacesOldOneOnlyWhenComplete) {
  const std::string path = PathOf("a.cov");
  {
    SafeFile f(path);
    f.Print("first");
    f.Write("second");
    EXPECT_FALSE(fs::exists(path));  // nothing at the target until Commit
    f.Commit();
  }
  EXPECT_EQ(ReadRaw(path), "first\r\nsecond");
  SaveWholeFile(path, "new");
  EXPECT_EQ(ReadRaw(path), "new");
  EXPECT_EQ(Listing(), std::vector<std::string>{"a.cov"});
}

TEST_F(SafeFileTest, ReplacementKeepsPermissionsAndNewFileFollowsUmask) {
  const std::string path = PathOf("p.alg");
  WriteRaw(path, kOld);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  SaveWholeFile(path, "x");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  const mode_t mask = ::umask(022);
  SaveWholeFile(PathOf("fresh.alg"), "y");
  ::umask(mask);
  ASSERT_EQ(::stat(PathOf("fresh.alg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// A write that fails part-way, at the start, inside the buffer or after
// several buffers have gone out: the old file stays byte for byte, the
// temporary file is gone and the error is the run time's "Disk full".
TEST_F(SafeFileTest, FailedWriteLeavesOldFileAndNoTemporaryFile) {
  const std::string big(300000, 'z');
  for (const std::size_t limit : {std::size_t{0}, std::size_t{7}, std::size_t{65536},
                                  std::size_t{200000}}) {
    SCOPED_TRACE(limit);
    const std::string path = PathOf("r.cov");
    WriteRaw(path, kOld);
    testing::FailAfterBytes fail(limit);
    const auto [number, text] = Failure([&] {
      SafeFile f(path);
      f.Print("header");
      f.Write(big);
      f.Print("tail");
      f.Commit();
    });
    EXPECT_EQ(number, kErrDiskFull);
    EXPECT_EQ(text, "Disk full");
    EXPECT_EQ(ReadRaw(path), kOld);
    EXPECT_EQ(Listing(), std::vector<std::string>{"r.cov"});
    ASSERT_EQ(fail.Opened().size(), 1u);
    EXPECT_FALSE(fs::exists(fail.Opened()[0]));
  }
}

TEST_F(SafeFileTest, KernelDiskFullLeavesOldFile) {
  if (!testing::WritesToDevFull::Available()) GTEST_SKIP() << "no /dev/full";
  const std::string path = PathOf("k.mlc");
  WriteRaw(path, kOld);
  testing::WritesToDevFull full;
  EXPECT_EQ(Failure([&] { SaveWholeFile(path, "new contents"); }).first, kErrDiskFull);
  EXPECT_EQ(ReadRaw(path), kOld);
  EXPECT_EQ(Listing(), std::vector<std::string>{"k.mlc"});
}

TEST_F(SafeFileTest, DroppedSaveLeavesOldFile) {
  const std::string path = PathOf("d.pri");
  WriteRaw(path, kOld);
  {
    SafeFile f(path);
    f.Print("half a file");
  }  // an error elsewhere left the save without Commit
  EXPECT_EQ(ReadRaw(path), kOld);
  EXPECT_EQ(Listing(), std::vector<std::string>{"d.pri"});
}

TEST_F(SafeFileTest, WriteAfterFailureRaisesInsteadOfWritingSomewhere) {
  const std::string path = PathOf("w.pos");
  testing::FailAfterBytes fail(0);
  SafeFile f(path);
  EXPECT_EQ(Failure([&] { f.Write(std::string(kOld.size() + 70000, 'a')); }).first,
            kErrDiskFull);
  EXPECT_FALSE(f.IsOpen());
  EXPECT_NE(Failure([&] { f.Print("more"); }).first, 0);
  EXPECT_NE(Failure([&] { f.Commit(); }).first, 0);
  EXPECT_TRUE(Listing().empty());
}

TEST_F(SafeFileTest, BadTargetsRaiseTheRunTimeNumbers) {
  WriteRaw(PathOf("exists.txt"), "x");
  struct Case {
    std::string path;
    int number;
  };
  const std::vector<Case> cases = {
      {"", kErrBadFileName},
      {PathOf("nofolder/a.txt"), kErrPathNotFound},
      {PathOf("exists.txt/a.txt"), kErrPathNotFound},
      {dir_.string(), kErrPathFileAccess},
      {PathOf(std::string(5000, 'n')), kErrBadFileName},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Failure([&] { SafeFile f(c.path); }).first, c.number);
  }
  EXPECT_EQ(Listing(), std::vector<std::string>{"exists.txt"});
}

TEST_F(SafeFileTest, DevicesAreWrittenInPlace) {
  SaveWholeFile("/dev/null", "discarded");  // the device stays a device
  struct stat st;
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  if (testing::WritesToDevFull::Available()) {
    EXPECT_EQ(Failure([] { SaveWholeFile("/dev/full", "x"); }),
              (std::pair<int, std::string>{kErrDiskFull, "Disk full"}));
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
  }
}

TEST_F(SafeFileTest, LinkIsFollowedAndKept) {
  fs::create_directories(dir_ / "real");
  const std::string real = PathOf("real/data.grd");
  WriteRaw(real, kOld);
  fs::create_symlink(real, dir_ / "link.grd");
  SaveWholeFile(PathOf("link.grd"), "through the link");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.grd"));
  EXPECT_EQ(ReadRaw(real), "through the link");
  EXPECT_EQ(fs::directory_iterator(dir_ / "real")->path().filename(), "data.grd");
}

// A name the program made up is replaced as it stands, whatever stands
// there: a link (to a file, to nothing, to a folder) is replaced and its
// target left as it was; a pipe is replaced without being opened (it has no
// reader, so writing into it would wait for ever); only a folder is refused.
TEST_F(SafeFileTest, GeneratedNameIsReplacedAsItStands) {
  fs::create_directories(dir_ / "outside");
  const std::string target = PathOf("outside/target.dat");
  WriteRaw(target, kOld);
  int reader = -1;
  struct Case {
    const char* name;
    std::function<void(const std::string&)> plant;
  };
  const std::vector<Case> cases = {
      {"nothing.dat", [](const std::string&) {}},
      {"file.dat", [&](const std::string& at) { WriteRaw(at, kOld); }},
      {"link.dat", [&](const std::string& at) { fs::create_symlink(target, at); }},
      {"dangling.dat",
       [&](const std::string& at) { fs::create_symlink(PathOf("outside/none.dat"), at); }},
      {"folderlink.dat",
       [&](const std::string& at) { fs::create_directory_symlink(dir_ / "outside", at); }},
      // A reader is kept open, so that a write into the pipe would not
      // block but show.
      {"pipe.dat",
       [&](const std::string& at) {
         ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
         reader = ::open(at.c_str(), O_RDONLY | O_NONBLOCK);
         ASSERT_GE(reader, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string at = PathOf(c.name);
    c.plant(at);
    SaveWholeFile(at, "new data set", SaveName::Generated);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(at)));
    EXPECT_EQ(ReadRaw(at), "new data set");
  }
  if (reader >= 0) ::close(reader);
  EXPECT_EQ(ReadRaw(target), kOld);
  std::vector<std::string> outside;
  for (const auto& e : fs::directory_iterator(dir_ / "outside")) outside.push_back(e.path().filename());
  EXPECT_EQ(outside, std::vector<std::string>{"target.dat"});

  fs::create_directories(dir_ / "folder.dat");
  EXPECT_EQ(Failure([&] { SaveWholeFile(PathOf("folder.dat"), "x", SaveName::Generated); }).first,
            kErrPathFileAccess);
  EXPECT_TRUE(fs::is_empty(dir_ / "folder.dat"));
}

}  // namespace
}  // namespace rt
