/*
 * Converts Vorg 98 column values to and from property values. Most helpers pass the value to the
 * framework text and rounding helpers or to the forest colour and growth routines. The bark
 * functions first map the species text, with its blanks removed, to a species group and then
 * convert the volume for that group. convertForestOffice chains the caller's two lookups, cadastre
 * to municipality and municipality to CISORP, and keeps the code as read at the first range check,
 * missing lookup or empty result.
 */
#include "formats/vorg98/vorg98_values.h"

#include <cctype>
#include <cmath>

#include "forest/growth/rounding.h"
#include "forest/growth/species_groups.h"
#include "forest/obecny_lesni_prvek.h"
#include "framework/text_helpers.h"

namespace lestra::formats::vorg98 {

double readFloat6(double stored) { return framework::RoundTo6(stored); }

// Only the listed codes go through KodNaBarvu; any other code, such as 3, returns kBarva3DLight.
std::int32_t colourOfCode(std::int32_t code) {
  switch (code) {
    case 0:
    case 1:
    case 2:
    case 5:
    case -1: return forest::KodNaBarvu(code);
    default: return forest::kBarva3DLight;
  }
}

std::int32_t codeOfColour(std::int32_t colour) { return forest::BarvaNaKod(colour); }

// The trim only decides the test. A non-empty value is returned untrimmed, so " X " stays " X ",
// while a run of nul bytes reads as "VORG 98".
std::string readPuvDat(std::string_view stored) {
  const std::string t = framework::TrimSpacesAndNuls(stored);
  return t.empty() || t == "0" ? std::string("VORG 98") : std::string(stored);
}

// Blanks are removed only for the comparison: " 0 " reads as empty, but " 01" is returned with its
// blank.
std::string readTerTyp(std::string_view stored) {
  return framework::RemoveSpaces(stored) == "0" ? std::string() : std::string(stored);
}

std::string writeTerTyp(std::string_view value) { return digitsText(value); }

std::int32_t digitsToInt(std::string_view text) { return framework::DigitsToInteger(text); }

std::string digitsText(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

double round2Away(double value) { return framework::RoundToPower(value, -2); }
double round2Even(double value) { return forest::growth::round2(value); }

// Example: 7 reads as 2007, 73 as 1973, and 0 or 120 stay as they are.
std::int32_t readYear(std::int32_t stored) {
  if (stored >= 1 && stored < 50) return stored + 2000;
  if (stored >= 50 && stored <= 99) return stored + 1900;
  return stored;
}

// Example: 2023 is written as 23 and 1985 as 85.
std::optional<std::int32_t> writeYear(std::int32_t year) {
  if (year > 1999) return year - 2000;
  if (year >= 1000) return year - 1900;
  if (year >= 1) return year;
  return std::nullopt;
}

std::string writeImise(std::string_view value) {
  return framework::RemoveSpaces(value) == "0/1" ? std::string("01") : std::string(value);
}

std::string withoutBlanks(std::string_view text) { return framework::RemoveSpaces(text); }
std::string trimmed(std::string_view text) { return framework::TrimSpacesAndNuls(text); }

// Accepts an optional sign followed only by digits. "+7" gives 7 and "-3" gives -3, while "0",
// "-", "1a" or blank text give nothing, so a zero never counts as a correction.
std::optional<std::int32_t> barkCorrection(std::string_view stavZprac) {
  const std::string t = framework::TrimSpacesAndNuls(stavZprac);
  if (t.empty()) return std::nullopt;
  std::size_t i = 0;
  if (t[0] == '-' || t[0] == '+') i = 1;
  if (i >= t.size()) return std::nullopt;
  for (std::size_t k = i; k < t.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(t[k]))) return std::nullopt;
  const long v = std::strtol(t.c_str(), nullptr, 10);
  if (v == 0) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

std::int32_t readVolumeWithBark(std::string_view species, std::int32_t stored) {
  return forest::growth::volumeWithBark(forest::growth::speciesGroup(framework::RemoveSpaces(species)), stored);
}

// Example: if the with-bark volume is 120 and s is 8, the total is 120 − 8 + 5 = 117.
std::int32_t readTotalWithBark(std::string_view species, std::int32_t stored, std::int32_t s) {
  return readVolumeWithBark(species, stored) - s + 5;
}

std::int32_t volumeWithoutBark(std::string_view species, std::int32_t withBark) {
  return forest::growth::volumeWithoutBark(forest::growth::speciesGroup(framework::RemoveSpaces(species)),
                                           withBark);
}

// Gets the correction by converting v without bark and back to with bark. Reading the stored
// bark-free volume with readTotalWithBark and this c then gives R − (R − v + 5) + 5 = v, where R
// is the round-tripped volume.
std::int32_t barkCorrectionOf(std::string_view species, std::int32_t withBark) {
  return readVolumeWithBark(species, volumeWithoutBark(species, withBark)) - withBark + 5;
}

// Example: office 123456 with cadastre 654321, whose municipality has CISORP 12, becomes 200012.
std::int32_t convertForestOffice(std::int32_t lesUrad, std::int32_t kuKod, const CadastreLookup& lookup) {
  if (lesUrad < 100000 || lesUrad > 199999 || kuKod < 100000 || kuKod > 999999) return lesUrad;
  if (!lookup.municipalityOf || !lookup.orpOf) return lesUrad;
  const auto kodOb = lookup.municipalityOf(kuKod);
  if (!kodOb) return lesUrad;
  const auto orp = lookup.orpOf(*kodOb);
  if (!orp) return lesUrad;
  return 200000 + *orp;
}

}  // namespace lestra::formats::vorg98
