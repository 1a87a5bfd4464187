#pragma once
// The forest-type table of soil-improving species: for forest types and
// forest-type groups (and optionally a main species) the minimum share of
// soil-improving species and the species that count as such. Two copies
// exist: the built-in rows and a read copy that a Vorg 98 module fills from
// "MelDRVyhl.DB" of its management-set directory each time it opens. The
// lookup uses the read copy unless its first row carries the marker "PRAZDNY".
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lestra::forest::growth {

struct ForestTypeRow {
  int oHS = 0;      // management-set number (not used by the lookup)
  std::string LT;   // forest types and forest-type groups, each followed by ","
  std::string hDR;  // main-species condition: empty, "DB", "BO" or "BK"
  int p = 0;        // share in percent
  std::string DR;   // soil-improving species, each enclosed in ","
};

inline constexpr std::size_t kForestTypeRows = 87;
// The forest-type list of the read copy's first row while no file was read.
inline constexpr std::string_view kForestTypesMissing = "PRAZDNY";
// The file a Vorg 98 module reads into the read copy.
inline constexpr std::string_view kForestTypesFile = "MelDRVyhl.DB";

using ForestTypeTable = std::array<ForestTypeRow, kForestTypeRows>;

const ForestTypeTable& BuiltInForestTypes();

// The process-wide read copy; its first row holds "PRAZDNY" until a file was read.
const ForestTypeTable& ForestTypeReadCopy();
// True when the read copy came from a file (its first row is not the marker).
bool ForestTypeReadCopyLoaded();
// A file's rows in table order replace the whole read copy: rows the file does
// not reach are emptied, rows beyond the 87 of the table are ignored, and a
// file without rows counts as missing.
void ReplaceForestTypeReadCopy(const std::vector<ForestTypeRow>& rows);
// No file: the copy is emptied and its first row carries the marker.
void MarkForestTypesMissing();
// Back to the state at program start (tests).
void ResetForestTypes();
// The read copy, or the built-in rows while the read copy carries the marker.
const ForestTypeTable& ForestTypesInForce();

// What the table gives a forest type: the share (-1 when no row applies) and
// the list of soil-improving species (each enclosed in ",").
struct ForestTypeShare {
  int share = -1;
  std::string species;
};

// The lookup for the group's forest type `LT` and the storey's main species
// (`DrevinaSMaxZast`), both compared without blanks. Of the rows whose list
// holds the forest type, the last one whose condition holds the main species
// wins, else the last one without a condition; then the same for the
// forest-type group (the first two characters and ","; three-character forest
// types only). An empty forest type or main species holds in no row.
ForestTypeShare LookupForestType(const ForestTypeTable& table, std::string_view lt,
                                 std::string_view mainSpecies);
ForestTypeShare LookupForestType(std::string_view lt, std::string_view mainSpecies);

}  // namespace lestra::forest::growth
