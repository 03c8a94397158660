#include "model/bootstrap/boot_files.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "framework/numeric.h"
#include "model/layout.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/format.h"

namespace ostrivel {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr const char* kDataHeader = "    Year,    Code,    DofY,HatchDay,BroodAge,   #EorJ";

// Writes text right-justified in the 8 characters at p (its leftmost 8 when
// longer).
void Field8(char* p, std::string_view text) {
  const std::size_t n = std::min<std::size_t>(text.size(), 8);
  std::memset(p, ' ', 8 - n);
  std::memcpy(p + 8 - n, text.data(), n);
}

// Writes a whole number's digits (with its sign), as the format "###0" gives
// them, right-justified in the 8 characters at p.
void Whole8(char* p, long x) {
  char digits[24];
  char* const end = digits + sizeof digits;
  char* first = end;
  unsigned long u = x < 0 ? 0UL - static_cast<unsigned long>(x) : static_cast<unsigned long>(x);
  do {
    *--first = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (x < 0) *--first = '-';
  Field8(p, std::string_view(first, static_cast<std::size_t>(end - first)));
}

// Appends a whole number as Whole8 writes it.
void PutWhole8(std::string& out, long x) {
  char field[8];
  Whole8(field, x);
  out.append(field, 8);
}

// A visit's age as the reader reads it back: a whole age as a whole number,
// another with its decimals (as many as fit the field); -999 as "-?" for an
// egg visit and "?" for a juvenile visit.
void Age8(char* p, double age, int16_t stage) {
  if (age == kMissing) return Field8(p, stage == -1 ? "-?" : "?");
  if (age == std::floor(age) && std::fabs(age) < 1E+09) return Whole8(p, static_cast<long>(age));
  Field8(p, rt::Format(age, "0.#####"));
}

// The first five fields of a line (all but the count) and their separators.
void PutVisitFields(std::string& out, const modTALIV& m, long b, long v, long y) {
  char line[45];
  Whole8(line, m.VisitYear(b, v, y));
  line[8] = ',';
  Field8(line + 9, m.BroodCode(b, y));
  line[17] = ',';
  Whole8(line + 18, m.VisitDay(b, v, y));
  line[26] = ',';
  const int16_t hatch = m.BroodHatchDay(b, y);
  if (hatch == 0)
    Field8(line + 27, "?");
  else
    Whole8(line + 27, hatch);
  line[35] = ',';
  Age8(line + 36, m.VisitAge(b, v, y), m.Stage(b, v, y));
  line[44] = ',';
  out.append(line, sizeof line);
}

bool Writable(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir, ec)) return false;
  return ::access(dir.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

namespace {

// Each visit line's count, in the order of the lines: the simulated count of
// the visit, -999 where the data miss the count, and where the simulation
// did not reach the visit, 0 after the brood died out (-999 before).
// f(b, v, year, count) for each line; brood(b, year) before a brood's lines.
template <class Brood, class Line>
void For_EachLine(const modTALIV& m, Brood&& brood, Line&& line) {
  for (long y = m.FirstYear; y <= m.LastYear; ++y) {
    const long nb = m.NBroodsInYear(y);
    for (long b = 1; b <= nb; ++b) {
      brood(b, y);
      // The chain of simulated counts: 0 once the brood has died out.
      int last = kMissing;
      const long nv = m.Stage.VisitHi(b, y);
      for (long v = 1; v <= nv; ++v) {
        const int16_t sim = m.SimCount(b, v, y);
        if (sim != kMissing) last = sim;
        if (m.Stage(b, v, y) == 0) continue;
        int count;
        if (m.ObsCount(b, v, y) == kMissing)
          count = kMissing;
        else if (sim != kMissing)
          count = sim;
        else
          count = last == 0 ? 0 : kMissing;
        line(b, v, y, count);
      }
    }
  }
}

// The data set's text; with countAt, the offset of each line's count field.
std::string Form_BootData(const modTALIV& m, std::vector<std::size_t>* countAt) {
  std::string out = kDataHeader;
  for (long k = 1; k <= m.NCov; ++k) out += "," + RJust(rt::Format(m.CovName(k), "####0"), 12);
  out += kCrLf;
  // The text in one allocation: a line of 6 fields and the covariates a visit
  // slot, a line end between broods.
  if (const NestLayout* layout = m.Stage.Layout())
    out.reserve(out.size() + static_cast<std::size_t>(layout->Visits() + layout->Broods()) *
                                 static_cast<std::size_t>(55 + 13 * std::max<long>(0, m.NCov)));
  std::string covariates;  // a brood's covariate fields, formatted once
  bool first = true;
  For_EachLine(
      m,
      [&](long b, long y) {
        if (!first) out += kCrLf;
        first = false;
        covariates.clear();
        for (long k = 1; k <= m.NCov; ++k)
          covariates += "," + RJust(rt::Format(m.CovValue(b, y, k), "0.0000E+00"), 12);
      },
      [&](long b, long v, long y, int count) {
        PutVisitFields(out, m, b, v, y);
        if (countAt) countAt->push_back(out.size());
        PutWhole8(out, count);
        out += covariates;
        out += kCrLf;
      });
  return out;
}

}  // namespace

std::string BootData_Text(const modTALIV& m) { return Form_BootData(m, nullptr); }

const std::string& BootDataWriter::Text(const modTALIV& m) {
  const NestLayout* layout = m.Stage.Layout();
  if (!text_.empty() && m.DataGeneration == generation_ && layout == layout_ &&
      m.NCov == nCov_ && m.FirstYear == firstYear_ && m.LastYear == lastYear_) {
    std::size_t i = 0;
    bool same = true;
    For_EachLine(
        m, [](long, long) {},
        [&](long, long, long, int count) {
          if (i < countAt_.size()) Whole8(text_.data() + countAt_[i], count);
          else same = false;
          ++i;
        });
    if (same && i == countAt_.size()) return text_;
  }
  countAt_.clear();
  text_ = Form_BootData(m, &countAt_);
  generation_ = m.DataGeneration;
  layout_ = layout;
  nCov_ = m.NCov;
  firstYear_ = m.FirstYear;
  lastYear_ = m.LastYear;
  return text_;
}

std::string BootParams_Text(const BootAccumulators& acc, int nBoot,
                            const rt::Array<int16_t>& adjMap) {
  const int nAdj = acc.NAdj();
  std::string out = "Parameter # etc. >," + RJust("-2ln[L]", 14);
  for (int k = 1; k <= nAdj; ++k) out += "," + RJust(rt::Format(adjMap(k), "000"), 14);
  out += kCrLf;
  for (int b = 1; b <= nBoot && b <= acc.NBoot(); ++b) {
    out += "Bootstrap #" + RJust(rt::Format(b, "00000"), 6) + "," +
           RJust(rt::Format(acc.BootDeviance(b), "0.0000"), 14);
    for (int k = 1; k <= nAdj; ++k)
      out += "," + RJust(rt::Format(acc.BootParamValues(k, b), "0.000000E+00"), 14);
    out += kCrLf;
  }
  return out;
}

std::string BootSurvival_Header(int bootFledgeAge) {
  const std::string d = rt::Format(bootFledgeAge, "000");
  std::string h = "    Year,    Code,    DofY,HatchDay,BroodAge,   #EorJ,";
  h += "   Mean p[Live 1 Day],     SE p[Live 1 Day],    Min p[Live 1 Day],    Max p[Live 1 Day],";
  h += " Mean p[Live 1 Day]_R,   SE p[Live 1 Day]_R,  Min p[Live 1 Day]_R,  Max p[Live 1 Day]_R,";
  h += " Mean p[Live 1 Day]_C,   SE p[Live 1 Day]_C,  Min p[Live 1 Day]_C,  Max p[Live 1 Day]_C,";
  const char* groups[6][5] = {
      {"  Mean p[Fledge(a;", ")],    SE p[Fledge(a;", ")],   Min p[Fledge(a;", ")],   Max p[Fledge(a;", ")],"},
      {"Mean p[Fledge(a;", ")]_R,  SE p[Fledge(a;", ")]_R, Min p[Fledge(a;", ")]_R, Max p[Fledge(a;", ")]_R,"},
      {"Mean p[Fledge(a;", ")]_C,  SE p[Fledge(a;", ")]_C, Min p[Fledge(a;", ")]_C, Max p[Fledge(a;", ")]_C,"},
      {"  Mean p[Fledge(0;", ")],    SE p[Fledge(0;", ")],   Min p[Fledge(0;", ")],   Max p[Fledge(0;", ")],"},
      {"Mean p[Fledge(0;", ")]_R,  SE p[Fledge(0;", ")]_R, Min p[Fledge(0;", ")]_R, Max p[Fledge(0;", ")]_R,"},
      {"Mean p[Fledge(0;", ")]_C,  SE p[Fledge(0;", ")]_C, Min p[Fledge(0;", ")]_C, Max p[Fledge(0;", ")]_C"},
  };
  for (const auto& g : groups) {
    for (int i = 0; i < 4; ++i) h += std::string(g[i]) + d;
    h += g[4];
  }
  return h;
}

std::string BootSurvival_Text(const modTALIV& m, const BootAccumulators& acc,
                              int bootFledgeAge) {
  std::string out = BootSurvival_Header(bootFledgeAge);
  out += kCrLf;
  // A statistic that nothing was accumulated for prints -999.
  auto stat = [](double x) { return x == kMissing ? std::string("-999") : rt::Format(x, "0.0000"); };
  bool first = true;
  for (long y = m.FirstYear; y <= m.LastYear; ++y) {
    const long nb = m.NBroodsInYear(y);
    for (long b = 1; b <= nb; ++b) {
      if (!first) out += kCrLf;
      first = false;
      const long nv = m.Stage.VisitHi(b, y);
      for (long v = 1; v <= nv; ++v) {
        if (m.Stage(b, v, y) == 0) continue;
        PutVisitFields(out, m, b, v, y);
        PutWhole8(out, m.ObsCount(b, v, y));
        out += ',';
        const double age = m.VisitAge(b, v, y);
        if (age != kMissing && age >= 0 && age <= bootFledgeAge) {
          for (int s = 0; s < kBootStems; ++s) {
            const BootCell& c = acc.Cell(s, b, v, y);
            const long w = s < 3 ? 21 : 23;
            const double values[4] = {c.Mean(), c.SE(), c.Min(), c.Max()};
            for (int i = 0; i < 4; ++i) {
              out += RJust(stat(values[i]), static_cast<double>(w));
              if (s < kBootStems - 1 || i < 3) out += ',';
            }
          }
        }
        out += kCrLf;
      }
    }
  }
  return out;
}

std::string BootData_FileName(const std::string& folder, int b, long r) {
  return folder + "/BootstrappedData" + RJust(rt::Format(b, "00000"), 5) + "_" +
         RJust(rt::Format(static_cast<double>(r), "000000"), 6) + ".dat";
}

std::string Bootstrap_Folder(const std::string& dataFile, const std::string& fallback) {
  namespace fs = std::filesystem;
  if (!dataFile.empty()) {
    fs::path beside = fs::path(dataFile).parent_path();
    if (beside.empty()) beside = ".";
    beside /= "bootstrap";
    if (Writable(beside)) return beside.string();
  }
  if (!fallback.empty()) {
    const fs::path own = fs::path(fallback) / "bootstrap";
    if (Writable(own)) return own.string();
  }
  return "";
}

bool Writable_Folder(const std::string& dir) { return !dir.empty() && Writable(dir); }

std::string User_DataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::string base;
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return "";
    base = std::string(home) + "/.local/share";
  }
  return base + "/Ostrivel";
}

std::string With_Extension(const std::string& name, const std::string& ext) {
  if (name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
    return name;
  return name + ext;
}

}  // namespace ostrivel
