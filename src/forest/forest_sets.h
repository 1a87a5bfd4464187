#pragma once
// The sets of the forest hierarchy. Each holds members of one class, named
// after the set without its "MN"; the member classes come with the hierarchy
// and are found in the class registry when a set first needs them.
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
LESTRA_FOREST_SET(TPorostniSkupinaMN)
LESTRA_FOREST_SET(TEtazMN)
LESTRA_FOREST_SET(TPoskozeniMN)
LESTRA_FOREST_SET(TBezlesiMN)
LESTRA_FOREST_SET(TJinyPozemekMN)
LESTRA_FOREST_SET(TOstatniMN)
LESTRA_FOREST_SET(TKategorie1MN)
LESTRA_FOREST_SET(TZvlStMN)
LESTRA_FOREST_SET(TOrg_UrovenMN)
LESTRA_FOREST_SET(TCastParcelyMN)
LESTRA_FOREST_SET(TNasobny_VlastnikMN)
LESTRA_FOREST_SET(TRadekLHEvidenceMN)

#undef LESTRA_FOREST_SET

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
  std::int32_t GetProcentoZalesneni();
  double GetPl_Listnata();
  double GetPl_Jehlicnata();
  // As TDrevinaMN::VyrovnejZastoupeni with ZAL_DR_P.
  void VyrovnejZastoupeni();
};

}  // namespace lestra::forest
