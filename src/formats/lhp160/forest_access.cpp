/*
 * Resolves a fixed list of property names against each element class the converter meets, and
 * writes values through what it finds. Each class gets one cached entry, made on first use, that
 * holds the found property for every name by list position and a reported flag per name. The Set
 * overloads go through Target, which passes on only a writable property and reports the others
 * once. They then go through Guarded, which uses a typed setter when the value kind matches and
 * text assignment otherwise. ChildSet finds or makes a named set child under an entity.
 */
#include "formats/lhp160/forest_access.h"

#include <exception>

#include "forest/lesni_mnozina.h"
#include "framework/class_registry.h"
#include "framework/name_compare.h"
#include "framework/number_text.h"
#include "framework/property.h"
#include "platform/ui_port.h"

namespace lestra::formats::lhp160 {

using framework::PropertyInfo;
using framework::TElement;
using framework::ValueClass;

PropertyAccess::PropertyAccess(std::vector<std::string> names) : names_(std::move(names)) {}

// Consecutive calls for the same class take the cached entry at last_ without a search. An unknown
// class is resolved for every name at once, with FindProperty's nullptr standing for an absent
// property.
PropertyAccess::Resolved& PropertyAccess::For(const framework::ClassInfo& c) {
  if (last_ < classes_.size() && classes_[last_].cls == &c) return classes_[last_];
  for (std::size_t i = 0; i < classes_.size(); ++i)
    if (classes_[i].cls == &c) return classes_[last_ = i];
  Resolved r;
  r.cls = &c;
  // The property index that callers pass is a position in names_, so it picks the same name in
  // every class.
  for (const std::string& name : names_) r.properties.push_back(c.FindProperty(name));
  r.reported.assign(names_.size(), false);
  classes_.push_back(std::move(r));
  last_ = classes_.size() - 1;
  return classes_.back();
}

const PropertyInfo* PropertyAccess::Target(TElement& e, int property) {
  const PropertyInfo* p = For(e.ClassType()).properties[static_cast<std::size_t>(property)];
  if (p != nullptr && p->hasSetter) return p;
  ReportMissing(e, property, p != nullptr);
  return nullptr;
}

// The flag is kept per class, so another class that lacks the same property is still reported
// once.
void PropertyAccess::ReportMissing(TElement& e, int property, bool exists) {
  Resolved& r = For(e.ClassType());
  const auto i = static_cast<std::size_t>(property);
  if (r.reported[i]) return;
  r.reported[i] = true;
  const std::string cls(e.ClassName());
  platform::ui().message(exists ? "Vlastnost \"" + names_[i] + "\" třídy " + cls +
                                      " nelze zapsat; z věty LHP 160 se nenačte."
                                : "Třída " + cls + " nemá vlastnost \"" + names_[i] +
                                      "\"; z věty LHP 160 se nenačte.");
}

TElement* PropertyAccess::Object(TElement& e, int property) {
  const PropertyInfo* p = For(e.ClassType()).properties[static_cast<std::size_t>(property)];
  // A property that exists but is not an object, or has no getter, gets the not-published message,
  // because false is passed here.
  if (p != nullptr && p->value == ValueClass::Object && p->hasGetter) return p->get.object(e);
  ReportMissing(e, property, false);
  return nullptr;
}

bool PropertyAccess::Writable(TElement& e, int property) {
  const PropertyInfo* p = For(e.ClassType()).properties[static_cast<std::size_t>(property)];
  return p != nullptr && p->hasSetter;
}

// With a writer, the value pointer is handed to it; without one, AssignPropertyText parses the
// text. A std::exception from either is shown and the value is left out; other exceptions
// propagate.
void PropertyAccess::Guarded(TElement& e, const PropertyInfo& p, std::string_view text,
                             void (*write)(TElement&, const PropertyInfo&, const void*),
                             const void* value) {
  try {
    if (write != nullptr)
      write(e, p, value);
    else
      framework::AssignPropertyText(e, p, text);
  } catch (const std::exception& ex) {
    platform::ui().message(ex.what());
  }
}

void PropertyAccess::Set(TElement& e, int property, std::int32_t value) {
  const PropertyInfo* p = Target(e, property);
  if (p == nullptr) return;
  // An int goes straight into an integer ordinal or a float property; any other kind gets its
  // decimal text, e.g. 12 as "12".
  if (p->value == ValueClass::Ordinal && p->kind == framework::TypeKind::tkInteger)
    return Guarded(e, *p, {}, [](TElement& t, const PropertyInfo& q, const void* v) {
      q.set.ordinal(t, *static_cast<const std::int32_t*>(v));
    }, &value);
  if (p->value == ValueClass::Float)
    return Guarded(e, *p, {}, [](TElement& t, const PropertyInfo& q, const void* v) {
      q.set.floating(t, static_cast<double>(*static_cast<const std::int32_t*>(v)));
    }, &value);
  Guarded(e, *p, std::to_string(value), nullptr, nullptr);
}

void PropertyAccess::Set(TElement& e, int property, double value) {
  const PropertyInfo* p = Target(e, property);
  if (p == nullptr) return;
  if (p->value == ValueClass::Float)
    return Guarded(e, *p, {}, [](TElement& t, const PropertyInfo& q, const void* v) {
      q.set.floating(t, *static_cast<const double*>(v));
    }, &value);
  Guarded(e, *p, framework::FloatToText(value), nullptr, nullptr);
}

void PropertyAccess::Set(TElement& e, int property, std::string_view value) {
  const PropertyInfo* p = Target(e, property);
  if (p == nullptr) return;
  // The setter takes a std::string, so the view is copied; the copy outlives the Guarded call that
  // points at it.
  if (p->value == ValueClass::String) {
    const std::string text(value);
    return Guarded(e, *p, {}, [](TElement& t, const PropertyInfo& q, const void* v) {
      q.set.string(t, *static_cast<const std::string*>(v));
    }, &text);
  }
  Guarded(e, *p, value, nullptr, nullptr);
}

// Unlike the writers, nothing is reported here, and a getter that throws also gives empty text.
std::string PropertyAccess::Text(TElement& e, int property) {
  const PropertyInfo* p = For(e.ClassType()).properties[static_cast<std::size_t>(property)];
  if (p == nullptr || !p->hasGetter) return {};
  try {
    return framework::PropertyText(e, *p);
  } catch (const std::exception&) {
    return {};
  }
}

bool PropertyAccess::ClassAvailable(std::string_view className, std::string_view leftOut) {
  if (framework::NemorClasses().FindClass(className) != nullptr) return true;
  // emplace returns false for a name already met, so each missing class is told only once.
  if (missingClasses_.emplace(className).second)
    platform::ui().message("Třída " + std::string(className) + " není k dispozici; " +
                           std::string(leftOut) + " se z věty LHP 160 nenačtou.");
  return false;
}

forest::TLesniMnozina* PropertyAccess::ChildSet(TElement& owner, std::string_view name, std::string_view setClass) {
  auto* entity = owner.As<framework::TEntity>();
  if (entity == nullptr) return nullptr;
  // The first case-insensitive name match that is a set wins; a same-named child of another kind
  // is passed over.
  for (TElement* child : entity->Elements())
    if (child != nullptr && framework::SameTextIgnoringCase(child->Name(), name))
      if (auto* set = child->As<forest::TLesniMnozina>()) return set;
  const framework::ClassInfo* c = framework::NemorClasses().FindClass(setClass);
  if (c == nullptr) {
    ClassAvailable(setClass, "jejich členové");
    return nullptr;
  }
  TElement* created = c->Create();
  auto* set = created != nullptr ? created->As<forest::TLesniMnozina>() : nullptr;
  // A registered class whose instance is not a set is deleted here and gives nullptr without a
  // message.
  if (set == nullptr) {
    delete created;
    return nullptr;
  }
  // The set is added with a qualified call, which is not virtual, so an override of SetNextElement
  // in the owner's class is not run.
  set->SetName(std::string(name));
  // The plain add, as the owner's own first use of the set would do it.
  entity->TEntity::SetNextElement(set);
  return set;
}

}  // namespace lestra::formats::lhp160
