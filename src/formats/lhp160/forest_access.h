#pragma once
// How the LHP 160 converter reaches the forest tree: published properties by
// name, resolved once per class, and child sets by name. A class that does not
// publish a property the converter writes is reported once (class and
// property) and the value is left out; nothing fails.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "framework/class_info.h"
#include "framework/element.h"

namespace lestra::forest {
class TLesniMnozina;
}

namespace lestra::formats::lhp160 {

class PropertyAccess {
 public:
  // The properties, by their position in this list.
  explicit PropertyAccess(std::vector<std::string> names);

  void Set(framework::TElement& e, int property, std::int32_t value);
  void Set(framework::TElement& e, int property, double value);
  void Set(framework::TElement& e, int property, std::string_view value);
  // The property as text; empty when the class lacks it (not reported).
  std::string Text(framework::TElement& e, int property);
  // The element a class-typed property holds; nullptr (reported once when the
  // class does not publish it) otherwise.
  framework::TElement* Object(framework::TElement& e, int property);
  // Whether the element's class publishes the property with a setter.
  bool Writable(framework::TElement& e, int property);
  const std::string& Name(int property) const { return names_[static_cast<std::size_t>(property)]; }

  // Whether the class is registered; reported once when it is not, with what
  // is left out.
  bool ClassAvailable(std::string_view className, std::string_view leftOut);
  // The set child of owner named name (ignoring case), made when there is
  // none as a new set of class setClass; nullptr when that class is not
  // registered (reported once) or owner holds no children.
  forest::TLesniMnozina* ChildSet(framework::TElement& owner, std::string_view name,
                                  std::string_view setClass);

 private:
  struct Resolved {
    const framework::ClassInfo* cls = nullptr;
    std::vector<const framework::PropertyInfo*> properties;
    std::vector<bool> reported;
  };
  Resolved& For(const framework::ClassInfo& c);
  // The property to write, nullptr (reported once) when there is none.
  const framework::PropertyInfo* Target(framework::TElement& e, int property);
  void ReportMissing(framework::TElement& e, int property, bool exists);
  void Guarded(framework::TElement& e, const framework::PropertyInfo& p, std::string_view text,
               void (*write)(framework::TElement&, const framework::PropertyInfo&, const void*),
               const void* value);

  std::vector<std::string> names_;
  std::vector<Resolved> classes_;
  std::size_t last_ = 0;
  std::set<std::string, std::less<>> missingClasses_;
};

}  // namespace lestra::formats::lhp160
