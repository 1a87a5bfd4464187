/*
 * Defines the constructors and property lists of the forest-hierarchy sets. Most are generated by
 * one macro that passes the member class name and a short prefix to TLesniMnozina. The
 * stand-group, category, special-status and organisational-level sets add their own behaviour.
 * Stand groups normalise a short name into a group key before the base class selects or creates a
 * member. Category and status sets rebuild their members from a "/"-separated text, and
 * organisational levels create a new member on every call.
 */
#include "forest/forest_sets.h"

#include <vector>

#include "forest/keyed_lists.h"
#include "forest/porost.h"
#include "forest/stand_group_key.h"

namespace lestra::forest {

// The macro stringifies Member, so the base receives the member class name as text; for example,
// TOddeleniMN gets "TOddeleni" with prefix "ODD". Each generated set also registers an empty
// property list.
#define LESTRA_FOREST_SET(Set, Member, Prefix)       \
  Set::Set() : TLesniMnozina(#Member, Prefix) {}     \
  LESTRA_PROPERTIES(Set) {}

LESTRA_FOREST_SET(TOddeleniMN, TOddeleni, "ODD")
LESTRA_FOREST_SET(TDilecMN, TDilec, "DIL")
LESTRA_FOREST_SET(TPorostMN, TPorost, "POR")
LESTRA_FOREST_SET(TEtazMN, TEtaz, "ETAZ")
LESTRA_FOREST_SET(TPoskozeniMN, TPoskozeni, "POSK")
LESTRA_FOREST_SET(TBezlesiMN, TBezlesi, "BZL")
LESTRA_FOREST_SET(TJinyPozemekMN, TJinyPozemek, "JINE")
LESTRA_FOREST_SET(TOstatniMN, TOstatni, "OST")
LESTRA_FOREST_SET(TCastParcelyMN, TCastParcely, "CParc")
LESTRA_FOREST_SET(TNasobny_VlastnikMN, TNasobny_Vlastnik, "NasVlast")
LESTRA_FOREST_SET(TRadekLHEvidenceMN, TRadekLHEvidence, "EVID")

#undef LESTRA_FOREST_SET

// ------------------------------------------------------------ stand groups

TPorostniSkupinaMN::TPorostniSkupinaMN() : TLesniMnozina("TPorostniSkupina", "SKUP") {}

void TPorostniSkupinaMN::SetNovyPrvek(const std::string& shortName) {
  // The name is normalised before the base class sees it, so that creating a member and renaming
  // the current one both go by the same key form.
  TLesniMnozina::SetNovyPrvek(NormalizovanyKlicSkupiny(shortName));
}

void TPorostniSkupinaMN::SetJmenoAktualnihoPrvku(const std::string& shortName) {
  TLesniMnozina::SetJmenoAktualnihoPrvku(NormalizovanyKlicSkupiny(shortName));
}

LESTRA_PROPERTIES(TPorostniSkupinaMN) {}

// -------------------------------------------------------------- categories

TKategorie1MN::TKategorie1MN() : TLesniMnozina("TKategorie1", "KTG") {}

TKategorie1* TKategorie1MN::GetKategorie1() const {
  TElement* current = GetAktualniPrvek();
  return current ? current->As<TKategorie1>() : nullptr;
}

void TKategorie1MN::SetNovaKategorieVcetnePrekryvu(const std::string& value) {
  // The set is emptied first, then the text is split on "/" twice: once into each new member's
  // NAME and once into its kategorie property.
  Vyprazdni();
  RozepisDoPrvku("NAME", value, "/");
  RozepisDoPrvku("kategorie", value, "/");
}

// Returns 0 for an empty set. A stand owner that has HlavniKATEGORIE decides. Otherwise the first
// member that is a TKategorie1 decides, and it is 0 when no member is one.
std::int32_t TKategorie1MN::GetKATEGORIEint() {
  if (GetPocetPrvku() == 0) return 0;
  // The stand's main category; the first member's without a stand that says.
  TElement* porost = VlastnikTridy(TPorost::StaticClass());
  if (porost != nullptr && porost->HasProperty("HlavniKATEGORIE"))
    return CiselnaKategorie(porost->GetPropertyText("HlavniKATEGORIE"));
  for (TElement* member : Elements())
    if (auto* kategorie = member ? member->As<TKategorie1>() : nullptr)
      return CiselnaKategorie(kategorie->GetKATEGORIE());
  return 0;
}

LESTRA_PROPERTIES(TKategorie1MN) {
  using T = TKategorie1MN;
  // Read-only or write-only, yet marked saved: the model writer passes them over.
  c.Object<TKategorie1, &T::GetKategorie1>("Kategorie1");
  c.String<&T::GetKategorieVcetnePrekryvu>("KategorieVcetnePrekryvu");
  c.String<&T::GetKategorieVcetnePrekryvuSMezerama>("KategorieVcetnePrekryvuSMezerama");
  c.String<nullptr, &T::SetNovaKategorieVcetnePrekryvu>("NovaKategorieVcetnePrekryvu");
  c.Integer<&T::GetKATEGORIEint>("KATEGORIEint");
}

// --------------------------------------------------------- special statuses

TZvlStMN::TZvlStMN() : TLesniMnozina("TZvlSt", "ZVLST") {}

TZvlSt* TZvlStMN::GetZvlSt() const {
  TElement* current = GetAktualniPrvek();
  return current ? current->As<TZvlSt>() : nullptr;
}

void TZvlStMN::SetNovaZvlStVcetnePrekryvu(const std::string& value) {
  Vyprazdni();
  RozepisDoPrvku("NAME", value, "/");
  RozepisDoPrvku("ZVL_STATUT", value, "/");
}

void TZvlStMN::SetZvlStVcetnePrekryvuBezMazani(const std::string& value) {
  // Existing members are copied aside because Elements() changes while they are detached. Each is
  // marked for removal, the new statuses are added, and then the old members are appended again,
  // so the new ones come first.
  std::vector<TElement*> stranou(Elements().begin(), Elements().end());
  for (TElement* member : stranou) SetElementToRemove(member);
  RozepisDoPrvku("NAME", value, "/");
  RozepisDoPrvku("ZVL_STATUT", value, "/");
  for (TElement* member : stranou) SetNextElement(member);
}

LESTRA_PROPERTIES(TZvlStMN) {
  using T = TZvlStMN;
  // Read-only or write-only, yet marked saved: the model writer passes them over.
  c.Object<TZvlSt, &T::GetZvlSt>("ZvlSt");
  c.String<&T::GetZvlStVcetnePrekryvu>("ZvlStVcetnePrekryvu");
  c.String<nullptr, &T::SetNovaZvlStVcetnePrekryvu>("NovaZvlStVcetnePrekryvu");
  c.String<nullptr, &T::SetZvlStVcetnePrekryvuBezMazani>("ZvlStVcetnePrekryvuBezMazani");
}

// ---------------------------------------------------- organisational levels

TOrg_UrovenMN::TOrg_UrovenMN() : TLesniMnozina("TOrg_Uroven", "ORGU") {}

void TOrg_UrovenMN::SetNovyPrvek(const std::string& shortName) {
  // The short name is expanded by PlneJmeno, and SetNovyPrvekVzdy creates a member even when one
  // with that name exists.
  SetNovyPrvekVzdy(PlneJmeno(shortName));
}

LESTRA_PROPERTIES(TOrg_UrovenMN) {}

}  // namespace lestra::forest
