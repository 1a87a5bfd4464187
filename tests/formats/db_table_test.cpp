// Tables created and written by this layer: keyed order, index file, cursor
// operations, master–detail, ranges, key search, bookmarks, states, errors.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <set>

extern "C" {
#include <paradox.h>
}

#include "db_test_util.h"
#include "formats/db/connection.h"
#include "formats/db/session.h"
#include "formats/db/table.h"
#include "platform/decimal.h"

namespace db = lestra::formats::db;
namespace fs = std::filesystem;

namespace {

// VAZBA, ID keyed table like the unit data tables, with a text and a float.
void createKeyed(const std::string& dir, const std::string& name) {
  db::Table t(dir, name);
  t.addDefinition("VAZBA", db::FieldType::Integer);
  t.addDefinition("ID", db::FieldType::Integer);
  t.addDefinition("PSK", db::FieldType::String, 5);
  t.addDefinition("PLOCHA", db::FieldType::Float);
  t.createTable();
  t.setExclusive(true);
  t.open();
  t.addIndex("ccc", "VAZBA;ID", true);
  t.close();
}

void appendRow(db::Table& t, int vazba, int id, const std::string& psk, double plocha) {
  t.append();
  t.fieldByName("VAZBA").setAsInteger(vazba);
  t.fieldByName("ID").setAsInteger(id);
  t.fieldByName("PSK").setAsString(psk);
  t.fieldByName("PLOCHA").setAsFloat(plocha);
  t.post();
}

std::vector<std::pair<int, int>> keys(db::Table& t) {
  std::vector<std::pair<int, int>> out;
  for (t.first(); !t.eof(); t.next())
    out.emplace_back(static_cast<int>(t.fieldByName("VAZBA").asInteger()),
                     static_cast<int>(t.fieldByName("ID").asInteger()));
  return out;
}

void noPxError(pxdoc_t*, int, const char*, void*) {}

// Reads the table through pxlib with our primary index attached: pxlib checks
// that the index covers exactly the table's records and follows it.
std::vector<std::pair<int, int>> keysThroughPxlibIndex(const fs::path& dbFile, const fs::path& pxFile) {
  std::vector<std::pair<int, int>> out;
  pxdoc_t* doc = PX_new3(noPxError, dbtest::pxAlloc, dbtest::pxRealloc, dbtest::pxFree, nullptr);
  pxdoc_t* index = PX_new3(noPxError, dbtest::pxAlloc, dbtest::pxRealloc, dbtest::pxFree, nullptr);
  EXPECT_EQ(PX_open_file(doc, dbFile.c_str()), 0);
  EXPECT_EQ(PX_open_file(index, pxFile.c_str()), 0);
  EXPECT_EQ(PX_read_primary_index(index), 0);
  EXPECT_EQ(PX_add_primary_index(doc, index), 0);
  int n = PX_get_num_records(doc);
  std::vector<char> data(static_cast<std::size_t>(PX_get_recordsize(doc)));
  for (int i = 0; i < n; ++i) {
    if (!PX_get_record(doc, i, data.data())) {
      ADD_FAILURE() << "record " << i;
      break;
    }
    long vazba = 0, id = 0;
    PX_get_data_long(doc, data.data(), 4, &vazba);
    PX_get_data_long(doc, data.data() + 4, 4, &id);
    out.emplace_back(static_cast<int>(vazba), static_cast<int>(id));
  }
  PX_delete(doc);
  PX_delete(index);
  dbtest::pxFreeAll();
  return out;
}

}  // namespace

TEST(ParadoxTable, KeyedTableKeepsKeyOrderAndAValidPrimaryIndex) {
  dbtest::TempDir dir;
  createKeyed(dir.str(), "DREVINA.DB");
  std::vector<std::pair<int, int>> inserted;
  {
    db::Table t(dir.str(), "DREVINA.DB");
    t.open();
    // Enough rows in random key order to split many 2 KB blocks.
    std::mt19937 rng(7);
    std::set<std::pair<int, int>> used;
    while (used.size() < 1500) {
      std::pair<int, int> k{static_cast<int>(rng() % 50), static_cast<int>(rng() % 100000)};
      if (!used.insert(k).second) continue;
      appendRow(t, k.first, k.second, "1a", k.second / 10.0);
    }
    inserted.assign(used.begin(), used.end());
    EXPECT_EQ(keys(t), inserted);
  }
  // Reopened: same rows in key order; the index file lets pxlib find them.
  db::Table t(dir.str(), "drevina.db");  // any letter case
  t.open();
  EXPECT_EQ(keys(t), inserted);
  t.close();
  EXPECT_EQ(keysThroughPxlibIndex(dir.path() / "DREVINA.DB", dir.path() / "DREVINA.PX"), inserted);
}

// Many blocks split, emptied and moved: rows stay in key order, bookmarks
// keep naming their rows, and the index file matches.
TEST(ParadoxTable, ShuffledInsertsDeletesAndKeyMovesKeepOrderAndBookmarks) {
  dbtest::TempDir dir;
  createKeyed(dir.str(), "ZASOBA.DB");
  std::vector<int> ids(4000);
  for (int i = 0; i < 4000; ++i) ids[static_cast<std::size_t>(i)] = i * 2;
  std::shuffle(ids.begin(), ids.end(), std::mt19937(3));
  std::set<std::pair<int, int>> expected;
  db::Table t(dir.str(), "ZASOBA.DB");
  t.open();
  for (int id : ids) {
    appendRow(t, 1, id, "x", id);
    expected.insert({1, id});
  }
  ASSERT_TRUE(t.findKey({std::int64_t{1}, std::int64_t{4000}}));
  db::Bookmark mark = t.bookmark();
  // Delete a run of keys (emptied blocks leave the file) and every seventh one.
  for (int id = 1000; id < 3000; id += 2) {
    ASSERT_TRUE(t.findKey({std::int64_t{1}, std::int64_t{id}}));
    t.remove();
    expected.erase({1, id});
  }
  for (int id = 6000; id < 8000; id += 14) {
    ASSERT_TRUE(t.findKey({std::int64_t{1}, std::int64_t{id}}));
    t.remove();
    expected.erase({1, id});
  }
  // Keys that move: odd keys from the deleted run and a second VAZBA.
  for (int id = 7002; id < 7400; id += 4) {
    if (!t.findKey({std::int64_t{1}, std::int64_t{id}})) continue;
    t.edit();
    t.fieldByName("VAZBA").setAsInteger(id % 8 == 2 ? 0 : 2);
    t.fieldByName("ID").setAsInteger(id % 8 == 2 ? 1001 + id - 7002 : id);
    t.post();
    expected.erase({1, id});
    expected.insert(id % 8 == 2 ? std::pair{0, 1001 + id - 7002} : std::pair{2, id});
  }
  std::vector<std::pair<int, int>> want(expected.begin(), expected.end());
  EXPECT_EQ(keys(t), want);
  ASSERT_TRUE(t.bookmarkValid(mark));
  t.gotoBookmark(mark);
  EXPECT_EQ(t.fieldByName("ID").asInteger(), 4000);
  t.close();
  EXPECT_EQ(keysThroughPxlibIndex(dir.path() / "ZASOBA.DB", dir.path() / "ZASOBA.PX"), want);
}

// The way new rows of a unit are written: a row is put first in its group
// (its key not yet known), then given its key, which moves it to the group's
// end. Rows stay in key order, a bookmark keeps its row, and every block but
// the last is full, so the file is as short as its rows allow.
TEST(ParadoxTable, RowsPutAndMovedNearTheEndKeepEveryBlockButTheLastFull) {
  dbtest::TempDir dir;
  createKeyed(dir.str(), "ETAZ.DB");
  std::vector<std::pair<int, int>> want;
  db::Bookmark mark = 0;
  {
    db::Table t(dir.str(), "ETAZ.DB");
    t.open();
    int id = 0;
    for (int vazba = 1; vazba <= 400; ++vazba)
      for (int k = 0; k < 1 + vazba % 4; ++k) {
        appendRow(t, vazba, -1, "", 0);
        t.edit();
        t.fieldByName("ID").setAsInteger(++id);
        t.fieldByName("PSK").setAsString("1a");
        t.post();
        ASSERT_EQ(t.fieldByName("ID").asInteger(), id);
        want.emplace_back(vazba, id);
        if (id == 77) mark = t.bookmark();
      }
    EXPECT_EQ(keys(t), want);
    t.gotoBookmark(mark);
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 77);
  }
  const fs::path file = dir.path() / "ETAZ.DB";
  std::ifstream in(file, std::ios::binary);
  unsigned char head[6] = {};
  in.read(reinterpret_cast<char*>(head), 6);
  const std::size_t recordSize = head[0] | head[1] << 8, headerSize = head[2] | head[3] << 8;
  const std::size_t blockSize = head[5] * 1024u, perBlock = (blockSize - 6) / recordSize;
  const std::size_t blocks = (want.size() + perBlock - 1) / perBlock;
  EXPECT_EQ(fs::file_size(file), headerSize + blocks * blockSize);
  db::Table again(dir.str(), "ETAZ.DB");
  again.open();
  EXPECT_EQ(keys(again), want);
  again.close();
  EXPECT_EQ(keysThroughPxlibIndex(file, dir.path() / "ETAZ.PX"), want);
}

// A table whose blocks are out of file order, opened again and grown: rows
// appended after its end and put between its rows keep key order, a bookmark
// keeps its row, and the file and its index agree once more.
TEST(ParadoxTable, AReopenedTableOfScatteredBlocksGrowsInKeyOrder) {
  dbtest::TempDir dir;
  createKeyed(dir.str(), "NAVRH.DB");
  std::set<std::pair<int, int>> expected;
  {
    db::Table t(dir.str(), "NAVRH.DB");
    t.open();
    std::vector<int> ids(1200);
    for (int i = 0; i < 1200; ++i) ids[static_cast<std::size_t>(i)] = i * 3;
    std::shuffle(ids.begin(), ids.end(), std::mt19937(11));
    for (int id : ids) {
      appendRow(t, 1, id, "x", id);
      expected.insert({1, id});
    }
  }
  db::Table t(dir.str(), "NAVRH.DB");
  t.open();
  ASSERT_TRUE(t.findKey({std::int64_t{1}, std::int64_t{300}}));
  db::Bookmark mark = t.bookmark();
  for (int id = 0; id < 700; ++id) {  // after the last row
    appendRow(t, 2, id, "y", id);
    expected.insert({2, id});
  }
  for (int id = 1; id < 900; id += 9) {  // between rows
    appendRow(t, 1, id, "z", id);
    expected.insert({1, id});
  }
  std::vector<std::pair<int, int>> want(expected.begin(), expected.end());
  EXPECT_EQ(keys(t), want);
  ASSERT_TRUE(t.bookmarkValid(mark));
  t.gotoBookmark(mark);
  EXPECT_EQ(t.fieldByName("ID").asInteger(), 300);
  t.close();
  db::Table again(dir.str(), "NAVRH.DB");
  again.open();
  EXPECT_EQ(keys(again), want);
  again.close();
  EXPECT_EQ(keysThroughPxlibIndex(dir.path() / "NAVRH.DB", dir.path() / "NAVRH.PX"), want);
}

TEST(ParadoxTable, EditDeleteAndKeyViolation) {
  dbtest::TempDir dir;
  createKeyed(dir.str(), "PS.DB");
  db::Table t(dir.str(), "PS.DB");
  t.open();
  // Appended, not joined with +: a GCC 12 -Wrestrict false alarm in release builds.
  for (int id = 1; id <= 300; ++id)
    appendRow(t, id % 3, id, std::string("p").append(std::to_string(id)), id * 0.5);
  // Duplicate key refused, nothing written.
  try {
    appendRow(t, 1, 1, "dup", 0);
    FAIL();
  } catch (const db::EngineError& e) {
    EXPECT_EQ(e.code(), db::EngineErrorCode::KeyViolation);
  }
  t.cancel();
  EXPECT_EQ(t.recordCount(), 300u);
  // Edit a non-key field in place, and a key field (the row moves).
  ASSERT_TRUE(t.findKey({std::int64_t{2}, std::int64_t{2}}));
  t.edit();
  t.fieldByName("PSK").setAsString("změna");
  t.post();
  ASSERT_TRUE(t.findKey({std::int64_t{2}, std::int64_t{2}}));
  t.edit();
  t.fieldByName("VAZBA").setAsInteger(9);
  t.post();
  EXPECT_EQ(t.fieldByName("VAZBA").asInteger(), 9);  // the cursor follows the row
  t.last();
  EXPECT_EQ(t.fieldByName("PSK").asString(), "změna");
  // Delete every row of VAZBA 0 (whole blocks empty and are released).
  ASSERT_TRUE(t.findKey({std::int64_t{0}}));
  while (!t.eof() && t.fieldByName("VAZBA").asInteger() == 0) t.remove();
  EXPECT_EQ(t.recordCount(), 200u);
  t.close();
  t.open();
  auto k = keys(t);
  EXPECT_EQ(k.size(), 200u);
  EXPECT_TRUE(std::is_sorted(k.begin(), k.end()));
  EXPECT_EQ(k.back(), (std::pair<int, int>{9, 2}));
  t.close();
  EXPECT_EQ(keysThroughPxlibIndex(dir.path() / "PS.DB", dir.path() / "PS.PX"), k);
}

TEST(ParadoxTable, EveryWritableTypeRoundTrips) {
  lestra::platform::setDecimalSeparator(',');
  dbtest::TempDir dir;
  db::Table t(dir.str(), "typy.db");
  t.addDefinition("S", db::FieldType::String, 10);
  t.addDefinition("SI", db::FieldType::SmallInt);
  t.addDefinition("I", db::FieldType::Integer);
  t.addDefinition("A", db::FieldType::AutoInc);
  t.addDefinition("F", db::FieldType::Float);
  t.addDefinition("C", db::FieldType::Currency);
  t.addDefinition("B", db::FieldType::Bcd, 2);
  t.addDefinition("D", db::FieldType::Date);
  t.addDefinition("T", db::FieldType::Time);
  t.addDefinition("TS", db::FieldType::DateTime);
  t.addDefinition("L", db::FieldType::Boolean);
  t.addDefinition("M", db::FieldType::Memo, 40);
  t.addDefinition("Y", db::FieldType::Bytes, 4);
  t.createTable();
  t.open();
  t.append();
  t.fieldByName("S").setAsString("Žluťoučký kůň");  // cut to 10 characters
  t.fieldByName("SI").setAsInteger(-12);
  t.fieldByName("I").setAsString("123456");
  t.fieldByName("F").setAsString("-3,25");
  t.fieldByName("C").setAsFloat(10.5);
  t.fieldByName("B").setAsString("12.34");
  t.fieldByName("D").setAsString("29.2.2024");
  t.fieldByName("T").setAsString("13:45:10");
  t.fieldByName("TS").setAsString("1.12.2026 08:00:00");
  t.fieldByName("L").setAsBoolean(true);
  t.fieldByName("M").setAsString("krátká poznámka");
  t.fieldByName("Y").setValue(db::Bytes{std::string("\x01\x02\x00\x04", 4)});
  t.post();
  t.append();  // a row of nulls
  t.post();
  t.close();
  t.open();
  t.first();
  std::vector<std::string> got;
  for (std::size_t i = 0; i < t.fieldCount(); ++i) got.push_back(t.field(i).asString());
  EXPECT_EQ(got, (std::vector<std::string>{"Žluťoučký ", "-12", "123456", "1", "-3,25", "10,5",
                                           "12,34", "29.2.2024", "13:45:10", "1.12.2026 08:00:00",
                                           "True", "krátká poznámka", std::string("\x01\x02\x00\x04", 4)}));
  t.next();
  for (std::size_t i = 0; i < t.fieldCount(); ++i)
    EXPECT_EQ(t.field(i).isNull(), t.field(i).name() != "A") << t.field(i).name();
  EXPECT_EQ(t.fieldByName("A").asInteger(), 2);
  lestra::platform::setDecimalSeparator('.');
}

TEST(ParadoxTable, StatesAndFieldErrors) {
  dbtest::TempDir dir;
  createKeyed(dir.str(), "ETAZ.DB");
  db::Table t(dir.str(), "ETAZ.DB");
  t.open();
  auto code = [](auto&& f) {
    try {
      f();
    } catch (const db::EngineError& e) {
      return e.code();
    }
    return db::EngineErrorCode::General;
  };
  EXPECT_EQ(code([&] { t.post(); }), db::EngineErrorCode::NotEditing);
  EXPECT_EQ(code([&] { t.fieldByName("ID").setAsInteger(1); }), db::EngineErrorCode::NotEditing);
  EXPECT_EQ(code([&] { t.fieldByName("NEEXISTUJE"); }), db::EngineErrorCode::FieldNotFound);
  EXPECT_EQ(t.findField("NEEXISTUJE"), nullptr);
  db::Table again(dir.str(), "ETAZ.DB");
  again.addDefinition("X", db::FieldType::Integer);
  EXPECT_EQ(code([&] { again.createTable(); }), db::EngineErrorCode::Locked);  // open here
  EXPECT_NE(t.findField("psk"), nullptr);
  t.append();
  EXPECT_EQ(t.state(), db::DataSetState::Insert);
  EXPECT_EQ(code([&] { t.fieldByName("ID").setAsString("abc"); }), db::EngineErrorCode::InvalidValue);
  t.cancel();
  EXPECT_EQ(t.recordCount(), 0u);
  EXPECT_EQ(t.fieldByName("PSK").size(), 5);
  db::Table missing(dir.str(), "NENI.DB");
  EXPECT_EQ(code([&] { missing.open(); }), db::EngineErrorCode::TableNotFound);
  EXPECT_FALSE(missing.exists());
  EXPECT_TRUE(t.exists());
}

// Every field is found by its name in any letter case, in tables of ASCII
// names and in one with a Czech name; other names and a closed table find none.
TEST(ParadoxTable, FieldsAreFoundByNameInAnyLetterCase) {
  dbtest::TempDir dir;
  for (const bool czech : {false, true}) {
    SCOPED_TRACE(czech);
    const std::string file = czech ? "CZ.DB" : "ASCII.DB";
    std::vector<std::string> names;
    db::Table t(dir.str(), file);
    for (int i = 0; i < 40; ++i) names.push_back("POLE_" + std::to_string(i));
    names.push_back(czech ? "Plocha_Č" : "Plocha_C");
    for (const std::string& n : names) t.addDefinition(n, db::FieldType::Integer);
    t.createTable();
    t.open();
    auto lower = [](std::string s) {
      for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      return s;
    };
    for (std::size_t i = 0; i < names.size(); ++i) {
      ASSERT_EQ(t.findField(names[i]), &t.field(i)) << names[i];
      ASSERT_EQ(&t.fieldByName(lower(names[i])), &t.field(i)) << names[i];
    }
    if (czech) {
      EXPECT_EQ(t.findField("plocha_č"), &t.field(names.size() - 1));
    }
    for (const char* absent : {"", "POLE_", "POLE_40", "POLE_1 ", "Plocha", "Plocha_CC", "PLOCHA_Ř"})
      EXPECT_EQ(t.findField(absent), nullptr) << absent;
    t.close();
    EXPECT_EQ(t.findField(names[0]), nullptr);
  }
}

TEST(ParadoxTable, MasterDetailRangesKeySearchAndBookmarks) {
  dbtest::TempDir dir;
  createKeyed(dir.str(), "PS.DB");
  createKeyed(dir.str(), "ETAZ.DB");
  db::Table ps(dir.str(), "PS.DB"), etaz(dir.str(), "ETAZ.DB");
  ps.open();
  etaz.open();
  for (int id = 1; id <= 3; ++id) appendRow(ps, 0, id, "g" + std::to_string(id), 0);
  // Storeys 10..: parent 1 has none, parent 2 two, parent 3 three.
  appendRow(etaz, 3, 30, "x", 0);
  appendRow(etaz, 2, 21, "x", 0);
  appendRow(etaz, 3, 31, "x", 0);
  appendRow(etaz, 2, 20, "x", 0);
  appendRow(etaz, 3, 32, "x", 0);
  etaz.setIndexFieldNames("VAZBA");
  etaz.setMasterSource(&ps, "ID");
  std::vector<std::size_t> counts;
  for (ps.first(); !ps.eof(); ps.next()) {
    counts.push_back(etaz.recordCount());
    for (etaz.first(); !etaz.eof(); etaz.next())
      EXPECT_EQ(etaz.fieldByName("VAZBA").asInteger(), ps.fieldByName("ID").asInteger());
  }
  EXPECT_EQ(counts, (std::vector<std::size_t>{0, 2, 3}));
  // A linked detail reopened (as a connection rename does) keeps its link.
  ps.last();
  etaz.close();
  etaz.open();
  EXPECT_EQ(etaz.recordCount(), 3u);
  etaz.setMasterSource(nullptr, "");
  EXPECT_EQ(etaz.recordCount(), 5u);

  // Range over (VAZBA, ID) as the proposal views use it.
  etaz.setIndexName("VAZBA;ID");
  etaz.setRangeStart();
  etaz.fieldByName("VAZBA").setAsInteger(3);
  etaz.fieldByName("ID").setAsInteger(31);
  etaz.setRangeEnd();
  etaz.fieldByName("VAZBA").setAsInteger(3);
  etaz.fieldByName("ID").setAsInteger(900000);
  etaz.applyRange();
  EXPECT_EQ(keys(etaz), (std::vector<std::pair<int, int>>{{3, 31}, {3, 32}}));
  etaz.cancelRange();
  EXPECT_EQ(etaz.recordCount(), 5u);

  // Key search: exact, nearest, and a secondary order by a non-key field.
  etaz.setKey();
  etaz.fieldByName("VAZBA").setAsInteger(3);
  etaz.fieldByName("ID").setAsInteger(5);
  EXPECT_FALSE(etaz.gotoKey());
  etaz.setKey();
  etaz.fieldByName("VAZBA").setAsInteger(3);
  etaz.fieldByName("ID").setAsInteger(5);
  etaz.gotoNearest();
  EXPECT_EQ(etaz.fieldByName("ID").asInteger(), 30);
  db::Bookmark mark = etaz.bookmark();
  etaz.first();
  appendRow(etaz, 1, 1, "y", 0);  // rows move; the bookmark still names its row
  etaz.gotoBookmark(mark);
  EXPECT_EQ(etaz.fieldByName("ID").asInteger(), 30);
  etaz.remove();
  EXPECT_FALSE(etaz.bookmarkValid(mark));
  EXPECT_THROW(etaz.gotoBookmark(mark), db::EngineError);

  etaz.addIndex("podleID", "ID", false);
  etaz.setIndexName("podleID");
  std::vector<int> ids;
  for (etaz.first(); !etaz.eof(); etaz.next()) ids.push_back(static_cast<int>(etaz.fieldByName("ID").asInteger()));
  EXPECT_EQ(ids, (std::vector<int>{1, 20, 21, 31, 32}));
  EXPECT_TRUE(etaz.findKey({std::int64_t{21}}));
  EXPECT_EQ(etaz.fieldByName("VAZBA").asInteger(), 2);
  etaz.last();
  EXPECT_TRUE(etaz.eof());
  etaz.prior();
  EXPECT_EQ(etaz.fieldByName("ID").asInteger(), 31);
}

// A range is sought from where the last one ended: ranges stepped forward,
// backward, at random, far and near, empty and past either end all give
// exactly the rows whose keys fall inside them.
TEST(ParadoxTable, RangesSteppedInAnyOrderFindExactlyTheirRows) {
  dbtest::TempDir dir;
  createKeyed(dir.str(), "NAVRH.DB");
  db::Table t(dir.str(), "NAVRH.DB");
  t.open();
  std::mt19937 random(11);
  std::vector<std::pair<int, int>> all;
  for (int vazba = 0; vazba < 60; ++vazba)
    for (int id = 0, n = static_cast<int>(random() % 4); id < n; ++id) {
      all.emplace_back(vazba, id);
      appendRow(t, vazba, id, "", 0);
    }
  auto expected = [&](int from, int to) {
    std::vector<std::pair<int, int>> out;
    for (const auto& k : all)
      if (k.first >= from && k.first <= to) out.push_back(k);
    return out;
  };
  std::vector<std::pair<int, int>> ranges;
  for (int v = -2; v < 63; ++v) ranges.emplace_back(v, v);
  for (int v = 62; v >= -2; --v) ranges.emplace_back(v, v + static_cast<int>(random() % 3));
  for (int i = 0; i < 200; ++i) {
    const int from = static_cast<int>(random() % 66) - 3;
    ranges.emplace_back(from, from + static_cast<int>(random() % 5) - 1);
  }
  for (auto [from, to] : ranges) {
    t.setRange({std::int64_t{from}}, {std::int64_t{to}});
    ASSERT_EQ(keys(t), expected(from, to)) << "range " << from << ".." << to;
  }
}

TEST(ParadoxTable, EmptyTableAndExclusiveAccess) {
  dbtest::TempDir dir;
  createKeyed(dir.str(), "SKODY.DB");
  db::Table a(dir.str(), "SKODY.DB");
  a.open();
  for (int i = 0; i < 100; ++i) appendRow(a, 1, i, "", 0);
  // Another process (the command line, reading) is refused while the table is
  // held exclusively here, and admitted while it is shared.
  auto otherProcessReads = [&] {
    std::string cmd = std::string(LESTRA_EXE) + " table dump " + (dir.path() / "SKODY.DB").string() +
                      " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    return WEXITSTATUS(status);
  };
  EXPECT_EQ(otherProcessReads(), 0);
  a.close();
  db::Table b(dir.str(), "SKODY.DB");
  b.setExclusive(true);
  b.open();
  EXPECT_EQ(otherProcessReads(), 1);
  b.emptyTable();
  EXPECT_EQ(b.recordCount(), 0u);
  appendRow(b, 5, 5, "z", 1);
  b.close();
  EXPECT_EQ(fs::file_size(dir.path() / "SKODY.DB"), 2048u + 2048u);  // header and one block
  a.open();
  EXPECT_EQ(keys(a), (std::vector<std::pair<int, int>>{{5, 5}}));
}

// Several views of one table in this process share its rows: each sees the
// others' posts, and the file holds all of them.
TEST(ParadoxTable, ViewsOfOneTableShareTheirRows) {
  dbtest::TempDir dir;
  createKeyed(dir.str(), "NAVRH.DB");
  db::Table kind10(dir.str(), "NAVRH.DB"), kind11(dir.str(), "navrh.db"), all(dir.str(), "NAVRH.DB");
  kind10.open();
  kind11.open();
  all.setReadOnly(true);
  all.open();
  kind10.setRange({std::int64_t{10}}, {std::int64_t{10}});
  kind11.setRange({std::int64_t{11}}, {std::int64_t{11}});
  for (int i = 0; i < 50; ++i) {
    appendRow(kind10, 10, i, "a", 0);
    appendRow(kind11, 11, i, "b", 0);
  }
  EXPECT_EQ(kind10.recordCount(), 50u);
  EXPECT_EQ(kind11.recordCount(), 50u);
  EXPECT_EQ(all.recordCount(), 100u);
  all.last();
  EXPECT_EQ(all.fieldByName("VAZBA").asInteger(), 11);
  // An edit through one view is seen by another on its current row.
  ASSERT_TRUE(all.findKey({std::int64_t{10}, std::int64_t{7}}));
  ASSERT_TRUE(kind10.findKey({std::int64_t{10}, std::int64_t{7}}));
  kind10.edit();
  kind10.fieldByName("PSK").setAsString("nove");
  kind10.post();
  appendRow(kind11, 11, 1000, "c", 0);  // rows before and after move
  EXPECT_EQ(all.fieldByName("PSK").asString(), "nove");
  EXPECT_EQ(all.fieldByName("ID").asInteger(), 7);
  EXPECT_THROW(all.edit(), db::EngineError);  // this view is read-only
  // A primary index rebuilds the file; a table opened afterwards still shares it.
  kind10.addIndex("", "VAZBA;ID", true);
  db::Table late(dir.str(), "Navrh.DB");
  late.open();
  appendRow(late, 12, 1, "d", 0);
  EXPECT_EQ(all.recordCount(), 102u);
  late.close();
  kind10.close();
  kind11.close();
  all.close();
  db::Table check(dir.str(), "NAVRH.DB");
  check.open();
  EXPECT_EQ(check.recordCount(), 102u);
  check.close();
  EXPECT_EQ(keysThroughPxlibIndex(dir.path() / "NAVRH.DB", dir.path() / "NAVRH.PX").size(), 102u);
}

TEST(Connection, StandardDriverPathAndRename) {
  dbtest::TempDir dir;
  fs::create_directory(dir.path() / "Data");
  createKeyed((dir.path() / "Data").string(), "LHC.DB");
  db::Connection c("Ovr98A");
  c.setDriverName("STANDARD");
  c.params().push_back("PATH=" + (dir.path() / "data").string());  // any letter case
  c.connect();
  EXPECT_TRUE(c.connected());
  EXPECT_THROW(c.startTransaction(), db::EngineError);
  db::Table t("Ovr98A", "lhc");  // a bare name is a Paradox table
  t.open();
  appendRow(t, 0, 1, "a", 0);
  c.rename("Ovr98B");
  EXPECT_TRUE(t.active());
  EXPECT_EQ(t.databaseName(), "Ovr98B");
  EXPECT_EQ(t.recordCount(), 1u);
  c.disconnect();
  EXPECT_FALSE(t.active());
  db::Connection bad("X");
  bad.setAliasName("NEZNAMY");
  EXPECT_THROW(bad.connect(), db::EngineError);
}

TEST(Session, PasswordsAndCodePage) {
  db::addTablePassword("jw");
  EXPECT_TRUE(db::hasTablePassword("jw"));
  EXPECT_FALSE(db::hasTablePassword("x"));
  EXPECT_EQ(db::defaultCodePage(), lestra::platform::CodePage::Windows1250);
}
