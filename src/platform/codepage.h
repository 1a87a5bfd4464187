#pragma once
// Single-byte code pages of the stored forms, converted to and from the UTF-8
// used inside the program.
#include <cstddef>
#include <memory>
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

// Whether every character of a UTF-8 text has a byte in the code page, so that
// fromUtf8 puts no "?" in its place (invalid UTF-8 has none).
bool fitsCodePage(std::string_view utf8, CodePage cp);

// Any code page by number, converted to and from UTF-8: the built-in tables
// above for their pages, iconv for every other page the C library knows
// (866, 1251, multi-byte pages, ...). Copies share one converter.
class Codec {
 public:
  Codec(CodePage cp = CodePage::Windows1250);  // NOLINT: a built-in page is a codec
  // std::nullopt when neither the built-in tables nor iconv know the page.
  static std::optional<Codec> forNumber(int number);

  int number() const { return number_; }
  // Whether printable ASCII bytes stand for themselves (text may skip conversion).
  bool asciiTransparent() const { return asciiTransparent_; }
  // A byte without a character becomes "?".
  std::string toUtf8(std::string_view bytes) const;
  // A character without bytes in the page, or invalid UTF-8, becomes "?".
  std::string fromUtf8(std::string_view utf8) const;
  // Whether fromUtf8 keeps every character of the text (no "?" in the place of one).
  bool fits(std::string_view utf8) const;

 private:
  struct Iconv;
  std::optional<CodePage> builtin_;
  int number_ = 0;
  bool asciiTransparent_ = true;
  std::shared_ptr<Iconv> iconv_;
};

// Number of characters (code points) in a UTF-8 text; invalid bytes count one each.
std::size_t utf8Length(std::string_view utf8);

// The first `count` characters of a UTF-8 text.
std::string utf8Left(std::string_view utf8, std::size_t count);

// Decodes the character at pos: its length in bytes, or 0 when the bytes there are
// not valid UTF-8 (overlong forms, surrogates and truncated sequences included).
std::size_t decodeUtf8(std::string_view text, std::size_t pos, char32_t& cp);
void appendUtf8(std::string& out, char32_t cp);
bool isValidUtf8(std::string_view text);
// The text without a leading UTF-8 byte-order mark (which editors put at the
// start of a file; it is no part of the first line).
std::string_view withoutUtf8Bom(std::string_view text);

// Letter case of ASCII, Latin-1 and Latin Extended-A (every Czech and Slovak
// letter); other characters and invalid bytes are left as they are.
char32_t lowerChar(char32_t cp);
char32_t upperChar(char32_t cp);
std::string utf8Lower(std::string_view text);
std::string utf8Upper(std::string_view text);
// Every valid character rewritten through map; invalid bytes pass unchanged.
std::string utf8Map(std::string_view text, char32_t (*map)(char32_t));
// The one case rule of the program, the same everywhere and independent of the
// process locale: characters are compared after lowerChar, an invalid byte
// stands for itself. Equal: "ZvlSt.DB" = "ZVLST.DB", "Čáp" = "ČÁP".
bool equalsIgnoreCase(std::string_view a, std::string_view b);
// <0, 0, >0 as a sorts before, equal to or after b: by folded code points.
int compareIgnoreCase(std::string_view a, std::string_view b);

// Decodes the character at pos (pos < text.size()) and returns its length; an
// invalid byte stands for itself (its value, length 1).
std::size_t decodeUtf8OrByte(std::string_view text, std::size_t pos, char32_t& cp);

}  // namespace lestra::platform
