#include "forest/keyed_lists.h"

#include "forest/porost.h"

namespace lestra::forest {

void TKategorie1::SetKATEGORIE(const std::string& value) {
  kategorie_ = value;
  PrejmenujVMnozine(this, value);
}

TPorost* TKategorie1::OwnerPorost() { return VlastnikTridy<TPorost>(); }

void TZvlSt::SetZVL_STATUT(const std::string& value) {
  zvlStatut_ = value;
  PrejmenujVMnozine(this, value);
}

TPorost* TZvlSt::OwnerPorost() { return VlastnikTridy<TPorost>(); }

void TOrg_Uroven::SetORG_UROVEN(std::int32_t value) {
  orgUroven_ = value;
  PrejmenujVMnozine(this, std::to_string(value));
}

TPorost* TOrg_Uroven::OwnerPorost() { return VlastnikTridy<TPorost>(); }

LESTRA_PROPERTIES(TKategorie1) {
  using T = TKategorie1;
  c.Computed<&T::GetKATEGORIE, &T::SetKATEGORIE>("KATEGORIE", framework::Saving::Saved);
}

LESTRA_PROPERTIES(TZvlSt) {
  using T = TZvlSt;
  c.Computed<&T::GetZVL_STATUT, &T::SetZVL_STATUT>("ZVL_STATUT", framework::Saving::Saved);
  c.Field<&T::zPorostu_>("Z_Porostu");
}

LESTRA_PROPERTIES(TOrg_Uroven) {
  using T = TOrg_Uroven;
  c.Computed<&T::GetORG_UROVEN, &T::SetORG_UROVEN>("ORG_UROVEN", framework::Saving::Saved);
}

}  // namespace lestra::forest
