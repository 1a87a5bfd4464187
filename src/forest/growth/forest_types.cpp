/*
 * Keeps the soil-improving species table twice. One copy is built once from the constant
 * `kBuiltIn` rows; the other is a process-wide read copy that starts as an empty table marked
 * `kForestTypesMissing` and is replaced wholesale by `ReplaceForestTypeReadCopy`.
 * `ForestTypesInForce` hands the lookup the read copy once it is loaded, and the built-in rows
 * otherwise. `LookupForestType` strips blanks and runs four searches in a fixed order: the exact
 * forest type with a matching species condition, then the exact type without a condition, then the
 * same two for the two-character group. The first search that finds a row supplies the share and
 * the species list.
 */
#include "forest/growth/forest_types.h"

#include <utility>

#include "framework/text_helpers.h"

namespace lestra::forest::growth {
namespace {

// Plain pointers let the row data stay a `constexpr` array; `builtInTable` turns them into the
// strings of `ForestTypeRow`.
struct BuiltInRow {
  int oHS;
  const char* LT;
  const char* hDR;
  int p;
  const char* DR;
};

// clang-format off
constexpr std::array<BuiltInRow, kForestTypeRows> kBuiltIn{{
    {13, "0M,0K,0C,0Q,0P,0O,", "", 5, ",BK,DB,DBZ,JR,JD,DBC,BR,"},
    {13, "1M,", "", 15, ",DB,DBZ,BR,HB,LP,JD,DBC,"},
    {13, "0N,", "", 10, ",BK,BR,DB,DBZ,JD,"},
    {19, "1L,2L,", "", 15, ",LP,JV,KL,JL,HB,BB,BRK,DB,DBZ,TP,ORC,"},
    {19, "1U,", "", 15, ",JL,LP,OL,VR,OS,DB,DBZ,TP,"},
    {19, "3U,", "", 15, ",BK,JV,KL,JL,LP,JD,OL,DB,DBZ,JS,"},
    {21, "1N,2N,1C,2C,3N4,4N4,2M9,2K9,3M9,4M9,", "", 30, ",BK,DB,DBZ,LP,HB,JD,BR,"},
    {21, "1N,2N,1C,2C,3N4,4N4,2M9,2K9,3M9,4M9,", "DB", 30, ",BK,LP,HB,BR,JD,DB,DBZ,"},
    {21, "1A,2A,2S9,2B9,2D9,", "", 30, ",BK,DB,DBZ,LP,JV,KL,HB,JS,JD,BRK,BB,TS,"},
    {21, "1A,2A,2S9,2B9,2D9,", "DB", 30, ",BK,LP,JV,KL,HB,JS,JL,JD,BRK,BB,TS,DB,DBZ,"},
    {23, "1K,2K,1I,2I,2M,3M,4M,1S0,1S1,1S6,1S7,2S0,3K0,3K5,3I5,", "", 25, ",BK,DB,DBZ,LP,HB,JD,BR,DG,"},
    {23, "1K,2K,1I,2I,2M,3M,4M,1S0,1S1,1S6,1S7,2S0,3K0,3K5,3I5,", "DB", 25, ",BK,LP,HB,JD,DB,DBZ,"},
    {25, "1H,2H,1B,2B,1D,2D,1W,2W,1V,2V,1O,2O,1S,2S,", "", 20, ",BK,LP,HB,JV,KL,JS,JL,JD,JDO,TR,BRK,BB,DB,DBZ,"},
    {27, "1P,2P,1Q,2Q,3Q,4Q,3P,5Q,", "", 20, ",BK,DB,DBZ,BR,JD,OS,"},
    {27, "1P,2P,1Q,2Q,3Q,4Q,3P,5Q,", "DB", 20, ",BK,DB,DBZ,BR,JD,OS,"},
    {29, "1T,", "", 70, ",DB,DBZ,BR,OL,"},
    {29, "1G,", "", 70, ",OL,VR,"},
    {29, "3L,5L,", "", 70, ",JV,KL,OL,JS,"},
    {31, "3C,4C,5C,", "", 30, ",BK,DB,DBZ,LP,JD,HB,JV,KL,BRK,TR,"},
    {31, "3C,4C,5C,", "BO", 30, ",BK,DB,DBZ,LP,JD,HB,"},
    {31, "3A3,3A9,4A9,5A9,3W9,3W4,4W4,4W9,", "", 30, ",BK,DB,DBZ,LP,JV,KL,JS,JL,JD,HB,BRK,TR,"},
    {35, "3W,4W,5W,", "", 70, ",BK,DB,DBZ,JV,KL,JS,LP,JD,JL,HB,BRK,TR,"},
    {39, "0T,0G,", "", 5, ",DB,DBZ,JD,BR,OS,"},
    {39, "2T,3T,5T,", "", 10, ",DB,DBZ,JD,BR,OS,"},
    {39, "3R,5R,", "", 5, ",BR,"},
    {41, "3N,4N,3K9,4K9,", "", 30, ",BK,JD,LP,DB,DBZ,DG,"},
    {41, "3N,4N,3K9,4K9,", "BO", 30, ",BK,DB,DBZ,LP,JD,"},
    {41, "3N,4N,3K9,4K9,", "BK", 30, ",BK,DB,DBZ,JD,LP,"},
    {41, "3F,4F,3A,4A,3S9,4S9,3B6,3B9,4B4,4B6,4B9,3D6,3D9,4D9,", "", 30, ",BK,JD,JV,KL,JS,JL,LP,HB,DG,"},
    {41, "3F,4F,3A,4A,3S9,4S9,3B6,3B9,4B4,4B6,4B9,3D6,3D9,4D9,", "BK", 30, ",BK,JD,JV,KL,JS,JL,LP,HB,"},
    {43, "3K,4K,3I,4I,5M2,5M3,5M5,5K5,5K6,5I4,", "", 25, ",BK,DB,DBZ,LP,HB,JD,DG,"},
    {43, "3K,4K,3I,4I,5M2,5M3,5M5,5K5,5K6,5I4,", "BO", 25, ",BK,DB,DBZ,LP,HB,JD,"},
    {43, "3K,4K,3I,4I,5M2,5M3,5M5,5K5,5K6,5I4,", "BK", 25, ",BK,DB,DBZ,LP,HB,JD,"},
    {45, "3S,4S,3B,4B,3D,4D,3H,4H,", "", 25, ",BK,JD,LP,JV,KL,JS,JL,DB,DBZ,JDO,HB,TR,"},
    {45, "3S,4S,3B,4B,3D,4D,3H,4H,", "BK", 25, ",BK,DB,DBZ,JD,LP,JV,KL,JS,JL,HB,TR,JDO,"},
    {45, "3S,4S,3B,4B,3D,4D,3H,4H,", "DB", 25, ",BK,LP,JD,JV,KL,JS,JL,HB,TR,JDO,DB,DBZ,"},
    {47, "3V,4V,3O,", "", 25, ",BK,JD,DB,DBZ,LP,JV,KL,JS,JL,JDO,HB,"},
    {47, "3V,4V,3O,", "DB", 25, ",BK,LP,HB,JV,KL,JS,JL,JD,DB,DBZ,"},
    {47, "3V,4V,3O,", "BK", 25, ",BK,DB,DBZ,JD,LP,JV,KL,JS,JL,HB,"},
    {47, "4O,4P,", "", 25, ",BK,JD,DB,DBZ,LP,OS,JDO,"},
    {47, "4O,4P,", "BO", 25, ",BK,DB,DBZ,JD,LP,BR,OS,"},
    {47, "4O,4P,", "DB", 25, ",BK,JD,LP,"},
    {51, "5N,6N,5M9,5K9,6K9,", "", 30, ",BK,JD,JV,KL,LP,DG,"},
    {51, "5N,6N,5M9,5K9,6K9,", "BK", 30, ",BK,JD,JV,KL,LP,DG,"},
    {51, "5S9,6S9,5B9,5B6,6B9,6B6,5D9,5F,6F,5A,6A,", "", 30, ",BK,JD,JV,KL,JS,JL,LP,DG,"},
    {51, "5S9,6S9,5B9,5B6,6B9,6B6,5D9,5F,6F,5A,6A,", "BK", 30, ",BK,JD,JV,KL,JS,JL,LP,"},
    {51, "5U,", "", 30, ",BK,JL,LP,JD,JV,KL,JS,"},
    {53, "5K,6K,5I,6I,6M,", "", 25, ",BK,JD,LP,DG,"},
    {55, "5S,6S,5B,6B,5D,6D,5H,6H,", "", 25, ",BK,JD,JV,KL,JL,LP,JS,JDO,TR,"},
    {55, "5S,6S,5B,6B,5D,6D,5H,6H,", "BK", 25, ",BK,JD,JV,KL,JL,LP,JS,JDO,"},
    {57, "5V,6V,", "", 25, ",BK,JD,JV,KL,JL,LP,JS,JDO,"},
    {57, "5O,6O,5P,6P,6Q,", "", 25, ",BK,JD,JDO,BR,OS,"},
    {59, "2G,3G,4G,3V9,3V8,4V9,4V8,", "", 20, ",BK,JD,DB,DBZ,JV,KL,LP,OL,OS,"},
    {59, "2G,3G,4G,3V9,3V8,4V9,4V8,", "DB", 20, ",BK,JD,JV,KL,LP,DB,DBZ,"},
    {59, "5G,6G,", "", 15, ",BK,JD,JV,KL,OL,OS,"},
    {59, "5V9,6V9,5V7,6V7,6V8,", "", 20, ",BK,JD,JV,KL,OL,OS,"},
    {59, "0G9,0G8,", "", 5, ",JD,DB,DBZ,BR,OL,OS,"},
    {59, "4R,", "", 5, ",BR,JD,"},
    {71, "7M9,7K9,7S9,7N,7F,7A,", "", 15, ",BK,JD,JV,KL,JR,"},
    {73, "7M,7K,", "", 15, ",BK,JD,JR,"},
    {75, "7S,7B,", "", 15, ",BK,JD,JR,JV,KL,"},
    {77, "7V,7O,7P,7Q,", "", 10, ",BK,JD,JR,JV,KL,BR,"},
    {77, "8V,8O,8P,", "", 5, ",JD,JR,"},
    {79, "6T,7T,7G,7V9,8V9,", "", 5, ",JD,JR,"},
    {79, "8Q,8T,8G,7R,6R,", "", 5, ",BR,JD,JR,"},
    {1, "0X,", "", 10, ",BK,DB,DBZ,HB,LP,DBP,BRK,MK,BB,"},
    {1, "0Z,", "", 5, ",BK,BR,DB,DBZ,JD,"},
    {1, "0Y,", "", 5, ",BK,BR,DB,DBZ,JD,"},
    {1, "1X,", "", 90, ",DB,DBZ,DBP,HB,LP,BB,BRK,MK,BR,JV,KL,JS,JL,"},
    {1, "2X,", "", 90, ",BK,DB,DBZ,HB,LP,JV,KL,JS,JL,BRK,MK,BB,TS,"},
    {1, "3X,4X,", "", 80, ",BK,DB,DBZ,LP,HB,JV,KL,JS,JL,JD,BRK,MK,BB,TS,"},
    {1, "1Z,", "", 70, ",DB,DBZ,HB,LP,BR,BRK,MK,"},
    {1, "2Z,", "", 60, ",BK,DB,DBZ,LP,BR,HP,"},
    {1, "3Z,4Z,3Y,4Y,", "", 30, ",BK,DB,DBZ,JD,BR,"},
    {1, "5Z,6Z,5Y,6Y,", "", 30, ",BK,JD,BR,JR,JV,KL,"},
    {1, "7Y,7Z,", "", 10, ",BK,JD,BR,JR,"},
    {1, "8Y,", "", 5, ",BR,JR,"},
    {1, "1J,", "", 95, ",DB,DBZ,JV,KL,HB,LP,JL,BRK,MK,BB,TS,TR,JS,"},
    {1, "3J,", "", 90, ",BK,JV,KL,LP,DB,DBZ,HB,JS,JL,BRK,MK,TS,JD,"},
    {1, "5J,", "", 60, ",BK,JV,KL,JD,JL,LP,JS,"},
    {1, "6L,", "", 70, ",BK,OLS,JV,KL,JS,OL,JD,"},
    {1, "0R,", "", 5, ",BRP,BL,"},
    {1, "0R5,0R6", "", 1, ",BRP,KOS,"},
    {1, "8R,", "", 1, ",BRP,KOS,JR,"},
    {1, "9R,", "", 0, ",BRP,JR,"},
    {2, "8Z,8N,8F,8A,8M,8K,8S,", "", 0, ",BK,JR,BR,JV,KL,"},
    {3, "9K,9Z,9Y,", "", 0, ",JR,"},
}};
// clang-format on

ForestTypeTable builtInTable() {
  ForestTypeTable t;
  for (std::size_t i = 0; i < kForestTypeRows; ++i)
    t[i] = ForestTypeRow{kBuiltIn[i].oHS, kBuiltIn[i].LT, kBuiltIn[i].hDR, kBuiltIn[i].p,
                         kBuiltIn[i].DR};
  return t;
}

// Every row is left empty except the first, whose forest-type list is the marker.
// `ForestTypeReadCopyLoaded` tests exactly that field.
ForestTypeTable missingCopy() {
  ForestTypeTable t{};
  t[0].LT = std::string(kForestTypesMissing);
  return t;
}

// This is the single function-local static shared by every reader and writer below. References
// handed out by `ForestTypeReadCopy` stay valid, but they see each later replacement.
ForestTypeTable& readCopy() {
  static ForestTypeTable copy = missingCopy();
  return copy;
}

// A plain substring test in which an empty text is held nowhere.
bool holds(std::string_view text, std::string_view piece) {
  // `find` of an empty piece would match at position 0, so without the check an empty forest type
  // or species would hold in every row.
  return !piece.empty() && text.find(piece) != std::string_view::npos;
}

// The last row whose list holds the forest type and whose condition holds the
// main species (or, with conditionEmpty, has no condition); -1 for none.
int lastRow(const ForestTypeTable& table, std::string_view forestType, std::string_view species,
            bool conditionEmpty) {
  // Later matches overwrite earlier ones, so the last qualifying row wins. The type is tested
  // without a trailing comma, so "1S" holds in a list with "1S0," as well as in one with "1S,";
  // the later of those rows is kept.
  int found = -1;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const ForestTypeRow& row = table[i];
    if (!holds(row.LT, forestType)) continue;
    // Blanks are removed from the condition, so a condition of only blanks counts as empty.
    const std::string condition = framework::RemoveSpaces(row.hDR);
    if (conditionEmpty ? condition.empty() : holds(condition, species))
      found = static_cast<int>(i);
  }
  return found;
}

}  // namespace

const ForestTypeTable& BuiltInForestTypes() {
  static const ForestTypeTable table = builtInTable();
  return table;
}

const ForestTypeTable& ForestTypeReadCopy() { return readCopy(); }

// Only the first row's forest-type list is compared with the marker.
bool ForestTypeReadCopyLoaded() { return readCopy()[0].LT != kForestTypesMissing; }

void ReplaceForestTypeReadCopy(const std::vector<ForestTypeRow>& rows) {
  // An empty file leaves the same state as no file, so lookups fall back to the built-in rows.
  if (rows.empty()) {
    MarkForestTypesMissing();
    return;
  }
  // Rows the file does not reach stay default. Their empty lists never hold a forest type in
  // `lastRow`, so they never match.
  ForestTypeTable copy{};
  for (std::size_t i = 0; i < rows.size() && i < kForestTypeRows; ++i) copy[i] = rows[i];
  // The whole table is replaced at once, so rows from an earlier file do not survive.
  readCopy() = std::move(copy);
}

void MarkForestTypesMissing() { readCopy() = missingCopy(); }

// Has the same effect as `MarkForestTypesMissing`.
void ResetForestTypes() { readCopy() = missingCopy(); }

const ForestTypeTable& ForestTypesInForce() {
  return ForestTypeReadCopyLoaded() ? readCopy() : BuiltInForestTypes();
}

ForestTypeShare LookupForestType(const ForestTypeTable& table, std::string_view lt,
                                 std::string_view mainSpecies) {
  const std::string type = framework::RemoveSpaces(lt);
  const std::string species = framework::RemoveSpaces(mainSpecies);
  // Only a three-character type gets a group: "3K5" searches "3K,". Other types use "xx", which no
  // list in the built-in rows holds, so their two group searches find nothing there.
  const std::string group =
      framework::characterCount(type) == 3 ? type.substr(0, 2) + "," : std::string("xx");
  // All four searches run before the loop; the loop then takes the first hit in priority order.
  for (const int row : {lastRow(table, type, species, false), lastRow(table, type, species, true),
                        lastRow(table, group, species, false), lastRow(table, group, species, true)})
    if (row >= 0) {
      const ForestTypeRow& r = table[static_cast<std::size_t>(row)];
      return {r.p, r.DR};
    }
  // No row matched, so the default share of -1 and an empty species list are returned.
  return {};
}

ForestTypeShare LookupForestType(std::string_view lt, std::string_view mainSpecies) {
  return LookupForestType(ForestTypesInForce(), lt, mainSpecies);
}

}  // namespace lestra::forest::growth
