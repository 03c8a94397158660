#pragma once
// The model's messages: the one door through which the model's computation
// (data set-up, reader, likelihood, simulation, summary) asks the user
// something or tells them something. Qt-free; the application object installs
// the implementation over the message-box port, a test may install its own.
#include <string>

#include "platform/runtime/ports.h"

namespace ostrivel {

class ModelMessages {
 public:
  virtual ~ModelMessages() = default;
  // Shows `prompt` under `title` with a message-box style (buttons + icon +
  // default button, the run time's numbers); returns the answer (1 OK,
  // 2 Cancel, 6 Yes, 7 No).
  virtual int Show(const std::string& prompt, int style, const std::string& title) = 0;
};

// The model's messages as message boxes of the ports.
class PortModelMessages final : public ModelMessages {
 public:
  explicit PortModelMessages(rt::Ports& ports) : ports_(ports) {}
  int Show(const std::string& prompt, int style, const std::string& title) override {
    return ports_.MsgBox(prompt, style, title);
  }

 private:
  rt::Ports& ports_;
};

}  // namespace ostrivel
