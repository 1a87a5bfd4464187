// Paradox tables in code pages beyond the built-in tables: read and written
// through iconv; a page nobody knows is an error naming the file and the page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

extern "C" {
#include <paradox.h>
}

#include "db_test_util.h"
#include "formats/db/engine_error.h"
#include "formats/db/table.h"

namespace db = lestra::formats::db;
namespace fs = std::filesystem;

namespace {

void noPxError(pxdoc_t*, int, const char*, void*) {}

// A table written by pxlib that declares code page `page`, with one text field
// (its name and value given as bytes of that page).
void makeTable(const fs::path& file, int page, const std::string& fieldName, const std::string& value) {
  pxdoc_t* doc = PX_new();
  auto* f = static_cast<pxfield_t*>(std::calloc(1, sizeof(pxfield_t)));
  f[0].px_fname = strdup(fieldName.c_str());
  f[0].px_ftype = pxfAlpha;
  f[0].px_flen = 20;
  ASSERT_EQ(PX_create_file(doc, f, 1, file.c_str(), pxfFileTypNonIndexDB), 0);
  doc->px_head->px_doscodepage = page;  // pxlib writes its header again with each record
  char rec[20] = {};
  std::memcpy(rec, value.data(), value.size());
  PX_put_record(doc, rec);
  PX_delete(doc);
}

// The text bytes of every record, read back by pxlib.
std::vector<std::string> recordsThroughPxlib(const fs::path& file) {
  std::vector<std::string> out;
  pxdoc_t* doc = PX_new3(noPxError, dbtest::pxAlloc, dbtest::pxRealloc, dbtest::pxFree, nullptr);
  EXPECT_EQ(PX_open_file(doc, file.c_str()), 0);
  std::vector<char> data(static_cast<std::size_t>(PX_get_recordsize(doc)));
  for (int i = 0; i < PX_get_num_records(doc); ++i) {
    if (!PX_get_record(doc, i, data.data())) break;
    out.emplace_back(data.data(), strnlen(data.data(), data.size()));
  }
  PX_delete(doc);
  dbtest::pxFreeAll();
  return out;
}

}  // namespace

TEST(ParadoxCodePage, DeclaredPagesReadAndWriteThroughIconv) {
  struct Case {
    int page;
    std::string name, nameBytes, value, valueBytes, added, addedBytes;
  };
  const Case cases[] = {
      // Cyrillic in DOS code page 866 and in Windows-1251.
      {866, "ИМЯ", "\x88\x8C\x9F", "Привет", "\x8F\xE0\xA8\xA2\xA5\xE2", "Мир", "\x8C\xA8\xE0"},
      {1251, "ИМЯ", "\xC8\xCC\xDF", "Привет", "\xCF\xF0\xE8\xE2\xE5\xF2", "Мир", "\xCC\xE8\xF0"},
      // A built-in page keeps its table.
      {852, "JMÉNO", "JM\x90NO", "Čáp", "\xAC\xA0p", "Řeka", "\xFC" "eka"},
  };
  for (const auto& c : cases) {
    dbtest::TempDir dir;
    fs::path file = dir.path() / "AZBUKA.DB";
    makeTable(file, c.page, c.nameBytes, c.valueBytes);
    {
      db::Table t;
      t.setTableName(file.string());
      t.open();
      ASSERT_EQ(t.fieldDefs().at(0).name, c.name) << c.page;
      t.first();
      EXPECT_EQ(t.field(0).asString(), c.value) << c.page;
      t.append();
      t.field(0).setAsString(c.added);
      t.post();
    }
    EXPECT_EQ(recordsThroughPxlib(file), (std::vector<std::string>{c.valueBytes, c.addedBytes})) << c.page;
  }
}

TEST(ParadoxCodePage, UnknownPageNamesTheFileAndThePage) {
  dbtest::TempDir dir;
  fs::path file = dir.path() / "CIZI.DB";
  makeTable(file, 9999, "NAZEV", "abc");
  db::Table t;
  t.setTableName(file.string());
  t.setReadOnly(true);
  try {
    t.open();
    ADD_FAILURE() << "a table in an unknown code page opened";
  } catch (const db::EngineError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find(file.string()), std::string::npos) << what;
    EXPECT_NE(what.find("9999"), std::string::npos) << what;
  }
}
