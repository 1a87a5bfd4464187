#include "forest/lhc.h"

#include "forest/oddeleni.h"

namespace lestra::forest {

TOddeleniMN* TLHC::OddeleniMN() {
  TOddeleniMN* set = Potomek<TOddeleniMN>("OddeleniMN");
  set->SetNechavatJenJedenPrvek(true);
  return set;
}

TOddeleni* TLHC::Oddeleni() {
  TElement* current = OddeleniMN()->GetAktualniPrvek();
  return current ? current->As<TOddeleni>() : nullptr;
}

LESTRA_PROPERTIES(TLHC) {}
LESTRA_PROPERTIES(TLHCMoje) {}

}  // namespace lestra::forest
