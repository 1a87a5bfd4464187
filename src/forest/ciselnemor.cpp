/*
 * Builds the management-set holder with its fixed children and finds sets by class, name or
 * organisation level. Sets added later go through the SetNextElement override, which puts a read
 * set in place of the constructor's set of the same class instead of adding a second one.
 * NajdiMajitele scans the owners set comparing trimmed kind and code, and OLHPorostu starts from
 * that owner and checks its three managers' stand lists.
 */
#include "forest/ciselnemor.h"

#include "framework/text_helpers.h"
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
  // The base SetNextElement is called by name, so the override's replacement search does not run
  // during construction and each set, including the three TOrgUrMN ones, is appended.
  for (TElement* set : sets) TObecnyLesniPrvek::SetNextElement(set);
}

TLesniMnozina* TCiselNemor::MnozinaPodleJmena(std::string_view name) const {
  // Walking back from the last child means a later set of the same name wins over an earlier one.
  for (auto it = Elements().rbegin(); it != Elements().rend(); ++it)
    if (*it != nullptr && platform::equalsIgnoreCase((*it)->Name(), name))
      if (auto* set = (*it)->As<TLesniMnozina>()) return set;
  return nullptr;
}

TOrgUrMN* TCiselNemor::OrgUrMN(int uroven) const {
  // Levels outside 1..3 give nullptr; level 2 looks up "OrgUr2MN".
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
      // Only children of exactly the same class count; the element itself is skipped when it is
      // already a child.
      if (old == nullptr || old == element || &old->ClassType() != &c) continue;
      ++ofClass;
      sameClass = i;
      if (sameName < 0 && platform::equalsIgnoreCase(old->Name(), element->Name())) sameName = i;
    }
    // Example: a read TOrgUrMN named "OrgUr2MN" takes the constructor's "OrgUr2MN" slot; one with
    // another name finds three sets of its class, so ofClass is 3 and it is appended; a TOLHMN of
    // any name replaces the single TOLHMN.
    const int slot = sameName >= 0 ? sameName : ofClass == 1 ? sameClass : -1;
    if (slot >= 0) {
      // The old set is freed and the new one is inserted at its index, so the children keep their
      // order.
      FreeElement(GetElement(slot));
      InsertElement(slot, element);
      return;
    }
  }
  TObecnyLesniPrvek::SetNextElement(element);
}

// ---------------------------------------------------------------- owners

namespace {

// Without leading and trailing blanks and control characters.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

Tmajetky* TCiselNemor::NajdiMajitele(std::string_view majDruh, std::string_view majKod) const {
  const TmajetkyMN* owners = Mnozina<TmajetkyMN>();
  if (owners == nullptr) return nullptr;
  Tmajetky* found = nullptr;
  // There is no early exit, so the last matching owner is the one returned.
  for (TElement* e : owners->Elements())
    if (auto* owner = e ? e->As<Tmajetky>() : nullptr)
      if (trimmed(owner->MAJ_DRUH_C) == trimmed(majDruh) &&
          trimmed(owner->MAJ_KOD_C) == trimmed(majKod))
        found = owner;
  return found;
}

std::string TCiselNemor::OLHPorostu(std::string_view majDruh, std::string_view majKod,
                                    std::int32_t odd, std::string_view dil, std::string_view por,
                                    std::string_view psk) const {
  const Tmajetky* owner = NajdiMajitele(majDruh, majKod);
  if (owner == nullptr) return "";
  std::string answer = owner->OLH_C;
  const std::string* managers[] = {&owner->OLH1_C, &owner->OLH2_C, &owner->OLH3_C};
  // The PSK is compared with all spaces removed on both sides.
  const std::string key = framework::RemoveSpaces(psk);
  for (int n = 1; n <= 3; ++n) {
    const TMajPoPorostechMN* stands = owner->Porosty(n);
    if (stands == nullptr) continue;
    for (TElement* e : stands->Elements())
      if (auto* s = e ? e->As<TMajPoPorostech>() : nullptr)
        if (s->ODD == odd && s->DIL == dil && s->POR == por &&
            framework::RemoveSpaces(s->GetPSK()) == key)
          answer = *managers[n - 1];
  }
  return answer;
}

}  // namespace lestra::forest
