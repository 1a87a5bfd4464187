/*
 * Registers the test classes' properties: TTestPrvek's key, number and area as KLIC, CISLO and
 * PLOCHA, and TTestLhc's code as LHC_KOD; the others register none.
 */
#include "forest_test_support.h"

namespace lestra::forest::test {

LESTRA_PROPERTIES(TTestPrvek) {
  c.String<&TTestPrvek::klic, &TTestPrvek::klic>("KLIC");
  c.Integer<&TTestPrvek::cislo, &TTestPrvek::cislo>("CISLO");
  c.Floating<&TTestPrvek::plocha, &TTestPrvek::plocha>("PLOCHA");
}

LESTRA_PROPERTIES(TTestPrvekMN) {}
LESTRA_PROPERTIES(TJinyPrvek) {}

LESTRA_PROPERTIES(TTestLhc) {
  c.Integer<&TTestLhc::kod, &TTestLhc::kod>("LHC_KOD");
}

}  // namespace lestra::forest::test
