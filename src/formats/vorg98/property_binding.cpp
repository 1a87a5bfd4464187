/*
 * Binds each column rule's property name to the class registry's record once. BoundProperty parses
 * a path: a leading "^" looks the property up on the owner class given by ownerClassOf, and a
 * dotted path names a child element and looks it up on class "T" plus that name. A failed lookup
 * leaves info_ null and stores the reason in why_. Its accessors reach the holding element and
 * then convert between text, integer and floating values through the record's getters and setters.
 * Bindings builds one BoundTable per allRules() entry in order, and operator[] indexes them by the
 * Mapping value.
 */
#include "formats/vorg98/property_binding.h"

#include <cmath>

#include "framework/class_registry.h"
#include "framework/name_compare.h"
#include "framework/property.h"

namespace lestra::formats::vorg98 {

namespace fw = framework;

std::string_view ownerClassOf(Mapping m) {
  switch (m) {
    case Mapping::NavrhZalesneni:
    case Mapping::NavrhDrevinaTV:
    // Only these three mappings have an owner class; every other mapping gives an empty name.
    case Mapping::NavrhDrevinaTO: return "TEtaz";
    default: return {};
  }
}

BoundProperty::BoundProperty(std::string_view className, std::string_view property,
                             std::string_view ownerClassName) {
  std::string cls(className);
  std::string prop(property);
  // For example, "^ZAL_DRUH" sets owner_ and the name ZAL_DRUH, and the class becomes the owner
  // class.
  if (!prop.empty() && prop.front() == '^') {
    owner_ = true;
    prop.erase(0, 1);
    cls = std::string(ownerClassName);
    ownerClass_ = fw::NemorClasses().FindClass(cls);
  } else if (auto dot = prop.find('.'); dot != std::string::npos) {
    child_ = prop.substr(0, dot);
    prop.erase(0, dot + 1);
    // A child set is named after its class without the leading "T" and with "MN".
    cls = "T" + child_;
  }
  name_ = prop;
  const fw::ClassInfo* c = fw::NemorClasses().FindClass(cls);
  if (c == nullptr) {
    why_ = cls + " (třída není registrována)";
    return;
  }
  const fw::PropertyInfo* p = c->FindProperty(prop);
  if (p == nullptr) {
    why_ = cls + "." + prop;
    return;
  }
  info_ = p;
}

fw::TElement* BoundProperty::holder(fw::TElement& e) const {
  // On the owner, it finds the nearest ancestor of the owner class. On a child, it finds the first
  // child of a TEntity whose name matches child_ ignoring case.
  if (owner_) return ownerClass_ ? e.FindUpByClass(*ownerClass_) : nullptr;
  if (child_.empty()) return &e;
  auto* entity = e.As<fw::TEntity>();
  if (entity == nullptr) return nullptr;
  for (fw::TElement* child : entity->Elements())
    if (child != nullptr && fw::SameTextIgnoringCase(child->Name(), child_)) return child;
  return nullptr;
}

std::string BoundProperty::text(fw::TElement& e) const {
  // An unbound property or a missing holder reads as an empty string.
  fw::TElement* h = info_ ? holder(e) : nullptr;
  return h ? fw::PropertyText(*h, *info_) : std::string();
}

void BoundProperty::setText(fw::TElement& e, std::string_view text) const {
  if (fw::TElement* h = info_ ? holder(e) : nullptr) fw::AssignPropertyText(*h, *info_, text);
}

std::int64_t BoundProperty::integer(fw::TElement& e) const {
  fw::TElement* h = info_ ? holder(e) : nullptr;
  if (h == nullptr || !info_->hasGetter) return 0;
  // An enumeration (a flag) answers its ordinal, not the digits of its name.
  if (info_->kind == fw::TypeKind::tkInteger || info_->kind == fw::TypeKind::tkEnumeration)
    return info_->get.ordinal(*h);
  if (info_->kind == fw::TypeKind::tkInt64) return info_->get.int64(*h);
  // Floats are rounded half away from zero, so 2.5 gives 3 and -2.5 gives -3. Other kinds use the
  // leading integer of their text.
  if (info_->value == fw::ValueClass::Float) return std::llround(info_->get.floating(*h));
  return fw::LeadingInteger(fw::PropertyText(*h, *info_));
}

void BoundProperty::setInteger(fw::TElement& e, std::int64_t v) const {
  fw::TElement* h = info_ ? holder(e) : nullptr;
  if (h == nullptr || !info_->hasSetter) return;
  // Only tkInteger uses the ordinal setter here, with the value narrowed to 32 bits. Enumerations
  // fall through to the text assignment.
  if (info_->kind == fw::TypeKind::tkInteger) return info_->set.ordinal(*h, static_cast<std::int32_t>(v));
  if (info_->kind == fw::TypeKind::tkInt64) return info_->set.int64(*h, v);
  if (info_->value == fw::ValueClass::Float) return info_->set.floating(*h, static_cast<double>(v));
  fw::AssignPropertyText(*h, *info_, std::to_string(v));
}

double BoundProperty::number(fw::TElement& e) const {
  fw::TElement* h = info_ ? holder(e) : nullptr;
  if (h == nullptr || !info_->hasGetter) return 0;
  if (info_->value == fw::ValueClass::Float) return info_->get.floating(*h);
  // A non-float property goes through integer(), which resolves the holder again.
  return static_cast<double>(integer(e));
}

void BoundProperty::setNumber(fw::TElement& e, double v) const {
  fw::TElement* h = info_ ? holder(e) : nullptr;
  if (h == nullptr || !info_->hasSetter) return;
  if (info_->value == fw::ValueClass::Float) return info_->set.floating(*h, v);
  // A non-float property gets the rounded value, so 3.6 is set as 4.
  setInteger(e, std::llround(v));
}

Bindings::Bindings() {
  for (const TableRules& t : allRules()) {
    BoundTable b;
    b.rules = &t;
    b.classRegistered = fw::NemorClasses().FindClass(t.className) != nullptr;
    for (const ColumnRule& r : t.columns) {
      BoundProperty p(t.className, r.property, ownerClassOf(t.mapping));
      // An unbound column is named in missing_ but still added, so columns stays aligned with the
      // table's rules.
      if (!p.bound())
        missing_.push_back(p.why() + " (" + std::string(t.file) + ": " + std::string(r.column) + ")");
      b.columns.push_back({&r, std::move(p)});
    }
    for (const ColourRule& r : t.colours) {
      BoundColour c{&r, std::string(r.property), false, nullptr};
      // A colour status is kept by name; only its "^" marker is stripped and the owner class
      // looked up.
      if (!c.property.empty() && c.property.front() == '^') {
        c.onOwner = true;
        c.property.erase(0, 1);
        c.ownerClass = fw::NemorClasses().FindClass(ownerClassOf(t.mapping));
      }
      b.colours.push_back(std::move(c));
    }
    tables_.push_back(std::move(b));
  }
}

std::string Bindings::missingMessage() const {
  if (missing_.empty()) return {};
  std::string out = "Tyto vlastnosti tříd nejsou zveřejněny, jejich sloupce se nepřenášejí: ";
  // Entries are joined with ", " and the message ends with a full stop.
  for (std::size_t i = 0; i < missing_.size(); ++i) out += (i ? ", " : "") + missing_[i];
  return out + ".";
}

}  // namespace lestra::formats::vorg98
