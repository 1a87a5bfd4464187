#pragma once
// Owners (Tmajetky) with their stand lists, and the reading of stand names.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "forest/phs_records.h"

namespace lestra::forest {

// One owner. It holds four stand sets: all its stands ("MajPoPorostechMN") and
// the stands of its managers 1, 2 and 3 ("MajPoPorostechOLH1MN" ...).
class Tmajetky : public TObecnyLesniPrvek {
  LESTRA_CLASS(Tmajetky, TObecnyLesniPrvek)
  Tmajetky();

  // Stored texts.
  std::string MAJ_KOD_C = "99999";
  std::string KU_KOD_C, MAJ_NAZ_C;
  std::string MAJ_DRUH_C = "0";
  std::string OLH_C, LV_C, PARCIS_C, PARPOD_C, PARDIL_C, PARVYM_C, DRUH_POZ_C, PUPFL_C,
      RodneCis_C, JmePrijm_C, ICO_C, ObchodJm_C, Zastupce_C, AdrObec_C, AdrUlice_C, AdrCDomu_C,
      Obec_C, OSTATNI_C, CISJEDN_C, DATVYDANI_C, UZIVATEL_C, ZADATEL_C, CISORG_C, NAJDATE_C,
      NAJPLAT_C, CJ_ROZHOD_C, NAHRADA_C, POZN_C, UZIV_C, DOHODA_C, CjOU_C, LES_URAD_nazev_C1,
      JmePrijmZpln_C, PSCZpln_C, EMailZpln_C, ObecZpln_C, TelefonZpln_C, UliceZpln_C,
      CDomuZpln_C, FaxZpln_C, VPred_C, DnePred_C, PrilohyPred_C, ZastOU_C, PoznamkaDoMapy_C,
      OLH1_C, OLH2_C, OLH3_C;
  // Stored integers.
  std::int32_t TEZB_VYP_C = 0, TEZB_MAX_C = 0, PSC_C = 0, KOD_C = 0, DOPLKOD_C = 0,
               TEZB_VYCH_C = 0, ZAS_CEL_C = 0;
  // Forest-land and other-land areas as the owner loaders store them.
  double lesniPoz = 0;
  double jinePoz = 0;

  const std::string& GetMAJ_NAZ_C() const { return MAJ_NAZ_C; }
  // The name given as code-page-852 bytes (as a dBASE table holds it).
  void SetMAJ_NAZ_C_DBF(const std::string& value);
  // MAJ_KOD_C trimmed and left-padded with "0" to 5 characters.
  std::string GetMAJ_KOD_C0() const;
  // The name in two lines: its first 50 characters and the rest.
  std::string GetMAJ_NAZ_C1() const;
  std::string GetMAJ_NAZ_C2() const;
  // The postal code as text ("0" for 0).
  std::string GetPSC_txt_C() const { return std::to_string(PSC_C); }
  double GetLesniPoz_C() const;
  double GetJinePoz_C() const;

  // The stand sets: 0 all stands, 1 to 3 the stands of manager n.
  TMajPoPorostechMN* Porosty(int olh = 0) const;

  // " " + the stands' ODD_DIL_POR (blanks removed) joined by " "; "příliš
  // mnoho" over 100 stands. Writing manager n's list takes words of stands
  // of the owner: none may be left out, each joins list n and leaves the others.
  std::string GetNamePorostu() const { return SeznamPorostu(0); }
  std::string GetNamePorostuOLH1() const { return SeznamPorostu(1); }
  std::string GetNamePorostuOLH2() const { return SeznamPorostu(2); }
  std::string GetNamePorostuOLH3() const { return SeznamPorostu(3); }
  void SetNamePorostuOLH1(const std::string& text) { ZapisPorostyOLH(1, text); }
  void SetNamePorostuOLH2(const std::string& text) { ZapisPorostyOLH(2, text); }
  void SetNamePorostuOLH3(const std::string& text) { ZapisPorostyOLH(3, text); }

  // A stand set read from a model file takes the place of the one the
  // constructor made under the same name.
  void SetNextElement(TElement* element) override;

 private:
  std::string SeznamPorostu(int olh) const;
  void ZapisPorostyOLH(int olh, const std::string& text);
};

class TmajetkyMN : public TLesniMnozina {
  LESTRA_CLASS(TmajetkyMN, TLesniMnozina)
  TmajetkyMN();
  std::string TridenoPodle;  // the property the owners are sorted by
};

// A stand name read into its parts; chyba is empty when it is sound.
struct JmenoPorostu {
  std::int32_t odd = 0;
  std::string dil;
  std::string por;
  std::string psk;  // the stand-group designation, normalised
  std::string chyba;
};
JmenoPorostu RozeberJmenoPorostu(std::string_view text);

}  // namespace lestra::forest
