#pragma once
// Element trees printed for people: one line per element (class and name,
// indented by depth) with the stored properties that differ from a new
// element's values below it. `model dump` and `lhp160 show` print this way.
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "framework/element.h"

namespace lestra::cli {

class ElementDumper {
 public:
  // classOf names the class shown for an element (by default its own class).
  explicit ElementDumper(std::function<std::string(const framework::TElement*)> classOf = {});
  ~ElementDumper();
  ElementDumper(const ElementDumper&) = delete;
  ElementDumper& operator=(const ElementDumper&) = delete;

  // The element and its children to standard output; an element met again
  // within the same tree is printed once in full and then as "(shown above)".
  // Each call prints a tree of its own: what an earlier call printed may have
  // been freed since, and a new element may live at its address.
  void Element(framework::TElement* e, int depth);

 private:
  void Print(framework::TElement* e, int depth);
  std::string ClassOf(framework::TElement* e) const;
  std::string Value(framework::TElement& e, const framework::PropertyInfo& p);
  framework::TElement* Default(const framework::ClassInfo& c);

  std::function<std::string(const framework::TElement*)> classOf_;
  std::unordered_map<const framework::ClassInfo*, framework::TElement*> defaults_;
  std::unordered_set<const framework::TElement*> shown_;  // within the tree being printed
};

}  // namespace lestra::cli
