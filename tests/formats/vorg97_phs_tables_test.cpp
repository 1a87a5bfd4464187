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

class Vorg97PhsTables : public vorg98::Vorg98HomeTest {
 protected:
  void SetUp() override {
    Vorg98HomeTest::SetUp();
    createDataDirectory(root.path() / "u" / "data");
    addRows(phs, "TAB_HS.DB", {{{"CISLO_HS", "9"}, {"NAZEV_HS", "dřívější"}}});
    addRows(phs, "ORGUR1.DB", {{{"KOD", "4"}, {"POPIS", "dřívější"}}});
  }
  static void addHs(TCiselNemor& holder, const char* hs) {
    auto* row = new TCisHs();
    row->SetName(hs);
    row->CISLO_HS = hs;
    row->NAZEV_HS = std::string("soubor ") + hs;
    holder.MnozinaVzdy<TCisHsMN>()->SetNextElement(row);
  }
  static void addOrgUr(TCiselNemor& holder, int level, const char* kod, const char* popis) {
    auto* o = new TOrgUr();
    o->Kod = kod;
    o->Popis = popis;
    holder.OrgUrMN(level)->SetNextElement(o);
  }
  fs::path phs = root.path() / "u" / "PHS";
};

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
  EXPECT_TRUE(ZapisTabulkyPhs(phs, holder).empty());
  EXPECT_EQ(rowsOf(phs, "TAB_HS.DB", {"CISLO_HS", "NAZEV_HS"}), std::vector<std::string>{"21|soubor 21"});
  EXPECT_EQ(rowsOf(phs, "ORGUR1.DB", {"KOD", "POPIS"}), (std::vector<std::string>{"1|Správa Jih", "2|"}));
  EXPECT_EQ(rowsOf(phs, "KATASTRY.DB", {"Kod", "POPIS"}).size(), 2u);
  EXPECT_FALSE(platform::findInDirectory(phs, "ORGUR3.DB"));
  EXPECT_TRUE(port.errors().empty());
}

TEST_F(Vorg97PhsTables, ARefusedManagementSetEndsTheWrite) {
  TCiselNemor holder;
  for (const char* hs : {"21", "abc", "23"}) addHs(holder, hs);
  addOrgUr(holder, 1, "1", "Správa Jih");
  const auto failed = ZapisTabulkyPhs(phs, holder);
  EXPECT_EQ(failed, std::vector<std::string>{"TAB_HS.DB"});
  ASSERT_EQ(port.errors().size(), 1u);
  EXPECT_NE(port.errors()[0].find("CISLO_HS abc"), std::string::npos) << port.errors()[0];
  // Nothing half written, nothing after it written.
  EXPECT_EQ(rowsOf(phs, "TAB_HS.DB", {"CISLO_HS", "NAZEV_HS"}), std::vector<std::string>{"9|dřívější"});
  EXPECT_EQ(rowsOf(phs, "ORGUR1.DB", {"KOD", "POPIS"}), std::vector<std::string>{"4|dřívější"});
}

}  // namespace
}  // namespace lestra::formats::vorg97
