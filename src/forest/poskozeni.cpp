/*
 * Implements the damage record's derived values. The kind code POSKOZ_D also names the record in
 * its set. The extent POSKOZ_R is stored in percent, while POSKOZ_R10 and the XML forms read and
 * write it in tens of percent. The text forms join the code-list name or the code with the extent,
 * and CeleOznaceni puts the owning species row's designation first. The property table registers
 * the stored fields alongside computed views, most of them unsaved.
 */
#include "forest/poskozeni.h"

#include "forest/drevina.h"
#include "forest/storey_helpers.h"

namespace lestra::forest {

void TPoskozeni::SetPOSKOZ_D(std::int32_t v) {
  poskozD_ = v;
  // When PrejmenujVMnozine refuses, the name falls back to "POSK " plus the code.
  if (!PrejmenujVMnozine(this, std::to_string(v))) SetName("POSK " + std::to_string(v));
}

std::int32_t TPoskozeni::GetPOSKOZ_R10() const {
  // Rounds ties to even and never returns 0. For example, 34 gives 3, 25 gives 2, and both 4 and 0
  // give 1.
  std::int32_t tens = zaokrouhli(poskozR_ / 10.0);
  return tens == 0 ? 1 : tens;
}

std::string TPoskozeni::GetPOSKOZ_D_nazev() {
  return nazevVCiselniku(*this, "tb_posk", std::to_string(poskozD_));
}

std::string TPoskozeni::GetPOSKOZ_Slovne() {
  return GetPOSKOZ_D_nazev().append(" -").append(std::to_string(poskozR_)).append("%");
}

std::string TPoskozeni::GetPOSKOZ_ciselne() const {
  return std::to_string(poskozD_).append("-").append(std::to_string(poskozR_)).append("%");
}

std::string TPoskozeni::GetPOSKOZ_D_xml() const {
  // A code of 0 exports as an empty text.
  return poskozD_ == 0 ? std::string() : std::to_string(poskozD_);
}

void TPoskozeni::SetPOSKOZ_D_xml(const std::string& v) { SetPOSKOZ_D(celeCisloZTextu(v)); }

std::string TPoskozeni::GetPOSKOZ_R_xml() const {
  // Only 0 percent exports empty. For example, 4 percent exports "1".
  return poskozR_ == 0 ? std::string() : std::to_string(GetPOSKOZ_R10());
}

// The text is read as tens, so "1" becomes 10 percent.
void TPoskozeni::SetPOSKOZ_R_xml(const std::string& v) { SetPOSKOZ_R10(celeCisloZTextu(v)); }

TDrevina* TPoskozeni::OwnerDrevina() { return VlastnikTridy<TDrevina>(); }

std::string TPoskozeni::CeleOznaceni() {
  TDrevina* row = OwnerDrevina();
  return (row ? row->CeleOznaceni() : std::string()).append(" Posk: ").append(std::to_string(poskozD_));
}

void TPoskozeni::VytvorVlastnosti() { VytvorVlastnostiPro({"POSKOZ_D", "POSKOZ_R"}); }

LESTRA_PROPERTIES(TPoskozeni) {
  using T = TPoskozeni;
  using framework::Saving;
  c.Computed<&T::GetPOSKOZ_D, &T::SetPOSKOZ_D>("POSKOZ_D", Saving::Saved);
  c.Field<&T::poskozR_>("POSKOZ_R");
  c.Field<&T::poskozSt_>("POSKOZ_ST");
  c.Computed<&T::GetPOSKOZ_R10, &T::SetPOSKOZ_R10>("POSKOZ_R10", Saving::NotSaved);
  c.Computed<&T::GetPOSKOZ_D_nazev>("POSKOZ_D_nazev");
  c.Computed<&T::GetPOSKOZ_Slovne>("POSKOZ_Slovne");
  c.Computed<&T::GetPOSKOZ_ciselne>("POSKOZ_ciselne");
  c.Computed<&T::GetPOSKOZ_D_xml, &T::SetPOSKOZ_D_xml>("POSKOZ_D_xml", Saving::NotSaved);
  c.Computed<&T::GetPOSKOZ_R_xml, &T::SetPOSKOZ_R_xml>("POSKOZ_R_xml", Saving::NotSaved);
  c.Computed<&T::CeleOznaceni>("CeleOznaceni");
}

}  // namespace lestra::forest
