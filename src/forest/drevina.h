#pragma once
// The tree-species row of a storey (TDrevina): share, dimensions, site class,
// stock, thinning and felling volumes, with its damage records. The six
// volume properties are presented without bark while ObjemyBezKury is on; the
// stored values are always with bark and are reached by the Ulozeny... accessors.
#include <cstdint>
#include <string>

#include "forest/forest_sets.h"
#include "forest/growth/species_groups.h"
#include "forest/lesni_prvek.h"
#include "framework/class_info.h"

namespace lestra::forest {

class TEtaz;
class TPoskozeni;
class TPorostniSkupina;

// How the stock of a species row was stated.
enum class TZpZadZas : std::int32_t {
  dleZast, dleVsHA, dleVsCel, DleKmenu, DleKrZak, dleZastVolne, dleNevim
};
// How a thinning was stated.
enum class TZpZadTV : std::int32_t { TVDleProc, TVDleHA, TVDleCEL };
const framework::EnumInfo& TZpZadZasEnum();
const framework::EnumInfo& TZpZadTVEnum();

class TDrevina : public TLesniPrvek {
  LESTRA_CLASS(TDrevina, TLesniPrvek)

  // The key: trimmed; while DruhDat is 6 a row of dead standing trees only
  // (PROC_SOUS 100) reads "SOJ" or "SOL".
  std::string GetDR_ZKR();
  // Upper case, blanks removed, padded to three; renames the row.
  void SetDR_ZKR(const std::string& value);
  const std::string& UlozenaDR_ZKR() const { return drZkr_; }

  // From the species code list.
  std::int32_t GetDR_KOD();
  std::string GetDR_NAZ();
  std::string GetNazev_nemecky();
  std::string GetZkratka_nebo_Nazev_nemecky();
  std::int32_t GetCislo_SLHP();
  bool GetDR_ZKRvPoradku();
  bool GetJehlicnaty() const { return jehlicnaty_; }
  // The growth group of the abbreviation.
  growth::SpeciesGroup SkupinaDreviny() const { return skupinaDreviny_; }

  std::int32_t GetZAST() const { return zast_; }
  void SetZAST(std::int32_t v) { zast_ = v; }
  std::int32_t GetTLOUSTKA() const { return tloustka_; }
  void SetTLOUSTKA(std::int32_t v) { tloustka_ = v; }
  std::int32_t GetVYSKA() const { return vyska_; }
  void SetVYSKA(std::int32_t v) { vyska_ = v; }
  std::int32_t GetBON_A() const { return bonA_; }
  void SetBON_A(std::int32_t v);
  std::string GetBON_A_XML() const;
  void SetBON_A_XML(const std::string& v);
  std::int32_t UlozenaBON_R() const { return bonR_; }
  void SetBON_R(std::int32_t v) { bonR_ = v; }
  // The stored relative class, or the class of the relative-class table for
  // the storey's age and `BON_A` while none is stored (0 for KR and others).
  std::int32_t GetBON_R();
  std::string GetBON_R_XML();
  void SetBON_R_XML(const std::string& v);
  // The relative class derived from `BON_A`; writing stores the `BON_A` of a
  // relative class.
  std::int32_t GetBON_RVyhl();
  void SetBON_RVyhl(std::int32_t v);
  // The absolute class whose growth curve passes nearest to height and age.
  std::int32_t GetBON_AVypoctena();
  bool GetVyskaAVekVPoradku();

  // The yield model of the row (diameter, height, species group).
  std::int32_t GetPOCET_KMENUVypocteny();
  double GetVYCETNI_ZAKLADNATabul();
  std::int32_t GetVypoctenaTabulkovaZasoba();
  double GetHMOT();
  double GetHMOT_vratTab();
  std::string GetHMOT_XML();
  // ZAS_TAB_HA := VypoctenaTabulkovaZasoba.
  void ObnovTabulkovouZasobu();

  // Bark-aware volumes.
  std::int32_t GetZAS_TAB_HA() const;
  void SetZAS_TAB_HA(std::int32_t v);
  std::int32_t GetDR_ZAS_HA() const;
  void SetDR_ZAS_HA(std::int32_t v);
  std::int32_t GetDR_ZAS_CEL() const;
  void SetDR_ZAS_CEL(std::int32_t v);
  std::int32_t GetDR_TV() const;
  void SetDR_TV(std::int32_t v);
  std::int32_t GetDR_TO() const;
  void SetDR_TO(std::int32_t v);
  std::int32_t GetN_ObjemHaTV() const;
  void SetN_ObjemHaTV(std::int32_t v);
  // The stored volumes (with bark).
  std::int32_t UlozenaZAS_TAB_HA() const { return zasTabHa_; }
  void SetUlozenaZAS_TAB_HA(std::int32_t v) { zasTabHa_ = v; }
  std::int32_t UlozenaDR_ZAS_HA() const { return drZasHa_; }
  void SetUlozenaDR_ZAS_HA(std::int32_t v) { drZasHa_ = v; }
  std::int32_t UlozenaDR_ZAS_CEL() const { return drZasCel_; }
  void SetUlozenaDR_ZAS_CEL(std::int32_t v) { drZasCel_ = v; }
  std::int32_t UlozenaDR_TV() const { return drTv_; }
  void SetUlozenaDR_TV(std::int32_t v) { drTv_ = v; }
  std::int32_t UlozenaDR_TO() const { return drTo_; }
  void SetUlozenaDR_TO(std::int32_t v) { drTo_ = v; }
  std::int32_t UlozenaN_ObjemHaTV() const { return nObjemHaTv_; }
  void SetUlozenaN_ObjemHaTV(std::int32_t v) { nObjemHaTv_ = v; }

  // Writing a different value marks the row edited.
  void SetDR_ZAS_TABed(std::int32_t v);
  void SetDR_ZAS_HAed(std::int32_t v);
  void SetDR_ZAS_CELed(std::int32_t v);
  void SetPOCET_KMENUed(std::int32_t v);
  void SetVYCETNI_ZAKLADNAed(double v);
  void SetDR_ZAS_HA_VORG(std::int32_t v) { SetDR_ZAS_HA(v); }

  std::int32_t GetPOCET_KMENU() const { return pocetKmenu_; }
  void SetPOCET_KMENU(std::int32_t v) { pocetKmenu_ = v; }
  double GetVYCETNI_ZAKLADNA() const { return vycetniZakladna_; }
  void SetVYCETNI_ZAKLADNA(double v) { vycetniZakladna_ = v; }

  std::string GetGEN_KLAS();
  void SetGEN_KLAS(const std::string& v) { genKlas_ = v; }
  const std::string& UlozenaGEN_KLAS() const { return genKlas_; }
  std::string GetGEN_KLAS_nazev();
  const std::string& GetVYB_STR() const { return vybStr_; }
  void SetVYB_STR(const std::string& v) { vybStr_ = v; }
  std::int32_t GetVYB_STRInt() const;
  void SetVYB_STRInt(std::int32_t v) { vybStr_ = std::to_string(v); }
  const std::string& GetDR_PUVOD() const { return drPuvod_; }
  void SetDR_PUVOD(const std::string& v) { drPuvod_ = v; }
  std::string GetDR_PUVOD_nazev();
  // Blank-free; "01" reads "0/1", empty "0"; while DruhDat is 6, "4a" and
  // "4b" read "4" and "hol" "0" (those readings are not stored).
  std::string GetIMISE();
  void SetIMISE(const std::string& v);
  std::string GetIMISE_nazev();
  std::int32_t GetPROC_SOUS() const { return procSous_; }
  void SetPROC_SOUS(std::int32_t v) { procSous_ = v; }
  std::int32_t GetOBJ_SOUS() const;
  void SetOBJ_SOUS(std::int32_t v);
  const std::string& GetDR_KVAL() const { return drKval_; }
  void SetDR_KVAL(const std::string& v) { drKval_ = v; }
  double GetVi() const { return vi_; }
  void SetVi(double v) { vi_ = v; }
  std::int32_t UlozenyDR_CBP() const { return drCbp_; }
  void SetDR_CBP(std::int32_t v) { drCbp_ = v; }
  // The stored increment, or `BeznyPrirSkut` while it is below 1; capped at
  // 999 (reported).
  std::int32_t GetDR_CBP();
  std::int32_t GetMETODA_ZJISTENI_PRIRUSTU() const { return metodaPrirustu_; }
  void SetMETODA_ZJISTENI_PRIRUSTU(std::int32_t v) { metodaPrirustu_ = v; }
  double GetPLOCHA_DREVINY() const { return plochaDreviny_; }
  void SetPLOCHA_DREVINY(double v) { plochaDreviny_ = v; }
  std::string GetPLOCHA_DREVINY_XML() const;
  void SetPLOCHA_DREVINY_XML(const std::string& v);
  std::int32_t GetPOC_JEHL() const { return pocJehl_; }
  void SetPOC_JEHL(std::int32_t v) { pocJehl_ = v; }
  const std::string& GetZPZADZAS() const { return zpZadZas_; }
  void SetZPZADZAS(const std::string& v) { zpZadZas_ = v; }
  // How the stock was stated: the first blue of basal area, stems, total
  // stock, stock per hectare and share while the row tracks colours, else
  // `ZPZADZAS` read as a number.
  TZpZadZas GetZpZadZasT();
  void SetZpZadZasT(TZpZadZas v);
  const std::string& GetDR_STAV_ZPRAC() const { return drStavZprac_; }
  void SetDR_STAV_ZPRAC(const std::string& v) { drStavZprac_ = v; }
  std::int32_t GetN_ProcentoTV() const { return nProcentoTv_; }
  void SetN_ProcentoTV(std::int32_t v) { nProcentoTv_ = v; }
  const std::string& GetZpZadTV() const { return zpZadTv_; }
  void SetZpZadTV(const std::string& v) { zpZadTv_ = v; }
  TZpZadTV GetZpZadTVT() const;
  void SetZpZadTVT(TZpZadTV v);
  const std::string& GetTV_STAV_ZPRAC() const { return tvStavZprac_; }
  void SetTV_STAV_ZPRAC(const std::string& v) { tvStavZprac_ = v; }
  const std::string& GetZpZadTO() const { return zpZadTo_; }
  void SetZpZadTO(const std::string& v) { zpZadTo_ = v; }
  const std::string& GetTO_STAV_ZPRAC() const { return toStavZprac_; }
  void SetTO_STAV_ZPRAC(const std::string& v) { toStavZprac_ = v; }
  std::int32_t GetDR_TVYB() const { return drTvyb_; }
  void SetDR_TVYB(std::int32_t v) { drTvyb_ = v; }
  const std::string& GetZDR_REP() const { return zdrRep_; }
  void SetZDR_REP(const std::string& v) { zdrRep_ = v; }
  std::int32_t GetHK() const { return hk_; }
  void SetHK(std::int32_t v) { hk_ = v; }
  std::int32_t GetVolny() const { return volny_; }
  void SetVolny(std::int32_t v) { volny_ = v; }
  bool GetJedinaProTO_P() const { return jedinaProToP_; }
  void SetJedinaProTO_P(bool v) { jedinaProToP_ = v; }
  bool GetJedinaProTV_P() const { return jedinaProTvP_; }
  void SetJedinaProTV_P(bool v) { jedinaProTvP_ = v; }

  std::int32_t GetPrumerTloustTV() const;
  std::int32_t GetPrumerTloustTVzeSpoctenehoProcentaTV();

  // Thinning and felling from the tables.
  std::int32_t GetSpocteneN_ProcentoTV();
  std::int32_t GetSpocteneN_ObjemHaTV();
  std::int32_t GetSpocteneDR_TV();
  std::int32_t GetKontrolniN_ObjemHaTV();
  std::int32_t GetSpocteneDR_TO();
  // Stocks from the tables and the check values of the stated stock.
  std::int32_t GetVypoctenaDR_ZAS_HAzTabulek();
  std::int32_t GetVypoctenaDR_ZAS_CELzTabulek();
  std::int32_t GetKontrolniDR_ZAS_HA();
  std::int32_t GetKontrolniDR_ZAS_CEL();
  // Increments from the growth table of the code-list holder.
  std::int32_t GetBeznyPrirTab();
  std::int32_t GetCPPTab();
  std::int32_t GetPMPTab();
  std::int32_t GetBeznyPrirSkut();
  std::int32_t GetCPPSkut();
  std::int32_t GetPMPSkut();

  TPoskozeniMN* PoskozeniMN() { return Potomek<TPoskozeniMN>("PoskozeniMN"); }
  TPoskozeniMN* SmazanyPoskozeniMN() { return Potomek<TPoskozeniMN>("SmazanyPoskozeniMN"); }
  // The current damage record, nullptr when none.
  TPoskozeni* Poskozeni();
  std::string Poskozeni_Slovne_Prelamane();
  std::string Poskozeni_Ciselne_Prelamane();
  // The i-th damage record, nullptr outside.
  TPoskozeni* PoskozeniI(int i);
  int PocetPoskozeni();

  // The storey's designation, " Drev: " and DR_ZKR.
  std::string CeleOznaceni();
  TEtaz* OwnerEtaz();
  // The group of the owning storey.
  TPorostniSkupina* OwnerSkupina();

  double GetStihlKoef() const;
  double GetRedukovanaPlocha();
  double GetRedukovanaPlochaDrDleZasoby();
  double GetRedukovanaPlochaDrevT0() const;
  std::int32_t GetZastoupenizRedukPl();
  std::int32_t GetDR_ZAS_CELzeZASTaZAKM();
  bool GetMamodrouBarvuVZasobach();
  bool GetMamodrouBarvuVProbirkach();

  void VytvorVlastnosti() override;
  // The tracked properties, in the order of the status set.
  static constexpr std::string_view kSledovane[] = {
      "DR_ZKR",      "ZAST",         "TLOUSTKA",    "VYSKA",     "BON_A",          "ZAS_TAB_HA",
      "DR_ZAS_HA",   "DR_ZAS_CEL",   "POCET_KMENU", "VYCETNI_ZAKLADNA", "GEN_KLAS", "DR_PUVOD",
      "IMISE",       "PROC_SOUS",    "DR_KVAL",     "VYB_STR",   "N_ProcentoTV",   "N_ObjemHaTV",
      "DR_TV",       "DR_TO",        "Poskozeni_Ciselne_Prelamane"};
  // The place of a tracked property in kSledovane (the count when untracked).
  static constexpr std::size_t MistoStatusu(std::string_view property) {
    std::size_t i = 0;
    while (i < std::size(kSledovane) && kSledovane[i] != property) ++i;
    return i;
  }

 private:
  std::string drZkr_;
  bool jehlicnaty_ = false;  // follows drZkr_
  growth::SpeciesGroup skupinaDreviny_ = growth::speciesGroup("");  // follows drZkr_
  std::int32_t zast_ = 0;
  std::int32_t tloustka_ = 0;
  std::int32_t vyska_ = 0;
  std::int32_t bonA_ = 0;
  std::int32_t zasTabHa_ = 0;
  std::int32_t drZasHa_ = 0;
  std::int32_t drZasCel_ = 0;
  std::int32_t pocetKmenu_ = 0;
  double vycetniZakladna_ = 0;
  std::string genKlas_;
  std::string vybStr_;
  std::string drPuvod_;
  std::string imise_;
  std::int32_t procSous_ = 0;
  std::string drKval_;
  std::int32_t bonR_ = 0;
  double vi_ = 0;
  std::int32_t drCbp_ = 0;
  std::int32_t metodaPrirustu_ = 0;
  double plochaDreviny_ = 0;
  std::int32_t pocJehl_ = 0;
  std::string zpZadZas_;
  std::string drStavZprac_;
  std::int32_t drTv_ = 0;
  std::int32_t nProcentoTv_ = 0;
  std::int32_t nObjemHaTv_ = 0;
  std::string zpZadTv_;
  std::string tvStavZprac_;
  std::int32_t drTo_ = 0;
  std::string zpZadTo_;
  std::string toStavZprac_;
  std::int32_t drTvyb_ = 0;
  std::string zdrRep_;
  std::int32_t hk_ = 0;
  std::int32_t volny_ = 0;
  bool jedinaProToP_ = false;
  bool jedinaProTvP_ = false;
};

// ZAS_TAB_HA := VypoctenaTabulkovaZasoba for every species row in the subtree
// of root (root included).
void ObnovTabulkoveZasoby(framework::TElement* root);

}  // namespace lestra::forest

namespace lestra::framework {
template <>
struct EnumTraits<forest::TZpZadZas> {
  static const EnumInfo& Info() { return forest::TZpZadZasEnum(); }
};
template <>
struct EnumTraits<forest::TZpZadTV> {
  static const EnumInfo& Info() { return forest::TZpZadTVEnum(); }
};
}  // namespace lestra::framework
