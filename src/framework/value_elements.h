#pragma once
// Value elements: small elements holding one value that can be read and written
// as any of the basic kinds. The expression evaluator carries every intermediate
// result in one; property bags and string lists keep their values in them.
//
// TTypeElement answers 0, false or empty for every kind and ignores every
// assignment; each subclass overrides the conversions its kind supports, so a
// conversion that makes no sense for a kind keeps that default.
//
// Character codes (AsByte, AsInteger of a character element, AsChar of a byte
// element) are Windows-1250 codes, the single-byte code page of the data: code
// 0x9A is "š". AsChar itself is the character's code point.
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/element.h"

namespace lestra::framework {

// The value kinds, numbered 0 to 7 in this order.
enum class TType : std::int32_t { _Boolean, _Char, _Byte, _Float, _String, _Integer, _Pointer, _Other };
const EnumInfo& TTypeEnum();
template <>
struct EnumTraits<TType> {
  static const EnumInfo& Info() { return TTypeEnum(); }
};

class TTypeElement : public TOwnerElement {
  LESTRA_CLASS(TTypeElement, TOwnerElement)
  virtual TType Typ() const { return TType::_Other; }
  virtual std::string TypeAsString() const { return {}; }
  virtual std::uint8_t AsByte() const { return 0; }
  virtual void SetAsByte(std::uint8_t) {}
  virtual std::int32_t AsInteger() const { return 0; }
  virtual void SetAsInteger(std::int32_t) {}
  virtual char32_t AsChar() const { return 0; }
  virtual void SetAsChar(char32_t) {}
  virtual std::string AsString() const { return {}; }
  virtual void SetAsString(std::string_view) {}
  virtual double AsFloat() const { return 0; }
  virtual void SetAsFloat(double) {}
  virtual bool AsBoolean() const { return false; }
  virtual void SetAsBoolean(bool) {}
  virtual std::int64_t GetAsIdentity() const { return 0; }
  virtual void SetAsIdentity(std::int64_t) {}
  // Name with the ASCII letters upper-cased.
  virtual std::string UpperName() const;
  // A new element of the same class with the same value and name (caller owns it).
  virtual TTypeElement* CloneValue() const;

 protected:
  // Copies the value of an element of the same class (CloneValue).
  virtual void CopyValueFrom(const TTypeElement&) {}
};

class TBooleanElement : public TTypeElement {
  LESTRA_CLASS(TBooleanElement, TTypeElement)
  explicit TBooleanElement(bool value = false) : value_(value) {}
  TType Typ() const override { return TType::_Boolean; }
  std::string TypeAsString() const override { return "boolean"; }
  bool AsBoolean() const override { return value_; }
  void SetAsBoolean(bool value) override { value_ = value; }
  std::uint8_t AsByte() const override { return value_ ? 1 : 0; }
  void SetAsByte(std::uint8_t value) override { value_ = value != 0; }
  std::string AsString() const override { return value_ ? "true" : "false"; }
  // Only the exact texts "true" and "false" change the value.
  void SetAsString(std::string_view text) override;

 protected:
  void CopyValueFrom(const TTypeElement& other) override;

 private:
  bool value_;
};

class TCharElement : public TTypeElement {
  LESTRA_CLASS(TCharElement, TTypeElement)
  explicit TCharElement(char32_t value = 0) : value_(value) {}
  TType Typ() const override { return TType::_Char; }
  std::string TypeAsString() const override { return "char"; }
  char32_t AsChar() const override { return value_; }
  void SetAsChar(char32_t value) override { value_ = value; }
  std::uint8_t AsByte() const override;
  void SetAsByte(std::uint8_t code) override;
  std::int32_t AsInteger() const override;
  // Codes 1 to 255 only; others are ignored.
  void SetAsInteger(std::int32_t code) override;
  std::string AsString() const override;
  // The first character; an empty text is ignored.
  void SetAsString(std::string_view text) override;

 protected:
  void CopyValueFrom(const TTypeElement& other) override;

 private:
  char32_t value_;
};

class TByteElement : public TTypeElement {
  LESTRA_CLASS(TByteElement, TTypeElement)
  explicit TByteElement(std::uint8_t value = 0) : value_(value) {}
  TType Typ() const override { return TType::_Byte; }
  std::string TypeAsString() const override { return "byte"; }
  bool AsBoolean() const override { return value_ != 0; }
  void SetAsBoolean(bool value) override { value_ = value ? 1 : 0; }
  char32_t AsChar() const override;
  void SetAsChar(char32_t value) override;
  std::uint8_t AsByte() const override { return value_; }
  void SetAsByte(std::uint8_t value) override { value_ = value; }
  std::int32_t AsInteger() const override { return value_; }
  void SetAsInteger(std::int32_t value) override { value_ = static_cast<std::uint8_t>(value); }
  double AsFloat() const override { return value_; }
  // Truncated toward zero, low 8 bits; a value beyond 64 bits is ignored.
  void SetAsFloat(double value) override;
  std::string AsString() const override { return std::to_string(value_); }
  // A decimal integer, low 8 bits; an invalid text is ignored.
  void SetAsString(std::string_view text) override;

 protected:
  void CopyValueFrom(const TTypeElement& other) override;

 private:
  std::uint8_t value_;
};

class TFloatElement : public TTypeElement {
  LESTRA_CLASS(TFloatElement, TTypeElement)
  explicit TFloatElement(double value = 0) : value_(value) {}
  TType Typ() const override { return TType::_Float; }
  std::string TypeAsString() const override { return "float"; }
  // Truncated toward zero; 0 when out of the 32-bit range.
  std::int32_t AsInteger() const override;
  void SetAsInteger(std::int32_t value) override { value_ = value; }
  double AsFloat() const override { return value_; }
  void SetAsFloat(double value) override { value_ = value; }
  // " 1.50000000000000E+0000": sign position, 15 digits, "." whatever the user's separator.
  std::string AsString() const override;
  // Read with "." as decimal point; an invalid text is ignored.
  void SetAsString(std::string_view text) override;

 protected:
  void CopyValueFrom(const TTypeElement& other) override;

 private:
  double value_;
};

class TStringElement : public TTypeElement {
  LESTRA_CLASS(TStringElement, TTypeElement)
  TStringElement() = default;
  TStringElement(std::string_view name, std::string_view value);
  // An element filled by NameIsValue := text.
  static TStringElement* FromNameIsValue(std::string_view text);

  TType Typ() const override { return TType::_String; }
  std::string TypeAsString() const override { return "string"; }
  // A number (either separator) is true when not 0; other texts when "TRUE" or "ANO".
  bool AsBoolean() const override;
  void SetAsBoolean(bool value) override { value_ = value ? "TRUE" : "FALSE"; }
  // 0 when the text is not an integer.
  std::int32_t AsInteger() const override;
  void SetAsInteger(std::int32_t value) override { value_ = std::to_string(value); }
  double AsFloat() const override;
  // General float text with the user's decimal separator.
  void SetAsFloat(double value) override;
  std::string AsString() const override { return value_; }
  void SetAsString(std::string_view text) override { value_.assign(text); }
  const std::string& Value() const { return value_; }

  // Name + "=" + value.
  std::string NameIsValue() const;
  // Split at the first "=": both sides set Name and value; only a left side sets
  // the value; an empty left side changes nothing.
  void SetNameIsValue(std::string_view text);

 protected:
  void CopyValueFrom(const TTypeElement& other) override;

 private:
  std::string value_;
};

// A string element naming a path; kept as its own class for editors and models.
class TPathElement : public TStringElement {
  LESTRA_CLASS(TPathElement, TStringElement)
  using TStringElement::TStringElement;
};

class TIntegerElement : public TTypeElement {
  LESTRA_CLASS(TIntegerElement, TTypeElement)
  explicit TIntegerElement(std::int32_t value = 0) : value_(value) {}
  TType Typ() const override { return TType::_Integer; }
  std::string TypeAsString() const override { return "integer"; }
  bool AsBoolean() const override { return value_ != 0; }
  void SetAsBoolean(bool value) override { value_ = value ? 1 : 0; }
  std::uint8_t AsByte() const override { return static_cast<std::uint8_t>(value_); }
  void SetAsByte(std::uint8_t value) override { value_ = value; }
  std::int32_t AsInteger() const override { return value_; }
  void SetAsInteger(std::int32_t value) override { value_ = value; }
  double AsFloat() const override { return value_; }
  // Truncated toward zero; a value beyond the 32-bit range is ignored.
  void SetAsFloat(double value) override;
  std::string AsString() const override { return std::to_string(value_); }
  // A decimal integer; an invalid text is ignored.
  void SetAsString(std::string_view text) override;
  std::int64_t GetAsIdentity() const override { return value_; }
  void SetAsIdentity(std::int64_t value) override { value_ = static_cast<std::int32_t>(value); }

 protected:
  void CopyValueFrom(const TTypeElement& other) override;

 private:
  std::int32_t value_;
};

// Refers to an element by its identity, so a destroyed element reads as none.
class TPointerElement : public TTypeElement {
  LESTRA_CLASS(TPointerElement, TTypeElement)
  explicit TPointerElement(std::int64_t identity = 0) : identity_(identity) {}
  explicit TPointerElement(TElement* element);
  TType Typ() const override { return TType::_Pointer; }
  std::string TypeAsString() const override { return "pointer"; }
  std::int32_t AsInteger() const override { return static_cast<std::int32_t>(identity_); }
  void SetAsInteger(std::int32_t value) override { identity_ = value; }
  std::string AsString() const override { return std::to_string(identity_); }
  // The text read as an integer; an invalid text is ignored.
  void SetAsString(std::string_view text) override;
  std::int64_t GetAsIdentity() const override { return identity_; }
  void SetAsIdentity(std::int64_t identity) override { identity_ = identity; }
  // The live element with the held identity, nullptr when none.
  TElement* Target() const;

 protected:
  void CopyValueFrom(const TTypeElement& other) override;

 private:
  std::int64_t identity_;
};

}  // namespace lestra::framework
