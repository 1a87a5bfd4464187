/*
 * Prints element trees depth-first: one line per element with its class and, when stored, its
 * name, then each read/write property whose text differs from the text of a freshly created
 * element of the same class. defaults_ caches one such element per class, created on first need
 * and deleted by the destructor. shown_ records the elements printed within the current tree, so
 * an element met again prints only a marker line. Element clears that set around each tree, Print
 * recurses into an entity's children, and Value turns each property into text that can be both
 * printed and compared.
 */
#include "cli/element_dump.h"

#include <cstdio>
#include <exception>

#include "framework/property.h"

namespace lestra::cli {

using framework::ClassInfo;
using framework::PropertyInfo;
using framework::TElement;
using framework::TypeKind;

ElementDumper::ElementDumper(std::function<std::string(const TElement*)> classOf)
    : classOf_(std::move(classOf)) {}

ElementDumper::~ElementDumper() {
  // Entries for classes whose Create failed hold null, and deleting a null pointer does nothing.
  for (auto& [c, e] : defaults_) delete e;
}

void ElementDumper::Element(TElement* e, int depth) {
  // Clearing both before and after the tree keeps addresses of freed elements from an earlier call
  // from being mistaken for elements already shown.
  shown_.clear();
  Print(e, depth);
  shown_.clear();
}

void ElementDumper::Print(TElement* e, int depth) {
  std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
  std::string line = indent + ClassOf(e);
  if (e->IsNameStored()) line += " \"" + e->Name() + "\"";
  // A failed insert means the element was printed earlier in this tree; only the marker line
  // appears, with no properties and no children, which also stops endless recursion through a
  // cycle of children.
  if (!shown_.insert(e).second) {
    std::printf("%s (shown above)\n", line.c_str());
    return;
  }
  std::printf("%s\n", line.c_str());
  TElement* blank = Default(e->ClassType());
  const ClassInfo& c = e->ClassType();
  for (int i = 0; i < c.PropertyCount(); ++i) {
    const PropertyInfo& p = c.Property(i);
    // Write-only and read-only properties are left out, and Name is left out because it is already
    // on the header line.
    if (!p.hasGetter || !p.hasSetter || p.name == "Name") continue;
    // When the stored test or the getter throws, that property is skipped and the rest are still
    // printed.
    try {
      if (!p.IsStoredOn(*e)) continue;
      std::string value = Value(*e, p);
      // Values are compared as text: a value equal to the fresh element's value is omitted.
      // Without a fresh element, only empty text is omitted (line below).
      if (blank != nullptr && Value(*blank, p) == value) continue;
      if (blank == nullptr && value.empty()) continue;
      // A class-valued property prints as "Data -> TLHC ..."; all other kinds print as "name =
      // value".
      const char* is = p.kind == TypeKind::tkClass ? " " : " = ";  // "Data -> TLHC ..."
      std::printf("%s  %s%s%s\n", indent.c_str(), p.name.c_str(), is, value.c_str());
    } catch (const std::exception&) {
    }
  }
  if (auto* entity = e->As<framework::TEntity>())
    for (TElement* child : entity->Elements())
      if (child != nullptr) Print(child, depth + 1);
}

std::string ElementDumper::ClassOf(TElement* e) const {
  // A classOf_ function that returns an empty name falls back to the element's own class name.
  if (classOf_) {
    std::string name = classOf_(e);
    if (!name.empty()) return name;
  }
  return std::string(e->ClassName());
}

std::string ElementDumper::Value(TElement& e, const PropertyInfo& p) {
  switch (p.kind) {
    case TypeKind::tkClass: {
      // A referenced element is named, not expanded; a null reference gives empty text.
      TElement* target = p.get.object(e);
      if (target == nullptr) return {};
      std::string text = "-> " + ClassOf(target);
      if (target->IsNameStored()) text += " \"" + target->Name() + "\"";
      return text;
    }
    case TypeKind::tkString:
    case TypeKind::tkLString:
      // Strings are quoted, so an empty string prints as "" and differs from the empty text of a
      // kind that is not shown.
      return std::string(1, '"').append(p.get.string(e)).append(1, '"');
    case TypeKind::tkInteger:
    case TypeKind::tkChar:
    case TypeKind::tkEnumeration:
    case TypeKind::tkFloat:
    case TypeKind::tkSet:
      return framework::PropertyText(e, p);
    default:
      return {};  // kinds that model files do not hold
  }
}

// A new element of the class: what a property holds when nothing was set.
TElement* ElementDumper::Default(const ClassInfo& c) {
  // A cached null is also returned, so a class whose Create throws is tried only once per dumper.
  auto it = defaults_.find(&c);
  if (it != defaults_.end()) return it->second;
  TElement* e = nullptr;
  try {
    e = c.Create();
  } catch (const std::exception&) {
  }
  defaults_[&c] = e;
  return e;
}

}  // namespace lestra::cli
