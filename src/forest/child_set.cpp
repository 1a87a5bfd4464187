/*
 * Finds or makes the named forest set under an element in three steps: a matching child the entity
 * already holds, then the set that the element's published property of that name yields, then a
 * new instance of the registered class "T" + name appended to the entity. membersOf builds on
 * childSet and keeps only those members that inherit from the set's element class.
 */
#include "forest/child_set.h"

#include <string>

#include "forest/lesni_mnozina.h"
#include "framework/class_registry.h"
#include "framework/name_compare.h"
#include "framework/property.h"

namespace lestra::forest {

namespace fw = framework;

TLesniMnozina* childSet(fw::TElement* e, std::string_view name) {
  auto* entity = e ? e->As<fw::TEntity>() : nullptr;
  if (entity == nullptr) return nullptr;
  for (fw::TElement* child : entity->Elements())
    if (child != nullptr && fw::SameTextIgnoringCase(child->Name(), name))
      if (auto* set = child->As<TLesniMnozina>()) return set;
  if (fw::TElement* made = fw::GetElementProperty(e, name))
    if (auto* set = made->As<TLesniMnozina>()) return set;
  const fw::ClassInfo* c = fw::NemorClasses().FindClass("T" + std::string(name));
  fw::TElement* created = c ? c->Create() : nullptr;
  auto* set = created ? created->As<TLesniMnozina>() : nullptr;
  if (set == nullptr) {
    // An instance that is not a forest set is freed so nothing leaks.
    delete created;
    return nullptr;
  }
  set->SetName(std::string(name));
  // The qualified call bypasses virtual dispatch, so an override such as TCiselNemor's slot
  // replacement does not run and the set is appended.
  entity->fw::TEntity::SetNextElement(set);
  return set;
}

std::vector<fw::TElement*> membersOf(fw::TElement* owner, std::string_view setName) {
  std::vector<fw::TElement*> out;
  if (TLesniMnozina* set = childSet(owner, setName)) {
    const fw::ClassInfo* c = set->TridaPrvku();
    for (fw::TElement* e : set->Elements())
      if (e && c && e->InheritsFrom(*c)) out.push_back(e);
  }
  return out;
}

}  // namespace lestra::forest
