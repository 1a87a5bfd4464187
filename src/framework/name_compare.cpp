#include "framework/name_compare.h"

#include "platform/codepage.h"

namespace lestra::framework {
namespace {

// The folded character at pos; an invalid byte stands for itself.
char32_t NextFolded(std::string_view s, std::size_t& pos) {
  char32_t cp;
  std::size_t length = platform::decodeUtf8(s, pos, cp);
  if (length == 0) {
    cp = static_cast<unsigned char>(s[pos]);
    length = 1;
  }
  pos += length;
  return platform::lowerChar(cp);
}

}  // namespace

int CompareTextIgnoringCase(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t ca = NextFolded(a, i);
    char32_t cb = NextFolded(b, j);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  return CompareTextIgnoringCase(a, b) == 0;
}

bool SameAsciiIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

}  // namespace lestra::framework
