#pragma once
// Published properties read and written as text, by name or by table index.
// Readers and writers that touch one property per row resolve its index once
// (PropertyIndex) and use the index forms afterwards.
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/class_info.h"

namespace lestra::framework {

class TElement;

int PropertyCount(const TElement* object);
// Empty when the index is out of range.
std::string PropertyNameAt(const TElement* object, int index);
// Index of the property named so ignoring ASCII case, -1 when none.
int PropertyIndex(const TElement* object, std::string_view name);

// Empty text for a missing object, name or property; never throws.
std::string GetPropertyValueText(TElement* object, std::string_view name);
std::string GetPropertyValueTextAt(TElement* object, int index);
std::string PropertyText(TElement& object, const PropertyInfo& property);

// false when there is no such property; otherwise the assignment is attempted
// (a failure is reported to the user and leaves the old value) and true returned.
bool SetPropertyValueText(TElement* object, std::string_view name, std::string_view text);
bool SetPropertyValueTextAt(TElement* object, int index, std::string_view text);
void AssignPropertyText(TElement& object, const PropertyInfo& property, std::string_view text);

// The element held by a class-typed property with a getter, else nullptr.
TElement* GetElementProperty(TElement* object, std::string_view name);
// Assigns when the property is class-typed and has a setter.
bool SetObjectProperty(TElement* object, std::string_view name, TElement* value);

// A new object of the same class with the stored property values copied (not
// through text); children are not copied.
TElement* CloneByProperties(TElement* object);

// The leading integer of a text: blanks skipped, optional sign, decimal digits
// or "$" and hexadecimal digits, stopping at the first other character ("12,5"
// gives 12, "abc" and "" give 0).
std::int32_t LeadingInteger(std::string_view text);

}  // namespace lestra::framework
