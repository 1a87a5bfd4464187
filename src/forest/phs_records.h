#pragma once
// The records of the management-set holder and their sets: the decision-table
// rows, management sets, soil-improving shares, codes with descriptions,
// organisation levels, forest managers, document types, owner stands, owner
// transformation rows and selection texts. Owners (Tmajetky) live in
// majetky.h. Each set names its member class and its name prefix.
#include <array>
#include <cstdint>
#include <string>

#include "forest/lesni_mnozina.h"

namespace lestra::forest {

// Number of forest-type columns of the decision matrix.
inline constexpr int kSloupcuZarvin = 21;

// One row of the management-set matrix.
class THospSoubPhs : public TObecnyLesniPrvek {
  LESTRA_CLASS(THospSoubPhs, TObecnyLesniPrvek)
  std::int32_t CisRad1 = 0;
  std::array<std::string, kSloupcuZarvin> SlHospSoub;

  // Accessors of the numbered properties.
  template <int I> const std::string& Get() const { return SlHospSoub[I]; }
  template <int I> void Set(const std::string& v) { SlHospSoub[I] = v; }
};

// Forest-type codes of the matrix columns.
class TLesTypPhs : public TObecnyLesniPrvek {
  LESTRA_CLASS(TLesTypPhs, TObecnyLesniPrvek)
  std::array<std::string, kSloupcuZarvin> SlLesTyp;

  // Accessors of the numbered properties.
  template <int I> const std::string& Get() const { return SlLesTyp[I]; }
  template <int I> void Set(const std::string& v) { SlLesTyp[I] = v; }
};

// Species and categories of one matrix row.
class TDrKtgPhs : public TObecnyLesniPrvek {
  LESTRA_CLASS(TDrKtgPhs, TObecnyLesniPrvek)
  std::int32_t CisRadku = 0;
  std::string Ktg_ZvlSt;
  std::string ZkrDrev;
  std::string DrevPodpur;
};

class TSpecPodHSPhs : public TObecnyLesniPrvek {
  LESTRA_CLASS(TSpecPodHSPhs, TObecnyLesniPrvek)
  std::int32_t ZastoupHS = 0;
  std::string MinZastoupHS;
  std::string UrciHS;
  std::string PodminHS;
};

// Model thinning percentages of a species.
class TProbirkaPhs : public TObecnyLesniPrvek {
  LESTRA_CLASS(TProbirkaPhs, TObecnyLesniPrvek)
  static constexpr int kProcent = 19;
  std::string Drevina;
  std::string Podminka;
  std::array<std::int32_t, kProcent> ProcTV{};  // ProcTV1 ... ProcTV19

  // Accessors of the numbered properties.
  template <int I> std::int32_t Get() const { return ProcTV[I]; }
  template <int I> void Set(std::int32_t v) { ProcTV[I] = v; }
};

// One management set.
class TCisHs : public TObecnyLesniPrvek {
  LESTRA_CLASS(TCisHs, TObecnyLesniPrvek)
  std::string CISLO_HS;
  std::string NAZEV_HS;
  std::int32_t HOSP_ZP = 0;
  std::int32_t OBMYTI = 0;    // rotation
  std::int32_t OBN_DOBA = 0;  // regeneration period
  std::int32_t MZD = 0;
  std::int32_t POC_PROR = 0;
  std::int32_t POC_PROB = 0;
  std::int32_t POC_MYTKLID = 0;
  std::string ODVOZ_TEZ;
  // ((OBMYTI - OBN_DOBA div 2) div 10) * 10 + 1, truncating.
  std::int32_t GetPOC_OBNOVY() const;
};

// Minimum share of soil-improving species by set, species and forest type.
class TMZDHospSoub : public TObecnyLesniPrvek {
  LESTRA_CLASS(TMZDHospSoub, TObecnyLesniPrvek)
  std::int32_t CISLO_HS = 0;
  std::int32_t MZD = 0;
  std::string DR_ZKR;
  std::string LT_SLT;
  // CISLO_HS zero-padded to 5 characters, then LT_SLT blank-padded to 3.
  std::string GetCISLOHS_LTSLT() const;
};

// A code with its description.
class TKodPopis : public TObecnyLesniPrvek {
  LESTRA_CLASS(TKodPopis, TObecnyLesniPrvek)
  std::string Kod;
  std::string Popis;
};

// An organisation level (1, 2 or 3 by the set holding it).
class TOrgUr : public TKodPopis {
  LESTRA_CLASS(TOrgUr, TKodPopis)
};

// A forest manager.
class TOLH : public TObecnyLesniPrvek {
  LESTRA_CLASS(TOLH, TObecnyLesniPrvek)
  std::string KOD;
  std::string JMENO;
  std::string OKR_URAD;
  std::string CIS_LIC;
};

// A document type.
class TTypRozhodnuti : public TObecnyLesniPrvek {
  LESTRA_CLASS(TTypRozhodnuti, TObecnyLesniPrvek)
  std::string Typ_Dokum;
  std::string Kod;
  std::string Popis;
  // Typ_Dokum followed by Kod, without blanks.
  std::string GetJedinecnyTyp() const;
};

// One stand of an owner.
class TMajPoPorostech : public TObecnyLesniPrvek {
  LESTRA_CLASS(TMajPoPorostech, TObecnyLesniPrvek)
  std::int32_t MAJ_DRUH = 0;
  std::int32_t MAJ_KOD = 0;
  std::int32_t ODD = 0;
  std::string DIL;
  std::string POR;
  std::int32_t JP = 0;
  std::int32_t KU_KOD = 0;
  std::string OLH;
  const std::string& GetPSK() const { return psk_; }
  // Normalised as a stand-group key.
  void SetPSK(const std::string& value);
  // ODD, DIL, POR and PSK joined, then JP when it is not 0.
  std::string GetODD_DIL_POR() const;

 private:
  std::string psk_;
};

// One owner transformation row.
class TTransforDleMajitele : public TObecnyLesniPrvek {
  LESTRA_CLASS(TTransforDleMajitele, TObecnyLesniPrvek)
  std::int32_t ODD = 0;
  std::string DIL;
  std::string POR;
  std::int32_t MAJ_DRUH = 0;
  std::int32_t MAJ_KOD = 0;
  // The row's name; writing renames the row.
  std::string GetZmena_nazev() const { return Name(); }
  void SetZmena_nazev(const std::string& value) { SetName(value); }
  // ODD, DIL and POR separated by blanks.
  std::string GetceleOzn() const;
  // ODD, DIL and POR joined without separators.
  std::string GetOddDilPor() const;
};

class TVybText : public TObecnyLesniPrvek {
  LESTRA_CLASS(TVybText, TObecnyLesniPrvek)
  std::string VybTxt;
};

#define LESTRA_PHS_SET(Set)          \
  class Set : public TLesniMnozina { \
    LESTRA_CLASS(Set, TLesniMnozina) \
    Set();                           \
  };

LESTRA_PHS_SET(THospSoubPhsMN)
LESTRA_PHS_SET(TLesTypPhsMN)
LESTRA_PHS_SET(TDrKtgPhsMN)
LESTRA_PHS_SET(TSpecPodHSPhsMN)
LESTRA_PHS_SET(TProbirkaPhsMN)
LESTRA_PHS_SET(TCisHsMN)
LESTRA_PHS_SET(TMZDHospSoubMN)
LESTRA_PHS_SET(TKodPopisMN)
LESTRA_PHS_SET(TOrgUrMN)
LESTRA_PHS_SET(TOLHMN)
LESTRA_PHS_SET(TTypRozhodnutiMN)
LESTRA_PHS_SET(TMajPoPorostechMN)
LESTRA_PHS_SET(TVybTextMN)
LESTRA_PHS_SET(TTransforDleMajiteleMN)

#undef LESTRA_PHS_SET

}  // namespace lestra::forest
