#include "forest/oddeleni.h"

#include <string>

#include "forest/dilec.h"

namespace lestra::forest {

TOddeleni::TOddeleni() { SetPuvodni_oznaceni("-1"); }

void TOddeleni::SetODD(std::int32_t value) {
  odd_ = value;
  PrejmenujVMnozine(this, std::to_string(value));
}

TDilec* TOddeleni::Dilec() {
  TElement* current = DilecMN()->GetAktualniPrvek();
  return current ? current->As<TDilec>() : nullptr;
}

LESTRA_PROPERTIES(TOddeleni) {
  using T = TOddeleni;
  c.Computed<&T::GetODD, &T::SetODD>("ODD", framework::Saving::Saved);
  c.Alias<&T::GetODD_ID, &T::SetODD_ID>("ODD_ID");
  c.Computed<&T::DilecMN>("DilecMN");
  c.Computed<&T::SmazanyDilecMN>("SmazanyDilecMN");
  c.Computed<&T::Dilec>("Dilec");
}

LESTRA_PROPERTIES(TOddeleniMoje) {}

}  // namespace lestra::forest
