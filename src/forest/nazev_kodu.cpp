/*
 * Turns codes into names through the element's code-list holder, and tells a found name from the
 * lookup's "*" marker.
 */
#include "forest/nazev_kodu.h"

#include "forest/ciselnik.h"
#include "forest/obecny_lesni_prvek.h"

namespace lestra::forest {

std::string NazevKodu(TObecnyLesniPrvek& prvek, std::string_view list, std::string_view code,
                      std::string_view keyColumn, std::string_view resultColumn) {
  tciselnik* holder = prvek.Ciselnik();
  if (holder == nullptr) return {};
  return NazevZCiselniku(holder->Table(list), keyColumn, code, true, resultColumn);
}

// For example, "" and "Les" give true, while "*zz" gives false.
bool KodNalezen(std::string_view name) { return name.empty() || name.front() != '*'; }

}  // namespace lestra::forest
