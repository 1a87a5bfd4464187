#pragma once
// Owner rules shared by every element that carries an owner (MAJ_DRUH, MAJ_KOD):
// the six-digit owner text and the owner's name.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lestra::forest {

class TObecnyLesniPrvek;

// MAJ_DRUH followed by MAJ_KOD padded with "0" on the left to five digits.
std::string SestimistnyVlastnik(std::int32_t majDruh, std::int32_t majKod);

// A six-character owner text: MAJ_DRUH from the first character, MAJ_KOD from the
// other five (each 0 when not a number). false, with nothing set, for any other
// length (counted in characters).
bool RozlozVlastnika(std::string_view text, std::int32_t& majDruh, std::int32_t& majKod);

// The owner's name, tried in order: the LČR link of the management-set holder,
// the holder's owner list when it is loaded (MAJ_KOD_C → MAJ_NAZ_C), the code
// list tb_Majetky (MAJ_KOD → MAJ_NAZ). nullopt when it comes to the code list and
// the element has no code-list holder.
std::optional<std::string> NazevMajitele(TObecnyLesniPrvek& prvek, std::int32_t majDruh,
                                         std::int32_t majKod);

}  // namespace lestra::forest
