/*
 * Implements the conversions that let each value element be read and written as any basic kind,
 * and the property tables that publish those conversions. The helpers in the anonymous namespace
 * do the shared work: Windows-1250 mapping for character codes, strict point-float and 64-bit
 * integer parsing, range-checked truncation to 32 bits and ASCII upper-casing. The text setters
 * defined here, and the float setters of the byte and integer elements, check or parse first and
 * leave the value untouched when that fails. CloneValue creates a fresh element of the same class
 * through the class type and fills it with that class's CopyValueFrom.
 */
#include "framework/value_elements.h"

#include <array>
#include <charconv>
#include <cmath>

#include "framework/identity.h"
#include "framework/number_text.h"
#include "framework/text_helpers.h"
#include "platform/codepage.h"

namespace lestra::framework {
namespace {

using platform::CodePage;

// The character of a Windows-1250 code.
char32_t CharOfCode(std::uint8_t code) {
  // The single code byte is converted as a one-byte text from Windows-1250 to UTF-8, then decoded
  // back to one code point; when decoding yields nothing, the code itself is used as the code
  // point.
  char byte = static_cast<char>(code);
  std::string utf8 = platform::toUtf8(std::string_view(&byte, 1), CodePage::Windows1250);
  char32_t cp = 0;
  return platform::decodeUtf8(utf8, 0, cp) > 0 ? cp : code;
}

// The Windows-1250 code of a character; "?" for one the code page lacks.
std::uint8_t CodeOfChar(char32_t cp) {
  // ASCII code points are the same in Windows-1250, so they skip the conversion.
  if (cp < 0x80) return static_cast<std::uint8_t>(cp);
  std::string utf8;
  platform::appendUtf8(utf8, cp);
  std::string bytes = platform::fromUtf8(utf8, CodePage::Windows1250);
  // Only a one-byte result is a real Windows-1250 code; any other length means the character has
  // no code there.
  return bytes.size() == 1 ? static_cast<std::uint8_t>(bytes[0]) : '?';
}

std::string_view SkipBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

// A float written with "." as decimal point: blanks before, optional sign, digits
// with at most one point, optional exponent; nothing after. Names like "inf" and
// "nan" are no numbers here.
bool ParsePointFloat(std::string_view text, double& value) {
  // Leading blanks and one "+" are dropped before scanning; the scan only checks the shape, and
  // from_chars then does the conversion on the same text.
  text = SkipBlanks(text);
  std::string_view number = text;
  if (!number.empty() && number.front() == '+') number.remove_prefix(1);
  std::size_t i = (!number.empty() && number.front() == '-') ? 1 : 0;
  bool digits = false;
  bool point = false;
  for (; i < number.size(); ++i) {
    char c = number[i];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return false;
  // An exponent needs at least one digit after its optional sign: "1e" and "1e+" fail, "1e5"
  // passes. Anything else left after the mantissa, such as "1.5x", also fails.
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < number.size() && (number[j] == '+' || number[j] == '-')) ++j;
    if (j >= number.size()) return false;
    for (; j < number.size(); ++j)
      if (number[j] < '0' || number[j] > '9') return false;
  } else if (i != number.size()) {
    return false;
  }
  // from_chars takes no leading "+".
  auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  // Both a conversion error and unread characters reject the text.
  return result.ec == std::errc() && result.ptr == number.data() + number.size();
}

bool ParseInt64(std::string_view text, std::int64_t& value) {
  text = SkipBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // An empty text or a lone "+" is no number. Overflow past 64 bits makes from_chars report an
  // error, so the text is rejected rather than clipped.
  if (text.empty()) return false;
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Truncated toward zero when it fits in 32 bits.
bool TruncateTo32(double value, std::int32_t& out) {
  // Both bounds are exclusive and the cast truncates toward zero, so 2147483647.9 gives 2147483647
  // and -2147483648.9 gives -2147483648, while 2147483648.0 is rejected.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return false;  // NaN fails too
  out = static_cast<std::int32_t>(value);
  return true;
}

std::string AsciiUpper(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

}  // namespace

const EnumInfo& TTypeEnum() {
  // The names follow the order of TType, so a TType value used as an index picks its name. The
  // static locals keep the returned reference valid for the whole program.
  static constexpr std::array<std::string_view, 8> kNames = {
      "_Boolean", "_Char", "_Byte", "_Float", "_String", "_Integer", "_Pointer", "_Other"};
  static const EnumInfo info{"TType", kNames};
  return info;
}

// ------------------------------------------------------------ TTypeElement

std::string TTypeElement::UpperName() const { return AsciiUpper(Name()); }

TTypeElement* TTypeElement::CloneValue() const {
  TElement* element = ClassType().Create();
  // A created element that is not a TTypeElement is deleted here so the caller never gets an
  // unrelated class.
  auto* copy = element ? element->As<TTypeElement>() : nullptr;
  if (copy == nullptr) {
    delete element;
    return nullptr;
  }
  // CopyValueFrom casts to its own class, which holds because the copy was created from this
  // element's own class type.
  copy->CopyValueFrom(*this);
  if (IsNameStored()) copy->SetName(StoredName());
  return copy;
}

LESTRA_PROPERTIES(TTypeElement) {
  using T = TTypeElement;
  c.Computed<&T::Typ>("Typ");
  c.Computed<&T::TypeAsString>("TypeAsString");
  c.Integer<&T::AsByte, &T::SetAsByte>("AsByte").Stored(false);  // a byte, shown as an integer
  // The As* views are not saved; each subclass that stores its value registers its own saved
  // "Value" property.
  c.Computed<&T::AsInteger, &T::SetAsInteger>("AsInteger", Saving::NotSaved);
  c.Computed<&T::AsChar, &T::SetAsChar>("AsChar", Saving::NotSaved);
  c.Computed<&T::AsString, &T::SetAsString>("AsString", Saving::NotSaved);
  c.Computed<&T::AsFloat, &T::SetAsFloat>("AsFloat", Saving::NotSaved);
  c.Computed<&T::AsBoolean, &T::SetAsBoolean>("AsBoolean", Saving::NotSaved);
  c.Alias<&T::AsString, &T::SetAsString>("Text");
  c.Computed<&T::UpperName>("UpperName");
}

// --------------------------------------------------------- TBooleanElement

void TBooleanElement::SetAsString(std::string_view text) {
  // The match is exact and case-sensitive: "True" or "1" leave the value as it was.
  if (text == "true")
    value_ = true;
  else if (text == "false")
    value_ = false;
}

void TBooleanElement::CopyValueFrom(const TTypeElement& other) {
  value_ = static_cast<const TBooleanElement&>(other).value_;
}

LESTRA_PROPERTIES(TBooleanElement) {
  c.Computed<&TBooleanElement::AsBoolean, &TBooleanElement::SetAsBoolean>("Value", Saving::Saved);
}

// ------------------------------------------------------------ TCharElement

std::uint8_t TCharElement::AsByte() const { return CodeOfChar(value_); }
void TCharElement::SetAsByte(std::uint8_t code) { value_ = CharOfCode(code); }
std::int32_t TCharElement::AsInteger() const { return CodeOfChar(value_); }

void TCharElement::SetAsInteger(std::int32_t code) {
  // Code 0 and codes outside 1 to 255 are ignored; a code inside the range goes through
  // CharOfCode.
  if (code >= 1 && code <= 255) value_ = CharOfCode(static_cast<std::uint8_t>(code));
}

std::string TCharElement::AsString() const {
  std::string s;
  platform::appendUtf8(s, value_);
  return s;
}

void TCharElement::SetAsString(std::string_view text) {
  if (text.empty()) return;
  char32_t cp = 0;
  // A byte that starts no UTF-8 character is taken as a Windows-1250 code.
  value_ = platform::decodeUtf8(text, 0, cp) > 0 ? cp : CharOfCode(static_cast<std::uint8_t>(text[0]));
}

void TCharElement::CopyValueFrom(const TTypeElement& other) {
  value_ = static_cast<const TCharElement&>(other).value_;
}

LESTRA_PROPERTIES(TCharElement) {}

// ------------------------------------------------------------ TByteElement

char32_t TByteElement::AsChar() const { return CharOfCode(value_); }
void TByteElement::SetAsChar(char32_t value) { value_ = CodeOfChar(value); }

void TByteElement::SetAsFloat(double value) {
  double whole = std::trunc(value);
  // The range check keeps the int64 cast defined; the uint8 cast then keeps the low 8 bits: 300.7
  // becomes 300, then 44, and -1.5 becomes -1, then 255.
  if (!(whole > -9223372036854775808.0 && whole < 9223372036854775808.0)) return;
  value_ = static_cast<std::uint8_t>(static_cast<std::int64_t>(whole));
}

void TByteElement::SetAsString(std::string_view text) {
  std::int32_t value = 0;
  // The uint8 cast keeps the low 8 bits, so a parsed 258 is stored as 2.
  if (TryParseIntegerText(text, value)) value_ = static_cast<std::uint8_t>(value);
}

void TByteElement::CopyValueFrom(const TTypeElement& other) {
  value_ = static_cast<const TByteElement&>(other).value_;
}

LESTRA_PROPERTIES(TByteElement) {}

// ----------------------------------------------------------- TFloatElement

std::int32_t TFloatElement::AsInteger() const {
  std::int32_t value = 0;
  // NaN and values outside the 32-bit range read as 0; -7.9 reads as -7.
  return TruncateTo32(value_, value) ? value : 0;
}

std::string TFloatElement::AsString() const {
  std::string text = formatFloat(value_, FloatFormat::Exponent, 15, 4, '.', 0);
  // A positive value gets a leading blank where a negative one has its minus, so both kinds of
  // text line up.
  if (text.empty() || text.front() != '-') text.insert(text.begin(), ' ');
  return text;
}

void TFloatElement::SetAsString(std::string_view text) {
  double value = 0;
  if (ParsePointFloat(text, value)) value_ = value;
}

void TFloatElement::CopyValueFrom(const TTypeElement& other) {
  value_ = static_cast<const TFloatElement&>(other).value_;
}

LESTRA_PROPERTIES(TFloatElement) {}

// ---------------------------------------------------------- TStringElement

TStringElement::TStringElement(std::string_view name, std::string_view value) : value_(value) {
  SetName(name);
}

TStringElement* TStringElement::FromNameIsValue(std::string_view text) {
  auto* element = new TStringElement();
  element->SetNameIsValue(text);
  return element;
}

bool TStringElement::AsBoolean() const {
  // A numeric text decides by its value, so "0" and "0.0" are false even though they are not
  // "FALSE".
  if (IsFloatText(value_)) return ParseFloatText(value_) != 0;
  std::string upper = AsciiUpper(value_);
  // The comparison is case-insensitive for ASCII only; any other word, such as "yes", is false.
  return upper == "TRUE" || upper == "ANO";
}

std::int32_t TStringElement::AsInteger() const {
  std::int32_t value = 0;
  return TryParseIntegerText(value_, value) ? value : 0;
}

double TStringElement::AsFloat() const { return ParseFloatText(value_); }
void TStringElement::SetAsFloat(double value) { value_ = FloatToText(value); }

std::string TStringElement::NameIsValue() const { return Name() + "=" + value_; }

void TStringElement::SetNameIsValue(std::string_view text) {
  SplitResult split = SplitAtEquals(text);
  // With "=b" the left side is empty and nothing changes.
  if (split.left.empty()) return;
  // With "a=b" the name becomes a and the value b. With "a=" or "a" only the value changes, to the
  // left side "a".
  if (split.found && !split.right.empty()) {
    SetName(split.left);
    value_ = std::move(split.right);
  } else {
    value_ = std::move(split.left);
  }
}

void TStringElement::CopyValueFrom(const TTypeElement& other) {
  value_ = static_cast<const TStringElement&>(other).value_;
}

LESTRA_PROPERTIES(TStringElement) {
  using T = TStringElement;
  c.Computed<&T::AsString, &T::SetAsString>("Value", Saving::Saved);
  c.Computed<&T::NameIsValue, &T::SetNameIsValue>("NameIsValue", Saving::NotSaved);
}

LESTRA_PROPERTIES(TPathElement) {}

// --------------------------------------------------------- TIntegerElement

void TIntegerElement::SetAsFloat(double value) {
  std::int32_t whole = 0;
  // A value outside the 32-bit range, such as 3e9, leaves the element unchanged.
  if (TruncateTo32(value, whole)) value_ = whole;
}

void TIntegerElement::SetAsString(std::string_view text) {
  std::int32_t value = 0;
  if (TryParseIntegerText(text, value)) value_ = value;
}

void TIntegerElement::CopyValueFrom(const TTypeElement& other) {
  value_ = static_cast<const TIntegerElement&>(other).value_;
}

LESTRA_PROPERTIES(TIntegerElement) {
  c.Computed<&TIntegerElement::AsInteger, &TIntegerElement::SetAsInteger>("Value", Saving::Saved);
}

// --------------------------------------------------------- TPointerElement

TPointerElement::TPointerElement(TElement* element) : identity_(ElementIdentity(element)) {}

void TPointerElement::SetAsString(std::string_view text) {
  std::int64_t value = 0;
  // The whole 64-bit identity is parsed, so the text written by AsString reads back to the same
  // identity.
  if (ParseInt64(text, value)) identity_ = value;
}

TElement* TPointerElement::Target() const { return ElementByIdentity(identity_); }

void TPointerElement::CopyValueFrom(const TTypeElement& other) {
  identity_ = static_cast<const TPointerElement&>(other).identity_;
}

LESTRA_PROPERTIES(TPointerElement) {}

}  // namespace lestra::framework
