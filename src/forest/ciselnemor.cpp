#include "forest/ciselnemor.h"

#include "framework/name_compare.h"
#include "platform/codepage.h"

namespace lestra::forest {
namespace {

template <class S>
S* named(S* set, std::string_view name) {
  set->SetName(name);
  return set;
}

}  // namespace

LESTRA_PROPERTIES(TCiselNemor) {}

TCiselNemor::TCiselNemor() {
  TElement* sets[] = {
      new THospSoubPhsMN(),
      new TLesTypPhsMN(),
      new TDrKtgPhsMN(),
      new TSpecPodHSPhsMN(),
      new TProbirkaPhsMN(),
      new TCisHsMN(),
      new TMZDHospSoubMN(),
      named(new TOrgUrMN(), "OrgUr1MN"),
      named(new TOrgUrMN(), "OrgUr2MN"),
      named(new TOrgUrMN(), "OrgUr3MN"),
      new TOLHMN(),
      named(new TKodPopisMN(), "katastryMN"),
      new TmajetkyMN(),
      new TTypRozhodnutiMN(),
  };
  for (TElement* set : sets) TObecnyLesniPrvek::SetNextElement(set);
}

TLesniMnozina* TCiselNemor::MnozinaPodleJmena(std::string_view name) const {
  for (auto it = Elements().rbegin(); it != Elements().rend(); ++it)
    if (*it != nullptr && platform::equalsIgnoreCase((*it)->Name(), name))
      if (auto* set = (*it)->As<TLesniMnozina>()) return set;
  return nullptr;
}

TOrgUrMN* TCiselNemor::OrgUrMN(int uroven) const {
  if (uroven < 1 || uroven > 3) return nullptr;
  TLesniMnozina* set = MnozinaPodleJmena("OrgUr" + std::to_string(uroven) + "MN");
  return set ? set->As<TOrgUrMN>() : nullptr;
}

TKodPopisMN* TCiselNemor::KatastryMN() const {
  TLesniMnozina* set = MnozinaPodleJmena("katastryMN");
  return set ? set->As<TKodPopisMN>() : nullptr;
}

void TCiselNemor::SetNextElement(TElement* element) {
  if (element != nullptr && element->As<TLesniMnozina>() != nullptr) {
    const ClassInfo& c = element->ClassType();
    int sameName = -1;
    int sameClass = -1;
    int ofClass = 0;
    for (int i = 0; i < Count(); ++i) {
      TElement* old = GetElement(i);
      if (old == nullptr || old == element || &old->ClassType() != &c) continue;
      ++ofClass;
      sameClass = i;
      if (sameName < 0 && platform::equalsIgnoreCase(old->Name(), element->Name())) sameName = i;
    }
    const int slot = sameName >= 0 ? sameName : ofClass == 1 ? sameClass : -1;
    if (slot >= 0) {
      FreeElement(GetElement(slot));
      InsertElement(slot, element);
      return;
    }
  }
  TObecnyLesniPrvek::SetNextElement(element);
}

}  // namespace lestra::forest
