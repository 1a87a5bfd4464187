// Writing the management-set holder into the tables of a Vorg 97 unit: the
// older tables' rules against the Vorg 98 ones.
#include <gtest/gtest.h>

#include "formats/db/table.h"
#include "formats/vorg97/ovr.h"
#include "formats/vorg97/phs_tables.h"
#include "platform/file_system.h"
#include "table_rows.h"
#include "vorg98_home_test.h"

namespace lestra::formats::vorg97 {
namespace {

namespace fs = std::filesystem;
using namespace lestra::forest;
using dbtest::addRows;
using dbtest::rowsOf;

// Checks ZapisTabulkyPhs, which writes a TCiselNemor holder's management sets, organisational
// levels, cadastres and owners into the PHS tables of a unit. The fixture builds on the Vorg 98
// home fixture. It makes the unit's data directory and seeds TAB_HS.DB and ORGUR1.DB with one
// earlier row each, so a test can tell a rewritten table from one left alone. Each test fills a
// holder through addHs, addOrgUr or the sets directly, then calls ZapisTabulkyPhs, whose empty
// result means no table failed. It then reads the tables back as "column|column" strings and
// checks the scripted port's errors.
class Vorg97PhsTables : public vorg98::Vorg98HomeTest {
 protected:
  void SetUp() override {
    Vorg98HomeTest::SetUp();
    createDataDirectory(root.path() / "u" / "data");
    // The first test expects only its own rows afterwards, so a successful write replaces these
    // earlier rows. The refusal test expects them still in place.
    addRows(phs, "TAB_HS.DB", {{{"CISLO_HS", "9"}, {"NAZEV_HS", "dřívější"}}});
    addRows(phs, "ORGUR1.DB", {{{"KOD", "4"}, {"POPIS", "dřívější"}}});
  }
  // The row's name and CISLO_HS are both the given number, and NAZEV_HS prefixes it with "soubor
  // ": "21" becomes the row "21|soubor 21".
  static void addHs(TCiselNemor& holder, const char* hs) {
    auto* row = new TCisHs();
    row->SetName(hs);
    row->CISLO_HS = hs;
    row->NAZEV_HS = std::string("soubor ") + hs;
    holder.MnozinaVzdy<TCisHsMN>()->SetNextElement(row);
  }
  // The level picks which of the holder's OrgUrMN sets takes the row; the first test shows that
  // level 1 reaches ORGUR1.DB and level 3 reaches no table.
  static void addOrgUr(TCiselNemor& holder, int level, const char* kod, const char* popis) {
    auto* o = new TOrgUr();
    o->Kod = kod;
    o->Popis = popis;
    holder.OrgUrMN(level)->SetNextElement(o);
  }
  fs::path phs = root.path() / "u" / "PHS";
};

// Level 1 rows are written even with an empty description, level 3 rows are not, and both
// cadastres are written, including the one with an empty code.
TEST_F(Vorg97PhsTables, LevelsAsTheyAreEveryCadastreNoThirdLevel) {
  TCiselNemor holder;
  addHs(holder, "21");
  addOrgUr(holder, 1, "1", "Správa Jih");
  addOrgUr(holder, 1, "2", "");
  addOrgUr(holder, 3, "7", "úsek");
  for (const char* kod : {"600001", ""}) {
    auto* kat = new TKodPopis();
    kat->Kod = kod;
    kat->Popis = std::string("k") + kod;
    holder.KatastryMN()->SetNextElement(kat);
  }
  // An empty vector of failed table names means every table was written.
  EXPECT_TRUE(ZapisTabulkyPhs(phs, holder).empty());
  EXPECT_EQ(rowsOf(phs, "TAB_HS.DB", {"CISLO_HS", "NAZEV_HS"}), std::vector<std::string>{"21|soubor 21"});
  EXPECT_EQ(rowsOf(phs, "ORGUR1.DB", {"KOD", "POPIS"}), (std::vector<std::string>{"1|Správa Jih", "2|"}));
  EXPECT_EQ(rowsOf(phs, "KATASTRY.DB", {"Kod", "POPIS"}).size(), 2u);
  // A holder with third-level rows still leaves the PHS directory without an ORGUR3.DB.
  EXPECT_FALSE(platform::findInDirectory(phs, "ORGUR3.DB"));
  EXPECT_TRUE(port.errors().empty());
}

TEST_F(Vorg97PhsTables, ARefusedManagementSetEndsTheWrite) {
  TCiselNemor holder;
  // "abc" is the number the management-set table refuses; the valid sets on either side of it do
  // not save the table.
  for (const char* hs : {"21", "abc", "23"}) addHs(holder, hs);
  addOrgUr(holder, 1, "1", "Správa Jih");
  const auto failed = ZapisTabulkyPhs(phs, holder);
  // Only TAB_HS.DB is named as failed, yet ORGUR1.DB below also keeps its earlier row: the first
  // refused table stops every later write.
  EXPECT_EQ(failed, std::vector<std::string>{"TAB_HS.DB"});
  ASSERT_EQ(port.errors().size(), 1u);
  // The single error names the offending value as "CISLO_HS abc", and the whole message is printed
  // if it does not.
  EXPECT_NE(port.errors()[0].find("CISLO_HS abc"), std::string::npos) << port.errors()[0];
  // Nothing half written, nothing after it written.
  EXPECT_EQ(rowsOf(phs, "TAB_HS.DB", {"CISLO_HS", "NAZEV_HS"}), std::vector<std::string>{"9|dřívější"});
  EXPECT_EQ(rowsOf(phs, "ORGUR1.DB", {"KOD", "POPIS"}), std::vector<std::string>{"4|dřívější"});
}

// The older tables' own columns: an owner's name of up to 80 characters and the
// management sets' first thinning and final-felling ages.
TEST_F(Vorg97PhsTables, OwnersOfLongNamesAndTheAgesOfTheOlderManagementSets) {
  TCiselNemor holder;
  addHs(holder, "21");
  // The holder has just this one management set, so element 0 is the row addHs made, cast back
  // from the set's element type.
  auto* hs = static_cast<TCisHs*>(holder.Mnozina<TCisHsMN>()->GetElement(0));
  hs->POC_PROR = 30;
  hs->POC_MYTKLID = 80;
  std::string name;
  // Letters a to z repeat until 80 characters: three full alphabets make 78, then "ab" ends it.
  for (int i = 0; name.size() < 80; ++i) name += static_cast<char>('a' + i % 26);  // 80 characters
  // The second owner takes the first 61 characters, and each owner's MAJ_KOD_C is its name's
  // length, so the codes are "80" and "61".
  for (const std::string& n : {name, std::string(name, 0, 61)}) {
    auto* owner = new Tmajetky();
    owner->MAJ_KOD_C = std::to_string(n.size());
    owner->MAJ_DRUH_C = "1";
    owner->MAJ_NAZ_C = n;
    holder.MnozinaVzdy<TmajetkyMN>()->SetNextElement(owner);
  }
  // The port's errors are printed if any table fails.
  EXPECT_TRUE(ZapisTabulkyPhs(phs, holder).empty()) << ::testing::PrintToString(port.errors());
  EXPECT_EQ(rowsOf(phs, "MAJETKY.DB", {"MAJ_KOD", "MAJ_NAZ"}),
            (std::vector<std::string>{"61|" + name.substr(0, 61), "80|" + name}));
  EXPECT_EQ(rowsOf(phs, "TAB_HS.DB", {"CISLO_HS", "POC_PROR", "POC_MYTKLID"}),
            std::vector<std::string>{"21|30|80"});
  EXPECT_TRUE(port.errors().empty());
}

}  // namespace
}  // namespace lestra::formats::vorg97
