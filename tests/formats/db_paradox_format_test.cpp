// The byte-level Paradox functions on their own: numbers that sort by their
// bytes, headers, block heads, index blocks, and the block chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <random>

#include "db_test_util.h"
#include "formats/db/engine_error.h"
#include "formats/db/paradox_chain.h"
#include "formats/db/paradox_format.h"
#include "formats/db/paradox_table.h"

namespace db = lestra::formats::db;
namespace px = lestra::formats::db::paradox;
namespace fs = std::filesystem;

namespace {

std::vector<unsigned char> fileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

db::FieldDef field(const char* name, db::FieldType type, int size = 0) {
  db::FieldDef d;
  d.name = name;
  d.type = type;
  d.size = size;
  return d;
}

// The header of a new table with an integer key and a text.
std::vector<unsigned char> newTableHeader(const dbtest::TempDir& dir) {
  fs::path file = dir.path() / "T.DB";
  db::createParadoxTable(file, {field("ID", db::FieldType::Integer), field("NAZEV", db::FieldType::String, 20)}, 1);
  return fileBytes(file);
}

}  // namespace

TEST(ParadoxFormat, NumbersSortByTheirBytes) {
  const std::vector<double> doubles = {-1e300, -2.5, -1, -1e-300, 0, 1e-300, 0.5, 1, 3.25, 1e300};
  std::vector<std::array<unsigned char, 8>> encoded;
  for (double d : doubles) {
    std::array<unsigned char, 8> b{};
    px::encodeDouble(b.data(), d);
    EXPECT_EQ(px::decodeDouble(b.data()), d);
    encoded.push_back(b);
  }
  EXPECT_TRUE(std::is_sorted(encoded.begin(), encoded.end()));
  for (int width : {2, 4}) {
    std::int64_t limit = (std::int64_t{1} << (8 * width - 1)) - 1;
    std::vector<std::int64_t> ints = {-limit, -300, -1, 1, 2, 255, 256, limit};
    std::vector<std::array<unsigned char, 4>> bytes;
    for (std::int64_t v : ints) {
      std::array<unsigned char, 4> b{};
      px::encodeInt(b.data(), width, v);
      EXPECT_EQ(px::decodeInt(b.data(), width), v) << width;
      bytes.push_back(b);
    }
    EXPECT_TRUE(std::is_sorted(bytes.begin(), bytes.end())) << width;
  }
  // Negative zero is stored as zero, so a key of 0 has one form.
  std::array<unsigned char, 8> a{}, b{};
  px::encodeDouble(a.data(), 0.0);
  px::encodeDouble(b.data(), -0.0);
  EXPECT_EQ(a, b);
}

TEST(ParadoxFormat, HeaderOfANewTableParses) {
  dbtest::TempDir dir;
  auto bytes = newTableHeader(dir);
  px::Header h = px::parseHeader(bytes, bytes.size(), "T.DB");
  EXPECT_EQ(h.numFields, 2);
  EXPECT_EQ(h.keyFields, 1);
  EXPECT_EQ(h.fileType, px::kIndexedTable);
  EXPECT_EQ(h.codePage, 1250);
  EXPECT_EQ(h.recordSize, 24);
  EXPECT_EQ(h.blockSize(), 2048);
  EXPECT_EQ(h.names, (std::vector<std::string>{"ID", "NAZEV"}));
  ASSERT_EQ(h.fields.size(), 2u);
  EXPECT_EQ(h.fields[1].type, px::kAlpha);
  EXPECT_EQ(h.fields[1].offset, 4);
  // The table name is where the header keeps it.
  std::size_t at = px::tableNameOffset(h.versionId, h.numFields);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + at)), "T.DB");
  // No byte is left to chance: the referential-integrity byte of the table
  // and of its primary index is zero (a new table has none).
  EXPECT_EQ(bytes[0x55], 0);
  EXPECT_EQ(fileBytes(dir.path() / "T.PX").at(0x55), 0);
}

TEST(ParadoxFormat, MalformedHeadersAreCorrupt) {
  dbtest::TempDir dir;
  const auto good = newTableHeader(dir);
  struct Case {
    const char* what;
    std::size_t at;
    unsigned char value;
    std::size_t keep;  // bytes kept of the file (0: all)
  };
  const Case cases[] = {
      {"short file", 0, 0, 0x40},        {"file type", 0x04, 9, 0},
      {"block size", 0x05, 3, 0},        {"version", 0x39, 2, 0},
      {"field count", 0x21, 0, 0},       {"key fields", 0x23, 5, 0},
      {"header size", 0x03, 0xF0, 0},    {"field type", 0x78, 0x30, 0},
      {"field size", 0x79, 0, 0},        {"record size", 0x00, 25, 0},
      {"block count", 0x0C, 9, 0},
  };
  for (const auto& c : cases) {
    auto bytes = good;
    bytes[c.at] = c.value;
    if (c.keep) bytes.resize(c.keep);
    try {
      px::parseHeader(bytes, bytes.size(), "T.DB");
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const db::EngineError& e) {
      EXPECT_EQ(e.code(), db::EngineErrorCode::Corrupt) << c.what;
      EXPECT_NE(std::string(e.what()).find("T.DB"), std::string::npos) << c.what << ": " << e.what();
    }
  }
  // Field names that run past the header.
  auto bytes = good;
  px::Header h = px::parseHeader(bytes, bytes.size(), "T.DB");
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(px::tableNameOffset(h.versionId, 2)), bytes.end(), 'x');
  EXPECT_THROW(px::parseHeader(bytes, bytes.size(), "T.DB"), db::EngineError);
}

TEST(ParadoxFormat, BlockHeadsRoundTripAndBadCountsAreCaught) {
  unsigned char p[6];
  px::encodeBlockHead(p, {7, 3, 5}, 24);
  px::BlockHead h = px::decodeBlockHead(p, 24, 85, 2, "T.DB");
  EXPECT_EQ(h.next, 7);
  EXPECT_EQ(h.prev, 3);
  EXPECT_EQ(h.count, 5);
  px::encodeBlockHead(p, {0, 0, 0}, 24);  // an empty block: size -24
  EXPECT_EQ(px::decodeBlockHead(p, 24, 85, 2, "T.DB").count, 0);
  px::putLe16(p + 4, 85 * 24);  // beyond the block: no valid records
  EXPECT_EQ(px::decodeBlockHead(p, 24, 85, 2, "T.DB").count, 0);
  px::putLe16(p + 4, 30);  // not a whole number of records
  EXPECT_THROW(px::decodeBlockHead(p, 24, 85, 2, "T.DB"), db::EngineError);
}

TEST(ParadoxFormat, IndexBlockHoldsKeysChildrenAndCounts) {
  std::vector<unsigned char> block(64, 0xEE);
  std::vector<px::IndexEntry> entries = {{"ab", 4, 10}, {"cd", 9, 3}};
  px::encodeIndexBlock(block, 2, 3, entries, 2);
  EXPECT_EQ(px::le16(block.data()), 3);      // next index block
  EXPECT_EQ(px::le16(block.data() + 2), 1);  // previous
  EXPECT_EQ(px::le16(block.data() + 4), 8);  // (entries - 1) * entry size
  const unsigned char* e = block.data() + 6 + 8;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(e), 2), "cd");
  EXPECT_EQ(px::decodeInt(e + 2, 2), 9);
  EXPECT_EQ(px::decodeInt(e + 4, 2), 3);
  EXPECT_EQ(block[6 + 16], 0);  // the rest is cleared
  px::encodeIndexBlock(block, 3, 3, entries, 2);
  EXPECT_EQ(px::le16(block.data()), 0);  // the last block links to none
}

TEST(ParadoxFormat, FieldsDecodeWhatTheyEncode) {
  const lestra::platform::Codec cp = lestra::platform::CodePage::Windows1250;
  struct Case {
    unsigned char type;
    int size;
    db::Value value;
  };
  const Case cases[] = {
      {px::kAlpha, 10, std::string("Žluťoučký")},
      {px::kShort, 2, std::int64_t{-7}},
      {px::kLong, 4, std::int64_t{123456}},
      {px::kNumber, 8, -2.75},
      {px::kDate, 4, db::Date{2026, 12, 13}},
      {px::kTime, 4, db::TimeOfDay{3723000}},
      {px::kLogical, 1, false},
      {px::kMemoBlob, 20, std::string("krátká")},
      {px::kBytes, 3, db::Bytes{std::string("a\0b", 3)}},
  };
  for (const auto& c : cases) {
    px::RawField f{c.type, c.size, px::storageLength(c.type, c.size), 0};
    std::vector<unsigned char> buf(static_cast<std::size_t>(f.length));
    px::encodeField(f, c.value, buf.data(), cp, "T.DB", "F");
    db::Value back;
    ASSERT_TRUE(px::decodeField(f, buf.data(), cp, "T.DB", 0, "F", back)) << int(c.type);
    EXPECT_EQ(back, c.value) << int(c.type);
  }
  // A blob longer than the record's leader is refused, naming the field.
  px::RawField memo{px::kMemoBlob, 12, 12, 0};
  std::vector<unsigned char> buf(12);
  try {
    px::encodeField(memo, std::string("three words here"), buf.data(), cp, "T.DB", "POZN");
    ADD_FAILURE() << "long memo accepted";
  } catch (const db::EngineError& e) {
    EXPECT_NE(std::string(e.what()).find("POZN"), std::string::npos) << e.what();
  }
}

// The chain against a plain list of (block, count) under random edits.
TEST(ParadoxBlockChain, AgreesWithAPlainListUnderRandomEdits) {
  px::BlockChain chain;
  // The model: blocks in chain order with the ids of their rows.
  struct Blk {
    int b;
    std::vector<std::uint64_t> ids;
  };
  std::vector<Blk> model;
  std::mt19937 rng(5);
  int nextBlock = 1;
  std::uint64_t nextId = 1;
  auto used = [&](int b) {
    return std::any_of(model.begin(), model.end(), [&](const Blk& m) { return m.b == b; });
  };
  // Mostly the block after the neighbour's number, so runs form and break.
  auto freshBlock = [&](int after) {
    if (after && after < 65535 && !used(after + 1) && rng() % 4 != 0) {
      nextBlock = std::max(nextBlock, after + 2);
      return after + 1;
    }
    while (used(nextBlock)) ++nextBlock;
    return nextBlock++;
  };
  auto check = [&] {
    std::size_t rows = 0;
    for (std::size_t i = 0; i < model.size(); ++i) {
      const auto& [b, ids] = model[i];
      ASSERT_TRUE(chain.contains(b)) << b;
      ASSERT_EQ(chain.count(b), static_cast<int>(ids.size())) << b;
      ASSERT_EQ(chain.rowsBefore(b), rows) << b;
      ASSERT_EQ(chain.prev(b), i == 0 ? 0 : model[i - 1].b) << b;
      ASSERT_EQ(chain.next(b), i + 1 == model.size() ? 0 : model[i + 1].b) << b;
      for (std::size_t s = 0; s < ids.size(); ++s) {
        auto at = chain.find(rows + s);
        ASSERT_EQ(at.block, b);
        ASSERT_EQ(at.first, rows);
        ASSERT_EQ(chain.idAt(b, static_cast<int>(s)), ids[s]) << b << " " << s;
        ASSERT_EQ(chain.slotOf(b, ids[s]), static_cast<int>(s));
        ASSERT_EQ(chain.rowOfId(ids[s]), rows + s);
      }
      rows += ids.size();
    }
    ASSERT_EQ(chain.rowCount(), rows);
    ASSERT_EQ(chain.blockCount(), model.size());
    ASSERT_EQ(chain.first(), model.empty() ? 0 : model.front().b);
    ASSERT_EQ(chain.last(), model.empty() ? 0 : model.back().b);
    ASSERT_FALSE(chain.rowOfId(nextId).has_value());
    ASSERT_LE(chain.runCount(), model.size());
  };
  for (int step = 0; step < 1500; ++step) {
    unsigned op = rng() % 12;
    if (model.empty() || op < 3) {
      std::size_t at = model.empty() ? 0 : rng() % (model.size() + 1);
      int after = at == 0 ? 0 : model[at - 1].b;
      int count = static_cast<int>(rng() % 4);
      int b = freshBlock(after);
      chain.insertAfter(after, b, count, nextId);
      Blk blk{b, {}};
      for (int k = 0; k < count; ++k) blk.ids.push_back(nextId++);
      model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), blk);
    } else if (op < 4) {
      std::size_t at = rng() % model.size();
      chain.erase(model[at].b);
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
    } else if (op < 8) {
      // A row put at the end (next id), at the front, or in between.
      auto& [b, ids] = model[rng() % model.size()];
      int slot = rng() % 2 ? static_cast<int>(ids.size()) : static_cast<int>(rng() % (ids.size() + 1));
      // Now and then an id far from the others (a row that moved here).
      if (rng() % 16 == 0) nextId += 70000;
      std::uint64_t id = nextId++;
      chain.insertRow(b, slot, id);
      ids.insert(ids.begin() + slot, id);
    } else if (op < 10) {
      auto& [b, ids] = model[rng() % model.size()];
      if (ids.size() < 2) continue;
      int slot = static_cast<int>(rng() % ids.size());
      chain.eraseRow(b, slot);
      ids.erase(ids.begin() + slot);
    } else if (op < 11) {
      std::size_t at = rng() % model.size();
      auto& ids = model[at].ids;
      int from = static_cast<int>(rng() % (ids.size() + 1));
      int b = model[at].b;
      int to = freshBlock(b);
      chain.splitInto(b, from, to);
      Blk moved{to, std::vector<std::uint64_t>(ids.begin() + from, ids.end())};
      model[at].ids.resize(static_cast<std::size_t>(from));
      model.insert(model.begin() + static_cast<std::ptrdiff_t>(at) + 1, moved);
    } else {
      auto& m = model[rng() % model.size()];
      int to = freshBlock(0);
      chain.renumber(m.b, to);
      m.b = to;
    }
    check();
    if (HasFatalFailure()) return;
  }
  // The last block whose first key is below a bound, with keys = positions.
  std::vector<int> order;
  for (const auto& m : model) order.push_back(m.b);
  for (std::size_t k = 0; k <= order.size(); ++k) {
    auto pos = [&](int b) { return std::find(order.begin(), order.end(), b) - order.begin(); };
    int found = chain.lastWhere([&](int b) { return static_cast<std::size_t>(pos(b)) < k; });
    EXPECT_EQ(found, k == 0 ? 0 : order[k - 1]) << k;
  }
}

// A table written by appending is one run however many blocks it has; blocks
// out of file order, a split block and rows put in between are runs of their
// own, and the chain joins them again once they fit.
TEST(ParadoxBlockChain, KeepsAppendedBlocksAsOneRun) {
  px::BlockChain chain;
  std::uint64_t id = 1;
  for (int b = 1; b <= 5000; ++b) {
    chain.insertAfter(b - 1, b, 0, 0);
    for (int s = 0; s < 20; ++s) chain.insertRow(b, s, id++);
  }
  EXPECT_EQ(chain.runCount(), 1u);
  EXPECT_EQ(chain.rowCount(), 100000u);
  EXPECT_EQ(chain.find(54321).block, 2717);
  EXPECT_EQ(chain.idAt(2717, 1), 54322u);
  EXPECT_EQ(chain.rowOfId(54322), 54321u);
  // A block out of file order in the middle: three runs, and one again once
  // it is gone.
  chain.insertAfter(100, 6000, 20, id);
  EXPECT_EQ(chain.runCount(), 3u);
  EXPECT_EQ(chain.next(100), 6000);
  EXPECT_EQ(chain.next(6000), 101);
  EXPECT_EQ(chain.rowsBefore(101), 2020u);
  chain.erase(6000);
  EXPECT_EQ(chain.runCount(), 1u);
  // A row taken out and put back with another id keeps that block apart.
  chain.eraseRow(300, 5);
  chain.insertRow(300, 5, 999999);
  EXPECT_EQ(chain.runCount(), 3u);
  EXPECT_EQ(chain.idAt(300, 5), 999999u);
  EXPECT_EQ(chain.idAt(300, 6), 5987u);
  EXPECT_EQ(chain.rowOfId(999999), 5985u);
  // A split block: its halves stand apart.
  chain.splitInto(4000, 10, 5001);
  EXPECT_EQ(chain.next(4000), 5001);
  EXPECT_EQ(chain.count(4000), 10);
  EXPECT_EQ(chain.idAt(5001, 0), 79991u);
  EXPECT_EQ(chain.rowCount(), 100000u);
  EXPECT_LE(chain.runCount(), 7u);
}

// Blocks whose rows were put in between (ids out of order) are kept as a few
// runs with their ids listed in two bytes each, not a run of their own each.
TEST(ParadoxBlockChain, BlocksOfRowsPutInBetweenShareRuns) {
  px::BlockChain chain;
  std::uint64_t id = 1;
  for (int b = 1; b <= 2000; ++b) {
    chain.insertAfter(b - 1, b, 0, 0);
    for (int s = 0; s < 20; ++s) chain.insertRow(b, s % 3 == 2 ? s - 1 : s, id++);
  }
  EXPECT_LE(chain.runCount(), 2 * 2000u * 20 / px::BlockChain::kListedRows);
  // The first rows of block 701 (rows 14000 on).
  const std::uint64_t want[] = {14001, 14003, 14002, 14004, 14006, 14005};
  for (int s = 0; s < 6; ++s) {
    EXPECT_EQ(chain.idAt(701, s), want[s]) << s;
    EXPECT_EQ(chain.rowOfId(want[s]), 14000u + static_cast<std::size_t>(s));
  }
  // A block split in the middle of such a run keeps every id.
  chain.splitInto(1000, 10, 3000);
  EXPECT_EQ(chain.next(1000), 3000);
  EXPECT_EQ(chain.idAt(3000, 0), 19992u);
  EXPECT_EQ(chain.rowOfId(19992), 19990u);
  EXPECT_EQ(chain.rowOfId(19991), 19991u);
  EXPECT_EQ(chain.rowCount(), 40000u);
}
