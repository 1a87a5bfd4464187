#pragma once
// Small text and number rules shared by storeys, species rows, damage records
// and afforestation rows.
#include <cstdint>
#include <string>
#include <string_view>

namespace lestra::forest {

class TObecnyLesniPrvek;

// The value with `decimals` decimals and "." as decimal point.
std::string textSTeckou(double value, int decimals);
// Without leading and trailing blanks and control characters.
std::string orezane(std::string_view text);
// The same, as a part of the text itself.
std::string_view orezanyPohled(std::string_view text);
// Blanks removed and read with "." or ","; 0 when nothing readable is left.
double cisloZTextu(std::string_view text);
// Nearest integer, ties to even; 0 for values that are no number.
std::int32_t zaokrouhli(double value);
// Two decimals, ties to even.
double zaokrouhli2(double value);
// An integer text with blanks removed; 0 when unreadable or empty.
std::int32_t celeCisloZTextu(std::string_view text);
// Upper case, blanks removed, padded with blanks to three characters.
std::string normalizovanaZkratkaDreviny(std::string_view text);

// The name column of a code in a code list of the element's code-list holder:
// empty without a holder, the lookup markers when the list or the code is
// missing.
std::string nazevVCiselniku(TObecnyLesniPrvek& element, std::string_view list,
                            std::string_view code, std::string_view codeColumn = "Kod",
                            std::string_view resultColumn = "POPIS");
// Whether the code-list holder is there at all.
bool maCiselnik(TObecnyLesniPrvek& element);

}  // namespace lestra::forest
