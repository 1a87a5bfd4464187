// The Vorg 97 layout: the columns that travel, their types and sizes, the
// parents (other land on the compartment) and the tables a new directory gets.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "db_test_util.h"
#include "formats/db/table.h"
#include "formats/vorg97/ovr.h"
#include "formats/vorg97/vorg97_layout.h"
#include "platform/codepage.h"
#include "platform/file_system.h"

namespace lestra::formats::vorg97 {
namespace {

namespace fs = std::filesystem;

// One expected column: the file, the name as stored with its case, the type and, for text only,
// the size.
struct ColumnCase {
  const char* file;
  const char* column;
  db::FieldType type;
  int size;  // characters of a text column, 0 otherwise
};

// Every column is looked up in a freshly made directory and must carry exactly this name,
// including mixed case such as Puv_Dat and Ktg_str, this type and, for text, this size.
TEST(Vorg97Layout, ColumnsAsStoredTablesHoldThem) {
  using T = db::FieldType;
  const ColumnCase cases[] = {
      {"LHC.DB", "Puv_Dat", T::String, 10},        {"LHC.DB", "ETAT_TV", T::Integer, 0},
      {"ODDELENI.DB", "ODD", T::SmallInt, 0},      {"DILEC.DB", "DIL", T::String, 1},
      {"POROST.DB", "POR", T::String, 1},          {"POROST.DB", "Ktg_str", T::String, 4},
      {"POROST.DB", "ORG_UROVEN2", T::Float, 0},   {"POROST.DB", "OLH", T::String, 3},
      {"POR_POZN.DB", "POZNAMKA", T::String, 255}, {"PS.DB", "PSK", T::String, 12},
      {"PS.DB", "LES_URAD", T::Integer, 0},        {"PS.DB", "TER_TYP", T::SmallInt, 0},
      {"PS_POZN.DB", "Poznamka", T::String, 255},  {"ETAZ.DB", "MZD", T::SmallInt, 0},
      {"ETAZ.DB", "HOSP_TV", T::String, 1},        {"DREVINA.DB", "PROC_SOUS", T::SmallInt, 0},
      {"DREVINA.DB", "ID", T::Float, 0},           {"DREVINA.DB", "POCET_KMENU", T::Integer, 0},
      {"DREVINA.DB", "ZPZADZAS", T::String, 1},    {"POSKOZ.DB", "Stupen_poskozeni", T::SmallInt, 0},
      {"NAVRH.DB", "N_Nalehavost", T::SmallInt, 0}, {"NAVRH.DB", "ZpZadTV", T::String, 1},
      {"BEZLESI.DB", "MAJ_DRUH", T::SmallInt, 0},  {"BEZLESI.DB", "Vyuziti", T::String, 2},
      {"JINE_POZ.DB", "Kategorie", T::String, 14}, {"JINE_POZ.DB", "JP_PUPFL", T::String, 1},
      {"OST_POZ.DB", "OST_VYUZ", T::String, 30},   {"ID.DB", "Tabulka", T::String, 8},
      {"KLIC.DB", "ADRESA", T::String, 50},
  };
  // The temporary root goes away with the test.
  dbtest::TempDir root;
  const fs::path dir = root.path() / "unit" / "data";
  createDataDirectory(dir);
  for (const auto& c : cases) {
    db::Table t(dir.string(), c.file);
    t.setReadOnly(true);
    t.open();
    // findField gives null for an absent column; the ASSERT stops the test before f is used.
    db::Field* f = t.findField(c.column);
    ASSERT_NE(f, nullptr) << c.file << " " << c.column;
    EXPECT_EQ(f->name(), c.column) << c.file;
    EXPECT_EQ(f->type(), c.type) << c.file << " " << c.column;
    // Sizes are compared only where a case gives one.
    if (c.size) {
      EXPECT_EQ(f->size(), c.size) << c.file << " " << c.column;
    }
  }
}

// Checks the layout tables themselves, not files on disk.
TEST(Vorg97Layout, NoColourColumnsAndOtherLandOnTheCompartment) {
  std::set<std::string> files;
  for (const auto& t : dataTables()) {
    files.insert(t.file);
    for (const auto& c : t.columns) {
      const std::string upper = platform::utf8Upper(c.name);
      // Upper-cased so that _br counts as well; a name must be longer than the suffix to be
      // checked.
      EXPECT_FALSE(upper.size() > 3 && upper.substr(upper.size() - 3) == "_BR") << t.file << " " << c.name;
    }
  }
  EXPECT_EQ(files.count("ZvlSt.DB"), 0u);
  EXPECT_EQ(files.count("KLIC.DB"), 1u);
  // The lookup takes the file name in any case.
  EXPECT_EQ(findLayout("jine_poz.db")->parentFile, "ODDELENI.DB");
  EXPECT_EQ(findLayout("OST_POZ.DB")->parentFile, "ODDELENI.DB");
  EXPECT_EQ(findLayout("BEZLESI.DB")->parentFile, "POROST.DB");
  // Kategorie belongs to JINE_POZ.DB only.
  for (const auto& c : findLayout("OST_POZ.DB")->columns) EXPECT_NE(c.name, "Kategorie");
}

// createDataDirectory fills data and the sibling PHS directory, and throws runtime_error on a
// directory that already holds tables.
TEST(Vorg97Layout, NewDirectoryRefusesOneWithTables) {
  dbtest::TempDir root;
  const fs::path dir = root.path() / "u" / "data";
  createDataDirectory(dir);
  EXPECT_TRUE(platform::findInDirectory(dir, "KLIC.DB"));
  EXPECT_TRUE(platform::findInDirectory(root.path() / "u" / "PHS", "TAB_HS.DB"));
  EXPECT_FALSE(platform::findInDirectory(dir, "ZvlSt.DB"));
  EXPECT_THROW(createDataDirectory(dir), std::runtime_error);
}

// The management-set tables of a new directory: the older owners and
// management sets, the other tables as Vorg 98 has them.
TEST(Vorg97Layout, ManagementSetTablesOfTheOlderLayout) {
  // The management-set tables go to PHS, beside data.
  dbtest::TempDir root;
  createDataDirectory(root.path() / "u" / "data");
  const fs::path phs = root.path() / "u" / "PHS";
  struct Case {
    const char* file;
    std::vector<std::string> columns;  // name:size for a text column
  } cases[] = {
      {"MAJETKY.DB", {"MAJ_KOD", "MAJ_DRUH", "OLH", "MAJ_NAZ:80"}},
      {"TAB_HS.DB",
       {"CISLO_HS", "NAZEV_HS:30", "OBMYTI", "OBN_DOBA", "POC_OBNOVY", "POC_PROR", "POC_MYTKLID", "POD_MEL_DR"}},
      {"KATASTRY.DB", {"Kod", "POPIS:40", "ORP"}},
      {"ORGUR1.DB", {"KOD", "POPIS:40"}},
  };
  for (const Case& c : cases) {
    db::Table t(phs.string(), c.file);
    t.setReadOnly(true);
    t.open();
    std::vector<std::string> columns;
    // Columns are compared in stored order; text columns carry :size, so MAJ_NAZ must be text of
    // 80 and MAJ_KOD must not be text at all.
    for (std::size_t i = 0; i < t.fieldCount(); ++i) {
      const db::Field& f = t.field(i);
      columns.push_back(f.type() == db::FieldType::String ? f.name() + ":" + std::to_string(f.size()) : f.name());
    }
    EXPECT_EQ(columns, c.columns) << c.file;
  }
}

}  // namespace
}  // namespace lestra::formats::vorg97
