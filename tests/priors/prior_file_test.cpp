// The Bayesian priors file: its writer byte for byte, its reader, the one
// check of a prior's terms, and the base-name rule.
#include "fixture.h"
#include "tests/support/failing_saves.h"

namespace ostrivel::testing {
namespace {

// The first line holds the count. Each parameter line has a 3-wide index, the family letter in
// column 7, four terms 11 characters wide, and the family's name. Parameter 2 is never set, so it
// shows the U line with 1E-100 terms.
const char* kExample =
    "3\r\n"
    "  1   N 3.000E+000 2.000E+000     Unused     Unused   Gaussian or Normal\r\n"
    "  2   U 1.000E-100 1.000E-100     Unused     Unused   Uniform - unbounded\r\n"
    "  3   T 0.000E+000 0.000E+000 1.000E+001 1.000E+000   Uniform - bounded\r\n";

class PriorFileTest : public PriorsFixture {
 protected:
  // Parameter 2 keeps the prior it starts with, which gives the U line of kExample.
  void Example() {
    Initialised(3);
    SetPrior(1, "N", 3, 2);
    SetPrior(3, "T", 0, 0, "10", "1");
  }
  // Loads `text` as a file of the model; returns the outcome.
  PriorsLoad LoadText(const std::string& text) {
    // Every load reads in.pri in the scratch folder, which is the path the expected messages
    // quote.
    app.fw.PriorsFileName = Write("in.pri", text);
    return Load_Priors(app);
  }
};

TEST_F(PriorFileTest, TheExampleIsWrittenByteForByte) {
  Example();
  // Queues the path the save dialog will return. That dialog ends up as the transcript's last
  // entry.
  ports.Save(Path("run1.pri"));
  EXPECT_TRUE(Save_Priors(app));
  EXPECT_EQ(Read(Path("run1.pri")), kExample);
  EXPECT_EQ(app.fw.PriorsFileName, Path("run1.pri"));
  EXPECT_EQ(app.fw.PriorsBaseName, "run1");
  EXPECT_EQ(Panel1_2(), "Bayesian priors file: run1");
  EXPECT_EQ(app.fw.NumFormat, " 0.000E+000");
  const auto& d = ports.transcript.back().dialog;
  EXPECT_TRUE(d.save);
  EXPECT_TRUE(d.overwritePrompt);
  EXPECT_EQ(d.title, "Save Bayesian priors file in...");
  EXPECT_EQ(d.filter, "All files (*.*)|*.*|Bayesian prior files (*.pri)|*.pri");
  EXPECT_EQ(d.filterIndex, 2);
  EXPECT_EQ(d.fileName, "12140905.pri");  // 14 December, 09:05
}

TEST_F(PriorFileTest, TermsAndParameterNumbers) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {{3, " 3.000E+000"},    {0.00125, " 1.250E-003"}, {-15, "-1.500E+001"},
               {0.12345, " 1.235E-001"}, {1E-100, " 1.000E-100"}, {0, " 0.000E+000"}};
  // Three decimals are kept in the mantissa, so 0.12345 becomes 1.235E-001. A positive value gets
  // a leading space where a negative value has its sign, so every term is 11 wide.
  for (const auto& c : cases) EXPECT_EQ(Prior_FileTerm(c.v), c.text) << c.v;
  EXPECT_EQ(Prior_FileTerm(std::string("Unused")), "     Unused");
  EXPECT_EQ(Prior_FileTerm(std::string("2.0")), " 2.000E+000");
  // Text that parses as a number is reformatted. Other text is right-aligned in 11 columns, or cut
  // to its first 11 characters when it is longer.
  EXPECT_EQ(Prior_FileTerm(std::string("A very long text")), "A very long");

  Initialised(105);
  SetPrior(7, "E", 2, 2);
  const std::string text = Priors_FileText(app);
  EXPECT_NE(text.find("\r\n  7   E 2.000E+000 2.000E+000     Unused     Unused   Exponential\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("\r\n 12   U"), std::string::npos);
  EXPECT_NE(text.find("\r\n 10   U"), std::string::npos);  // parameter 100 keeps " 10"
  // The count line is written without padding, even when it has three digits.
  EXPECT_EQ(text.substr(0, 5), "105\r\n");
}

TEST_F(PriorFileTest, TheExampleLoadsIntoThePriorsItWasWrittenFrom) {
  Initialised(3);
  ports.Msg("Bayes information", "Bayesian Priors file " + Path("in.pri") + " has been loaded",
            rt::vbOK);
  EXPECT_EQ(LoadText(kExample), PriorsLoad::Loaded);
  // Style 64 is the information style of a successful load.
  EXPECT_EQ(ports.transcript.back().style, 64);
  auto& fw = app.fw;
  EXPECT_EQ(fw.PriorType(1), "N");
  EXPECT_EQ(fw.Prior1(1), 3);
  EXPECT_EQ(fw.Prior2(1), 2);
  EXPECT_EQ(fw.Prior3(1), "Unused");
  EXPECT_EQ(fw.PriorType(2), "U");
  EXPECT_EQ(fw.Prior1(2), 1E-100);
  EXPECT_EQ(fw.Prior4(2), "Unused");
  EXPECT_EQ(fw.PriorType(3), "T");
  // Terms 3 and 4 come back as the text read from the file, not as reparsed numbers.
  EXPECT_EQ(fw.Prior3(3), "1.000E+001");
  EXPECT_EQ(fw.Prior4(3), "1.000E+000");
  EXPECT_EQ(fw.InputFailed, 0);
  // Saved again, the same bytes.
  ports.Save(Path("again.pri"));
  EXPECT_TRUE(Save_Priors(app));
  // Loading and then saving reproduces kExample exactly.
  EXPECT_EQ(Read(Path("again.pri")), kExample);
}

TEST_F(PriorFileTest, NumbersComeBackRoundedToFourDigits) {
  Initialised(2);
  SetPrior(1, "S", -15, 0.5);
  SetPrior(2, "N", 0.12345, 1);
  ports.Save(Path("r.pri")).Msg("Bayes information", rt::vbOK);
  ASSERT_TRUE(Save_Priors(app));
  Reset_Priors(app);
  app.fw.PriorsFileName = Path("r.pri");
  EXPECT_EQ(Load_Priors(app), PriorsLoad::Loaded);
  EXPECT_EQ(app.fw.Prior1(1), -15);
  // A value keeps only the four significant digits the file holds: 0.12345 is written as
  // 1.235E-001 and reads back as 0.1235.
  EXPECT_EQ(app.fw.Prior1(2), 0.1235);
}

TEST_F(PriorFileTest, AShortLineWithALowerCaseLetterAndLfEndings) {
  Initialised(1);
  ports.Msg("Bayes information", rt::vbOK);
  // The lowercase letter is upper-cased and LF-only endings are accepted. Terms 3 and 4, missing
  // from the short line, come back empty rather than as Unused.
  EXPECT_EQ(LoadText("1\n  1   n 3.000E+000 2.000E+000\n"), PriorsLoad::Loaded);
  EXPECT_EQ(app.fw.PriorType(1), "N");
  EXPECT_EQ(app.fw.Prior1(1), 3);
  EXPECT_EQ(app.fw.Prior2(1), 2);
  EXPECT_EQ(app.fw.Prior3(1), "");
  EXPECT_EQ(app.fw.Prior4(1), "");
}

TEST_F(PriorFileTest, ACountMismatchGivesTheDefaultPriors) {
  Initialised(40);
  SetPrior(4, "N", 1, 1);
  app.fw.BayesPriorsOn = "on";
  // Unlike the other messages, this one has two spaces on each side of the path.
  ports.Msg("Bayes information",
            "Bayesian priors file  " + Path("in.pri") +
                "  has 12 parameters, but your model specifies 40.\r\n"
                "Therefore default (uniform-unbounded) priors have been loaded instead.",
            rt::vbOK);
  EXPECT_EQ(LoadText("12\r\n"), PriorsLoad::CountMismatch);
  EXPECT_EQ(ports.transcript.back().style, 80);
  // A wrong count is not a refusal. Prior 4 goes back to the U default, Bayesian priors are
  // switched off, and InputFailed is set.
  EXPECT_EQ(app.fw.PriorType(4), "U");
  EXPECT_EQ(app.fw.Prior1(4), 1E-100);
  EXPECT_EQ(app.fw.BayesPriorsOn, "off");
  EXPECT_EQ(app.fw.InputFailed, 1);
}

// Every malformed file is refused as a whole: the priors held stay, and the
// message names the line and the rule.
TEST_F(PriorFileTest, MalformedFilesAreRefusedAndThePriorsKept) {
  const std::string normal = "  1   N 3.000E+000 2.000E+000     Unused     Unused   x\r\n";
  struct Case {
    std::string text;
    int line;
    const char* rule;
    // Rules about the count line, the end of the file or extra lines get no "Parameter 2: "
    // prefix. Note that 2.5 is refused as a count, so the count must be a whole number.
    bool parameterLine = true;
  } cases[] = {
      {"", 1, "The first line must hold the number of parameters", false},
      {"two\r\n", 1, "The first line must hold the number of parameters", false},
      {"2.5\r\n", 1, "The first line must hold the number of parameters", false},
      {"2\r\n" + normal, 3, "The file ends before the line of parameter 2", false},
      {"2\r\n" + normal + "  2\r\n", 3, "The line ends before the family letter in column 7"},
      {"2\r\n" + normal + "  2   X 1.000E+000 1.000E+000\r\n", 3,
       "The family letter must be one of U, T, N, E, G, B, S, D and L"},
      {"2\r\n" + normal + "  2   N     abc    1.0\r\n", 3,
       "The first and second terms (columns 8 to 29) must be numbers"},
      {"2\r\n" + normal + "  2   N 1.000E+000\r\n", 3,
       "The first and second terms (columns 8 to 29) must be numbers"},
      {"2\r\n" + normal + "  2   N 1.000E+000 0.000E+000\r\n", 3,
       "The SD of a Gaussian (normal) prior must not be 0"},
      {"2\r\n" + normal + "  2   E 0.000E+000 0.000E+000\r\n", 3,
       "The mean of an exponential prior must not be 0"},
      {"2\r\n" + normal + "  2   G 2.000E+000 2.000E+000\r\n", 3,
       "The SD of a gamma prior must be greater than 0 and less than its mean"},
      {"2\r\n" + normal + "  2   G-2.000E+000 1.000E+000\r\n", 3,
       "The mean of a gamma prior must be greater than 0"},
      {"2\r\n" + normal + "  2   B 5.000E-001 5.000E-001\r\n", 3,
       "An unacceptable (< 0) value for 'a' of \xC3\x9F (a,b) is: 0.0000"},
      {"2\r\n" + normal + "  2   B 1.000E+000 1.000E-001\r\n", 3,
       "The mean of a beta prior must lie between 0 and 1"},
      {"2\r\n" + normal + "  2   L 0.000E+000 1.000E+000\r\n", 3,
       "The mean and the SD of a ln-normal prior must be greater than 0"},
      {"2\r\n" + normal + "  2   L 1.000E+000-1.000E+000\r\n", 3,
       "The mean and the SD of a ln-normal prior must be greater than 0"},
      {"2\r\n" + normal + "  2   S 0.000E+000-1.000E+000\r\n", 3,
       "The SD at the foot of a cliff must not be negative"},
      {"2\r\n" + normal + "  2   D 0.000E+000-1.000E+000\r\n", 3,
       "The SD at the foot of a cliff must not be negative"},
      {"2\r\n" + normal + "  2   T 0.000E+000 0.000E+000     Unused 1.000E+000\r\n", 3,
       "The right foot of a uniform-bounded prior and its SD must be numbers"},
      {"2\r\n" + normal + "  2   T 2.000E+000 0.000E+000 1.000E+000 1.000E+000\r\n", 3,
       "The left foot of a uniform-bounded prior must lie below its right foot"},
      {"2\r\n" + normal + "  2   B 5.000E-001 1.000E-300\r\n", 3,
       "The SD of a beta prior is too small: 'a' and 'b' of \xC3\x9F (a,b) must not exceed 1E+300"},
      {"2\r\n" + normal + "  2   G 1.000E+300 1.000E-300\r\n", 3,
       "The mean of a gamma prior must not exceed 1E+150 times its SD"},
      {"2\r\n" + normal + "  2   L 1.000E+300 1.000E-300\r\n", 3,
       "The SD of a ln-normal prior must lie between 1E-150 and 1E+300 times its mean"},
      {"2\r\n" + normal + "  2   L 1.000E-300 1.000E+300\r\n", 3,
       "The SD of a ln-normal prior must lie between 1E-150 and 1E+300 times its mean"},
      {"2\r\n" + normal + "  2   U\r\n  3   U\r\n", 4,
       "Nothing may follow the line of the last parameter", false},
  };
  // Every case starts from the same state, with G(2,1) at parameter 2 and priors on, so any change
  // a refused load made would show in the checks below.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Clearing the transcript stops LastMessage from picking up the previous case's message.
    ports.transcript.clear();
    Initialised(2);
    SetPrior(2, "G", 2, 1);
    app.fw.BayesPriorsOn = "on";
    ports.Msg("Bayes information", rt::vbOK);
    EXPECT_EQ(LoadText(c.text), PriorsLoad::Refused);
    const auto& m = LastMessage();
    // A refusal uses style 48, where a successful load uses 64.
    EXPECT_EQ(m.style, 48);
    // A parameter's line names the parameter with its rule.
    const std::string rule = c.parameterLine ? "Parameter 2: " + std::string(c.rule) : c.rule;
    EXPECT_EQ(m.text, "Bayesian priors file " + Path("in.pri") + " is malformed at line " +
                          std::to_string(c.line) + "\r\n\r\n" + rule +
                          "\r\n\r\nThe priors held have been kept.");
    // Every prior and BayesPriorsOn stay as they were, but InputFailed is still set, just as it is
    // for a wrong count.
    EXPECT_EQ(app.fw.PriorType(1), "U");
    EXPECT_EQ(app.fw.PriorType(2), "G");
    EXPECT_EQ(app.fw.Prior1(2), 2);
    EXPECT_EQ(app.fw.BayesPriorsOn, "on");
    EXPECT_EQ(app.fw.InputFailed, 1);
  }
}

TEST_F(PriorFileTest, TrailingEmptyLinesAreAccepted) {
  Initialised(1);
  ports.Msg("Bayes information", rt::vbOK);
  // Empty and blank lines after the last parameter do not count as text that follows it.
  EXPECT_EQ(LoadText("1\r\n  1   E 2.000E+000 2.000E+000\r\n\r\n   \r\n"), PriorsLoad::Loaded);
  EXPECT_EQ(app.fw.PriorType(1), "E");
}

TEST_F(PriorFileTest, AFileThatCannotBeReadIsReported) {
  Initialised(1);
  app.fw.PriorsFileName = Path("missing.pri");
  ports.Msg("Bayes information", rt::vbOK);
  EXPECT_EQ(Load_Priors(app), PriorsLoad::Refused);
  // rfind with position 0 checks that the message starts with this text. The reason that follows
  // comes from the system.
  EXPECT_EQ(LastMessage().text.rfind("Bayesian priors file " + Path("missing.pri") +
                                         " could not be read",
                                     0),
            0u);
}

TEST_F(PriorFileTest, CancelKeepsTheStampAndWritesNothing) {
  Initialised(1);
  // An empty answer makes the save dialog return cancel.
  ports.Save(std::nullopt);
  EXPECT_FALSE(Save_Priors(app));  // not saved
  // After a cancel, PriorsFileName holds the proposed name without its extension, and the status
  // panel stays empty.
  EXPECT_EQ(app.fw.PriorsFileName, "12140905");
  EXPECT_EQ(Panel1_2(), "");
}

TEST_F(PriorFileTest, AnOpenedFileIsProposedAsItStands) {
  Initialised(1);
  app.fw.PriorsFileName = Path("run1.pri");
  ports.Save(Path("run1.pri"));
  EXPECT_TRUE(Save_Priors(app));
  // A file name that is already set is offered unchanged in the dialog, rather than the generated
  // name.
  EXPECT_EQ(ports.transcript.back().dialog.fileName, Path("run1.pri"));
}

TEST_F(PriorFileTest, AFailedSaveIsReportedWithPathAndReason) {
  Initialised(1);
  // Folders that do not exist make the write fail.
  const std::string bad = Path("no/such/folder/p.pri");
  ports.Save(bad).Msg("Save Bayesian priors", rt::vbOK);
  EXPECT_FALSE(Save_Priors(app));
  EXPECT_EQ(LastMessage().text.rfind("The Bayesian priors could not be saved in " + bad + "\r\n\r\n", 0),
            0u);
  EXPECT_EQ(LastMessage().style, 48);
  EXPECT_EQ(Panel1_2(), "");
}

TEST_F(PriorFileTest, AFailedSaveKeepsTheFileSavedBefore) {
  Example();
  const std::string path = Path("good.pri");
  ExpectFailedSavesKeepTheOldFile(path, [&] {
    ports.Save(path).Msg("Save Bayesian priors", rt::vbOK);
    EXPECT_FALSE(Save_Priors(app));
    // Here the reason is the fixed text "Disk full", unlike the system's reason in the test above.
    EXPECT_EQ(LastMessage().text,
              "The Bayesian priors could not be saved in " + path + "\r\n\r\nDisk full");
  });
}

// A prior whose four-digit form would break its family's rule is not saved.
TEST_F(PriorFileTest, APriorThatRoundingWouldPushOutOfRangeIsNotSaved) {
  Initialised(2);
  SetPrior(2, "G", 1.00001, 1.00000);  // both written 1.000E+000: SD = mean
  ports.Msg("Save Bayesian priors", rt::vbOK);
  // The terms are checked as they will read back. The gamma rule that the SD must be below the
  // mean fails on 1.000E+000 against 1.000E+000, so no file is written.
  EXPECT_FALSE(Save_Priors(app));
  EXPECT_NE(LastMessage().text.find("prior of parameter 2"), std::string::npos);
  EXPECT_NE(LastMessage().text.find("less than its mean"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(Path("12140905.pri")));
}

TEST_F(PriorFileTest, BaseNameRule) {
  struct Case {
    const char* path;
    const char* base;
  } cases[] = {{"/work/run1.pri", "run1"}, {"C:\\work\\run1.pri", "run1"},
               {"/work/Run.PRI", "Run"},   {"/work/ab", "ab"},
               {"/work/data.txt", "data.txt"}, {"/work/.pri", ""},
               {"/work/abcd", "abcd"}};
  // The base name is the text after the last / or \, with a .pri extension removed whatever its
  // case. Other extensions stay, and a name that is just ".pri" gives an empty base name.
  for (const auto& c : cases) {
    app.fw.PriorsBaseName = "old";
    app.fw.PriorsFileName = c.path;
    Set_PriorsBaseName(app);
    EXPECT_EQ(app.fw.PriorsBaseName, c.base) << c.path;
  }
  // This name has no separator, so the base name stays as the last case left it: "abcd".
  app.fw.PriorsFileName = "12140905";
  Set_PriorsBaseName(app);
  EXPECT_EQ(app.fw.PriorsBaseName, "abcd");  // no separator: kept
}

TEST_F(PriorFileTest, CheckPriorAcceptsEveryFamilyInsideItsRange) {
  // One prior per family, each inside its family's rule. The T prior has its left foot 1 below its
  // right foot "2.0", with terms 3 and 4 given as text.
  const PriorTerms good[] = {
      {"U", 1E-100, 1E-100, "Unused", "Unused"}, {"N", -3, 2, "Unused", "Unused"},
      {"E", 4, 4, "Unused", "Unused"},           {"G", 2, 1, "Unused", "Unused"},
      {"B", 0.2, 0.1, "Unused", "Unused"},       {"S", 0, 0, "Unused", "Unused"},
      {"D", -1, 2, "Unused", "Unused"},          {"L", 1, 1, "Unused", "Unused"},
      {"T", 1, 0.5, "2.0", "0.25"}};
  for (const auto& t : good) EXPECT_EQ(Check_Prior(t), "") << t.type;
  // Check_Prior does not upper-case the letter, so "n" is an error here even though loading
  // accepts it.
  EXPECT_NE(Check_Prior({"n", 1, 1, "", ""}), "");
}

}  // namespace
}  // namespace ostrivel::testing
