// Code lists of the forest model over Paradox tables: the stand-category table
// read by compartment, sub-compartment and stand, and lists opened on demand.
#include <gtest/gtest.h>

#include "db_test_util.h"
#include "forest/ciselnik.h"
#include "forest/database_class.h"
#include "formats/db/table.h"
#include "formats/vorg98/code_table.h"

namespace lestra::formats::vorg98 {
namespace {

// Tests the forest code-list readings over Paradox tables wrapped for the forest model.
// standCategories builds a keyless KATEGPOR.DB from PorKtg rows and leaves DIL, POR and Kategorie
// unset when they are given empty. TDbTable wraps that table for KategorieZTabulkyPorostu,
// TextyZTabulkyPorostu and ZvlStZTabulkyPorostu. The cases show those functions taking the stand's
// rows first, then the sub-compartment's, then the compartment's, then the unit's rows of ODD 0,
// and falling back to "10" when there are none. The last two tests open code lists with
// openCodeTableFile under a name in another letter case, and browse a table through a tciselnik
// wrapper without moving the list's own cursor.
struct PorKtg {
  int odd;
  std::string dil, por;
  // ID orders a stand's rows: ID 1 "21" comes before ID 2 "32" in the expected "21/32", though the
  // ID 2 row is appended first.
  int id;
  std::string kategorie, poznamka;
  // The cases expect 7 and 5 to come back as "7" and "5" from ZvlStZTabulkyPorostu, and 0 to come
  // back as an empty string.
  int orgUroven2;
};

// KATEGPOR.DB as the management-set directory holds it (no key).
std::unique_ptr<db::Table> standCategories(const std::string& dir, const std::vector<PorKtg>& rows) {
  // No index is added, so the table has no key, as the comment above says of the real file.
  auto t = std::make_unique<db::Table>(dir, "KATEGPOR.DB");
  t->addDefinition("ODD", db::FieldType::Integer);
  t->addDefinition("DIL", db::FieldType::String, 3);
  t->addDefinition("POR", db::FieldType::String, 3);
  t->addDefinition("ID", db::FieldType::Integer);
  t->addDefinition("Kategorie", db::FieldType::String, 3);
  t->addDefinition("Poznamka", db::FieldType::String, 80);
  t->addDefinition("Org_Uroven2", db::FieldType::Integer);
  t->createTable();
  t->open();
  for (const auto& r : rows) {
    t->append();
    t->fieldByName("ODD").setAsInteger(r.odd);
    // Empty strings leave the field unset instead of storing an empty value; the rows without DIL
    // or POR stand for the sub-compartment and the compartment.
    if (!r.dil.empty()) t->fieldByName("DIL").setAsString(r.dil);
    if (!r.por.empty()) t->fieldByName("POR").setAsString(r.por);
    t->fieldByName("ID").setAsInteger(r.id);
    if (!r.kategorie.empty()) t->fieldByName("Kategorie").setAsString(r.kategorie);
    t->fieldByName("Poznamka").setAsString(r.poznamka);
    t->fieldByName("Org_Uroven2").setAsInteger(r.orgUroven2);
    t->post();
  }
  return t;
}

// Within one level the categories are joined with '/' in ID order and each note is followed by
// ';'. A blank or 0 category and a repeated one are dropped, and a category's leading space is
// trimmed (" 31" gives "31").
TEST(Vorg98CodeTable, StandCategoriesFromTheNearestRowsThenTheUnitDefault) {
  dbtest::TempDir dir;
  auto table = standCategories(dir.str(), {
      {1, "a", "1", 2, "32", "text a1", 0},     {1, "a", "1", 1, "21", "první", 7},
      {1, "a", "", 1, " 31", "dílec", 7},       {1, "", "", 1, "10", "oddělení", 0},
      {2, "b", "2", 1, "10", "x", 0},           {2, "b", "2", 2, "0", "y", 0},
      {2, "b", "2", 3, "", "z", 0},             {2, "b", "2", 4, "10", "w;", 0},
      {0, "", "", 1, "21", "celý LHC", 5},      {0, "", "", 2, "21", "", 5},
  });
  // The wrapper holds a reference to the table, which must outlive it.
  TDbTable t(*table);
  struct Case {
    int odd;
    std::string dil, por, kategorie, texty, zvlSt;
  } cases[] = {
      {1, "a", "1", "21/32", "první;text a1;", "7"},     // the stand's rows, by ID
      {1, "a", "2", "31", "dílec;", "7"},                // the sub-compartment's rows
      {1, "c", "1", "10", "oddělení;", ""},              // the compartment's rows
      {2, "b", "2", "10", "x;y;z;w;", ""},               // 10, 0, empty, 10: once
      {3, "a", "1", "21", "celý LHC;", "5"},            // no rows of the compartment
      {2, "c", "1", "21", "celý LHC;", "5"},            // rows, but none fit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.odd) + c.dil + c.por);
    // Given 2b2, the rows 10, 0, empty and 10 give "10", and the note "w;", which already ends in
    // ';', gets no second one.
    EXPECT_EQ(forest::KategorieZTabulkyPorostu(&t, c.odd, c.dil, c.por), c.kategorie);
    EXPECT_EQ(forest::TextyZTabulkyPorostu(&t, c.odd, c.dil, c.por), c.texty);
    EXPECT_EQ(forest::ZvlStZTabulkyPorostu(&t, c.odd, c.dil, c.por), c.zvlSt);
  }
  // Ten rows remain visible after all the readings, so a range set for a reading does not stay on
  // the table.
  EXPECT_EQ(table->recordCount(), 10u) << "the range is cancelled after each reading";
}

// With no rows, and also with no table at all, the category falls back to "10" and the texts and
// status come back empty.
TEST(Vorg98CodeTable, AUnitWithoutRowsGivesTen) {
  dbtest::TempDir dir;
  auto table = standCategories(dir.str(), {});
  TDbTable t(*table);
  EXPECT_EQ(forest::KategorieZTabulkyPorostu(&t, 1, "a", "1"), "10");
  EXPECT_EQ(forest::TextyZTabulkyPorostu(&t, 1, "a", "1"), "");
  EXPECT_EQ(forest::ZvlStZTabulkyPorostu(&t, 1, "a", "1"), "");
  EXPECT_EQ(forest::KategorieZTabulkyPorostu(nullptr, 1, "a", "1"), "10");
}

TEST(Vorg98CodeTable, ListsOpenOnDemandInAnyLetterCaseAndOnlyWhenThere) {
  dbtest::TempDir dir;
  {
    db::Table t(dir.str(), "CIS_LT.DB");
    t.addDefinition("KOD", db::FieldType::String, 4);
    t.addDefinition("POPIS", db::FieldType::String, 40);
    t.createTable();
    // The table is opened exclusively here, where the unique index on KOD is added; the block then
    // closes it before it is read.
    t.setExclusive(true);
    t.open();
    t.addIndex("", "KOD", true);
    for (auto [kod, popis] : {std::pair{"1A", "kyselá buková doubrava"}, std::pair{"2B", "bohatá bučina"}}) {
      t.append();
      t.fieldByName("KOD").setAsString(kod);
      t.fieldByName("POPIS").setAsString(popis);
      t.post();
    }
  }
  // The file was created as CIS_LT.DB and is opened here as "Cis_LT.db".
  auto list = openCodeTableFile(dir.path() / "Cis_LT.db");
  ASSERT_NE(list, nullptr);
  // The code "2b" finds the row stored as "2B", and the column names "Kod" and "Popis" match KOD
  // and POPIS.
  EXPECT_EQ(forest::NazevZCiselniku(list.get(), "Kod", "2b", true, "Popis"), "bohatá bučina");
  // A code not in the list and a column not in the table each give a marker string that carries
  // the code sought, not an empty string.
  EXPECT_EQ(forest::NazevZCiselniku(list.get(), "Kod", "3C", true, "Popis"), "*zz2*3C");
  EXPECT_EQ(forest::NazevZCiselniku(list.get(), "Kod", "1A", true, "NAZEV"), "i2*zz3*1A");
  // A list whose file is absent opens as nullptr and raises nothing.
  EXPECT_EQ(openCodeTableFile(dir.path() / "Cis_SLT.db"), nullptr);
}

TEST(Vorg98CodeTable, AWrapperBrowsesAParadoxTableWithItsOwnCursor) {
  dbtest::TempDir dir;
  {
    db::Table t(dir.str(), "TAB_HS.DB");
    t.addDefinition("CISLO_HS", db::FieldType::String, 3);
    t.addDefinition("NAZEV_HS", db::FieldType::String, 40);
    t.addDefinition("LT", db::FieldType::String, 20);
    t.createTable();
    t.open();
    for (auto [hs, nazev] : {std::pair{"01", "mimořádně nepříznivá stanoviště"},
                             std::pair{"21", "exponovaná stanoviště"}, std::pair{"23", "kyselá"}}) {
      t.append();
      t.fieldByName("CISLO_HS").setAsString(hs);
      t.fieldByName("NAZEV_HS").setAsString(nazev);
      t.post();
    }
  }
  // The opener is installed before any wrapper is asked for.
  installCodeTableOpener();
  auto list = openCodeTableFile(dir.path() / "tab_hs.db");
  ASSERT_NE(list, nullptr);
  forest::tciselnik holder;
  holder.SetTable(forest::tciselnik::SourceIndex("Tb_HS"), list.get());
  forest::TDatabaseClass* w = holder.Wrapper(35);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->DataSourcePath(), dir.str());
  // RecordSize counts the three rows and PropertyCount the three columns.
  EXPECT_EQ(w->RecordSize(), 3);
  EXPECT_EQ(w->PropertyCount(), 3);
  ASSERT_NE(w->GetElement(2), nullptr);
  // This lookup leaves the list's cursor on the "01" row, which the final check expects to find
  // unchanged.
  EXPECT_EQ(forest::NazevZCiselniku(list.get(), "CISLO_HS", "01", true, "NAZEV_HS"),
            "mimořádně nepříznivá stanoviště");
  // The rows are fetched out of order (1, 0, 2), so each element must come from the wrapper's own
  // positioning.
  const std::pair<int, const char*> rows[] = {{1, "21"}, {0, "01"}, {2, "23"}};
  for (auto [row, hs] : rows) {
    auto* e = static_cast<forest::TVirtualElement*>(w->GetElement(row));
    ASSERT_NE(e, nullptr) << row;
    EXPECT_EQ(e->Name(), hs);
    // Each element's address is its CISLO_HS followed by ';'.
    EXPECT_EQ(e->ElementAdress(), std::string(hs) + ";");
  }
  // Row 3 lies past the three rows and gives nullptr.
  EXPECT_EQ(w->GetElement(3), nullptr);
  EXPECT_EQ(list->Column("CISLO_HS"), "01") << "the list's own cursor is left alone";
}

}  // namespace
}  // namespace lestra::formats::vorg98
