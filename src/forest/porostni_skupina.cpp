/*
 * Implements the stand group: renaming by its key within its set, upper-casing and area setters,
 * five P0135 intervention-area slots, designations and owner codes read from the owning stand's
 * properties, code-list names, and splitting of the group's free text into a note, an NMD part and
 * a DTO part. LESTRA_PROPERTIES binds each property name to a field, alias, getter/setter pair or
 * command, so loading, saving and display all pass through these methods. Only entries marked
 * Saving::Saved are written out; the others are views over the same data.
 */
#include "forest/porostni_skupina.h"

#include <algorithm>

#include "forest/nazev_kodu.h"
#include "forest/porost.h"
#include "forest/stand_group_key.h"
#include "framework/number_text.h"
#include "framework/property.h"
#include "framework/text_helpers.h"
#include "platform/ui_port.h"

namespace lestra::forest {

namespace {

// The set this element is a member of, nullptr when none.
TLesniMnozina* MnozinaPrvku(TElement* element) {
  // Takes the first owner that is a forest set and also lists the element as a member; an owner
  // set that does not hold the element is skipped.
  for (int i = 0, n = element->OwnersCount(); i < n; ++i) {
    auto* set = element->GetOwner(i) ? element->GetOwner(i)->As<TLesniMnozina>() : nullptr;
    if (set != nullptr && set->IndexOfElement(element) >= 0) return set;
  }
  return nullptr;
}

constexpr std::string_view kNMD = "NMD:";
constexpr std::string_view kDTO = "DTO:";

// The text after the first `from` up to the next `to` (or the end); empty
// without `from`.
std::string CastTextu(const std::string& text, std::string_view from, std::string_view to) {
  // Example: text "xNMD:abDTO:c" with from "NMD:" gives start 5, finds "DTO:" at 7 and returns
  // "ab"; with from "DTO:" and no later "NMD:" it returns the rest, "c".
  const std::size_t at = text.find(from);
  if (at == std::string::npos) return {};
  const std::size_t start = at + from.size();
  const std::size_t end = text.find(to, start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

// The key is normalised before the comparison so that it matches stored keys. Renaming to the
// group's own key passes; a key held by another member beeps 32 times, shows a message and leaves
// the key and name unchanged.
void TPorostniSkupina::SetPSK(const std::string& value) {
  std::string key = NormalizovanyKlicSkupiny(value);
  TLesniMnozina* set = MnozinaPrvku(this);
  if (set != nullptr && key != psk_ && set->ExistujePrvekSHodnotou("PSK", key)) {
    for (int i = 0; i < 32; ++i) platform::ui().beep();
    platform::ui().message(std::string("Porostní skupina \"")
                               .append(key)
                               .append("\" už existuje. Stávající skupina nebude přejmenována."));
    return;
  }
  psk_ = key;
  // The name comes from the set's full name for the key, or is "SKUP " + key for a group outside
  // any set.
  if (set != nullptr)
    SetName(set->PlneJmeno(key));
  else
    SetName("SKUP " + key);
}

std::string TPorostniSkupina::GetPSK_XML() const { return framework::RemoveSpaces(psk_); }

void TPorostniSkupina::SetLT(const std::string& value) { lt_ = framework::upperCaseText(value); }

void TPorostniSkupina::SetDAN(const std::string& value) { dan_ = framework::upperCaseText(value); }

// Values of 0.001 or less, including zero and negatives, are ignored, so the area keeps its
// previous value.
void TPorostniSkupina::SetPSK_P(double value) {
  if (value > 0.001) SetPlocha(value);
}

double TPorostniSkupina::PlochaZasahuP0135(int slot) const {
  // Slots are numbered from 1, so slot 1 is index 0; a slot outside 1..kPocetPlochZasahuP0135
  // reads 0 here, and a write to it does nothing.
  if (slot < 1 || slot > kPocetPlochZasahuP0135) return 0;
  return plochyZasahuP0135_[static_cast<std::size_t>(slot - 1)];
}

void TPorostniSkupina::SetPlochaZasahuP0135(int slot, double value) {
  if (slot < 1 || slot > kPocetPlochZasahuP0135) return;
  plochyZasahuP0135_[static_cast<std::size_t>(slot - 1)] = value;
}

// Maps a SRAFA code to an intervention slot, e.g. 31046 -> 4 and 31108 -> 5; any code not listed
// gives 0.
int TPorostniSkupina::SlotZasahuP0135(std::int32_t srafa) {
  switch (srafa) {
    case 1: case 31002: case 31003: case 31005: case 31020: case 31030: case 31050:
    case 31052: case 31053: case 31054: case 31102: case 31103: case 31105: case 31107:
    case 31202: case 31203: case 31205:
      return 1;
    case 31006: case 31106: case 31109:
      return 2;
    case 31004: case 31014: case 31041: case 31104: case 31110:
      return 3;
    case 31046:
      return 4;
    case 31108: case 31320: case 31330: case 31350:
      return 5;
    default:
      return 0;
  }
}

// Without an owning stand the result starts empty, e.g. " Skup: 1".
std::string TPorostniSkupina::CeleOznaceni() {
  TPorost* porost = OwnerPorost();
  std::string text = porost ? framework::GetPropertyValueText(porost, "CeleOznaceni") : "";
  return text.append(" Skup: ").append(psk_);
}

std::string TPorostniSkupina::CeleOznaceniKratce() {
  TPorost* porost = OwnerPorost();
  std::string text = porost ? framework::GetPropertyValueText(porost, "CeleOznaceniKratce") : "";
  // Blanks are removed from the key so that the short form has none.
  return text.append(framework::RemoveSpaces(psk_));
}

// The owner code is read as property text from the owning stand and converted to a number; it is 0
// without an owning stand.
std::int32_t TPorostniSkupina::GetMAJ_KOD() {
  TPorost* porost = OwnerPorost();
  return porost ? framework::IntegerTextOrZero(framework::GetPropertyValueText(porost, "MAJ_KOD"))
                : 0;
}

std::int32_t TPorostniSkupina::GetMAJ_DRUH() {
  TPorost* porost = OwnerPorost();
  return porost ? framework::IntegerTextOrZero(framework::GetPropertyValueText(porost, "MAJ_DRUH"))
                : 0;
}

std::string TPorostniSkupina::GetTER_TYP_Nazev() { return NazevKodu(*this, "tb_TeTy1", terTyp_); }

std::string TPorostniSkupina::GetHOSP_ZP_Nazev() {
  // Numeric codes are looked up in the code list by their decimal text.
  return NazevKodu(*this, "tb_HZ", std::to_string(hospZp_));
}

std::string TPorostniSkupina::GetDAN_Nazev() {
  // DAN is trimmed of spaces and NULs before the lookup.
  return NazevKodu(*this, "tb_Dan", framework::TrimSpacesAndNuls(dan_));
}

std::string TPorostniSkupina::GetPOT_VLAST_Nazev() {
  return NazevKodu(*this, "tb_Pot_vla", std::to_string(katParKod_));
}

std::string TPorostniSkupina::GetTypManag_Nazev() {
  return NazevKodu(*this, "tb_TypManag", typManag_);
}

bool TPorostniSkupina::GetJePritomenNMD_DTO() const {
  return pskText_.find(kNMD) != std::string::npos || pskText_.find(kDTO) != std::string::npos;
}

std::string TPorostniSkupina::GetPoznamka_Text() const {
  // find gives npos for a missing marker, so min picks the marker that comes first; with neither
  // marker, substr keeps the whole text. Example: "pozn NMD:x" -> "pozn ".
  const std::size_t end = std::min(pskText_.find(kNMD), pskText_.find(kDTO));
  return pskText_.substr(0, end);
}

// Each part ends at the other marker, so the NMD and DTO parts can appear in either order.
std::string TPorostniSkupina::GetNMD_Text() const { return CastTextu(pskText_, kNMD, kDTO); }

std::string TPorostniSkupina::GetDTO_Text() const { return CastTextu(pskText_, kDTO, kNMD); }

// The value is ignored; loading this property only reports that the group holds something that
// cannot be read.
void TPorostniSkupina::SetSkup_PomRek_DomVyst(double) {
  platform::ui().message(
      std::string(" Ve skupině ")
          .append(CeleOznaceni())
          .append(" je pomístná rekonstrukce nebo domýcení výstavků. To neumím načíst."));
}

void TPorostniSkupina::VytvorVlastnosti() {
  // These names are the tracked properties; each must match a name registered below.
  VytvorVlastnostiPro({"PSK", "PSK_P", "PSK_P_VORG", "KU_KOD", "KVAL_P", "SKUPPARC", "LES_URAD",
                       "HOSP_ZP", "TER_TYP", "LT", "PSK_V", "PRIB_VZD", "StareOzn", "DAN",
                       "POT_VLAST", "Uzivatel", "Terenni_skupina", "SLT", "PSK_TEXT", "Face",
                       "BotanLok", "SegmVyv", "TypManag"});
}

LESTRA_PROPERTIES(TPorostniSkupina) {
  using T = TPorostniSkupina;
  using framework::Saving;
  // PSK and PSK_XML both write through SetPSK, so an XML key gets the same normalisation and the
  // same duplicate check.
  c.Computed<&T::GetPSK, &T::SetPSK>("PSK", Saving::Saved);
  c.Computed<&T::GetPSK_XML, &T::SetPSK>("PSK_XML", Saving::NotSaved);
  c.Field<&T::pskNactene_>("PSK_Nactene");
  c.Computed<&T::PSKzEtaziProKont1>("PSKzEtaziProKont1");
  c.Computed<&T::PSKzEtazi3>("PSKzEtazi3");
  c.Computed<&T::GetLT, &T::SetLT>("LT", Saving::Saved);
  c.Field<&T::slt_>("SLT");
  c.Field<&T::pribVzd_>("PRIB_VZD");
  c.Field<&T::hospTvar_>("HOSP_TVAR");
  c.Field<&T::terTyp_>("TER_TYP");
  c.Field<&T::terenniSkupina_>("Terenni_skupina");
  c.Computed<&T::GetTER_TYP_Nazev>("TER_TYP_Nazev");
  c.Field<&T::uzivatel_>("Uzivatel");
  c.Field<&T::olhi_>("OLHi");
  c.Field<&T::hospZp_>("HOSP_ZP");
  c.Computed<&T::GetHOSP_ZP_Nazev>("HOSP_ZP_Nazev");
  // PSK_P and PSK_P_VORG read the same area, but only PSK_P is saved; each writes through its own
  // setter.
  c.Computed<&T::GetPlocha, &T::SetPSK_P>("PSK_P", Saving::Saved);
  c.Computed<&T::GetPlocha, &T::SetPSK_P_VORG>("PSK_P_VORG", Saving::NotSaved);
  c.Computed<&T::GetPSK_P_XML, &T::SetPlocha_XML>("PSK_P_XML", Saving::NotSaved);
  c.Computed<&T::GetPlocha0_XML, &T::SetPlocha0_XML>("PSK_P0_XML", Saving::NotSaved);
  c.Computed<&T::GetVymera_XML, &T::SetVymera_XML>("PSK_V_XML", Saving::NotSaved);
  // PSK_P0 and PSK_V are aliases of the fields behind the P0 and V XML getters.
  c.Alias<&T::plocha0_>("PSK_P0");
  c.Alias<&T::vymera_>("PSK_V");
  c.Computed<&T::GetDAN, &T::SetDAN>("DAN", Saving::Saved);
  c.Computed<&T::GetDAN_Nazev>("DAN_Nazev");
  c.Computed<&T::GetPOT_VLAST_Nazev>("POT_VLAST_Nazev");
  c.Field<&T::pskText_>("PSK_TEXT");
  c.Computed<&T::GetJePritomenNMD_DTO>("JePritomenNMD_DTO");
  c.Computed<&T::GetPoznamka_Text>("Poznamka_Text");
  c.Computed<&T::GetNMD_Text>("NMD_Text");
  c.Computed<&T::GetDTO_Text>("DTO_Text");
  c.Computed<&T::GetMAJ_KOD>("MAJ_KOD");
  c.Computed<&T::GetMAJ_DRUH>("MAJ_DRUH");
  c.Computed<&T::CelZakmZEtazi>("CelZakmZEtazi");
  c.Computed<&T::CeleOznaceni>("CeleOznaceni");
  c.Computed<&T::CeleOznaceniKratce>("CeleOznaceniKratce");
  c.Command<&T::SetPSK_KVAL_Vypocet>("PSK_KVAL_Vypocet");
  c.Command<&T::SetPSK_KVAL_BezVypoctu>("PSK_KVAL_BezVypoctu");
  c.Computed<&T::PSK_PzEtaz_PP>("PSK_PzEtaz_PP");
  c.Field<&T::srafa_>("SRAFA");
  c.Field<&T::zpusobP0135_>("ZPUSOB_P0135");
  c.Computed<&T::GetPl_Zasahu_P0135, &T::SetPl_Zasahu_P0135>("Pl_Zasahu_P0135", Saving::NotSaved);
  c.Field<&T::procP0135_>("Proc_P0135");
  c.Field<&T::procToP0135_>("ProcTO_P0135");
  c.Computed<&T::GetTO_P_P0135, &T::SetTO_P_P0135>("TO_P_P0135", Saving::NotSaved);
  c.Computed<&T::GetSkup_TO_P, &T::SetSkup_TO_P>("Skup_TO_P", Saving::NotSaved);
  c.Computed<&T::GetSkup_TV_P, &T::SetSkup_TV_P>("Skup_TV_P", Saving::NotSaved);
  c.Computed<&T::GetSkup_PRO_P, &T::SetSkup_PRO_P>("Skup_PRO_P", Saving::NotSaved);
  c.Computed<&T::GetSkup_TV_PRO_P, &T::SetSkup_TV_PRO_P>("Skup_TV_PRO_P", Saving::NotSaved);
  // Reading this property always gives 0; writing it only shows the message from
  // SetSkup_PomRek_DomVyst.
  c.Computed<[](T&) { return 0.0; }, &T::SetSkup_PomRek_DomVyst>("Skup_PomRek_DomVyst",
                                                                 Saving::NotSaved);
  // LVS is always 0.
  c.Computed<[](T&) { return std::int32_t{0}; }>("LVS");
  c.Field<&T::stareOzn_>("StareOzn");
  c.Field<&T::face_>("Face");
  c.Field<&T::botanLok_>("BotanLok");
  c.Field<&T::segmVyv_>("SegmVyv");
  c.Field<&T::typManag_>("TypManag");
  c.Computed<&T::GetTypManag_Nazev>("TypManag_Nazev");
}

// The name under which model files carry stand groups adds no properties of its own.
LESTRA_PROPERTIES(TPorostniSkupinaMoje) {}

}  // namespace lestra::forest
