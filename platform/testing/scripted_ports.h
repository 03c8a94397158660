#pragma once
// Ports for tests: every message box, input box and file dialog must have been
// scripted by the test, in order; anything unexpected fails the test. The
// transcript records what was shown.
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/ports.h"

namespace rt::testing {

// Thrown by End(): the program would have ended here.
struct ProgramEnded : std::runtime_error {
  ProgramEnded() : std::runtime_error("program ended") {}
};

struct Shown {
  enum Kind { Message, Input, Dialog } kind;
  std::string title, text;
  int style = 0;
  FileDialogRequest dialog;
  long left = -1, top = -1;  // an input box placed by its caller, in twips
  std::string defaultText{};  // an input box's proposed answer
};

class ScriptedPorts : public Ports {
 public:
  ~ScriptedPorts() override;

  // Scripting. A message expectation matches on the title (and the text when
  // given); an empty title matches any.
  ScriptedPorts& Msg(const std::string& title, int answer);
  ScriptedPorts& Msg(const std::string& title, const std::string& text, int answer);
  ScriptedPorts& Input(const std::string& title, const std::string& answer);
  ScriptedPorts& Open(std::optional<std::string> path);  // nullopt = Cancel
  ScriptedPorts& Save(std::optional<std::string> path);
  // A name typed into the dialog without a folder: the file is the one the
  // dialog would choose, in the folder it starts in (the request's folder,
  // else the proposed name's, else the working folder).
  ScriptedPorts& SaveTyped(const std::string& name);
  ScriptedPorts& OpenTyped(const std::string& name);
  // Every further message box gets its default answer.
  ScriptedPorts& AnswerDefaults(bool on = true) { defaults_ = on; return *this; }

  // True when every scripted prompt was shown.
  bool Done() const { return script_.empty(); }
  std::vector<Shown> transcript;
  // The titles of the message boxes shown, in order.
  std::vector<std::string> MessageTitles() const;

  int MsgBox(const std::string& prompt, int style, const std::string& title) override;
  std::string InputBox(const std::string& prompt, const std::string& title,
                       const std::string& defaultText) override;
  std::string InputBoxAt(const std::string& prompt, const std::string& title,
                         const std::string& defaultText, long left, long top) override;
  std::optional<std::string> FileDialog(const FileDialogRequest& request) override;
  void DoEvents() override;
  void Beep() override { ++beeps; }
  void WaitUntil(const std::function<bool()>& ready) override;
  [[noreturn]] void End() override { ++ends; throw ProgramEnded(); }
  double Timer() override { return timer; }
  DateTime Now() override { return now; }
  std::string ProgramFolder() override { return programFolder; }

  // Test-controlled state.
  double timer = 43200.0;
  DateTime now{2026, 12, 14, 9, 5, 0};
  std::string programFolder = "/tmp";
  int ends = 0;
  long yields = 0;
  int beeps = 0;
  std::function<void()> onYield;          // runs at each DoEvents
  std::function<void()> onWait;           // runs while WaitUntil waits; must make ready() true
  std::function<void()> onPrompt;         // runs while a prompt is up (the user reading it)

 private:
  struct Step {
    Shown::Kind kind;
    bool save = false;
    std::string title;
    std::optional<std::string> text;
    int answer = 0;
    std::optional<std::string> reply;
    bool typed = false;  // reply is a bare name, placed in the dialog's folder
  };
  Step Next(Shown::Kind kind, const std::string& title, const std::string& text);
  std::deque<Step> script_;
  bool defaults_ = false;
};

}  // namespace rt::testing
