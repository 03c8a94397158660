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

std::string ShowOpen(Ports& ports, FileDialogRequest request) {
  request.save = false;
  auto r = ports.FileDialog(request);
  if (!r) throw CancelError();
  return *r;
}

std::string ShowSave(Ports& ports, FileDialogRequest request) {
  request.save = true;
  auto r = ports.FileDialog(request);
  if (!r) throw CancelError();
  return *r;
}

}  // namespace rt
