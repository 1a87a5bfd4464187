// Password-protected Paradox tables: pxlib writes one, this layer reads and
// extends it, pxlib reads the result back (also through the primary index).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

extern "C" {
#include <paradox.h>
}

#include "db_test_util.h"
#include "formats/db/session.h"
#include "formats/db/table.h"

namespace db = lestra::formats::db;
namespace fs = std::filesystem;

namespace {

// An error handler that drops pxlib's messages; both helpers pass it to PX_new3.
void quiet(pxdoc_t*, int, const char*, void*) {}

// A protected table (password "jw") of ID and NAZEV, written by pxlib.
void writeProtected(const fs::path& file, int rows, bool keyed) {
  pxdoc_t* doc = PX_new3(quiet, nullptr, nullptr, nullptr, nullptr);
  auto* f = static_cast<pxfield_t*>(std::calloc(2, sizeof(pxfield_t)));
  f[0].px_fname = strdup("ID");
  f[0].px_ftype = pxfLong;
  f[0].px_flen = 4;
  f[1].px_fname = strdup("NAZEV");
  f[1].px_ftype = pxfAlpha;
  f[1].px_flen = 20;
  // The file type selects an indexed or unindexed table. For the indexed one, numprimkeys then
  // makes the first field, ID, the key.
  ASSERT_EQ(PX_create_file(doc, f, 2, file.c_str(), keyed ? pxfFileTypIndexDB : pxfFileTypNonIndexDB), 0);
  if (keyed) PX_set_value(doc, "numprimkeys", 1);
  // The password is set before any record is put, so every row pxlib writes is protected with it.
  ASSERT_EQ(PX_set_parameter(doc, "password", "jw"), 0);
  // 24 bytes: the 4-byte long ID at offset 0 and the 20-byte alpha NAZEV at offset 4. IDs are 0,
  // 2, 4 … 2*(rows-1).
  char rec[24];
  for (int i = 0; i < rows; ++i) {
    std::memset(rec, 0, sizeof rec);
    PX_put_data_long(doc, rec, 4, i * 2);
    std::string name = "radek " + std::to_string(i * 2);
    PX_put_data_alpha(doc, rec + 4, 20, name.data());
    PX_put_record(doc, rec);
  }
  PX_delete(doc);
}

// Reads IDs back through pxlib in its record order, stopping at the first record it cannot fetch.
std::vector<int> idsThroughPxlib(const fs::path& file) {
  std::vector<int> out;
  pxdoc_t* doc = PX_new3(quiet, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(PX_open_file(doc, file.c_str()), 0);
  char rec[24];
  for (int i = 0; i < PX_get_num_records(doc); ++i) {
    if (!PX_get_record(doc, i, rec)) break;
    long id = 0;
    PX_get_data_long(doc, rec, 4, &id);
    out.push_back(static_cast<int>(id));
  }
  PX_delete(doc);
  return out;
}

}  // namespace

TEST(ParadoxProtected, NeedsARegisteredPasswordThenReadsAndWrites) {
  dbtest::TempDir dir;
  fs::path file = dir.path() / "CHRAN.DB";
  writeProtected(file, 300, false);
  // Registered passwords persist across tests, so they are cleared first; otherwise one registered
  // elsewhere could let this open succeed.
  db::clearTablePasswords();
  db::Table t(dir.str(), "CHRAN.DB");
  try {
    t.open();
    FAIL();
  } catch (const db::EngineError& e) {
    EXPECT_EQ(e.code(), db::EngineErrorCode::PasswordRequired);
  }
  db::addTablePassword("jw");
  t.open();
  ASSERT_EQ(t.recordCount(), 300u);
  t.last();
  EXPECT_EQ(t.fieldByName("ID").asInteger(), 598);
  EXPECT_EQ(t.fieldByName("NAZEV").asString(), "radek 598");
  // After this loop there are 400 rows. Removing the first row (ID 0) leaves 399, from 2 to 1099.
  for (int i = 0; i < 100; ++i) {
    t.append();
    t.fieldByName("ID").setAsInteger(1000 + i);
    t.fieldByName("NAZEV").setAsString("nový");
    t.post();
  }
  t.first();
  t.remove();
  t.close();
  std::vector<int> ids = idsThroughPxlib(file);
  ASSERT_EQ(ids.size(), 399u);
  EXPECT_EQ(ids.front(), 2);
  EXPECT_EQ(ids.back(), 1099);
}

// pxlib writes even keys 0…398, and this layer appends odd keys 1…399. pxlib must then read 0…399
// in order, so each appended row was placed at its key's position.
TEST(ParadoxProtected, KeyedTableKeepsOrderAndIndex) {
  dbtest::TempDir dir;
  fs::path file = dir.path() / "KLIC.DB";
  writeProtected(file, 200, true);
  db::addTablePassword("jw");
  {
    // Scoped so the table is closed before pxlib reopens the files.
    db::Table t(dir.str(), "KLIC.DB");
    t.open();
    for (int i = 0; i < 200; ++i) {  // odd keys fall between pxlib's even ones
      t.append();
      t.fieldByName("ID").setAsInteger(i * 2 + 1);
      t.post();
    }
    ASSERT_TRUE(t.findKey({std::int64_t{151}}));
  }
  std::vector<int> ids = idsThroughPxlib(file);
  ASSERT_EQ(ids.size(), 400u);
  for (int i = 0; i < 400; ++i) ASSERT_EQ(ids[i], i) << i;
  // pxlib accepts the enciphered primary index.
  pxdoc_t* doc = PX_new3(quiet, dbtest::pxAlloc, dbtest::pxRealloc, dbtest::pxFree, nullptr);
  // A separate pxlib document for KLIC.PX. PX_add_primary_index attaches it to the table document,
  // and record 399 must then hold ID 399.
  pxdoc_t* index = PX_new3(quiet, dbtest::pxAlloc, dbtest::pxRealloc, dbtest::pxFree, nullptr);
  ASSERT_EQ(PX_open_file(doc, file.c_str()), 0);
  ASSERT_EQ(PX_open_file(index, (dir.path() / "KLIC.PX").c_str()), 0);
  EXPECT_EQ(PX_read_primary_index(index), 0);
  EXPECT_EQ(PX_add_primary_index(doc, index), 0);
  char rec[24];
  long id = -1;
  ASSERT_NE(PX_get_record(doc, 399, rec), nullptr);
  PX_get_data_long(doc, rec, 4, &id);
  EXPECT_EQ(id, 399);
  PX_delete(doc);
  PX_delete(index);
  // Releases what the test allocators still track.
  dbtest::pxFreeAll();
}
