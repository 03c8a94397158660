// The algorithm data file: one reader and the two writers (the main menu's and
// the ranking window's, which differ only in two labels).
//
// Layout, columns counted from 1, every line ended by CR LF:
//   count line      1-14 NPar ("###0")            15- "  Number of parameters"
//   parameter line  1-14 value, 15-30 step (both "0.0000000E+00"), 31-34 fuse
//                   code, 35- label and the parameter's definition text
//   six option lines, value in 1-14, label from 15.
// The reader takes columns 1-14 (value), 17-30 (step) and 33-34 (fuse code)
// of a parameter line and columns 1-14 of every other line.
#include "framework/alg_file.h"

#include <algorithm>
#include <utility>

#include "framework/frmMain.h"
#include "framework/numeric.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"
#include "platform/runtime/safe_file.h"
#include "platform/runtime/textfile.h"

namespace ostrivel {

namespace {

constexpr const char* kReaderTitle = "Algorithm file - information input failed";
constexpr const char* kTooMany =
    "Algorithm file seems to have too many lines of information - better check it!";
constexpr const char* kTooFew =
    "Algorithm file seems to have too few lines of information - better check it!";
constexpr const char* kBadlyFormatted =
    "Algorithm file seems to have inappropriate, badly formatted, or missing, information - "
    "better check it!";

// ---------------------------------------------------------------- reading

// A decimal number in a fixed field: leading and trailing blanks and an
// exponent are allowed, anything else that is not one number (an empty
// field, "abc", "1.5x") raises TypeMismatchError.
double FieldNumber(const std::string& line, long start, long length) {
  return rt::CDbl(rt::Mid(line, start, length));
}

// The fuse code of columns 33-34: blanks trimmed, letters upper-cased. An
// empty code cannot be read; a code whose first or last character is not a
// letter A-Z means "not fused".
std::string FieldFuseCode(const std::string& line) {
  std::string code = rt::UCase(rt::Trim(rt::Mid(line, 33, 2)));
  if (code.empty()) throw rt::InvalidCallError();
  auto letter = [](char c) { return c >= 'A' && c <= 'Z'; };
  if (!letter(code.front()) || !letter(code.back())) code = "~~";
  return code;
}

// Shows a reader message with the main menu hidden, and shows the menu again
// when the user has closed it.
void ReaderMessage(App& app, const std::string& text) {
  app.Menus().HideMenu();
  app.ports.MsgBox(text, rt::vbInformation, kReaderTitle);
  app.Menus().ShowMenu();
}

// The end of a failed read: the user may load another file or initialise again.
void ReaderFailed(App& app) {
  app.fw.InputFailed = 1;
  app.Menus().OfferReload();
}

// ---------------------------------------------------------------- writing

// A number in the file's scientific form. The value field is 14 columns wide
// and the reader takes the step from 14 columns as well; a negative number
// with a three-digit exponent needs 15 characters in the full form
// ("-1.2345678E-100"), so it is written with one decimal fewer
// ("-1.234568E-100"): it keeps its sign and exponent, reads back within seven
// significant digits, and every column after it stays in place.
std::string AlgNumber(double x) {
  std::string s = rt::Format(x, "0.0000000E+00");
  if (s.size() > 14) s = rt::Format(x, "0.000000E+00");
  return s;
}

// The log file name as it fits in its 14-column field: a longer name keeps
// what follows its last folder separator when that separator lies within its
// last 14 characters, else its last 14 characters.
std::string ShortLogFileName(const std::string& name) {
  const long len = rt::Len(name);
  if (len <= 14) return name;
  const long sep = std::max(rt::InStrRev(name, "\\"), rt::InStrRev(name, "/"));
  if (sep > len - 14) return rt::Mid(name, sep + 1);
  return rt::Right(name, 14);
}

// The file's base name: the name after the path's last folder separator
// without its last four characters (the extension). False when the path has
// no separator (the base name is left alone).
bool SetBaseName(std::string& baseName, const std::string& path) {
  const auto sep = path.find_last_of("/\\");
  if (sep == std::string::npos) return false;
  const std::string name = path.substr(sep + 1);
  // A name shorter than its extension leaves nothing: an empty base name.
  baseName = name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
  return true;
}

}  // namespace

AlgRead Read_AlgText(std::string_view text, int16_t nPar, const std::string& path) {
  AlgRead in;
  rt::TextLines lines(text, path);
  long linesRead = 0, expectedLines = 0;
  bool countDiffers = false, failed = false;
  int16_t n = 0;
  // Where the reading stopped: the number and text of the line read last,
  // whether the text ended before a line it needed, the first line too many.
  long lineNo = 0;
  std::string line;
  bool endedEarly = false;
  long extraLineNo = 0;
  std::string extraLine;
  std::string tooLong;  // a line beyond the longest the reader takes: where
  auto next = [&]() -> const std::string& {
    if (lines.AtEnd()) endedEarly = true;
    line = lines.Next();
    ++lineNo;
    return line;
  };
  try {
    n = rt::CInt(rt::Mid(next(), 1, 14));
    countDiffers = n != nPar;
    if (!countDiffers) {
      expectedLines = n + 7L;
      linesRead = 1;

      in.value.ReDim(0, nPar);
      in.step.ReDim(0, nPar);
      in.fuse.ReDim(0, nPar);
      for (long i = 1; i <= nPar; ++i) {
        next();
        in.value(i) = FieldNumber(line, 1, 14);
        in.step(i) = FieldNumber(line, 17, 14);
        in.fuse(i) = FieldFuseCode(line);
        ++linesRead;
      }

      AlgOptions& o = in.options;
      o.convergenceTC = FieldNumber(next(), 1, 14);
      ++linesRead;
      o.maxIterations = rt::CLng(rt::Mid(next(), 1, 14));
      ++linesRead;
      o.terminalFreq = rt::CInt(rt::Mid(next(), 1, 14));
      ++linesRead;
      o.fileFreq = rt::CInt(rt::Mid(next(), 1, 14));
      ++linesRead;
      o.logFileName = rt::Mid(next(), 1, 14);
      ++linesRead;
      o.stepReductionFraction = FieldNumber(next(), 1, 14);
      ++linesRead;

      // Empty lines after the last option are allowed; any other line is one too many.
      while (!lines.AtEnd())
        if (!next().empty()) {
          ++linesRead;
          if (extraLineNo == 0) {
            extraLineNo = lineNo;
            extraLine = line;
          }
        }
    }
  } catch (const rt::LineTooLongError& e) {
    failed = true;
    tooLong = e.what();
  } catch (const rt::RuntimeError& e) {
    // A missing line, a number that cannot be converted or an empty fuse code.
    failed = true;
  }

  if (countDiffers) {
    in.outcome = AlgRead::Outcome::CountDiffers;
    in.message = "Algorithm file  " + path + "  has " + rt::NumText(n) +
                 " parameters, but your model specifies " + rt::NumText(nPar);
    return in;
  }
  if (failed || linesRead > expectedLines) {
    const char* kind = linesRead > expectedLines ? kTooMany
                       : lines.AtEnd()           ? kTooFew
                                                 : kBadlyFormatted;
    // The message says where: the line that could not be read, the end of a
    // file that stopped short, or the first line beyond the last option.
    std::string where;
    if (!tooLong.empty())
      where = tooLong;
    else if (linesRead > expectedLines)
      where = "Line " + std::to_string(extraLineNo) + " of " + path +
              " comes after the last option: \"" + extraLine + "\"";
    else if (endedEarly)
      where = path + " ends after line " + std::to_string(lineNo) + "; " +
              std::to_string(expectedLines > 0 ? expectedLines : nPar + 7L) +
              " lines are needed";
    else
      where = "Line " + std::to_string(lineNo) + " of " + path + " cannot be read: \"" + line +
              "\"";
    in.outcome = AlgRead::Outcome::Failed;
    in.message = std::string(kind) + rt::vbCrLf + rt::vbCrLf + where;
    return in;
  }
  in.outcome = AlgRead::Outcome::Read;
  return in;
}

void Store_AlgRead(modOstrivel& fw, AlgRead&& read) {
  fw.ParValue = std::move(read.value);
  fw.ParStep = std::move(read.step);
  fw.ParFuse = std::move(read.fuse);
  fw.ConvergenceTC = read.options.convergenceTC;
  fw.MaxIterations = read.options.maxIterations;
  fw.TerminalFreq = read.options.terminalFreq;
  fw.FileFreq = 0;
  fw.LogFileName = std::move(read.options.logFileName);
  fw.StepReductionFraction = read.options.stepReductionFraction;
}

void Load_Alg(App& app) {
  auto& fw = app.fw;
  // A file that cannot be opened is the caller's error; it leaves InputFailed
  // as it was, since no read took place.
  const std::string text = rt::ReadWholeFile(fw.AlgFileName);
  fw.InputFailed = 0;
  AlgRead read = Read_AlgText(text, fw.NPar, fw.AlgFileName);
  if (read.outcome != AlgRead::Outcome::Read) {
    ReaderMessage(app, read.message);
    ReaderFailed(app);
    return;
  }
  // Only a file read whole and without fault replaces the parameter set.
  Store_AlgRead(fw, std::move(read));
}

AlgOptions Alg_Options(const modOstrivel& fw) {
  return {fw.ConvergenceTC, fw.MaxIterations, fw.TerminalFreq,
          fw.FileFreq,      fw.LogFileName,   fw.StepReductionFraction};
}

std::string Alg_Text(const modOstrivel& fw, AlgWriter writer, const AlgOptions& options) {
  const bool rank = writer == AlgWriter::Rank;
  std::string text;
  auto print = [&text](const std::string& line) {
    text += line;
    text += rt::vbCrLf;
  };
  print(RJust(rt::Format(fw.NPar, "###0"), 14) + "  Number of parameters");
  const std::string label = rank ? "  Value, step then link for: " : "  Value, step then link for ";
  for (long i = 1; i <= fw.NPar; ++i) {
    const std::string& description =
        fw.ParDescription.Contains(i) ? fw.ParDescription(i) : std::string();
    print(RJust(AlgNumber(fw.ParValue(i)), 14) + RJust(AlgNumber(fw.ParStep(i)), 16) +
          RJust(fw.ParFuse(i), 4) + label + description);
  }
  print(RJust(AlgNumber(options.convergenceTC), 14) +
        (rank ? "  Simplex limit (+ for ABS, - for REL)"
              : "  Tolerance for Convergence (+ for ABS, - for REL)"));
  print(RJust(rt::Format(options.maxIterations, "####0"), 14) +
        "  Maximum # of function calls (simplex) or iterations (Marquardt)");
  print(RJust(rt::Format(options.terminalFreq, "####0"), 14) + "  Terminal output frequency");
  print(RJust(rt::Format(options.fileFreq, "####0"), 14) + "  File output frequency");
  print(RJust(ShortLogFileName(options.logFileName), 14) + "  Name of output file");
  print(RJust(AlgNumber(options.stepReductionFraction), 14) + "  Step size reduction fraction");
  return text;
}

bool Save_Alg(App& app, AlgWriter writer) {
  auto& fw = app.fw;
  rt::SafeFile file;
  try {
    rt::FileDialogRequest rq;
    rq.overwritePrompt = true;
    rq.title = "Save algorithm data in...";
    rq.filter = std::string("All files (*.*)|*.*|") + "Algorithm files (*.alg)|*.alg|" +
                "Named for data file (" + fw.DataBaseName + ".*)|" + fw.DataBaseName + ".*|";
    rq.filterIndex = 2;
    if (fw.AlgFileName.empty()) fw.AlgFileName = rt::DateTimeName(app.ports.Now());
    rq.fileName = fw.AlgFileName;
    if (rt::Right(fw.AlgFileName, 4) != ".alg") rq.fileName += ".alg";
    try {
      fw.AlgFileName = rt::ShowSave(app.ports, rq);
    } catch (const rt::CancelError&) {
      return false;  // nothing written: not saved
    }
    SetBaseName(fw.AlgBaseName, fw.AlgFileName);

    file.Open(fw.AlgFileName);
    // The variable keeps the shortened name the file holds.
    fw.LogFileName = ShortLogFileName(fw.LogFileName);
    file.Write(Alg_Text(fw, writer, Alg_Options(fw)));
    file.Commit();
  } catch (const rt::RuntimeError& e) {
    // A file that cannot be opened or written: the file saved before stays
    // as it was, and the user is told, since the data are not saved.
    file.Discard();
    app.ports.MsgBox("The algorithm data could not be saved in " + fw.AlgFileName + rt::vbCrLf +
                         rt::vbCrLf + e.what(),
                     rt::vbExclamation, "Save algorithm data");
    return false;
  }

  app.Form<frmMain>().stbMain1.SetPanel(1, "Algorithm file: " + fw.AlgBaseName);
  return true;
}

}  // namespace ostrivel
