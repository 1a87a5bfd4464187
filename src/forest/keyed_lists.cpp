/*
 * Implements the three keyed list elements of a stand and a helper that turns a category text into
 * a number. Setting an element's key also renames it in its set through PrejmenujVMnozine, so the
 * member name stays in step with the value. Each class finds its owning stand through
 * VlastnikTridy and builds its designation from that stand's CeleOznaceniKratce property. The
 * LESTRA_PROPERTIES blocks register the getters, setters and fields under the names the property
 * framework reads and writes.
 */
#include "forest/keyed_lists.h"

#include "forest/nazev_kodu.h"
#include "forest/porost.h"
#include "framework/number_text.h"
#include "framework/property.h"
#include "framework/text_helpers.h"
#include "platform/codepage.h"

namespace lestra::forest {

namespace {

// The owning stand's short designation, the label and the value; the label and
// the value alone without a stand.
std::string Oznaceni(TPorost* porost, std::string_view label, std::string_view value) {
  // Without a stand the text starts empty, so the result is only the label and the value, for
  // example " Ktg: 32a".
  std::string text = porost ? framework::GetPropertyValueText(porost, "CeleOznaceniKratce") : "";
  return text.append(label).append(value);
}

}  // namespace

std::int32_t CiselnaKategorie(std::string_view kategorie) {
  const std::string upper = framework::upperCaseText(kategorie);
  // utf8Left counts characters, not bytes; the first two are parsed as a number, so "32A" gives
  // 320 before the letter is added.
  std::int32_t value = framework::IntegerTextOrZero(platform::utf8Left(upper, 2)) * 10;
  if (platform::utf8Length(upper) == 3) {
    // The third character's code (one byte for the letters categories use).
    const std::string third = upper.substr(platform::utf8Left(upper, 2).size());
    // Subtracting 64 makes 'A' (65) add 1 and 'C' add 3; only the first byte of the third
    // character is used.
    value += static_cast<unsigned char>(third.front()) - 64;
  }
  return value;
}

// ---------------------------------------------------------------- category

void TKategorie1::SetKATEGORIE(const std::string& value) {
  kategorie_ = value;
  // The set's member name follows the key, so a lookup by name finds the element under its new
  // value.
  PrejmenujVMnozine(this, value);
}

std::int32_t TKategorie1::GetKAT_SPEC() {
  TPorost* porost = OwnerPorost();
  // The stand's KAT_SPEC is read as text and parsed; unreadable text gives 0, the same as having
  // no stand.
  return porost ? framework::IntegerTextOrZero(framework::GetPropertyValueText(porost, "KAT_SPEC"))
                : 0;
}

std::string TKategorie1::GetCeleOznaceni() { return Oznaceni(OwnerPorost(), " Ktg: ", kategorie_); }

void TKategorie1::VytvorVlastnosti() { VytvorVlastnostiPro({"KATEGORIE"}); }

TPorost* TKategorie1::OwnerPorost() { return VlastnikTridy<TPorost>(); }

// ---------------------------------------------------------- special status

void TZvlSt::SetZVL_STATUT(const std::string& value) {
  zvlStatut_ = value;
  PrejmenujVMnozine(this, value);
}

std::string TZvlSt::GetZVL_STATUT_nazev() { return NazevKodu(*this, "tb_ZVL_Stat", zvlStatut_); }

std::string TZvlSt::GetZVL_STATUT_nazevZkr() {
  return NazevKodu(*this, "tb_ZVL_StatZkr", zvlStatut_);
}

std::string TZvlSt::GetZVL_STATUT_P() {
  // Blanks and NULs are trimmed only for the comparison; the untrimmed code is what gets returned.
  if (framework::TrimSpacesAndNuls(zvlStatut_) != "29") return zvlStatut_;
  TOwnerEntity* lhc = LHCOwnEnt();
  // Without an owning unit the flag counts as false, so "29" becomes "53".
  const bool proLcr = lhc != nullptr && lhc->GetPropertyBoolean("ExportProLCR");
  return proLcr ? zvlStatut_ : "53";
}

std::string TZvlSt::GetZVL_STATUT_XML() {
  std::string mine = GetZVL_STATUT_P();
  // Looks through the owners for the first TLesniMnozina that contains this element and compares
  // against the members placed before it there.
  for (int i = 0, n = OwnersCount(); i < n; ++i) {
    auto* set = GetOwner(i) ? GetOwner(i)->As<TLesniMnozina>() : nullptr;
    if (set == nullptr || set->IndexOfElement(this) < 0) continue;
    for (TElement* member : set->Elements()) {
      // The scan stops at this element, so only earlier members can suppress it; the first
      // occurrence of a code keeps its value.
      if (member == this) break;
      if (auto* before = member ? member->As<TZvlSt>() : nullptr)
        if (before->GetZVL_STATUT_P() == mine) return {};
    }
    // Only the first set that holds this element is examined.
    break;
  }
  return mine;
}

std::int32_t TZvlSt::GetCisloZvlStInduktDopredu() const {
  const std::int32_t code = framework::IntegerTextOrZero(framework::RemoveSpaces(zvlStatut_));
  // Blanks are removed before parsing: " 6" gives -44, 3 stays 3, and unreadable text gives 0.
  return code == 2 || code == 6 || code == 10 || code == 11 ? code - 50 : code;
}

std::string TZvlSt::GetCeleOznaceni() {
  TPorost* porost = OwnerPorost();
  // Without a stand the designation carries the category label.
  return Oznaceni(porost, porost ? " zvl.st.: " : " Ktg: ", zvlStatut_);
}

void TZvlSt::VytvorVlastnosti() { VytvorVlastnostiPro({"ZVL_STATUT"}); }

TPorost* TZvlSt::OwnerPorost() { return VlastnikTridy<TPorost>(); }

// ------------------------------------------------------ organisational level

void TOrg_Uroven::SetORG_UROVEN(std::int32_t value) {
  orgUroven_ = value;
  // The numeric level is passed to the rename as decimal text, so 12 renames the member to the
  // prefix and "12".
  PrejmenujVMnozine(this, std::to_string(value));
}

std::string TOrg_Uroven::GetCeleOznaceni() {
  return Oznaceni(OwnerPorost(), " Org_U: ", std::to_string(orgUroven_));
}

TPorost* TOrg_Uroven::OwnerPorost() { return VlastnikTridy<TPorost>(); }

LESTRA_PROPERTIES(TKategorie1) {
  using T = TKategorie1;
  // The key is the only property here registered with Saving::Saved; the others are derived from
  // it and from the stand.
  c.Computed<&T::GetKATEGORIE, &T::SetKATEGORIE>("KATEGORIE", framework::Saving::Saved);
  c.Computed<&T::GetKAT_SPEC>("KAT_SPEC");
  c.Computed<&T::GetCeleOznaceni>("CeleOznaceni");
}

LESTRA_PROPERTIES(TZvlSt) {
  using T = TZvlSt;
  c.Computed<&T::GetZVL_STATUT, &T::SetZVL_STATUT>("ZVL_STATUT", framework::Saving::Saved);
  c.Computed<&T::GetZVL_STATUT_nazev>("ZVL_STATUT_nazev");
  c.Computed<&T::GetZVL_STATUT_nazevZkr>("ZVL_STATUT_nazevZkr");
  c.Computed<&T::GetZVL_STATUT_P>("ZVL_STATUT_P");
  c.Computed<&T::GetZVL_STATUT_XML>("ZVL_STATUT_XML");
  // Z_Porostu is bound directly to the field rather than through its getter and setter.
  c.Field<&T::zPorostu_>("Z_Porostu");
  c.Computed<&T::GetCisloZvlStInduktDopredu>("CisloZvlStInduktDopredu");
  c.Computed<&T::GetCeleOznaceni>("CeleOznaceni");
}

LESTRA_PROPERTIES(TOrg_Uroven) {
  using T = TOrg_Uroven;
  c.Computed<&T::GetORG_UROVEN, &T::SetORG_UROVEN>("ORG_UROVEN", framework::Saving::Saved);
  // Read-only, yet marked saved: the model writer passes it over.
  c.String<&T::GetCeleOznaceni>("CeleOznaceni");
  c.Computed<&T::OwnerPorost>("OwnerPorost");
}

}  // namespace lestra::forest
