#include "model/data/excel_convert.h"

#include <cstdio>
#include <exception>
#include <vector>

#include "framework/numeric.h"
#include "model/data/frmXLSworksheets.h"
#include "model/modTALIV.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"
#include "platform/runtime/safe_file.h"

namespace ostrivel {

namespace {

void Report(App& app, const std::string& title, const std::string& prompt) {
  app.ModelMsg().Show(prompt, rt::vbCritical, title);
}

void ReportUnreadable(App& app, const std::string& what, const std::string& reason) {
  Report(app, "Problem reading EXCEL workbook", what + " could not be read: " + reason + ".");
}

// The cell's value as text: a number in its plain form, a text with its
// control characters turned into blanks, an empty cell as the empty text.
std::string CellText(const rt::xls::Cell& cell) {
  switch (cell.kind) {
    case rt::xls::Cell::Kind::Number:
      return rt::NumText(cell.number);
    case rt::xls::Cell::Kind::Text: {
      std::string s = cell.text;
      for (char& ch : s)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = ' ';
      return s;
    }
    case rt::xls::Cell::Kind::Empty:
      break;
  }
  return std::string();
}

}  // namespace

std::string WorksheetEntry(const rt::xls::WorksheetInfo& sheet) {
  return sheet.name + " ( " + std::to_string(sheet.rows) + " rows by " +
         std::to_string(sheet.columns) + " columns )";
}

std::string ExcelField(const rt::xls::Cell& cell, long column) {
  const bool data = column <= 6;  // the six fields of a visit record
  const bool formatted = column != 2;
  std::string text = CellText(cell);
  if (!(formatted && rt::IsNumeric(text))) text = rt::Right(text, data ? 8 : 20);
  if (formatted) text = rt::Format(text, column == 1 ? "0000" : data ? "0" : "0.0000E+00");
  return RJust(text, data ? 8 : 12);
}

std::string ExcelTextDataFile(App& app) {
  app.random.Randomize();
  const double u = app.random.Rnd();
  const std::string digits = RJust(rt::Format(rt::Int(u * 1000000 + 0.5), "000000"), 6);
  return app.ports.ProgramFolder() + "/EXCEL_to_TEXT_DataFormat" + "_" + digits + ".dat";
}

void Close_Excel(rt::xls::Workbook& book) { book.Close(); }

std::vector<std::size_t> Chooser_Worksheets(const rt::xls::Workbook& book) {
  std::vector<std::size_t> listed;
  const auto& sheets = book.Worksheets();
  for (std::size_t i = 0; i < sheets.size(); ++i)
    if (sheets[i].Cells() > 1) listed.push_back(i);
  return listed;
}

bool Convert_ExcelData(App& app) { return Convert_ExcelData(app, app.fw.DataFileName); }

bool Convert_ExcelData(App& app, const std::string& FileName) {
  auto& tal = app.tal;

  rt::xls::Workbook book;
  try {
    book = rt::xls::Workbook::Open(FileName);
  } catch (const std::exception& e) {
    rt::RethrowProgrammingError(e);
    ReportUnreadable(app, "The workbook " + FileName, e.what());
    return false;
  }

  // Entry k of the chooser names worksheet sheetOf[k].
  frmXLSworksheets& chooser = app.Form<frmXLSworksheets>();
  chooser.Load();
  chooser.lstWorksheets.Clear();
  const std::vector<std::size_t> sheetOf = Chooser_Worksheets(book);
  const auto& sheets = book.Worksheets();
  for (const std::size_t i : sheetOf) chooser.lstWorksheets.AddItem(WorksheetEntry(sheets[i]));

  // The choice. A modal loop that ends with the chooser still loaded
  // (hidden, or nobody answered) counts as Cancel.
  chooser.Show(true);
  if (chooser.IsLoaded()) chooser.Unload();

  // Cancel.
  const int picked = tal.SelectedSheet;
  if (picked < 0 || picked >= static_cast<int>(sheetOf.size())) {
    Close_Excel(book);
    return false;
  }

  // The picked worksheet's values; the workbook is closed before the
  // text file is written.
  const std::size_t index = sheetOf[static_cast<std::size_t>(picked)];
  const std::string sheetName = sheets[index].name;
  rt::xls::Range range;
  try {
    range = book.ReadUsedRange(index);
  } catch (const std::exception& e) {
    rt::RethrowProgrammingError(e);
    Close_Excel(book);
    ReportUnreadable(app, "The worksheet " + sheetName + " of the workbook " + FileName,
                     e.what());
    return false;
  }
  Close_Excel(book);
  if (range.Columns() < 6) {
    Report(app, "Problem reading EXCEL worksheet",
           "The worksheet " + sheetName + " holds fewer than six columns (" +
               std::to_string(range.Columns()) +
               "); the data need the columns Year, Code, DofY, HatchDay, BroodAge and #EorJ "
               "in this order, then any covariates.");
    return false;
  }

  // The text copy, one line per row of the used range.
  const std::string path = ExcelTextDataFile(app);
  rt::SafeFile file;  // the run time's file number 4
  try {
    file.Open(path, rt::SaveName::Generated);  // a link at the made-up name is not followed
    std::string line;
    for (long r = 1; r <= range.Rows(); ++r) {
      line.clear();
      for (long c = 1; c <= range.Columns(); ++c) {
        if (c > 1) line += ',';
        line += ExcelField(range.At(r, c), c);
      }
      file.Print(line);
    }
    file.Commit();
  } catch (const std::exception& e) {
    rt::RethrowProgrammingError(e);
    file.Discard();  // no half-written copy: the copy made before stays as it was
    Report(app, "Problem writing data file",
           "The worksheet " + sheetName + " could not be copied to the text file " + path +
               ": " + e.what());
    return false;
  }

  tal.SheetName = sheetName;
  tal.TextDataFile = path;
  return true;
}

}  // namespace ostrivel
