// The algorithm data file: the writers byte for byte, the reader's messages,
// and what survives a round trip.
#include <cmath>
#include <limits>
#include <map>

#include "alg_fixture.h"
#include "bench/alg_writer.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/textfile.h"
#include "tests/support/failing_saves.h"

namespace ostrivel::testing {
namespace {

constexpr const char* kReaderTitle = "Algorithm file - information input failed";

class AlgFileTest : public AlgFixture {
 protected:
  // The parameter set of the golden files (tests/fixtures/alg/*_writer.alg).
  void GoldenSet() {
    Model(5);
    auto& fw = app.fw;
    const double values[] = {1, -0.0123456789, 123456.78, -1.2345678E-100, 0};
    const double steps[] = {0, 0.001, -0.5, 2.5E-200, -3E-150};
    const char* fuses[] = {"~~", "AB", "A", "AB", "~~"};
    const char* texts[] = {"Error distribution, eggs random (1 = binomial)", "Overdispersion, eggs",
                           "Age at laying", "Weibull Alpha", ""};
    for (long i = 1; i <= 5; ++i) {
      fw.ParValue(i) = values[i - 1];
      fw.ParStep(i) = steps[i - 1];
      fw.ParFuse(i) = fuses[i - 1];
      fw.ParDescription(i) = texts[i - 1];
    }
    fw.ConvergenceTC = -1E-4;
    fw.MaxIterations = 9999;
    fw.TerminalFreq = 10;
    fw.FileFreq = 0;
    fw.LogFileName = "minimize.vlg";
    fw.StepReductionFraction = 0.1;
  }

  // Lines of a file, without their CR LF.
  static std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> out;
    std::size_t pos = 0, end;
    while ((end = bytes.find("\r\n", pos)) != std::string::npos) {
      out.push_back(bytes.substr(pos, end - pos));
      pos = end + 2;
    }
    EXPECT_EQ(pos, bytes.size()) << "every line ends with CR LF";
    return out;
  }
};

// ------------------------------------------------------------------ writers

TEST_F(AlgFileTest, MenuWriterMatchesTheGoldenFileByteForByte) {
  GoldenSet();
  const std::string path = Temp("golden.alg");
  Write(path);
  EXPECT_EQ(Bytes(path), Bytes(Fixture("menu_writer.alg")));
  EXPECT_EQ(app.fw.AlgFileName, path);
  EXPECT_EQ(app.fw.AlgBaseName, "golden");
  EXPECT_EQ(main().stbMain1.Props().panels[0], "Algorithm file: golden");
  // Writing changes no value, step or code.
  EXPECT_EQ(app.fw.ParValue(4), -1.2345678E-100);
  EXPECT_EQ(app.fw.ParFuse(3), "A");
}

TEST_F(AlgFileTest, RankWriterDiffersOnlyInItsTwoLabels) {
  GoldenSet();
  const std::string path = Temp("rank.alg");
  Write(path, AlgWriter::Rank);
  EXPECT_EQ(Bytes(path), Bytes(Fixture("rank_writer.alg")));
}

// The headless refits (ostrivel-eval --bootstrap, the benchmarks) keep their
// parameter set through the same writer and reader: every value, step and
// fuse code of the golden set (a one-letter code, a value that needs the
// shorter form) comes back as the desktop's file gives it, with the refits'
// options: no terminal output, no file output, the log log.txt.
TEST_F(AlgFileTest, HeadlessRefitsKeepTheirSetThroughTheFrameworksWriterAndReader) {
  GoldenSet();
  const auto& fw = app.fw;
  AlgRead desktop = Read_AlgText(Bytes(Fixture("menu_writer.alg")), 5, "menu_writer.alg");
  AlgRead headless = Read_AlgText(bench::Alg_Text(fw), 5, "in memory");
  ASSERT_EQ(desktop.outcome, AlgRead::Outcome::Read) << desktop.message;
  ASSERT_EQ(headless.outcome, AlgRead::Outcome::Read) << headless.message;
  for (long i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(headless.value(i), desktop.value(i));
    EXPECT_EQ(headless.step(i), desktop.step(i));
    EXPECT_EQ(headless.fuse(i), fw.ParFuse(i));
  }
  EXPECT_EQ(headless.options.convergenceTC, fw.ConvergenceTC);
  EXPECT_EQ(headless.options.maxIterations, fw.MaxIterations);
  EXPECT_EQ(headless.options.terminalFreq, 32000);
  EXPECT_EQ(headless.options.fileFreq, 0);
  EXPECT_EQ(headless.options.logFileName, "       log.txt");
  EXPECT_EQ(headless.options.stepReductionFraction, fw.StepReductionFraction);
  // The text-level writer is the desktop's.
  EXPECT_EQ(Alg_Text(fw, AlgWriter::Menu, Alg_Options(fw)), Bytes(Fixture("menu_writer.alg")));
}

TEST_F(AlgFileTest, SaveDialogAsksWithTheAlgorithmFiltersAndProposesANameWithAlg) {
  Model(1);
  app.fw.DataBaseName = "nests2024";
  struct Case {
    const char* algFileName;
    const char* proposed;
  } cases[] = {
      {"", "12140905.alg"},
      {"/data/run7", "/data/run7.alg"},
      {"/data/run7.alg", "/data/run7.alg"},
  };
  for (const Case& c : cases) {
    app.fw.AlgFileName = c.algFileName;
    ports.Save(std::nullopt);
    Save_Alg(app, AlgWriter::Menu);
    const rt::FileDialogRequest& rq = ports.transcript.back().dialog;
    EXPECT_TRUE(rq.save);
    EXPECT_TRUE(rq.overwritePrompt);
    EXPECT_EQ(rq.title, "Save algorithm data in...");
    EXPECT_EQ(rq.filter,
              "All files (*.*)|*.*|Algorithm files (*.alg)|*.alg|"
              "Named for data file (nests2024.*)|nests2024.*|");
    EXPECT_EQ(rq.filterIndex, 2);
    EXPECT_EQ(rq.fileName, c.proposed);
  }
  // Cancelled while no name existed: the date-time name stays, without extension.
  app.fw.AlgFileName.clear();
  ports.Save(std::nullopt);
  EXPECT_FALSE(Save_Alg(app, AlgWriter::Menu));  // not saved
  EXPECT_EQ(app.fw.AlgFileName, "12140905");
  EXPECT_EQ(main().stbMain1.Props().panels[0], "");
}

TEST_F(AlgFileTest, TheConfirmedNameIsUsedUnchanged) {
  Model(1);
  app.fw.AlgBaseName = "old";
  const std::string path = Temp("my.results.txt");
  Write(path);
  EXPECT_TRUE(rt::FileExists(path));
  EXPECT_EQ(app.fw.AlgBaseName, "my.results");
}

// A name shorter than an extension still gets its file (an empty base name)
// rather than a save that silently writes nothing.
TEST_F(AlgFileTest, AShortNameIsStillWritten) {
  Model(1);
  app.fw.AlgBaseName = "old";
  const std::string path = Temp("m1");
  Write(path);
  EXPECT_TRUE(rt::FileExists(path));
  EXPECT_EQ(app.fw.AlgBaseName, "");
  EXPECT_EQ(main().stbMain1.Props().panels[0], "Algorithm file: ");
}

TEST_F(AlgFileTest, AFileThatCannotBeWrittenIsReported) {
  Model(2);
  main().stbMain1.SetPanel(1, "Algorithm file: before");
  const std::string path = Temp("no such folder") + "/x.alg";
  ports.Save(path).Msg("Save algorithm data", rt::vbOK);
  EXPECT_FALSE(Save_Alg(app, AlgWriter::Menu));
  EXPECT_EQ(ports.transcript.back().text.rfind("The algorithm data could not be saved in " + path, 0),
            0u);
  EXPECT_EQ(ports.transcript.back().style, 48);
  EXPECT_EQ(app.fw.AlgFileName, path);
  EXPECT_FALSE(rt::FileExists(path));
  EXPECT_EQ(main().stbMain1.Props().panels[0], "Algorithm file: before");
}

// Lines go out one by one: a save that fails part-way over a good file
// keeps it byte for byte.
TEST_F(AlgFileTest, AFailedSaveKeepsTheFileSavedBefore) {
  Model(3);
  const std::string path = Temp("good.alg");
  ExpectFailedSavesKeepTheOldFile(path, [&] {
    ports.Save(path).Msg("Save algorithm data", rt::vbOK);
    EXPECT_FALSE(Save_Alg(app, AlgWriter::Menu));
    EXPECT_EQ(ports.transcript.back().text,
              "The algorithm data could not be saved in " + path + "\r\n\r\nDisk full");
  }, 100);
}

TEST_F(AlgFileTest, QuittingStopsWhenTheAlgorithmDataCannotBeSaved) {
  Model(2);
  const std::string path = Temp("no such folder") + "/x.alg";
  ports.Msg("Exit Ostrivel", rt::vbYes)
      .Msg("What about algorithm data?", rt::vbYes)
      .Save(path)
      .Msg("Save algorithm data", rt::vbOK);
  EXPECT_FALSE(Run_QuitDialogue(app));  // the program goes on: the data are not lost
  EXPECT_EQ(ports.ends, 0);
}

TEST_F(AlgFileTest, LogFileNameIsShortenedToItsFourteenColumns) {
  struct Case {
    const char* name;
    const char* kept;
  } cases[] = {
      {"minimize.vlg", "minimize.vlg"},                       // short: whole
      {"C:\\runs\\a.vlg", "C:\\runs\\a.vlg"},                 // 14: whole, folder included
      {"C:\\runs\\min.vlg", "min.vlg"},                       // 15: after the separator
      {"C:\\runs\\longlogname.vlg", "onglogname.vlg"},        // no separator in the last 14
      {"/home/ann/runs/x.vlg", "x.vlg"},                      // either separator
      {"C:\\a/b\\c/verylongname.v", "verylongname.v"},        // the last of both kinds
      {"/home/ann/run-logs/", ""},                            // ends in a separator
  };
  for (const Case& c : cases) {
    Model(1);
    app.fw.LogFileName = c.name;
    const std::string path = Temp("log.alg");
    Write(path);
    EXPECT_EQ(app.fw.LogFileName, c.kept) << c.name;
    const auto lines = Lines(Bytes(path));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[6], std::string(14 - std::string(c.kept).size(), ' ') + c.kept +
                            "  Name of output file");
  }
}

// Values and steps whose full form would need 15 characters are written with
// one decimal fewer; every field keeps its columns and its sign.
TEST_F(AlgFileTest, ATooWideNumberKeepsItsColumnsAndReadsBackClosely) {
  Model(2);
  auto& fw = app.fw;
  fw.ParValue(1) = -1.2345678E-100;
  fw.ParStep(1) = -9.8765432E-123;
  fw.ParValue(2) = -4.9406564584124654E-324;  // the smallest magnitude
  fw.ParStep(2) = 0.25;
  fw.ConvergenceTC = -7.5E-101;
  fw.StepReductionFraction = 0.5;
  fw.LogFileName = "m.vlg";
  const std::string path = Temp("wide.alg");
  Write(path);
  const auto lines = Lines(Bytes(path));
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[1].substr(0, 34), "-1.234568E-100  -9.876543E-123  ~~");
  EXPECT_EQ(lines[2].substr(0, 34), "-4.940656E-324   2.5000000E-01  ~~");
  EXPECT_EQ(lines[3].substr(0, 16), "-7.500000E-101  ");

  Read(path);
  ASSERT_EQ(fw.InputFailed, 0);
  EXPECT_DOUBLE_EQ(fw.ParValue(1), -1.234568E-100);
  EXPECT_DOUBLE_EQ(fw.ParStep(1), -9.876543E-123);
  EXPECT_LT(fw.ParValue(2), 0);
  EXPECT_DOUBLE_EQ(fw.ConvergenceTC, -7.5E-101);
}

// ------------------------------------------------------------------ round trip

TEST_F(AlgFileTest, WrittenFilesReadBackToTheSameParameterSet) {
  for (AlgWriter writer : {AlgWriter::Menu, AlgWriter::Rank}) {
    Model(7);
    auto& fw = app.fw;
    const double values[] = {1.0 / 3, -2.0E-7, 123456789.0, 0, 1E+300, 0.5, -98765.4321};
    const double steps[] = {0.01, 0, -0.3, 1E-12, 0, 2, 0.125};
    const char* fuses[] = {"AB", "~~", "Q", "AB", "~~", "Q", "ZZ"};
    for (long i = 1; i <= 7; ++i) {
      fw.ParValue(i) = values[i - 1];
      fw.ParStep(i) = steps[i - 1];
      fw.ParFuse(i) = fuses[i - 1];
      fw.ParDescription(i) = "text " + std::to_string(i);
    }
    fw.ConvergenceTC = 2.5E-5;
    fw.MaxIterations = 2000000000;
    fw.TerminalFreq = 32767;
    fw.FileFreq = 10;
    fw.LogFileName = "minimize.vlg";
    fw.StepReductionFraction = 0.1;
    const std::string path = Temp("trip.alg");
    Write(path, writer);

    fw.ParValue.ReDim(0, 7);
    fw.ParStep.ReDim(0, 7);
    fw.ParFuse.ReDim(0, 7);
    Read(path);
    ASSERT_EQ(fw.InputFailed, 0);
    for (long i = 1; i <= 7; ++i) {
      // Eight significant digits.
      EXPECT_NEAR(fw.ParValue(i), values[i - 1], std::fabs(values[i - 1]) * 5E-8) << i;
      EXPECT_NEAR(fw.ParStep(i), steps[i - 1], std::fabs(steps[i - 1]) * 5E-8) << i;
      EXPECT_EQ(fw.ParFuse(i), fuses[i - 1]) << i;
      EXPECT_EQ(fw.ParDescription(i), "text " + std::to_string(i));  // never replaced
    }
    EXPECT_EQ(fw.ParValue(1), 0.33333333);
    EXPECT_EQ(fw.ParValue(6), 0.5);
    EXPECT_EQ(fw.ConvergenceTC, 2.5E-5);
    EXPECT_EQ(fw.MaxIterations, 2000000000);
    EXPECT_EQ(fw.TerminalFreq, 32767);
    EXPECT_EQ(fw.FileFreq, 0);
    EXPECT_EQ(fw.LogFileName, "  minimize.vlg");
    EXPECT_EQ(fw.StepReductionFraction, 0.1);
  }
}

// ------------------------------------------------------------------ reader

TEST_F(AlgFileTest, ReaderAcceptsEveryLineEnd) {
  const std::string crlf = Bytes(Fixture("good3.alg"));
  std::string lf, cr;
  for (std::size_t i = 0; i < crlf.size(); ++i) {
    if (crlf[i] == '\r') continue;
    lf += crlf[i];
    cr += crlf[i] == '\n' ? '\r' : crlf[i];
  }
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {{"crlf", crlf}, {"lf", lf}, {"cr", cr}, {"no final end", lf.substr(0, lf.size() - 1)}};
  for (const Case& c : cases) {
    Model(3);
    const std::string path = Temp(std::string(c.name) + ".alg");
    WriteBytes(path, c.bytes);
    Read(path);
    auto& fw = app.fw;
    ASSERT_EQ(fw.InputFailed, 0) << c.name;
    EXPECT_EQ(fw.ParValue(1), 0.5);
    EXPECT_EQ(fw.ParValue(2), -2.5);
    EXPECT_EQ(fw.ParStep(3), 0.2);
    EXPECT_EQ(fw.ParFuse(1), "AB");
    EXPECT_EQ(fw.ParFuse(3), "~~");
    EXPECT_EQ(fw.ConvergenceTC, 1E-5);
    EXPECT_EQ(fw.MaxIterations, 5000);
    EXPECT_EQ(fw.TerminalFreq, 20);
    EXPECT_EQ(fw.FileFreq, 0) << "the file's 10 is not kept";
    EXPECT_EQ(fw.LogFileName, "   runs/my.vlg");
    EXPECT_EQ(fw.StepReductionFraction, 0.2);
  }
  EXPECT_TRUE(ports.transcript.empty());
}

TEST_F(AlgFileTest, EmptyLinesAfterTheLastOptionAreAllowed) {
  Model(3);
  Read(Fixture("trailing_empty.alg"));
  EXPECT_EQ(app.fw.InputFailed, 0);
  EXPECT_EQ(app.fw.StepReductionFraction, 0.2);
}

TEST_F(AlgFileTest, FuseCodesAreTrimmedUpperCasedAndCheckedAtBothEnds) {
  Model(8);
  Read(Fixture("fuse_codes.alg"));
  ASSERT_EQ(app.fw.InputFailed, 0);
  // In the file: "ab", "AB", "~", "~~", "A1", "1A", "Z" (one letter), "z~".
  const char* expected[] = {"AB", "AB", "~~", "~~", "~~", "~~", "Z", "~~"};
  for (long i = 1; i <= 8; ++i) EXPECT_EQ(app.fw.ParFuse(i), expected[i - 1]) << i;
}

// Every failure shows its message, naming the line where the reading stopped,
// with the menu hidden, enables Load and Initialize, and leaves the parameter
// set the user had untouched.
TEST_F(AlgFileTest, ReaderFailuresShowTheirMessageAndKeepTheParameterSet) {
  const std::string kTooManyText =
      "Algorithm file seems to have too many lines of information - better check it!";
  const std::string kTooFewText =
      "Algorithm file seems to have too few lines of information - better check it!";
  const std::string kBadText =
      "Algorithm file seems to have inappropriate, badly formatted, or missing, information - "
      "better check it!";
  struct Case {
    const char* file;
    int nPar;
    std::string text;   // empty: the count message
    std::string where;  // the line, after the file's path
  } cases[] = {
      {"count_35.alg", 34, "", ""},
      {"too_many.alg", 3, kTooManyText, " comes after the last option: \"extra\""},
      {"too_few.alg", 3, kTooFewText, " ends after line 9; 10 lines are needed"},
      {"bad_last_line.alg", 3, kTooFewText,
       " cannot be read: \"           x.y  Step size reduction fraction\""},
      {"bad_count_only.alg", 3, kTooFewText, " cannot be read: \"abc\""},
      {"bad_value.alg", 3, kBadText,
       " cannot be read: \"           abc   0.0000000E+00  AB  Value, step then link for "
       "second\""},
      {"blank_fuse.alg", 3, kBadText,
       " cannot be read: \"-2.5000000E+00   0.0000000E+00      Value, step then link for "
       "second\""},
  };
  const std::map<std::string, std::string> lineOf = {
      {"too_many.alg", "Line 11 of "}, {"too_few.alg", ""}, {"bad_last_line.alg", "Line 10 of "},
      {"bad_count_only.alg", "Line 1 of "}, {"bad_value.alg", "Line 3 of "},
      {"blank_fuse.alg", "Line 3 of "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Model(c.nPar);
    auto& fw = app.fw;
    for (long i = 1; i <= c.nPar; ++i) {
      fw.ParValue(i) = 7.0 + i;
      fw.ParStep(i) = 0.5;
      fw.ParFuse(i) = "K";
    }
    fw.ConvergenceTC = 3E-3;
    fw.MaxIterations = 77;
    fw.TerminalFreq = 3;
    fw.FileFreq = 10;
    fw.LogFileName = "keep.vlg";
    fw.StepReductionFraction = 0.25;
    menu().cmdLoadAlg.SetEnabled(false);
    menu().cmdInitialize.SetEnabled(false);

    const std::string path = Fixture(c.file);
    const std::string text =
        !c.text.empty()
            ? c.text + "\r\n\r\n" + lineOf.at(c.file) + path + c.where
            : "Algorithm file  " + path + "  has 35 parameters, but your model specifies 34";
    ports.Msg(kReaderTitle, text, rt::vbOK);
    ports.menuVisible.clear();
    Read(path);

    EXPECT_EQ(fw.InputFailed, 1);
    EXPECT_EQ(ports.transcript.back().style, 64);
    ASSERT_EQ(ports.menuVisible.size(), 1u);
    EXPECT_FALSE(ports.menuVisible[0]) << "the menu is hidden while the message shows";
    EXPECT_TRUE(menu().VisibleState());
    EXPECT_TRUE(menu().cmdLoadAlg.Props().enabled);
    EXPECT_TRUE(menu().cmdInitialize.Props().enabled);
    ASSERT_EQ(fw.ParValue.UBound(), c.nPar);
    for (long i = 1; i <= c.nPar; ++i) {
      EXPECT_EQ(fw.ParValue(i), 7.0 + i);
      EXPECT_EQ(fw.ParStep(i), 0.5);
      EXPECT_EQ(fw.ParFuse(i), "K");
    }
    EXPECT_EQ(fw.ConvergenceTC, 3E-3);
    EXPECT_EQ(fw.MaxIterations, 77);
    EXPECT_EQ(fw.TerminalFreq, 3);
    EXPECT_EQ(fw.FileFreq, 10);
    EXPECT_EQ(fw.LogFileName, "keep.vlg");
    EXPECT_EQ(fw.StepReductionFraction, 0.25);
  }
}

// A line longer than any the writers make is refused, naming the file and
// the line, and the parameter set stays.
TEST_F(AlgFileTest, ALineBeyondTheLongestIsRefusedNamingIt) {
  Model(3);
  app.fw.ParValue(1) = 7;
  std::string text = Bytes(Fixture("good3.alg"));
  const auto endOfLine2 = text.find("\r\n", text.find("\r\n") + 2);
  ASSERT_NE(endOfLine2, std::string::npos);
  text.insert(endOfLine2, std::string(rt::kMaxLineLength, ' '));
  const std::string path = Temp("long_line.alg");
  WriteBytes(path, text);
  ports.Msg(kReaderTitle,
            "Algorithm file seems to have inappropriate, badly formatted, or missing, "
            "information - better check it!\r\n\r\nLine 2 of " + path +
                " is longer than 65,536 characters, the most a line may hold",
            rt::vbOK);
  Read(path);
  EXPECT_EQ(app.fw.InputFailed, 1);
  EXPECT_EQ(app.fw.ParValue(1), 7);
}

TEST_F(AlgFileTest, ConversionsFollowTheNumberRules) {
  // Fields that are one number with blanks around it read; anything else
  // fails, and a count or frequency outside its integer type fails too.
  const std::string good = Bytes(Fixture("good3.alg"));
  // A parameter line with the value in 1-14, the step in 17-30, the code in 33-34.
  auto par = [](const std::string& v, const std::string& s, const std::string& code) {
    return std::string(14 - v.size(), ' ') + v + "  " + std::string(14 - s.size(), ' ') + s +
           "  " + code;
  };
  struct Case {
    int line;  // 0-based line to replace
    std::string replacement;
    bool ok;
  } cases[] = {
      {0, "  3.0E+00  ", true},
      {0, "        2.5   ", false},  // 2 by half-to-even, not 3 parameters
      {0, "3abc", false},
      {1, par("5.0E-01", "1.0E-01", "AB"), true},
      {1, par(".5   ", "  1.00000000", "AB"), true},
      {1, par("0x10", "1.0000000E-01", "AB"), false},
      {1, par("1.5x", "1.0000000E-01", "AB"), false},
      {1, par("5.0000000E-01", "", "AB"), false},  // an empty step field
      {1, par("5.0000000E-01", "1.0000000E-01", ""), false},  // the line ends before the code
      {6, "         40000", false},  // terminal frequency beyond 16 bits
      {5, "    3000000000", false},  // function calls beyond 32 bits
      {5, "         1E+09", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replacement);
    std::vector<std::string> lines;
    std::size_t pos = 0, end;
    while ((end = good.find("\r\n", pos)) != std::string::npos) {
      lines.push_back(good.substr(pos, end - pos));
      pos = end + 2;
    }
    lines[c.line] = c.replacement;
    std::string bytes;
    for (const auto& l : lines) bytes += l + "\r\n";
    const std::string path = Temp("conv.alg");
    WriteBytes(path, bytes);
    Model(3);
    if (!c.ok) ports.Msg(kReaderTitle, rt::vbOK);
    Read(path);
    EXPECT_EQ(app.fw.InputFailed, c.ok ? 0 : 1);
  }
}

// The model's defaults replace whatever the set held, for a model with one
// brood covariate (46 parameters): values 1, 1, 2, 2 for the four error
// distributions, 1 for the four Weibull shapes, everything else 0.
TEST_F(AlgFileTest, DefaultsReplaceTheWholeParameterSet) {
  Model(46);
  auto& fw = app.fw;
  for (long i = 1; i <= 46; ++i) {
    fw.ParValue(i) = 9;
    fw.ParStep(i) = 0.5;
    fw.ParFuse(i) = "K";
  }
  fw.ParValue.ReDim(0, 3);  // sized for another model
  fw.ConvergenceTC = -3;
  fw.MaxIterations = 5;
  fw.TerminalFreq = 0;
  fw.FileFreq = 10;
  fw.LogFileName = "keep.vlg";
  fw.StepReductionFraction = 0.7;
  app.services.data->Set_Default_AlgValues();

  ASSERT_EQ(fw.ParValue.UBound(), 46);
  ASSERT_EQ(fw.ParStep.UBound(), 46);
  ASSERT_EQ(fw.ParFuse.UBound(), 46);
  for (long i = 1; i <= 46; ++i) {
    double expected = 0;
    if (i == 1 || i == 2 || i == 16 || i == 18 || i == 20 || i == 22) expected = 1;
    if (i == 3 || i == 4) expected = 2;
    EXPECT_EQ(fw.ParValue(i), expected) << i;
    EXPECT_EQ(fw.ParStep(i), 0) << i;
    EXPECT_EQ(fw.ParFuse(i), "~~") << i;
  }
  EXPECT_EQ(fw.ConvergenceTC, 1E-4);
  EXPECT_EQ(fw.MaxIterations, 9999);
  EXPECT_EQ(fw.TerminalFreq, 10);
  EXPECT_EQ(fw.FileFreq, 0);
  EXPECT_EQ(fw.LogFileName, "minimize.vlg");
  EXPECT_EQ(fw.StepReductionFraction, 0.1);
}

TEST_F(AlgFileTest, AFileThatCannotBeOpenedIsTheCallersError) {
  Model(3);
  app.fw.InputFailed = 1;  // left by an earlier failed read
  EXPECT_THROW(Read(Temp("missing.alg")), rt::RuntimeError);
  EXPECT_TRUE(ports.transcript.empty());
  EXPECT_EQ(app.fw.InputFailed, 1) << "nothing was read";
}

}  // namespace
}  // namespace ostrivel::testing
