/*
 * Stores each property as a child value element named after the property and reads or writes it
 * through that element's AsString, AsInteger or AsBoolean property. Getters on a missing name
 * return empty text, 0 or false without adding anything. Setters reuse an existing child of that
 * name whatever its kind, and otherwise create one of the value class matching the setter.
 */
#include "framework/dynamic_properties.h"

#include "framework/class_registry.h"

namespace lestra::framework {

// Values are read and written through the value elements' As... properties.
namespace {
constexpr std::string_view kAsString = "AsString";
constexpr std::string_view kAsInteger = "AsInteger";
constexpr std::string_view kAsBoolean = "AsBoolean";
}  // namespace

LESTRA_PROPERTIES(TProperties) {}
LESTRA_PROPERTIES(TDynamicProperties) {}

// The class is looked up in the registry by name on every call, so a subclass may override this to
// store values in other element classes.
const ClassInfo* TDynamicProperties::ValueClass(ValueKind kind) {
  switch (kind) {
    case ValueKind::String:
      return NemorClasses().FindClass("TStringElement");
    case ValueKind::Integer:
      return NemorClasses().FindClass("TIntegerElement");
    case ValueKind::Boolean:
      return NemorClasses().FindClass("TBooleanElement");
  }
  // Reached only for a value outside the enumeration.
  return nullptr;
}

TElement* TDynamicProperties::NewValue(std::string_view name, ValueKind kind) {
  const ClassInfo* c = ValueClass(kind);
  // An unregistered value class or a failed Create gives nullptr, and the calling setter then
  // silently stores nothing.
  TElement* value = c ? c->Create() : nullptr;
  if (value == nullptr) return nullptr;
  value->SetName(name);
  SetNextElement(value);
  return value;
}

bool TDynamicProperties::HasProperty(std::string_view name) {
  return FindElementByName(name) != nullptr;
}

std::string TDynamicProperties::GetPropertyText(std::string_view name) {
  TElement* value = FindElementByName(name);
  return value ? value->GetPropertyText(kAsString) : std::string();
}

void TDynamicProperties::SetPropertyText(std::string_view name, std::string_view text) {
  TElement* value = FindElementByName(name);
  // A child of another kind is written through its own AsString; for example, SetPropertyText on a
  // name first set with SetPropertyInteger updates that integer element.
  if (value == nullptr) value = NewValue(name, ValueKind::String);
  if (value != nullptr) value->SetPropertyText(kAsString, text);
}

std::int32_t TDynamicProperties::GetPropertyInteger(std::string_view name) {
  TElement* value = FindElementByName(name);
  return value ? value->GetPropertyInteger(kAsInteger) : 0;
}

void TDynamicProperties::SetPropertyInteger(std::string_view name, std::int32_t number) {
  TElement* value = FindElementByName(name);
  // SetPropertyInteger("N", 5) on a bag without N adds a TIntegerElement named N and sets its
  // AsInteger to 5.
  if (value == nullptr) value = NewValue(name, ValueKind::Integer);
  if (value != nullptr) value->SetPropertyInteger(kAsInteger, number);
}

bool TDynamicProperties::GetPropertyBoolean(std::string_view name) {
  TElement* value = FindElementByName(name);
  return value ? value->GetPropertyBoolean(kAsBoolean) : false;
}

void TDynamicProperties::SetPropertyBoolean(std::string_view name, bool flag) {
  TElement* value = FindElementByName(name);
  if (value == nullptr) value = NewValue(name, ValueKind::Boolean);
  if (value != nullptr) value->SetPropertyBoolean(kAsBoolean, flag);
}

}  // namespace lestra::framework
