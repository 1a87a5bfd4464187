/*
 * Gives typed access to one property of a framework element, looked up by class and property name
 * in the class registry. The getters and setters choose the accessor from the property's type kind
 * and value class and convert between those and database values. When the class or property is not
 * found, or the accessor is missing, reads give 0, an empty string or null, and writes do nothing.
 */
#include "formats/idc/idc_binding.h"

#include <cmath>

#include "framework/class_registry.h"
#include "framework/property.h"
#include "framework/text_helpers.h"

namespace lestra::formats::idc {

namespace fw = framework;

// info_ stays unset when either the class or the property is unknown.
Prop::Prop(std::string_view className, std::string_view property) : name_(property) {
  if (const fw::ClassInfo* c = fw::NemorClasses().FindClass(className)) info_ = c->FindProperty(property);
}

std::string Prop::text(fw::TElement& e) const { return info_ ? fw::PropertyText(e, *info_) : std::string(); }

std::int64_t Prop::integer(fw::TElement& e) const {
  if (!info_ || !info_->hasGetter) return 0;
  if (info_->kind == fw::TypeKind::tkInteger) return info_->get.ordinal(e);
  if (info_->kind == fw::TypeKind::tkInt64) return info_->get.int64(e);
  // Float properties are rounded to the nearest integer, halves away from zero, e.g. 2.5 gives 3
  // and -2.5 gives -3; other kinds fall back to the leading integer of the text.
  if (info_->value == fw::ValueClass::Float) return std::llround(info_->get.floating(e));
  return fw::LeadingInteger(fw::PropertyText(e, *info_));
}

double Prop::number(fw::TElement& e) const {
  if (!info_ || !info_->hasGetter) return 0;
  if (info_->value == fw::ValueClass::Float) return info_->get.floating(e);
  return static_cast<double>(integer(e));
}

void Prop::setText(fw::TElement& e, std::string_view v) const {
  if (info_ && info_->hasSetter) fw::AssignPropertyText(e, *info_, v);
}

void Prop::setInteger(fw::TElement& e, std::int64_t v) const {
  if (!info_ || !info_->hasSetter) return;
  if (info_->kind == fw::TypeKind::tkInteger) return info_->set.ordinal(e, static_cast<std::int32_t>(v));
  if (info_->kind == fw::TypeKind::tkInt64) return info_->set.int64(e, v);
  if (info_->value == fw::ValueClass::Float) return info_->set.floating(e, static_cast<double>(v));
  fw::AssignPropertyText(e, *info_, std::to_string(v));
}

// Reads the property as a database value of the column's type; null comes out when there is no
// getter.
db::SqlValue Prop::get(fw::TElement& e, ColType t) const {
  if (!info_ || !info_->hasGetter) return {};
  const bool textProperty = info_->value == fw::ValueClass::String;
  switch (t) {
    case ColType::Int:
      if (textProperty) {
        const std::string s = fw::TrimSpacesAndNuls(text(e));
        if (s.empty()) return {};
        return std::int64_t{fw::LeadingInteger(s)};
      }
      return integer(e);
    case ColType::Float: return number(e);
    case ColType::Text: {
      std::string s = text(e);
      // Text made only of spaces and NULs, or empty text, is read as null.
      if (s.find_first_not_of(std::string_view(" \0", 2)) == std::string::npos) return {};
      return s;
    }
  }
  return {};
}

// A null value leaves the property unchanged, and the property's value class decides which setter
// receives the value.
void Prop::set(fw::TElement& e, const db::SqlValue& v) const {
  if (!info_ || !info_->hasSetter || v.isNull()) return;
  switch (v.type()) {
    case db::SqlType::Integer:
      if (info_->value == fw::ValueClass::String) return setText(e, v.asText());
      return setInteger(e, v.asInteger());
    case db::SqlType::Float:
      if (info_->value == fw::ValueClass::Float) return info_->set.floating(e, v.asFloat());
      if (info_->value == fw::ValueClass::String) return setText(e, v.asText());
      // A float written to an integer property is rounded, e.g. 3.6 gives 4.
      return setInteger(e, std::llround(v.asFloat()));
    default:
      if (info_->value == fw::ValueClass::Float) return info_->set.floating(e, v.asFloat());
      if (info_->value == fw::ValueClass::String) return setText(e, v.asText());
      return setInteger(e, v.asInteger());
  }
}

}  // namespace lestra::formats::idc
