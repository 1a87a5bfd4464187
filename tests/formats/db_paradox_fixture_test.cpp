// Paradox tables written by other programs, read in place.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "db_test_util.h"
#include "formats/db/session.h"
#include "formats/db/table.h"
#include "platform/decimal.h"

namespace db = lestra::formats::db;

namespace {

// Fixture paths are built from the directory named by LESTRA_SHARED_FIXTURES, in its paradox
// subdirectory.
std::string fixture(const std::string& name) {
  return std::string(LESTRA_SHARED_FIXTURES) + "/paradox/" + name;
}

// Opens read-only in the constructor, so the shared fixture files are not written, as the
// read-only test confirms.
struct Opened {
  db::Table table;
  explicit Opened(const std::string& name) {
    table.setTableName(fixture(name));
    table.setReadOnly(true);
    table.open();
  }
};

// Null fields become "<null>", so a whole row compares as one vector and a null is told apart from
// an empty text or a zero.
std::vector<std::string> rowTexts(db::Table& t) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < t.fieldCount(); ++i)
    out.push_back(t.field(i).isNull() ? "<null>" : t.field(i).asString());
  return out;
}

}  // namespace

TEST(ParadoxFixture, CountryKeyedAlphaAndNumber) {
  // Area and Population are compared as text, so the decimal separator is fixed first.
  lestra::platform::setDecimalSeparator('.');
  Opened o("country.db");
  db::Table& t = o.table;
  ASSERT_EQ(t.fieldCount(), 5u);
  const std::vector<std::pair<std::string, db::FieldType>> fields = {
      {"Name", db::FieldType::String},   {"Capital", db::FieldType::String},
      {"Continent", db::FieldType::String}, {"Area", db::FieldType::Float},
      {"Population", db::FieldType::Float}};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(t.field(i).name(), fields[i].first);
    EXPECT_EQ(t.field(i).type(), fields[i].second);
  }
  // fieldByName ignores letter case: "name" finds Name.
  EXPECT_EQ(t.fieldByName("name").size(), 24);
  EXPECT_EQ(t.recordCount(), 18u);
  t.first();
  EXPECT_EQ(rowTexts(t), (std::vector<std::string>{"Argentina", "Buenos Aires", "South America",
                                                   "2777815", "32300003"}));
  t.last();
  EXPECT_EQ(t.fieldByName("Name").asString(), "Venezuela");
  // Population is a Float field, yet asInteger reads it as a whole number.
  EXPECT_EQ(t.fieldByName("Population").asInteger(), 19700000);
  // Keyed on Name: the rows come in key order and a key search finds them.
  std::string previous;
  // previous starts empty, which sorts below every name, so the first row passes and each later
  // one must be strictly greater.
  for (t.first(); !t.eof(); t.next()) {
    EXPECT_LT(previous, t.fieldByName("Name").asString());
    previous = t.fieldByName("Name").asString();
  }
  // With the index name empty, findKey searches on the table's key, Name.
  t.setIndexName("");
  ASSERT_TRUE(t.findKey({std::string("Cuba")}));
  EXPECT_EQ(t.fieldByName("Capital").asString(), "Havana");
  EXPECT_FALSE(t.findKey({std::string("Atlantis")}));
}

TEST(ParadoxFixture, BiolifeMemosAndGraphicsFromTheBlobFile) {
  // With a comma separator, Length_In reads as "19,68503937007874".
  lestra::platform::setDecimalSeparator(',');
  Opened o("biolife.db");
  db::Table& t = o.table;
  EXPECT_EQ(t.recordCount(), 28u);
  EXPECT_EQ(t.fieldByName("Notes").type(), db::FieldType::Memo);
  EXPECT_EQ(t.fieldByName("Graphic").type(), db::FieldType::Graphic);
  t.first();
  EXPECT_EQ(t.fieldByName("Species No").asInteger(), 90020);
  EXPECT_EQ(t.fieldByName("Common_Name").asString(), "Clown Triggerfish");
  EXPECT_EQ(t.fieldByName("Length_In").asString(), "19,68503937007874");
  std::string notes = t.fieldByName("Notes").asString();
  EXPECT_EQ(notes.rfind("Also known as the big spotted triggerfish.", 0), 0u) << notes;
  EXPECT_NE(notes.find("Range is Indo-Pacific and East Africa to Somoa."), std::string::npos);
  int pictures = 0;
  for (t.first(); !t.eof(); t.next()) {
    auto v = t.fieldByName("Graphic").value();
    auto* b = std::get_if<db::Bytes>(&v);
    ASSERT_NE(b, nullptr) << t.fieldByName("Common_Name").asString();
    // Each picture is a Windows bitmap whose own header states its length.
    ASSERT_GE(b->data.size(), 6u);
    EXPECT_EQ(b->data.substr(0, 2), "BM");
    // Bytes 2 to 5 hold the little-endian file length. The top byte is widened to uint32 before
    // the 24-bit shift so a value above 127 does not shift into an int's sign bit.
    std::uint32_t declared = static_cast<unsigned char>(b->data[2]) |
                             (static_cast<unsigned char>(b->data[3]) << 8) |
                             (static_cast<unsigned char>(b->data[4]) << 16) |
                             (static_cast<std::uint32_t>(static_cast<unsigned char>(b->data[5])) << 24);
    EXPECT_EQ(declared, b->data.size());
    ++pictures;
  }
  EXPECT_EQ(pictures, 28);
}

// An empty table still reports its 7 field definitions, stands at both eof and bof, and reads its
// fields as null.
TEST(ParadoxFixture, EmptyTableHasFieldsAndNoRows) {
  Opened o("empty.db");
  db::Table& t = o.table;
  EXPECT_EQ(t.fieldCount(), 7u);
  EXPECT_EQ(t.recordCount(), 0u);
  EXPECT_TRUE(t.eof());
  EXPECT_TRUE(t.bof());
  EXPECT_TRUE(t.fieldByName("ID").isNull());
  EXPECT_EQ(t.fieldByName("ID").type(), db::FieldType::Integer);
  EXPECT_EQ(t.fieldByName("Picture").type(), db::FieldType::Graphic);
}

TEST(ParadoxFixture, EveryFieldTypeWithNullsInCodePage1252) {
  // Decimal values such as "1.34" and "13.123457" are expected with '.'.
  lestra::platform::setDecimalSeparator('.');
  Opened o("TypSammlung.DB");
  db::Table& t = o.table;
  const std::vector<std::pair<std::string, db::FieldType>> fields = {
      {"Alpha", db::FieldType::String},       {"Numerisch", db::FieldType::Float},
      {"Währung", db::FieldType::Currency},   {"Integer kurz", db::FieldType::SmallInt},
      {"Integer lang", db::FieldType::Integer}, {"BCD", db::FieldType::Bcd},
      {"Datum", db::FieldType::Date},         {"Zeit", db::FieldType::Time},
      {"Datum/Zeit", db::FieldType::DateTime}, {"Memo", db::FieldType::Memo},
      {"Logisch", db::FieldType::Boolean},    {"Zähler", db::FieldType::AutoInc},
      {"Binär", db::FieldType::Blob},         {"Bytes", db::FieldType::Bytes}};
  ASSERT_EQ(t.fieldCount(), fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(t.field(i).name(), fields[i].first);
    EXPECT_EQ(t.field(i).type(), fields[i].second) << fields[i].first;
  }
  EXPECT_EQ(t.fieldByName("Alpha").size(), 30);
  EXPECT_EQ(t.fieldByName("Bytes").size(), 255);
  const std::string N = "<null>";
  // Rows are listed in Alpha order, not the order Zähler counted them (1, 3, 5, 4, 2).
  const std::vector<std::vector<std::string>> expected = {
      {"AAA Irgendein Text", "40", "40", "40", "40", "40", "1.1.1970", "00:00:00",
       "1.1.1970 11:00:00", N, N, "1", N, N},
      {"Erste Zeile", "23", N, N, N, N, N, N, N, N, "False", "3", N, N},
      {"Fünfter Datensatz", "1.34", "13.002", N, N, "13.123457", "31.12.-1", "01:10:12",
       "31.12.-1 01:00:00", "Dies ist eine Memo im 'Fünften Datensat'", N, "5", N, N},
      {"Null-Werte", "0", "0", "0", "0", "0", N, N, N, N, N, "4", N, N},
      {"Zweite Zeile", "-40", "-40", "-40", "-40", "-40", "9.9.1999", "11:11:11",
       "10.6.2003 11:11:11", N, "True", "2", N, N},
  };
  ASSERT_EQ(t.recordCount(), expected.size());
  std::size_t row = 0;
  for (t.first(); !t.eof(); t.next(), ++row) EXPECT_EQ(rowTexts(t), expected[row]) << row;
  t.first();
  EXPECT_EQ(t.fieldByName("Datum").asDate(), (db::Date{1970, 1, 1}));
  EXPECT_EQ(t.fieldByName("Zähler").asInteger(), 1);
}

TEST(ParadoxFixture, ReadOnlyOpenRefusesWrites) {
  Opened o("country.db");
  // edit and insert both refuse with EngineError, and insert's code is ReadOnly.
  EXPECT_THROW(o.table.edit(), db::EngineError);
  try {
    o.table.insert();
    FAIL();
  } catch (const db::EngineError& e) {
    EXPECT_EQ(e.code(), db::EngineErrorCode::ReadOnly);
  }
}

// A header that declares no code page is read with the user's code page.
TEST(ParadoxFixture, TableWithoutCodePageUsesTheUsersCodePage) {
  std::string bytes;
  {
    std::ifstream in(fixture("TypSammlung.DB"), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Bytes 0x6A and 0x6B of the header hold the declared code page; zeroing them leaves none
  // declared.
  bytes[0x6A] = bytes[0x6B] = 0;
  dbtest::TempDir dir;
  {
    std::ofstream out(dir.path() / "bezcp.db", std::ios::binary);
    out << bytes;
  }
  // Opens a new table on each call, so the current default code page applies. It collects Alpha
  // from every row plus field 2's name.
  auto firstAlpha = [&] {
    db::Table t(dir.str(), "bezcp.db");
    t.setReadOnly(true);
    t.open();
    std::string names;
    for (t.first(); !t.eof(); t.next()) names += t.fieldByName("Alpha").asString() + "|";
    return names + t.field(2).name();
  };
  EXPECT_EQ(firstAlpha(), "AAA Irgendein Text|Erste Zeile|Fünfter Datensatz|Null-Werte|Zweite Zeile|Währung");
  db::setDefaultCodePage(lestra::platform::CodePage::Cp852);
  // Under Cp852 the same bytes decode differently, so only the non-ASCII letters change.
  EXPECT_EQ(firstAlpha(), "AAA Irgendein Text|Erste Zeile|FŘnfter Datensatz|Null-Werte|Zweite Zeile|Wńhrung");
  // Restores the default code page for later tests.
  db::setDefaultCodePage(lestra::platform::CodePage::Windows1250);
}
