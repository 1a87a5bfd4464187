#pragma once
// The stand group: the unit of management below a stand, keyed by its
// normalised group key (PSK) and holding the storeys and parcel parts.
#include <array>
#include <cstdint>
#include <string>

#include "forest/plosny_prvek.h"

namespace lestra::forest {

class TPorostniSkupina : public TLesniPlosnyPrvek {
  LESTRA_CLASS(TPorostniSkupina, TLesniPlosnyPrvek)
  static constexpr int kPocetPlochZasahuP0135 = 5;

  const std::string& GetPSK() const { return psk_; }
  // Normalises the key and renames the group in its set ("SKUP " + key outside
  // one); renaming to the key of another member of the set is refused.
  void SetPSK(const std::string& value);

  const std::string& GetLT() const { return lt_; }
  void SetLT(const std::string& value);
  const std::string& GetSLT() const { return slt_; }
  void SetSLT(const std::string& value) { slt_ = value; }
  std::int32_t GetPRIB_VZD() const { return pribVzd_; }
  void SetPRIB_VZD(std::int32_t value) { pribVzd_ = value; }
  const std::string& GetHOSP_TVAR() const { return hospTvar_; }
  void SetHOSP_TVAR(const std::string& value) { hospTvar_ = value; }
  const std::string& GetTER_TYP() const { return terTyp_; }
  void SetTER_TYP(const std::string& value) { terTyp_ = value; }
  const std::string& GetTerenni_skupina() const { return terenniSkupina_; }
  void SetTerenni_skupina(const std::string& value) { terenniSkupina_ = value; }
  std::int32_t GetUzivatel() const { return uzivatel_; }
  void SetUzivatel(std::int32_t value) { uzivatel_ = value; }
  std::int32_t GetOLHi() const { return olhi_; }
  void SetOLHi(std::int32_t value) { olhi_ = value; }
  std::int32_t GetHOSP_ZP() const { return hospZp_; }
  void SetHOSP_ZP(std::int32_t value) { hospZp_ = value; }
  const std::string& GetDAN() const { return dan_; }
  void SetDAN(const std::string& value);
  const std::string& GetPSK_TEXT() const { return pskText_; }
  void SetPSK_TEXT(const std::string& value) { pskText_ = value; }
  std::int32_t GetSRAFA() const { return srafa_; }
  void SetSRAFA(std::int32_t value) { srafa_ = value; }
  std::int32_t GetZPUSOB_P0135() const { return zpusobP0135_; }
  void SetZPUSOB_P0135(std::int32_t value) { zpusobP0135_ = value; }
  // Intervention area slots 1 to 5 from the GIS table P0135; 0 outside.
  double PlochaZasahuP0135(int slot) const;
  void SetPlochaZasahuP0135(int slot, double value);
  double GetProc_P0135() const { return procP0135_; }
  void SetProc_P0135(double value) { procP0135_ = value; }
  double GetProcTO_P0135() const { return procToP0135_; }
  void SetProcTO_P0135(double value) { procToP0135_ = value; }
  const std::string& GetPSK_Nactene() const { return pskNactene_; }
  void SetPSK_Nactene(const std::string& value) { pskNactene_ = value; }
  const std::string& GetStareOzn() const { return stareOzn_; }
  void SetStareOzn(const std::string& value) { stareOzn_ = value; }
  const std::string& GetFace() const { return face_; }
  void SetFace(const std::string& value) { face_ = value; }
  const std::string& GetBotanLok() const { return botanLok_; }
  void SetBotanLok(const std::string& value) { botanLok_ = value; }
  const std::string& GetSegmVyv() const { return segmVyv_; }
  void SetSegmVyv(const std::string& value) { segmVyv_ = value; }
  const std::string& GetTypManag() const { return typManag_; }
  void SetTypManag(const std::string& value) { typManag_ = value; }

  // The storeys and their deleted set, and the parcel parts; created on first
  // use and owned, the live set before the deleted one.
  TEtazMN* EtazMN() { return Potomek<TEtazMN>("EtazMN"); }
  TEtazMN* SmazanyEtazMN() {
    EtazMN();
    return Potomek<TEtazMN>("SmazanyEtazMN");
  }
  TCastParcelyMN* CastParcelyMN() { return Potomek<TCastParcelyMN>("CastParcelyMN"); }

  // What walks the storeys (defined in porostni_skupina_etaze.cpp).
  // The storeys' ETAZ keys, each without one trailing blank, joined by "/"
  // with the last storey first.
  std::string PSKzEtaziProKont1();
  // The distinct storey keys between "   " and "ZZZ" in byte order, in
  // descending order, joined by "/".
  std::string PSKzEtazi3();
  // Sum of the storeys' ZAKM, rounded.
  std::int32_t CelZakmZEtazi();
  // Sum of the storeys' ETAZ_PP.
  double PSK_PzEtaz_PP();
  // Remembers the area as StaraPlocha, sets PSK_P and recomputes the group.
  void SetPSK_P_VORG(double value);
  // KVAL_P and the area from quality, then the full recomputation.
  void SetPSK_KVAL_Vypocet(std::int32_t value);
  // KVAL_P and the area from quality, then rescaling and partial areas only.
  void SetPSK_KVAL_BezVypoctu(std::int32_t value);
  // Group sums of the storeys' TO_P, TV_P, PRO_P and TV_P + PRO_P; writing
  // distributes the total over the storeys.
  double GetSkup_TO_P();
  void SetSkup_TO_P(double value);
  double GetSkup_TV_P();
  void SetSkup_TV_P(double value);
  double GetSkup_PRO_P();
  void SetSkup_PRO_P(double value);
  double GetSkup_TV_PRO_P();
  void SetSkup_TV_PRO_P(double value);
  // The full recomputation after an area change: rescale the storeys' areas,
  // recompute every storey (when asked), redistribute the partial areas.
  void PrepocetSkupiny(bool prepocitatEtaze);

  // The stand's CeleOznaceni, " Skup: " and PSK.
  std::string CeleOznaceni();
  // The stand's CeleOznaceniKratce followed by PSK without blanks.
  std::string CeleOznaceniKratce();

  // PSK with all blanks removed; writing it is writing PSK.
  std::string GetPSK_XML() const;
  // The area; a value of at most 0.001 is ignored.
  void SetPSK_P(double value);
  // Export forms of the area, the first area and the measured area.
  std::string GetPSK_P_XML() const { return GetPlocha_XML(); }
  // The owning stand's owner (0 without a stand).
  std::int32_t GetMAJ_KOD();
  std::int32_t GetMAJ_DRUH();
  // Names behind the codes.
  std::string GetTER_TYP_Nazev();
  std::string GetHOSP_ZP_Nazev();
  std::string GetDAN_Nazev();
  std::string GetPOT_VLAST_Nazev();
  std::string GetTypManag_Nazev();
  // The parts of PSK_TEXT: before the first "NMD:" or "DTO:", and after each
  // marker up to the other one.
  bool GetJePritomenNMD_DTO() const;
  std::string GetPoznamka_Text() const;
  std::string GetNMD_Text() const;
  std::string GetDTO_Text() const;
  // The intervention-area slot chosen by SRAFA (0 for other codes); writing
  // stores into it (nothing for other codes).
  static int SlotZasahuP0135(std::int32_t srafa);
  double GetPl_Zasahu_P0135() const { return PlochaZasahuP0135(SlotZasahuP0135(srafa_)); }
  void SetPl_Zasahu_P0135(double value) { SetPlochaZasahuP0135(SlotZasahuP0135(srafa_), value); }
  double GetTO_P_P0135() const { return PlochaZasahuP0135(1); }
  void SetTO_P_P0135(double value) { SetPlochaZasahuP0135(1, value); }
  // Reads 0; a written value cannot be placed and is reported.
  void SetSkup_PomRek_DomVyst(double value);

  void VytvorVlastnosti() override;

 private:
  double pocatecni_ = 1.0;  // set at construction, read by nothing
  std::string psk_;
  std::string lt_;
  std::string slt_;
  std::int32_t pribVzd_ = 0;
  std::string hospTvar_;
  std::string terTyp_;
  std::string terenniSkupina_;
  std::int32_t uzivatel_ = 0;
  std::int32_t olhi_ = 0;
  std::int32_t hospZp_ = 0;
  std::string dan_;
  std::string pskText_;
  std::int32_t srafa_ = 0;
  std::int32_t zpusobP0135_ = 0;
  std::array<double, kPocetPlochZasahuP0135> plochyZasahuP0135_{};
  double procP0135_ = 0;
  double procToP0135_ = 0;
  std::string pskNactene_;
  std::string stareOzn_;
  std::string face_;
  std::string botanLok_;
  std::string segmVyv_;
  std::string typManag_;
};

// The name under which model files carry stand groups.
class TPorostniSkupinaMoje : public TPorostniSkupina {
  LESTRA_CLASS(TPorostniSkupinaMoje, TPorostniSkupina)
};

}  // namespace lestra::forest
