/*
 * Writes a bootstrap file's whole text through the runtime's Generated save.
 */
#include "model/bootstrap/boot_writer.h"

#include "platform/runtime/safe_file.h"

namespace ostrivel {

void Write_BootFile(const std::string& path, const std::string& text) {
  rt::SaveWholeFile(path, text, rt::SaveName::Generated);
}

}  // namespace ostrivel
