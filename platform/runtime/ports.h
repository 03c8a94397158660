#pragma once
// The ports through which computation talks to the user and the desktop.
// The window layer implements them on Qt; tests script them.
#include <functional>
#include <optional>
#include <string>

namespace rt {

// Message-box styles and answers, the run time's numbers.
enum MsgStyle : int {
  vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4,
  vbRetryCancel = 5,
  vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
  vbDefaultButton2 = 256, vbDefaultButton3 = 512,
};
enum MsgAnswer : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// The default answer of a style: the button the user gets by pressing Enter.
int DefaultAnswer(int style);

struct FileDialogRequest {
  bool save = false;
  std::string title;
  std::string filter;        // "All files (*.*)|*.*|Algorithm files (*.alg)|*.alg"
  int filterIndex = 1;       // 1-based
  std::string fileName;      // proposed name
  // The folder the dialog starts in when the proposed name has none: the
  // folder of the file last chosen in a dialog ("" = the working folder).
  // A proposed name with a folder starts there.
  std::string folder;
  bool overwritePrompt = false;
  bool mustExist = true;     // open dialog: only an existing file may be chosen
};

// Local calendar time as the run time's Date and Time texts see it.
struct DateTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class Ports {
 public:
  virtual ~Ports() = default;
  // Shows a message box; returns 1 OK, 2 Cancel, 6 Yes or 7 No.
  virtual int MsgBox(const std::string& prompt, int style, const std::string& title) = 0;
  // Shows an input box; returns the typed text, or "" on Cancel.
  virtual std::string InputBox(const std::string& prompt, const std::string& title,
                               const std::string& defaultText) = 0;
  // The same input box placed at a screen position in twips (left, top).
  virtual std::string InputBoxAt(const std::string& prompt, const std::string& title,
                                 const std::string& defaultText, long left, long top) {
    (void)left;
    (void)top;
    return InputBox(prompt, title, defaultText);
  }
  // Shows an open or save dialog; nullopt when the user cancelled.
  virtual std::optional<std::string> FileDialog(const FileDialogRequest& request) = 0;
  // The dialog as the program asks for it: it starts in the folder of the
  // file last chosen in any dialog of these ports (for as long as they live)
  // unless its proposed name has a folder, and a file chosen keeps its
  // folder for the next one. The working folder is never changed.
  std::optional<std::string> ChooseFile(FileDialogRequest request);
  // Lets windows repaint and buttons react (cheap: throttled).
  virtual void DoEvents() = 0;
  // Sounds the system's beep (nothing where there is no sound).
  virtual void Beep() {}
  // Runs the event loop until ready() is true (no busy loop).
  virtual void WaitUntil(const std::function<bool()>& ready) = 0;
  // Ends the program at once.
  [[noreturn]] virtual void End() = 0;
  // Seconds since midnight, with sub-second resolution.
  virtual double Timer() = 0;
  // The current local date and time.
  virtual DateTime Now() = 0;
  // The folder files "in the program folder" go to.
  virtual std::string ProgramFolder() = 0;

  // Seconds the user has spent answering message boxes, input boxes and file
  // dialogs so far (Timer seconds), so that a timing can leave them out.
  double PromptSeconds() const { return promptSeconds_; }
  // The folder of the file last chosen ("" before any, the working folder).
  const std::string& ChosenFolder() const { return chosenFolder_; }

 protected:
  // Held by an implementation for as long as a prompt is up: the time counts
  // to PromptSeconds.
  class PromptClock {
   public:
    explicit PromptClock(Ports& ports) : ports_(ports), start_(ports.Timer()) {}
    ~PromptClock();
    PromptClock(const PromptClock&) = delete;
    PromptClock& operator=(const PromptClock&) = delete;

   private:
    Ports& ports_;
    double start_;
  };

 private:
  double promptSeconds_ = 0;
  std::string chosenFolder_;
};

// The folder part of a path: up to its last "/" or "\" ("/" for a file at
// the root), "" for a bare name.
std::string FolderOf(const std::string& path);

// The file-dialog call as the run time made it: Cancel raises an error the
// handler catches (CancelError).
inline constexpr const char* vbCrLf = "\r\n";

std::string ShowOpen(Ports& ports, FileDialogRequest request);
std::string ShowSave(Ports& ports, FileDialogRequest request);

}  // namespace rt
