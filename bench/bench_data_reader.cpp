// Reading brood survival data files. Hostile small files first: records tens
// of thousands of years apart, one brood of many visits beside a year of many
// broods (memory and time must follow the records, under 0.2 s and 50 MB for
// any file under 100 KB); then a large file: 5,000 broods a year, 10 visits a
// brood, 5 years (250,000 records, one covariate). Each reports the time of a
// full two-pass read and the process's peak resident memory so far.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/application.h"
#include "app/wiring.h"
#include "bench/private_folder.h"
#include "framework/frmMain.h"
#include "model/data/model_data.h"
#include "platform/runtime/safe_file.h"
#include "platform/testing/scripted_ports.h"

namespace {

constexpr int kBroods = 5000, kVisits = 10, kYears = 5, kFirstYear = 2001;

std::string RJ(const std::string& s, std::size_t w) {
  return s.size() >= w ? s : std::string(w - s.size(), ' ') + s;
}

// The generated file (written once per process).
const std::string& DataFile() {
  static const std::string path = [] {
    const std::string p = (ostrivel::bench::PrivateFolder() / "broods.dat").string();
    std::ostringstream out;
    out << "    Year,    Code,    DofY,HatchDay,BroodAge,   #EorJ," << RJ("Lake_Prod", 12)
        << "\r\n";
    for (int y = kFirstYear; y < kFirstYear + kYears; ++y) {
      for (int b = 1; b <= kBroods; ++b) {
        const int hatch = 150 + b % 30;
        const int clutch = 3 + b % 4;
        const std::string code = RJ("N" + std::to_string(b), 8);
        const std::string cov = RJ(std::to_string((b % 200) / 100.0 - 1.0).substr(0, 7), 12);
        for (int v = 0; v < kVisits; ++v) {
          const int age = -12 + 4 * v;
          const int count = clutch - (v * clutch) / (2 * kVisits);
          out << RJ(std::to_string(y), 8) << "," << code << "," << RJ(std::to_string(hatch + age), 8)
              << "," << RJ(std::to_string(hatch), 8) << "," << RJ(std::to_string(age), 8) << ","
              << RJ(std::to_string(count), 8) << "," << cov << "\r\n";
        }
      }
    }
    rt::SaveWholeFile(p, out.str());
    return p;
  }();
  return path;
}

double PeakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) * 1024.0;  // kilobytes on Linux
}

// Hostile files under 100 KB: 0, two years 26,754 years apart, one with 17
// broods of one visit, the other with one brood of 17 visits; 1, years -30000
// and 30000, one brood of 900 visits and 900 broods of one visit.
const std::string& HostileFile(int which) {
  static std::string paths[2];
  std::string& p = paths[which];
  if (!p.empty()) return p;
  p = (ostrivel::bench::PrivateFolder() / ("hostile" + std::to_string(which) + ".dat")).string();
  std::ostringstream out;
  out << "    Year,    Code,    DofY,HatchDay,BroodAge,   #EorJ\r\n";
  auto rec = [&](int y, const std::string& code, int day, int age, int count) {
    out << RJ(std::to_string(y), 8) << "," << RJ(code, 8) << "," << RJ(std::to_string(day), 8)
        << ",       0," << RJ(std::to_string(age), 8) << "," << RJ(std::to_string(count), 8)
        << "\r\n";
  };
  const int n = which == 0 ? 17 : 900;
  const int y0 = which == 0 ? -3000 : -30000, y1 = which == 0 ? 23754 : 30000;
  for (int b = 1; b <= n; ++b) rec(y0, "B" + std::to_string(b), 150, 3, 2);
  for (int v = 1; v <= n; ++v) rec(y1, "LONG", 100 + v, v, 5);
  rt::SaveWholeFile(p, out.str());
  return p;
}

void BM_ReadHostileFile(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  rt::testing::ScriptedPorts ports;
  rt::HeadlessHost host;
  ostrivel::Application app{ports, host};
  ostrivel::Wire(app);
  auto& m = app.tal;
  m.FirstYear = which == 0 ? -3000 : -30000;
  m.LastYear = which == 0 ? 23754 : 30000;
  app.fw.DataFileName = HostileFile(which);
  m.DataFileExt = "dat";
  m.ReadOriginalData = true;
  m.ReadBootData = false;
  bool ok = false;
  for (auto _ : state) {
    ostrivel::Read_Data_File(app, ok, {});
    if (!ok) state.SkipWithError("the read failed");
    benchmark::DoNotOptimize(m.TotalEggs);
  }
  state.counters["records"] = m.NRecords;
  state.counters["visit_slots"] = static_cast<double>(m.ObsCount.Size());
  state.counters["file_KB"] =
      static_cast<double>(std::filesystem::file_size(HostileFile(which))) / 1024.0;
  state.counters["peak_rss_MB"] = PeakResidentBytes() / (1024.0 * 1024.0);
}
BENCHMARK(BM_ReadHostileFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReadDataFile(benchmark::State& state) {
  rt::testing::ScriptedPorts ports;
  rt::HeadlessHost host;
  ostrivel::Application app{ports, host};
  ostrivel::Wire(app);
  auto& m = app.tal;
  m.FirstYear = kFirstYear;
  m.LastYear = kFirstYear + kYears - 1;
  m.NCov = 1;
  app.fw.DataFileName = DataFile();
  m.DataFileExt = "dat";
  m.ReadOriginalData = true;
  m.ReadBootData = false;
  bool ok = false;
  for (auto _ : state) {
    ostrivel::Read_Data_File(app, ok, {});
    if (!ok) state.SkipWithError("the read failed");
    benchmark::DoNotOptimize(m.TotalEggs);
  }
  state.SetItemsProcessed(state.iterations() * m.NRecords);
  state.counters["records"] = m.NRecords;
  state.counters["visit_slots"] = static_cast<double>(m.ObsCount.Size());
  state.counters["peak_rss_MB"] = PeakResidentBytes() / (1024.0 * 1024.0);
}
BENCHMARK(BM_ReadDataFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
