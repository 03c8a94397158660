/*
 * Each prompt is appended to the transcript and then matched against the front of the queue built
 * by Msg, Input, Open, Save and the typed variants. A match is popped and its scripted answer is
 * returned. A mismatch adds a test failure and returns a fallback, so the program under test keeps
 * running. Steps left in the queue at destruction each fail the test.
 */
#include "platform/testing/scripted_ports.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace rt::testing {

ScriptedPorts::~ScriptedPorts() {
  for (const Step& s : script_)
    ADD_FAILURE() << "scripted prompt never shown: \"" << s.title << "\"";
}

ScriptedPorts& ScriptedPorts::Msg(const std::string& title, int answer) {
  script_.push_back({Shown::Message, false, title, std::nullopt, answer, std::nullopt});
  return *this;
}
ScriptedPorts& ScriptedPorts::Msg(const std::string& title, const std::string& text, int answer) {
  script_.push_back({Shown::Message, false, title, text, answer, std::nullopt});
  return *this;
}
ScriptedPorts& ScriptedPorts::Input(const std::string& title, const std::string& answer) {
  script_.push_back({Shown::Input, false, title, std::nullopt, 0, answer});
  return *this;
}
ScriptedPorts& ScriptedPorts::Open(std::optional<std::string> path) {
  script_.push_back({Shown::Dialog, false, "", std::nullopt, 0, std::move(path)});
  return *this;
}
ScriptedPorts& ScriptedPorts::Save(std::optional<std::string> path) {
  script_.push_back({Shown::Dialog, true, "", std::nullopt, 0, std::move(path)});
  return *this;
}

ScriptedPorts& ScriptedPorts::SaveTyped(const std::string& name) {
  // The trailing true sets typed, so FileDialog places the name in the dialog's starting folder.
  script_.push_back({Shown::Dialog, true, "", std::nullopt, 0, name, true});
  return *this;
}
ScriptedPorts& ScriptedPorts::OpenTyped(const std::string& name) {
  script_.push_back({Shown::Dialog, false, "", std::nullopt, 0, name, true});
  return *this;
}

std::vector<std::string> ScriptedPorts::MessageTitles() const {
  std::vector<std::string> out;
  for (const Shown& s : transcript)
    if (s.kind == Shown::Message) out.push_back(s.title);
  return out;
}

ScriptedPorts::Step ScriptedPorts::Next(Shown::Kind kind, const std::string& title,
                                        const std::string& text) {
  // Any mismatch throws before pop_front, so the step stays queued. Callers turn the exception
  // into a test failure.
  if (script_.empty()) throw std::logic_error("unexpected prompt");
  Step s = script_.front();
  if (s.kind != kind) throw std::logic_error("prompt of another kind expected");
  if (!s.title.empty() && s.title != title) throw std::logic_error("prompt with another title");
  if (s.text && *s.text != text) throw std::logic_error("prompt with another text");
  script_.pop_front();
  return s;
}

int ScriptedPorts::MsgBox(const std::string& prompt, int style, const std::string& title) {
  PromptClock clock(*this);
  if (onPrompt) onPrompt();
  transcript.push_back({Shown::Message, title, prompt, style, {}});
  // With AnswerDefaults on, only an empty script answers by style. Steps still queued are matched
  // first.
  if (script_.empty() && defaults_) return DefaultAnswer(style);
  try {
    return Next(Shown::Message, title, prompt).answer;
  } catch (const std::logic_error& e) {
    ADD_FAILURE() << e.what() << ": message box \"" << title << "\": " << prompt
                  << (script_.empty() ? "" : "\n  expected: \"" + script_.front().title + "\"");
    return DefaultAnswer(style);
  }
}

std::string ScriptedPorts::InputBox(const std::string& prompt, const std::string& title,
                                    const std::string& defaultText) {
  PromptClock clock(*this);
  if (onPrompt) onPrompt();
  transcript.push_back({Shown::Input, title, prompt, 0, {}});
  transcript.back().defaultText = defaultText;
  try {
    // Only Input() creates Input steps, and it always sets reply.
    return *Next(Shown::Input, title, prompt).reply;
  } catch (const std::logic_error& e) {
    ADD_FAILURE() << e.what() << ": input box \"" << title << "\": " << prompt;
    return defaultText;
  }
}

std::string ScriptedPorts::InputBoxAt(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText, long left, long top) {
  std::string answer = InputBox(prompt, title, defaultText);
  // InputBox has just pushed this prompt's record, so back() is that record.
  transcript.back().left = left;
  transcript.back().top = top;
  return answer;
}

std::optional<std::string> ScriptedPorts::FileDialog(const FileDialogRequest& request) {
  PromptClock clock(*this);
  if (onPrompt) onPrompt();
  transcript.push_back({Shown::Dialog, request.title, request.fileName, 0, request});
  // Dialog steps match only on kind and on open versus save, never on title.
  if (script_.empty() || script_.front().kind != Shown::Dialog ||
      script_.front().save != request.save) {
    ADD_FAILURE() << "unexpected " << (request.save ? "save" : "open") << " dialog \""
                  << request.title << "\"";
    return std::nullopt;
  }
  Step s = script_.front();
  script_.pop_front();
  if (s.typed && s.reply) {
    // For example, folder "/data" and name "b.txt" give "/data/b.txt", while folder "/" gives
    // "/b.txt".
    std::string folder = FolderOf(request.fileName);
    if (folder.empty()) folder = request.folder;
    if (folder.empty()) folder = std::filesystem::current_path().string();
    return folder + (folder.back() == '/' ? "" : "/") + *s.reply;
  }
  return s.reply;
}

void ScriptedPorts::DoEvents() {
  ++yields;
  if (onYield) onYield();
}

void ScriptedPorts::WaitUntil(const std::function<bool()>& ready) {
  int guard = 0;
  while (!ready()) {
    // If there is no onWait hook, or after 1000 rounds, the wait gives up with a failure instead
    // of hanging.
    if (!onWait || ++guard > 1000) {
      ADD_FAILURE() << "a wait that the test does not end";
      return;
    }
    onWait();
  }
}

}  // namespace rt::testing
