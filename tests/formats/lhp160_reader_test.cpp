// The LHP 160 record reader: the field layout, short and odd lines, code
// pages, the dBASE form, the companion description file and bad files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/lhp160/record_layout.h"
#include "formats/lhp160/registration.h"
#include "formats/lhp160/univ_stare_lhp.h"
#include "lhp160_test_support.h"
#include "platform/scripted_port.h"
#include "platform/temp_dir.h"

namespace lestra::formats::lhp160 {
namespace {

using platform::ScopedUi;
using platform::ScriptedPort;
using test::Veta;

namespace fs = std::filesystem;

// Fixture shared by the reader tests: SetUp registers the LHP 160 classes before each test, the
// reader's messages are checked through port.messages(), and dir holds each test's files. port is
// declared before scoped because scoped is initialised from it and members are built in
// declaration order.
class Lhp160Reader : public ::testing::Test {
 protected:
  void SetUp() override { RegisterLhp160Classes(); }
  ScriptedPort port;
  ScopedUi scoped{port};
  lestra::test::TempDir dir;

  // Writes the lines as SouborVet makes them (Windows-1250, each ended by CR LF) to dir/name and
  // returns that path.
  fs::path Records(const std::string& name, const std::vector<Veta>& vety) {
    fs::path f = dir / name;
    test::Zapis(f, test::SouborVet(vety));
    return f;
  }
};

// Field, first column (from 1) and width, as the record layout lists them.
struct Column {
  // Field number, counted from 1.
  int field;
  // First column of the field, counted from 1; recordLayout counts from 0.
  int from;
  int width;
};
// Each entry starts where the one before ends: field 15 takes columns 29 to 33, so field 16 starts
// at 34. Field 65 is column 160 alone, so the 65 fields cover the 160 columns with no gap.
const Column kColumns[] = {
    {1, 1, 5},     {2, 6, 1},     {3, 7, 2},     {4, 9, 2},     {5, 11, 1},    {6, 12, 2},
    {7, 14, 3},    {8, 17, 1},    {9, 18, 2},    {10, 20, 3},   {11, 23, 2},   {12, 25, 2},
    {13, 27, 1},   {14, 28, 1},   {15, 29, 5},   {16, 34, 3},   {17, 37, 4},   {18, 41, 3},
    {19, 44, 3},   {20, 47, 5},   {21, 52, 3},   {22, 55, 2},   {23, 57, 3},   {24, 60, 3},
    {25, 63, 4},   {26, 67, 2},   {27, 69, 2},   {28, 71, 2},   {29, 73, 1},   {30, 74, 4},
    {31, 78, 3},   {32, 81, 5},   {33, 86, 2},   {34, 88, 2},   {35, 90, 2},   {36, 92, 2},
    {37, 94, 1},   {38, 95, 2},   {39, 97, 4},   {40, 101, 5},  {41, 106, 3},  {42, 109, 4},
    {43, 113, 2},  {44, 115, 4},  {45, 119, 2},  {46, 121, 1},  {47, 122, 4},  {48, 126, 2},
    {49, 128, 1},  {50, 129, 4},  {51, 133, 2},  {52, 135, 1},  {53, 136, 4},  {54, 140, 2},
    {55, 142, 1},  {56, 143, 4},  {57, 147, 2},  {58, 149, 2},  {59, 151, 1},  {60, 152, 2},
    {61, 154, 1},  {62, 155, 1},  {63, 156, 2},  {64, 158, 2},  {65, 160, 1},
};

// A line whose every column holds a character of its own, so a field read one
// column off or one too wide shows.
std::string DistinctLine() {
  // The alphabet holds 88 characters, so column 89 repeats column 1. Neighbouring columns still
  // always differ, and that is what exposes a shift of one column.
  const std::string alphabet =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz!#$%&()*+-/:;<=>?@[]^_{}~|";
  std::string line;
  // Column i+1 (i from 0) gets alphabet[i % 88].
  for (int i = 0; i < 160; ++i) line += alphabet[static_cast<std::size_t>(i) % alphabet.size()];
  return line;
}

TEST_F(Lhp160Reader, EachFieldIsItsColumns) {
  const std::string line = DistinctLine();
  fs::path f = dir / "UNIT.01v";
  test::Zapis(f, line + "\r\n");
  TUnivStareLHP reader;
  reader.SetFileName(f.string());
  ASSERT_TRUE(reader.Open());
  // Guards the loop below, so that it covers every one of the kFieldCount fields.
  ASSERT_EQ(std::size(kColumns), static_cast<std::size_t>(kFieldCount));
  for (const Column& c : kColumns) {
    SCOPED_TRACE(fieldName(c.field));
    // For example, field 7 (from 14, width 3) must read line.substr(13, 3).
    EXPECT_EQ(reader.Field(c.field), line.substr(static_cast<std::size_t>(c.from - 1), static_cast<std::size_t>(c.width)));
    const FieldSpan& span = recordLayout()[static_cast<std::size_t>(c.field - 1)];
    EXPECT_EQ(span.start, static_cast<std::size_t>(c.from - 1));
    EXPECT_EQ(span.length, static_cast<std::size_t>(c.width));
    // The published property gives the same; writing it changes nothing.
    EXPECT_EQ(reader.GetPropertyText(fieldName(c.field)), reader.Field(c.field));
    // The reader exposes fields read-only: after writing "x", the property must still give the
    // file's value.
    reader.SetPropertyText(fieldName(c.field), "x");
    EXPECT_EQ(reader.GetPropertyText(fieldName(c.field)), reader.Field(c.field));
  }
  // A well-formed file gives no message.
  EXPECT_TRUE(port.messages().empty());
}

TEST_F(Lhp160Reader, ShortLineLeavesTheMissingFieldsEmpty) {
  const std::string line = DistinctLine();
  struct Case {
    std::size_t length;  // of the line
    int lastFull;        // last field read whole
    int cut;             // field cut by the end of the line (0: none)
  };
  // Worked cases. Length 35 leaves fields 1 to 15 whole (field 15 ends at column 33), and field 16
  // (0-based start 33, width 3) is cut to 35 - 33 = 2 characters. Length 36 ends exactly at the
  // end of field 16. Length 1 cuts field 1 to one character. Length 159 leaves only field 65,
  // column 160, missing.
  for (const Case& c : {Case{35, 15, 16}, Case{36, 16, 0}, Case{0, 0, 0}, Case{1, 0, 1}, Case{159, 64, 0}}) {
    SCOPED_TRACE(c.length);
    fs::path f = dir / "SHORT.01v";
    // A line that is empty is no record: a first full line keeps the file from being empty.
    test::Zapis(f, line.substr(0, c.length) + "\r\n" + line + "\r\n");
    TUnivStareLHP reader;
    reader.SetFileName(f.string());
    ASSERT_TRUE(reader.Open());
    // The empty first line is skipped, so the reader stands on the full second line.
    if (c.length == 0) {
      EXPECT_EQ(reader.Field(65), line.substr(159));  // the empty line was passed over
      continue;
    }
    for (int i = 1; i <= kFieldCount; ++i) {
      const FieldSpan& s = recordLayout()[static_cast<std::size_t>(i - 1)];
      // After Open the reader stands on the first record, the short line, so these checks are made
      // against it.
      if (i <= c.lastFull)
        EXPECT_EQ(reader.Field(i), line.substr(s.start, s.length)) << i;
      else if (i == c.cut)
        EXPECT_EQ(reader.Field(i), line.substr(s.start, c.length - s.start)) << i;
      else
        EXPECT_EQ(reader.Field(i), "") << i;
    }
  }
}

TEST_F(Lhp160Reader, StepsThroughLinesOfAnyEndAndStopsAtTheEndMark) {
  // ZakladniVeta puts 5 right-aligned into field 7, which is 3 wide, so it reads "  5".
  Veta a = test::ZakladniVeta(), b = test::ZakladniVeta(), c = test::ZakladniVeta();
  b.Num(7, 6);
  c.Num(7, 7);
  fs::path f = dir / "ENDS.01v";
  // CR LF, a blank line, a bare LF, the DOS end mark and a line after it.
  test::Zapis(f, a.Radek() + "\r\n   \r\n" + b.Radek() + "\n" + c.Radek() + "\r\n\x1A" + a.Radek());
  TUnivStareLHP reader;
  reader.SetFileName(f.string());
  ASSERT_TRUE(reader.Open());
  std::vector<std::pair<std::string, std::size_t>> seen;
  for (; !reader.Eof(); reader.Next()) seen.emplace_back(reader.Field(7), reader.LineNumber());
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::size_t>>{{"  5", 1}, {"  6", 3}, {"  7", 4}}));
  // At the end Field gives "" instead of the last record's value.
  EXPECT_EQ(reader.Field(7), "");
  reader.Next();  // past the end: nothing happens
  EXPECT_TRUE(reader.Eof());
  // First rewinds to the first record, back through the end state.
  reader.First();
  EXPECT_FALSE(reader.Eof());
  EXPECT_EQ(reader.Field(7), "  5");
  EXPECT_EQ(reader.LineNumber(), 1u);
}

// Lines are read in blocks: many lines, lines across block ends, a last line
// without its line end.
TEST_F(Lhp160Reader, LongFileReadsEveryLineWhole) {
  std::string bytes;
  const int n = 2000;
  for (int i = 0; i < n; ++i) {
    Veta v = test::ZakladniVeta();
    // Field 32 is 5 wide, so every i up to 1999 fits. Each line's own number lets a dropped,
    // doubled or merged line show.
    v.Num(7, i % 1000).Num(32, i);
    // Every third line ends with a bare LF and the rest with CR LF, so line starts fall at uneven
    // offsets.
    bytes += v.Radek() + (i % 3 == 0 ? "\n" : "\r\n");
  }
  // The last line, i = 1999, has 1999 % 3 = 1, so it ended with CR LF; the two pop_backs remove
  // both bytes.
  bytes.pop_back();  // no line end after the last line
  bytes.pop_back();
  fs::path f = dir / "DLOUHY.01v";
  test::Zapis(f, bytes);
  TUnivStareLHP reader;
  reader.SetFileName(f.string());
  ASSERT_TRUE(reader.Open());
  int i = 0;
  for (; !reader.Eof(); reader.Next(), ++i) {
    // The expected text is built the same way, e.g. i = 7 gives "    7".
    ASSERT_EQ(reader.Field(32), Veta().Num(32, i).Pole(32)) << i;
    // Field 65 is column 160 and blank in ZakladniVeta; a line read short would give "" here.
    ASSERT_EQ(reader.Field(65), " ") << i;
  }
  // All 2000 lines were read, none lost or added at a block end.
  EXPECT_EQ(i, n);
}

TEST_F(Lhp160Reader, TextsAreWindows1250UnlessAnotherPageIsChosen) {
  Veta v = test::ZakladniVeta();
  // Text pads by UTF-8 characters: "Žďár" has 4 characters in the 5-wide field 1, which gives
  // "Žďár ".
  v.Text(1, "Žďár").Text(23, "ŠÍŘ");
  fs::path f1250 = dir / "CZ.01v";
  // The default page, Windows-1250, stores one byte per character, so the file keeps the
  // 160-column layout.
  test::Zapis(f1250, test::SouborVet({v}));
  fs::path f852 = dir / "CZ852.01v";
  // The same record written in code page 852; only a reader given that codec decodes it right.
  test::Zapis(f852, test::SouborVet({v}, platform::CodePage::Cp852));

  TUnivStareLHP reader;
  reader.SetFileName(f1250.string());
  ASSERT_TRUE(reader.Open());
  EXPECT_EQ(reader.Field(1), "Žďár ");
  EXPECT_EQ(reader.Field(23), "ŠÍŘ");
  // Field 24 (columns 60 to 62) must still read " 70". Columns are counted in file bytes, so
  // multi-byte UTF-8 in the fields before it must not shift it.
  EXPECT_EQ(reader.Field(24), " 70");  // the columns after the accented ones hold
  EXPECT_EQ(reader.Field(65), " ");

  TUnivStareLHP other;
  other.SetFileName(f852.string());
  // The codec is set before Open, which reads the first record.
  other.SetCodec(platform::Codec(platform::CodePage::Cp852));
  ASSERT_TRUE(other.Open());
  EXPECT_EQ(other.Field(1), "Žďár ");
  EXPECT_EQ(other.Field(23), "ŠÍŘ");
}

TEST_F(Lhp160Reader, DbaseFormGivesTheSameValues) {
  Veta a = test::ZakladniVeta(), b = test::ZakladniVeta();
  a.Text(1, "Žďár");
  // b differs from a in compartment (field 7) and sub-compartment (field 8), so the rows can be
  // told apart.
  b.Num(7, 6).Text(8, "b");
  std::vector<Veta> vety = {a, b};
  fs::path text = Records("UNIT.01v", vety);
  fs::path dbf = dir / "UNIT.DBF";
  // Writes the same records as a table with columns D1 to D65.
  test::ZapisDbf(dbf, vety);

  TUnivStareLHP t, d;
  t.SetFileName(text.string());
  d.SetFileName(dbf.string());
  ASSERT_TRUE(t.Open());
  ASSERT_TRUE(d.Open());
  EXPECT_FALSE(t.IsTable());
  EXPECT_TRUE(d.IsTable());
  // Values are compared trimmed, because ZapisDbf leaves all-blank fields unset and the table form
  // need not keep the padding. An all-blank value trims to "".
  auto trimmed = [](std::string_view s) {
    std::size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(s.substr(b, e - b + 1));
  };
  int rows = 0;
  for (; !t.Eof() && !d.Eof(); t.Next(), d.Next(), ++rows) {
    // Table rows are numbered like text lines, 1 and 2.
    EXPECT_EQ(d.LineNumber(), t.LineNumber());
    for (int i = 1; i <= kFieldCount; ++i) EXPECT_EQ(trimmed(d.Field(i)), trimmed(t.Field(i))) << fieldName(i);
  }
  EXPECT_EQ(rows, 2);
  EXPECT_TRUE(t.Eof());
  EXPECT_TRUE(d.Eof());
  // The << part is evaluated only on failure, when the list is not empty, so front() is valid
  // there.
  EXPECT_TRUE(port.messages().empty()) << port.messages().front();
}

// The dBASE test and the companion name take the file's own name; the folders
// on the way to it do not count.
TEST(Lhp160Names, FileOwnNameDecides) {
  struct Case {
    const char* path;
    bool dbase;
    const char* companion;
  };
  // The cases show the rule. The dBASE form is chosen when the text after the first dot of the
  // file's own name starts with "dbf" in any case. The companion is the name up to that dot, plus
  // the next two characters, plus ".tlh". For example, "unit.160v" gives "unit16.tlh", "UNIT.1"
  // gives "UNIT1.tlh", and a name with no dot gives "UNIT.tlh". Dots in folders are ignored.
  const Case cases[] = {
      {"/data/UNIT.01v", false, "/data/UNIT01.tlh"},
      {"/data/unit.160v", false, "/data/unit16.tlh"},
      {"/data/UNIT.01v.bak", false, "/data/UNIT01.tlh"},
      {"/data/UNIT.1", false, "/data/UNIT1.tlh"},
      {"/data/UNIT", false, "/data/UNIT.tlh"},
      {"/old.dbf/UNIT.01v", false, "/old.dbf/UNIT01.tlh"},
      {"/data.v1/x.y/UNIT.01v", false, "/data.v1/x.y/UNIT01.tlh"},
      {"/data/UNIT.dbf", true, "/data/UNITdb.tlh"},
      {"/data/UNIT.DBF.old", true, "/data/UNITDB.tlh"},
      {"UNIT.Dbf", true, "UNITDb.tlh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(isDbaseFile(c.path), c.dbase);
    EXPECT_EQ(companionFile(c.path).string(), c.companion);
  }
}

TEST_F(Lhp160Reader, CompanionRecordFollowsCompartmentAndSubCompartment) {
  Veta a = test::ZakladniVeta(), a2 = test::ZakladniVeta(), b = test::ZakladniVeta(), c = test::ZakladniVeta();
  // Field 16 is not part of the key, so a2 shares a's compartment 5 and sub-compartment a.
  a2.Text(16, "2");  // same key: same description
  b.Text(8, "b");
  c.Num(7, 6);
  fs::path f = Records("POPIS.01v", {a, a2, b, c});
  // The file name differs from the expected "POPIS01.tlh" only in case. The records are 5a, 5b and
  // 6a.
  test::Zapis(dir / "popis01.TLH", test::ZaznamPopisu(5, 'a', {"první"}) +
                                       test::ZaznamPopisu(5, 'b', {"druhý"}) +
                                       test::ZaznamPopisu(6, 'a', {"třetí", "x"}));
  TUnivStareLHP reader;
  reader.SetFileName(f.string());
  ASSERT_TRUE(reader.Open());
  EXPECT_EQ(reader.CompanionFile(), dir / "popis01.TLH");  // found ignoring case
  std::vector<std::string> first;
  for (; !reader.Eof(); reader.Next()) {
    // A record gives the head line plus eight description lines, blank ones included.
    ASSERT_EQ(reader.DescriptionLines().size(), 9u);
    // Index 1 is the first description line after the head.
    first.push_back(reader.DescriptionLines()[1]);
  }
  // a and a2 share 5a, b is 5b and c is 6a.
  EXPECT_EQ(first, (std::vector<std::string>{"první", "první", "druhý", "třetí"}));
  reader.First();
  // The head is "POPIS" and three blanks (8 characters), then 5 right-aligned in characters 9 to
  // 11, then "a".
  EXPECT_EQ(reader.DescriptionLines()[0], "POPIS     5a");
  EXPECT_EQ(reader.DescriptionLines()[1], "první");
  EXPECT_TRUE(port.messages().empty());
}

TEST_F(Lhp160Reader, MissingOrShortCompanion) {
  Veta a = test::ZakladniVeta(), b = test::ZakladniVeta(), c = test::ZakladniVeta();
  b.Num(7, 6);
  c.Num(7, 7);
  fs::path f = Records("KRATKY.01v", {a, b, c});
  {
    // Scoped, so this reader is gone before the companion file is written.
    TUnivStareLHP reader;  // no companion: no lines, no message
    reader.SetFileName(f.string());
    ASSERT_TRUE(reader.Open());
    EXPECT_TRUE(reader.CompanionFile().empty());
    for (; !reader.Eof(); reader.Next()) EXPECT_TRUE(reader.DescriptionLines().empty());
    EXPECT_TRUE(port.messages().empty());
  }
  // One whole record and half of another: told once, then no more lines.
  test::Zapis(dir / "KRATKY01.tlh",
              test::ZaznamPopisu(5, 'a', {"jen jeden"}) + test::ZaznamPopisu(6, 'a', {"půl"}).substr(0, 400));
  TUnivStareLHP reader;
  reader.SetFileName(f.string());
  ASSERT_TRUE(reader.Open());
  EXPECT_EQ(reader.DescriptionLines().at(1), "jen jeden");
  reader.Next();
  // c's key, 7a, is not in the file at all; it still gives no lines and no second message.
  EXPECT_TRUE(reader.DescriptionLines().empty());
  reader.Next();
  EXPECT_TRUE(reader.DescriptionLines().empty());
  // Exactly one message, naming the file and the incomplete record.
  EXPECT_EQ(port.messages(), std::vector<std::string>{"Nešel načíst popis \"" + (dir / "KRATKY01.tlh").string() +
                                                      "\": záznam 2 je neúplný."});
}

TEST_F(Lhp160Reader, LineLengthByteAboveTheLineIsTakenAsAWholeLine) {
  fs::path f = Records("DLOUHY.01v", {test::ZakladniVeta()});
  // 88 characters fill the line's text exactly.
  std::string record = test::ZaznamPopisu(5, 'a', {std::string(88, 'x')});
  // Offset 89 is the length byte of the second line, the first description line. 200 is more than
  // the 88 characters a line holds.
  record[89] = static_cast<char>(200);  // the second line claims 200 characters
  test::Zapis(dir / "DLOUHY01.tlh", record);
  TUnivStareLHP reader;
  reader.SetFileName(f.string());
  ASSERT_TRUE(reader.Open());
  // The claim is capped at the 88 bytes of the line, so no bytes of the following line are taken.
  EXPECT_EQ(reader.DescriptionLines().at(1), std::string(88, 'x'));
}

TEST_F(Lhp160Reader, FilesThatCannotBeOpenedAreNamed) {
  TUnivStareLHP missing;
  missing.SetFileName((dir / "NENI.01v").string());
  EXPECT_FALSE(missing.Open());
  // After a failed Open the reader stands at the end and gives empty fields.
  EXPECT_TRUE(missing.Eof());
  EXPECT_EQ(missing.Field(7), "");

  fs::create_directories(dir / "SLOZKA.01v");  // a folder is no record file
  TUnivStareLHP folder;
  folder.SetFileName((dir / "SLOZKA.01v").string());
  EXPECT_FALSE(folder.Open());

  // The .DBF name sends this file to the table path, though its content is plain text.
  test::Zapis(dir / "ROZBITA.DBF", "not a table at all, only text");
  TUnivStareLHP table;
  table.SetFileName((dir / "ROZBITA.DBF").string());
  EXPECT_FALSE(table.Open());

  {
    // A real table that lacks every D column. The scope closes it before the reader opens it.
    db::Table other((dir.path()).string(), "JINA.DBF");
    other.addDefinition("ODD", db::FieldType::Integer);
    other.createTable();
  }
  TUnivStareLHP foreign;
  foreign.SetFileName((dir / "JINA.DBF").string());
  EXPECT_FALSE(foreign.Open());

  const auto messages = port.messages();
  // The first three are checked before the full count, so a short list still fails with a readable
  // message.
  ASSERT_GE(messages.size(), 3u);
  EXPECT_EQ(messages[0], "Nemohu otevřít soubor LHP160 \"" + (dir / "NENI.01v").string() + "\"");
  EXPECT_EQ(messages[1], "Nemohu otevřít soubor LHP160 \"" + (dir / "SLOZKA.01v").string() + "\"");
  EXPECT_EQ(messages[2], "Nemohu otevřít soubor LHP160 \"" + (dir / "ROZBITA.DBF").string() + "\"");
  // The table's own complaint follows, naming the file.
  ASSERT_EQ(messages.size(), 6u);
  EXPECT_NE(messages[3].find("ROZBITA.DBF"), std::string::npos) << messages[3];
  EXPECT_EQ(messages[4], "Nemohu otevřít soubor LHP160 \"" + (dir / "JINA.DBF").string() + "\"");
  EXPECT_EQ(messages[5], "Tabulka \"" + (dir / "JINA.DBF").string() + "\" nemá žádný ze sloupců D1 až D65.");
}

TEST_F(Lhp160Reader, EmptyFileHasNoRecords) {
  // A file of zero bytes still opens: it has no records and gives no message.
  test::Zapis(dir / "PRAZDNY.01v", "");
  TUnivStareLHP reader;
  reader.SetFileName((dir / "PRAZDNY.01v").string());
  ASSERT_TRUE(reader.Open());
  EXPECT_TRUE(reader.Eof());
  EXPECT_TRUE(port.messages().empty());
}

TEST_F(Lhp160Reader, ReadingLeavesTheFilesAsTheyWere) {
  std::vector<Veta> vety = {test::ZakladniVeta()};
  fs::path text = Records("STALY.01v", vety);
  test::Zapis(dir / "STALY01.tlh", test::ZaznamPopisu(5, 'a', {"text"}));
  fs::path dbf = dir / "STALY.DBF";
  test::ZapisDbf(dbf, vety);
  std::vector<std::pair<fs::path, std::string>> before;
  // Each file's bytes before reading, to be compared afterwards.
  for (const auto& e : fs::directory_iterator(dir.path())) before.emplace_back(e.path(), lestra::test::TempDir::read(e.path()));
  // Gives the write times in the same order as before, so two calls compare element by element.
  const auto times = [&] {
    std::vector<fs::file_time_type> t;
    for (const auto& [p, b] : before) t.push_back(fs::last_write_time(p));
    return t;
  };
  const auto timesBefore = times();
  // Both forms are read to the end and rewound, which touches the companion file too.
  for (const fs::path& f : {text, dbf}) {
    TUnivStareLHP reader;
    reader.SetFileName(f.string());
    ASSERT_TRUE(reader.Open());
    for (; !reader.Eof(); reader.Next()) {
    }
    reader.First();
  }
  std::size_t count = 0;
  // Counts the entries, so any file added by reading shows.
  for (const auto& e : fs::directory_iterator(dir.path())) {
    (void)e;
    ++count;
  }
  EXPECT_EQ(count, before.size());
  for (const auto& [p, b] : before) EXPECT_EQ(lestra::test::TempDir::read(p), b) << p;
  // Write times are checked as well, since rewriting the same bytes would not change the contents.
  EXPECT_EQ(times(), timesBefore);
}

}  // namespace
}  // namespace lestra::formats::lhp160
