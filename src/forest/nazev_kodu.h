#pragma once
// Names behind codes, looked up in the code lists of the holder in force for an
// element (TObecnyLesniPrvek::Ciselnik).
#include <string>
#include <string_view>

namespace lestra::forest {

class TObecnyLesniPrvek;

// The result column of the first row of the code list whose key column equals
// the code (ignoring case): the list's text, or the lookup's "*zz…" marker when
// the list is missing, the code is not listed or the lookup fails. Empty when the
// element has no code-list holder.
std::string NazevKodu(TObecnyLesniPrvek& prvek, std::string_view list, std::string_view code,
                      std::string_view keyColumn = "Kod", std::string_view resultColumn = "POPIS");

// Whether a name found by NazevKodu names a listed code: an empty name (no
// holder) counts as found, a "*" marker does not.
bool KodNalezen(std::string_view name);

}  // namespace lestra::forest
