/*
 * Keeps two maps, element to number and number to element, in a single table made on first use and
 * never destroyed. ElementIdentity hands out numbers counting up from 1. ForgetIdentity removes
 * both entries and counts the removal, and that count lets callers tell whether any numbered
 * element has gone.
 */
#include "framework/identity.h"

#include <unordered_map>

#include "framework/element.h"

namespace lestra::framework {
namespace {

struct IdentityTable {
  std::unordered_map<std::int64_t, TElement*> byId;
  std::unordered_map<const TElement*, std::int64_t> byElement;
  std::int64_t next = 1;
  std::uint64_t forgotten = 0;
};

IdentityTable& Table() {
  static IdentityTable* table = new IdentityTable();  // outlives static destructors
  return *table;
}

}  // namespace

std::int64_t ElementIdentity(TElement* element) {
  if (element == nullptr) return 0;
  IdentityTable& t = Table();
  // The flag spares a map search for elements that were never numbered. A flagged element returns
  // its existing number, so repeated calls agree.
  if (element->flags_ & TElement::kHasIdentity) return t.byElement.at(element);
  // next only grows, so a withdrawn number is never handed out again and keeps resolving to
  // nullptr.
  std::int64_t id = t.next++;
  t.byId.emplace(id, element);
  t.byElement.emplace(element, id);
  element->flags_ |= TElement::kHasIdentity;
  return id;
}

TElement* ElementByIdentity(std::int64_t identity) {
  if (identity <= 0) return nullptr;
  IdentityTable& t = Table();
  auto it = t.byId.find(identity);
  return it == t.byId.end() ? nullptr : it->second;
}

void ForgetIdentity(TElement* element) {
  IdentityTable& t = Table();
  auto it = t.byElement.find(element);
  // An element that never received a number is not counted as forgotten.
  if (it == t.byElement.end()) return;
  t.byId.erase(it->second);
  t.byElement.erase(it);
  ++t.forgotten;
}

std::uint64_t ForgottenIdentityCount() { return Table().forgotten; }

}  // namespace lestra::framework
