/*
 * Three non-stand area classes follow one pattern. Each has a numeric key whose setter renames the
 * element in its set, a fixed list of tracked properties for the status set, and a property table.
 * That table maps the class's own names onto members inherited from the area element. Several
 * names can point at one member, so a write through any of them shows through all. Saving flags
 * decide which names go into stored data; the rest are views for XML, text editing or display.
 * Each "VPoradku" entry reports whether the code-list lookup for the kind found its code.
 */
#include "forest/neporostni.h"

#include <string>

#include "forest/nazev_kodu.h"
#include "forest/porost.h"

namespace lestra::forest {

using framework::Saving;

// The key is stored first, then its decimal text goes to PrejmenujVMnozine: 7 gives "7", and a
// negative key gets a leading minus as std::to_string writes it.
void TBezlesi::SetBZL(std::int32_t value) {
  bzl_ = value;
  PrejmenujVMnozine(this, std::to_string(value));
}

// This goes through the literal overload, which passes trvaleNazvy as true; that holds because
// string literals outlive any set. Each name may appear only once.
void TBezlesi::VytvorVlastnosti() {
  VytvorVlastnostiPro({"BZL", "MAJ_KOD_BZL", "MAJ_DRUH_BZL", "KU_KOD_BZL", "LES_URAD_BZL",
                       "BZL_P_st", "BZL_V_st", "KVAL_P_BZL", "BZL_VYUZ", "BZL_DRUH",
                       "POT_VLAST_BZL", "SKUPPARC_BZL", "INV_CIS_BZL"});
}

void TJinyPozemek::SetJP(std::int32_t value) {
  jp_ = value;
  PrejmenujVMnozine(this, std::to_string(value));
}

// Looks up druhPoz_ in "tb_Druh_poz" with the default key column "Kod" and result column "POPIS".
// An unlisted code yields the "*" marker, not an empty string.
std::string TJinyPozemek::GetDRUH_POZ_JP_nazev() { return NazevKodu(*this, "tb_Druh_poz", druhPoz_); }

// Unlike the non-forest list, this one adds DRUH_POZ_JP, so the land-type code gets a status
// colour too.
void TJinyPozemek::VytvorVlastnosti() {
  VytvorVlastnostiPro({"JP", "MAJ_KOD_JP", "MAJ_DRUH_JP", "KU_KOD_JP", "LES_URAD_JP", "JP_P_st",
                       "JP_V_st", "KVAL_P_JP", "JP_VYUZ", "JP_DRUH", "POT_VLAST_JP",
                       "SKUPPARC_JP", "DRUH_POZ_JP", "INV_CIS_JP"});
}

// Stores the key shared by the OST and OP names, then renames the element by its decimal text.
void TOstatni::SetOST(std::int32_t value) {
  ost_ = value;
  PrejmenujVMnozine(this, std::to_string(value));
}

// The kind is tracked as OP_DRUH rather than under an OST_ name, matching the name it is published
// under below.
void TOstatni::VytvorVlastnosti() {
  VytvorVlastnostiPro({"OST", "MAJ_KOD_OST", "MAJ_DRUH_OST", "KU_KOD_OST", "LES_URAD_OST",
                       "OST_P_st", "OST_V_st", "KVAL_P_OST", "OST_VYUZ", "POT_VLAST_OST",
                       "SKUPPARC_OST", "DRUH_POZ_OST", "OP_DRUH", "INV_CIS_OST"});
}

// Each class's names, in the order of the alias table: a row names the
// property of the class that reads and writes the area element's storage.

LESTRA_PROPERTIES(TBezlesi) {
  using T = TBezlesi;
  // The key goes through SetBZL, so assigning this property also renames the element.
  c.Computed<&T::GetBZL, &T::SetBZL>("BZL", Saving::Saved);
  c.Field<&T::plocha0_>("BZL_P0");
  c.Computed<&T::GetPlocha, &T::SetPlocha>("BZL_P", Saving::Saved);
  c.Field<&T::vymera_>("BZL_V");
  // The _XML and _st names are NotSaved views over the same area values, so stored data holds each
  // value once, under BZL_P0, BZL_P and BZL_V.
  c.Computed<&T::GetPlocha_XML, &T::SetPlocha_XML>("BZL_P_XML", Saving::NotSaved);
  c.Computed<&T::GetPlocha0_XML, &T::SetPlocha0_XML>("BZL_P0_XML", Saving::NotSaved);
  c.Computed<&T::GetVymera_XML, &T::SetVymera_XML>("BZL_V_XML", Saving::NotSaved);
  c.Computed<&T::GetPlocha_st, &T::SetPlocha_st>("BZL_P_st", Saving::NotSaved);
  c.Computed<&T::GetVymera_st, &T::SetVymera_st>("BZL_V_st", Saving::NotSaved);
  // The kind code lives in vyuziti_; its name comes from TB_Cis_Bezl through NazevDruhu.
  c.Field<&T::vyuziti_>("BZL_DRUH");
  c.Computed<&T::GetBZL_DRUH_nazev>("BZL_DRUH_nazev");
  // True when the kind name is not a "*" marker, which covers a listed code and the no-holder
  // case. An unlisted code gives "*…" and so false.
  c.Computed<[](T& t) { return KodNalezen(t.GetBZL_DRUH_nazev()); }>("BZL_DRUHVPoradku");
  c.Field<&T::bzlVyuz_>("BZL_VYUZ");
  // BZL_VYUZ1 reads the same text as BZL_VYUZ, but its setter discards the value, so a write
  // through this name changes nothing.
  c.Computed<&T::GetBZL_VYUZ, &T::SetBZL_VYUZ1>("BZL_VYUZ1", Saving::NotSaved);
  // A command entry: invoking BZL_KVAL_Vypocet runs PlochaZKvality instead of reading or writing a
  // value.
  c.Command<&T::PlochaZKvality>("BZL_KVAL_Vypocet");
  // The Alias entries publish the inherited owner, cadastre and quality members under BZL-suffixed
  // names.
  c.Alias<&T::majKod_>("MAJ_KOD_BZL");
  c.Alias<&T::majDruh_>("MAJ_DRUH_BZL");
  c.Computed<&T::GetMAJ_NAZ>("MAJ_NAZ_BZL");
  c.Alias<&T::kuKod_>("KU_KOD_BZL");
  c.Computed<&T::GetNazevKatastru>("NazevKatastru_BZL");
  c.Computed<&T::GetNazevKatastru>("KU_NAZ_BZL");
  c.Computed<&T::GetLES_URAD, &T::SetLES_URAD>("LES_URAD_BZL", Saving::NotSaved);
  c.Computed<&T::GetLES_URAD_Nazev>("LES_URAD_BZL_nazev");
  c.Alias<&T::kvalP_>("KVAL_P_BZL");
  c.Computed<&T::GetKVAL_P_nazev>("KVAL_P_BZL_nazev");
  // POT_VLAST_BZL and KAT_PAR_KOD_BZL alias one member, katParKod_, so a write through either
  // shows in both.
  c.Alias<&T::katParKod_>("POT_VLAST_BZL");
  c.Alias<&T::katParKod_>("KAT_PAR_KOD_BZL");
  c.Alias<&T::skupParc_>("SKUPPARC_BZL");
  c.Field<&T::invCis_>("INV_CIS_BZL");
  // The owner record number is saved through a getter/setter pair inherited from the area element.
  c.Computed<&T::GetCISLO_TEL_Lom, &T::SetCISLO_TEL_Lom>("CISLO_TEL_BZL", Saving::Saved);
  c.Computed<&T::GetCeleOznaceni>("CeleOznaceni");
}

LESTRA_PROPERTIES(TJinyPozemek) {
  using T = TJinyPozemek;
  // This table has the same layout as TBezlesi under JP names, plus the land type and JP_PUPFL. It
  // has no VYUZ1 entry.
  c.Computed<&T::GetJP, &T::SetJP>("JP", Saving::Saved);
  c.Field<&T::plocha0_>("JP_P0");
  c.Computed<&T::GetPlocha, &T::SetPlocha>("JP_P", Saving::Saved);
  c.Field<&T::vymera_>("JP_V");
  c.Computed<&T::GetPlocha_XML, &T::SetPlocha_XML>("JP_P_XML", Saving::NotSaved);
  c.Computed<&T::GetPlocha0_XML, &T::SetPlocha0_XML>("JP_P0_XML", Saving::NotSaved);
  c.Computed<&T::GetVymera_XML, &T::SetVymera_XML>("JP_V_XML", Saving::NotSaved);
  c.Computed<&T::GetPlocha_st, &T::SetPlocha_st>("JP_P_st", Saving::NotSaved);
  c.Computed<&T::GetVymera_st, &T::SetVymera_st>("JP_V_st", Saving::NotSaved);
  c.Field<&T::vyuziti_>("JP_DRUH");
  c.Computed<&T::GetJP_DRUH_nazev>("JP_DRUH_nazev");
  c.Computed<[](T& t) { return KodNalezen(t.GetJP_DRUH_nazev()); }>("JP_DRUHVPoradku");
  c.Field<&T::jpVyuz_>("JP_VYUZ");
  c.Command<&T::PlochaZKvality>("JP_KVAL_Vypocet");
  c.Alias<&T::majKod_>("MAJ_KOD_JP");
  c.Alias<&T::majDruh_>("MAJ_DRUH_JP");
  c.Computed<&T::GetMAJ_NAZ>("MAJ_NAZ_JP");
  c.Alias<&T::kuKod_>("KU_KOD_JP");
  c.Computed<&T::GetNazevKatastru>("NazevKatastru_JP");
  c.Computed<&T::GetNazevKatastru>("KU_NAZ_JP");
  c.Computed<&T::GetLES_URAD, &T::SetLES_URAD>("LES_URAD_JP", Saving::NotSaved);
  c.Computed<&T::GetLES_URAD_Nazev>("LES_URAD_JP_nazev");
  c.Alias<&T::kvalP_>("KVAL_P_JP");
  c.Computed<&T::GetKVAL_P_nazev>("KVAL_P_JP_nazev");
  c.Alias<&T::katParKod_>("POT_VLAST_JP");
  c.Alias<&T::katParKod_>("KAT_PAR_KOD_JP");
  c.Alias<&T::skupParc_>("SKUPPARC_JP");
  c.Field<&T::invCis_>("INV_CIS_JP");
  c.Computed<&T::GetCISLO_TEL_Lom, &T::SetCISLO_TEL_Lom>("CISLO_TEL_JP", Saving::Saved);
  // DRUH_POZ is NotSaved, while DRUH_POZ_JP, an alias of the same druhPoz_, carries no flag; a
  // write through either is seen through both.
  c.Field<&T::druhPoz_>("DRUH_POZ", Saving::NotSaved);
  c.Alias<&T::druhPoz_>("DRUH_POZ_JP");
  c.Computed<&T::GetDRUH_POZ_JP_nazev>("DRUH_POZ_JP_nazev");
  c.Field<&T::jpPupfl_>("JP_PUPFL");
  c.Computed<&T::GetCeleOznaceni>("CeleOznaceni");
}

LESTRA_PROPERTIES(TOstatni) {
  using T = TOstatni;
  // Where an OST_ name has an OP_ twin, the OST_ one is NotSaved and the OP_ one is saved or
  // unflagged. Data is therefore stored under OP names, while OST names stay readable and
  // writable.
  c.Computed<&T::GetOST, &T::SetOST>("OST", Saving::NotSaved);
  c.Computed<&T::GetOST, &T::SetOST>("OP", Saving::Saved);
  c.Field<&T::plocha0_>("OST_P0", Saving::NotSaved);
  c.Field<&T::plocha0_>("OP_P0");
  c.Computed<&T::GetPlocha, &T::SetPlocha>("OST_P", Saving::NotSaved);
  c.Computed<&T::GetPlocha, &T::SetPlocha>("OP_P", Saving::Saved);
  c.Field<&T::vymera_>("OST_V", Saving::NotSaved);
  c.Field<&T::vymera_>("OP_V");
  c.Computed<&T::GetPlocha_XML, &T::SetPlocha_XML>("OST_P_XML", Saving::NotSaved);
  c.Computed<&T::GetPlocha_XML, &T::SetPlocha_XML>("OP_P_XML", Saving::NotSaved);
  c.Computed<&T::GetPlocha0_XML, &T::SetPlocha0_XML>("OST_P0_XML", Saving::NotSaved);
  c.Computed<&T::GetPlocha0_XML, &T::SetPlocha0_XML>("OP_P0_XML", Saving::NotSaved);
  c.Computed<&T::GetVymera_XML, &T::SetVymera_XML>("OST_V_XML", Saving::NotSaved);
  c.Computed<&T::GetVymera_XML, &T::SetVymera_XML>("OP_V_XML", Saving::NotSaved);
  c.Computed<&T::GetPlocha_st, &T::SetPlocha_st>("OST_P_st", Saving::NotSaved);
  c.Computed<&T::GetVymera_st, &T::SetVymera_st>("OST_V_st", Saving::NotSaved);
  // The kind code is published only as OP_DRUH, with its name looked up in TB_Cis_Ost.
  c.Field<&T::vyuziti_>("OP_DRUH");
  c.Computed<&T::GetOP_DRUH_nazev>("OP_DRUH_nazev");
  c.Computed<[](T& t) { return KodNalezen(t.GetOP_DRUH_nazev()); }>("OP_DRUHVPoradku");
  c.Field<&T::ostVyuz_>("OST_VYUZ", Saving::NotSaved);
  c.Field<&T::ostVyuz_>("OP_VYUZ");
  c.Command<&T::PlochaZKvality>("OST_KVAL_Vypocet");
  c.Alias<&T::majKod_>("MAJ_KOD_OST");
  c.Alias<&T::majDruh_>("MAJ_DRUH_OST");
  c.Computed<&T::GetMAJ_NAZ>("MAJ_NAZ_OST");
  // Unlike the other two classes, this one has no cadastre-name, authority-name or quality-name
  // entries.
  c.Alias<&T::kuKod_>("KU_KOD_OST");
  c.Computed<&T::GetLES_URAD, &T::SetLES_URAD>("LES_URAD_OST", Saving::NotSaved);
  c.Alias<&T::kvalP_>("KVAL_P_OST");
  c.Alias<&T::katParKod_>("POT_VLAST_OST");
  c.Alias<&T::katParKod_>("KAT_PAR_KOD_OST");
  c.Alias<&T::skupParc_>("SKUPPARC_OST");
  c.Field<&T::invCis_>("INV_CIS_OST");
  c.Computed<&T::GetCISLO_TEL_Lom, &T::SetCISLO_TEL_Lom>("CISLO_TEL_OST", Saving::Saved);
  // Here DRUH_POZ carries no NotSaved flag, unlike in TJinyPozemek.
  c.Field<&T::druhPoz_>("DRUH_POZ");
  c.Alias<&T::druhPoz_>("DRUH_POZ_OST");
  c.Computed<&T::GetCeleOznaceni>("CeleOznaceni");
  // Read-only: the stand that owns this area, as OwnerPorost returns it.
  c.Computed<&T::OwnerPorost>("OwnerPorost");
}

}  // namespace lestra::forest
