// dBASE tables through shapelib: write, read back, code pages, bad files.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "db_test_util.h"
#include "formats/db/session.h"
#include "formats/db/table.h"
#include "platform/decimal.h"

namespace db = lestra::formats::db;
namespace fs = std::filesystem;

namespace {

// Truncates, so each write replaces the whole file.
void writeBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A one-field table (C, width 10) holding the given raw texts.
std::string handmadeDbf(unsigned char ldid, const std::vector<std::string>& rows) {
  // dBASE header offsets: 0 version, 4 record count (only its low byte set, so at most 255 rows),
  // 8 header length, 10 record length, 29 language driver id; multi-byte values are little-endian.
  std::string h(32, '\0');
  h[0] = 0x03;
  h[4] = static_cast<char>(rows.size());
  h[8] = 65;  // header length: 32 + 32 + 1
  h[10] = 11;  // record length: flag + 10
  h[29] = static_cast<char>(ldid);
  // Field descriptor: name from byte 0, type at byte 11, width at byte 16.
  std::string f(32, '\0');
  std::memcpy(f.data(), "NAZEV", 5);
  f[11] = 'C';
  f[16] = 10;
  // 0x0D ends the descriptors. Each record starts with a blank deletion flag and is padded to 11
  // bytes, and 0x1A ends the file.
  std::string out = h + f + "\x0D";
  for (const auto& r : rows) {
    std::string rec = " " + r;
    rec.resize(11, ' ');
    out += rec;
  }
  return out + "\x1A";
}

std::string firstName(const fs::path& file) {
  db::Table t;
  t.setTableName(file.string());
  t.setReadOnly(true);
  t.open();
  return t.fieldByName("nazev").asString();
}

}  // namespace

TEST(DbaseTable, CreateWriteReadEditDelete) {
  // A comma separator lets "12,5" be stored and read back as written; the separator is reset to
  // '.' at the end.
  lestra::platform::setDecimalSeparator(',');
  dbtest::TempDir dir;
  db::Table t(dir.str(), "P0110.DBF");
  t.addDefinition("ODD", db::FieldType::Integer);
  t.addDefinition("PSK", db::FieldType::String, 6);
  t.addDefinition("PLOCHA", db::FieldType::Float);
  t.addDefinition("PLATNY", db::FieldType::Boolean);
  t.addDefinition("DATUM", db::FieldType::Date);
  t.createTable();
  t.open();
  for (int i = 1; i <= 3; ++i) {
    t.append();
    t.fieldByName("ODD").setAsInteger(100 + i);
    t.fieldByName("PSK").setAsString("1a" + std::to_string(i) + "č");
    t.fieldByName("PLOCHA").setAsString("12,5");
    t.fieldByName("PLATNY").setAsBoolean(i != 2);
    t.fieldByName("DATUM").setAsString("31.12.2025");
    t.post();
  }
  t.append();
  t.post();  // a row of empty values
  t.first();
  t.next();
  t.edit();
  t.fieldByName("PSK").setAsString("změna");
  t.post();
  t.first();
  // After the second row (102) is edited and the first (101) deleted, the reopened table holds
  // 102, 103 and the empty row: count 3.
  t.remove();
  t.close();
  t.open();
  ASSERT_EQ(t.recordCount(), 3u);
  t.first();
  EXPECT_EQ(t.fieldByName("ODD").asInteger(), 102);
  EXPECT_EQ(t.fieldByName("PSK").asString(), "změna");
  EXPECT_EQ(t.fieldByName("PLOCHA").asString(), "12,5");
  EXPECT_FALSE(t.fieldByName("PLATNY").asBoolean());
  EXPECT_EQ(t.fieldByName("DATUM").asDate(), (db::Date{2025, 12, 31}));
  EXPECT_EQ(t.fieldByName("PSK").size(), 6);
  t.next();
  EXPECT_EQ(t.fieldByName("PSK").asString(), "1a3č");
  t.next();
  for (std::size_t i = 0; i < t.fieldCount(); ++i) EXPECT_TRUE(t.field(i).isNull()) << i;
  t.emptyTable();
  EXPECT_EQ(t.recordCount(), 0u);
  lestra::platform::setDecimalSeparator('.');
}

// Code page sources in order: a.dbf has only a language driver byte, b.dbf none but a .cpg file,
// and c and d neither, so they use whatever setDefaultCodePage last set.
TEST(DbaseTable, CodePageFromCpgFileElseLanguageDriverElseUser) {
  dbtest::TempDir dir;
  const std::string cp852 = "\xA6lu\x9Cou\xE7";   // "Žluťouš" in code page 852
  const std::string cp1250 = "\x8Elu\x9Dou\x9A";  // the same in Windows-1250
  writeBytes(dir.path() / "a.dbf", handmadeDbf(0x64, {cp852}));
  EXPECT_EQ(firstName(dir.path() / "a.dbf"), "Žluťouš");
  writeBytes(dir.path() / "b.dbf", handmadeDbf(0x00, {cp852}));
  writeBytes(dir.path() / "b.cpg", "852\n");
  EXPECT_EQ(firstName(dir.path() / "b.dbf"), "Žluťouš");
  writeBytes(dir.path() / "c.dbf", handmadeDbf(0x00, {cp1250}));
  EXPECT_EQ(firstName(dir.path() / "c.dbf"), "Žluťouš");  // the user's default, 1250
  db::setDefaultCodePage(lestra::platform::CodePage::Cp852);
  writeBytes(dir.path() / "d.dbf", handmadeDbf(0x00, {cp852}));
  EXPECT_EQ(firstName(dir.path() / "d.dbf"), "Žluťouš");
  // Restores the default so later tests read with Windows-1250.
  db::setDefaultCodePage(lestra::platform::CodePage::Windows1250);
}

TEST(DbaseTable, MalformedFilesGiveAnErrorNamingTheFile) {
  dbtest::TempDir dir;
  std::string good = handmadeDbf(0, {"abc", "def"});
  // Each case damages one spot: a header length far past the file, a record length of 5 below flag
  // plus width (11), a zero field width, and 0x40 in the third count byte claiming 4,194,306
  // records.
  std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"cut header", good.substr(0, 20)},
      {"cut records", good.substr(0, 70)},
      {"header length", [&] { std::string s = good; s[8] = static_cast<char>(0xFF); s[9] = 0x7F; return s; }()},
      {"record length", [&] { std::string s = good; s[10] = 5; return s; }()},
      {"field width", [&] { std::string s = good; s[32 + 16] = 0; return s; }()},
      {"record count", [&] { std::string s = good; s[6] = 0x40; return s; }()},
  };
  for (const auto& [what, bytes] : cases) {
    fs::path file = dir.path() / "bad.dbf";
    writeBytes(file, bytes);
    try {
      firstName(file);
      ADD_FAILURE() << what;
    } catch (const db::EngineError& e) {
      // Only the presence of the path in the message is checked, not its wording.
      EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << what << ": " << e.what();
    }
  }
}
