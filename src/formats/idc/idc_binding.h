#pragma once
// A column of the IDC or LČR tables and the published property of a forest
// class that it carries, resolved against the class registry once per run
// (rows never look a property up by name).
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/db/sql_database.h"
#include "formats/idc/idc_schema.h"
#include "framework/class_info.h"
#include "framework/element.h"

namespace lestra::formats::idc {

class Prop {
 public:
  Prop() = default;
  Prop(std::string_view className, std::string_view property);
  bool bound() const { return info_ != nullptr; }
  const std::string& name() const { return name_; }

  // The value for a column of type t: null for an empty text; a text property
  // in a number column gives its leading integer (null when empty).
  db::SqlValue get(framework::TElement& e, ColType t) const;
  // Null leaves the property as it is.
  void set(framework::TElement& e, const db::SqlValue& v) const;
  std::string text(framework::TElement& e) const;
  std::int64_t integer(framework::TElement& e) const;
  double number(framework::TElement& e) const;
  void setText(framework::TElement& e, std::string_view v) const;
  void setInteger(framework::TElement& e, std::int64_t v) const;

 private:
  const framework::PropertyInfo* info_ = nullptr;
  std::string name_;
};

}  // namespace lestra::formats::idc
