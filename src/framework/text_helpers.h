#pragma once
// Small text, number and date helpers used everywhere: cutting texts at a
// character, filtering characters, designation codes in three-character fields,
// rounding, number and SQL literal texts, status and warning output, ini access.
//
// Texts are UTF-8. Widths, lengths and "first/last character" count characters
// (code points), never bytes; an invalid byte counts as one character and is
// passed through unchanged. The `c` arguments of the cutting functions are ASCII
// characters (an ASCII byte never occurs inside a multi-byte sequence, so
// cutting at it cannot split a character).
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/number_text.h"
#include "platform/home.h"

namespace lestra::framework {

// ---- Output to the user (user_output.cpp; needs the user-interface port) ----

// Sets the status line and lets pending window events run.
void ShowStatus(const std::string& text);
// 32 beeps.
void Beeps();
// Beeps, then a modal warning with the text.
void Warn(const std::string& text);

// ---- Ini files and system names ----

void IniWriteText(const std::string& file, const std::string& section, const std::string& key,
                  const std::string& value);
// The value, or def when the key is missing.
std::string IniReadText(const std::string& file, const std::string& section,
                        const std::string& key, const std::string& def);

using lestra::platform::ComputerName;
using lestra::platform::WindowsDirectory;

// ---- Cutting and splitting ----

std::string BeforeFirst(std::string_view text, char c);
std::string AfterFirst(std::string_view text, char c);
std::string BeforeLast(std::string_view text, char c);
std::string AfterLast(std::string_view text, char c);
// "X.NEM", '.', "1" -> "X1.NEM"; without c: text + piece.
std::string InsertBeforeLast(std::string_view text, char c, std::string_view piece);

// (before, after) at the first occurrence of separator; (text, "") without one.
std::pair<std::string, std::string> SplitAtText(std::string_view text, std::string_view separator);
// Pieces between the markers "@$&"; always at least one entry.
void SplitAtMarker(std::vector<std::string>& list, std::string_view text);
std::vector<std::string> SplitAtMarker(std::string_view text);

struct SplitResult {
  bool found = false;
  std::string left;
  std::string right;
};
// At the first "=", both sides trimmed of blanks and NULs; not found: left = trimmed text.
SplitResult SplitAtEquals(std::string_view text);
// The same at the first c.
SplitResult SplitAtChar(std::string_view text, char c);

std::string DropTrailingChar(std::string_view text, char c);
std::string DropTrailingChars(std::string_view text, char c);
// Left to right, non-overlapping; an empty find changes nothing.
std::string ReplaceAllText(std::string_view text, std::string_view find,
                           std::string_view replacement);
// "a;b ;a;;c;" -> "a;b;c": blanks, empty pieces and repeats dropped.
std::string UniqueList(char separator, std::string_view text);

// ---- Character filters and tests ----

std::string TrimSpacesAndNuls(std::string_view text);
std::string RemoveSpaces(std::string_view text);
// Whether RemoveSpaces(text) == expected, without making the text.
inline bool SpacelessEquals(std::string_view text, std::string_view expected) {
  std::size_t j = 0;
  for (char ch : text) {
    if (ch == ' ') continue;
    if (j == expected.size() || expected[j] != ch) return false;
    ++j;
  }
  return j == expected.size();
}
std::string RemoveChar(std::string_view text, char c);
std::string SpacelessOrZero(std::string_view text);
// The digits in order; "0" when there are none.
std::string DigitsOnly(std::string_view text);
// DigitsOnly as a 32-bit integer; 0 when it does not fit.
std::int32_t DigitsToInteger(std::string_view text);
std::string LettersAndDigits(std::string_view text);
// Trimmed; digits, "," and "-" kept, "." turned into ",".
std::string NumberCharacters(std::string_view text);
bool IsAllDigits(std::string_view text);
bool IsPlainWords(std::string_view text);
bool StartsWithAOrT(std::string_view text);
std::string TPrefixed(std::string_view name);
std::string WithTrailingBackslash(std::string_view text);
// c added until the text is width characters long.
std::string PadLeft(std::string_view text, int width, char c = ' ');
std::string PadRight(std::string_view text, int width, char c = ' ');
// Czech and Slovak accented letters replaced by their base letters.
std::string StripDiacritics(std::string_view text);

// Upper and lower case of the Latin letters (ASCII, Latin-1 and Latin Extended-A,
// which hold every letter of the Central European code pages).
std::string upperCaseText(std::string_view text);
std::string lowerCaseText(std::string_view text);
// Number of characters of a UTF-8 text; an invalid byte counts as one.
std::size_t characterCount(std::string_view text);

// ---- Numbers ----

// Blanks removed; 0 for nothing left, else ParseFloatText.
double NumberOrZero(std::string_view text);
// a and b equal at n decimals (at most 6; n <= 0 compares whole numbers), ties to even.
bool SameRounded(int n, double a, double b);
double RoundTo6(double x);
// Half away from zero at the power n of ten: n = -2 hundredths, n = 1 tens.
double RoundToPower(double x, std::int8_t n);
// b to the power e, with the underflow and overflow limits of the yield tables.
double RaiseTo(double e, double b);
int SmallerOf(int a, int b);
// The float formatted by `format` with the user's separator, then "." as decimal point.
std::string FixedTextWithPoint(double value, FloatFormat format, int precision, int digits);
// Fixed notation with `decimals` decimals and the user's separator, right-aligned in width.
std::string FormatWidthDecimals(int width, int decimals, double value);
std::string CommasToPoints(std::string_view text);
std::string CommasToPointsOrNull(std::string_view text);
std::string BooleanText(bool b);
bool TextToBoolean(std::string_view text);

// ---- SQL literals ----

std::string DoubleQuotes(std::string_view text);

// A month of a date text that is not an integer.
class DateConversionError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};
// "5.3.2001" -> "'05-BŘE-2001'"; "null" without two dots or for a month outside 1..12.
// Throws DateConversionError when the month is not an integer.
std::string DateToSqlLiteral(std::string_view text);

// ---- Designation codes ----

std::string CodeUpper3(std::string_view text);
std::string CodeLower3(std::string_view text);
std::string CodeZeroBlank(std::string_view text);
std::string PathCode(std::string_view text);
std::string CodeRightAligned(std::string_view text);
std::string CodeRightAligned3(std::string_view text);
bool IsDigitLetterDigit(std::string_view text);
bool IsCodeTriple(std::string_view text);
bool IsCodePath(std::string_view text);

}  // namespace lestra::framework
