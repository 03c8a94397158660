#include "ports.h"

#include "errors.h"

namespace rt {

int DefaultAnswer(int style) {
  const int buttons = style & 7;
  const int def = (style & 768) / 256;  // 0, 1 or 2
  static const int answers[6][3] = {
      {vbOK, vbOK, vbOK},         {vbOK, vbCancel, vbCancel},   {vbAbort, vbRetry, vbIgnore},
      {vbYes, vbNo, vbCancel},    {vbYes, vbNo, vbNo},          {vbRetry, vbCancel, vbCancel}};
  if (buttons > 5) return vbOK;
  return answers[buttons][def];
}

Ports::PromptClock::~PromptClock() {
  double seconds = ports_.Timer() - start_;
  if (seconds < 0) seconds += 86400;  // the timer wraps at midnight
  ports_.promptSeconds_ += seconds;
}

std::string FolderOf(const std::string& path) {
  const auto sep = path.find_last_of("/\\");
  if (sep == std::string::npos) return std::string();
  return sep == 0 ? path.substr(0, 1) : path.substr(0, sep);
}

std::optional<std::string> Ports::ChooseFile(FileDialogRequest request) {
  request.folder = FolderOf(request.fileName).empty() ? chosenFolder_ : std::string();
  std::optional<std::string> chosen = FileDialog(request);
  if (chosen) chosenFolder_ = FolderOf(*chosen);
  return chosen;
}

std::string ShowOpen(Ports& ports, FileDialogRequest request) {
  request.save = false;
  auto r = ports.ChooseFile(request);
  if (!r) throw CancelError();
  return *r;
}

std::string ShowSave(Ports& ports, FileDialogRequest request) {
  request.save = true;
  auto r = ports.ChooseFile(request);
  if (!r) throw CancelError();
  return *r;
}

}  // namespace rt
