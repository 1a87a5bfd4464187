// Bad files give an engine error naming the file, never a crash; a writer
// killed in the middle of appending loses nothing it had posted.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <algorithm>
#include <random>

#include "db_test_util.h"
#include "formats/db/table.h"

namespace db = lestra::formats::db;
namespace fs = std::filesystem;

namespace {

std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Reads a shared fixture into memory; every case damages its own copy in the temp directory.
std::string fixture(const std::string& name) {
  return readBytes(fs::path(LESTRA_SHARED_FIXTURES) / "paradox" / name);
}

// Opens the table and reads every field of every row.
void readAll(const fs::path& file) {
  // Read-only so a damaged file is never written back. asString forces each field of each row to
  // be decoded.
  db::Table t;
  t.setTableName(file.string());
  t.setReadOnly(true);
  t.open();
  for (t.first(); !t.eof(); t.next())
    for (std::size_t i = 0; i < t.fieldCount(); ++i) (void)t.field(i).asString();
}

// Little-endian 16-bit store, low byte first; v must fit in 16 bits.
void put16(std::string& s, std::size_t at, unsigned v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}

}  // namespace

TEST(ParadoxRobustness, MalformedFilesGiveAnErrorNamingTheFile) {
  const std::string country = fixture("country.db");
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty file", ""});
  cases.push_back({"cut inside the header", country.substr(0, 100)});
  // The header of country.db fills the first 2048 bytes and its first data block starts there.
  // Cutting at 3000 ends the file inside that block.
  cases.push_back({"cut after the header", country.substr(0, 2048)});
  cases.push_back({"cut inside the block", country.substr(0, 3000)});
  std::string s = country;
  // Rows of country.db are 88 bytes (see the swap test below), so 87 disagrees with the field
  // sizes.
  put16(s, 0x00, 87);  // record size not the sum of the fields
  cases.push_back({"record size", s});
  s = country;
  s[0x78] = 0x30;  // unknown field type
  cases.push_back({"field type", s});
  s = country;
  put16(s, 0x21, 0);
  cases.push_back({"no fields", s});
  s = country;
  put16(s, 0x21, 200);
  cases.push_back({"too many fields for the header", s});
  s = country;
  put16(s, 0x02, 0xF000);
  cases.push_back({"header larger than the file", s});
  s = country;
  s[0x05] = 3;
  cases.push_back({"block size", s});
  s = country;
  // The first two bytes of the block are its next-block number; 1 is its own number.
  put16(s, 2048, 1);  // the block points to itself
  cases.push_back({"block chain loop", s});
  s = country;
  put16(s, 0x0E, 9);
  cases.push_back({"first block outside the file", s});
  s = country;
  // The block's size word holds (records-1)*88. The value 5 is not a whole multiple of 88, so it
  // is rejected as Corrupt.
  put16(s, 2048 + 4, 5);
  cases.push_back({"record count of a block", s});
  std::mt19937 rng(1);
  // Seed 1 makes the 4096 random bytes the same on every run.
  s.assign(4096, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  cases.push_back({"garbage", s});

  dbtest::TempDir dir;
  for (const auto& c : cases) {
    fs::path file = dir.path() / "bad.db";
    writeBytes(file, c.bytes);
    try {
      readAll(file);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const db::EngineError& e) {
      EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << c.what << ": " << e.what();
      EXPECT_EQ(e.code(), db::EngineErrorCode::Corrupt) << c.what << ": " << e.what();
    }
  }
}

TEST(ParadoxRobustness, BrokenMemoFileGivesAnError) {
  dbtest::TempDir dir;
  writeBytes(dir.path() / "biolife.db", fixture("biolife.db"));
  std::string mb = fixture("biolife.mb");
  // Cut at 20000 bytes, so the memo file is truncated.
  writeBytes(dir.path() / "biolife.mb", mb.substr(0, 20000));  // truncated
  EXPECT_THROW(readAll(dir.path() / "biolife.db"), db::EngineError);
  fs::remove(dir.path() / "biolife.mb");
  try {
    readAll(dir.path() / "biolife.db");
    ADD_FAILURE() << "missing memo file not reported";
  } catch (const db::EngineError& e) {
    // The message must mention the memo file by its .MB extension.
    EXPECT_NE(std::string(e.what()).find(".MB"), std::string::npos) << e.what();
  }
}

TEST(ParadoxRobustness, MemoFileThatIsADirectoryIsNamed) {
  dbtest::TempDir dir;
  writeBytes(dir.path() / "biolife.db", fixture("biolife.db"));
  fs::create_directory(dir.path() / "biolife.mb");
  try {
    readAll(dir.path() / "biolife.db");
    ADD_FAILURE() << "a directory read as a memo file";
  } catch (const db::EngineError& e) {
    std::string what = e.what();
    // The path of the directory followed by " is not a regular file".
    EXPECT_NE(what.find((dir.path() / "biolife.mb").string() + " is not a regular file"), std::string::npos) << what;
  }
}

// Random byte changes in real tables: each read either works or reports an
// engine error (the sanitizers catch anything else).
TEST(ParadoxRobustness, RandomlyDamagedTablesNeverCrash) {
  dbtest::TempDir dir;
  std::mt19937 rng(42);
  for (const char* name : {"country.db", "biolife.db", "TypSammlung.DB"}) {
    std::string original = fixture(name);
    std::string stem = fs::path(name).stem().string();
    // Prefers a lowercase .mb fixture, then .MB; an empty string means the table has no memo file.
    std::string memo = fs::exists(fs::path(LESTRA_SHARED_FIXTURES) / "paradox" / (stem + ".mb"))
                           ? fixture(stem + ".mb")
                           : fs::exists(fs::path(LESTRA_SHARED_FIXTURES) / "paradox" / (stem + ".MB"))
                                 ? fixture(stem + ".MB")
                                 : std::string();
    for (int round = 0; round < 150; ++round) {
      std::string bytes = original;
      // Each round makes 1 to 8 byte changes.
      int changes = 1 + static_cast<int>(rng() % 8);
      for (int k = 0; k < changes; ++k) {
        // Odd rounds hit only the first 0x300 bytes (within the header); even rounds hit anywhere
        // in the file.
        std::size_t at = rng() % (round % 2 ? std::min<std::size_t>(bytes.size(), 0x300) : bytes.size());
        bytes[at] = static_cast<char>(rng());
      }
      // Every tenth round also truncates to a random length below the full size.
      if (round % 10 == 0) bytes.resize(rng() % bytes.size());
      fs::path file = dir.path() / name;
      writeBytes(file, bytes);
      if (!memo.empty()) {
        std::string m = memo;
        if (round % 3 == 0)
          for (int k = 0; k < 16; ++k) m[4096 + rng() % (m.size() - 4096)] = static_cast<char>(rng());
        writeBytes(dir.path() / (stem + ".MB"), m);
      }
      // Only EngineError is caught; any other exception escapes and fails the test.
      try {
        readAll(file);
      } catch (const db::EngineError&) {
      }
    }
  }
}

// A keyed table whose rows are not in byte order (another collation wrote it):
// searches still find every key and a duplicate key is still refused.
TEST(ParadoxRobustness, KeyedTableInAnotherOrderIsSearchedCorrectly) {
  dbtest::TempDir dir;
  std::string bytes = fixture("country.db");
  // Rows are 88 bytes, and the first row follows the 6-byte head of the block at 2048.
  const std::size_t rs = 88, first = 2048 + 6;
  std::string row0 = bytes.substr(first, rs);
  // Swaps rows 0 and 5 in place, so the file's row order is no longer key order.
  bytes.replace(first, rs, bytes.substr(first + 5 * rs, rs));  // Argentina <-> Cuba
  bytes.replace(first + 5 * rs, rs, row0);
  writeBytes(dir.path() / "country.db", bytes);
  db::Table t(dir.str(), "country.db");
  t.open();
  std::vector<std::string> names;
  for (t.first(); !t.eof(); t.next()) names.push_back(t.fieldByName("Name").asString());
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  for (const char* name : {"Argentina", "Cuba", "Venezuela", "Bolivia"}) {
    ASSERT_TRUE(t.findKey({std::string(name)})) << name;
    EXPECT_EQ(t.fieldByName("Name").asString(), name);
  }
  t.append();
  t.fieldByName("Name").setAsString("Argentina");
  // The duplicate of an existing key must be refused; cancel then drops the pending append.
  EXPECT_THROW(t.post(), db::EngineError);
  t.cancel();
  t.append();
  t.fieldByName("Name").setAsString("Atlantis");
  t.post();
  // 19 rows: the fixture's 18 plus Atlantis.
  EXPECT_EQ(t.recordCount(), 19u);
  EXPECT_TRUE(t.findKey({std::string("Atlantis")}));
}

namespace {

// Creates an empty table (optionally with an index on ID). A forked child then appends rows
// forever and reports each finished post through a pipe. The parent kills it with SIGKILL after
// 700 reports, then checks that all 700 rows survived intact and that the table still accepts a
// new row.
void killedWriter(const std::string& name, bool keyed) {
  dbtest::TempDir dir;
  {
    db::Table t(dir.str(), name);
    t.addDefinition("ID", db::FieldType::Integer);
    t.addDefinition("TEXT", db::FieldType::String, 40);
    t.addDefinition("VALUE", db::FieldType::Float);
    t.createTable();
    if (keyed) t.addIndex("", "ID", true);
  }
  int fds[2];
  // The child writes each posted index to fds[1]; the parent reads fds[0].
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child leaves the loop only by being killed, or by _exit(2) if a pipe write fails.
  if (child == 0) {
    close(fds[0]);
    db::Table t(dir.str(), name);
    t.open();
    for (int i = 0;; ++i) {
      t.append();
      t.fieldByName("ID").setAsInteger(i);
      t.fieldByName("TEXT").setAsString("řádek " + std::to_string(i));
      t.fieldByName("VALUE").setAsFloat(i * 0.25);
      t.post();
      // The post returned: tell the parent.
      if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(2);
    }
  }
  // Closing the parent's write end makes read return end-of-file if the child dies early, so the
  // loop ends instead of blocking.
  close(fds[1]);
  int last = -1, got = 0;
  while (got < 700 && read(fds[0], &last, sizeof last) == static_cast<ssize_t>(sizeof last)) ++got;
  // Killed right after the 700th report, possibly in the middle of posting row 700.
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(fds[0]);
  // 699 shows all 700 reports (0…699) arrived before the kill.
  ASSERT_EQ(last, 699);
  db::Table t(dir.str(), name);
  t.open();
  // At least 700, since the row being posted at the kill may or may not have been stored.
  ASSERT_GE(t.recordCount(), 700u);
  int expected = 0;
  for (t.first(); !t.eof() && expected < 700; t.next(), ++expected) {
    ASSERT_EQ(t.fieldByName("ID").asInteger(), expected);
    ASSERT_EQ(t.fieldByName("TEXT").asString(), "řádek " + std::to_string(expected));
    ASSERT_EQ(t.fieldByName("VALUE").asFloat(), expected * 0.25);
  }
  // The table stays writable after the crash.
  t.last();
  // One past the last stored ID, which may be 699 or 700.
  int next = static_cast<int>(t.fieldByName("ID").asInteger()) + 1;
  t.append();
  t.fieldByName("ID").setAsInteger(next);
  t.post();
  // Close and reopen so the new row is read back from the file rather than from memory.
  t.close();
  t.open();
  t.last();
  EXPECT_EQ(t.fieldByName("ID").asInteger(), next);
}

}  // namespace

// Both Paradox cases reuse the name APPEND.DB, but each call makes its own temp directory.
TEST(ParadoxRobustness, KilledWriterLosesNoPostedRow) { killedWriter("APPEND.DB", false); }
TEST(ParadoxRobustness, KilledWriterOfKeyedTableLosesNoPostedRow) { killedWriter("APPEND.DB", true); }
// The same crash test run against a .DBF table.
TEST(DbaseRobustness, KilledWriterLosesNoPostedRow) { killedWriter("APPEND.DBF", false); }
