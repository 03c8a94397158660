#include "model/bootstrap/boot_writer.h"

#include "platform/runtime/textfile.h"

namespace ostrivel {

void Write_BootFile(const std::string& path, const std::string& text) {
  rt::TextFile file;
  file.OpenOutput(path);
  file.Write(text);
  file.Close();
}

}  // namespace ostrivel
