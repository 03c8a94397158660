// Window tests need one QApplication (on the offscreen platform under CTest).
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
  // A configuration folder of the tests' own, empty, so that nothing a test
  // does reaches the user's and a test can see what would have been written.
  const std::filesystem::path config =
      std::filesystem::temp_directory_path() / ("ostrivel_config_" + std::to_string(::getpid()));
  std::filesystem::remove_all(config);
  std::filesystem::create_directories(config);
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::filesystem::remove_all(config);
  return result;
}
