#pragma once
// Ports for programs without a window: every message box gets its default
// answer (unless the program chose another for it) and is reported on
// standard error; input boxes and file dialogs are cancelled; yields do
// nothing; ending the program throws ConsoleEnded so the caller can leave
// with a clear message.
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include "bench/private_folder.h"
#include "platform/runtime/ports.h"

namespace ostrivel::bench {

struct ConsoleEnded : std::runtime_error {
  ConsoleEnded() : std::runtime_error("the program would have ended here") {}
};

class ConsolePorts : public rt::Ports {
 public:
  // quiet: message boxes are answered without a report.
  explicit ConsolePorts(bool quiet = false) : quiet_(quiet) {}

  int MsgBox(const std::string& prompt, int style, const std::string& title) override {
    int answer = rt::DefaultAnswer(style);
    if (answerFor) {
      if (const std::optional<int> a = answerFor(prompt, style, title)) answer = *a;
    }
    ++messages;
    Report(prompt, style, title, answer);
    return answer;
  }
  // The report of a message box and its answer on standard error (unless
  // quiet); also for a question the program answered itself without a box.
  void Report(const std::string& prompt, int style, const std::string& title, int answer) const {
    if (quiet_) return;
    std::string text = prompt;
    std::size_t i = 0;
    while ((i = text.find("\r\n", i)) != std::string::npos) text.replace(i, 2, " / ");
    std::cerr << "message box \"" << title << "\" (style " << style << "): " << text
              << " -> answer " << answer << "\n";
  }
  std::string InputBox(const std::string& prompt, const std::string& title,
                       const std::string&) override {
    if (inputFor) {
      if (const std::optional<std::string> a = inputFor(prompt, title)) {
        if (!quiet_) std::cerr << "input box \"" << title << "\": " << prompt << " -> " << *a << "\n";
        return *a;
      }
    }
    if (!quiet_) std::cerr << "input box \"" << title << "\": " << prompt << " -> cancelled\n";
    return std::string();
  }
  std::optional<std::string> FileDialog(const rt::FileDialogRequest& request) override {
    if (!quiet_) std::cerr << "file dialog \"" << request.title << "\" -> cancelled\n";
    return std::nullopt;
  }
  void DoEvents() override { ++yields; }
  void WaitUntil(const std::function<bool()>& ready) override {
    if (!ready()) throw std::runtime_error("a window waits for the user, which needs the desktop");
  }
  [[noreturn]] void End() override { throw ConsoleEnded(); }
  double Timer() override {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const double fraction =
        std::chrono::duration<double>(now.time_since_epoch()).count() - static_cast<double>(t);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
  }
  rt::DateTime Now() override {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
  }
  // A folder of the process's own (made with mkdtemp, removed when the
  // process ends): what the program writes there, the text copy of a
  // workbook, has no name another user could foresee.
  std::string ProgramFolder() override { return PrivateFolder().string(); }

  // Answers chosen by the program for particular message boxes; nullopt
  // leaves a box its default answer.
  std::function<std::optional<int>(const std::string& prompt, int style, const std::string& title)>
      answerFor;
  // Answers chosen by the program for particular input boxes; nullopt
  // cancels the box.
  std::function<std::optional<std::string>(const std::string& prompt, const std::string& title)>
      inputFor;
  long messages = 0;
  long yields = 0;

 private:
  bool quiet_;
};

}  // namespace ostrivel::bench
