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

// What a successful read puts into the parameter set. The file is read into
// this staging copy first, so a file that fails to read leaves the set the
// user had untouched.
struct AlgData {
  rt::Array<double> value, step;
  rt::Array<std::string> fuse;
  double convergenceTC = 0;
  int32_t maxIterations = 0;
  int16_t terminalFreq = 0;
  int16_t fileFreq = 0;
  std::string logFileName;
  double stepReductionFraction = 0;
};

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

void Load_Alg(App& app) {
  auto& fw = app.fw;
  rt::TextFile file;
  // A file that cannot be opened is the caller's error; it leaves InputFailed
  // as it was, since no read took place.
  file.OpenInput(fw.AlgFileName);
  fw.InputFailed = 0;

  long linesRead = 0, expectedLines = 0;
  bool countDiffers = false, failed = false;
  int16_t n = 0;
  AlgData in;
  // Where the reading stopped: the number and text of the line read last,
  // whether the file ended before a line it needed, the first line too many.
  long lineNo = 0;
  std::string line;
  bool endedEarly = false;
  long extraLineNo = 0;
  std::string extraLine;
  auto next = [&]() -> const std::string& {
    if (file.AtEOF()) endedEarly = true;
    line = file.LineInput();
    ++lineNo;
    return line;
  };
  try {
    n = rt::CInt(rt::Mid(next(), 1, 14));
    countDiffers = n != fw.NPar;
    if (!countDiffers) {
      expectedLines = n + 7L;
      linesRead = 1;

      in.value.ReDim(0, fw.NPar);
      in.step.ReDim(0, fw.NPar);
      in.fuse.ReDim(0, fw.NPar);
      for (long i = 1; i <= fw.NPar; ++i) {
        next();
        in.value(i) = FieldNumber(line, 1, 14);
        in.step(i) = FieldNumber(line, 17, 14);
        in.fuse(i) = FieldFuseCode(line);
        ++linesRead;
      }

      in.convergenceTC = FieldNumber(next(), 1, 14);
      ++linesRead;
      in.maxIterations = rt::CLng(rt::Mid(next(), 1, 14));
      ++linesRead;
      in.terminalFreq = rt::CInt(rt::Mid(next(), 1, 14));
      ++linesRead;
      in.fileFreq = rt::CInt(rt::Mid(next(), 1, 14));
      ++linesRead;
      in.logFileName = rt::Mid(next(), 1, 14);
      ++linesRead;
      in.stepReductionFraction = FieldNumber(next(), 1, 14);
      ++linesRead;

      // Empty lines after the last option are allowed; any other line is one too many.
      while (!file.AtEOF())
        if (!next().empty()) {
          ++linesRead;
          if (extraLineNo == 0) {
            extraLineNo = lineNo;
            extraLine = line;
          }
        }
    }
  } catch (const rt::RuntimeError& e) {
    // A missing line, a number that cannot be converted or an empty fuse code.
    failed = true;
  }

  if (countDiffers) {
    file.Close();
    ReaderMessage(app, "Algorithm file  " + fw.AlgFileName + "  has " + rt::NumText(n) +
                           " parameters, but your model specifies " + rt::NumText(fw.NPar));
    ReaderFailed(app);
    return;
  }
  if (failed || linesRead > expectedLines) {
    const char* text = linesRead > expectedLines ? kTooMany
                       : file.AtEOF()            ? kTooFew
                                                 : kBadlyFormatted;
    file.Close();
    // The message says where: the line that could not be read, the end of a
    // file that stopped short, or the first line beyond the last option.
    std::string where;
    if (linesRead > expectedLines)
      where = "Line " + std::to_string(extraLineNo) + " of " + fw.AlgFileName +
              " comes after the last option: \"" + extraLine + "\"";
    else if (endedEarly)
      where = fw.AlgFileName + " ends after line " + std::to_string(lineNo) +
              "; " + std::to_string(expectedLines > 0 ? expectedLines : fw.NPar + 7L) +
              " lines are needed";
    else
      where = "Line " + std::to_string(lineNo) + " of " + fw.AlgFileName +
              " cannot be read: \"" + line + "\"";
    ReaderMessage(app, std::string(text) + rt::vbCrLf + rt::vbCrLf + where);
    ReaderFailed(app);
    return;
  }
  file.Close();

  // Only a file read whole and without fault replaces the parameter set.
  fw.ParValue = std::move(in.value);
  fw.ParStep = std::move(in.step);
  fw.ParFuse = std::move(in.fuse);
  fw.ConvergenceTC = in.convergenceTC;
  fw.MaxIterations = in.maxIterations;
  fw.TerminalFreq = in.terminalFreq;
  // No minimisation log is open right after a load: file output stays off
  // until the user opens a log in the editor.
  fw.FileFreq = 0;
  fw.LogFileName = in.logFileName;
  fw.StepReductionFraction = in.stepReductionFraction;
}

bool Save_Alg(App& app, AlgWriter writer) {
  auto& fw = app.fw;
  const bool rank = writer == AlgWriter::Rank;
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
    file.Print(RJust(rt::Format(fw.NPar, "###0"), 14) + "  Number of parameters");
    const std::string label =
        rank ? "  Value, step then link for: " : "  Value, step then link for ";
    for (long i = 1; i <= fw.NPar; ++i) {
      const std::string& description =
          fw.ParDescription.Contains(i) ? fw.ParDescription(i) : std::string();
      file.Print(RJust(AlgNumber(fw.ParValue(i)), 14) + RJust(AlgNumber(fw.ParStep(i)), 16) +
                 RJust(fw.ParFuse(i), 4) + label + description);
    }

    fw.LogFileName = ShortLogFileName(fw.LogFileName);

    file.Print(RJust(AlgNumber(fw.ConvergenceTC), 14) +
               (rank ? "  Simplex limit (+ for ABS, - for REL)"
                     : "  Tolerance for Convergence (+ for ABS, - for REL)"));
    file.Print(RJust(rt::Format(fw.MaxIterations, "####0"), 14) +
               "  Maximum # of function calls (simplex) or iterations (Marquardt)");
    file.Print(RJust(rt::Format(fw.TerminalFreq, "####0"), 14) + "  Terminal output frequency");
    file.Print(RJust(rt::Format(fw.FileFreq, "####0"), 14) + "  File output frequency");
    file.Print(RJust(fw.LogFileName, 14) + "  Name of output file");
    file.Print(RJust(AlgNumber(fw.StepReductionFraction), 14) + "  Step size reduction fraction");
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
