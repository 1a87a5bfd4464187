#pragma once
// Elements that carry an area: the common base of stand groups, non-stand
// areas and parcel parts (TLesniPlosnyPrvek), the base of the non-stand areas
// (TLesniPlosnyNeporostniPrvek) and the parcel part (TCastParcely). All areas
// are hectares.
#include <cstdint>
#include <string>
#include <string_view>

#include "forest/lesni_prvek.h"

namespace lestra::forest {

class TPorost;

// LLES_URAD holds a forest office below this value, a municipality with
// extended powers at it plus its own code.
inline constexpr std::int32_t kPosunORP = 200000;

// Export forms of areas: rounded to two decimals (halves away from zero),
// written with `decimals` decimals and a decimal point.
std::string PlochaProExport(double value, int decimals);
// Fixed-width form: two decimals, the user's decimal separator, six wide.
std::string PlochaPevnaSirka(double value);
// A written export or fixed-width form: blanks removed, a point or a comma as
// the separator; nothing readable gives 0.
double PlochaZTextu(std::string_view text);

class TLesniPlosnyPrvek : public TLesniPrvek {
  LESTRA_CLASS(TLesniPlosnyPrvek, TLesniPrvek)

  double GetStaraPlocha() const { return staraPlocha_; }
  void SetStaraPlocha(double value) { staraPlocha_ = value; }
  double GetPlocha0() const { return plocha0_; }
  void SetPlocha0(double value) { plocha0_ = value; }
  double GetVymera() const { return vymera_; }
  void SetVymera(double value) { vymera_ = value; }
  // The measured area when PouzivatPlochuJakoVymeru is set, else the stored area.
  double GetPlocha() const { return pouzivatPlochuJakoVymeru_ ? vymera_ : plocha_; }
  // Always writes the stored area.
  void SetPlocha(double value) { plocha_ = value; }
  // The stored area itself, whatever PouzivatPlochuJakoVymeru says.
  double UlozenaPlocha() const { return plocha_; }
  double GetPlochaDleP0110() const { return plochaDleP0110_; }
  void SetPlochaDleP0110(double value) { plochaDleP0110_ = value; }
  double GetVymeraDleP0110() const { return vymeraDleP0110_; }
  void SetVymeraDleP0110(double value) { vymeraDleP0110_ = value; }
  std::int32_t GetKVAL_P() const { return kvalP_; }
  void SetKVAL_P(std::int32_t value) { kvalP_ = value; }
  std::int32_t GetKAT_PAR_KOD() const { return katParKod_; }
  void SetKAT_PAR_KOD(std::int32_t value) { katParKod_ = value; }
  const std::string& GetSKUPPARC() const { return skupParc_; }
  void SetSKUPPARC(const std::string& value) { skupParc_ = value; }
  std::int32_t GetLLES_URAD() const { return llesUrad_; }
  void SetLLES_URAD(std::int32_t value) { llesUrad_ = value; }
  std::int32_t GetKU_KOD() const { return kuKod_; }
  void SetKU_KOD(std::int32_t value) { kuKod_ = value; }
  bool GetPouzivatPlochuJakoVymeru() const { return pouzivatPlochuJakoVymeru_; }
  void SetPouzivatPlochuJakoVymeru(bool value) { pouzivatPlochuJakoVymeru_ = value; }
  const std::string& GetZona1() const { return zona1_; }
  void SetZona1(const std::string& value) { zona1_ = value; }

  // Area from the quality of its determination: KVAL_P := k, StaraPlocha := the
  // current area, and the stored area := Plocha0 unless k is 0 or 1, else
  // Vymera, rounded to two decimals with halves away from zero.
  void PlochaZKvality(std::int32_t k);

  // Forest office: LLES_URAD less 200 000 when it holds a municipality.
  std::int32_t GetLES_URAD() const;
  // From 200 000 on stored as it is; below, by the Katastr6mist9Mist setting.
  void SetLES_URAD(std::int32_t value);
  // A municipality with extended powers: stored plus 200 000 (below 200 000).
  void SetORP(std::int32_t value);
  // LLES_URAD := value div 100 000.
  void SetLES_URAD_Z_KU_KOD(std::int32_t value);
  // LES_URAD := the "ORP" of the cadastre in tb_Katastry (0 when not listed).
  void SetNactiORPzKU(std::int32_t value);
  // LES_URAD := 200 000 + the municipality's CISORP found for a six-digit
  // cadastre through tb_KU6b and tbObce6 (0 when either is not listed).
  void SetNactiORPzKU6(std::int32_t value);
  // The cadastre as text, empty for 0; writing records it in the cadastre list
  // of the management-set holder.
  std::string GetKU_KOD_xml() const;
  void SetKU_KOD_xml(const std::string& value);
  std::string GetKRAJ();
  std::string GetNazevKatastru();
  std::string GetLES_URAD_Nazev();
  std::string GetLES_URAD_NazevBezCisla();
  std::string GetKVAL_P_nazev();

  // The owner numbers joined by "$" or "/" ("0" when none); writing replaces
  // them by the pieces (blank pieces and 0 are no owner).
  std::string GetCISLO_TEL_XML() { return CislaVlastniku("$"); }
  void SetCISLO_TEL_XML(const std::string& value) { NastavCislaVlastniku(value, '$'); }
  std::string GetCISLO_TEL_Lom() { return CislaVlastniku("/"); }
  void SetCISLO_TEL_Lom(const std::string& value) { NastavCislaVlastniku(value, '/'); }
  // Adds the number unless it is there; "VymazVse" empties the list.
  void SetPridejCislo_TEL(const std::string& value);

  // Export and fixed-width forms of the areas.
  std::string GetPlocha_XML() const { return PlochaProExport(GetPlocha(), 2); }
  void SetPlocha_XML(const std::string& value) { plocha_ = PlochaZTextu(value); }
  std::string GetPlocha0_XML() const { return PlochaProExport(plocha0_, 4); }
  void SetPlocha0_XML(const std::string& value) { plocha0_ = PlochaZTextu(value); }
  std::string GetVymera_XML() const { return PlochaProExport(vymera_, 4); }
  void SetVymera_XML(const std::string& value) { vymera_ = PlochaZTextu(value); }
  std::string GetPlocha_st() const { return PlochaPevnaSirka(GetPlocha()); }
  void SetPlocha_st(const std::string& value) { plocha_ = PlochaZTextu(value); }
  std::string GetVymera_st() const { return PlochaPevnaSirka(vymera_); }
  void SetVymera_st(const std::string& value) { vymera_ = PlochaZTextu(value); }

  // The multiple owner numbers; created on first use and owned.
  TNasobny_VlastnikMN* Nasobny_VlastnikMN() {
    return Potomek<TNasobny_VlastnikMN>("Nasobny_VlastnikMN");
  }

  // The stand this element lies in, nullptr when there is none.
  TPorost* OwnerPorost();


 protected:
  double staraPlocha_ = 0;
  double plocha0_ = 0;
  double vymera_ = 0;
  double plocha_ = 0;
  double plochaDleP0110_ = 0;
  double vymeraDleP0110_ = 0;
  std::int32_t kvalP_ = 0;
  std::int32_t katParKod_ = 0;
  std::string skupParc_;
  std::int32_t llesUrad_ = 0;
  std::int32_t kuKod_ = 0;
  bool pouzivatPlochuJakoVymeru_ = false;
  std::string zona1_;

 private:
  std::string CislaVlastniku(std::string_view separator);
  void NastavCislaVlastniku(std::string_view text, char separator);
  void PridejCisloVlastnika(std::int32_t cislo);
};

// A non-stand area: non-forest land, other land or another area.
class TLesniPlosnyNeporostniPrvek : public TLesniPlosnyPrvek {
  LESTRA_CLASS(TLesniPlosnyNeporostniPrvek, TLesniPlosnyPrvek)

  const std::string& GetVYUZITI() const { return vyuziti_; }
  void SetVYUZITI(const std::string& value) { vyuziti_ = value; }
  std::int32_t GetMAJ_KOD() const { return majKod_; }
  void SetMAJ_KOD(std::int32_t value) { majKod_ = value; }
  std::int32_t GetMAJ_DRUH() const { return majDruh_; }
  void SetMAJ_DRUH(std::int32_t value) { majDruh_ = value; }
  const std::string& GetINV_CIS() const { return invCis_; }
  void SetINV_CIS(const std::string& value) { invCis_ = value; }

  // The owner's name; empty (and no message) without a code-list holder.
  std::string GetMAJ_NAZ();
  // Six digits: MAJ_DRUH, then MAJ_KOD padded with "0" to five. Writing another
  // length is reported and changes nothing.
  std::string GetVLASTNIK() const;
  void SetVLASTNIK(const std::string& value);

  // The parcel parts; created on first use and owned.
  TCastParcelyMN* CastParcelyMN() { return Potomek<TCastParcelyMN>("CastParcelyMN"); }

 protected:
  // The kind name of VYUZITI (trimmed) in the code list of the class.
  std::string NazevDruhu(std::string_view list);
  // The owning stand's short designation, the label and the key.
  std::string Oznaceni(std::string_view label, std::int32_t key);

  std::string vyuziti_;
  std::int32_t majKod_ = 0;
  std::int32_t majDruh_ = 0;
  std::string invCis_;
};

// A part of a cadastral parcel lying in an area.
class TCastParcely : public TLesniPlosnyPrvek {
  LESTRA_CLASS(TCastParcely, TLesniPlosnyPrvek)

  const std::string& GetPAR_SKU_KN() const { return parSkuKn_; }
  void SetPAR_SKU_KN(const std::string& value) { parSkuKn_ = value; }
  const std::string& GetPAR_CIS() const { return parCis_; }
  void SetPAR_CIS(const std::string& value) { parCis_ = value; }
  const std::string& GetPAR_POD() const { return parPod_; }
  void SetPAR_POD(const std::string& value) { parPod_ = value; }
  const std::string& GetPAR_DIL() const { return parDil_; }
  void SetPAR_DIL(const std::string& value) { parDil_ = value; }
  double GetCP_P0r() const { return cpP0r_; }
  void SetCP_P0r(double value) { cpP0r_ = value; }
  const std::string& GetCP_CAST() const { return cpCast_; }
  void SetCP_CAST(const std::string& value) { cpCast_ = value; }
  const std::string& GetDRUH_POZ() const { return druhPoz_; }
  void SetDRUH_POZ(const std::string& value) { druhPoz_ = value; }

  // The areas in square metres (hectares times 10 000, rounded).
  std::int32_t GetCP_P0() const;
  std::int32_t GetPAR_P0() const;
  std::int32_t GetPAR_V() const;

 private:
  std::string parSkuKn_;
  std::string parCis_;
  std::string parPod_;
  std::string parDil_;
  double cpP0r_ = 0;
  std::string cpCast_;
  std::string druhPoz_;
};

}  // namespace lestra::forest
