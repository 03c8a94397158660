#pragma once
// The ports on Qt: message and input boxes, file dialogs, yielding, waiting,
// the clock and ending the program.
#include <QWidget>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/runtime/ports.h"

namespace rt {

class QtPorts : public Ports {
 public:
  QtPorts();
  ~QtPorts() override;
  QtPorts(const QtPorts&) = delete;
  QtPorts& operator=(const QtPorts&) = delete;
  int MsgBox(const std::string& prompt, int style, const std::string& title) override;
  std::string InputBox(const std::string& prompt, const std::string& title,
                       const std::string& defaultText) override;
  std::string InputBoxAt(const std::string& prompt, const std::string& title,
                         const std::string& defaultText, long left, long top) override;
  std::optional<std::string> FileDialog(const FileDialogRequest& request) override;
  void DoEvents() override;
  void Beep() override;
  void WaitUntil(const std::function<bool()>& ready) override;
  [[noreturn]] void End() override;
  double Timer() override;
  DateTime Now() override;
  std::string ProgramFolder() override;

  // How often DoEvents really processes events.
  static constexpr int kYieldMilliseconds = 25;

 private:
  // The objective yields at every visit it evaluates, so DoEvents must cost
  // next to nothing when it is not yet time: a ticker thread raises a flag
  // every kYieldMilliseconds and DoEvents reads it (reading the clock at
  // every call would cost about as much as a visit interval).
  std::atomic<bool> yieldDue_{false};
  std::mutex tickerMutex_;
  std::condition_variable tickerWake_;
  bool stopping_ = false;
  std::thread ticker_;
};

// "All files (*.*)|*.*|Algorithm files (*.alg)|*.alg|" as Qt name filters.
QStringList NameFilters(const std::string& filter);
// The window a message box or dialog belongs to: the modal window being
// answered, else the active window, else the main window.
QWidget* DialogOwner();
// Message text with the run time's CR LF line breaks, for display.
QString DisplayText(const std::string& s);
// The width in pixels a dialog needs for the window manager to show its
// whole title.
int TitleBarWidth(const QString& title);

}  // namespace rt
