// The growth computations' code-list readings over real Paradox tables of the
// Vorg 98 layouts: the growth table's key search and the soil-improving list's
// set range as the table layer keeps them. Every row is invented for the test.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "db_test_util.h"
#include "formats/db/table.h"
#include "formats/vorg98/code_table.h"
#include "formats/vorg98/ovr98.h"
#include "formats/vorg98/vorg98_layout.h"
#include "forest/growth/increments.h"
#include "forest/growth/soil_improving.h"
#include "platform/scripted_port.h"

namespace lestra::formats::vorg98 {
namespace {

using Row = std::map<std::string, std::string>;

// A table of the file's layout with its key, holding the rows given by column.
void makeLayoutTable(const std::filesystem::path& dir, const std::string& file,
                     const std::vector<Row>& rows) {
  // Builds Paradox tables in the Vorg 98 layouts and checks the growth computations' readings of
  // them. makeLayoutTable takes every stored column of the file's layout and, when the layout has
  // a key order, adds a unique primary index over those columns joined with ';'. It then appends
  // rows given as column-to-text maps. The tables are reopened through openCodeTableFile, as the
  // program opens code lists, and passed to GrowthTableValues, MZDDleHS, VsechnyMZDr and
  // ZAL_DRjeMelioracni. The expected values show the rounding, the group boundaries and the order
  // of the soil-improving passes.
  const TableLayout* layout = findLayout(file);
  // In a void function the assertion only ends this helper, so the test carries on with the table
  // missing.
  ASSERT_NE(layout, nullptr) << file;
  db::Table t(dir.string(), file);
  for (const auto& c : storedColumns(*layout)) t.addDefinition(c.name, fieldTypeOf(c.type), c.size);
  t.createTable();
  // A layout without a key order gets no index, and its rows stay unkeyed.
  if (!layout->keyOrder.empty()) {
    std::string key;
    for (const auto& k : layout->keyOrder) key += (key.empty() ? "" : ";") + k;
    t.addIndex("", key, true);
  }
  t.open();
  for (const auto& row : rows) {
    t.append();
    // Every value is set as text and left to the table layer to convert to the column's type, e.g.
    // "12.5" into a float column.
    for (const auto& [name, value] : row) t.fieldByName(name).setAsString(value);
    t.post();
  }
}

// Z_HR_H and CELKPROD default to "0", so rows that only carry a BEZNPRIR add nothing to CPPTab or
// PMPTab.
Row growthRow(const char* group, int bonA, int vek, int obmyti, const char* bezny,
              const char* zhrh = "0", const char* celk = "0") {
  return {{"SKUPINA", group},
          {"BON_A", std::to_string(bonA)},
          {"VEK", std::to_string(vek)},
          {"OBMYTI", std::to_string(obmyti)},
          {"BEZNPRIR", bezny},
          {"Z_HR_H", zhrh},
          {"CELKPROD", celk}};
}

TEST(Vorg98GrowthTables, GrowthTableSearchesWithinTheCoarseGroup) {
  dbtest::TempDir dir;
  // The XXX row sits between SM rows on purpose; the key order, not the order appended, decides
  // what a search walks past.
  makeLayoutTable(dir.path(), "RustTab.db",
                  {growthRow("SM", 28, 60, 65, "14.4"), growthRow("XXX", 28, 40, 45, "3"),
                   growthRow("SM", 28, 40, 45, "12.5"), growthRow("SM", 28, 40, 100, "0", "1050", "1500"),
                   growthRow("SM", 30, 40, 45, "16"), growthRow("BK", 28, 120, 125, "5.5")});
  auto table = openCodeTableFile(dir.path() / "RustTab.db");
  ASSERT_NE(table, nullptr);
  // A scripted port stands in for the user interface, so any message the reading raises is caught
  // and checked at the end.
  platform::ScriptedPort port;
  platform::ScopedUi scoped(port);
  struct Case {
    const char* abbreviation;
    int bonA, vek, obmyti, bezny, cpp, pmp;
  };
  const std::vector<Case> cases = {
      {"SM", 28, 47, 100, 12, 15, 10},  // exact rows; 12.5 and 10.5 tie to even
      {"SM", 28, 50, 100, 14, 0, 0},    // the next row of the class
      {"SM", 30, 130, 100, 0, 0, 0},    // past the group: not the XXX row
      {"KOS", 28, 60, 0, 0, 0, 0},      // past the table's end
      {"KOS", 28, 40, 0, 3, 0, 0},
      {"BK", 28, 125, 0, 6, 0, 0},      // 5.5 ties to 6
  };
  for (const auto& c : cases) {
    // The same four numbers serve every reading; the fifth field is false in all cases.
    const auto v = forest::growth::GrowthTableValues(
        table.get(), {c.abbreviation, c.bonA, c.vek, c.obmyti, false});
    // KOS, 28, 40 gives 3, which only the XXX row holds, so KOS is looked up in that row's group.
    EXPECT_EQ(v.BeznyPrirTab, c.bezny) << c.abbreviation << " " << c.vek;
    EXPECT_EQ(v.CPPTab, c.cpp) << c.abbreviation << " " << c.vek;
    EXPECT_EQ(v.PMPTab, c.pmp) << c.abbreviation << " " << c.vek;
  }
  // Neither a miss past the group nor one past the table's end raises a message.
  EXPECT_TRUE(port.messages().empty());
}

Row soilRow(const char* set, const char* mel1, const char* mel2, const char* mzd, const char* lt) {
  // Each row lists the LT entries it applies to, separated by spaces; an empty LT row appears in
  // the expectations as the last fallback.
  return {{"Cislo_HS", set}, {"Mel_dr1", mel1}, {"Mel_dr2", mel2}, {"MZD", mzd}, {"LT", lt}};
}

TEST(Vorg98GrowthTables, SoilImprovingListBySetAndPasses) {
  dbtest::TempDir dir;
  makeLayoutTable(dir.path(), "MEL_DREV.DB",
                  {soilRow("41", "LP", "", "25", "5S 5B"), soilRow("41", "BK", "JD", "20", "5S1 5S2"),
                   soilRow("43", "BK", "", "50", "5S1"), soilRow("41", "KL", "", "35", ""),
                   soilRow("41", "", "DB", "99", "5S1")});
  auto table = openCodeTableFile(dir.path() / "MEL_DREV.DB");
  ASSERT_NE(table, nullptr);
  using forest::growth::SoilImprovingInput;
  // Set 41 with 5S1 matches the row listing "5S1 5S2" and gives its MZD 20.
  EXPECT_EQ(forest::growth::MZDDleHS(table.get(), SoilImprovingInput{41, "5S1", "xxx"}), 20);
  // 5S3 matches no full entry but gets 25 from the row listing "5S".
  EXPECT_EQ(forest::growth::MZDDleHS(table.get(), SoilImprovingInput{41, "5S3", "xxx"}), 25);
  // 6K1 matches neither and gets 35 from the row with an empty LT; set 45 has no rows and gives 0.
  EXPECT_EQ(forest::growth::MZDDleHS(table.get(), SoilImprovingInput{41, "6K1", "xxx"}), 35);
  EXPECT_EQ(forest::growth::MZDDleHS(table.get(), SoilImprovingInput{45, "6K1", "xxx"}), 0);
  // The species come in the order of those passes: BK and JD from the 5S1 row, then LP, then KL.
  // The row with an empty Mel_dr1 adds nothing, so its MZD 99 never appears and DB is not counted.
  EXPECT_EQ(forest::growth::VsechnyMZDr(table.get(), SoilImprovingInput{41, "5S1", "xxx"}),
            "BK,JD,LP,KL");
  EXPECT_FALSE(forest::growth::ZAL_DRjeMelioracni(table.get(), SoilImprovingInput{41, "5S1", "xxx"},
                                                  "DB"));
}

}  // namespace
}  // namespace lestra::formats::vorg98
