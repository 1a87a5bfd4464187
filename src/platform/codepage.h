#pragma once
// Single-byte code pages of the stored forms, converted to and from the UTF-8
// used inside the program.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lestra::platform {

enum class CodePage {
  Windows1250,  // model files, Paradox tables of Czech data
  Windows1252,
  Cp852,        // IS HÚL exchange files (DOS Latin-2)
  Cp437,
  Cp850,
};

// The code page with this number (1250, 1252, 852, 437, 850), if supported.
std::optional<CodePage> codePageFromNumber(int number);
int codePageNumber(CodePage cp);

// Bytes of the given code page to UTF-8. Every byte has a character.
std::string toUtf8(std::string_view bytes, CodePage cp);

// UTF-8 to bytes of the code page. A character without a byte in the page becomes
// "?"; an invalid UTF-8 sequence becomes "?" for each byte it spans. With
// blankSeparators, "@" and "&" become a blank (exchange-file fields never hold them).
std::string fromUtf8(std::string_view utf8, CodePage cp, bool blankSeparators = false);

// Number of characters (code points) in a UTF-8 text; invalid bytes count one each.
std::size_t utf8Length(std::string_view utf8);

// The first `count` characters of a UTF-8 text.
std::string utf8Left(std::string_view utf8, std::size_t count);

}  // namespace lestra::platform
