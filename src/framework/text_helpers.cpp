/*
 * Implements the text, number, SQL-literal and designation-code helpers declared in the header,
 * working on UTF-8 text held in string_views. Cutting, splitting and filtering work byte by byte
 * at ASCII characters, while widths and lengths go through the platform's UTF-8 functions.
 * Diacritics are stripped through a lookup table built once on first use, the only state shared
 * between calls. The designation-code formatters are built from RemoveSpaces, characterCount,
 * lowerCaseText and PadRight.
 */
#include "framework/text_helpers.h"

#include <array>
#include <cmath>

#include "platform/codepage.h"
#include "platform/decimal.h"

namespace lestra::framework {
namespace {

// The letters whose diacritics are dropped, and their base letters.
constexpr std::string_view kAccented = "ÁÉÍĹÓŔÚÝáéíĺóŕúýČĎĚĽŇÖŘŠŤŮŽčďěľňöřšťůž";
constexpr std::string_view kBase = "AEILORUYaeiloruyCDELNORSTUZcdelnorstuz";

// Base letters by code point from U+00C0 to U+017F (0: none).
const std::array<char, 0xC0>& baseLetterTable() {
  // Built by the lambda on the first call; C++ initialises a function-local static exactly once,
  // even if the first calls run concurrently.
  static const std::array<char, 0xC0> table = [] {
    std::array<char, 0xC0> t{};
    std::size_t k = 0;
    // The header advances k once per character, and the body advances i by the bytes that
    // character used, so the k-th accented character pairs with the k-th base letter; the loop
    // stops when either string runs out.
    for (std::size_t i = 0; i < kAccented.size() && k < kBase.size(); ++k) {
      char32_t cp;
      i += platform::decodeUtf8OrByte(kAccented, i, cp);
      // Code points outside U+00C0..U+017F are skipped; U+00C1 lands at index 1.
      if (cp >= 0xC0 && cp < 0x180) t[cp - 0xC0] = kBase[k];
    }
    return t;
  }();
  return table;
}

// The explicit length of 2 keeps the NUL inside the view; a plain literal would stop at it and
// leave only the blank.
constexpr std::string_view kTrimmable = std::string_view(" \0", 2);

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Blanks and control characters removed at both ends.
std::string_view trimControls(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  return text.substr(begin, end - begin);
}

// A text of exactly two characters whose second is a digit. Only the last byte
// needs a look: an ASCII digit is never part of a longer character.
bool endsWithDigit(std::string_view t) { return !t.empty() && isDigit(t.back()); }

}  // namespace

std::size_t characterCount(std::string_view text) { return platform::utf8Length(text); }

std::string upperCaseText(std::string_view text) { return platform::utf8Upper(text); }
std::string lowerCaseText(std::string_view text) { return platform::utf8Lower(text); }

// ---- Cutting and splitting ----

std::string BeforeFirst(std::string_view text, char c) {
  // Without c, find gives npos and substr(0, npos) keeps the whole text.
  return std::string(text.substr(0, text.find(c)));
}

std::string AfterFirst(std::string_view text, char c) {
  auto pos = text.find(c);
  // Unlike an empty result, a missing c returns the whole text; pos + 1 skips the c itself.
  return std::string(pos == std::string_view::npos ? text : text.substr(pos + 1));
}

std::string BeforeLast(std::string_view text, char c) {
  auto pos = text.rfind(c);
  return std::string(pos == std::string_view::npos ? text : text.substr(0, pos));
}

std::string AfterLast(std::string_view text, char c) {
  auto pos = text.rfind(c);
  return std::string(pos == std::string_view::npos ? text : text.substr(pos + 1));
}

std::string InsertBeforeLast(std::string_view text, char c, std::string_view piece) {
  auto pos = text.rfind(c);
  std::string out;
  out.reserve(text.size() + piece.size());
  if (pos == std::string_view::npos) {
    out.append(text).append(piece);
  } else {
    // The piece goes in before the found c, so "X.NEM" with '.' and "1" becomes "X" + "1" +
    // ".NEM".
    out.append(text.substr(0, pos)).append(piece).append(text.substr(pos));
  }
  return out;
}

std::pair<std::string, std::string> SplitAtText(std::string_view text, std::string_view separator) {
  // An empty separator is treated as absent, because find("") would match at 0 and split into ("",
  // text).
  auto pos = separator.empty() ? std::string_view::npos : text.find(separator);
  if (pos == std::string_view::npos) return {std::string(text), std::string()};
  return {std::string(text.substr(0, pos)), std::string(text.substr(pos + separator.size()))};
}

// The list is cleared first; "a@$&b@$&" gives {"a", "b", ""} and an empty text gives {""}.
void SplitAtMarker(std::vector<std::string>& list, std::string_view text) {
  static constexpr std::string_view marker = "@$&";
  list.clear();
  for (;;) {
    auto pos = text.find(marker);
    if (pos == std::string_view::npos) break;
    list.emplace_back(text.substr(0, pos));
    text.remove_prefix(pos + marker.size());
  }
  list.emplace_back(text);
}

std::vector<std::string> SplitAtMarker(std::string_view text) {
  std::vector<std::string> list;
  SplitAtMarker(list, text);
  return list;
}

// found tells "x=" (found, empty right) apart from "x" (not found); only spaces and NULs are
// trimmed, not tabs.
SplitResult SplitAtChar(std::string_view text, char c) {
  SplitResult r;
  auto pos = text.find(c);
  if (pos == std::string_view::npos) {
    r.left = TrimSpacesAndNuls(text);
    return r;
  }
  r.found = true;
  r.left = TrimSpacesAndNuls(text.substr(0, pos));
  r.right = TrimSpacesAndNuls(text.substr(pos + 1));
  return r;
}

SplitResult SplitAtEquals(std::string_view text) { return SplitAtChar(text, '='); }

std::string DropTrailingChar(std::string_view text, char c) {
  if (!text.empty() && text.back() == c) text.remove_suffix(1);
  return std::string(text);
}

std::string DropTrailingChars(std::string_view text, char c) {
  while (!text.empty() && text.back() == c) text.remove_suffix(1);
  return std::string(text);
}

std::string ReplaceAllText(std::string_view text, std::string_view find,
                           std::string_view replacement) {
  // An empty find would match at every position without consuming input, so the loop below would
  // never end.
  if (find.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (;;) {
    auto pos = text.find(find);
    if (pos == std::string_view::npos) break;
    out.append(text.substr(0, pos)).append(replacement);
    text.remove_prefix(pos + find.size());
  }
  out.append(text);
  return out;
}

// Trace of "a;b ;a;;c;": the one trailing ';' goes, then "a" and "b" are kept, the second "a" is a
// repeat, the empty piece is skipped, and "c" is kept, giving "a;b;c". RemoveSpaces also joins
// inner blanks, so "a b" becomes "ab".
std::string UniqueList(char separator, std::string_view text) {
  if (!text.empty() && text.back() == separator) text.remove_suffix(1);
  std::vector<std::string> pieces;
  std::string out;
  for (;;) {
    auto pos = text.find(separator);
    std::string piece = RemoveSpaces(text.substr(0, pos));
    if (!piece.empty()) {
      bool repeat = false;
      // A linear scan of the pieces kept so far; the comparison is case-sensitive.
      for (const auto& p : pieces) repeat = repeat || p == piece;
      if (!repeat) {
        if (!out.empty()) out += separator;
        out += piece;
        pieces.push_back(std::move(piece));
      }
    }
    // With pos at npos, substr(0, pos) has already taken the rest as the last piece.
    if (pos == std::string_view::npos) break;
    text.remove_prefix(pos + 1);
  }
  return out;
}

// ---- Character filters and tests ----

std::string TrimSpacesAndNuls(std::string_view text) {
  // Empty or all-blank/NUL text gives an empty string; otherwise end >= begin always holds.
  auto begin = text.find_first_not_of(kTrimmable);
  if (begin == std::string_view::npos) return {};
  auto end = text.find_last_not_of(kTrimmable);
  return std::string(text.substr(begin, end - begin + 1));
}

std::string RemoveSpaces(std::string_view text) { return RemoveChar(text, ' '); }

std::string RemoveChar(std::string_view text, char c) {
  // Fast path: the text is copied unchanged when c does not occur.
  if (text.find(c) == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (char ch : text)
    if (ch != c) out += ch;
  return out;
}

std::string SpacelessOrZero(std::string_view text) {
  std::string out = RemoveSpaces(text);
  return out.empty() ? "0" : out;
}

std::string DigitsOnly(std::string_view text) {
  std::string out;
  for (char c : text)
    if (isDigit(c)) out += c;
  return out.empty() ? "0" : out;
}

// Non-digits are skipped, so "12a3" gives 123. The 64-bit accumulator is checked after every
// digit, so it never exceeds INT32_MAX * 10 + 9 and cannot overflow itself.
std::int32_t DigitsToInteger(std::string_view text) {
  std::int64_t value = 0;
  for (char c : text) {
    if (!isDigit(c)) continue;
    value = value * 10 + (c - '0');
    if (value > INT32_MAX) return 0;
  }
  return static_cast<std::int32_t>(value);
}

std::string LettersAndDigits(std::string_view text) {
  std::string out;
  for (char c : text)
    if (isDigit(c) || isAsciiLetter(c)) out += c;
  return out;
}

// " -1.5 " gives "-1,5"; any other character is dropped.
std::string NumberCharacters(std::string_view text) {
  std::string out;
  for (char c : trimControls(text)) {
    if (isDigit(c) || c == ',' || c == '-') out += c;
    else if (c == '.') out += ',';
  }
  return out;
}

bool IsAllDigits(std::string_view text) {
  text = trimControls(text);
  // Empty or control-only text is not all digits.
  if (text.empty()) return false;
  for (char c : text)
    if (!isDigit(c)) return false;
  return true;
}

// Empty or control-only text passes, because the loop finds nothing to reject.
bool IsPlainWords(std::string_view text) {
  for (char c : trimControls(text))
    if (!isAsciiLetter(c) && c != ' ' && c != '-') return false;
  return true;
}

bool StartsWithAOrT(std::string_view text) {
  // Only uppercase 'A' or 'T' match, compared as bytes.
  return !text.empty() && (text[0] == 'A' || text[0] == 'T');
}

std::string TPrefixed(std::string_view name) {
  // Unlike StartsWithAOrT, a lowercase 't' also counts as already prefixed.
  if (!name.empty() && (name[0] == 'T' || name[0] == 't')) return std::string(name);
  std::string out = "T";
  out.append(name);
  return out;
}

std::string WithTrailingBackslash(std::string_view text) {
  std::string out(text);
  // An empty text becomes a single "\".
  if (out.empty() || out.back() != '\\') out += '\\';
  return out;
}

std::string PadLeft(std::string_view text, int width, char c) {
  // Width is counted in characters while c is one byte: "ab" at width 4 gives "  ab". A width of
  // zero or less, or a text already that long, comes back unchanged.
  std::size_t length = characterCount(text);
  if (width <= 0 || length >= static_cast<std::size_t>(width)) return std::string(text);
  std::string out(static_cast<std::size_t>(width) - length, c);
  out.append(text);
  return out;
}

std::string PadRight(std::string_view text, int width, char c) {
  std::size_t length = characterCount(text);
  std::string out(text);
  if (width > 0 && length < static_cast<std::size_t>(width))
    out.append(static_cast<std::size_t>(width) - length, c);
  return out;
}

std::string StripDiacritics(std::string_view text) {
  // utf8Map calls the lambda for each code point; table entries of 0 and code points outside the
  // window are passed through.
  return platform::utf8Map(text, [](char32_t cp) -> char32_t {
    const auto& table = baseLetterTable();
    if (cp >= 0xC0 && cp < 0x180 && table[cp - 0xC0] != 0)
      return static_cast<unsigned char>(table[cp - 0xC0]);
    return cp;
  });
}

// ---- Numbers ----

double NumberOrZero(std::string_view text) {
  // Blanks are removed first, so "1 234" is parsed as 1234.
  std::string s = RemoveSpaces(text);
  return s.empty() ? 0.0 : ParseFloatText(s);
}

bool SameRounded(int n, double a, double b) {
  static constexpr double powers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
  // n is clamped to 0..6, so n = 8 uses 1e6 and n = -1 uses 1. Example: n = 1, a = 0.25, b = 0.2
  // gives 2.5 rounded to 2 (ties to even) and 2, so the result is true.
  double factor = n <= 0 ? 1.0 : powers[n > 6 ? 6 : n];
  // The default rounding mode rounds halves to even. Beyond the 64-bit range
  // the rounded doubles are compared (the integers would not exist).
  return std::nearbyint(a * factor) == std::nearbyint(b * factor);
}

// Also rounds in the current rounding mode, halves to even by default.
double RoundTo6(double x) { return std::nearbyint(x * 1e6) / 1e6; }

double RoundToPower(double x, std::int8_t n) {
  // Extended precision, so that 1.23 comes back as the double nearest to 1.23
  // rather than one step beside it.
  long double p = 1;
  // p becomes 10^|n| by repeated multiplication, or its reciprocal for negative n.
  for (int k = 0; k < (n < 0 ? -n : n); ++k) p *= 10;
  if (n < 0) p = 1 / p;
  long double q = static_cast<long double>(x) / p;
  // Adding just over one half and then truncating rounds halves away from zero. Example: x =
  // 1.234, n = -2 gives q = 123.4 and trunc(123.9...) = 123, so the result is 1.23; 2.5 at n = 0
  // gives 3 and -2.5 gives -3.
  long double t = x >= 0 ? std::trunc(q + 0.50000001L) : std::trunc(q - 0.500000001L);
  return static_cast<double>(p * t);
}

// The exponent comes first and the base second; e == 2 skips the logarithms.
double RaiseTo(double e, double b) {
  if (e == 2) return b * b;
  if (b > 1) return std::exp(e * std::log(b));
  // ln(1/b) has no value for b <= 0: the limits of the formula for 0, and the
  // real power (defined for whole exponents) for negative bases.
  if (b == 0) return e > 0 ? 0.0 : e == 0 ? 1.0 : 1e30;
  if (b < 0) return std::pow(b, e);
  // For 0 < b < 1, b^e = exp(-e*ln(1/b)). A value below e^-80 is returned as 0 and one above e^75
  // as 1e30. Example: b = 0.5, e = 3 gives l = 2.079 and exp(-l) = 0.125.
  double l = e * std::log(1 / b);
  if (l > 80) return 0;
  if (l < -75) return 1e30;
  return std::exp(-l);
}

int SmallerOf(int a, int b) { return a < b ? a : b; }

std::string FixedTextWithPoint(double value, FloatFormat format, int precision, int digits) {
  // The decimal point is always "."; thousands (number format) keep the user's
  // separator, a blank under decimal commas.
  char thousands = platform::decimalSeparator() == ',' ? ' ' : ',';
  return formatFloat(value, format, precision, digits, '.', thousands);
}

std::string FormatWidthDecimals(int width, int decimals, double value) {
  // PadLeft right-aligns with blanks; a text wider than width is left whole.
  return PadLeft(
      formatFloat(value, FloatFormat::Fixed, 18, decimals, platform::decimalSeparator(), '\0'),
      width, ' ');
}

std::string CommasToPoints(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == ',') c = '.';
  return out;
}

std::string CommasToPointsOrNull(std::string_view text) {
  // An empty text becomes the SQL keyword null.
  return text.empty() ? "null" : CommasToPoints(text);
}

std::string BooleanText(bool b) { return b ? "TRUE" : "FALSE"; }

bool TextToBoolean(std::string_view text) {
  // Only the first byte is looked at; empty text is false.
  return !text.empty() && (text[0] == 'T' || text[0] == 't');
}

// ---- SQL literals ----

std::string DoubleQuotes(std::string_view text) { return ReplaceAllText(text, "'", "''"); }

// Trace of "5.3.2001": day "5" is padded to "05", month 3 picks months[2], and everything after
// the second dot is copied as it is, blanks included. An empty day stays empty.
std::string DateToSqlLiteral(std::string_view text) {
  static constexpr std::string_view months[] = {"LED", "ÚNO", "BŘE", "DUB", "KVĚ", "ČER",
                                                "ČVC", "SRP", "ZÁŘ", "ŘÍJ", "LIS", "PRO"};
  auto first = text.find('.');
  if (first == std::string_view::npos) return "null";
  auto second = text.find('.', first + 1);
  if (second == std::string_view::npos) return "null";

  std::string day = RemoveSpaces(text.substr(0, first));
  if (characterCount(day) == 1) day = "0" + day;
  std::string monthText = RemoveSpaces(text.substr(first + 1, second - first - 1));
  std::int32_t month = 0;
  if (!TryParseIntegerText(monthText, month))
    throw DateConversionError("'" + monthText + "' is not a valid integer value");
  if (month < 1 || month > 12) return "null";

  std::string out = "'";
  out.append(day).append("-").append(months[month - 1]).append("-");
  out.append(text.substr(second + 1)).append("'");
  return out;
}

// ---- Designation codes ----

std::string CodeUpper3(std::string_view text) {
  // Upper case, blanks removed, then padded to three characters; longer codes keep their length.
  return PadRight(RemoveSpaces(upperCaseText(text)), 3, ' ');
}

std::string CodeLower3(std::string_view text) {
  std::string lower = lowerCaseText(text);
  std::string t = RemoveSpaces(lower);
  // "a" gives " a ", "a1" gives "a1 " and "ab" gives " ab". Zero or three or more characters
  // return the lowered text with its blanks still in it.
  switch (characterCount(t)) {
    case 1:
      return " " + t + " ";
    case 2:
      return endsWithDigit(t) ? t + " " : " " + t;
    default:
      return lower;
  }
}

// An empty result becomes " ", and a leading zero is blanked: "05" goes through CodeLower3 to "05
// " and then " 5 ".
std::string CodeZeroBlank(std::string_view text) {
  std::string out = CodeLower3(text);
  if (out.empty()) return " ";
  if (out[0] == '0') out[0] = ' ';
  return out;
}

std::string PathCode(std::string_view text) {
  std::string out;
  for (;;) {
    // Both backslash and slash separate parts, and the output always uses '/'; "a\12" gives " a
    // /12 ".
    auto pos = text.find_first_of("\\/");
    out += CodeLower3(text.substr(0, pos));
    if (pos == std::string_view::npos) break;
    out += '/';
    text.remove_prefix(pos + 1);
  }
  return out;
}

std::string CodeRightAligned(std::string_view text) {
  std::string t = RemoveSpaces(text);
  std::size_t n = characterCount(t);
  // Only an exact "XXX" keeps its upper case; other longer texts are lowered with their original
  // blanks.
  std::string out = n == 1 || (n == 2 && !endsWithDigit(t)) ? " " + t : std::string(text);
  return out == "XXX" ? out : lowerCaseText(out);
}

std::string CodeRightAligned3(std::string_view text) {
  return PadRight(CodeRightAligned(text), 3, ' ');
}

bool IsDigitLetterDigit(std::string_view text) {
  std::string t = RemoveSpaces(text);
  // The size is counted in bytes after blanks are removed; the middle byte must be an uppercase
  // ASCII letter.
  return t.size() == 3 && isDigit(t[0]) && t[1] >= 'A' && t[1] <= 'Z' && isDigit(t[2]);
}

bool IsCodeTriple(std::string_view text) {
  // No trimming: exactly three bytes, for example " 1a" or "12 ".
  return text.size() == 3 && (text[0] == ' ' || isDigit(text[0])) && isDigit(text[1]) &&
         (text[2] == ' ' || (text[2] >= 'a' && text[2] <= 'z'));
}

bool IsCodePath(std::string_view text) {
  // An empty part such as the one in "a//b" is rejected, because an empty text is not a triple; "
  // 1a/12 /" is accepted.
  if (text.empty()) return false;
  // Part by part as SplitAtText gives them: a trailing "/" ends the path.
  for (;;) {
    auto pos = text.find('/');
    if (!IsCodeTriple(text.substr(0, pos))) return false;
    if (pos == std::string_view::npos) return true;
    text.remove_prefix(pos + 1);
    if (text.empty()) return true;
  }
}

}  // namespace lestra::framework
