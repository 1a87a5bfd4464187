#pragma once
// The sets of the forest hierarchy. Each holds members of one class, named
// after the set without its "MN"; the member classes come with the hierarchy
// and are found in the class registry when a set first needs them.
#include <cstdint>
#include <string>

#include "forest/lesni_mnozina.h"

namespace lestra::forest {

#define LESTRA_FOREST_SET(Set)                 \
  class Set : public TLesniMnozina {           \
    LESTRA_CLASS(Set, TLesniMnozina)           \
    Set();                                     \
  };

LESTRA_FOREST_SET(TOddeleniMN)
LESTRA_FOREST_SET(TDilecMN)
LESTRA_FOREST_SET(TPorostMN)
LESTRA_FOREST_SET(TEtazMN)
LESTRA_FOREST_SET(TPoskozeniMN)
LESTRA_FOREST_SET(TBezlesiMN)
LESTRA_FOREST_SET(TJinyPozemekMN)
LESTRA_FOREST_SET(TOstatniMN)
LESTRA_FOREST_SET(TCastParcelyMN)
LESTRA_FOREST_SET(TNasobny_VlastnikMN)
LESTRA_FOREST_SET(TRadekLHEvidenceMN)

#undef LESTRA_FOREST_SET

class TKategorie1;
class TZvlSt;

// Stand groups: a short name given to select or create a member is first
// normalised as a group key (PSK).
class TPorostniSkupinaMN : public TLesniMnozina {
  LESTRA_CLASS(TPorostniSkupinaMN, TLesniMnozina)
  TPorostniSkupinaMN();
  void SetNovyPrvek(const std::string& shortName) override;
  void SetJmenoAktualnihoPrvku(const std::string& shortName) override;
};

class TKategorie1MN : public TLesniMnozina {
  LESTRA_CLASS(TKategorie1MN, TLesniMnozina)
  TKategorie1MN();
  TKategorie1* GetKategorie1() const;
  // The categories joined by "/", or by blanks.
  std::string GetKategorieVcetnePrekryvu() { return SpojeneHodnotyProperty("KATEGORIE", "/"); }
  std::string GetKategorieVcetnePrekryvuSMezerama() {
    return SpojeneHodnotyProperty("KATEGORIE", " ");
  }
  // Frees every member, then one member per "/"-separated category.
  void SetNovaKategorieVcetnePrekryvu(const std::string& value);
  // 0 for an empty set, else the numeric form of the stand's main category.
  std::int32_t GetKATEGORIEint();
};

class TZvlStMN : public TLesniMnozina {
  LESTRA_CLASS(TZvlStMN, TLesniMnozina)
  TZvlStMN();
  TZvlSt* GetZvlSt() const;
  std::string GetZvlStVcetnePrekryvu() { return SpojeneHodnotyProperty("ZVL_STATUT", "/"); }
  // Frees every member, then one member per "/"-separated status.
  void SetNovaZvlStVcetnePrekryvu(const std::string& value);
  // One member per "/"-separated status, put before the members already there.
  void SetZvlStVcetnePrekryvuBezMazani(const std::string& value);
};

// Organisational levels: every NovyPrvek creates a member, even under a short
// name that is already there.
class TOrg_UrovenMN : public TLesniMnozina {
  LESTRA_CLASS(TOrg_UrovenMN, TLesniMnozina)
  TOrg_UrovenMN();
  void SetNovyPrvek(const std::string& shortName) override;
};

class TDrevina;
class TZalesneni;

// The species rows of a storey (defined with TDrevina).
class TDrevinaMN : public TLesniMnozina {
  LESTRA_CLASS(TDrevinaMN, TLesniMnozina)
  TDrevinaMN();
  // The i-th row, nullptr outside.
  TDrevina* Drevina(int i);
  // Sums of DR_TV and DR_TO over the coniferous and the broadleaved rows.
  std::int32_t GetTV_jehlicnata();
  std::int32_t GetTO_jehlicnata();
  std::int32_t GetTV_listnata();
  std::int32_t GetTO_listnata();
  // The row with the greatest share (the last of equal ones) gives one
  // percent to every row without share.
  void VyrovnejZastoupeni();
};

// The afforestation rows of a storey (defined with TZalesneni).
class TZalesneniMN : public TLesniMnozina {
  LESTRA_CLASS(TZalesneniMN, TLesniMnozina)
  TZalesneniMN();
  TZalesneni* Zalesneni(int i);
  // The current row.
  TZalesneni* GetZalesneni();
  double GetPlochaZalesneni();
  // Shares the area by ZAL_DR_P; the row with the greatest share takes up the
  // rounding difference. Changed rows are marked edited.
  void SetPlochaZalesneni(double value);
  // The area as the afforestation area read: by the shares when they sum
  // below 100, as SetPlochaZalesneni when they sum to 100.
  void RozdelPlochu(double value);
  std::int32_t GetProcentoZalesneni();
  double GetPl_Listnata();
  double GetPl_Jehlicnata();
  // As TDrevinaMN::VyrovnejZastoupeni with ZAL_DR_P.
  void VyrovnejZastoupeni();
};

}  // namespace lestra::forest
