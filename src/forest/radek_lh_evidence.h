#pragma once
// A forest-management record row (TRadekLHEvidence). A storey takes its rows
// from the unit's record list by the combined key OddDilPorPskEtMinus.
#include <cstdint>
#include <string>

#include "forest/obecny_lesni_prvek.h"

namespace lestra::forest {

class TRadekLHEvidence : public TObecnyLesniPrvek {
  LESTRA_CLASS(TRadekLHEvidence, TObecnyLesniPrvek)

  // The combined key of the row's storey.
  std::string OddDilPorPskEtMinus() const;

  std::int32_t odd = 0;
  std::string dil;
  std::string por;
  std::string psk;
  std::string etaz;
  std::int32_t majKod = 0;
  std::int32_t majDruh = 0;
  std::string cisloDokladu;
  std::int32_t druhUkonu = 0;
  std::int32_t druhPohybu = 0;
  std::int32_t vykon = 0;
  std::int32_t podVykon = 0;
  std::int32_t rok = 0;
  std::int32_t mesic = 0;
  std::int32_t den = 0;
  std::string drevina;
  bool jeMZD = false;
  std::string datumZapisu;  // entry date and time as text
  double plocha = 0;
  double mnozstvi = 0;
  std::string poznamka;
  double prirustekHoliny = 0;
};

}  // namespace lestra::forest
