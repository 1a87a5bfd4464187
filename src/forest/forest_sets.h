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
LESTRA_FOREST_SET(TDrevinaMN)
LESTRA_FOREST_SET(TPoskozeniMN)
LESTRA_FOREST_SET(TZalesneniMN)
LESTRA_FOREST_SET(TBezlesiMN)
LESTRA_FOREST_SET(TJinyPozemekMN)
LESTRA_FOREST_SET(TOstatniMN)
LESTRA_FOREST_SET(TKategorie1MN)
LESTRA_FOREST_SET(TZvlStMN)
LESTRA_FOREST_SET(TOrg_UrovenMN)
LESTRA_FOREST_SET(TCastParcelyMN)
LESTRA_FOREST_SET(TNasobny_VlastnikMN)

#undef LESTRA_FOREST_SET

}  // namespace lestra::forest
