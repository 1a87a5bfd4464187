#pragma once
// Ini files: sections and keys are matched without regard to letter case, a
// missing file reads as empty, a write changes one line and keeps every other
// line as it was (creating the file when needed). Files are UTF-8 text; lines end with CR LF when the file already did.
// A file that is not valid UTF-8 is a Windows-1250 file: it is read and written
// in that page, so its other lines still stay byte for byte.
#include <string>
#include <vector>

namespace lestra::platform {

class IniFile {
 public:
  explicit IniFile(std::string path);

  const std::string& path() const { return path_; }

  // The value of key in section, trimmed of blanks; def when either is missing.
  std::string readString(const std::string& section, const std::string& key,
                         const std::string& def = {}) const;
  int readInteger(const std::string& section, const std::string& key, int def) const;

  // Writes one value: replaces the key's line, or adds the key at the end of the
  // section, or adds the section at the end of the file.
  void writeString(const std::string& section, const std::string& key, const std::string& value);

  // Removes a key (no effect when missing).
  void deleteKey(const std::string& section, const std::string& key);

  // Section names in file order.
  std::vector<std::string> sectionNames() const;
  // Key names of a section in file order.
  std::vector<std::string> keyNames(const std::string& section) const;
  // The lines of a section as they stand, without comments and blank lines.
  std::vector<std::string> sectionLines(const std::string& section) const;
  bool sectionExists(const std::string& section) const;

 private:
  std::string path_;
};

}  // namespace lestra::platform
