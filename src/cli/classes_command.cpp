// `lestra classes` and `lestra properties CLASS`: the class registry and the
// published properties that conditions and scripts can name.
#include <cstdio>
#include <iostream>
#include <string>

#include "cli/command_registry.h"
#include "forest/registration.h"
#include "framework/class_registry.h"
#include "framework/errors.h"

namespace lestra::cli {
namespace {

using framework::ClassInfo;
using framework::PropertyInfo;

// A property with a getter and a setter is "read/write"; one with neither prints "none".
std::string Access(const PropertyInfo& p) {
  if (p.hasGetter && p.hasSetter) return "read/write";
  if (p.hasGetter) return "read";
  if (p.hasSetter) return "write";
  return "none";
}

// Predicate means a test decides per element whether the value is stored, shown as "when set"; the
// empty text after the switch is only reached for a mode value outside the three cases.
std::string Stored(const PropertyInfo& p) {
  switch (p.stored) {
    case framework::StoredMode::Always:
      return "yes";
    case framework::StoredMode::Never:
      return "no";
    case framework::StoredMode::Predicate:
      return "when set";
  }
  return "";
}

// The Kind column starts with the type kind's name, then adds the class name when the property has
// one and the enum type's name when it has one, so a single entry can carry both.
std::string Type(const PropertyInfo& p) {
  std::string text(framework::TypeKindName(p.kind));
  if (const ClassInfo* c = p.PropertyClass()) text += " " + std::string(c->Name());
  if (p.enumType != nullptr) text += " " + std::string(p.enumType->name);
  return text;
}

int ListClasses() {
  // Registration comes before the registry is read, so the table includes the forest classes.
  forest::RegisterForestClasses();
  auto& registry = framework::NemorClasses();
  std::printf("%-32s %5s  %-32s %s\n", "Class", "ID", "Parent", "Properties");
  for (framework::TElement* e : registry.Elements()) {
    auto* record = e->As<framework::TNemorClass>();
    // Registry elements that are not class records are skipped rather than printed.
    if (record == nullptr) continue;
    // A class with no ancestor gets "-" in the Parent column.
    std::string parent = record->AncestorClassName();
    std::printf("%-32s %5d  %-32s %d\n", record->Name().c_str(), record->ID(),
                parent.empty() ? "-" : parent.c_str(), record->PropCount());
  }
  return 0;
}

int ListProperties(const std::string& className) {
  forest::RegisterForestClasses();
  auto& registry = framework::NemorClasses();
  const ClassInfo* c = registry.FindClass(className);
  // The exact name is tried first, then with a "T" prefix, so "Entity" also finds TEntity.
  if (c == nullptr) c = registry.FindClass(std::string("T").append(className));
  if (c == nullptr) {
    // An unknown class prints the error text on standard error and the command exits with 1.
    std::cerr << framework::EClassNotFound("Nemor nenašel třídu " + className).what() << '\n';
    return 1;
  }
  std::printf("%5s  %-32s %-36s %-11s %s\n", "Index", "Property", "Kind", "Access", "Stored");
  // Index is the property's position in the class's table, so the rows come in table order.
  for (int i = 0; i < c->PropertyCount(); ++i) {
    const PropertyInfo& p = c->Property(i);
    std::printf("%5d  %-32s %-36s %-11s %s\n", i, p.name.c_str(), Type(p).c_str(),
                Access(p).c_str(), Stored(p).c_str());
  }
  return 0;
}

// Constructing this object at static initialisation adds the command to commands().
RegisterCommand classesCommand("classes", "list the registered classes (name, ID, parent, number of properties)",
                               [](CLI::App&) -> CommandAction { return [] { return ListClasses(); }; });

RegisterCommand propertiesCommand(
    "properties", "list the published properties of a class in table order",
    [](CLI::App& app) -> CommandAction {
      // The value lives in a shared_ptr because the returned action outlives this setup call:
      // parsing writes into it, and the action reads it afterwards.
      auto className = std::make_shared<std::string>();
      app.add_option("CLASS", *className, "class name, e.g. TEntity")->required();
      return [className] { return ListProperties(*className); };
    });

}  // namespace
}  // namespace lestra::cli
