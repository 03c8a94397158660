#pragma once
// The framework's application object: the framework's module variables, the
// ports, the window host, the default instance of every window, and the
// services the subsystems provide to each other. Window handlers reach
// everything through it. The model's module is owned by the assembly in app/
// (Application, app/application.h), which hands App a reference to it: the
// framework sees only its ModelFrameworkVars part, the model's own code and
// windows include model/modTALIV.h and reach all of it as `tal`.
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "framework/menu_windows.h"
#include "framework/modOstrivel.h"
#include "framework/model_messages.h"
#include "framework/model_vars.h"
#include "framework/services.h"
#include "framework/status_texts.h"
#include "platform/runtime/ports.h"
#include "platform/runtime/random.h"
#include "platform/runtime/textfile.h"
#include "platform/runtime/ui.h"

namespace ostrivel {

struct modTALIV;  // the model module (model/modTALIV.h), owned in app/

class App {
 public:
  // `model` is the framework's view of `tal` (the same object).
  App(rt::Ports& ports, rt::FormHost& host, modTALIV& tal, ModelFrameworkVars& model);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  rt::Ports& ports;
  rt::FormHost& host;
  rt::Random random;
  modOstrivel fw;            // the framework module
  modTALIV& tal;             // the model module (complete in model/modTALIV.h)
  ModelFrameworkVars& model; // the part of it the framework reads and writes
  Services services;
  // The minimisation log (file number 203), open while fw.LogFileOpen. It
  // lives here, not in the framework module, so that the module can be copied.
  rt::TextFile LogFile;

  // The default instance of window class T (constructed on first use,
  // not loaded). T must be constructible from App&.
  template <class T>
  T& Form() {
    auto key = std::type_index(typeid(T));
    auto it = forms_.find(key);
    if (it == forms_.end()) {
      auto f = std::make_unique<T>(*this);
      T& ref = *f;
      forms_.emplace(key, std::move(f));
      order_.push_back(&ref);
      return ref;
    }
    return static_cast<T&>(*it->second);
  }
  // The default instance, loaded (as any use of a window loads it).
  template <class T>
  T& Use() {
    T& f = Form<T>();
    f.Load();
    return f;
  }
  // Unloads window T when it exists and is loaded (no-op otherwise).
  template <class T>
  void UnloadForm() {
    auto it = forms_.find(std::type_index(typeid(T)));
    if (it != forms_.end()) it->second->Unload();
  }
  template <class T>
  bool IsLoaded() const {
    auto it = forms_.find(std::type_index(typeid(T)));
    return it != forms_.end() && it->second->IsLoaded();
  }

  // Shows a message box through the framework's message variables:
  // MsgText, MsgTitle and MsgStyle in, MsgAnswer out.
  int ShowMsg();
  // The one message path of the framework and its subsystems: the message
  // variables set to text, style and title, then shown (ShowMsg).
  int ShowMsg(const std::string& text, int style, const std::string& title);
  // The model's message port: message boxes of `ports` unless a test
  // installs another with SetModelMessages.
  ModelMessages& ModelMsg() { return *modelMsg_; }
  void SetModelMessages(ModelMessages& messages) { modelMsg_ = &messages; }
  // Shows a message box through the model's message variables (ModelMsgPrompt,
  // ModelMsgStyle, ModelMsgTitle in, ModelMsgAnswer out), through the port.
  // Kept for the likelihood's own messages until they call the port directly.
  int ShowModelMsg();
  // The windows around a computation (the main menu, the initialisation
  // window): nothing happens unless the desktop (Wire) or a test installs
  // their behaviour with SetMenuWindows; nullptr goes back to nothing.
  MenuWindows& Menus() { return *menus_; }
  void SetMenuWindows(std::unique_ptr<MenuWindows> windows);
  // The status texts of a computation (the bootstrap's): dropped unless the
  // desktop (Wire) or a test installs a writer with SetStatusTexts; nullptr
  // goes back to dropping them.
  StatusTexts& Status() { return *status_; }
  void SetStatusTexts(std::unique_ptr<StatusTexts> texts);

  // Ends the program at once: closes the minimisation log, then the end port.
  [[noreturn]] void EndProgram();

 private:
  std::unordered_map<std::type_index, std::unique_ptr<rt::Form>> forms_;
  std::vector<rt::Form*> order_;
  PortModelMessages portModelMsg_{ports};
  ModelMessages* modelMsg_ = &portModelMsg_;
  NoMenuWindows noMenus_;
  std::unique_ptr<MenuWindows> installedMenus_;
  MenuWindows* menus_ = &noMenus_;
  NoStatusTexts noStatus_;
  std::unique_ptr<StatusTexts> installedStatus_;
  StatusTexts* status_ = &noStatus_;
};

}  // namespace ostrivel
