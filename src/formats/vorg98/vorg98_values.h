#pragma once
// The value rules of the Vorg 98 columns: the forms a value takes between a
// column and its property, status colour codes, the bark correction of the
// species volumes and the forest-office conversion of the cadastre tables.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lestra::formats::vorg98 {

// Floating-point columns are read at six decimals (ties to even).
double readFloat6(double stored);

// Colour code of a "_br" column ↔ status colour: 0, 1, 2, 5 and -1 are the
// known codes; any other code is read as no status. Any colour but the four
// status colours is written as -1.
std::int32_t colourOfCode(std::int32_t code);
std::int32_t codeOfColour(std::int32_t colour);

// Puv_Dat: empty or "0" reads as "VORG 98".
std::string readPuvDat(std::string_view stored);
// TER_TYP: "0" (blanks aside) reads as empty; written as its digits only
// (empty when there are none).
std::string readTerTyp(std::string_view stored);
std::string writeTerTyp(std::string_view value);
// The integer of a text's digits (0 without digits).
std::int32_t digitsToInt(std::string_view text);
// The digits of a text (empty without digits).
std::string digitsText(std::string_view text);
// Two decimals, halves away from zero; two decimals, ties to even.
double round2Away(double value);
double round2Even(double value);
// Rok_zjisteni_zasoby holds two digits: 1 to 49 read as 2001 to 2049, 50 to
// 99 as 1950 to 1999; 0 and other values read as they are. Written: above
// 1999 less 2000, 1000 to 1999 less 1900, 1 to 999 as is; nothing for 0 or less.
std::int32_t readYear(std::int32_t stored);
std::optional<std::int32_t> writeYear(std::int32_t year);
// IMISE "0/1" is stored as "01".
std::string writeImise(std::string_view value);
std::string withoutBlanks(std::string_view text);
std::string trimmed(std::string_view text);

// The bark correction. A species row whose STAV_ZPRAC holds a non-zero number s
// stores its volumes without bark; readVolumeWithBark gives them back with bark,
// readTotalWithBark the total volume with its correction (− s + 5).
std::optional<std::int32_t> barkCorrection(std::string_view stavZprac);
std::int32_t readVolumeWithBark(std::string_view species, std::int32_t stored);
std::int32_t readTotalWithBark(std::string_view species, std::int32_t stored, std::int32_t s);
// What bark-free storing writes: the volume without bark and the correction
// c(v) = round(round(v × k) / k) − v + 5 that restores v exactly.
std::int32_t volumeWithoutBark(std::string_view species, std::int32_t withBark);
std::int32_t barkCorrectionOf(std::string_view species, std::int32_t withBark);

// The forest office of a stand group or non-stand area read with a cadastre:
// an office code from 100000 to 199999 with a six-digit cadastre becomes
// 200000 + the municipality's CISORP when the cadastre (KU.db) and its
// municipality (Obce.db) are found; otherwise the code stays as read.
struct CadastreLookup {
  std::function<std::optional<std::int32_t>(std::int32_t kuKod)> municipalityOf;  // KODOB
  std::function<std::optional<std::int32_t>(std::int32_t kodOb)> orpOf;           // CISORP
};
std::int32_t convertForestOffice(std::int32_t lesUrad, std::int32_t kuKod, const CadastreLookup& lookup);

}  // namespace lestra::formats::vorg98
