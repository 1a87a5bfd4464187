/*
 * Holds an owner record number, published as the saved property CISLO_TEL; a write stores it, then
 * passes its decimal text (42 gives "42") to PrejmenujVMnozine.
 */
#include "forest/nasobny_vlastnik.h"

#include <string>

#include "forest/lesni_prvek.h"

namespace lestra::forest {

void TNasobny_Vlastnik::SetCISLO_TEL(std::int32_t value) {
  cisloTel_ = value;
  PrejmenujVMnozine(this, std::to_string(value));
}

LESTRA_PROPERTIES(TNasobny_Vlastnik) {
  using T = TNasobny_Vlastnik;
  c.Computed<&T::GetCISLO_TEL, &T::SetCISLO_TEL>("CISLO_TEL", framework::Saving::Saved);
}

}  // namespace lestra::forest
