#include "forest/objemy_bez_kury.h"

#include <cmath>
#include <limits>

namespace lestra::forest {

namespace {

bool g_objemyBezKury = false;

// Nearest integer, ties to even; a value outside the integer range (or not a
// number) gives 0 rather than an undefined conversion.
std::int32_t ZaokrouhliNaCele(double value) {
  double r = std::nearbyint(value);
  if (!(r >= std::numeric_limits<std::int32_t>::min() &&
        r <= std::numeric_limits<std::int32_t>::max()))
    return 0;
  return static_cast<std::int32_t>(r);
}

double Faktor(bool jehlicnaty) {
  return jehlicnaty ? kFaktorKuryJehlicnate : kFaktorKuryListnate;
}

}  // namespace

bool ObjemyBezKury() { return g_objemyBezKury; }

void SetObjemyBezKury(bool on) { g_objemyBezKury = on; }

std::int32_t ObjemKPrezentaci(std::int32_t ulozeny, bool jehlicnaty) {
  if (!g_objemyBezKury) return ulozeny;
  return ZaokrouhliNaCele(ulozeny * Faktor(jehlicnaty));
}

std::int32_t ObjemKUlozeni(std::int32_t prezentovany, bool jehlicnaty) {
  if (!g_objemyBezKury) return prezentovany;
  return ZaokrouhliNaCele(prezentovany / Faktor(jehlicnaty));
}

}  // namespace lestra::forest
