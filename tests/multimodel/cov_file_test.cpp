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
  // Numbers with blanks around them (before them alone on a standard-error
  // line), a sign, a D exponent or no fraction still read.
  const cov_file::Estimates e =
      cov_file::Read(Replace(Replace(good, se3, "  3                              +2D-2"), " 003)  5.0000000E-01", " 003)        -5     "), 12);
  EXPECT_DOUBLE_EQ(e.se.at(3)[0], 0.02);
  EXPECT_DOUBLE_EQ(e.value[3], -5);
}

long LineOf(const std::string& text, const std::string& needle) {
  const auto at = text.find(needle);
  EXPECT_NE(at, std::string::npos) << needle;
  return static_cast<long>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n')) + 1;
}

// A standard-error line reads only as the writer lays it out: 74 characters,
// each number ending at character 3, 38, 56 or 74 with blanks alone before it
// in its field. A line a character short or long would move a number, and
// with it the sign of a "no result" of -1, out of the characters read. Below
// 0 a standard error is only that -1.
TEST(CovFileTest, StandardErrorLinesTheWriterNeverWritesAreRefused) {
  const std::string good = Saved();
  const std::string se7 = "  7                      1.0000000E-04    -1.0000000E+00     2.0000000E-04";
  const std::string se12 = " 12                      5.0000000E-02    -1.0000000E+00     4.0000000E-02";
  const std::string rule = ": a standard-error line must be 74 characters, each number ending at "
                           "character 3, 38, 56 or 74 with only blanks before it";
  struct Case {
    const char* name;
    std::string from, to;
    std::string says;  // after "/tmp/m2.cov, line N, "
  } cases[] = {
      {"a character short (a -1 on grid 3 read as +1)", se12,
       " 12                      5.0000000E-02    -1.0000000E+00   -1.0000000E+00",
       "the standard-error line of parameter 12, is 73 characters long" + rule},
      {"a character short (grid 1)", se7,
       "  7                     1.0000000E-04    -1.0000000E+00     2.0000000E-04",
       "the standard-error line of parameter 7, is 73 characters long" + rule},
      {"a character long", se7, se7 + " ",
       "the standard-error line of parameter 7, is 75 characters long" + rule},
      {"grid 1's number a character early", se7,
       "  7                     1.0000000E-04     -1.0000000E+00     2.0000000E-04",
       "the standard-error line of parameter 7, has the number of grid 1 out of place "
       "(characters 4 to 38: \"                     1.0000000E-04 \")" + rule},
      {"the parameter number on the left", se7,
       "7                        1.0000000E-04    -1.0000000E+00     2.0000000E-04",
       "the standard-error line of parameter 7, has its parameter number out of place "
       "(characters 1 to 3: \"7  \")" + rule},
      {"text before a number in its field", se7,
       "  7                      1.0000000E-04 x  -1.0000000E+00     2.0000000E-04",
       "the standard-error line of parameter 7, has the number of grid 2 out of place "
       "(characters 39 to 56: \" x  -1.0000000E+00\")" + rule},
      {"a negative standard error", se7,
       "  7                      1.0000000E-04    -1.0000000E+00    -5.0000000E+00",
       "the standard error of parameter 7 on grid 3 is -5: a standard error is 0 or more, or -1 "
       "for a grid without results"},
      {"a negative standard error of another form", se7,
       "  7                            -0.5D-3    -1.0000000E+00     2.0000000E-04",
       "the standard error of parameter 7 on grid 1 is -0.0005: a standard error is 0 or more, or "
       "-1 for a grid without results"},
  };
  for (const auto& c : cases) {
    const std::string text = Replace(good, c.from, c.to);
    try {
      cov_file::Read(text, 12, "/tmp/m2.cov");
      ADD_FAILURE() << c.name << ": read";
    } catch (const cov_file::FormatError& e) {
      EXPECT_EQ(std::string(e.what()),
                "/tmp/m2.cov, line " + std::to_string(LineOf(good, c.from)) + ", " + c.says)
          << c.name;
    }
  }
}

// A model's covariance file holds one standard-error line for each of its K
// estimated parameters: a line deleted would read as a fixed parameter's 0.
TEST(CovFileTest, AFileWhoseStandardErrorLinesAreNotTheModelsKIsRefused) {
  const std::string good = Saved();
  const std::string se7 =
      "  7                      1.0000000E-04    -1.0000000E+00     2.0000000E-04\r\n";
  const long end = LineOf(good, " 12                      5.0000000E-02") + 1;
  EXPECT_EQ(cov_file::Read(good, 12, "/tmp/m2.cov", 3).se.size(), 3u);
  struct Case {
    std::string text;
    long k, line, lines;
  } cases[] = {
      {good, 4, end, 3},
      {good, 2, end, 3},
      {Replace(good, se7, ""), 3, end - 1, 2},
  };
  for (const auto& c : cases) {
    try {
      cov_file::Read(c.text, 12, "/tmp/m2.cov", c.k);
      ADD_FAILURE() << "read with K " << c.k;
    } catch (const cov_file::FormatError& e) {
      EXPECT_EQ(std::string(e.what()),
                "/tmp/m2.cov, line " + std::to_string(c.line) + ": the standard errors end after " +
                    std::to_string(c.lines) + " lines, but the model estimates " +
                    std::to_string(c.k) +
                    " parameters (K), each with one line: lines were deleted or added, or the "
                    "file was saved for other algorithm data");
    }
  }
  // A fixed parameter has no line and enters the averaging with 0.
  const cov_file::Estimates e = cov_file::Read(good, 12, "/tmp/m2.cov", 3);
  EXPECT_EQ(e.se.count(1), 0u);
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
