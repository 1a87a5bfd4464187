/*
 * Tests IniFile, which reads and edits INI files. Sections and keys match without regard to case,
 * and values are trimmed and unquoted. A write changes or inserts one line and keeps every other
 * byte, the line-end style, the code page and any byte-order mark. Each test writes a file into a
 * fresh TempDir, opens it with IniFile and checks both the values read and the exact bytes written
 * back. A missing file reads as empty, and read or write failures throw runtime_error naming the
 * path.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/codepage.h"
#include "temp_dir.h"

namespace lestra::platform {
namespace {

using test::TempDir;

// The sample covers CR LF endings, comment lines, a padded key and value, a quoted value, a line
// without "=" and a trailing blank line, which the write cases keep last.
const char* kSample =
    "; settings\r\n"
    "[DATABASE]\r\n"
    "  Zdroj = /data/zdroj  \r\n"
    "Cil=/data/cil\r\n"
    "; comment=not a key\r\n"
    "Flag=\"quoted\"\r\n"
    "\r\n"
    "[Other]\r\n"
    "key=1\r\n"
    "loose line\r\n"
    "\r\n";

TEST(IniFile, ReadsWithoutRegardToCase) {
  TempDir dir;
  IniFile ini(dir.write("vvg.ini", kSample).string());
  EXPECT_EQ(ini.readString("database", "ZDROJ"), "/data/zdroj");
  EXPECT_EQ(ini.readString("Database", "cil", "x"), "/data/cil");
  EXPECT_EQ(ini.readString("DATABASE", "Flag"), "quoted");
  EXPECT_EQ(ini.readString("DATABASE", "Missing", "def"), "def");
  EXPECT_EQ(ini.readString("Nowhere", "Zdroj", "def"), "def");
  // A line starting with ";" is a comment, so "; comment" is never a key.
  EXPECT_EQ(ini.readString("DATABASE", "; comment", "def"), "def");
  EXPECT_EQ(ini.readInteger("other", "KEY", 7), 1);
  EXPECT_EQ(ini.readInteger("other", "none", 7), 7);
  EXPECT_EQ(ini.sectionNames(), (std::vector<std::string>{"DATABASE", "Other"}));
  EXPECT_EQ(ini.keyNames("database"), (std::vector<std::string>{"Zdroj", "Cil", "Flag"}));
  // sectionLines returns every non-blank line of the section, including "loose line", which has no
  // "=".
  EXPECT_EQ(ini.sectionLines("OTHER"), (std::vector<std::string>{"key=1", "loose line"}));
  EXPECT_TRUE(ini.sectionExists("other"));
  EXPECT_FALSE(ini.sectionExists("oth"));
}

// Leading digits are parsed, so "34abc" gives 34 and "abc" gives 0. An empty value gives the
// default, and a value past the int range is clamped to 2147483647.
TEST(IniFile, IntegersReadLikeProfileCalls) {
  TempDir dir;
  IniFile ini(dir.write("a.ini", "[S]\na=-12\nb=34abc\nc=abc\nd=\ne=99999999999\n").string());
  EXPECT_EQ(ini.readInteger("S", "a", 5), -12);
  EXPECT_EQ(ini.readInteger("S", "b", 5), 34);
  EXPECT_EQ(ini.readInteger("S", "c", 5), 0);
  EXPECT_EQ(ini.readInteger("S", "d", 5), 5);
  EXPECT_EQ(ini.readInteger("S", "e", 5), 2147483647);
}

// A replaced line keeps the stored key spelling and its indentation and spaces before "=", while
// all text after "=" is replaced. A new key goes after the section's last non-blank line, and a
// new section goes at the end of the file.
TEST(IniFile, WriteChangesOneLineAndKeepsTheRest) {
  struct Case {
    const char* name;
    const char* section;
    const char* key;
    const char* value;
    std::string expected;
  } cases[] = {
      {"replace keeps key spelling", "database", "ZDROJ", "/new",
       "; settings\r\n[DATABASE]\r\n  Zdroj =/new\r\nCil=/data/cil\r\n; comment=not a key\r\n"
       "Flag=\"quoted\"\r\n\r\n[Other]\r\nkey=1\r\nloose line\r\n\r\n"},
      {"append before trailing blank", "DATABASE", "Novy", "1",
       "; settings\r\n[DATABASE]\r\n  Zdroj = /data/zdroj  \r\nCil=/data/cil\r\n"
       "; comment=not a key\r\nFlag=\"quoted\"\r\nNovy=1\r\n\r\n[Other]\r\nkey=1\r\n"
       "loose line\r\n\r\n"},
      {"append to last section", "other", "k2", "v",
       "; settings\r\n[DATABASE]\r\n  Zdroj = /data/zdroj  \r\nCil=/data/cil\r\n"
       "; comment=not a key\r\nFlag=\"quoted\"\r\n\r\n[Other]\r\nkey=1\r\nloose line\r\n"
       "k2=v\r\n\r\n"},
      {"new section at the end", "Nova", "a", "b",
       std::string(kSample) + "[Nova]\r\na=b\r\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const auto file = dir.write("vvg.ini", kSample);
    IniFile ini(file.string());
    ini.writeString(c.section, c.key, c.value);
    EXPECT_EQ(TempDir::read(file), c.expected) << c.name;
    EXPECT_EQ(ini.readString(c.section, c.key), c.value) << c.name;
  }
}

// An LF-only file gets LF for new lines, and the missing final line end is added before appending.
// A new section follows a blank line.
TEST(IniFile, WriteToFileWithoutFinalLineEnd) {
  TempDir dir;
  const auto file = dir.write("a.ini", "[S]\na=1");
  IniFile ini(file.string());
  ini.writeString("S", "b", "2");
  EXPECT_EQ(TempDir::read(file), "[S]\na=1\nb=2\n");
  ini.writeString("T", "c", "3");
  EXPECT_EQ(TempDir::read(file), "[S]\na=1\nb=2\n\n[T]\nc=3\n");
  ini.deleteKey("s", "A");
  EXPECT_EQ(TempDir::read(file), "[S]\nb=2\n\n[T]\nc=3\n");
  // Deleting a missing key leaves the file byte for byte unchanged.
  ini.deleteKey("s", "missing");
  EXPECT_EQ(TempDir::read(file), "[S]\nb=2\n\n[T]\nc=3\n");
}

TEST(IniFile, MissingFileReadsEmptyAndWriteCreatesIt) {
  TempDir dir;
  IniFile ini((dir / "new.ini").string());
  EXPECT_EQ(ini.readString("S", "k", "d"), "d");
  EXPECT_TRUE(ini.sectionNames().empty());
  EXPECT_TRUE(ini.keyNames("S").empty());
  EXPECT_TRUE(ini.sectionLines("S").empty());
  ini.writeString("S", "k", "line\r\nbreak");
  // The CR LF inside the value became two spaces, so the value stays on one line, and a new file
  // uses LF.
  EXPECT_EQ(TempDir::read(dir / "new.ini"), "[S]\nk=line  break\n");
  // Only the temporary file of the atomic write could be left over; it is not.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

// The file name is matched without regard to case, so the write goes to the existing "VORG.INI"
// and no lowercase twin appears.
TEST(IniFile, FileNameMatchedWithoutRegardToCase) {
  TempDir dir;
  const auto file = dir.write("VORG.INI", "[PP]\nODD=ANO\n");
  IniFile ini((dir / "vorg.ini").string());
  EXPECT_EQ(ini.readString("pp", "odd"), "ANO");
  ini.writeString("PP", "DIL", "NE");
  EXPECT_EQ(TempDir::read(file), "[PP]\nODD=ANO\nDIL=NE\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "vorg.ini"));
}

TEST(IniFile, WriteIntoMissingDirectoryThrowsNamingThePath) {
  TempDir dir;
  const std::string path = (dir / "nodir" / "x.ini").string();
  IniFile ini(path);
  try {
    ini.writeString("S", "k", "v");
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
}

// A file that is not UTF-8 is read as Windows-1250 and returned as UTF-8. A value written into it
// is converted back to that code page, and a leading byte-order mark stays in place.
TEST(IniFile, WindowsFilesKeepTheirCodePageAndByteOrderMark) {
  TempDir dir;
  const auto legacy = dir.write("phs.ini", "[Zakaznik]\r\nNazev=Lesn\xED spr\xE1va\r\nX=1\r\n");
  IniFile ini(legacy.string());
  EXPECT_EQ(ini.readString("ZAKAZNIK", "nazev"), "Lesní správa");
  ini.writeString("Zakaznik", "X", "Dřevo");
  EXPECT_EQ(TempDir::read(legacy), "[Zakaznik]\r\nNazev=Lesn\xED spr\xE1va\r\nX=D\xF8" "evo\r\n");

  const auto bom = dir.write("bom.ini", "\xEF\xBB\xBF[S]\r\nk=v\r\n");
  IniFile withBom(bom.string());
  EXPECT_EQ(withBom.sectionNames(), std::vector<std::string>{"S"});
  withBom.writeString("s", "K", "w");
  EXPECT_EQ(TempDir::read(bom), "\xEF\xBB\xBF[S]\r\nk=w\r\n");
}

// An unclosed "[unclosed" header still opens a section, "=novalue" stores an empty key, lone CRs
// and all 256 byte values appear, and a 100000-character key still matches in uppercase.
TEST(IniFile, GarbageDoesNotCrash) {
  TempDir dir;
  std::string garbage = "[unclosed\n=novalue\n[]\nkey\n[S]\n";
  garbage += std::string("bin\0\xFF\xFE=\x01\x02", 9) + "\n";
  garbage += std::string(100000, 'x') + "=" + std::string(100000, 'y') + "\n";
  garbage += "\r\r\n[S2\nk=v\n";
  for (int b = 0; b < 256; ++b) garbage += static_cast<char>(b);
  const auto file = dir.write("g.ini", garbage);
  IniFile ini(file.string());
  EXPECT_EQ(ini.readString("unclosed", "", "d"), "novalue");
  EXPECT_EQ(ini.readString("S2", "k"), "v");
  EXPECT_EQ(ini.readString("S", std::string(100000, 'X')), std::string(100000, 'y'));
  // Not UTF-8, so the file reads as Windows-1250.
  EXPECT_EQ(ini.readString("S", toUtf8(std::string("bin\0\xFF\xFE", 6), CodePage::Windows1250)),
            "\x01\x02");
  EXPECT_FALSE(ini.sectionNames().empty());
  ini.writeString("S", "new", "1");
  const std::string after = TempDir::read(file);
  EXPECT_EQ(ini.readString("S", "new"), "1");
  // Only the inserted line is added, so every other byte of the garbage is kept.
  EXPECT_EQ(after.size(), garbage.size() + 6);  // one inserted line "new=1\n"
}

TEST(IniFile, DirectoryInPlaceOfTheFileIsNamed) {
  TempDir dir;
  std::filesystem::create_directories(dir / "vvg.ini");
  IniFile ini((dir / "vvg.ini").string());
  // The unary plus turns each lambda into a function pointer, so the initializer list has one
  // element type.
  for (auto read : {+[](IniFile& i) { i.readString("a", "b"); },
                    +[](IniFile& i) { i.writeString("a", "b", "c"); }}) {
    try {
      read(ini);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      // Reading and writing both fail with the same message, which names the path.
      EXPECT_EQ(std::string(e.what()), "Cannot read " + (dir / "vvg.ini").string() + ": is a directory");
    }
  }
}

}  // namespace
}  // namespace lestra::platform
