#pragma once
// The stand: keyed by its number, holding stand groups, non-forest areas,
// other lands and other areas, its categories, special statuses and
// organisational levels, its description lines and its cadastre table.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "forest/lesni_prvek.h"
#include "framework/string_list.h"

namespace lestra::forest {

class TDilec;

class TPorost : public TLesniSlozenyPrvek {
  LESTRA_CLASS(TPorost, TLesniSlozenyPrvek)
  TPorost();
  ~TPorost() override;

  const std::string& GetPOR() const { return por_; }
  // Renames the stand: in its set, else "POR " + key. A value that is blank
  // after trimming changes nothing.
  void SetPOR(const std::string& value);

  TPorostniSkupinaMN* PorostniSkupinaMN() { return Potomek<TPorostniSkupinaMN>("PorostniSkupinaMN"); }
  TBezlesiMN* BezlesiMN() { return Potomek<TBezlesiMN>("BezlesiMN"); }
  TOstatniMN* OstatniMN() { return Potomek<TOstatniMN>("OstatniMN"); }
  TJinyPozemekMN* JinyPozemekMN() { return Potomek<TJinyPozemekMN>("JinyPozemekMN"); }
  TPorostniSkupinaMN* SmazanyPorostniSkupinaMN() {
    return Potomek<TPorostniSkupinaMN>("SmazanyPorostniSkupinaMN");
  }
  TBezlesiMN* SmazanyBezlesiMN() { return Potomek<TBezlesiMN>("SmazanyBezlesiMN"); }
  TOstatniMN* SmazanyOstatniMN() { return Potomek<TOstatniMN>("SmazanyOstatniMN"); }
  TJinyPozemekMN* SmazanyJinyPozemekMN() { return Potomek<TJinyPozemekMN>("SmazanyJinyPozemekMN"); }
  // The i-th member (from 0) of a set, nullptr outside it.
  TElement* PorostniSkupina(int i);
  TElement* Bezlesi(int i);
  TElement* JinyPozemek(int i);
  TElement* Ostatni(int i);

  // "Porost: " + the sub-compartment's CeleOznaceni + POR.
  std::string CeleOznaceni();
  // The sub-compartment's short designation + POR ("12a1").
  std::string CeleOznaceniKratce();

  // Felling-area margin: upper case, blanks removed; "D" for export when empty or "-".
  std::string GetPAS_OHR() const;
  void SetPAS_OHR(const std::string& value) { pasOhr_ = value; }
  std::string GetPAS_OHR_XML() const;
  // Natural forest area and sub-area, normalised by the setters.
  std::string GetLES_OBL();
  void SetLES_OBL(const std::string& value);
  const std::string& GetLES_PODOBL() const { return lesPodobl_; }
  void SetLES_PODOBL(const std::string& value);
  std::string GetLES_OBL_XML();
  std::string GetLES_PODOBL_XML() const;

  // Special statuses: the first, second and third member's key; writing fills
  // the members before with "0" when they are missing.
  std::string GetZVL_STATUT() { return KlicClena(ZvlStMN(), 0, "ZVL_STATUT"); }
  void SetZVL_STATUT(const std::string& value) { ZapisZvlSt(0, value); }
  std::string GetZVL_STATUT2() { return KlicClena(ZvlStMN(), 1, "ZVL_STATUT"); }
  void SetZVL_STATUT2(const std::string& value) { ZapisZvlSt(1, value); }
  std::string GetZVL_STATUT3() { return KlicClena(ZvlStMN(), 2, "ZVL_STATUT"); }
  void SetZVL_STATUT3(const std::string& value) { ZapisZvlSt(2, value); }
  // All statuses joined by "$"; writing replaces them by the pieces.
  std::string GetZVL_STATUT_XML();
  void SetZVL_STATUT_XML(const std::string& value);
  // Adds a status unless one with that key exists.
  void SetZVL_ST_Pridej(const std::string& value);

  std::int32_t GetMAJ_KOD() const { return majKod_; }
  void SetMAJ_KOD(std::int32_t value) { majKod_ = value; }
  std::int32_t GetMAJ_DRUH() const { return majDruh_; }
  void SetMAJ_DRUH(std::int32_t value) { majDruh_ = value; }
  // MAJ_DRUH and MAJ_KOD padded to five digits; only six digits are taken.
  std::string GetVLASTNIK() const;
  void SetVLASTNIK(const std::string& value);
  std::string GetMAJ_NAZ();
  std::string GetMAJ_NAZ_xml() { return GetMAJ_NAZ(); }
  // Records the name of the owner in the management-set holder's owners.
  void SetMAJ_NAZ_xml(const std::string& value);
  std::string GetMAJ_DR_NAZ();

  // The stored manager code, or the manager the holder's owners give the stand.
  std::string GetOLH_98();
  void SetOLH_98(const std::string& value) { olh98_ = value; }
  std::string GetOLH_99();
  std::string GetOLH_LIC();
  void SetOLH_LIC(const std::string& value) { olhLic_ = value; }
  std::string GetOLH();
  // Stores the code and records it with its licence among the holder's managers.
  void SetOLH_XML(const std::string& value);
  std::string GetOLH_nazev();
  std::string GetOlH_DleTb_Majetky();

  // The description lines, created on first use and owned by the stand.
  framework::TStringListElement* GetPOR_TEXT();
  void PridejRadekTextu(const std::string& line);
  std::string GetPOR_TEXT_1Radek();
  // The lines joined: "@$&" before lines 3, 4 and 6 (from 0), a blank before
  // the others. Writing splits at every "@$&" and keeps the pieces as they are.
  std::string GetPOR_TEXT_Vse();
  void SetPOR_TEXT_Vse(const std::string& value);
  std::string GetPOR_TEXT_Vse_BezZavin();

  std::string GetHlavniKATEGORIE();
  std::string GetHlavniZVL_STATUT();
  // "32a" -> "321": the first two characters times 10 plus the letter's place.
  std::string GetCisHlKATEG();

  // Organisational levels: the n-th member's value; writing creates the levels
  // before it as "0" when missing.
  std::string GetORG_UROVEN1() { return KlicClena(Org_UrovenMN(), 0, "ORG_UROVEN"); }
  void SetORG_UROVEN1(const std::string& value) { ZapisOrgUroven(0, value); }
  std::string GetORG_UROVEN2() { return KlicClena(Org_UrovenMN(), 1, "ORG_UROVEN"); }
  void SetORG_UROVEN2(const std::string& value) { ZapisOrgUroven(1, value); }
  std::string GetORG_UROVEN3() { return KlicClena(Org_UrovenMN(), 2, "ORG_UROVEN"); }
  void SetORG_UROVEN3(const std::string& value) { ZapisOrgUroven(2, value); }
  std::string GetORG_UROVEN();
  void SetORG_UROVEN(const std::string& value);
  std::string GetORG_UROVEN1_nazev() { return NazevOrgUrovne(1); }
  std::string GetORG_UROVEN2_nazev() { return NazevOrgUrovne(2); }
  std::string GetORG_UROVEN3_nazev() { return NazevOrgUrovne(3); }

  std::int32_t GetPocetKatastruZeSkupin() { return PocetKatastruZeSkupin(); }
  std::string GetLES_OBL_nazev();
  std::string GetLES_PODOBL_nazev();
  std::string GetPAS_OHR_nazev();
  std::string GetSDR_POR_nazev();
  std::string GetDRUH_POZ_nazev();
  std::string GetZVL_STATUT_nazev();
  std::int32_t GetPocetSkupinBezlaJPaOst();
  double GetPOR_P() { return PlochaSkupin(false); }
  double GetPOR_V() { return PlochaSkupin(true); }
  std::string GetKategorieVcetnePrekryvu_zTabulkyPorostu();
  std::string GetZvlStVcetnePrekryvu_zTabulkyPorostu();
  std::string GetTexty_Z_KategPor();

  // Tracks the stand's fields of the status colours.
  void VytvorVlastnosti() override;
  // A new stand with copies of its statuses, categories, stand groups (with
  // their storeys, species rows, damage and afforestation) and other areas.
  TObecnyLesniPrvek* KopieJakoNovy() override;

 private:
  // The key property of the i-th member as text, empty when there is none.
  std::string KlicClena(TLesniMnozina* set, int i, std::string_view property);
  void ZapisZvlSt(int i, const std::string& value);
  void ZapisOrgUroven(int i, const std::string& value);
  std::string NazevOrgUrovne(int level);
  // The name in a code list of the stand's code-list holder; empty without one.
  std::string NazevZCiselnikuPorostu(std::string_view list, std::string_view keyColumn,
                                     std::string_view code, std::string_view resultColumn);
  std::string JmenoOLH(const std::string& code);

  std::string por_;
  std::string pasOhr_;
  std::string lesObl_, lesPodobl_;
  std::int32_t katSpec_ = 0;
  std::int32_t cilHs_ = 0;
  std::int32_t majKod_ = 0, majDruh_ = 0;
  std::string sdrPor_, druhPoz_;
  std::string olh98_;
  std::string olhLic_;
  std::string histRozd_, histLhpod_, kategSt_, terSkPorSt_, zonace_;
  std::int32_t histLhc_ = 0, druhUzivSt_ = 0, cisloZony_ = 0;
  std::unique_ptr<framework::TStringListElement> porText_;
};

// The name under which model files carry stands.
class TPorostMoje : public TPorost {
  LESTRA_CLASS(TPorostMoje, TPorost)
};

// The key of a storey among the forest-management record rows: the compartment
// number padded on the left with "-" to four characters, then DIL, POR, PSK and
// ETAZ ("--12a11A1").
std::string OddDilPorPskEtMinus(std::int32_t odd, std::string_view dil, std::string_view por,
                                std::string_view psk, std::string_view etaz);

// The natural forest area as stored: blanks removed to a core; a one-character
// core, or a two-character one not ending in a digit, gets a leading blank;
// anything else stays as written; lower case except "XXX".
std::string NormalizujLesniOblast(std::string_view value);
// The numeric form of a category as text: "10" -> "100", "32a" -> "321";
// empty unless the trimmed category has two or three characters.
std::string CiselnaKategorieText(std::string_view category);

}  // namespace lestra::forest
