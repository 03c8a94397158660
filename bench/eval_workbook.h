#pragma once
// ostrivel-eval DATA.xls ALG [--worksheet NAME]: a workbook read as the
// desktop reads it. The worksheet chooser lists the worksheets whose used
// range holds more than one cell; the tool takes its only entry, or the one
// named by --worksheet when it lists several, and answers the chooser with
// it. The text copy is then written and read as on the desktop, into the
// tool's own folder (removed when it ends). Without --years the years are
// those of the copy's records, taken from the worksheet beforehand.
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/ui.h"

namespace ostrivel::bench {

// True for a data file the reader takes as a workbook (its name ends in xls).
bool Is_Workbook(const std::string& path);

struct WorksheetChoice {
  int entry = -1;                       // the chooser entry, from 0
  std::vector<std::string> yearFields;  // the text copy's year field of every record
};

// Opens the workbook and picks its worksheet: the chooser's only entry, or
// the entry of worksheet `name` (empty: none named). On failure the reason,
// naming the file (and the worksheets it lists when none or another was
// named), is in `problem`.
std::optional<WorksheetChoice> Choose_Worksheet(const std::string& path, const std::string& name,
                                                std::string& problem);

// Answers the worksheet chooser, when it opens, with `entry` and OK.
void Answer_Chooser(rt::HeadlessHost& host, int entry);

}  // namespace ostrivel::bench
