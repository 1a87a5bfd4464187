#include "platform/ini_file.h"

#include <cerrno>
#include <climits>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "platform/codepage.h"
#include "platform/file_system.h"

namespace lestra::platform {
namespace {

constexpr const char* kBlanks = " \t\r\n\v\f";

std::string trim(std::string_view s) {
  const auto first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(kBlanks);
  return std::string(s.substr(first, last - first + 1));
}

// One line of the file with its own line end, so untouched lines are written
// back byte for byte.
struct Line {
  std::string text;
  std::string end;  // "\r\n", "\n" or "" (last line without a line end)
};

enum class Kind { Blank, Comment, Section, Entry, Other };

struct Parsed {
  Kind kind = Kind::Other;
  std::string name;   // section or key name, trimmed
  std::string value;  // entry value, trimmed
};

Parsed parseLine(const std::string& text) {
  Parsed p;
  const std::string t = trim(text);
  if (t.empty()) {
    p.kind = Kind::Blank;
  } else if (t[0] == ';') {
    p.kind = Kind::Comment;
  } else if (t[0] == '[') {
    // A header without "]" still opens a section named by the rest of the line.
    const auto close = t.find(']');
    p.kind = Kind::Section;
    p.name = trim(std::string_view(t).substr(1, close == std::string::npos ? std::string::npos : close - 1));
  } else if (const auto eq = t.find('='); eq != std::string::npos) {
    p.kind = Kind::Entry;
    p.name = trim(std::string_view(t).substr(0, eq));
    p.value = trim(std::string_view(t).substr(eq + 1));
    // Profile files drop one pair of matching quotes around a value.
    if (p.value.size() >= 2 && (p.value.front() == '"' || p.value.front() == '\'') &&
        p.value.back() == p.value.front())
      p.value = p.value.substr(1, p.value.size() - 2);
  }
  return p;
}

class Document {
 public:
  explicit Document(const std::string& path) {
    const auto resolved = resolvePath(path);
    if (!resolved) return;
    std::error_code ec;
    if (std::filesystem::is_directory(*resolved, ec))
      throw std::runtime_error("Cannot read " + resolved->string() + ": is a directory");
    std::ifstream in(*resolved, std::ios::binary);
    if (!in) return;  // unreadable reads as empty, like a missing file
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
      bom_ = bytes.substr(0, 3);
      bytes.erase(0, 3);
    }
    // An ini file that is not UTF-8 is Windows-1250; it is read through that
    // page and written back in it.
    legacy_ = !isValidUtf8(bytes);
    if (legacy_) bytes = toUtf8(bytes, CodePage::Windows1250);
    std::size_t pos = 0;
    while (pos < bytes.size()) {
      const auto nl = bytes.find('\n', pos);
      Line line;
      if (nl == std::string::npos) {
        line.text = bytes.substr(pos);
        pos = bytes.size();
      } else {
        std::size_t stop = nl;
        if (stop > pos && bytes[stop - 1] == '\r') --stop;
        line.text = bytes.substr(pos, stop - pos);
        line.end = bytes.substr(stop, nl + 1 - stop);
        pos = nl + 1;
      }
      lines_.push_back(std::move(line));
    }
    for (const Line& line : lines_)
      if (!line.end.empty()) {
        eol_ = line.end;
        break;
      }
  }

  std::vector<Line>& lines() { return lines_; }
  const std::vector<Line>& lines() const { return lines_; }
  const std::string& eol() const { return eol_; }

  // Line index of the first section with this name.
  std::optional<std::size_t> findSection(const std::string& section) const {
    const std::string wanted = trim(section);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const Parsed p = parseLine(lines_[i].text);
      if (p.kind == Kind::Section && equalsIgnoreCase(p.name, wanted)) return i;
    }
    return std::nullopt;
  }

  // One past the last line of the section that starts at `header`.
  std::size_t sectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && parseLine(lines_[i].text).kind != Kind::Section) ++i;
    return i;
  }

  std::optional<std::size_t> findKey(const std::string& section, const std::string& key,
                                     Parsed* parsed = nullptr) const {
    const auto header = findSection(section);
    if (!header) return std::nullopt;
    const std::string wanted = trim(key);
    const std::size_t end = sectionEnd(*header);
    for (std::size_t i = *header + 1; i < end; ++i) {
      Parsed p = parseLine(lines_[i].text);
      if (p.kind == Kind::Entry && equalsIgnoreCase(p.name, wanted)) {
        if (parsed) *parsed = std::move(p);
        return i;
      }
    }
    return std::nullopt;
  }

  void insert(std::size_t at, std::string text) {
    // The line before the new one needs a line end when it had none.
    if (at > 0 && lines_[at - 1].end.empty()) lines_[at - 1].end = eol_;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), eol_});
  }

  void save(const std::string& path) const {
    std::string text;
    for (const Line& line : lines_) text += line.text + line.end;
    writeFile(path, bom_ + (legacy_ ? fromUtf8(text, CodePage::Windows1250) : text));
  }

 private:
  std::vector<Line> lines_;
  std::string eol_ = "\n";
  std::string bom_;
  bool legacy_ = false;
};

}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {}

std::string IniFile::readString(const std::string& section, const std::string& key,
                                const std::string& def) const {
  const Document doc(path_);
  Parsed p;
  if (!doc.findKey(section, key, &p)) return def;
  return p.value;
}

int IniFile::readInteger(const std::string& section, const std::string& key, int def) const {
  const std::string text = readString(section, key, {});
  if (text.empty()) return def;
  // Leading sign and digits count; a text that does not start with a number is 0.
  std::size_t i = 0;
  bool negative = false;
  if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  return static_cast<int>(value);
}

void IniFile::writeString(const std::string& section, const std::string& key,
                          const std::string& rawValue) {
  // A line end inside the value would split the line and corrupt the file.
  std::string value = rawValue;
  for (char& c : value)
    if (c == '\r' || c == '\n') c = ' ';
  Document doc(path_);
  const std::string target = resolveOrSame(path_).string();
  if (const auto at = doc.findKey(section, key)) {
    // Keep the key as the file spells it; replace what follows "=".
    std::string& text = doc.lines()[*at].text;
    text = text.substr(0, text.find('=') + 1) + value;
  } else if (const auto header = doc.findSection(section)) {
    std::size_t at = doc.sectionEnd(*header);
    while (at > *header + 1 && trim(doc.lines()[at - 1].text).empty()) --at;
    doc.insert(at, key + "=" + value);
  } else {
    auto& lines = doc.lines();
    if (!lines.empty() && !trim(lines.back().text).empty()) doc.insert(lines.size(), "");
    doc.insert(lines.size(), "[" + section + "]");
    doc.insert(lines.size(), key + "=" + value);
  }
  doc.save(target);
}

void IniFile::deleteKey(const std::string& section, const std::string& key) {
  Document doc(path_);
  const auto at = doc.findKey(section, key);
  if (!at) return;
  auto& lines = doc.lines();
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*at));
  doc.save(resolveOrSame(path_).string());
}

std::vector<std::string> IniFile::sectionNames() const {
  const Document doc(path_);
  std::vector<std::string> names;
  for (const Line& line : doc.lines()) {
    const Parsed p = parseLine(line.text);
    if (p.kind != Kind::Section) continue;
    bool seen = false;
    for (const auto& n : names) seen = seen || equalsIgnoreCase(n, p.name);
    if (!seen) names.push_back(p.name);
  }
  return names;
}

std::vector<std::string> IniFile::keyNames(const std::string& section) const {
  const Document doc(path_);
  std::vector<std::string> names;
  const auto header = doc.findSection(section);
  if (!header) return names;
  const std::size_t end = doc.sectionEnd(*header);
  for (std::size_t i = *header + 1; i < end; ++i) {
    const Parsed p = parseLine(doc.lines()[i].text);
    if (p.kind == Kind::Entry) names.push_back(p.name);
  }
  return names;
}

std::vector<std::string> IniFile::sectionLines(const std::string& section) const {
  const Document doc(path_);
  std::vector<std::string> out;
  const auto header = doc.findSection(section);
  if (!header) return out;
  const std::size_t end = doc.sectionEnd(*header);
  for (std::size_t i = *header + 1; i < end; ++i) {
    const Kind kind = parseLine(doc.lines()[i].text).kind;
    if (kind != Kind::Blank && kind != Kind::Comment) out.push_back(doc.lines()[i].text);
  }
  return out;
}

bool IniFile::sectionExists(const std::string& section) const {
  return Document(path_).findSection(section).has_value();
}

}  // namespace lestra::platform
