// The nest-visit data arrays and the brood survival data file reader.
//
// The file is read into memory once and walked twice: the counting pass finds
// the years that hold broods, the broods of each year and the visits of each
// brood (and with them the largest number of broods in a year and of visits
// to a brood); the arrays are sized once to exactly that layout, so memory and
// time follow the records, not the span of years; the storing pass fills them
// and checks each brood's visit sequence. The lines and fields are views of
// that one buffer: a record costs no allocation, and a whole number between
// blanks (nearly every field) is read without the general number parser.
//
// A read that fails for a reason the reader can name (a value beyond what its
// field holds, a total too large, more visits than can be held, too little
// memory) leaves that reason, with the line and file, in DataReadProblem for
// the message of the model set-up.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/data/excel_convert.h"
#include "model/data/model_data.h"
#include "model/layout.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"
#include "platform/runtime/textfile.h"

namespace ostrivel {

namespace {
// A design the arrays cannot hold (an empty dimension, a brood beyond the
// limit): the run-time error 9 the read handles as a failed read. It is not
// the SubscriptError of an index out of range, which is a bug.
rt::RuntimeError DesignOutOfRange() {
  return rt::RuntimeError(rt::kErrSubscript, "Subscript out of range");
}
}  // namespace

namespace {

constexpr int16_t kCountingLimit = 32000;  // broods a year, visits a brood

// Columns of a record (first column, width).
constexpr long kYearCol = 1, kCodeCol = 10, kDayCol = 19, kHatchCol = 28, kAgeCol = 37,
               kCountCol = 46, kFieldWidth = 8;
constexpr long kCovWidth = 12;
inline long CovCol(long k) { return 55 + 13 * (k - 1); }

// The run of columns [col, col + width) of a line; the part that exists.
std::string_view Field(std::string_view line, long col, long width) {
  const auto start = static_cast<std::size_t>(col - 1);
  if (start >= line.size()) return {};
  return line.substr(start, static_cast<std::size_t>(width));
}
char Column(std::string_view line, long col) {
  const auto i = static_cast<std::size_t>(col - 1);
  return i < line.size() ? line[i] : '\0';
}
bool Blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }
// A brood's code as a message names it.
std::string CodeText(std::string_view code) {
  const std::string c = rt::Trim(code);
  return c.empty() ? "(blank)" : c;
}
// A numeric field's text: blanks around a decimal number (sign, digits with
// one decimal point, an optional exponent), or blanks alone. Anything else
// (a letter among the digits, a comma, a second number) would read as some
// other number.
bool NumberText(std::string_view s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return true;
  s = s.substr(b, s.find_last_not_of(" \t") - b + 1);
  std::size_t i = 0, digits = 0;
  auto isDigit = [&](std::size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '9'; };
  if (s[i] == '+' || s[i] == '-') ++i;
  for (; isDigit(i); ++i) ++digits;
  if (i < s.size() && s[i] == '.')
    for (++i; isDigit(i); ++i) ++digits;
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!isDigit(i)) return false;
    while (isDigit(i)) ++i;
  }
  return i == s.size();
}

// A numeric field that holds a whole number of up to 15 digits between
// blanks, or blanks alone: its value, which is the value Val reads from it
// (0 for blanks alone; no negative zero). False for any other text, which
// takes the general path (NumberText, then Val).
bool PlainWhole(std::string_view s, int64_t& value) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false, sign = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    sign = true;
    ++i;
  }
  int64_t v = 0;
  int digits = 0;
  for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i) {
    if (++digits > 15) return false;
    v = v * 10 + (s[i] - '0');
  }
  while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
  if (i != n || (sign && digits == 0)) return false;
  value = negative ? -v : v;
  return true;
}

// A numeric field that holds the mark of a missing value, -999 (in any form
// of the number).
bool MissingMark(std::string_view s) {
  int64_t whole = 0;
  if (PlainWhole(s, whole)) return whole == kMissing;
  if (!NumberText(s)) return false;
  try {
    return rt::Val(s) == kMissing;
  } catch (const rt::OverflowError&) {
    return false;
  }
}

// A header line of UTF-16 (or wider) text: a byte-order mark of two bytes,
// or a zero byte, which no plain text holds.
bool WideText(std::string_view s) {
  return s.starts_with("\xFF\xFE") || s.starts_with("\xFE\xFF") ||
         s.find('\0') != std::string_view::npos;
}

// A read that fails for a reason the reader names.
struct ReadProblem : rt::RuntimeError {
  explicit ReadProblem(const std::string& why) : rt::RuntimeError(rt::kErrOverflow, why) {}
};

// A notice of the reader: both windows hidden while it shows.
void Notice(App& app, const std::string& title, const std::string& prompt, int style) {
  Show_DataMsg(app, title, prompt, style);
}

// A fatal data error: the message, then the read stops (task 0 leaves the
// model uninitialised; the program and the user's algorithm data stay).
[[noreturn]] void Fatal(App& app, const std::string& prompt) {
  app.Menus().HideDataWindows();
  app.ModelMsg().Show(prompt, rt::vbCritical, "Problem reading data - analysis stops");
  throw DataReadFatal();
}

}  // namespace

// A stored record's count field in the text of a full read: where it lies
// (its columns that exist) and the visit slot of ObsCount it went to.
struct CountField {
  std::size_t offset = 0, length = 0;
  std::size_t slot = 0;
  int16_t stage = 0;  // the record's, which decides the total its count adds to
};

struct DataSetMemo {
  // What the read was given besides the text.
  int16_t firstYear = 0, lastYear = 0, nCov = 0;
  bool censorEggs = false, censorJuveniles = false;
  std::string text;
  std::vector<CountField> counts;  // in the order read
  std::size_t lastLine = 0, lastLineLength = 0;  // the last line read
  // What the read stored; the counts and what they sum to excepted.
  std::shared_ptr<const NestLayout> layout;
  int16_t maxBroods = 0, maxVisits = 0, maxBroodsSeen = 0, maxVisitsSeen = 0;
  int32_t codesCounted = 0, uniqueCodes = 0, recordCount = 0, records = 0;
  int32_t minVisitDay = 0, maxVisitDay = 0, minVisitAge = 0;
  bool clutchAgesAvailable = true, broodAgesAvailable = true;
  std::string recordCode;
  decltype(modTALIV::NBroodsInYear) nBroodsInYear, nClutchesInYear, nBroodStageInYear;
  decltype(modTALIV::CovName) covName;
  decltype(modTALIV::BroodCode) broodCode;
  decltype(modTALIV::BroodHatchDay) broodHatchDay;
  decltype(modTALIV::ClutchAgeKnown) clutchAgeKnown;
  decltype(modTALIV::BroodAgeKnown) broodAgeKnown;
  decltype(modTALIV::CovValue) covValue;
  decltype(modTALIV::VisitYear) visitYear;
  decltype(modTALIV::VisitDay) visitDay;
  decltype(modTALIV::VisitAge) visitAge;
  decltype(modTALIV::Stage) stage;
  decltype(modTALIV::ObsCount) obsCount;
};

DataSetInMemory::DataSetInMemory() = default;
DataSetInMemory::~DataSetInMemory() = default;

void DataSetInMemory::Clear() {
  Text.clear();
  Memo.reset();
  FullReads = MemoryReads = 0;
}

namespace {

// A year with records, as the continuation rule and the layout see it.
struct YearState {
  std::string last;             // code of the year's last brood ("" before any)
  bool closed = false;          // an empty code ended the year's searchable run
  std::vector<int32_t> visits;  // counting pass: the visits of each brood
};

class Reader {
 public:
  Reader(App& app, const DataReadOptions& options)
      : app_(app), m_(app.tal), fw_(app.fw), bootstrap_(options.Bootstrap),
        keep_(options.Bootstrap && options.InMemory ? std::make_unique<DataSetMemo>() : nullptr) {}

  // One pass; false when the read fails without an error being raised.
  bool Pass(int pass);
  // After a read that succeeded: the memo of it (when one was asked for).
  std::unique_ptr<DataSetMemo> Memo();

 private:
  // A field whose text may mark an unknown value (read as 0).
  enum class Unknown { None, HatchDay, BroodAge };

  bool OpenFile(int pass);
  void PrepareStoring();
  // Returns false when the pass must stop reading (visit number beyond limit).
  bool Record(std::string_view line, int pass);
  void Store(std::string_view line, int16_t year, long brood, long visit, double ageNumber);
  void SequenceCheck();
  void CountStages();
  void SizeArrays();
  YearState& YearOf(int16_t year);

  // Fields read as numbers; a value beyond what the field holds fails the
  // read with its name, line and text.
  double Number(std::string_view line, long col, long width, const std::string& name,
                Unknown unknown = Unknown::None);
  int16_t Whole(std::string_view line, long col, const std::string& name,
                Unknown unknown = Unknown::None);
  void AddToTotal(int32_t& total, int16_t count, const char* what);
  [[noreturn]] void Refuse(const std::string& what);
  std::string Where() const;

  App& app_;
  modTALIV& m_;
  modOstrivel& fw_;
  const bool bootstrap_;
  std::string text_;  // the file's contents, read once for both passes
  std::string path_;
  long lineNo_ = 0;
  std::vector<int32_t> slotOfYear_;  // per year of the range: index in years_, or -1
  std::vector<YearState> years_;     // the years met, in the order met
  // Each code of a searchable run, with the earliest year it was met in.
  std::unordered_map<std::string, int16_t> firstYearOfCode_;
  long visit_ = 0;
  // The year and line of the last record that passed the skip rules.
  int16_t lastYear_ = 0;
  long lastRecordLine_ = 0;
  // The memo being gathered (a bootstrap read of a data set in memory).
  std::unique_ptr<DataSetMemo> keep_;
  std::string_view lastLine_;  // of the storing pass
  // Storing pass outside the bootstrap: the line each visit slot was read
  // from, for the sequence check's messages.
  std::vector<int32_t> lineOfSlot_;
  std::shared_ptr<const NestLayout> layout_;  // the arrays', as the counting pass found it
  // The field names of the messages, made once.
  const std::string kYear_ = "Year", kDay_ = "DofY", kHatch_ = "HatchDay", kAge_ = "BroodAge",
                    kCount_ = "#EorJ";
  std::vector<std::string> covNames_;  // "covariate k", from k = 1
};

std::string Reader::Where() const {
  return "line " + std::to_string(lineNo_) + " of " + path_;
}

void Reader::Refuse(const std::string& what) { throw ReadProblem(what); }

double Reader::Number(std::string_view line, long col, long width, const std::string& name,
                      Unknown mark) {
  const std::string_view f = Field(line, col, width);
  int64_t whole = 0;
  if (PlainWhole(f, whole)) return static_cast<double>(whole);
  // The documented marks of an unknown value read 0: "?" as the hatch day,
  // "?" in the age field's last column.
  const bool unknown = (mark == Unknown::HatchDay && rt::Trim(f) == "?") ||
                       (mark == Unknown::BroodAge && Column(line, 44) == '?');
  if (!unknown && !NumberText(f))
    Refuse("The " + name + " field on " + Where() + " (" + rt::Trim(f) + ") is not a number");
  try {
    return rt::Val(f);
  } catch (const rt::OverflowError&) {
    Refuse("The " + name + " field on " + Where() + " (" + rt::Trim(f) +
           ") is too large for a number");
  }
}

int16_t Reader::Whole(std::string_view line, long col, const std::string& name, Unknown mark) {
  int64_t whole = 0;
  if (PlainWhole(Field(line, col, kFieldWidth), whole) && whole >= -32768 && whole <= 32767)
    return static_cast<int16_t>(whole);
  const double x = Number(line, col, kFieldWidth, name, mark);
  try {
    return rt::CInt(x);
  } catch (const rt::OverflowError&) {
    Refuse("The " + name + " field on " + Where() + " (" +
           rt::Trim(Field(line, col, kFieldWidth)) +
           ") lies outside the range -32768 to 32767 that the field can hold");
  }
}

// A Long total that must stay within its range.
void Reader::AddToTotal(int32_t& total, int16_t count, const char* what) {
  const int64_t sum = static_cast<int64_t>(total) + count;
  if (sum > std::numeric_limits<int32_t>::max() || sum < std::numeric_limits<int32_t>::min())
    Refuse(std::string("The total of the ") + what + " exceeds the maximum of " +
           std::to_string(std::numeric_limits<int32_t>::max()) + " at " + Where());
  total = static_cast<int32_t>(sum);
}

YearState& Reader::YearOf(int16_t year) {
  int32_t& slot = slotOfYear_[static_cast<std::size_t>(year - m_.FirstYear)];
  if (slot < 0) {
    slot = static_cast<int32_t>(years_.size());
    years_.emplace_back();
  }
  return years_[static_cast<std::size_t>(slot)];
}

bool Reader::OpenFile(int pass) {
  if (m_.ReadOriginalData && !bootstrap_) {
    if (rt::LCase(m_.DataFileExt) == "xls") {
      if (pass == 1) {
        app_.Menus().HideDataWindows();
        if (!Convert_ExcelData(app_, fw_.DataFileName)) return false;
        app_.Menus().ShowDataWindows(true, true);
      }
    } else {
      m_.TextDataFile = fw_.DataFileName;
    }
  }
  path_ = m_.ReadBootData ? m_.BootDataFile : m_.TextDataFile;
  // The storing pass walks the text the counting pass read.
  if (pass == 1) text_ = rt::ReadWholeFile(path_);
  return true;
}

void Reader::PrepareStoring() {
  for (auto& a : {&m_.ClutchAgeKnown, &m_.BroodAgeKnown}) a->Fill(1);
  m_.VisitDay.Fill(kMissing);
  m_.VisitAge.Fill(kMissing);
  m_.VisitYear.Fill(kMissing);
  m_.ObsCount.Fill(kMissing);
  m_.CovValue.Fill(kMissing);
}

bool Reader::Pass(int pass) {
  if (pass == 2) PrepareStoring();
  if (pass == 2 && !bootstrap_) lineOfSlot_.assign(m_.ObsCount.Size(), 0);
  if (!OpenFile(pass)) return false;

  m_.NCodesCounted = 0;
  m_.RecordCount = 0;
  m_.TotalEggs = 0;
  m_.TotalJuveniles = 0;
  m_.MaxVisitDay = 0;
  m_.MaxCount = 0;
  m_.MinVisitAge = 0;
  m_.MinVisitDay = 366;

  rt::TextLines lines(text_, path_);
  const std::string_view header = lines.Next();  // a file without one fails
  m_.InputLine.assign(header);
  lineNo_ = 1;
  if (WideText(header))
    Refuse("The data file " + path_ + " is not plain text in a supported encoding (UTF-8 or the "
           "local 8-bit encoding): it looks like UTF-16. Save it as plain text and read it again.");
  if (pass == 2) {
    covNames_.clear();
    for (long k = 1; k <= m_.NCov; ++k) {
      m_.CovName(k) = rt::Trim(Field(header, CovCol(k), kCovWidth));
      covNames_.push_back("covariate " + std::to_string(k));
    }
  }

  if (pass == 1) {
    slotOfYear_.assign(static_cast<std::size_t>(std::max(0, m_.LastYear - m_.FirstYear + 1)), -1);
    years_.clear();
  } else {
    for (YearState& y : years_) {
      y.last.clear();
      y.closed = false;
    }
  }
  firstYearOfCode_.clear();
  visit_ = 0;
  lastYear_ = 0;
  lastRecordLine_ = 0;
  bool stopped = false;
  {
    // The module keeps the last line read, whatever ends the pass.
    std::string_view line = header;
    struct KeepLast {
      std::string& to;
      const std::string_view& line;
      ~KeepLast() { to.assign(line); }
    } keep{m_.InputLine, line};
    while (!lines.AtEnd()) {
      line = lines.Next();
      ++lineNo_;
      if (!Record(line, pass)) {
        stopped = true;
        break;
      }
    }
    lastLine_ = line;
  }

  const bool none = !stopped && m_.RecordCount == 0;
  if (none)
    Notice(app_, "No records read",
           "Missing clutch, brood or covariate data has caused all records to be skipped", 16);

  if (pass == 2 && !bootstrap_ && !none) SequenceCheck();
  m_.NUniqueCodes = m_.NCodesCounted;
  m_.NRecords = m_.RecordCount;
  if (pass == 2 && !keep_) std::string().swap(text_);

  if (pass == 1) {
    // Without a record there is no brood to size the arrays for: the read
    // fails, leaving the counts and sizes of this pass (all 0) behind.
    m_.MaxBroods = m_.MaxBroodsSeen;
    m_.MaxVisits = m_.MaxVisitsSeen;
    if (none) return false;
    if (m_.MaxBroods < 1 || m_.MaxVisits < 1) throw DesignOutOfRange();
    SizeArrays();
  } else {
    if (none) return false;
    CountStages();
  }
  return true;
}

bool Reader::Record(std::string_view line, int pass) {
  // Skip rules.
  if (Blank(line)) return true;
  // A record reaches at least into its #EorJ field (blanks count: a blank
  // count reads 0): a shorter line was cut off.
  const auto end = line.find_last_not_of("\r\n");
  if (static_cast<long>(end) + 1 < kCountCol)
    Refuse("The record on " + Where() + " is too short: it ends at column " +
           std::to_string(end + 1) + ", before its #EorJ field (columns 46-53)");
  // A count field cut off before its last column with no digit left in it
  // would read as a count of 0, a death; a whole field of blanks reads 0.
  if (static_cast<long>(end) + 1 < kCountCol + kFieldWidth - 1 &&
      Field(line, kCountCol, kFieldWidth).find_first_of("0123456789") == std::string_view::npos)
    Refuse("The record on " + Where() + " is too short: it ends at column " +
           std::to_string(end + 1) + ", inside its #EorJ field (columns 46-53), with no digit "
           "of a count in it");
  const std::string_view code = Field(line, kCodeCol, kFieldWidth);
  if (!Blank(code)) {
    for (long k = 1; k <= m_.NCov; ++k) {
      const std::string_view cov = Field(line, CovCol(k), kCovWidth);
      if (Blank(cov) || MissingMark(cov)) {
        if (pass == 1 && !bootstrap_ && !m_.SkipNoticeShown) {
          m_.SkipNoticeShown = true;
          Notice(app_, "Some records skipped",
                 "Missing brood covariate data has caused data for at least one brood to be "
                 "skipped",
                 64);
        }
        return true;
      }
    }
  }
  // The age number: for the censoring rules, and stored in the second pass.
  double age = 0;
  if (pass == 2 || m_.CensorEggs || m_.CensorJuveniles) {
    age = Number(line, kAgeCol, kFieldWidth, kAge_, Unknown::BroodAge);
    if (m_.CensorEggs && age < 0) return true;
    if (m_.CensorJuveniles && age > 0) return true;
  }
  const int16_t year = Whole(line, kYearCol, kYear_);
  if (year < m_.FirstYear || year > m_.LastYear) return true;

  // The continuation rule. A code is found in an earlier year when the
  // earliest year whose searchable run holds it lies before this one.
  m_.RecordCode.assign(code);
  YearState& codes = YearOf(year);
  int16_t& broods = m_.NBroodsInYear(year);
  bool newBrood = false;
  if (m_.RecordCode == codes.last) {
    // A blank code before any brood of its year would continue a brood 0,
    // which has no place in the arrays.
    if (broods == 0)
      Refuse("The record on " + Where() + " continues no brood: its Code field is blank and "
             "no brood of " + std::to_string(year) + " comes before it");
    // A record of another year in between restarted the visit counter: the
    // brood's later records would be counted and stored as other visits.
    // (The bootstrap reads silently, and names such a brood itself.)
    if (lastYear_ != year && !bootstrap_)
      Fatal(app_, "The record on " + Where() + " (year " + std::to_string(year) + ", code " +
                      CodeText(code) + ") continues a brood after a record of another year (" +
                      std::to_string(lastYear_) + ", line " + std::to_string(lastRecordLine_) +
                      "): the records of a brood must follow one another");
    ++visit_;
  } else {
    newBrood = true;
    visit_ = 1;
    const auto it = firstYearOfCode_.find(m_.RecordCode);
    if (it == firstYearOfCode_.end() || it->second >= year) ++m_.NCodesCounted;
    ++broods;
    codes.last = m_.RecordCode;
    if (!codes.closed) {
      if (m_.RecordCode.empty()) {
        codes.closed = true;
      } else {
        const auto [at, added] = firstYearOfCode_.emplace(m_.RecordCode, year);
        if (!added && at->second > year) at->second = year;
      }
    }
  }
  lastYear_ = year;
  lastRecordLine_ = lineNo_;
  if (visit_ > m_.MaxVisits + 1L) return false;  // bootstrap only

  // Limits.
  if (!bootstrap_) {
    if (visit_ == m_.MaxVisits + 1L)
      Fatal(app_, "The number of observations (visits) for a single brood exceeds the maximum of " +
                      std::to_string(m_.MaxVisits));
    if (broods > m_.MaxBroods)
      Fatal(app_, "The number of broods observed (visited) in " + std::to_string(year) +
                      " exceeds the maximum of " + std::to_string(m_.MaxBroods));
  }
  // Only the bootstrap, whose limit checks are off, gets here with a brood
  // beyond the limit: it has no place in the arrays.
  if (broods > m_.MaxBroods) throw DesignOutOfRange();
  if (visit_ > m_.MaxVisitsSeen) m_.MaxVisitsSeen = static_cast<int16_t>(visit_);
  if (broods > m_.MaxBroodsSeen) m_.MaxBroodsSeen = broods;
  if (pass == 1) {
    if (newBrood) codes.visits.push_back(0);
    ++codes.visits.back();
  } else {
    // The storing pass meets the broods and visits the counting pass laid
    // out; a file that changed in between has no place in the arrays.
    if (visit_ > m_.ObsCount.VisitHi(broods, year)) throw DesignOutOfRange();
    m_.BroodCode(broods, year) = m_.RecordCode;
    Store(line, year, broods, visit_, age);
    if (!bootstrap_)
      lineOfSlot_[static_cast<std::size_t>(&m_.ObsCount(broods, visit_, year) -
                                           m_.ObsCount.Data())] = static_cast<int32_t>(lineNo_);
    if (keep_) {
      const int16_t& slot = m_.ObsCount(broods, visit_, year);
      keep_->counts.push_back(
          {static_cast<std::size_t>(line.data() - text_.data()) + (kCountCol - 1),
           Field(line, kCountCol, kFieldWidth).size(),
           static_cast<std::size_t>(&slot - m_.ObsCount.Data()), m_.Stage(broods, visit_, year)});
    }
  }
  ++m_.RecordCount;
  return true;
}

// The arrays for the broods and visits the counting pass found.
void Reader::SizeArrays() {
  auto layout = std::make_shared<NestLayout>(m_.FirstYear, m_.LastYear, m_.MaxBroods, m_.MaxVisits);
  for (long y = m_.FirstYear; y <= m_.LastYear; ++y) {
    const int32_t slot = slotOfYear_[static_cast<std::size_t>(y - m_.FirstYear)];
    if (slot < 0) continue;
    // A year whose broods or visits the counting pass found beyond the
    // design's bounds (a damaged file) has no place in the arrays.
    const std::vector<int32_t>& visits = years_[static_cast<std::size_t>(slot)].visits;
    if (static_cast<long>(visits.size()) > m_.MaxBroods) throw DesignOutOfRange();
    for (int32_t n : visits)
      if (n < 0 || n > m_.MaxVisits) throw DesignOutOfRange();
    layout->AddYear(y, visits);
  }
  for (YearState& y : years_) std::vector<int32_t>().swap(y.visits);
  const double slots = static_cast<double>(layout->Visits() + layout->Broods());
  if (slots > static_cast<double>(kMaxVisitSlots))
    Refuse("The data of " + path_ + " need " + std::to_string(static_cast<long long>(slots)) +
           " visit slots, more than the maximum of " + std::to_string(kMaxVisitSlots));
  layout_ = layout;
  try {
    Dim_DataArrays(app_, layout);
  } catch (const rt::RuntimeError& e) {
    if (e.Number() != 7) throw;
    Refuse("There is not enough memory to hold the data of " + path_ + " (" +
           std::to_string(static_cast<long long>(slots)) + " visit slots)");
  }
}

void Reader::Store(std::string_view line, int16_t year, long b, long v, double ageNumber) {
  const long y = year;
  m_.VisitYear(b, v, y) = year;
  const int16_t day = Whole(line, kDayCol, kDay_);
  m_.VisitDay(b, v, y) = day;
  // In 32 bits: the largest day rounded up (32770) lies beyond 16 bits.
  const int32_t day32 = day;
  if (day32 < m_.MinVisitDay) m_.MinVisitDay = (day32 / 5) * 5;
  if (day32 > m_.MaxVisitDay) m_.MaxVisitDay = day32 % 5 == 0 ? day32 : (day32 / 5 + 1) * 5;

  m_.BroodHatchDay(b, y) = Whole(line, kHatchCol, kHatch_, Unknown::HatchDay);

  // Age; "-?" and " ?" in the last two columns mark an unknown age.
  const char c43 = Column(line, 43), c44 = Column(line, 44);
  if (c44 == '?') {
    if (c43 == '-') {
      if (m_.ClutchAgesAvailable && !bootstrap_)
        Notice(app_, "At least one clutch lacks clutch age data!",
               std::string("Mortality rates for clutches cannot be modelled as a function of "
                           "clutch age.") +
                   rt::vbCrLf,
               64);
      m_.ClutchAgesAvailable = false;
      m_.ClutchAgeKnown(b, y) = 0;
    } else if (c43 == ' ') {
      if (m_.BroodAgesAvailable && !bootstrap_)
        Notice(app_, "At least one brood lacks brood age data!",
               std::string("Mortality rates for broods cannot be modelled as a function of "
                           "brood age.") +
                   rt::vbCrLf + "Analyses using age as a covariate are unavailable.",
               64);
      m_.BroodAgesAvailable = false;
      m_.BroodAgeKnown(b, y) = 0;
    }
  } else {
    m_.VisitAge(b, v, y) = ageNumber;
  }
  const double age = m_.VisitAge(b, v, y);
  if (age != kMissing && age < m_.MinVisitAge) {
    // Any number the field holds: the axis limit stops at the Long range.
    const double whole = rt::RoundHalfEven(age);
    const double even = std::fmod(whole, 2) == 0 ? whole : (std::trunc(whole / 2) - 1) * 2;
    const double lowest = std::numeric_limits<int32_t>::min();
    m_.MinVisitAge = static_cast<int32_t>(even < lowest ? lowest : even);
  }

  int16_t stage;
  if (c44 == '?')
    stage = c43 == '-' ? -1 : 1;
  else
    stage = ageNumber < 0 ? -1 : 1;
  m_.Stage(b, v, y) = stage;

  const int16_t count = Whole(line, kCountCol, kCount_);
  // Below 0 only the mark of a missing count: another negative number would
  // be taken as missing by the likelihood, yet counted as an observation.
  if (count < 0 && count != kMissing)
    Refuse("The " + kCount_ + " field on " + Where() + " (" +
           rt::Trim(Field(line, kCountCol, kFieldWidth)) + ") is not a count: a count is 0 or "
           "more, or -999 when it is missing");
  m_.ObsCount(b, v, y) = count;
  // In 32 bits: a count of 32767 rounds up to 32768.
  const int32_t count32 = count;
  if (count32 > m_.MaxCount) m_.MaxCount = count32 % 2 == 0 ? count32 : (count32 / 2 + 1) * 2;

  if (v == 1)
    for (long k = 1; k <= m_.NCov; ++k)
      m_.CovValue(b, y, k) =
          Number(line, CovCol(k), kCovWidth, covNames_[static_cast<std::size_t>(k - 1)]);

  if (count != kMissing) {
    if (stage == -1)
      AddToTotal(m_.TotalEggs, count, "egg counts (TotalEggs)");
    else
      AddToTotal(m_.TotalJuveniles, count, "juvenile counts (TotalJuveniles)");
  }
}

std::unique_ptr<DataSetMemo> Reader::Memo() {
  if (!keep_) return nullptr;
  DataSetMemo& k = *keep_;
  k.firstYear = m_.FirstYear;
  k.lastYear = m_.LastYear;
  k.nCov = m_.NCov;
  k.censorEggs = m_.CensorEggs;
  k.censorJuveniles = m_.CensorJuveniles;
  k.lastLine = static_cast<std::size_t>(lastLine_.data() - text_.data());
  k.lastLineLength = lastLine_.size();
  k.text = std::move(text_);
  k.layout = layout_;
  k.maxBroods = m_.MaxBroods;
  k.maxVisits = m_.MaxVisits;
  k.maxBroodsSeen = m_.MaxBroodsSeen;
  k.maxVisitsSeen = m_.MaxVisitsSeen;
  k.codesCounted = m_.NCodesCounted;
  k.uniqueCodes = m_.NUniqueCodes;
  k.recordCount = m_.RecordCount;
  k.records = m_.NRecords;
  k.minVisitDay = m_.MinVisitDay;
  k.maxVisitDay = m_.MaxVisitDay;
  k.minVisitAge = m_.MinVisitAge;
  k.clutchAgesAvailable = m_.ClutchAgesAvailable;
  k.broodAgesAvailable = m_.BroodAgesAvailable;
  k.recordCode = m_.RecordCode;
  k.nBroodsInYear = m_.NBroodsInYear;
  k.nClutchesInYear = m_.NClutchesInYear;
  k.nBroodStageInYear = m_.NBroodStageInYear;
  k.covName = m_.CovName;
  k.broodCode = m_.BroodCode;
  k.broodHatchDay = m_.BroodHatchDay;
  k.clutchAgeKnown = m_.ClutchAgeKnown;
  k.broodAgeKnown = m_.BroodAgeKnown;
  k.covValue = m_.CovValue;
  k.visitYear = m_.VisitYear;
  k.visitDay = m_.VisitDay;
  k.visitAge = m_.VisitAge;
  k.stage = m_.Stage;
  k.obsCount = m_.ObsCount;
  return std::move(keep_);
}

void Reader::SequenceCheck() {
  const int16_t* const slots = m_.ObsCount.Data();
  for (long y = m_.FirstYear; y <= m_.LastYear; ++y) {
    for (long b = 1; b <= m_.NBroodsInYear(y); ++b) {
      const int16_t* count = m_.ObsCount.Visits(b, y);
      const double* age = m_.VisitAge.Visits(b, y);
      const int16_t* day = m_.VisitDay.Visits(b, y);
      const long nv = m_.ObsCount.VisitHi(b, y);
      for (long i = 1; i < nv; ++i) {
        const bool counts = count[i - 1] != kMissing && count[i] != kMissing;
        const bool ages = age[i - 1] != kMissing && age[i] != kMissing;
        auto where = [&] {
          return std::to_string(i + 1) + " of brood #" + std::to_string(b) + " in year " +
                 std::to_string(y);
        };
        if (counts) {
          if (count[i] > count[i - 1])
            Fatal(app_, "An increase in clutch or brood size was encountered at visit #" + where());
          if (ages) {
            if (age[i] <= age[i - 1])
              Fatal(app_, "An non-increase in brood age was encountered at visit #" + where());
            continue;
          }
        }
        // A pair the checks above leave (a count missing or an age unknown)
        // must still run forwards, or the likelihood would take a backward
        // interval: by age where both are known, else by day of the year.
        const bool backward = ages ? age[i] < age[i - 1] : day[i] < day[i - 1];
        if (!backward) continue;
        const auto slot = static_cast<std::size_t>(count + i - slots);
        const std::string previous =
            ages ? "age " + rt::NumText(age[i - 1]) : "day " + std::to_string(day[i - 1]);
        Fatal(app_, "The record on line " + std::to_string(lineOfSlot_[slot]) + " of " + path_ +
                        " (year " + std::to_string(y) + ", code " + CodeText(m_.BroodCode(b, y)) +
                        ") lies before the brood's visit on line " +
                        std::to_string(lineOfSlot_[slot - 1]) + ": its " +
                        (ages ? "age " + rt::NumText(age[i]) : "day " + std::to_string(day[i])) +
                        " comes before " + previous +
                        ". The records of a brood must be sorted by day of the year");
      }
    }
  }
  std::vector<int32_t>().swap(lineOfSlot_);
}

void Reader::CountStages() {
  m_.NClutchesInYear.ReDim(m_.FirstYear, m_.LastYear);
  m_.NBroodStageInYear.ReDim(m_.FirstYear, m_.LastYear);
  for (long y = m_.FirstYear; y <= m_.LastYear; ++y) {
    for (long b = 1; b <= m_.NBroodsInYear(y); ++b) {
      const int16_t* stage = m_.Stage.Visits(b, y);  // from visit 0
      bool egg = false, juvenile = false;
      const long nv = m_.Stage.VisitHi(b, y);
      for (long v = 1; v <= nv; ++v) {
        egg = egg || stage[v] == -1;
        juvenile = juvenile || stage[v] == 1;
      }
      m_.NClutchesInYear(y) += egg;
      m_.NBroodStageInYear(y) += juvenile;
    }
  }
}

}  // namespace

void Dim_DataArrays(App& app) {
  auto& m = app.tal;
  const long y0 = m.FirstYear, y1 = m.LastYear;
  const long nb = m.MaxBroods, nv = m.MaxVisits;
  const long years = y1 - y0 + 1;
  if (nb < 1 || nv < 1 || years < 1) throw DesignOutOfRange();
  if (static_cast<double>(nb) * static_cast<double>(nv) * static_cast<double>(years) >
      static_cast<double>(kMaxVisitSlots))
    throw rt::RuntimeError(7, "Out of memory");
  std::shared_ptr<const NestLayout> layout;
  try {
    layout = NestLayout::Dense(y0, y1, nb, nv);
  } catch (const std::bad_alloc&) {
    throw rt::RuntimeError(7, "Out of memory");
  }
  Dim_DataArrays(app, std::move(layout));
}

void Dim_DataArrays(App& app, std::shared_ptr<const NestLayout> layout) {
  auto& m = app.tal;
  const long y0 = m.FirstYear, y1 = m.LastYear;
  const long nc = m.NCov;
  if (!layout || layout->FirstYear() != y0 || layout->LastYear() != y1 ||
      layout->MaxBroods() != m.MaxBroods || layout->MaxVisits() != m.MaxVisits)
    throw rt::SubscriptError("Dim_DataArrays: a layout of other bounds than the design's");
  if (static_cast<double>(layout->Visits() + layout->Broods()) >
      static_cast<double>(kMaxVisitSlots))
    throw rt::RuntimeError(7, "Out of memory");

  // A design within the limit may still find too little memory free.
  try {
    m.NBroodsInYear.ReDim(y0, y1);
    m.BroodCode.ReDim(layout, 0);
    m.BroodHatchDay.ReDim(layout, 0);
    m.ClutchAgeKnown.ReDim(layout, 1);
    m.BroodAgeKnown.ReDim(layout, 1);
    m.CovValue.ReDim(layout, 1, 0, nc);
    for (auto* a : {&m.PredHatchedRandom, &m.PredHatchedCorr, &m.PredHatched,
                    &m.BestPredHatchedRandom, &m.BestPredHatchedCorr, &m.BestPredHatched,
                    &m.HatchSpanTermA, &m.HatchSpanTermB, &m.HatchSpanTermC, &m.HatchSpanTermD,
                    &m.BestHatchSpanTermA, &m.BestHatchSpanTermB, &m.BestHatchSpanTermC,
                    &m.BestHatchSpanTermD})
      a->ReDim(layout, 0);
    m.BroodCorrWeight.ReDim(layout, 1);
    m.BestBroodCorrWeight.ReDim(layout, 1);

    for (auto* a : {&m.VisitYear, &m.VisitDay, &m.ObsCount, &m.SimCount}) a->ReDim(layout, 1);
    m.Stage.ReDim(layout, 0);
    for (auto* a :
         {&m.VisitAge, &m.VisitPredRandom, &m.VisitPredCorr, &m.VisitPred, &m.VisitVarRandom,
          &m.VisitVarCorr, &m.VisitDeviance, &m.VisitCorrWeight, &m.VisitCorrWeight2,
          &m.BestVisitPredRandom, &m.BestVisitPredCorr, &m.BestVisitPred, &m.BestVisitVarRandom,
          &m.BestVisitVarCorr, &m.BestVisitVar, &m.BestVisitDeviance, &m.BestVisitCorrWeight,
          &m.BestVisitCorrWeight2, &m.PFledgeAD, &m.PFledgeADR, &m.PFledgeADC, &m.PFledge0D,
          &m.PFledge0DR, &m.PFledge0DC, &m.PLive1Day, &m.PLive1DayR, &m.PLive1DayC,
          &m.PLiveNextVisit, &m.PLiveNextVisitR, &m.PLiveNextVisitC})
      a->ReDim(layout, 1);

    m.CovName.ReDim(0, nc);
    for (auto* a : {&m.ZetaBR, &m.GammaBR, &m.ZetaBC, &m.GammaBC, &m.BestZetaBR, &m.BestGammaBR,
                    &m.BestZetaBC, &m.BestGammaBC})
      a->ReDim(0, nc + 2);
    for (auto* a : {&m.ZetaBRx, &m.GammaBRx, &m.ZetaBCx, &m.GammaBCx, &m.BestZetaBRx,
                    &m.BestGammaBRx, &m.BestZetaBCx, &m.BestGammaBCx})
      a->ReDim(0, nc + 2, 0, nc + 2);
  } catch (const std::bad_alloc&) {
    throw rt::RuntimeError(7, "Out of memory");
  }

  // The likelihood's result series start as "not computed" (-999), as the
  // first evaluation of a run leaves them; the deviances start at 0.
  Reset_LikelihoodSeries(m);

  m.ClutchAgesAvailable = true;
  m.BroodAgesAvailable = true;
  Data_Changed(m);
}

namespace {

// The start of every read.
void Begin_Read(modTALIV& m) {
  m.DataReadProblem.clear();
  m.SkipNoticeShown = false;
  m.MaxVisitsSeen = 0;
  m.MaxBroodsSeen = 0;
  m.MaxBroods = kCountingLimit;
  m.MaxVisits = kCountingLimit;
  // The counting pass keeps its codes to itself; the arrays of an earlier
  // read are discarded when the storing pass sizes them.
  m.BroodCode.ReDim(0, 0, m.FirstYear, m.LastYear);
  for (auto* a : {&m.NBroodsInYear, &m.NClutchesInYear, &m.NBroodStageInYear})
    a->ReDim(m.FirstYear, m.LastYear);
}

// The read of a data set in memory from its memo (see DataSetInMemory): the
// counts from the text, everything else from the memo. False when the text
// or the read's settings are not the memo's but for the counts, or the file
// is not there with the text's size; the module is then as Begin_Read left
// it, or to be begun again.
bool Read_FromMemo(App& app, const DataSetInMemory& in, const std::string& path) {
  auto& m = app.tal;
  const DataSetMemo* memo = in.Memo.get();
  if (!memo || !memo->layout) return false;
  const DataSetMemo& k = *memo;
  const std::string& text = in.Text;
  if (k.firstYear != m.FirstYear || k.lastYear != m.LastYear || k.nCov != m.NCov ||
      k.censorEggs != m.CensorEggs || k.censorJuveniles != m.CensorJuveniles ||
      text.size() != k.text.size())
    return false;
  struct stat file;
  if (path.empty() || ::stat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode) ||
      static_cast<std::uint64_t>(file.st_size) != text.size())
    return false;

  // The bytes between the count fields are the memo's; each count field
  // holds a whole number the field can hold. The counts sum as the storing
  // pass sums them.
  std::vector<int16_t> counts(k.counts.size());
  std::size_t from = 0;
  int64_t eggs = 0, juveniles = 0;
  int32_t maxCount = 0;
  for (std::size_t i = 0; i < k.counts.size(); ++i) {
    const CountField& c = k.counts[i];
    if (std::memcmp(text.data() + from, k.text.data() + from, c.offset - from) != 0) return false;
    const std::string_view field(text.data() + c.offset, c.length);
    int64_t x = 0;
    if (Blank(field) || !PlainWhole(field, x) || x < -32768 || x > 32767) return false;
    if (x < 0 && x != kMissing) return false;  // the full read refuses it, naming it
    const auto count = static_cast<int16_t>(x);
    counts[i] = count;
    const int32_t count32 = count;
    if (count32 > maxCount) maxCount = count32 % 2 == 0 ? count32 : (count32 / 2 + 1) * 2;
    if (count != kMissing) {
      int64_t& total = c.stage == -1 ? eggs : juveniles;
      total += count;
      // A total beyond its range: the full read says so.
      if (total > std::numeric_limits<int32_t>::max() ||
          total < std::numeric_limits<int32_t>::min())
        return false;
    }
    from = c.offset + c.length;
  }
  if (std::memcmp(text.data() + from, k.text.data() + from, text.size() - from) != 0)
    return false;

  m.MaxBroods = k.maxBroods;
  m.MaxVisits = k.maxVisits;
  m.MaxBroodsSeen = k.maxBroodsSeen;
  m.MaxVisitsSeen = k.maxVisitsSeen;
  try {
    Dim_DataArrays(app, k.layout);
  } catch (const rt::RuntimeError&) {
    return false;  // the full read meets it too, and names it
  }
  m.NBroodsInYear = k.nBroodsInYear;
  m.CovName = k.covName;
  m.BroodCode = k.broodCode;
  m.BroodHatchDay = k.broodHatchDay;
  m.ClutchAgeKnown = k.clutchAgeKnown;
  m.BroodAgeKnown = k.broodAgeKnown;
  m.CovValue = k.covValue;
  m.VisitYear = k.visitYear;
  m.VisitDay = k.visitDay;
  m.VisitAge = k.visitAge;
  m.Stage = k.stage;
  m.ObsCount = k.obsCount;
  int16_t* obs = m.ObsCount.Data();
  for (std::size_t i = 0; i < counts.size(); ++i) obs[k.counts[i].slot] = counts[i];
  m.NClutchesInYear = k.nClutchesInYear;
  m.NBroodStageInYear = k.nBroodStageInYear;
  m.NCodesCounted = k.codesCounted;
  m.NUniqueCodes = k.uniqueCodes;
  m.RecordCount = k.recordCount;
  m.NRecords = k.records;
  m.MinVisitDay = k.minVisitDay;
  m.MaxVisitDay = k.maxVisitDay;
  m.MinVisitAge = k.minVisitAge;
  m.MaxCount = maxCount;
  m.TotalEggs = static_cast<int32_t>(eggs);
  m.TotalJuveniles = static_cast<int32_t>(juveniles);
  m.ClutchAgesAvailable = k.clutchAgesAvailable;
  m.BroodAgesAvailable = k.broodAgesAvailable;
  m.RecordCode = k.recordCode;
  m.InputLine.assign(text, k.lastLine, k.lastLineLength);
  return true;
}

}  // namespace

void Read_Data_File(App& app, bool& ok, const DataReadOptions& options) {
  auto& m = app.tal;
  ok = true;
  Begin_Read(m);
  DataSetInMemory* const in = options.Bootstrap ? options.InMemory : nullptr;
  if (in) {
    if (Read_FromMemo(app, *in, m.ReadBootData ? m.BootDataFile : m.TextDataFile)) {
      ++in->MemoryReads;
      Data_Changed(m);
      return;
    }
    in->Memo.reset();
    Begin_Read(m);
    ++in->FullReads;
  }

  Reader reader(app, options);
  try {
    for (int pass = 1; pass <= 2 && ok; ++pass) ok = reader.Pass(pass);
    if (ok && in) in->Memo = reader.Memo();
  } catch (const ReadProblem& e) {
    // A value beyond its field, a total too large, more visits than can be
    // held, too little memory: the read fails, and the reason is kept.
    m.DataReadProblem = e.what();
    ok = false;
  } catch (const rt::LineTooLongError& e) {
    m.DataReadProblem = e.what();
    ok = false;
  } catch (const rt::RuntimeError&) {
    // A file that cannot be opened or has no header: the read fails. An
    // index out of range is a bug, not a RuntimeError, and goes on.
    ok = false;
  }
  Data_Changed(m);  // read or not, the arrays hold other data
}

int Show_DataMsg(App& app, const std::string& title, const std::string& prompt, int style) {
  app.Menus().HideDataWindows();
  const int answer = app.ModelMsg().Show(prompt, style, title);
  app.Menus().ShowDataWindows(true, true);
  return answer;
}

}  // namespace ostrivel
