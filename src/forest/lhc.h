#pragma once
// The header of the forest management unit: it holds one compartment at a time.
#include "forest/lesni_prvek.h"

namespace lestra::forest {

class TOddeleni;

class TLHC : public TLesniSlozenyPrvek {
  LESTRA_CLASS(TLHC, TLesniSlozenyPrvek)

  // The compartment set, created on first use; it keeps only its newest member,
  // so a unit never holds more than one compartment in memory.
  TOddeleniMN* OddeleniMN();
  // The current compartment, nullptr when there is none.
  TOddeleni* Oddeleni();
};

// The name under which model files carry the unit header.
class TLHCMoje : public TLHC {
  LESTRA_CLASS(TLHCMoje, TLHC)
};

}  // namespace lestra::forest
