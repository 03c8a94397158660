/*
 * Prepares a headless run for an .xls data file. Choose_Worksheet opens the workbook, finds the
 * chooser entry of the wanted worksheet and reads that sheet's first column. Answer_Chooser later
 * makes the host pick the same entry when the chooser window opens modally. Both depend on
 * Chooser_Worksheets giving the entries in the chooser's order, so the index found here is the one
 * selected.
 */
#include "bench/eval_workbook.h"

#include <exception>

#include "model/data/excel_convert.h"
#include "model/data/frmXLSworksheets.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/xls/xls.h"

namespace ostrivel::bench {

// The comparison ignores case, so a name ending in XLS also counts.
bool Is_Workbook(const std::string& path) { return rt::LCase(rt::Right(path, 3)) == "xls"; }

std::optional<WorksheetChoice> Choose_Worksheet(const std::string& path, const std::string& name,
                                                std::string& problem) {
  rt::xls::Workbook book;
  try {
    book = rt::xls::Workbook::Open(path);
  } catch (const std::exception& e) {
    // Programming errors propagate; any other error opening the workbook becomes the problem text.
    rt::RethrowProgrammingError(e);
    problem = "the workbook " + path + " cannot be read: " + e.what();
    return std::nullopt;
  }
  // The chooser's entries, in its order.
  const auto& sheets = book.Worksheets();
  const std::vector<std::size_t> sheetOf = Chooser_Worksheets(book);
  std::string names;
  for (const std::size_t i : sheetOf) names += (names.empty() ? "" : ", ") + sheets[i].name;
  WorksheetChoice choice;
  for (std::size_t k = 0; k < sheetOf.size(); ++k)
    if (name.empty() ? sheetOf.size() == 1 : sheets[sheetOf[k]].name == name)
      choice.entry = static_cast<int>(k);
  // entry stays -1 when nothing matched. The message then says whether the chooser had no entries,
  // had several with none named, or lacked the named sheet.
  if (choice.entry < 0) {
    if (sheetOf.empty())
      problem = "the workbook " + path + " has no worksheet with data (more than one cell)";
    else if (name.empty())
      problem = "the workbook " + path + " has several worksheets with data (" + names +
                "): name one with --worksheet NAME";
    else
      problem = "the workbook " + path + " has no worksheet " + name +
                " with data; its worksheets with data are: " + names;
    return std::nullopt;
  }
  const std::size_t sheet = sheetOf[static_cast<std::size_t>(choice.entry)];
  rt::xls::Range range;
  try {
    range = book.ReadUsedRange(sheet);
  } catch (const std::exception& e) {
    rt::RethrowProgrammingError(e);
    problem = "the worksheet " + sheets[sheet].name + " of the workbook " + path +
              " cannot be read: " + e.what();
    return std::nullopt;
  }
  // Row 1 holds the field names, as the copy's header line.
  for (long r = 2; r <= range.Rows(); ++r) choice.yearFields.push_back(ExcelField(range.At(r, 1), 1));
  return choice;
}

void Answer_Chooser(rt::HeadlessHost& host, int entry) {
  // The lambda captures entry by value, so it stays valid after this function returns. Any modal
  // form other than the chooser is left unanswered.
  host.onModal = [entry](rt::Form& form) {
    if (auto* chooser = dynamic_cast<frmXLSworksheets*>(&form)) {
      chooser->lstWorksheets.SetListIndex(entry);
      chooser->cmdOK.Click();
    }
  };
}

}  // namespace ostrivel::bench
