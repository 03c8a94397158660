// The covariance file as the model averaging reads it: a really saved file,
// and damaged or foreign files refused with what is wrong.
#include "framework/cov_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace ostrivel {
namespace {

std::string Saved() {
  std::ifstream in(std::string(OSTRIVEL_FIXTURES) + "/evaluation/twelve_parameters.cov",
                   std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return "Originally saved with the file name: /home/u/twelve.cov\r\n\r\n" + s.str();
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(CovFileTest, ReadsASavedReport) {
  const cov_file::Estimates e = cov_file::Read(Saved(), 12);
  ASSERT_EQ(e.value.size(), 13u);
  EXPECT_DOUBLE_EQ(e.value[3], 0.5);
  EXPECT_DOUBLE_EQ(e.value[7], -1.25e-4);
  EXPECT_DOUBLE_EQ(e.value[12], 1.1);
  ASSERT_EQ(e.se.size(), 3u);  // parameters 3, 7 and 12 were free
  EXPECT_DOUBLE_EQ(e.se.at(3)[0], 0.02);
  EXPECT_DOUBLE_EQ(e.se.at(3)[1], -1);  // grid 2 failed
  EXPECT_DOUBLE_EQ(e.se.at(3)[2], 0.03);
  EXPECT_EQ(e.se.count(1), 0u);  // a fixed parameter has no line
  // LF line ends read the same.
  std::string lf = Saved();
  for (std::size_t i; (i = lf.find("\r\n")) != std::string::npos;) lf.erase(i, 1);
  EXPECT_EQ(cov_file::Read(lf, 12).se, e.se);
}

TEST(CovFileTest, DamagedOrForeignFilesAreRefused) {
  const std::string good = Saved();
  struct Case {
    const char* name;
    std::string text;
    long npar;
    const char* says;
  } cases[] = {
      {"empty", "", 12, "ends before"},
      {"not a report", "hello\r\nworld\r\n", 12, "title"},
      {"of another model (fewer parameters)", good, 13, "parameter 13"},
      {"of another model (more parameters)", good, 11, "header of the standard errors"},
      {"cut inside the parameters", good.substr(0, good.find(" 008)")), 12, "ends before"},
      {"cut inside the standard errors", good.substr(0, good.find("  7      ")), 12, "ends inside"},
      {"a parameter outside 1 to NPar", Replace(good, "\r\n  7   ", "\r\n 17   "), 12, "outside 1 to 12"},
      {"parameter 0", Replace(good, "\r\n  7   ", "\r\n  0   "), 12, "outside 1 to 12"},
      {"a parameter twice", Replace(good, "\r\n  7   ", "\r\n  3   "), 12, "second time"},
      {"a number out of range", Replace(good, " 003)  5.0000000E-01", " 003)    1.0E+40000"), 12, "out of range"},
      {"a line missing before the standard errors",
       Replace(good, "Likelihood function value summary:\r\n", ""), 12, "header of the standard errors"},
  };
  for (const auto& c : cases) {
    try {
      cov_file::Read(c.text, c.npar);
      ADD_FAILURE() << c.name << ": read";
    } catch (const cov_file::FormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

// A field that holds no number is refused, naming the file, the line, the
// field and the text found; nothing is read as 0 that the file does not say.
TEST(CovFileTest, FieldsWithoutANumberAreRefused) {
  const std::string good = Saved();
  const std::string se3 = "  3                      2.0000000E-02";
  struct Case {
    const char* name;
    std::string from, to;
    const char* field;
    const char* found;
  } cases[] = {
      {"NaN standard error", se3, "  3                                NaN", "standard error of parameter 3 on grid 1", "\"           NaN\""},
      {"-nan standard error", se3, "  3                               -nan", "standard error of parameter 3 on grid 1", "-nan"},
      {"letters", se3, "  3                                abc", "standard error of parameter 3 on grid 1", "abc"},
      {"blanks", se3, "  3                                   ", "standard error of parameter 3 on grid 1", "\"              \""},
      {"a number and text", se3, "  3                      2.0000000E-0x", "grid 1", "2.0000000E-0x"},
      {"hexadecimal", se3, "  3                               &H10", "grid 1", "&H10"},
      {"a line cut before grid 3", "  7                      1.0000000E-04    -1.0000000E+00     2.0000000E-04",
       "  7                      1.0000000E-04    -1.0000000E+00", "parameter 7 on grid 3", "\"\""},
      {"a value of letters", " 003)  5.0000000E-01", " 003) abcdefghijklm", "value of parameter 3", "abcdefghijklm"},
      {"a parameter number of letters", "\r\n  7   ", "\r\n  x   ", "parameter number", "\"  x\""},
  };
  for (const auto& c : cases) {
    const std::string text = Replace(good, c.from, c.to);
    try {
      cov_file::Read(text, 12, "/tmp/m2.cov");
      ADD_FAILURE() << c.name << ": read";
    } catch (const cov_file::FormatError& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.rfind("/tmp/m2.cov, line ", 0), 0u) << c.name << ": " << what;
      EXPECT_NE(what.find(c.field), std::string::npos) << c.name << ": " << what;
      EXPECT_NE(what.find(c.found), std::string::npos) << c.name << ": " << what;
    }
  }
  // The line is the file's own line number (save header pair included).
  try {
    cov_file::Read(Replace(good, se3, "  3                                abc"), 12);
    ADD_FAILURE() << "read";
  } catch (const cov_file::FormatError& e) {
    const auto at = good.find(se3);
    const long line = static_cast<long>(std::count(good.begin(), good.begin() + static_cast<long>(at), '\n')) + 1;
    EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(line) + ", ", 0), 0u) << e.what();
  }
  // Numbers with blanks around them, a sign, a D exponent or no fraction still read.
  const cov_file::Estimates e =
      cov_file::Read(Replace(Replace(good, se3, "  3                            +2D-2  "), " 003)  5.0000000E-01", " 003)        -5     "), 12);
  EXPECT_DOUBLE_EQ(e.se.at(3)[0], 0.02);
  EXPECT_DOUBLE_EQ(e.value[3], -5);
}

TEST(CovFileTest, LinesOfTheLayout) {
  EXPECT_EQ(cov_file::ParameterLineStart(12, 0.5), " 012)  5.0000000E-01");
  const std::string se = cov_file::StandardErrorLine(7, 0.02, -1, 1e-10);
  EXPECT_EQ(se.size(), 74u);
  EXPECT_EQ(se.substr(24, 14), " 2.0000000E-02");
  EXPECT_EQ(se.substr(42, 14), "-1.0000000E+00");
  EXPECT_EQ(se.substr(60, 14), " 1.0000000E-10");
}

}  // namespace
}  // namespace ostrivel
