/*
 * Converts between UTF-8 and five single-byte code pages, and provides UTF-8 helpers for length,
 * truncation, case mapping and case-insensitive comparison that do not depend on the process
 * locale. Each page is a 128-entry table for bytes 0x80-0xFF. toUtf8 indexes that table directly,
 * while fromUtf8 and fitsCodePage binary-search a sorted reverse copy built once per page. The
 * text helpers build on decodeUtf8, a strict decoder that returns 0 for any invalid sequence. They
 * differ in what they do with such bytes: write "?", count each as one character, copy it
 * unchanged, or give it a value above the code-point range.
 */
#include "platform/codepage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace lestra::platform {
namespace {

// Upper halves (bytes 0x80-0xFF) of each page; the lower half is ASCII in all of
// them. Bytes a page leaves undefined map to the C1 control with the same number,
// so every byte survives a round trip.
constexpr char16_t kWindows1250[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};
// Same layout as the table above: entry i is the character of byte 0x80 + i.
constexpr char16_t kWindows1252[128] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};
constexpr char16_t kCp852[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7,
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106,
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E,
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,
};
constexpr char16_t kCp437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
constexpr char16_t kCp850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// The return after the switch covers a value outside the five enumerators, which the switch alone
// would let fall off the end of the function.
const char16_t* upperHalf(CodePage cp) {
  switch (cp) {
    case CodePage::Windows1250: return kWindows1250;
    case CodePage::Windows1252: return kWindows1252;
    case CodePage::Cp852: return kCp852;
    case CodePage::Cp437: return kCp437;
    case CodePage::Cp850: return kCp850;
  }
  return kWindows1252;
}

// Code point -> byte, sorted by code point for binary search.
using ReverseTable = std::array<std::pair<char32_t, unsigned char>, 128>;

// Each pair is (character, byte). Sorting orders pairs by character, then by byte, so a lookup
// would find the lowest byte if a character appeared twice.
ReverseTable buildReverse(CodePage cp) {
  ReverseTable table{};
  const char16_t* half = upperHalf(cp);
  for (int i = 0; i < 128; ++i)
    table[i] = {static_cast<char32_t>(half[i]), static_cast<unsigned char>(0x80 + i)};
  std::sort(table.begin(), table.end());
  return table;
}

// The function-local static builds all five reverse tables once, on first use. C++ guarantees that
// initialisation happens once even with concurrent callers.
const ReverseTable& reverseTable(CodePage cp) {
  static const std::array<ReverseTable, 5> tables = {
      buildReverse(CodePage::Windows1250), buildReverse(CodePage::Windows1252),
      buildReverse(CodePage::Cp852), buildReverse(CodePage::Cp437),
      buildReverse(CodePage::Cp850)};
  // The tables are indexed by the enum value, so the five builds above must stay in CodePage's
  // declaration order, and cp must be one of those enumerators.
  return tables[static_cast<std::size_t>(cp)];
}

}  // namespace

// Writes one code point as 1 to 4 bytes, without range checks. For example, 0xE9 becomes C3 A9 and
// 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::size_t decodeUtf8(std::string_view text, std::size_t pos, char32_t& cp) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // Precondition: pos < text.size(), because the lead byte is read without a bound check.
  const unsigned char b0 = byte(pos);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  std::size_t len;
  char32_t value;
  char32_t minimum;
  // The lead byte gives the length and the payload bits. C0 and C1 are excluded because they could
  // only start overlong two-byte forms, and F5 and above would encode values beyond U+10FFFF.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, value = b0 & 0x1F, minimum = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, value = b0 & 0x0F, minimum = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, value = b0 & 0x07, minimum = 0x10000;
  } else {
    return 0;  // continuation byte, overlong lead C0/C1, or F5..FF
  }
  // A sequence cut off by the end of the text is invalid, and no byte past the end is read.
  if (pos + len > text.size()) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    const unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) return 0;
    // Each continuation byte adds 6 bits. For C3 A9, value starts at 3 and becomes (3 << 6) | 0x29
    // = 0xE9.
    value = (value << 6) | (b & 0x3F);
  }
  // Rejects overlong forms, values past U+10FFFF and surrogates. E0 80 80 gives 0, below the
  // minimum 0x800. F4 90 80 80 gives 0x110000. ED A0 80 gives 0xD800, a surrogate.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  cp = value;
  return len;
}

bool isValidUtf8(std::string_view text) {
  char32_t cp;
  // An empty text is valid, because the loop never runs.
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t len = decodeUtf8(text, pos, cp);
    if (len == 0) return false;
    pos += len;
  }
  return true;
}

std::string_view withoutUtf8Bom(std::string_view text) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  // A text shorter than three bytes is clipped by substr, so it compares unequal and is returned
  // unchanged.
  return text.substr(0, kBom.size()) == kBom ? text.substr(kBom.size()) : text;
}

std::optional<CodePage> codePageFromNumber(int number) {
  switch (number) {
    case 1250: return CodePage::Windows1250;
    case 1252: return CodePage::Windows1252;
    case 852: return CodePage::Cp852;
    case 437: return CodePage::Cp437;
    case 850: return CodePage::Cp850;
    default: return std::nullopt;
  }
}

int codePageNumber(CodePage cp) {
  switch (cp) {
    case CodePage::Windows1250: return 1250;
    case CodePage::Windows1252: return 1252;
    case CodePage::Cp852: return 852;
    case CodePage::Cp437: return 437;
    case CodePage::Cp850: return 850;
  }
  // Reached only for a value outside the enumerators. codePageFromNumber maps 0 to no page.
  return 0;
}

std::string toUtf8(std::string_view bytes, CodePage cp) {
  const char16_t* half = upperHalf(cp);
  std::string out;
  // High bytes grow to two or three UTF-8 bytes, so an extra quarter is reserved as a guess that
  // avoids regrowth for mostly-ASCII text.
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80)
      out += ch;
    else
      appendUtf8(out, half[b - 0x80]);
  }
  return out;
}

std::string fromUtf8(std::string_view utf8, CodePage cp, bool blankSeparators) {
  const ReverseTable& table = reverseTable(cp);
  std::string out;
  out.reserve(utf8.size());
  char32_t c = 0;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const auto b0 = static_cast<unsigned char>(utf8[pos]);
    if (b0 < 0x80) {
      // ASCII bytes are copied without a lookup, because the reverse table holds only bytes 0x80
      // and above. With blankSeparators, "@" and "&" become a blank.
      out += (blankSeparators && (b0 == '@' || b0 == '&')) ? ' ' : static_cast<char>(b0);
      ++pos;
      continue;
    }
    const std::size_t len = decodeUtf8(utf8, pos, c);
    // An invalid byte gives one "?", and decoding resumes at the next byte. For example, C3
    // followed by "A" gives "?A".
    if (len == 0) {
      out += '?';
      ++pos;
      continue;
    }
    pos += len;
    // Searching with byte 0 lands on the first pair for this character, because pairs compare by
    // character first.
    auto it = std::lower_bound(table.begin(), table.end(), std::pair<char32_t, unsigned char>{c, 0});
    if (it != table.end() && it->first == c)
      out += static_cast<char>(it->second);
    else
      out += '?';
  }
  return out;
}

bool fitsCodePage(std::string_view utf8, CodePage cp) {
  const ReverseTable& table = reverseTable(cp);
  char32_t c = 0;
  for (std::size_t pos = 0; pos < utf8.size();) {
    // Uses the same walk as fromUtf8 but stops at the first character with no byte. ASCII always
    // fits, and an empty text fits.
    if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const std::size_t len = decodeUtf8(utf8, pos, c);
    // Invalid UTF-8 makes the text not fit, because fromUtf8 would write "?" for it.
    if (len == 0) return false;
    pos += len;
    auto it = std::lower_bound(table.begin(), table.end(), std::pair<char32_t, unsigned char>{c, 0});
    if (it == table.end() || it->first != c) return false;
  }
  return true;
}

std::size_t utf8Length(std::string_view utf8) {
  std::size_t count = 0;
  char32_t c;
  for (std::size_t pos = 0; pos < utf8.size(); ++count) {
    const std::size_t len = decodeUtf8(utf8, pos, c);
    // An invalid byte counts as one character and advances one byte, so "a\xFFb" has length 3.
    pos += len == 0 ? 1 : len;
  }
  return count;
}

std::string utf8Left(std::string_view utf8, std::size_t count) {
  std::size_t pos = 0;
  char32_t c;
  // A count of 0 gives "", and a count past the length gives the whole text. A valid sequence is
  // never split, so the prefix stays valid UTF-8 when the input is valid.
  for (std::size_t n = 0; n < count && pos < utf8.size(); ++n) {
    const std::size_t len = decodeUtf8(utf8, pos, c);
    pos += len == 0 ? 1 : len;
  }
  return std::string(utf8.substr(0, pos));
}

char32_t lowerChar(char32_t c) {
  // ASCII letters A to Z move up by 32, and other ASCII characters are unchanged.
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  // Latin-1 capitals 0xC0 to 0xDE move up by 32, except 0xD7, which has no lowercase pair.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A pairs upper/lower letters; the pairs start on even code
    // points except in U+0139..U+0148 and U+0179..U+017E.
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    // 0x178 is the capital of 0xFF, which lies outside the Extended-A block.
    if (c == 0x178) return 0xFF;
    const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    const bool isUpper = oddUpper ? (c % 2 == 1) : (c % 2 == 0);
    // For example, 0x10C, which is even and outside the odd ranges, becomes 0x10D. 0x13D, which is
    // odd and inside a range, becomes 0x13E.
    return isUpper ? c + 1 : c;
  }
  return c;
}

char32_t upperChar(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
  // The mirror of lowerChar: 0xF7 has no pair, and 0xDF lies below 0xE0, so both are unchanged.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    // 0x178 is already a capital. Its lowercase form 0xFF is handled above.
    if (c == 0x178) return c;
    const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    const bool isLower = oddUpper ? (c % 2 == 0) : (c % 2 == 1);
    // For example, 0x10D becomes 0x10C, and 0x13E, which is even inside a range, becomes 0x13D.
    return isLower ? c - 1 : c;
  }
  return c;
}

namespace {
template <typename Map>
std::string mapChars(std::string_view text, Map map) {
  std::string out;
  out.reserve(text.size());
  char32_t c;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t len = decodeUtf8(text, pos, c);
    if (len == 0) {
      out += text[pos++];  // invalid bytes pass unchanged
      continue;
    }
    appendUtf8(out, map(c));
    pos += len;
  }
  return out;
}
}  // namespace

std::string utf8Lower(std::string_view text) { return mapChars(text, lowerChar); }
std::string utf8Upper(std::string_view text) { return mapChars(text, upperChar); }
std::string utf8Map(std::string_view text, char32_t (*map)(char32_t)) { return mapChars(text, map); }

std::size_t decodeUtf8OrByte(std::string_view text, std::size_t pos, char32_t& cp) {
  const std::size_t len = decodeUtf8(text, pos, cp);
  if (len != 0) return len;
  // An invalid byte returns its own value, so a lone 0xE9 gives 0xE9, the same value as a decoded
  // é. The caller cannot tell the two apart.
  cp = static_cast<unsigned char>(text[pos]);
  return 1;
}

namespace {
// The folded character at pos; an invalid byte is kept apart from every
// character (above the code-point range) so that it only equals itself.
char32_t nextFolded(std::string_view s, std::size_t& pos) {
  char32_t c;
  const std::size_t len = decodeUtf8(s, pos, c);
  // 0x110000 plus the byte lies above the highest code point, 0x10FFFF. A stray 0xFF becomes
  // 0x1100FF, which equals only another stray 0xFF.
  if (len == 0) return 0x110000 + static_cast<unsigned char>(s[pos++]);
  pos += len;
  return lowerChar(c);
}
}  // namespace

int compareIgnoreCase(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  // ASCII characters fold by themselves, as lowerChar folds them; from the
  // first other byte on the characters are decoded.
  while (i < a.size() && j < b.size()) {
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[j]);
    // The loop leaves at the first non-ASCII byte on either side. Both indexes have advanced
    // together, so the decoding loop starts at the same offset in both texts.
    if (x >= 0x80 || y >= 0x80) break;
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    // Comparison uses folded values, so "_" (0x5F) sorts before both "a" and "A" (0x61 once
    // folded).
    if (x != y) return x < y ? -1 : 1;
    ++i;
    ++j;
  }
  while (i < a.size() && j < b.size()) {
    const char32_t ca = nextFolded(a, i);
    const char32_t cb = nextFolded(b, j);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // When one text is a folded prefix of the other, the shorter sorts first, so "ab" against "ABC"
  // gives -1.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  // Case pairs of the folded letters have equal UTF-8 lengths.
  return a.size() == b.size() && compareIgnoreCase(a, b) == 0;
}

}  // namespace lestra::platform
