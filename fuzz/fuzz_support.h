#pragma once
// What the fuzz targets share: an input written to a scratch file (the
// readers read files), quiet ports that answer every box with its default and
// keep the program folder in the scratch folder, and a wired application.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/wiring.h"
#include "bench/console_ports.h"
#include "platform/runtime/ui.h"

namespace ostrivel::fuzz {

// A folder of this process for scratch files (in memory where there is one).
inline const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    auto p = base / ("ostrivel-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    return p;
  }();
  return folder;
}

// Writes the bytes to a scratch file with the given extension; returns its path.
inline std::string WriteInput(const uint8_t* data, std::size_t size, const std::string& ext) {
  const std::string path = (ScratchFolder() / ("input." + ext)).string();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

// The lines of an input as the readers split them: CR LF, LF or a lone CR
// ends a line; a last line without an end counts.
inline std::vector<std::string> Lines(const uint8_t* data, std::size_t size) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < size && data[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

class QuietPorts : public bench::ConsolePorts {
 public:
  QuietPorts() : bench::ConsolePorts(true) {}
  std::string ProgramFolder() override { return ScratchFolder().string(); }
};

// One wired application over the quiet ports and a headless window host.
struct FuzzApp {
  QuietPorts ports;
  rt::HeadlessHost host;
  Application app{ports, host};
  FuzzApp() { Wire(app); }
};

}  // namespace ostrivel::fuzz
