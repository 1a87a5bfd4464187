#pragma once
// The read copy of the forest-type table (soil-improving species by forest
// type), filled from "MelDRVyhl.DB" of the management-set directory each time a
// Vorg 98 module opens. Growth computations use it unless its first row is the
// marker "PRAZDNY" (then they use their built-in rows).
#include <array>
#include <string>

namespace lestra::formats::db {
class Table;
}

namespace lestra::formats::vorg98 {

struct ForestTypeRow {
  int oHS = 0;          // management-set number (not used by the lookup)
  std::string LT;       // forest types and groups, each followed by ","
  std::string hDR;      // main-species condition: "", "DB", "BO" or "BK"
  int p = 0;            // share in percent
  std::string DR;       // soil-improving species, each enclosed in ","
};

inline constexpr std::size_t kForestTypeRows = 87;
inline constexpr const char* kForestTypesMissing = "PRAZDNY";

using ForestTypeTable = std::array<ForestTypeRow, kForestTypeRows>;

// The process-wide read copy; row 0 holds "PRAZDNY" until a file was read.
ForestTypeTable& forestTypeReadCopy();
// True when the read copy came from a file (row 0 is not the marker).
bool forestTypeReadCopyLoaded();
// Writes the table's rows over rows 0, 1, 2 … of the read copy (rows beyond the
// 87 of the data model are ignored; rows a shorter file does not reach keep
// what they held).
void loadForestTypes(db::Table& table);
// The file is missing: the marker goes into row 0's forest-type list.
void markForestTypesMissing();
// Back to the state at program start (tests).
void resetForestTypes();

}  // namespace lestra::formats::vorg98
