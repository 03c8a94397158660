#pragma once
// The spreadsheet conversion: the user picks one worksheet of a legacy Excel
// workbook in the chooser frmXLSworksheets, and its used range is written as
// a brood survival data file "EXCEL_to_TEXT_DataFormat_######.dat" in the
// program folder, which the data reader then reads.
#include <cstddef>
#include <string>
#include <vector>

#include "framework/app.h"
#include "platform/xls/xls.h"

namespace ostrivel {

// Converts a worksheet of the workbook FileName. Returns true when a
// worksheet was converted: TextDataFile holds the path of the text file and
// SheetName the worksheet's name. Returns false, writing no file and leaving
// both variables as they were, when the user cancelled the chooser, and
// after telling the user (a model message of style 16) when the workbook or
// the worksheet cannot be read, the worksheet has fewer than six columns, or
// the text file cannot be written.
bool Convert_ExcelData(App& app, const std::string& FileName);
// The same for the data file chosen at initialisation (DataFileName).
bool Convert_ExcelData(App& app);

// Closes and releases the workbook; it is empty afterwards.
void Close_Excel(rt::xls::Workbook& book);

// The worksheets the chooser lists, in its order (entry k is worksheet
// Chooser_Worksheets(book)[k]): those whose used range holds more than one cell.
std::vector<std::size_t> Chooser_Worksheets(const rt::xls::Workbook& book);

// The chooser entry of a worksheet: "Data ( 120 rows by 9 columns )".
std::string WorksheetEntry(const rt::xls::WorksheetInfo& sheet);

// One field of a line of the text copy: the cell of used-range column
// `column` (from 1) as text, cut to its last 8 (columns 1 to 6) or 20
// characters (columns 7 on), written in the column's pattern when it is a
// number ("0000" for the year, none for the code, "0" for columns 3 to 6,
// "0.0000E+00" for the covariates) and right-justified in 8 or 12
// characters. In a formatted column a number is never cut: its value is
// written whole, so that a long number keeps its sign and leading digits. Control characters in a
// text (line breaks, tabs) become blanks, so that a cell cannot break the
// line layout.
std::string ExcelField(const rt::xls::Cell& cell, long column);

// The path of the text copy: the program folder, "/EXCEL_to_TEXT_DataFormat",
// "_", six digits drawn from the freshly seeded generator, ".dat".
std::string ExcelTextDataFile(App& app);

}  // namespace ostrivel
