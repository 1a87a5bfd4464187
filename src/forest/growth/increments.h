#pragma once
// Increments of a species row from the growth table (the code list
// `Tb_RustTab`): the current increment per hectare and the total and mean
// production per year of the rotation, and their values for the row's reduced
// area.
//
// The growth table is keyed by (SKUPINA, BON_A, VEK, OBMYTI). A search finds
// the first row at or after its key values within the species' coarse group;
// running past the group's last row finds nothing, and nothing found reads 0.
// The table is read once and searched in memory until its data change; the
// table's cursor stays where it was.
#include <string>
#include <string_view>

namespace lestra::forest {
class TTable;
class tciselnik;
}  // namespace lestra::forest

namespace lestra::forest::growth {

// The holder's property of the growth table.
inline constexpr std::string_view kGrowthTableList = "Tb_RustTab";

// Age class a of the searches: `VEK` rounded down to a multiple of 10, at most
// 120 (0 for a negative age).
int IncrementAgeClass(int vek);
// Rotation class r: `OBMYTI` rounded down to a multiple of 5; 130 from 135 up
// (0 for a negative rotation).
int IncrementRotationClass(int obmyti);

// What a species row and its storey give the searches.
struct IncrementInput {
  std::string_view abbreviation;  // `DR_ZKR`: decides the coarse group and the bark factor
  int bonA = 0;                   // `BON_A`
  int vek = 0;                    // the storey's `VEK`
  int obmyti = 0;                 // the storey's `OBMYTI`
  // `ObjemyBezKury` as the reading finds it: the results are then bark-free.
  bool withoutBark = false;
};

struct GrowthTableIncrements {
  int BeznyPrirTab = 0;  // "BEZNPRIR" of (group, BON_A, a, a + 5)
  int CPPTab = 0;        // round("CELKPROD" / r) of (group, BON_A, max(a, 40), r)
  int PMPTab = 0;        // round("Z_HR_H" / r) of the same row
};

// All three from one table; 0 without a table, for a negative age, and for
// searches that find nothing. A table lacking a column read here gives 0 and
// one message naming the table and the column.
GrowthTableIncrements GrowthTableValues(TTable* growthTable, const IncrementInput& input);
// The same through a code-list holder (nullptr: no holder, all 0).
GrowthTableIncrements GrowthTableValues(tciselnik* holder, const IncrementInput& input);

// The single readings, each running only the search it needs.
int BeznyPrirTab(tciselnik* holder, const IncrementInput& input);
int CPPTab(tciselnik* holder, const IncrementInput& input);
int PMPTab(tciselnik* holder, const IncrementInput& input);

// The increments of the row's reduced area (`RedukovanaPlocha`).
int BeznyPrirSkut(int beznyPrirTab, int drZasCel, double redukovanaPlocha);
int CPPSkut(int cppTab, double redukovanaPlocha);  // also `DR_CPP`
int PMPSkut(int pmpTab, double redukovanaPlocha);  // also `DR_PMP`

// The largest `DR_CBP` a row reads.
inline constexpr int kMaxDR_CBP = 999;
// `DR_CBP` read: the stored value, or `BeznyPrirSkut` when the stored value is
// below 1; above 999 it reads 999 after the message naming the row.
int DR_CBP(int stored, int beznyPrirSkut, std::string_view celeOznaceni);
std::string TooLargeCBPMessage(std::string_view celeOznaceni);

}  // namespace lestra::forest::growth
