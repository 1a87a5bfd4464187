#pragma once
// A property bag: its properties are its children, value elements named after
// the property (string, integer or Boolean elements).
#include "framework/element.h"

namespace lestra::framework {

// An owner entity without additions; the base of property bags.
class TProperties : public TOwnerEntity {
  LESTRA_CLASS(TProperties, TOwnerEntity)
};

class TDynamicProperties : public TProperties {
  LESTRA_CLASS(TDynamicProperties, TProperties)
  enum class ValueKind { String, Integer, Boolean };

  bool HasProperty(std::string_view name) override;
  std::string GetPropertyText(std::string_view name) override;
  void SetPropertyText(std::string_view name, std::string_view text) override;
  std::int32_t GetPropertyInteger(std::string_view name) override;
  void SetPropertyInteger(std::string_view name, std::int32_t value) override;
  bool GetPropertyBoolean(std::string_view name) override;
  void SetPropertyBoolean(std::string_view name, bool value) override;

 protected:
  // The value-element class for new properties of a kind; nullptr when that
  // class is not registered (then nothing is added).
  virtual const ClassInfo* ValueClass(ValueKind kind);

 private:
  TElement* NewValue(std::string_view name, ValueKind kind);
};

}  // namespace lestra::framework
