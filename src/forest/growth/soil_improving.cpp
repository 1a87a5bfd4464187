/*
 * Answers the soil-improving questions for a storey from the TB_Mel_Drev code list: its minimum
 * share, whether an afforestation species counts, and the full species list. readSetRows pulls the
 * storey's set rows in table order, and the callers search them in up to three passes by forest
 * type. Every function has a TTable* form and a holder form that resolves the list through a
 * cached source index. A missing table or a list with no rows in the checked set range falls back
 * to LookupForestType. The program-wide flag decides what the minimum share reads when no pass
 * finds a row.
 */
#include "forest/growth/soil_improving.h"

#include <array>
#include <exception>
#include <optional>
#include <vector>

#include "forest/ciselnik.h"
#include "forest/code_table.h"
#include "forest/growth/code_list_reading.h"
#include "forest/growth/forest_types.h"
#include "forest/growth/rounding.h"
#include "framework/text_helpers.h"
#include "platform/ui_port.h"

namespace lestra::forest::growth {
namespace {

// Read only by MZDDleHS when no pass finds a row.
bool g_keepsNotFoundMarker = false;

constexpr const char* kKeyColumns = "Cislo_HS;Mel_DR1";
constexpr std::size_t kSpeciesColumns = 10;

// Builds the names "Mel_dr1" to "Mel_dr10" once and reuses them on every read.
const std::array<std::string, kSpeciesColumns>& speciesColumns() {
  static const std::array<std::string, kSpeciesColumns> names = [] {
    std::array<std::string, kSpeciesColumns> n;
    for (std::size_t i = 0; i < kSpeciesColumns; ++i) n[i] = "Mel_dr" + std::to_string(i + 1);
    return n;
  }();
  return names;
}

TTable* soilImprovingTable(tciselnik* holder) {
  if (holder == nullptr) return nullptr;
  // The source index is looked up once and reused for every holder.
  static const int list = tciselnik::SourceIndex(kSoilImprovingList);
  return holder->Table(list);
}

// One row of the management set: its forest types, minimum share and species
// (blanks removed, upper case).
struct SetRow {
  std::string lt;
  int mzd = 0;
  std::array<std::string, kSpeciesColumns> species;
};

struct SetRows {
  bool listEmpty = false;  // the code list has no row in the checked range of sets
  std::vector<SetRow> rows;
};

enum class Reading { Share, Species };

// The rows of the storey's management set in table order. With emptyLow and
// emptyHigh the code list is first checked for any row of those sets.
// Nothing, after one message, when a column is missing or the table fails.
std::optional<SetRows> readSetRows(TTable& table, int hs, const char* emptyLow,
                                   const char* emptyHigh, Reading reading) {
  // In species reading, Mel_dr1 is already listed, so only Mel_dr2 to Mel_dr10 are added.
  std::vector<std::string> columns = {"Cislo_HS", "Mel_dr1", "LT"};
  if (reading == Reading::Share)
    columns.emplace_back("MZD");
  else
    columns.insert(columns.end(), speciesColumns().begin() + 1, speciesColumns().end());
  if (!TableHasColumns(table, columns)) return std::nullopt;
  SetRows out;
  try {
    if (emptyLow != nullptr) {
      TableRange all(table, kKeyColumns, {emptyLow}, {emptyHigh});
      // No row among sets emptyLow to emptyHigh means the storey's own set is not read at all.
      if (table.Eof()) {
        out.listEmpty = true;
        return out;
      }
    }
    const std::string set = std::to_string(hs);
    // Only rows of this set whose first species falls between "AAA" and "ZZZ" are read.
    TableRange range(table, kKeyColumns, {set, "AAA"}, {set, "ZZZ"});
    for (; !table.Eof(); table.Next()) {
      SetRow row;
      row.lt = table.Column("LT");
      if (reading == Reading::Share) {
        // The share is rounded ties to even; a non-finite value reads 0.
        row.mzd = roundToInt(ColumnNumber(table, "MZD"));
      } else {
        for (std::size_t i = 0; i < kSpeciesColumns; ++i)
          row.species[i] =
              framework::upperCaseText(framework::RemoveSpaces(table.Column(speciesColumns()[i])));
      }
      out.rows.push_back(std::move(row));
    }
  } catch (const std::exception& e) {
    platform::ui().message(TableFailureMessage(table.TableName(), e.what()));
    return std::nullopt;
  }
  return out;
}

bool holds(std::string_view text, std::string_view piece) {
  // An empty piece never matches, so blank cells cannot match everything.
  return !piece.empty() && text.find(piece) != std::string_view::npos;
}

// Whether a row belongs to pass 1, 2 or 3 for the forest type. A blank forest
// type finds nothing in the first two passes.
bool inPass(const SetRow& row, int pass, std::string_view lt) {
  const bool blankType = framework::RemoveSpaces(lt).empty();
  switch (pass) {
    case 1:
      return !blankType && holds(row.lt, lt);
    case 2:
      // Example: forest type "1B3" looks for "1B " and so matches a row whose LT is "1B 2C".
      return !blankType && holds(row.lt, std::string(lt.substr(0, 2)).append(" "));
    default: {
      const std::string bare = framework::RemoveSpaces(row.lt);
      return bare.empty() || bare == "X";
    }
  }
}

bool listsSpecies(const SetRow& row, std::string_view species) {
  for (const auto& s : row.species)
    if (!s.empty() && s == species) return true;
  return false;
}

// Whether the forest-type table counts the species soil-improving.
bool forestTypeListsSpecies(const SoilImprovingInput& input, std::string_view species) {
  if (species.empty()) return false;
  const ForestTypeShare share = LookupForestType(input.lt, input.mainSpecies);
  // The species is wrapped in commas, so "BK" matches only a whole list entry ",BK,".
  return holds(share.species, std::string(",").append(framework::upperCaseText(species)).append(","));
}

// The species decision over rows already read (nullopt: the reading failed).
bool isSoilImproving(const std::optional<SetRows>& rows, const SoilImprovingInput& input,
                     std::string_view zalDr) {
  const std::string species = framework::RemoveSpaces(zalDr);
  if (!rows) return false;
  // With no rows in the list the species is checked before emptiness, and the forest-type check
  // rejects an empty one itself.
  if (rows->listEmpty) return forestTypeListsSpecies(input, species);
  if (species.empty()) return false;
  // A match in an earlier pass ends the search; rows of a later pass are looked at only when no
  // earlier row listed the species.
  for (int pass = 1; pass <= 3; ++pass)
    for (const SetRow& row : rows->rows)
      if (inPass(row, pass, input.lt) && listsSpecies(row, species)) return true;
  return false;
}

std::optional<SetRows> speciesRows(TTable* table, const SoilImprovingInput& input) {
  // No table is handled like an empty list, so the forest-type table decides.
  if (table == nullptr) return SetRows{true, {}};
  return readSetRows(*table, input.hs, "-1", "1000", Reading::Species);
}

}  // namespace

bool KeepsNotFoundMarker() { return g_keepsNotFoundMarker; }
void SetKeepsNotFoundMarker(bool on) { g_keepsNotFoundMarker = on; }

int MZDDleHS(TTable* soilImproving, const SoilImprovingInput& input) {
  if (soilImproving == nullptr) return LookupForestType(input.lt, input.mainSpecies).share;
  const auto rows = readSetRows(*soilImproving, input.hs, "-10000", "10000", Reading::Share);
  if (!rows) return 0;
  if (rows->listEmpty) return LookupForestType(input.lt, input.mainSpecies).share;
  // Example: two pass-1 rows with MZD 20 then 30 give 30, and passes 2 and 3 are not looked at.
  for (int pass = 1; pass <= 3; ++pass) {
    const SetRow* last = nullptr;
    for (const SetRow& row : rows->rows)
      if (inPass(row, pass, input.lt)) last = &row;
    if (last != nullptr) return last->mzd;
  }
  return g_keepsNotFoundMarker ? kNotFoundMarker : 0;
}

int MZDDleHS(tciselnik* holder, const SoilImprovingInput& input) {
  return MZDDleHS(soilImprovingTable(holder), input);
}

bool ZAL_DRjeMelioracni(TTable* soilImproving, const SoilImprovingInput& input,
                        std::string_view zalDr) {
  return isSoilImproving(speciesRows(soilImproving, input), input, zalDr);
}

bool ZAL_DRjeMelioracni(tciselnik* holder, const SoilImprovingInput& input,
                        std::string_view zalDr) {
  return ZAL_DRjeMelioracni(soilImprovingTable(holder), input, zalDr);
}

std::string VsechnyMZDr(TTable* soilImproving, const SoilImprovingInput& input) {
  if (soilImproving == nullptr) return {};
  // No emptiness check is made, so an empty list simply gives no rows.
  const auto rows = readSetRows(*soilImproving, input.hs, nullptr, nullptr, Reading::Species);
  if (!rows) return {};
  std::string out;
  // A row fitting several passes is listed once per pass; with forest type "1B", a row with LT "1B
  // 2C" fits passes 1 and 2, so its species appear twice.
  for (int pass = 1; pass <= 3; ++pass)
    for (const SetRow& row : rows->rows) {
      if (!inPass(row, pass, input.lt)) continue;
      for (const auto& s : row.species) {
        if (s.empty()) continue;
        if (!out.empty()) out += ',';
        out += s;
      }
    }
  return out;
}

std::string VsechnyMZDr(tciselnik* holder, const SoilImprovingInput& input) {
  return VsechnyMZDr(soilImprovingTable(holder), input);
}

int MZDzeZales(TTable* soilImproving, const SoilImprovingInput& input,
               std::span<const AfforestationShare> rows) {
  // A storey without afforestation rows counts as fully soil-improving.
  if (rows.empty()) return 100;
  // The code list is read once for all rows.
  const auto setRows = speciesRows(soilImproving, input);
  long long sum = 0;
  for (const AfforestationShare& row : rows)
    if (isSoilImproving(setRows, input, row.ZAL_DR)) sum += row.ZAL_DR_P;
  // A sum outside int reads 0 through roundToInt.
  return roundToInt(static_cast<double>(sum));
}

int MZDzeZales(tciselnik* holder, const SoilImprovingInput& input,
               std::span<const AfforestationShare> rows) {
  return MZDzeZales(soilImprovingTable(holder), input, rows);
}

}  // namespace lestra::forest::growth
