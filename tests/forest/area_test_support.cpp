/*
 * Registers the properties that the two fixture classes publish by name, so the area elements and
 * the model file can read and set them.
 */
#include "area_test_support.h"

namespace lestra::forest::test {

LESTRA_PROPERTIES(TPorostSVlastnikem) {
  using T = TPorostSVlastnikem;
  c.Field<&T::majKod>("MAJ_KOD");
  c.Field<&T::majDruh>("MAJ_DRUH");
  c.Field<&T::katSpec>("KAT_SPEC");
  c.Field<&T::hlavniKategorie>("HlavniKATEGORIE");
}

LESTRA_PROPERTIES(TJednotkaProLcr) {
  c.Field<&TJednotkaProLcr::exportProLcr>("ExportProLCR");
}

}  // namespace lestra::forest::test
