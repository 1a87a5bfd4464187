#include "forest/forest_sets.h"

namespace lestra::forest {

#define LESTRA_FOREST_SET(Set, Member, Prefix)       \
  Set::Set() : TLesniMnozina(#Member, Prefix) {}     \
  LESTRA_PROPERTIES(Set) {}

LESTRA_FOREST_SET(TOddeleniMN, TOddeleni, "ODD")
LESTRA_FOREST_SET(TDilecMN, TDilec, "DIL")
LESTRA_FOREST_SET(TPorostMN, TPorost, "POR")
LESTRA_FOREST_SET(TPorostniSkupinaMN, TPorostniSkupina, "SKUP")
LESTRA_FOREST_SET(TEtazMN, TEtaz, "ETAZ")
LESTRA_FOREST_SET(TPoskozeniMN, TPoskozeni, "POSK")
LESTRA_FOREST_SET(TBezlesiMN, TBezlesi, "BZL")
LESTRA_FOREST_SET(TJinyPozemekMN, TJinyPozemek, "JINE")
LESTRA_FOREST_SET(TOstatniMN, TOstatni, "OST")
LESTRA_FOREST_SET(TKategorie1MN, TKategorie1, "KTG")
LESTRA_FOREST_SET(TZvlStMN, TZvlSt, "ZVLST")
LESTRA_FOREST_SET(TOrg_UrovenMN, TOrg_Uroven, "ORGU")
LESTRA_FOREST_SET(TCastParcelyMN, TCastParcely, "CParc")
LESTRA_FOREST_SET(TNasobny_VlastnikMN, TNasobny_Vlastnik, "NasVlast")
LESTRA_FOREST_SET(TRadekLHEvidenceMN, TRadekLHEvidence, "EVID")

#undef LESTRA_FOREST_SET

}  // namespace lestra::forest
