/*
 * Checks lestra's table command on Paradox tables: dump prints rows as CSV with CRLF line ends and
 * quoting, schema lists the fields, and failures give status 1 for bad files or 2 for bad options.
 * Shared fixture tables cover the ordinary cases; the tests for a password-protected table and for
 * unprintable stored values build their tables with pxlib first and then run lestra on them.
 * Stored values that cannot be printed come out as empty fields, with a warning on standard error
 * naming file, row and field, and the dump still succeeds.
 */
#include <gtest/gtest.h>

#include "run_lestra.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

extern "C" {
#include <paradox.h>
}

namespace {

// Full path of a Paradox table in the shared fixture folder.
std::string fixture(const std::string& name) {
  return std::string(LESTRA_SHARED_FIXTURES) + "/paradox/" + name;
}

}  // namespace

TEST(TableCommand, DumpPrintsCsvWithQuoting) {
  auto r = Lestra("table dump " + fixture("TypSammlung.DB"));
  ASSERT_EQ(r.status, 0) << r.out;
  // rfind at position 0 tests only whether the output begins with this header row.
  EXPECT_EQ(r.out.rfind("Alpha,Numerisch,Währung,Integer kurz,", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("\r\nFünfter Datensatz,1.34,13.002,,,13.123457,"), std::string::npos) << r.out;
  // With a comma as decimal separator a number such as 19,68... contains the CSV delimiter, so
  // dump must quote it.
  auto bio = Lestra("--decimal-separator , table dump " + fixture("biolife.db"));
  ASSERT_EQ(bio.status, 0);
  // A memo with line breaks and quotes is one quoted field; a comma decimal is quoted too.
  EXPECT_NE(bio.out.find("\r\n90020,Triggerfish,Clown Triggerfish,Ballistoides conspicillum,50,\"19,68503937007874\",\"Also known"),
            std::string::npos);
  // A quote inside the memo text is doubled, as CSV requires inside a quoted field.
  EXPECT_NE(bio.out.find("\"\"the poisonous flesh"), std::string::npos);
}

TEST(TableCommand, SchemaListsFields) {
  auto r = Lestra("table schema " + fixture("country.db"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "name,type,size\r\nName,string,24\r\nCapital,string,24\r\nContinent,string,24\r\n"
                   "Area,float,0\r\nPopulation,float,0\r\n");
}

TEST(TableCommand, BadFileNamesTheFileAndFails) {
  auto r = Lestra("table dump /nonexistent/x.db");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("x.db"), std::string::npos) << r.out;
  // An unknown --codepage is rejected as wrong usage, status 2, unlike the unreadable file above,
  // which gives 1.
  auto cp = Lestra("table dump --codepage 999 " + fixture("country.db"));
  EXPECT_EQ(cp.status, 2);
}

TEST(TableCommand, ProtectedTableNeedsItsPassword) {
  std::string dir = std::filesystem::temp_directory_path() / ("lestra-cli-px-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string file = dir + "/CHRAN.DB";
  pxdoc_t* doc = PX_new();
  // One zeroed field description; PX_create_file is given this array with a count of 1.
  auto* f = static_cast<pxfield_t*>(std::calloc(1, sizeof(pxfield_t)));
  f[0].px_fname = strdup("NAZEV");
  f[0].px_ftype = pxfAlpha;
  f[0].px_flen = 10;
  ASSERT_EQ(PX_create_file(doc, f, 1, file.c_str(), pxfFileTypNonIndexDB), 0);
  // The password is set after the file is created and before the record is written.
  PX_set_parameter(doc, "password", "jw");
  char rec[10] = "tajne";
  PX_put_record(doc, rec);
  PX_delete(doc);
  // Without --password the dump fails with status 1 and a message mentioning the password; with it
  // the single record is printed.
  auto refused = Lestra("table dump " + file);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find("password"), std::string::npos) << refused.out;
  auto ok = Lestra("table dump --password jw " + file);
  EXPECT_EQ(ok.status, 0) << ok.out;
  EXPECT_EQ(ok.out, "NAZEV\r\ntajne\r\n");
  std::filesystem::remove_all(dir);
}

// Numbers that are not finite and dates and times outside the calendar are
// printed empty with a warning naming table, row and field; the dump goes on.
TEST(TableCommand, UnprintableStoredValuesArePrintedEmptyWithAWarning) {
  std::string dir = std::filesystem::temp_directory_path() / ("lestra-cli-nan-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string file = dir + "/HODNOTY.DB";
  pxdoc_t* doc = PX_new();
  // Three fields give a 16-byte record: an 8-byte number at offset 0, then 4-byte date and 4-byte
  // time fields at offsets 8 and 12.
  auto* f = static_cast<pxfield_t*>(std::calloc(3, sizeof(pxfield_t)));
  const struct { const char* name; char type; int len; } layout[3] = {
      {"CISLO", pxfNumber, 8}, {"DATUM", pxfDate, 4}, {"CAS", pxfTime, 4}};
  for (int i = 0; i < 3; ++i) {
    f[i].px_fname = strdup(layout[i].name);
    f[i].px_ftype = layout[i].type;
    f[i].px_flen = layout[i].len;
  }
  ASSERT_EQ(PX_create_file(doc, f, 3, file.c_str(), pxfFileTypNonIndexDB), 0);
  struct Row { double number; long date; long time; };
  // Row 1 holds printable values; rows 2 to 4 hold infinities, a NaN and dates and times outside
  // their ranges, while row 4 keeps a valid date and time.
  const Row rows[] = {
      {1.5, PX_GregorianToSdn(2026, 1, 1) - 1721425, 3600000},
      {HUGE_VAL, -2147483000L, -1},
      {-HUGE_VAL, 2147483000L, 86400000},
      {std::nan(""), PX_GregorianToSdn(2026, 1, 2) - 1721425, 1000},
  };
  for (const Row& r : rows) {
    char rec[16] = {};
    // Stored big-endian, the sign bit set for positive values and every bit
    // inverted for negative ones (pxlib itself does not store a NaN).
    std::uint64_t bits;
    std::memcpy(&bits, &r.number, 8);
    // For 1.5, whose bits are 0x3FF8000000000000, the sign bit is clear, so only it is set, giving
    // 0xBFF8000000000000; a negative number has the sign bit set and all its bits are inverted.
    bits = (bits >> 63) ? ~bits : bits | (std::uint64_t{1} << 63);
    // Writes the 8 bytes most significant first: byte i takes bits 56-8i to 63-8i, so rec[0] is
    // 0xBF for 1.5.
    for (int i = 0; i < 8; ++i) rec[i] = static_cast<char>(bits >> (56 - 8 * i));
    PX_put_data_long(doc, rec + 8, 4, static_cast<int>(r.date));
    PX_put_data_long(doc, rec + 12, 4, static_cast<int>(r.time));
    PX_put_record(doc, rec);
  }
  PX_delete(doc);
  std::string command = std::string(LESTRA_EXE) + " --decimal-separator . table dump " + file + " </dev/null";
  auto out = Shell(command + " 2>/dev/null");
  EXPECT_EQ(out.status, 0);
  // The time is in milliseconds: 3600000 prints as 01:00:00 and 1000 as 00:00:01, while -1 and
  // 86400000 are out of range and print empty.
  EXPECT_EQ(out.out, "CISLO,DATUM,CAS\r\n1.5,1.1.2026,01:00:00\r\n,,\r\n,,\r\n,2.1.2026,00:00:01\r\n");
  // The second run keeps only standard error, where each warning begins with the table's path.
  auto err = Shell(command + " 2>&1 >/dev/null");
  for (const char* warning :
       {": row 2, field CISLO: the stored value is infinity; printed empty",
        ": row 2, field DATUM: the stored value is a date out of range; printed empty",
        ": row 2, field CAS: the stored value is a time out of range; printed empty",
        ": row 3, field CISLO: the stored value is minus infinity; printed empty",
        ": row 3, field DATUM: the stored value is a date out of range; printed empty",
        ": row 3, field CAS: the stored value is a time out of range; printed empty",
        ": row 4, field CISLO: the stored value is not a number; printed empty"})
    EXPECT_NE(err.out.find(file + warning), std::string::npos) << warning << "\n" << err.out;
  std::filesystem::remove_all(dir);
}
