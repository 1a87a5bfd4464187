#pragma once
// The column tables bound to the class registry once per run: each rule gets
// the property record it reads and writes, so rows never look a property up
// by name. A property that its class does not publish (yet) is left unbound
// and named in one message; its column does not travel.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/vorg98/vorg98_columns.h"
#include "framework/class_info.h"
#include "framework/element.h"

namespace lestra::formats::vorg98 {

// A published property reached from an element: on the element itself, on a
// child set of it ("Kategorie1MN.KATEGORIEint") or on its owner ("^ZAL_DRUH").
class BoundProperty {
 public:
  BoundProperty() = default;
  // Resolves property on className; unbound when the class or the property is
  // missing (why() says which).
  BoundProperty(std::string_view className, std::string_view property, std::string_view ownerClassName);

  bool bound() const { return info_ != nullptr; }
  const std::string& why() const { return why_; }
  std::string_view name() const { return name_; }
  bool onOwner() const { return owner_; }
  // A text property (its value travels as text, not as a number).
  bool isText() const { return info_ && info_->value == framework::ValueClass::String; }

  // The element that holds the property, reached from e (nullptr when absent).
  framework::TElement* holder(framework::TElement& e) const;
  std::string text(framework::TElement& e) const;
  void setText(framework::TElement& e, std::string_view text) const;
  std::int64_t integer(framework::TElement& e) const;
  void setInteger(framework::TElement& e, std::int64_t v) const;
  double number(framework::TElement& e) const;
  void setNumber(framework::TElement& e, double v) const;

 private:
  const framework::PropertyInfo* info_ = nullptr;
  std::string name_;
  std::string child_;  // child element name, empty for the element itself
  bool owner_ = false;
  const framework::ClassInfo* ownerClass_ = nullptr;
  std::string why_;
};

struct BoundColumn {
  const ColumnRule* rule;
  BoundProperty property;
};
struct BoundColour {
  const ColourRule* rule;
  std::string property;  // the status name (colours are kept by name)
  bool onOwner = false;
  const framework::ClassInfo* ownerClass = nullptr;  // for onOwner
  mutable std::size_t hint = 0;  // where the status stood in the last element
};

struct BoundTable {
  const TableRules* rules = nullptr;
  bool classRegistered = false;
  std::vector<BoundColumn> columns;
  std::vector<BoundColour> colours;
};

class Bindings {
 public:
  // Binds every table of the column tables.
  Bindings();
  const BoundTable& operator[](Mapping m) const { return tables_[static_cast<std::size_t>(m)]; }
  // "TPorost.PAS_OHR (POROST.DB: PAS_OHR)" for every rule left unbound.
  const std::vector<std::string>& missing() const { return missing_; }
  // The one message naming them, empty when every property is bound.
  std::string missingMessage() const;

 private:
  std::vector<BoundTable> tables_;
  std::vector<std::string> missing_;
};

// The class that owns the elements of a table for "^" properties.
std::string_view ownerClassOf(Mapping m);

}  // namespace lestra::formats::vorg98
