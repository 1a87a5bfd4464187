#pragma once
// Soil-improving species of a storey from the code list `TB_Mel_Drev`
// (columns "Cislo_HS", "LT", "MZD", "Mel_dr1" to "Mel_dr10"): its minimum
// share, whether an afforestation species counts, and all such species.
//
// The rows of the storey's management set (Mel_dr1 from "AAA" to "ZZZ") are
// searched in up to three passes over the stand group's forest type:
//   1. rows whose "LT" holds the forest type;
//   2. rows whose "LT" holds its first two characters and a blank;
//   3. rows whose "LT" is empty or "X" (blanks removed).
// A code list without any rows, and a missing code-list holder, leave the
// decision to the forest-type table (forest_types.h).
#include <span>
#include <string>
#include <string_view>

namespace lestra::forest {
class TTable;
class tciselnik;
}  // namespace lestra::forest

namespace lestra::forest::growth {

// The holder's property of the code list.
inline constexpr std::string_view kSoilImprovingList = "TB_Mel_Drev";

// What the readings take from the storey and its stand group.
struct SoilImprovingInput {
  int hs = 0;                    // the storey's management set `HS`
  std::string_view lt;           // the group's forest type `LT` as stored
  std::string_view mainSpecies;  // the storey's `DrevinaSMaxZast`
};

// The minimum share a storey reads when no pass finds a row: 0, or 999 while
// this program-wide setting is on (off at start).
bool KeepsNotFoundMarker();
void SetKeepsNotFoundMarker(bool on);
inline constexpr int kNotFoundMarker = 999;

// `MZDDleHS`: "MZD" of the last row of the first pass that finds one; 0 (or
// 999) when none does. Without any row in the code list (sets -10000 to
// 10000), or without a code list, the forest-type table's share (-1 when no
// row of it applies). A code list lacking a column read here gives 0 after
// one message naming the table and the column.
int MZDDleHS(TTable* soilImproving, const SoilImprovingInput& input);
int MZDDleHS(tciselnik* holder, const SoilImprovingInput& input);

// `ZAL_DRjeMelioracni` of an afforestation row with species `ZAL_DR`: whether
// a row found by the passes (each only while the former found no match) lists
// the species among "Mel_dr1" to "Mel_dr10". Without any row in the code list
// (sets -1 to 1000), or without a code list, whether the forest-type table's
// species list holds it. An empty species counts nowhere.
bool ZAL_DRjeMelioracni(TTable* soilImproving, const SoilImprovingInput& input,
                        std::string_view zalDr);
bool ZAL_DRjeMelioracni(tciselnik* holder, const SoilImprovingInput& input,
                        std::string_view zalDr);

// `VsechnyMZDr`: every non-empty "Mel_dr1" to "Mel_dr10" (blanks removed, upper
// case) of every row of all three passes, in pass, row and column order,
// joined by "," (repeats kept); empty without a code list.
std::string VsechnyMZDr(TTable* soilImproving, const SoilImprovingInput& input);
std::string VsechnyMZDr(tciselnik* holder, const SoilImprovingInput& input);

// An afforestation row as `MZDzeZales` reads it.
struct AfforestationShare {
  std::string_view ZAL_DR;
  int ZAL_DR_P = 0;
};

// `MZDzeZales`: 100 for a storey without afforestation rows, else the sum of
// `ZAL_DR_P` over the rows whose species is soil-improving.
int MZDzeZales(TTable* soilImproving, const SoilImprovingInput& input,
               std::span<const AfforestationShare> rows);
int MZDzeZales(tciselnik* holder, const SoilImprovingInput& input,
               std::span<const AfforestationShare> rows);

}  // namespace lestra::forest::growth
