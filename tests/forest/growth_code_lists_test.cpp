// Readings of the growth computations from code lists: increments from the
// growth table, soil-improving species from their code list and the
// forest-type table. Every table row here is invented for the test; the
// expected numbers are worked in the comments from the rows shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "forest/ciselnik.h"
#include "forest/growth/forest_types.h"
#include "forest/growth/increments.h"
#include "forest/growth/soil_improving.h"
#include "keyed_table.h"
#include "platform/scripted_port.h"

namespace lestra::forest::growth {
namespace {

using platform::ScopedUi;
using platform::ScriptedPort;

// ---- growth table ----

// Invented increments, in an order the searches must not rely on.
std::unique_ptr<TKeyedTable> growthTable() {
  auto t = std::make_unique<TKeyedTable>();
  t->name = "RustTab.db";
  t->columns = {"SKUPINA", "BON_A", "VEK", "OBMYTI", "BEZNPRIR", "Z_HR_H", "CELKPROD"};
  t->rows = {
      {"SM", "28", "60", "65", "14.4", "0", "0"},
      {"XXX", "28", "40", "45", "3", "0", "0"},
      {"SM", "28", "40", "45", "12.5", "0", "0"},
      {"SM", "28", "40", "100", "0", "1050", "1500"},
      {"SM", "28", "40", "130", "0", "2600", "3900"},
      {"SM", "28", "80", "100", "0", "2000", "2750"},
      {"SM", "30", "40", "45", "16", "0", "0"},
      {"BK", "28", "40", "45", "9.6", "0", "0"},
      {"BK", "28", "120", "125", "5.5", "0", "0"},
      {"DB", "32", "120", "125", "7", "0", "0"},
  };
  return t;
}

TEST(GrowthTable, AgeAndRotationClasses) {
  const std::vector<std::pair<int, int>> ages = {{47, 40}, {40, 40},   {9, 0},    {0, 0},
                                                 {-3, 0},  {120, 120}, {135, 120}, {INT_MAX, 120}};
  for (const auto& [vek, a] : ages) EXPECT_EQ(IncrementAgeClass(vek), a) << vek;
  const std::vector<std::pair<int, int>> rotations = {
      {104, 100}, {129, 125}, {134, 130}, {135, 130}, {500, 130}, {4, 0}, {-7, 0}, {INT_MIN, 0}};
  for (const auto& [obmyti, r] : rotations) EXPECT_EQ(IncrementRotationClass(obmyti), r) << obmyti;
}

TEST(GrowthTable, NearestRowsOfTheCoarseGroup) {
  struct Case {
    const char* abbreviation;
    int bonA, vek, obmyti;
    bool withoutBark;
    int bezny, cpp, pmp;
  };
  const std::vector<Case> cases = {
      // (SM 28 40 45): 12.5 ties to 12; (SM 28 40 100): 1500 / 100, 1050 / 100 = 10.5 ties to 10
      {"SM", 28, 47, 100, false, 12, 15, 10},
      // (SM 28 50 55) and (SM 28 50 100) both find (SM 28 60 65)
      {"SM", 28, 50, 100, false, 14, 0, 0},
      // (SM 28 80 85) finds (SM 28 80 100); 2750 / 100 = 27.5 ties to 28
      {"SM", 28, 85, 104, false, 0, 28, 20},
      // JD searches as SM; age class 30, rotation class 130, second search at age 40
      {"JD", 28, 35, 135, false, 12, 30, 20},
      // past the last row of site class 28 the next class of the group is found
      {"SM", 28, 95, 120, false, 16, 0, 0},
      // past the group's last row: the next group's row is not taken
      {"SM", 30, 130, 100, false, 0, 0, 0},
      // past the table's last row
      {"KOS", 28, 60, 100, false, 0, 0, 0},
      {"KOS", 28, 40, 0, false, 3, 0, 0},  // no rotation: no production
      {"HB", 28, 41, 4, false, 10, 0, 0},
      {"BK", 28, 120, 3, false, 6, 0, 0},  // 5.5 ties to 6
      {"DB", 32, 500, 0, false, 7, 0, 0},  // age class at most 120
      {"SM", 28, -1, 100, false, 0, 0, 0},
      // bark-free: round(12 x 0.90909) = 11, round(15 x 0.90909) = 14, round(10 x 0.90909) = 9
      {"SM", 28, 47, 100, true, 11, 14, 9},
      {"HB", 28, 41, 4, true, 9, 0, 0},  // round(10 x 0.86956) = 9
  };
  auto table = growthTable();
  tciselnik holder;
  holder.SetTable(tciselnik::SourceIndex("Tb_RustTab"), table.get());
  ScriptedPort port;
  ScopedUi scoped(port);
  for (const auto& c : cases) {
    const IncrementInput in{c.abbreviation, c.bonA, c.vek, c.obmyti, c.withoutBark};
    const GrowthTableIncrements all = GrowthTableValues(&holder, in);
    const std::string what = std::string(c.abbreviation) + " " + std::to_string(c.bonA) + " " +
                             std::to_string(c.vek) + " " + std::to_string(c.obmyti);
    EXPECT_EQ(all.BeznyPrirTab, c.bezny) << what;
    EXPECT_EQ(all.CPPTab, c.cpp) << what;
    EXPECT_EQ(all.PMPTab, c.pmp) << what;
    EXPECT_EQ(BeznyPrirTab(&holder, in), c.bezny) << what;
    EXPECT_EQ(CPPTab(&holder, in), c.cpp) << what;
    EXPECT_EQ(PMPTab(&holder, in), c.pmp) << what;
  }
  EXPECT_TRUE(port.messages().empty());
}

TEST(GrowthTable, ReadAgainWhenTheTableChangesAndTheCursorStays) {
  const IncrementInput in{"SM", 28, 47, 100, false};
  auto table = growthTable();
  table->Open();
  table->First();
  table->Next();
  table->Next();
  EXPECT_EQ(GrowthTableValues(table.get(), in).BeznyPrirTab, 12);
  EXPECT_EQ(table->Column("SKUPINA"), "SM");  // still the third row
  EXPECT_EQ(table->Column("BEZNPRIR"), "12.5");
  table->rows[2][4] = "20.2";  // (SM 28 40 45)
  table->Close();
  table->Open();  // a new data version
  EXPECT_EQ(GrowthTableValues(table.get(), in).BeznyPrirTab, 20);
  auto other = growthTable();  // another table, even at the same version
  other->rows[2][4] = "30.4";
  other->Open();
  EXPECT_EQ(GrowthTableValues(other.get(), in).BeznyPrirTab, 30);
  EXPECT_EQ(GrowthTableValues(table.get(), in).BeznyPrirTab, 20);
}

TEST(GrowthTable, WithoutAHolderOrATableEverythingIsZero) {
  const IncrementInput in{"SM", 28, 47, 100, false};
  const GrowthTableIncrements none = GrowthTableValues(static_cast<tciselnik*>(nullptr), in);
  EXPECT_EQ(none.BeznyPrirTab, 0);
  EXPECT_EQ(none.CPPTab, 0);
  EXPECT_EQ(none.PMPTab, 0);
  EXPECT_EQ(GrowthTableValues(static_cast<TTable*>(nullptr), in).CPPTab, 0);
  EXPECT_EQ(BeznyPrirTab(nullptr, in), 0);
  EXPECT_EQ(CPPTab(nullptr, in), 0);
  EXPECT_EQ(PMPTab(nullptr, in), 0);
}

TEST(GrowthTable, AMissingColumnGivesZeroAndOneMessage) {
  const IncrementInput in{"SM", 28, 47, 100, false};
  for (const char* missing : {"CELKPROD", "OBMYTI", "BEZNPRIR"}) {
    auto table = growthTable();
    const auto column = std::find(table->columns.begin(), table->columns.end(), missing);
    *column = "OTHER";
    ScriptedPort port;
    ScopedUi scoped(port);
    const GrowthTableIncrements all = GrowthTableValues(table.get(), in);
    EXPECT_EQ(all.BeznyPrirTab, 0) << missing;
    EXPECT_EQ(all.CPPTab, 0) << missing;
    EXPECT_EQ(all.PMPTab, 0) << missing;
    EXPECT_EQ(port.messages(),
              std::vector<std::string>{"V tabulce RustTab.db chybí sloupec " + std::string(missing) +
                                       "."});
  }
  // A single reading needs only its own column.
  auto table = growthTable();
  table->columns[6] = "OTHER";  // no CELKPROD
  tciselnik holder;
  holder.SetTable(tciselnik::SourceIndex("Tb_RustTab"), table.get());
  ScriptedPort port;
  ScopedUi scoped(port);
  EXPECT_EQ(BeznyPrirTab(&holder, in), 12);
  EXPECT_EQ(PMPTab(&holder, in), 10);
  EXPECT_TRUE(port.messages().empty());
  EXPECT_EQ(CPPTab(&holder, in), 0);
  EXPECT_EQ(port.messages().size(), 1u);
}

TEST(GrowthTable, IncrementsOfTheReducedArea) {
  EXPECT_EQ(BeznyPrirSkut(12, 500, 1.25), 15);
  EXPECT_EQ(BeznyPrirSkut(12, 0, 1.25), 0);  // no stock, no increment
  EXPECT_EQ(BeznyPrirSkut(12, -5, 1.25), 0);
  EXPECT_EQ(BeznyPrirSkut(5, 1, 0.5), 2);  // 2.5 ties to even
  EXPECT_EQ(CPPSkut(15, 0.5), 8);          // 7.5 ties to even
  EXPECT_EQ(PMPSkut(10, 0.25), 2);         // 2.5 ties to even
  EXPECT_EQ(CPPSkut(15, std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(PMPSkut(10, 1e300), 0);
}

TEST(GrowthTable, CurrentGrossIncrementIsCappedWithAMessage) {
  struct Case {
    int stored, skut, expected;
    bool message;
  };
  const std::vector<Case> cases = {
      {250, 40, 250, false}, {0, 40, 40, false},     {-5, 40, 40, false}, {1, 40, 1, false},
      {999, 0, 999, false},  {0, 1200, 999, true},   {1000, 0, 999, true},
  };
  for (const auto& c : cases) {
    ScriptedPort port;
    ScopedUi scoped(port);
    EXPECT_EQ(DR_CBP(c.stored, c.skut, "Odd: 1 Drev: SM "), c.expected) << c.stored << " " << c.skut;
    EXPECT_EQ(port.messages(), c.message ? std::vector<std::string>{"Ve dřevině Odd: 1 Drev: SM  "
                                                                    "příliš velký CBP."}
                                         : std::vector<std::string>{});
  }
}

// ---- forest-type table ----

class ForestTypes : public ::testing::Test {
 protected:
  void SetUp() override { ResetForestTypes(); }
  void TearDown() override { ResetForestTypes(); }
};

TEST_F(ForestTypes, BuiltInRowsByForestTypeGroupAndMainSpecies) {
  struct Case {
    const char* lt;
    const char* mainSpecies;
    int share;
    const char* species;
  };
  const std::vector<Case> cases = {
      {"1M", "xxx", 15, ",DB,DBZ,BR,HB,LP,JD,DBC,"},           // row 2
      {" 1 M ", "xxx", 15, ",DB,DBZ,BR,HB,LP,JD,DBC,"},        // blanks removed
      {"3N", "BO", 30, ",BK,DB,DBZ,LP,JD,"},                   // row 27 (the last with BO)
      {"3N", "BO ", 30, ",BK,DB,DBZ,LP,JD,"},                  // the padded key holds too
      {"3N", "SM ", 30, ",BK,JD,LP,DB,DBZ,DG,"},               // row 26: no condition
      {"3N4", "SM", 30, ",BK,DB,DBZ,LP,HB,JD,BR,"},            // row 7
      {"2N", "DB", 30, ",BK,LP,HB,BR,JD,DB,DBZ,"},             // row 8
      {"3S", "DB", 25, ",BK,LP,JD,JV,KL,JS,JL,HB,TR,JDO,DB,DBZ,"},  // row 36
      {"3S5", "BK", 25, ",BK,DB,DBZ,JD,LP,JV,KL,JS,JL,HB,TR,JDO,"},  // group "3S,": row 35
      {"5K1", "BK", 25, ",BK,JD,LP,DG,"},                      // group "5K,": row 48
      {"0R5", "xxx", 1, ",BRP,KOS,"},                          // row 83
      {"1M", "", 15, ",DB,DBZ,BR,HB,LP,JD,DBC,"},
      {"9Q", "SM", -1, ""},
      {"", "SM", -1, ""},
  };
  ASSERT_FALSE(ForestTypeReadCopyLoaded());
  for (const auto& c : cases) {
    const ForestTypeShare s = LookupForestType(c.lt, c.mainSpecies);
    EXPECT_EQ(s.share, c.share) << c.lt << " " << c.mainSpecies;
    EXPECT_EQ(s.species, c.species) << c.lt << " " << c.mainSpecies;
  }
  const ForestTypeTable& builtIn = BuiltInForestTypes();
  EXPECT_EQ(builtIn[0].oHS, 13);
  EXPECT_EQ(builtIn[0].LT, "0M,0K,0C,0Q,0P,0O,");
  EXPECT_EQ(builtIn[19].hDR, "BO");
  EXPECT_EQ(builtIn[72].DR, ",BK,DB,DBZ,LP,BR,HP,");
  EXPECT_EQ(builtIn[86].oHS, 3);
  EXPECT_EQ(builtIn[86].LT, "9K,9Z,9Y,");
  EXPECT_EQ(builtIn[86].p, 0);
  EXPECT_EQ(builtIn[86].DR, ",JR,");
}

TEST_F(ForestTypes, AReadFileReplacesTheWholeCopy) {
  EXPECT_EQ(ForestTypeReadCopy()[0].LT, "PRAZDNY");
  ReplaceForestTypeReadCopy({{1, "1M,", "", 33, ",XX,"}, {2, "3N,", "", 44, ",YY,"}});
  ASSERT_TRUE(ForestTypeReadCopyLoaded());
  EXPECT_EQ(LookupForestType("1M", "xxx").share, 33);
  EXPECT_EQ(LookupForestType("3N", "BO").species, ",YY,");
  EXPECT_EQ(LookupForestType("5K1", "BK").share, -1);  // the built-in rows are not used

  ReplaceForestTypeReadCopy({{1, "5K,", "", 12, ",ZZ,"}});
  EXPECT_EQ(ForestTypeReadCopy()[1].LT, "");  // rows the file does not reach are emptied
  EXPECT_EQ(LookupForestType("3N", "BO").share, -1);
  EXPECT_EQ(LookupForestType("5K1", "BK").share, 12);

  std::vector<ForestTypeRow> many(100, ForestTypeRow{1, "7Q,", "", 5, ",A,"});
  ReplaceForestTypeReadCopy(many);  // rows beyond the table are ignored
  EXPECT_EQ(ForestTypeReadCopy()[86].LT, "7Q,");

  ReplaceForestTypeReadCopy({});  // an empty file counts as missing
  EXPECT_FALSE(ForestTypeReadCopyLoaded());
  EXPECT_EQ(LookupForestType("1M", "xxx").share, 15);

  ReplaceForestTypeReadCopy({{1, "1M,", "", 33, ",XX,"}});
  MarkForestTypesMissing();
  EXPECT_EQ(ForestTypeReadCopy()[0].LT, "PRAZDNY");
  EXPECT_EQ(LookupForestType("1M", "xxx").share, 15);
}

// ---- soil-improving species ----

// Invented rows of the soil-improving list. Within set 41 the rows run by
// Mel_dr1: A (BK), C (JV), D (KL), B (LP); E has no Mel_dr1 and is outside
// the set's range.
std::unique_ptr<TKeyedTable> soilImprovingTable() {
  auto t = std::make_unique<TKeyedTable>();
  t->name = "MEL_DREV.DB";
  t->columns = {"Cislo_HS", "Mel_dr1", "Mel_dr2", "Mel_dr3", "Mel_dr4", "Mel_dr5", "Mel_dr6",
               "Mel_dr7",  "Mel_dr8", "Mel_dr9", "Mel_dr10", "MZD",    "LT"};
  t->rows = {
      {"41", "LP", "", "", "", "", "", "", "", "", "", "25", "5S 5B"},          // B
      {"41", "BK", "JD", " ", "", "", "", "", "", "", "", "20", "5S1 5S2"},     // A
      {"43", "BK", "", "", "", "", "", "", "", "", "", "50", "5S1"},            // F
      {"41", "KL", "", "", "", "", "", "", "", "", "", "35", ""},               // D
      {"41", "JV ", "ol", "", "", "", "", "", "", "", "", "30", " X "},         // C
      {"41", "", "DB", "", "", "", "", "", "", "", "", "99", "5S1"},            // E
  };
  return t;
}

std::unique_ptr<TKeyedTable> otherSetsOnly(const char* set) {
  auto t = soilImprovingTable();
  for (auto& row : t->rows) row[0] = set;
  return t;
}

TEST_F(ForestTypes, MinimumShareByPasses) {
  struct Case {
    int hs;
    const char* lt;
    int expected;
  };
  const std::vector<Case> cases = {
      {41, "5S1", 20},  // pass 1: A (E is outside the set's range)
      {41, "5S3", 25},  // pass 2 "5S ": B
      {41, "6K1", 35},  // pass 3: C and D, the last one counts
      {41, "", 35},     // a blank forest type finds only pass 3
      {43, "5S1", 50},
      {43, "6K1", 0},   // nothing found
      {45, "5S1", 0},   // a set without rows
  };
  auto table = soilImprovingTable();
  tciselnik holder;
  holder.SetTable(tciselnik::SourceIndex("TB_Mel_Drev"), table.get());
  for (const auto& c : cases) {
    EXPECT_EQ(MZDDleHS(table.get(), {c.hs, c.lt, "xxx"}), c.expected) << c.hs << " " << c.lt;
    EXPECT_EQ(MZDDleHS(&holder, {c.hs, c.lt, "xxx"}), c.expected) << c.hs << " " << c.lt;
  }
  EXPECT_EQ(table->rangesCancelled, table->rangesSet);

  struct Marker {
    Marker() { SetKeepsNotFoundMarker(true); }
    ~Marker() { SetKeepsNotFoundMarker(false); }
  };
  {
    Marker on;
    EXPECT_EQ(MZDDleHS(table.get(), {43, "6K1", "xxx"}), 999);
    EXPECT_EQ(MZDDleHS(table.get(), {41, "5S1", "xxx"}), 20);
  }
  EXPECT_FALSE(KeepsNotFoundMarker());
}

TEST_F(ForestTypes, MinimumShareOfAnEmptyListComesFromTheForestTypeTable) {
  auto beyond = otherSetsOnly("20000");  // outside the sets -10000 to 10000
  EXPECT_EQ(MZDDleHS(beyond.get(), {41, "1M", "xxx"}), 15);
  EXPECT_EQ(MZDDleHS(beyond.get(), {41, "9Q", "xxx"}), -1);
  EXPECT_EQ(MZDDleHS(static_cast<TTable*>(nullptr), {41, "3N", "BO "}), 30);
  EXPECT_EQ(MZDDleHS(static_cast<tciselnik*>(nullptr), {41, "1M", "xxx"}), 15);
  auto within = otherSetsOnly("5000");  // a row exists: the passes decide
  EXPECT_EQ(MZDDleHS(within.get(), {41, "1M", "xxx"}), 0);
}

TEST_F(ForestTypes, AfforestationSpeciesIsSoilImproving) {
  struct Case {
    const char* lt;
    const char* zalDr;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"5S1", "JD", true},    // pass 1: A
      {"5S1", "J D", true},   // blanks removed
      {"5S1", "LP", true},    // pass 2 "5S ": B
      {"5S1", "OL", true},    // pass 3: C's "ol" upper-cased
      {"5S1", "KL", true},    // pass 3: D
      {"5S1", "BR", false},   {"5S1", "DB", false},  // E is outside the range
      {"5S1", "", false},     // an empty species counts nowhere
      {"6K1", "JD", false},   {"6K1", "JV", true},
  };
  auto table = soilImprovingTable();
  for (const auto& c : cases)
    EXPECT_EQ(ZAL_DRjeMelioracni(table.get(), {41, c.lt, "xxx"}, c.zalDr), c.expected)
        << c.lt << " " << c.zalDr;

  // Without rows of the sets -1 to 1000, or without a list: the forest-type
  // table's species of "1M" are ,DB,DBZ,BR,HB,LP,JD,DBC,
  auto beyond = otherSetsOnly("5000");
  for (TTable* t : {static_cast<TTable*>(beyond.get()), static_cast<TTable*>(nullptr)}) {
    EXPECT_TRUE(ZAL_DRjeMelioracni(t, {41, "1M", "xxx"}, "JD "));
    EXPECT_TRUE(ZAL_DRjeMelioracni(t, {41, "1M", "xxx"}, "dbc"));
    EXPECT_FALSE(ZAL_DRjeMelioracni(t, {41, "1M", "xxx"}, "BK"));
    EXPECT_FALSE(ZAL_DRjeMelioracni(t, {41, "1M", "xxx"}, ""));
    EXPECT_FALSE(ZAL_DRjeMelioracni(t, {41, "9Q", "xxx"}, "JD"));
  }
  EXPECT_TRUE(ZAL_DRjeMelioracni(static_cast<tciselnik*>(nullptr), {41, "1M", "xxx"}, "LP"));
}

TEST_F(ForestTypes, AllSoilImprovingSpeciesOfThreePasses) {
  auto table = soilImprovingTable();
  // pass 1: A; pass 2 "5S ": B; pass 3: C, D
  EXPECT_EQ(VsechnyMZDr(table.get(), {41, "5S1", "xxx"}), "BK,JD,LP,JV,OL,KL");
  EXPECT_EQ(VsechnyMZDr(table.get(), {41, "6K1", "xxx"}), "JV,OL,KL");
  EXPECT_EQ(VsechnyMZDr(table.get(), {43, "5S1", "xxx"}), "BK");
  EXPECT_EQ(VsechnyMZDr(table.get(), {45, "5S1", "xxx"}), "");
  EXPECT_EQ(VsechnyMZDr(static_cast<TTable*>(nullptr), {41, "5S1", "xxx"}), "");
  EXPECT_EQ(VsechnyMZDr(static_cast<tciselnik*>(nullptr), {41, "5S1", "xxx"}), "");
}

TEST_F(ForestTypes, ShareOfSoilImprovingAfforestation) {
  auto table = soilImprovingTable();
  const std::vector<AfforestationShare> rows = {{"JD", 30}, {"BR", 50}, {"LP", 20}};
  EXPECT_EQ(MZDzeZales(table.get(), {41, "5S1", "xxx"}, rows), 50);
  EXPECT_EQ(MZDzeZales(table.get(), {41, "5S1", "xxx"}, {}), 100);  // no afforestation rows
  const int ranges = table->rangesSet;
  MZDzeZales(table.get(), {41, "5S1", "xxx"}, rows);
  EXPECT_LE(table->rangesSet - ranges, 2) << "the list is read once for all rows";
  const std::vector<AfforestationShare> twoRows = {{"JD", 40}, {"BK", 60}};
  EXPECT_EQ(MZDzeZales(static_cast<tciselnik*>(nullptr), {41, "1M", "xxx"}, twoRows), 40);
}

TEST_F(ForestTypes, AMissingColumnGivesTheEmptyValueAndOneMessage) {
  auto noShare = soilImprovingTable();
  noShare->columns[11] = "OTHER";  // no MZD
  auto noSpecies = soilImprovingTable();
  noSpecies->columns[7] = "OTHER";  // no Mel_dr7
  {
    ScriptedPort port;
    ScopedUi scoped(port);
    EXPECT_EQ(MZDDleHS(noShare.get(), {41, "5S1", "xxx"}), 0);
    EXPECT_EQ(port.messages(), std::vector<std::string>{"V tabulce MEL_DREV.DB chybí sloupec MZD."});
    port.clearCalls();
    EXPECT_TRUE(ZAL_DRjeMelioracni(noShare.get(), {41, "5S1", "xxx"}, "JD"));  // MZD not read
    EXPECT_TRUE(port.messages().empty());
  }
  ScriptedPort port;
  ScopedUi scoped(port);
  EXPECT_FALSE(ZAL_DRjeMelioracni(noSpecies.get(), {41, "5S1", "xxx"}, "JD"));
  EXPECT_EQ(VsechnyMZDr(noSpecies.get(), {41, "5S1", "xxx"}), "");
  EXPECT_EQ(MZDzeZales(noSpecies.get(), {41, "5S1", "xxx"}, std::vector<AfforestationShare>{{"JD", 30}}),
            0);
  EXPECT_EQ(port.messages(),
            std::vector<std::string>(3, "V tabulce MEL_DREV.DB chybí sloupec Mel_dr7."));
}

}  // namespace
}  // namespace lestra::forest::growth
