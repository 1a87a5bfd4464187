/*
 * Registers the record row's plain fields under their column names, plus one computed property.
 * That property, OddDilPorPskEtMinus, passes ODD, DIL, POR, PSK and ETAZ to the shared key builder
 * of the same name, which produces the combined key used to match rows to storeys.
 */
#include "forest/radek_lh_evidence.h"

#include "forest/porost.h"

namespace lestra::forest {

std::string TRadekLHEvidence::OddDilPorPskEtMinus() const {
  return forest::OddDilPorPskEtMinus(odd, dil, por, psk, etaz);
}

LESTRA_PROPERTIES(TRadekLHEvidence) {
  using T = TRadekLHEvidence;
  c.Field<&T::odd>("ODD");
  c.Field<&T::dil>("DIL");
  c.Field<&T::por>("POR");
  c.Field<&T::psk>("PSK");
  c.Field<&T::etaz>("ETAZ");
  c.Field<&T::majKod>("MAJ_KOD");
  c.Field<&T::majDruh>("MAJ_DRUH");
  c.Field<&T::cisloDokladu>("CisloDokladu");
  c.Field<&T::druhUkonu>("DruhUkonu");
  c.Field<&T::druhPohybu>("DruhPohybu");
  c.Field<&T::vykon>("Vykon");
  c.Field<&T::podVykon>("PodVykon");
  c.Field<&T::rok>("Rok");
  c.Field<&T::mesic>("Mesic");
  c.Field<&T::den>("Den");
  c.Field<&T::drevina>("Drevina");
  c.Field<&T::jeMZD>("JeMZD");
  c.Field<&T::datumZapisu>("DatumZapisu");
  c.Field<&T::plocha>("Plocha");
  c.Field<&T::mnozstvi>("Mnozstvi");
  c.Field<&T::poznamka>("Poznamka");
  c.Field<&T::prirustekHoliny>("PrirustekHoliny");
  c.Computed<&T::OddDilPorPskEtMinus>("OddDilPorPskEtMinus");
}

}  // namespace lestra::forest
