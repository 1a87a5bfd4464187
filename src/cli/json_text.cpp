/*
 * Escapes text into a JSON string literal, decoding it one code point at a time. Quotes,
 * backslashes and control characters are rewritten as escapes, and every other code point is
 * encoded again as UTF-8.
 */
#include "cli/json_text.h"

#include <cstdio>

#include "platform/codepage.h"

namespace lestra::cli {

// A JSON string; bytes that are not UTF-8 become U+FFFD so the output stays valid.
void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  std::size_t pos = 0;
  while (pos < text.size()) {
    char32_t cp = 0;
    std::size_t length = platform::decodeUtf8(text, pos, cp);
    // A length of 0 means the byte at pos starts no valid UTF-8 sequence; only that one byte is
    // replaced, and decoding resumes at the next byte.
    if (length == 0) {
      cp = 0xFFFD;
      length = 1;
    }
    switch (cp) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (cp < 0x20 || cp == 0x7F) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(cp));
          out += buffer;
        } else {
          platform::appendUtf8(out, cp);
        }
    }
    pos += length;
  }
  out += '"';
}

}  // namespace lestra::cli
