/*
 * Builds the record a reflected class should have from a short table and compares it, property by
 * property, with the record the class reports. The Describe overloads turn a table row and a
 * reflected property into the same one-line text, so a mismatch shows name, kind, type, access and
 * saving together. ExpectRecordMatches seeds the expectation with the parent's reported properties
 * and lays the table over them. A table therefore lists only what its class adds or replaces, and
 * the table namespace supplies short constants for writing rows.
 */
#pragma once
// Class records held against tables written from the property tables. A table
// lists what a class adds to its parent's record, in order: new names are
// appended, a name the parent has replaces that entry in place. The parent's own
// record is checked by the parent's table, so each property is written once.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "framework/class_info.h"
#include "framework/name_compare.h"

namespace lestra::test {

enum class Access { Read, Write, ReadWrite };
enum class Saved { No, Yes, WhenSet };

struct Kind {
  framework::TypeKind kind;
  std::string_view type;  // the referenced class or the enumeration, else empty
};

struct Row {
  std::string_view name;
  Kind kind;
  Access access;
  Saved saved;
};

struct ClassTable {
  std::string_view name;
  std::vector<Row> rows;
};
// Lets gtest print a parameter as its class name instead of the raw bytes of the whole table.
inline void PrintTo(const ClassTable& table, std::ostream* out) { *out << table.name; }

namespace table {
using framework::TypeKind;
inline constexpr Kind kInteger{TypeKind::tkInteger, {}};
inline constexpr Kind kString{TypeKind::tkLString, {}};
inline constexpr Kind kFloat{TypeKind::tkFloat, {}};
inline constexpr Kind kChar{TypeKind::tkChar, {}};
// A Boolean row is an enumeration kind that carries the type name "Boolean", so it only matches a
// property whose enumeration has that name.
inline constexpr Kind kBoolean{TypeKind::tkEnumeration, "Boolean"};
// Enum and Ref carry the enumeration or class name that Describe prints after the kind.
constexpr Kind Enum(std::string_view name) { return {TypeKind::tkEnumeration, name}; }
constexpr Kind Ref(std::string_view className) { return {TypeKind::tkClass, className}; }
inline constexpr Access kR = Access::Read;
inline constexpr Access kW = Access::Write;
inline constexpr Access kRW = Access::ReadWrite;
inline constexpr Saved kNo = Saved::No;
inline constexpr Saved kYes = Saved::Yes;
inline constexpr Saved kWhenSet = Saved::WhenSet;
}  // namespace table

// One line per property: "Name tkKind [type] access saved".
inline std::string Describe(std::string_view name, framework::TypeKind kind, std::string_view type,
                            Access access, Saved saved) {
  // Example: a row for Name with no type, ReadWrite and WhenSet gives "Name", the kind's name,
  // then " read/write saved when set"; the type is printed only when present.
  std::string text(name);
  text += " ";
  text += framework::TypeKindName(kind);
  if (!type.empty()) text.append(" ").append(type);
  text += access == Access::Read ? " read" : access == Access::Write ? " write" : " read/write";
  text += saved == Saved::No ? " not saved" : saved == Saved::Yes ? " saved" : " saved when set";
  return text;
}

inline std::string Describe(const framework::PropertyInfo& p) {
  std::string_view type;
  // When a property has both a referenced class and an enumeration, the enumeration name is used
  // because it is assigned second.
  if (const framework::ClassInfo* c = p.PropertyClass()) type = c->Name();
  if (p.enumType != nullptr) type = p.enumType->name;
  // A property with neither a getter nor a setter falls through to the write-only description.
  Access access = p.hasGetter && p.hasSetter ? Access::ReadWrite
                  : p.hasGetter              ? Access::Read
                                             : Access::Write;
  // Every stored mode other than Always and Never is described as saved when set.
  Saved saved = p.stored == framework::StoredMode::Always   ? Saved::Yes
                : p.stored == framework::StoredMode::Never ? Saved::No
                                                          : Saved::WhenSet;
  return Describe(p.name, p.kind, type, access, saved);
}

inline std::string Describe(const Row& row) {
  return Describe(row.name, row.kind.kind, row.kind.type, row.access, row.saved);
}

// Example: a parent with ID and Name and a table with rows Name and Text give the expectation ID
// (the parent's own), Name (from the row), then Text appended. The class's own reported properties
// are then compared to that in order.
inline void ExpectRecordMatches(const framework::ClassInfo& c, const ClassTable& table) {
  std::vector<std::string> names;
  std::vector<std::string> expected;
  if (const framework::ClassInfo* parent = c.Parent())
    for (const framework::PropertyInfo& p : parent->Properties()) {
      names.push_back(p.name);
      expected.push_back(Describe(p));
    }
  for (const Row& row : table.rows) {
    std::size_t i = 0;
    while (i < names.size() && !framework::SameAsciiIgnoringCase(names[i], row.name)) ++i;
    if (i == names.size()) {
      names.emplace_back(row.name);
      expected.push_back(Describe(row));
    } else {
      expected[i] = Describe(row);
    }
  }
  std::vector<std::string> actual;
  for (const framework::PropertyInfo& p : c.Properties()) actual.push_back(Describe(p));
  // The loop runs to the longer list and prints "(none)" for the side that ran out, so a missing
  // or extra property fails at its index instead of passing unseen.
  for (std::size_t i = 0; i < std::max(actual.size(), expected.size()); ++i)
    EXPECT_EQ(i < actual.size() ? actual[i] : "(none)", i < expected.size() ? expected[i] : "(none)")
        << c.Name() << " property " << i;
}

}  // namespace lestra::test
