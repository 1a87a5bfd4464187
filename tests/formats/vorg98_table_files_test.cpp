// Rewriting a table on a copy beside it: the table changes only when every
// row has been written.
#include "formats/vorg98/table_files.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "db_test_util.h"
#include "platform/file_system.h"

namespace lestra::formats::vorg98 {
namespace {

// Creates ORGUR1.DB with an integer KOD and a 40-character POPIS, opens it exclusively, adds an
// index on KOD and appends the rows. Every test starts from this table.
void makeOrgUr(const std::string& dir, const std::vector<std::pair<int, std::string>>& rows) {
  db::Table t(dir, "ORGUR1.DB");
  t.addDefinition("KOD", db::FieldType::Integer);
  t.addDefinition("POPIS", db::FieldType::String, 40);
  t.createTable();
  t.setExclusive(true);
  t.open();
  t.addIndex("", "KOD", true);
  for (const auto& [kod, popis] : rows) {
    t.append();
    t.fieldByName("KOD").setAsInteger(kod);
    t.fieldByName("POPIS").setAsString(popis);
    t.post();
  }
}

// Opens the table read-only under a lower-case name and returns each row as "KOD POPIS", in the
// order the table yields them.
std::vector<std::string> rowsOf(const std::string& dir) {
  db::Table t(dir, "orgur1.db");
  t.setReadOnly(true);
  t.open();
  std::vector<std::string> rows;
  for (t.first(); !t.eof(); t.next())
    rows.push_back(t.fieldByName("KOD").asString() + " " + t.fieldByName("POPIS").asString());
  return rows;
}

// Sorted file names, so comparing the lists before and after a call shows whether any work file
// was left beside the table.
std::vector<std::string> filesOf(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : platform::listFiles(dir, "*")) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  return names;
}

void addRow(db::Table& t, int kod, const std::string& popis) {
  t.append();
  t.fieldByName("KOD").setAsInteger(kod);
  t.fieldByName("POPIS").setAsString(popis);
  t.post();
}

TEST(Vorg98TableFiles, ACompleteFillReplacesTheRows) {
  dbtest::TempDir dir;
  makeOrgUr(dir.str(), {{1, "Správa Jih"}, {2, "Správa Sever"}});
  const auto files = filesOf(dir.path());
  // The mixed-case name still reaches ORGUR1.DB. The true flag empties the table first, so rows 1
  // and 2 disappear, and rows 7 and 3 read back ordered by KOD.
  replaceTable(dir.path(), "OrgUr1.db", true, [](db::Table& t) {
    addRow(t, 7, "Lesní závod Židlochovice");
    addRow(t, 3, "-");
  });
  EXPECT_EQ(rowsOf(dir.str()), (std::vector<std::string>{"3 -", "7 Lesní závod Židlochovice"}));
  EXPECT_EQ(filesOf(dir.path()), files) << "no work files are left beside the table";
  // With false the existing rows stay, so the two rows from the previous fill plus one new row
  // give 3.
  replaceTable(dir.path(), "ORGUR1.DB", false, [](db::Table& t) { addRow(t, 5, "pátá"); });
  EXPECT_EQ(rowsOf(dir.str()).size(), 3U) << "not emptied: rows are added";
}

TEST(Vorg98TableFiles, AFailureLeavesTheFormerTable) {
  dbtest::TempDir dir;
  makeOrgUr(dir.str(), {{1, "Správa Jih"}, {2, "Správa Sever"}});
  const auto files = filesOf(dir.path());
  const auto before = rowsOf(dir.str());
  struct Case {
    const char* name;
    std::function<void()> write;
    std::string cause;
  } cases[] = {
      {"a fill failing part-way",
       [&] {
         replaceTable(dir.path(), "ORGUR1.DB", true, [](db::Table& t) {
           addRow(t, 9, "devátá");
           throw std::runtime_error("disk je plný");
         });
       },
       "disk je plný"},
      {"a table held open",
       [&] {
         // The reader keeps the table open while replaceTable runs, so exclusive access cannot be
         // taken and the call must throw.
         db::Table reader(dir.str(), "ORGUR1.DB");
         reader.open();
         replaceTable(dir.path(), "ORGUR1.DB", true, [](db::Table&) {});
       },
       "tabulka je otevřena jiným programem, výhradní přístup nebyl získán"},
      {"a missing table",
       [&] { replaceTable(dir.path(), "ORGUR2.DB", true, [](db::Table&) {}); },
       "tabulka neexistuje"},
  };
  // The cases run one after another on the same directory. Each must throw exactly its message and
  // leave the rows and the file list as they were, so any leftover from an earlier case would also
  // show up here.
  for (const Case& c : cases) {
    try {
      c.write();
      ADD_FAILURE() << c.name << " was not refused";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), c.cause) << c.name;
    }
    EXPECT_EQ(rowsOf(dir.str()), before) << c.name;
    EXPECT_EQ(filesOf(dir.path()), files) << c.name;
  }
}

}  // namespace
}  // namespace lestra::formats::vorg98
