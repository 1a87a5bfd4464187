/*
 * Implements the sub-compartment's behaviour: renaming it by its DIL key, reaching its stands
 * through the PorostMN child set, and building labels that join the owning compartment with DIL.
 */
#include "forest/dilec.h"

#include "forest/oddeleni.h"
#include "forest/porost.h"

namespace lestra::forest {

void TDilec::SetDIL(const std::string& value) {
  dil_ = value;
  // When the owning set does not take the rename, the element names itself. For example, "a"
  // becomes "DIL a".
  if (!PrejmenujVMnozine(this, value)) SetName("DIL " + value);
}

TPorost* TDilec::PorostNa(int i) {
  TPorostMN* set = PorostMN();
  if (i < 0 || i >= set->Count()) return nullptr;
  TElement* e = set->GetElement(i);
  return e ? e->As<TPorost>() : nullptr;
}

TPorost* TDilec::PridejPorostPomlcka() {
  TPorostMN* set = PorostMN();
  set->SetNovyPrvek("-");
  // SetNovyPrvek makes the new stand the set's current element, which is then read back here.
  // nullptr results if it is not a TPorost.
  TElement* created = set->GetAktualniPrvek();
  TPorost* porost = created ? created->As<TPorost>() : nullptr;
  if (porost != nullptr) porost->SetPOR("-");
  return porost;
}

void TDilec::VytvorVlastnosti() { VytvorVlastnostiPro({"DIL"}); }

TOddeleni* TDilec::OwnerOddeleni() { return VlastnikTridy<TOddeleni>(); }

std::string TDilec::CeleOznaceni() {
  TOddeleni* oddeleni = OwnerOddeleni();
  // A compartment named "ODD 12" with DIL "a" gives "ODD 12a".
  return oddeleni ? oddeleni->Name() + dil_ : dil_;
}

std::string TDilec::CeleOznaceniKratce() {
  TOddeleni* oddeleni = OwnerOddeleni();
  // ODD 12 with DIL "a" gives "12a"; without a compartment the result is just "a".
  return oddeleni ? std::to_string(oddeleni->GetODD()) + dil_ : dil_;
}

LESTRA_PROPERTIES(TDilec) {
  using T = TDilec;
  c.Computed<&T::GetDIL, &T::SetDIL>("DIL", framework::Saving::Saved);
  c.Computed<&T::CeleOznaceni>("CeleOznaceni");
  c.Computed<&T::CeleOznaceniKratce>("CeleOznaceniKratce");
}

LESTRA_PROPERTIES(TDilecMoje) {}

}  // namespace lestra::forest
