#include "framework/app.h"

#include <cstdlib>
#include <utility>

#include "platform/runtime/errors.h"

namespace ostrivel {

App::App(rt::Ports& p, rt::FormHost& h, modTALIV& t, ModelFrameworkVars& m)
    : ports(p), host(h), tal(t), model(m) {}

App::~App() {
  // Windows go first, in reverse order of creation, while the state they
  // may touch still exists.
  while (!order_.empty()) {
    rt::Form* f = order_.back();
    order_.pop_back();
    forms_.erase(std::type_index(typeid(*f)));
  }
}

int App::ShowMsg() {
  fw.MsgAnswer = ports.MsgBox(fw.MsgText, static_cast<int>(fw.MsgStyle), fw.MsgTitle);
  return static_cast<int>(fw.MsgAnswer);
}

int App::ShowMsg(const std::string& text, int style, const std::string& title) {
  fw.MsgText = text;
  fw.MsgTitle = title;
  fw.MsgStyle = static_cast<decltype(fw.MsgStyle)>(style);
  return ShowMsg();
}

int App::ShowModelMsg() {
  model.ModelMsgAnswer = ModelMsg().Show(model.ModelMsgPrompt,
                                         static_cast<int>(model.ModelMsgStyle), model.ModelMsgTitle);
  return static_cast<int>(model.ModelMsgAnswer);
}

void App::SetMenuWindows(std::unique_ptr<MenuWindows> windows) {
  installedMenus_ = std::move(windows);
  menus_ = installedMenus_ ? installedMenus_.get() : &noMenus_;
}

void App::SetStatusTexts(std::unique_ptr<StatusTexts> texts) {
  installedStatus_ = std::move(texts);
  status_ = installedStatus_ ? installedStatus_.get() : &noStatus_;
}

void App::EndProgram() {
  // The program ends whatever happens to the log's last lines (a full disk).
  try {
    LogFile.Close();
  } catch (const rt::RuntimeError&) {
  }
  fw.LogFileOpen = false;
  ports.End();
  std::abort();  // End never returns
}

}  // namespace ostrivel
