// Regeneration and thinning percentages and the stock check values. Expected
// numbers come from growth_expected.py beside this file or are worked in the
// comments.
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>
#include <vector>

#include "forest/growth/felling.h"
#include "forest/growth/stock_checks.h"
#include "platform/scripted_port.h"

namespace lestra::forest::growth {
namespace {

using platform::ScopedUi;
using platform::ScriptedPort;

// Checks that a NaN area or thinning area is handled like a missing one, giving table values or 0
// instead of a division by it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---- regeneration ----

TEST(RegenerationPercentage, ColumnByPeriodRowByAgeAgainstRotation) {
  // obnDoba is divided by 10 and rounded half to even to pick the column, so 15 and 25 both land
  // in column 2 (67) and 35 lands in column 4. vek and obmyti together pick the row.
  struct Case {
    int obnDoba, vek, obmyti, expected;
  };
  // growth_expected.py
  const std::vector<Case> cases = {
      {25, 100, 100, 67},  // 2.5 rounds to column 2
      {70, 100, 100, 0},   // column 7 does not exist
      {5, 100, 100, 0},    // 0.5 rounds to column 0
      {4, 100, 100, 0},     {15, 100, 100, 67}, {35, 100, 100, 40}, {60, 90, 100, 22},
      {10, 80, 100, 0},     {50, 81, 100, 25},  {60, 0, 100, 0},    {10, 200, 100, 100},
      {30, 110, 100, 88},   {40, 125, 100, 100}, {60, 141, 100, 100}, {-20, 100, 100, 0},
      // Extreme ages and rotations stay within the rows.
      {10, INT_MAX, INT_MIN, 100}, {60, INT_MIN, INT_MAX, 0},
  };
  // Each case goes through both names, so the two functions must agree on every row. The INT_MAX
  // and INT_MIN rows must land in the last or first row rather than overflow.
  for (const auto& c : cases) {
    EXPECT_EQ(ProcentoTODleObmObn(c.obnDoba, c.vek, c.obmyti), c.expected)
        << c.obnDoba << " " << c.vek << " " << c.obmyti;
    EXPECT_EQ(PROC_HS(c.obnDoba, c.vek, c.obmyti), c.expected);
  }
}

// The felling volume is round(percentage × stock / 100) with ties to even, for example 67 × 1000 /
// 100 = 670.
TEST(RegenerationPercentage, FellingVolumeFromThePercentage) {
  EXPECT_EQ(SpocteneDR_TO(67, 1000), 670);
  EXPECT_EQ(SpocteneDR_TO(25, 2), 0);  // 0.5 ties to even
  EXPECT_EQ(SpocteneDR_TO(25, 6), 2);  // 1.5 ties to even
  EXPECT_EQ(SpocteneDR_TO(0, 1000), 0);
  // 100 % of INT_MAX comes back unchanged, so the product is formed without int overflow.
  EXPECT_EQ(SpocteneDR_TO(100, INT_MAX), INT_MAX);
}

// ---- thinning ----

TEST(ThinningPercentage, GroupBySpeciesSiteClassAndForestType) {
  // abbreviation is the species code, bonA the site class and lt the forest-type code. A group of
  // 0 means the species has no thinning group.
  struct Case {
    const char* abbreviation;
    int bonA;
    const char* lt;
    int group;
  };
  // With an empty lt, spruce switches between site class 24 (group 2) and 23 (group 1). With lt
  // "5S1", class 1 gives group 1 and class 0 gives group 2. An unknown code such as "XY" falls to
  // 0.
  const std::vector<Case> cases = {
      {"SM", 24, "", 2},     {"SM", 23, "", 1},     {"SM", 1, "5S1", 1},  {"SM", 0, "5S1", 2},
      {"SM", 0, "5K1", 1},   {"SM", 0, "", 1},      {"SM", 0, "5", 1},    {"JDO", 0, "3B", 2},
      {"DG", 0, "4V2", 2},   {"SOU", 30, "", 2},    {"SMX", -4, "1Q", 2}, {"BO", 30, "5S", 3},
      {"MDX", 10, "", 3},    {"DB", 0, "", 5},      {"AK", 0, "", 5},     {"BK", 0, "", 4},
      {"JS", 0, "", 4},      {"BR", 0, "", 4},      {"OL", 0, "", 4},     {"OS", 0, "", 4},
      {"HB", 0, "", 4},      {"KOS", 0, "", 0},     {"TS", 0, "", 0},     {"JAL", 0, "", 0},
      {"JX", 30, "", 0},     {"KJ", 0, "", 0},      {"KR", 0, "", 0},     {"SOL", 0, "", 0},
      {"SOJ", 30, "", 0},    {"XY", 0, "", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ThinningGroup(c.abbreviation, c.bonA, c.lt), c.group)
        << c.abbreviation << " " << c.bonA << " " << c.lt;
}

TEST(ThinningPercentage, TableInterpolatedByAgeAndAdjustedForSmallShares) {
  struct Case {
    const char* abbreviation;
    int bonA;
    const char* lt;
    // zakm is the stocking, vek the age and zast the species share in percent. The result is the
    // group's table percentage interpolated between age columns and then adjusted for small
    // shares.
    int zakm, vek, zast, expected;
  };
  // growth_expected.py
  const std::vector<Case> cases = {
      {"BK", 0, "", 9, 45, 30, 12},      // (13 x 5 + 10 x 5) / 10 = 11.5
      {"BK", 0, "", 9, 45, 20, 6},       // halved below 25 %
      {"SM", 28, "", 10, 23, 50, 40},    {"SM", 28, "", 10, 23, 20, 13},
      {"SM", 20, "", 10, 23, 50, 4},     {"SM", 0, "5S1", 10, 23, 50, 40},
      {"SM", 0, "5K1", 10, 23, 50, 4},   {"DG", 0, "", 10, 23, 50, 4},
      {"SOU", 30, "", 9, 37, 60, 10},    {"BR", 0, "", 10, 30, 10, 42},
      {"BO", 0, "", 8, 66, 40, 4},       {"BKS", 0, "", 10, 40, 10, 14},
      {"BOC", 0, "", 10, 40, 10, 4},     {"DB", 0, "", 10, 58, 10, 5},
      {"PL", 0, "", 10, 58, 10, 10},     {"AK", 0, "", 9, 31, 5, 32},
      {"OS", 0, "", 10, 44, 10, 40},     {"TPX", 0, "", 10, 44, 10, 20},
      {"JIV", 0, "", 10, 44, 10, 40},    {"LP", 0, "", 10, 44, 10, 10},
      {"SM", 30, "", 6, 45, 50, 0},      {"SM", 30, "", 12, 45, 50, 14},
      {"SM", 30, "", 7, 5, 50, 7},       {"SM", 30, "", 10, 5, 50, 36},
      {"SM", 30, "", 10, 105, 50, 6},    {"SM", 30, "", 10, 110, 50, 6},
      {"SM", 30, "", 10, 999, 50, 6},    {"HB", 0, "", 10, 25, 10, 5},
      {"JDO", 10, "", 10, 30, 24, 4},    {"JDO", 10, "", 10, 30, 25, 14},
      // Without a thinning group: 99, whatever the age.
      {"KOS", 0, "", 10, 40, 50, 99},    {"JX", 30, "", 10, 40, 10, 99},
      {"SOL", 0, "", 10, -40, 10, 99},
      // Negative ages are outside the table.
      {"SM", 30, "", 10, -5, 50, 0},     {"SM", 30, "", 10, INT_MIN, 50, 0},
      {"SM", 30, "", INT_MIN, INT_MAX, 50, 0}, {"BR", 0, "", INT_MAX, INT_MAX, INT_MIN, 18},
  };
  // The JDO pair at shares 24 and 25 shows the small-share adjustment begins below 25. Ages 105,
  // 110 and 999 all read the last column (6). The input is built as an aggregate in the order
  // abbreviation, bonA, lt, zakm, vek, zast.
  for (const auto& c : cases)
    EXPECT_EQ(SpocteneN_ProcentoTV({c.abbreviation, c.bonA, c.lt, c.zakm, c.vek, c.zast}),
              c.expected)
        << c.abbreviation << " " << c.bonA << " " << c.lt << " " << c.zakm << " " << c.vek << " "
        << c.zast;
}

// Both functions compute round(percentage × stock / 100) with ties to even: 12 × 250 / 100 = 30
// and 12 × 1250 / 100 = 150.
TEST(ThinningPercentage, VolumesFromThePercentage) {
  EXPECT_EQ(SpocteneN_ObjemHaTV(12, 250), 30);
  EXPECT_EQ(SpocteneN_ObjemHaTV(5, 50), 2);  // 2.5 ties to even
  EXPECT_EQ(SpocteneN_ObjemHaTV(99, 0), 0);
  EXPECT_EQ(SpocteneDR_TV(12, 1250), 150);
  EXPECT_EQ(SpocteneDR_TV(5, 70), 4);  // 3.5 ties to even
  // INT_MIN at 100 % comes back unchanged, so the multiplication does not overflow int.
  EXPECT_EQ(SpocteneDR_TV(100, INT_MIN), INT_MIN);
}

// ---- how the stock was stated ----

TEST(StockMethod, FirstBlueValueElseTheStoredNumber) {
  using Z = TZpZadZas;
  // When the first of the six colour flags is false, the flags are ignored and the stored number
  // decides. Otherwise the first true flag among the other five picks DleKrZak, DleKmenu,
  // dleVsCel, dleVsHA or dleZast in that order. If none of the five is true the result is
  // dleNevim, whatever the stored number.
  struct Case {
    StockColours colours;
    const char* zpzadzas;
    Z expected;
  };
  // After spaces are trimmed, stored numbers map as 0 dleZast, 1 dleVsHA, 2 dleVsCel, 3 DleKmenu,
  // 4 DleKrZak and 5 dleZastVolne. Anything else gives dleNevim: empty, negative, non-numeric or
  // beyond int.
  const std::vector<Case> cases = {
      {{true, true, true, true, true, true}, "1", Z::DleKrZak},
      {{true, false, true, true, true, true}, "1", Z::DleKmenu},
      {{true, false, false, true, true, true}, "1", Z::dleVsCel},
      {{true, false, false, false, true, true}, "0", Z::dleVsHA},
      {{true, false, false, false, false, true}, "2", Z::dleZast},
      {{true, false, false, false, false, false}, "2", Z::dleNevim},
      {{false, true, true, true, true, true}, "2", Z::dleVsCel},  // colours without a set count not
      {{}, "0", Z::dleZast},
      {{}, "1", Z::dleVsHA},
      {{}, "3", Z::DleKmenu},
      {{}, "4", Z::DleKrZak},
      {{}, " 5 ", Z::dleZastVolne},
      {{}, "6", Z::dleNevim},
      {{}, "-1", Z::dleNevim},
      {{}, "", Z::dleNevim},
      {{}, "x", Z::dleNevim},
      {{}, "99999999999", Z::dleNevim},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ZpZadZasT(c.colours, c.zpzadzas), c.expected) << c.zpzadzas;
}

// ---- check values ----

// Spruce D 30, H 28: R = 618.8532296827229 (growth_expected.py). ZAKM 9 and
// ZAST 50: per hectare round(278.484) = 278; on 2.5 ha round(696.21) = 696.
StockCheckInput spruce(const char* zpzadzas, double area = 2.5) {
  // Only zpzadzas and the area vary between cases. Every expected check value is therefore the
  // table value, a stored value, or a stored value divided or multiplied by the area.
  StockCheckInput in;
  in.zpzadzas = zpzadzas;
  in.group = SpeciesGroup::SM;
  in.diameter = 30;
  in.height = 28;
  in.zakm = 9;
  in.zast = 50;
  in.groupArea = area;
  // These stored per-hectare and total stocks are what the stated codes return directly or scale
  // by groupArea.
  in.drZasHa = 300;
  in.drZasCel = 700;
  // Each warning starts with this label, so the expected messages begin with it.
  in.celeOznaceni = "Odd: 1 Drev: SM ";
  return in;
}

// Codes "0", empty and blank give the table value, and "1", "4" and "6" return the stored 300.
// Codes "2" and "3" divide the stored total by the area, e.g. 700 / 3.0 = 233.3 → 233. The case
// 700 / 0.001 = 700000 shows that 0.001 still counts as an area.
TEST(StockChecks, PerHectareByTheStatedMethod) {
  struct Case {
    const char* code;
    double area;
    int expected;
    bool message;
  };
  const std::vector<Case> cases = {
      {"0", 2.5, 278, false},   {"", 2.5, 278, false},     {"  ", 2.5, 278, false},
      {"1", 2.5, 300, false},   {"4", 2.5, 300, false},    {"6", 2.5, 300, false},
      {"2", 2.5, 280, false},   {"3", 2.0, 350, false},    {" 2", 3.0, 233, false},
      {"3", 0.001, 700000, false},
      // A group without area cannot divide: the table value after the message.
      {"2", 0.0009, 278, true}, {"3", 0.0, 278, true},     {"2", kNaN, 278, true},
      {"2", 1e-300, 278, true}, {"5", 2.5, 278, true},     {"x", 2.5, 278, true},
  };
  for (const auto& c : cases) {
    // A fresh port for each case, bound by ScopedUi for the loop body, so messages() holds only
    // the warnings of that one call.
    ScriptedPort port;
    ScopedUi scoped(port);
    EXPECT_EQ(KontrolniDR_ZAS_HA(spruce(c.code, c.area)), c.expected) << c.code << " " << c.area;
    const std::vector<std::string> expected =
        c.message ? std::vector<std::string>{"Odd: 1 Drev: SM Chybný zp.zad.zas.-Počítám DR_ZAS_HA "
                                             "z tabulek."}
                  : std::vector<std::string>{};
    EXPECT_EQ(port.messages(), expected) << c.code << " " << c.area;
  }
}

// Codes "1" and "4" multiply the stored 300 by the area (300 × 1.25 = 375; 300 × 0.005 = 1.5 → 2).
// Codes "2" and "3" return the stored total even with area 0. Code "0" scales the table value, so
// a zero area gives 0 without a warning. Unlike the per-hectare check, "6" here warns and falls
// back to the table.
TEST(StockChecks, TotalByTheStatedMethod) {
  struct Case {
    const char* code;
    double area;
    int expected;
    bool message;
  };
  const std::vector<Case> cases = {
      {"0", 2.5, 696, false}, {"", 2.5, 696, false},  {"1", 2.5, 750, false},
      {"4", 1.25, 375, false}, {"1", 0.005, 2, false}, // 1.5 ties to even
      {"2", 2.5, 700, false}, {"3", 0.0, 700, false}, {"1", kNaN, 0, false},
      {"6", 2.5, 696, true},  {"7", 2.5, 696, true},  {"0", 0.0, 0, false},
  };
  for (const auto& c : cases) {
    ScriptedPort port;
    ScopedUi scoped(port);
    EXPECT_EQ(KontrolniDR_ZAS_CEL(spruce(c.code, c.area)), c.expected) << c.code << " " << c.area;
    const std::vector<std::string> expected =
        c.message ? std::vector<std::string>{"Odd: 1 Drev: SM Chybný zp.zad.zas.-Počítám "
                                             "DR_ZAS_CEL z tabulek."}
                  : std::vector<std::string>{};
    EXPECT_EQ(port.messages(), expected) << c.code << " " << c.area;
  }
}

// Code "1" takes percentage × stock / 100 (250 × 12 / 100 = 30) and "2" keeps the stored 99. Code
// "3" divides the total by the thinning area (100 / 0.8 = 125). Empty or unknown codes keep 99,
// and codes are trimmed.
TEST(StockChecks, ThinningVolumePerHectareByTheThinningMethod) {
  struct Case {
    const char* zpZadTV;
    int drZasHa, nProcentoTV, nObjemHaTV, drTv;
    double tvP;
    int expected;
  };
  const std::vector<Case> cases = {
      {"1", 250, 12, 99, 0, 0, 30},      {" 1 ", 250, 12, 99, 0, 0, 30},
      {"1", 25, 10, 99, 0, 0, 2},        // 2.5 ties to even
      {"2", 250, 12, 99, 0, 0, 99},      {"3", 0, 0, 99, 100, 0.8, 125},
      {"3", 0, 0, 99, 100, 0.0009, 0},   {"3", 0, 0, 99, 100, kNaN, 0},
      {"3", 0, 0, 99, INT_MAX, 0.001, 0},  // beyond int: 0, never a wrapped number
      {"", 250, 12, 99, 100, 1, 99},     {"4", 250, 12, 99, 100, 1, 99},
  };
  // For code "3", a thinning area below 0.001, a NaN area and a quotient beyond int (INT_MAX /
  // 0.001) all give 0.
  for (const auto& c : cases)
    EXPECT_EQ(KontrolniN_ObjemHaTV(c.zpZadTV, c.drZasHa, c.nProcentoTV, c.nObjemHaTV, c.drTv, c.tvP),
              c.expected)
        << c.zpZadTV << " " << c.drTv << " " << c.tvP;
}

}  // namespace
}  // namespace lestra::forest::growth
