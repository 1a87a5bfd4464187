// The helpers that reach the user-interface port and ini files; kept apart from
// the pure text helpers so that programs using only those need no port.
#include "framework/text_helpers.h"
#include "platform/ini_file.h"
#include "platform/ui_port.h"

namespace lestra::framework {

void ShowStatus(const std::string& text) {
  platform::ui().setStatus(text);
  platform::ui().processEvents();
}

void Beeps() {
  for (int i = 0; i < 32; ++i) platform::ui().beep();
}

void Warn(const std::string& text) {
  Beeps();
  platform::ui().warning(text);
}

void IniWriteText(const std::string& file, const std::string& section, const std::string& key,
                  const std::string& value) {
  platform::IniFile(file).writeString(section, key, value);
}

std::string IniReadText(const std::string& file, const std::string& section,
                        const std::string& key, const std::string& def) {
  return platform::IniFile(file).readString(section, key, def);
}

}  // namespace lestra::framework
