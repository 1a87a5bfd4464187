#pragma once
// The storey (TEtaz): one age layer of a stand group with its management data,
// planned interventions, species rows and afforestation rows.
#include <cstdint>
#include <string>

#include "forest/forest_sets.h"
#include "forest/lesni_prvek.h"

namespace lestra::forest {

class TDrevina;
class TZalesneni;
class TPorostniSkupina;
class TPorost;

class TEtaz : public TLesniPrvek {
  LESTRA_CLASS(TEtaz, TLesniPrvek)
  // Makes the species set.
  TEtaz();

  const std::string& GetETAZ() const { return etaz_; }
  // Lower case; a one-character key becomes blank, character, blank; a
  // two-character one gets a trailing blank after a digit, else a leading
  // blank; a longer one is only lower-cased. Renames the storey.
  void SetETAZ(const std::string& value);
  std::string GetETAZ_XML() const;
  void SetETAZ_XML(const std::string& value);
  const std::string& GetETAZ_nactene() const { return etazNactene_; }
  void SetETAZ_nactene(const std::string& v) { etazNactene_ = v; }
  std::int32_t GetHS() const { return hs_; }
  void SetHS(std::int32_t v) { hs_ = v; }
  std::string GetHS_nazev();
  double GetETAZ_PP() const { return etazPP_; }
  void SetETAZ_PP(double v) { etazPP_ = v; }
  double GetETAZ_PS() const { return etazPS_; }
  void SetETAZ_PS(double v) { etazPS_ = v; }
  std::string GetETAZ_PP_XML() const;
  void SetETAZ_PP_XML(const std::string& v);
  std::string GetETAZ_PS_XML() const;
  void SetETAZ_PS_XML(const std::string& v);
  bool GetETAZ_PSMenit() const { return etazPSMenit_; }
  void SetETAZ_PSMenit(bool v) { etazPSMenit_ = v; }
  bool GetPRO_PMenit() const { return proPMenit_; }
  void SetPRO_PMenit(bool v) { proPMenit_ = v; }
  bool GetTV_PMenit() const { return tvPMenit_; }
  void SetTV_PMenit(bool v) { tvPMenit_ = v; }
  bool GetTO_PMenit() const { return toPMenit_; }
  void SetTO_PMenit(bool v) { toPMenit_ = v; }
  bool GetPlochaZalesneniMenit() const { return plochaZalesneniMenit_; }
  void SetPlochaZalesneniMenit(bool v) { plochaZalesneniMenit_ = v; }
  // The flags ending in Menit from the status colours: a blue value is kept.
  void ObnovPriznakyMenit();

  std::int32_t GetOBMYTI() const { return obmyti_; }
  void SetOBMYTI(std::int32_t v) { obmyti_ = v; }
  std::int32_t GetOBN_DOBA() const { return obnDoba_; }
  void SetOBN_DOBA(std::int32_t v) { obnDoba_ = v; }
  std::int32_t GetPOC_OBNOVY() const { return pocObnovy_; }
  void SetPOC_OBNOVY(std::int32_t v) { pocObnovy_ = v; }
  std::int32_t GetVEK() const { return vek_; }
  void SetVEK(std::int32_t v) { vek_ = v; }
  std::int32_t GetZAKM() const { return zakm_; }
  void SetZAKM(std::int32_t v) { zakm_ = v; }
  std::int32_t GetKVAL_HS() const { return kvalHs_; }
  void SetKVAL_HS(std::int32_t v) { kvalHs_ = v; }
  std::int32_t GetM_Z_ZASOBY() const { return mZZasoby_; }
  void SetM_Z_ZASOBY(std::int32_t v) { mZZasoby_ = v; }
  std::int32_t GetRok_zjisteni_zasoby() const { return rokZjisteniZasoby_; }
  void SetRok_zjisteni_zasoby(std::int32_t v) { rokZjisteniZasoby_ = v; }
  std::string GetM_Z_ZASOBY_nazev();
  // The percentage of the stock to fell in regeneration by age, rotation and
  // regeneration period.
  std::int32_t GetPROC_HS() const;
  std::int32_t GetProcentoTODleObmObn() const { return GetPROC_HS(); }
  // The stored felling percentage (-1: not set).
  std::int32_t UlozeneM_TEZ_PROC() const { return mTezProc_; }
  // The stored felling percentage, `PROC_HS` while it is not set.
  std::int32_t GetM_TEZ_PROC() const { return mTezProc_ == -1 ? GetPROC_HS() : mTezProc_; }
  void SetM_TEZ_PROC(std::int32_t v) { mTezProc_ = v; }
  std::string GetODVOZ_TEZ();
  void SetODVOZ_TEZ(const std::string& v) { odvozTez_ = v; }
  const std::string& UlozenyODVOZ_TEZ() const { return odvozTez_; }
  std::int32_t GetMZD() const { return mzd_; }
  std::int32_t GetMZDi() const { return mzd_ == -1 ? 0 : mzd_; }
  void SetMZDi(std::int32_t v) { mzd_ = v; }
  std::string GetMZDs() const;
  void SetMZDs(const std::string& v);
  // The minimum share while the storey must state it ("0" for empty), else empty.
  std::string GetMZD_xml();
  bool GetMusiBytMZD();
  bool GetMusiBytDTO();
  // Soil-improving species from the code list `TB_Mel_Drev` (or the
  // forest-type table) and the afforestation rows.
  std::int32_t GetMZDDleHS();
  std::int32_t GetMZDzeZales();
  std::string GetVsechnyMZDr();
  // The management set from the decision tables of the management-set holder.
  std::int32_t GetHSdleZarvinNas();

  const std::string& GetHOSP_TV() const { return hospTv_; }
  void SetHOSP_TV(const std::string& v) { hospTv_ = v; }
  const std::string& GetEKOL_HOD() const { return ekolHod_; }
  void SetEKOL_HOD(const std::string& v) { ekolHod_ = v; }
  const std::string& GetSTR_VRS() const { return strVrs_; }
  void SetSTR_VRS(const std::string& v) { strVrs_ = v; }
  std::string GetHOSP_TV_nazev();

  double GetPRO_P() const { return proP_; }
  void SetPRO_P(double v) { proP_ = v; }
  double GetTV_P() const { return tvP_; }
  void SetTV_P(double v) { tvP_ = v; }
  double GetTO_P() const { return toP_; }
  void SetTO_P(double v) { toP_ = v; }
  double GetTVYB_P() const { return tvybP_; }
  void SetTVYB_P(double v) { tvybP_ = v; }
  // The areas with the recomputations that follow them: thinning volumes,
  // felling volumes and the afforestation area.
  void SetTO_P_VORG(double v);
  void SetTV_P_VORG(double v);
  void SetTO_P_ZAL(double v);
  void SetZAL_P_VORG(double v);
  double GetPodil_TO_P() const { return podilToP_; }
  void SetPodil_TO_P(double v) { podilToP_ = v; }
  std::string GetPRO_P_XML() const;
  void SetPRO_P_XML(const std::string& v);
  std::string GetTV_P_XML() const;
  void SetTV_P_XML(const std::string& v);
  std::string GetTO_P_XML() const;
  void SetTO_P_XML(const std::string& v);
  std::string GetTVYB_P_XML() const;
  void SetTVYB_P_XML(const std::string& v);

  const std::string& GetPRO_NAL() const { return proNal_; }
  void SetPRO_NAL(const std::string& v) { proNal_ = v; }
  const std::string& GetTV_NAL() const { return tvNal_; }
  void SetTV_NAL(const std::string& v) { tvNal_ = v; }
  const std::string& GetTVYB_NAL() const { return tvybNal_; }
  void SetTVYB_NAL(const std::string& v) { tvybNal_ = v; }
  std::string GetTO_NAL() const;
  void SetTO_NAL(const std::string& v) { toNal_ = v; }
  std::string GetPRO_NAL_XML() const;
  std::string GetTV_NAL_XML() const;
  std::string GetTO_NAL_XML() const;
  std::int32_t GetPRO_NALi() const;
  std::int32_t GetTV_NALi() const;
  std::string GetPRO_NAL_nazev();
  std::string GetTV_NAL_nazev();
  std::string GetTO_NAL_nazev();
  std::string GetTVYB_NAL_nazev();
  std::int32_t GetPRO_POC() const { return proPoc_; }
  void SetPRO_POC(std::int32_t v) { proPoc_ = v; }
  std::int32_t GetTV_POC() const { return tvPoc_; }
  void SetTV_POC(std::int32_t v) { tvPoc_ = v; }
  std::string GetTO_DUVOD() const;
  void SetTO_DUVOD(const std::string& v) { toDuvod_ = v; }
  std::string GetTO_DUVOD_nazev();
  std::string GetTO_ZPUSOB() const;
  void SetTO_ZPUSOB(const std::string& v) { toZpusob_ = v; }
  // The felling method as stored, blanks and all.
  const std::string& UlozenyTO_ZPUSOB() const { return toZpusob_; }
  std::string GetTO_ZPUSOB_nazev();
  std::int32_t GetZP_TEZ_ST() const { return zpTezSt_; }
  void SetZP_TEZ_ST(std::int32_t v) { zpTezSt_ = v; }
  std::int32_t GetTER_TYP_ST() const { return terTypSt_; }
  void SetTER_TYP_ST(std::int32_t v) { terTypSt_ = v; }
  std::int32_t GetNALEH_ST() const { return nalehSt_; }
  void SetNALEH_ST(std::int32_t v) { nalehSt_ = v; }

  std::string GetZAL_DRUH();
  void SetZAL_DRUH(const std::string& v);
  const std::string& UlozenyZAL_DRUH() const { return zalDruh_; }
  std::string GetZAL_DRUH_xml();
  void SetZAL_DRUH_xml(const std::string& v);
  std::string GetZAL_DRUH_nazev();
  std::string GetZAL_DRUH_Sumav();
  double GetZAL_P();
  // Shares the area among the afforestation rows.
  void SetZAL_P(double v);
  double GetZAL_P_VORG();
  double ZAL_P_nactena() const { return zalPNactena_; }
  void SetZAL_P_nactena(double v) { zalPNactena_ = v; }
  std::string GetZAL_P_xml();
  void SetZAL_P_xml(const std::string& v);

  // Recomputes the stocks, stocking, shares, thinning and felling volumes of
  // the species rows from the way each stock was stated; rows whose values
  // were recomputed are marked edited. Nothing for a group without area.
  void PrepocetEtaze();
  // The thinning values of every row from the storey's thinning area.
  void PrepocetProbirek();

  const std::string& GetChybaHSDlePhs() const { return chybaHSDlePhs_; }
  void SetChybaHSDlePhs(const std::string& v) { chybaHSDlePhs_ = v; }

  std::string CeleOznaceni();
  std::int32_t GetZastoupeniDrevin();
  std::int32_t GetZastoupeniDrevinZal();
  std::int32_t GetEtaz_ZAS_CELK();
  std::int32_t GetEtaz_ZAS_HA();
  std::int32_t GetEtaz_OBJ_SOUS();
  std::int32_t GetEtazN_ObjemHaTV();
  std::int32_t GetEtaz_TV();
  std::int32_t GetEtaz_TO();
  std::int32_t GetEtazZAS_CELzeZASTaZAKM();
  double GetRedukovanaPlochaT0();
  double GetRedukovanaPlochaEtDleZasoby();
  double GetPocitaneZakmeneniFlo();
  std::int32_t GetPocitaneZakmeneniInt();
  std::int32_t GetVekovyStupen() const;
  std::int32_t GetNejmensiTabulkovaZasoba();
  bool GetJeIndex_vxyz() const;
  std::int32_t GetDruhVykonu();
  std::string GetzasahDlePHS();
  bool GetExistujeJedinaProTO_P();
  bool GetExistujeJedinaProTV_P();
  std::string GetPopisBonVekZakmZast();
  std::string GetPopisZast();
  std::int32_t GetIEtaze();
  std::string GetDrevinaSMaxZast();
  std::int32_t GetPocetRadkuDrevVcetnePoskozeni();
  std::int32_t GetPocetPoskozeniVEtazi();

  TDrevinaMN* DrevinaMN() { return Potomek<TDrevinaMN>("DrevinaMN"); }
  TDrevinaMN* SmazanyDrevinaMN() { return Potomek<TDrevinaMN>("SmazanyDrevinaMN"); }
  TZalesneniMN* ZalesneniMN() { return Potomek<TZalesneniMN>("ZalesneniMN"); }
  TZalesneniMN* SmazanyZalesneniMN() { return Potomek<TZalesneniMN>("SmazanyZalesneniMN"); }
  // The forest-management record rows of this storey, taken on first use from
  // the unit's record list.
  TRadekLHEvidenceMN* RadekLHEvidenceMN();
  // The i-th species row and afforestation row, nullptr outside.
  TDrevina* Drevina(int i);
  TZalesneni* Zalesneni(int i);
  int PocetDrevin();
  int PocetZalesneni();
  TPorostniSkupina* OwnerSkupina();
  // The combined key of the storey among the record rows.
  std::string OddDilPorPskEtMinus();

  void VytvorVlastnosti() override;

 private:
  std::string NazevNalehavosti(const std::string& code);

  std::string etaz_;
  std::string etazNactene_;
  std::int32_t hs_ = 0;
  double etazPP_ = 0;
  double etazPS_ = 0;
  bool etazPSMenit_ = false;
  std::int32_t obmyti_ = 0;
  std::int32_t obnDoba_ = 0;
  std::int32_t pocObnovy_ = 0;
  std::int32_t vek_ = 0;
  std::int32_t zakm_ = 0;
  std::int32_t kvalHs_ = 0;
  std::int32_t mZZasoby_ = 0;
  std::int32_t mTezProc_ = -1;
  std::string odvozTez_;
  std::int32_t rokZjisteniZasoby_ = 0;
  std::int32_t mzd_ = -1;
  std::string hospTv_;
  std::string ekolHod_;
  std::string strVrs_;
  double proP_ = 0;
  bool proPMenit_ = false;
  std::string proNal_;
  std::int32_t proPoc_ = 0;
  double tvP_ = 0;
  bool tvPMenit_ = false;
  std::string tvNal_;
  std::int32_t tvPoc_ = 0;
  double toP_ = 0;
  bool toPMenit_ = false;
  std::string toNal_;
  std::string toDuvod_;
  std::string toZpusob_;
  double tvybP_ = 0;
  std::string tvybNal_;
  std::int32_t zpTezSt_ = 0;
  std::int32_t terTypSt_ = 0;
  std::int32_t nalehSt_ = 0;
  double zalPNactena_ = 0;
  std::string zalDruh_ = "-";
  std::string chybaHSDlePhs_;
  bool plochaZalesneniMenit_ = false;
  double podilToP_ = 0;
};

// The name under which model files carry storeys.
class TEtazMoje : public TEtaz {
  LESTRA_CLASS(TEtazMoje, TEtaz)
};

// The storey key as its setter normalises it.
std::string NormalizovanyKlicEtaze(std::string_view value);

}  // namespace lestra::forest
