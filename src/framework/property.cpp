/*
 * Reads and writes published properties as text through the class's PropertyInfo table.
 * PropertyText picks a rendering from the property's value class and type kind. AssignPropertyText
 * parses by type kind and calls the setter. The name and index entry points check the object, name
 * or index and then delegate to these two. Getter exceptions become fixed error texts or empty
 * text, and assignment failures are shown through the UI error port instead of propagating.
 * CloneByProperties copies values straight from getter to setter, and LeadingInteger is a lenient
 * integer reader that never fails.
 */
#include "framework/property.h"

#include <charconv>
#include <exception>

#include "framework/element.h"
#include "framework/identity.h"
#include "framework/number_text.h"
#include "platform/codepage.h"
#include "platform/ui_port.h"

namespace lestra::framework {
namespace {

// The widest int64, "-9223372036854775808", takes 20 characters, so the 24-byte buffer always
// holds the result and to_chars does not run out of room.
std::string DecimalText(std::int64_t value) {
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// UTF-8 form of a character code.
std::string CharacterText(std::uint32_t code) {
  std::string s;
  platform::appendUtf8(s, static_cast<char32_t>(code));
  return s;
}

// Accepts only a whole decimal int64. Leading blanks and one '+' are removed first because
// from_chars does not take them. Any trailing character fails: " 12" gives 12, while "12x" and ""
// give false.
bool WholeInt64(std::string_view text, std::int64_t& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Thrown inside AssignPropertyText only to reach its catch, so a malformed set or method text is
// reported and the setter is never called.
class AssignmentFailed : public std::exception {
 public:
  const char* what() const noexcept override { return "invalid property text"; }
};

}  // namespace

// A null object has 0 properties, so the index forms below reject every index for it.
int PropertyCount(const TElement* object) {
  return object ? object->ClassType().PropertyCount() : 0;
}

std::string PropertyNameAt(const TElement* object, int index) {
  if (object == nullptr || index < 0 || index >= PropertyCount(object)) return {};
  return object->ClassType().Property(index).name;
}

int PropertyIndex(const TElement* object, std::string_view name) {
  return object ? object->ClassType().PropertyIndex(name) : -1;
}

// Returns empty text when there is no getter. Getter exceptions turn into "Err Ord Value" or "Err
// Value" for ordinals, floats and strings, and into empty text for objects and methods.
std::string PropertyText(TElement& object, const PropertyInfo& p) {
  if (!p.hasGetter) return {};
  switch (p.value) {
    case ValueClass::Ordinal: {
      std::int32_t ordinal;
      try {
        ordinal = p.get.ordinal(object);
      } catch (...) {
        return "Err Ord Value";
      }
      switch (p.kind) {
        case TypeKind::tkInteger:
          return DecimalText(ordinal);
        case TypeKind::tkChar:
          return CharacterText(static_cast<std::uint32_t>(ordinal));
        case TypeKind::tkEnumeration:
          // Without enumeration type information the ordinal is written as a number, which the
          // tkEnumeration case of AssignPropertyText reads back as an ordinal.
          return p.enumType ? std::string(p.enumType->IdentifierOf(ordinal)) : DecimalText(ordinal);
        case TypeKind::tkSet:
          // Printed unsigned, so a mask with the top bit set stays positive: ordinal -1 gives
          // "4294967295".
          return DecimalText(static_cast<std::uint32_t>(ordinal));
        default:
          return {};  // wide character
      }
    }
    case ValueClass::Float:
      try {
        return FloatToText(p.get.floating(object));
      } catch (...) {
        return "Err Value";
      }
    case ValueClass::String:
      if (p.kind != TypeKind::tkString && p.kind != TypeKind::tkLString) return {};
      try {
        return p.get.string(object);
      } catch (...) {
        return "Err Value";
      }
    case ValueClass::Object:
      try {
        // The element's identity number, which the tkClass case of AssignPropertyText turns back
        // into an element through ElementByIdentity.
        return DecimalText(ElementIdentity(p.get.object(object)));
      } catch (...) {
        return {};
      }
    case ValueClass::Method:
      try {
        MethodValue m = p.get.method(object);
        // Written as "code;data", for example "12;34", the form the tkMethod case of
        // AssignPropertyText parses.
        return DecimalText(m.code) + ";" + DecimalText(m.data);
      } catch (...) {
        return {};
      }
    default:
      return {};
  }
}

std::string GetPropertyValueText(TElement* object, std::string_view name) {
  if (object == nullptr || name.empty()) return {};
  const PropertyInfo* p = object->ClassType().FindProperty(name);
  return p ? PropertyText(*object, *p) : std::string();
}

std::string GetPropertyValueTextAt(TElement* object, int index) {
  if (object == nullptr || index < 0 || index >= PropertyCount(object)) return {};
  return PropertyText(*object, object->ClassType().Property(index));
}

// Dispatches on the type kind, not the value class. A property without a setter is skipped
// silently, and the kinds under default are ignored without any report.
void AssignPropertyText(TElement& object, const PropertyInfo& p, std::string_view text) {
  if (!p.hasSetter) return;
  try {
    switch (p.kind) {
      case TypeKind::tkInteger:
        // Non-integer text sets 0 rather than failing.
        p.set.ordinal(object, IntegerTextOrZero(text));
        break;
      case TypeKind::tkEnumeration: {
        std::int32_t ordinal;
        // Numeric text is taken as the ordinal directly. Otherwise the identifier is looked up,
        // and with no enumeration type -1 is passed to the setter.
        if (!TryParseIntegerText(text, ordinal))
          ordinal = p.enumType ? p.enumType->OrdinalOf(text) : -1;
        p.set.ordinal(object, ordinal);
        break;
      }
      case TypeKind::tkSet: {
        std::int32_t mask;
        if (!TryParseIntegerText(text, mask)) throw AssignmentFailed();
        p.set.ordinal(object, mask);
        break;
      }
      case TypeKind::tkFloat:
        // Empty text sets 0.0 without parsing.
        p.set.floating(object, text.empty() ? 0.0 : ParseFloatText(text));
        break;
      case TypeKind::tkString:
      case TypeKind::tkLString:
        p.set.string(object, std::string(text));
        break;
      case TypeKind::tkClass: {
        std::int64_t identity = 0;
        // Text that is not a whole identity number assigns nullptr, which clears the reference
        // instead of reporting an error.
        TElement* target = WholeInt64(text, identity) ? ElementByIdentity(identity) : nullptr;
        p.set.object(object, target);
        break;
      }
      case TypeKind::tkMethod: {
        auto semicolon = text.find(';');
        MethodValue m;
        // Both halves around the first ';' must be whole int64 numbers: "12;34" sets code 12 and
        // data 34, while "12" and "12;x" are reported as failures.
        if (semicolon == std::string_view::npos || !WholeInt64(text.substr(0, semicolon), m.code) ||
            !WholeInt64(text.substr(semicolon + 1), m.data))
          throw AssignmentFailed();
        p.set.method(object, m);
        break;
      }
      default:
        break;  // characters, wide strings, variants, 64-bit integers: not from text
    }
  } catch (...) {
    // Catches exceptions from parsing and from the setter alike. Nothing is rethrown, so
    // SetPropertyValueText and SetPropertyValueTextAt still return true.
    platform::ui().error("Error filling property " + p.name + " by string " + std::string(text));
  }
}

bool SetPropertyValueText(TElement* object, std::string_view name, std::string_view text) {
  if (object == nullptr) return false;
  const PropertyInfo* p = object->ClassType().FindProperty(name);
  if (p == nullptr) return false;
  AssignPropertyText(*object, *p, text);
  return true;
}

bool SetPropertyValueTextAt(TElement* object, int index, std::string_view text) {
  if (object == nullptr || index < 0 || index >= PropertyCount(object)) return false;
  AssignPropertyText(*object, object->ClassType().Property(index), text);
  return true;
}

TElement* GetElementProperty(TElement* object, std::string_view name) {
  if (object == nullptr) return nullptr;
  const PropertyInfo* p = object->ClassType().FindProperty(name);
  if (p == nullptr || p->kind != TypeKind::tkClass || !p->hasGetter) return nullptr;
  try {
    // A throwing getter yields nullptr, the same as a missing or non-class property.
    return p->get.object(*object);
  } catch (...) {
    return nullptr;
  }
}

bool SetObjectProperty(TElement* object, std::string_view name, TElement* value) {
  if (object == nullptr) return false;
  const PropertyInfo* p = object->ClassType().FindProperty(name);
  if (p == nullptr || p->kind != TypeKind::tkClass || !p->hasSetter) return false;
  // Unlike AssignPropertyText, an exception from the setter is not caught here and reaches the
  // caller.
  p->set.object(*object, value);
  return true;
}

TElement* CloneByProperties(TElement* object) {
  if (object == nullptr) return nullptr;
  const ClassInfo& c = object->ClassType();
  TElement* copy = c.Create();
  if (copy == nullptr) return nullptr;
  for (const PropertyInfo& p : c.Properties()) {
    // A property without both accessors cannot be copied whatever it declares.
    if (!p.hasGetter || !p.hasSetter || !p.IsStoredOn(*object)) continue;
    switch (p.value) {
      case ValueClass::Ordinal:
        p.set.ordinal(*copy, p.get.ordinal(*object));
        break;
      case ValueClass::Float:
        p.set.floating(*copy, p.get.floating(*object));
        break;
      case ValueClass::String:
        p.set.string(*copy, p.get.string(*object));
        break;
      case ValueClass::Object:
        // The copy refers to the same element as the original, and getter or setter exceptions in
        // this loop are not caught.
        p.set.object(*copy, p.get.object(*object));
        break;
      case ValueClass::Int64:
        p.set.int64(*copy, p.get.int64(*object));
        break;
      case ValueClass::Method:
        p.set.method(*copy, p.get.method(*object));
        break;
      case ValueClass::None:
        break;
    }
  }
  return copy;
}

// The sign comes before '$': "-$10" gives -16 and "$1F" gives 31. A lone sign or "$" gives 0.
std::int32_t LeadingInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::uint32_t value = 0;
  if (i < text.size() && text[i] == '$') {
    for (++i; i < text.size(); ++i) {
      char ch = text[i];
      int digit = (ch >= '0' && ch <= '9')   ? ch - '0'
                  : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                  : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                             : -1;
      if (digit < 0) break;
      value = value * 16 + static_cast<std::uint32_t>(digit);
    }
  } else {
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
      value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
  }
  // Wraps like a 32-bit register on overflow.
  return static_cast<std::int32_t>(negative ? 0u - value : value);
}

}  // namespace lestra::framework
