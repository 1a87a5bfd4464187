/*
 * Tests lestra's vorg98 create, open and ciselnik commands on scratch folders. Create makes a data
 * folder with a PHS folder beside it and refuses a folder that already holds tables. Open without
 * an answer from a terminal cancels its dialog and fails, while --dest picks the folder and prints
 * the data and PHS paths. Ciselnik builds Paradox code lists from CSV sources, which the tests
 * read back with table dump, and it names the file and line of a value that does not fit.
 */
#include <gtest/gtest.h>

#include "run_lestra.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class Vorg98Command : public LestraScratch {};

TEST_F(Vorg98Command, CreateThenOpen) {
  const fs::path data = root / "lhc" / "data";
  auto r = Lestra(home() + "vorg98 create " + data.string());
  ASSERT_EQ(r.status, 0) << r.out;
  // The data tables go into the folder given; the PHS tables and phs.ini go into a PHS folder
  // beside it.
  EXPECT_TRUE(fs::exists(data / "ODDELENI.DB"));
  EXPECT_TRUE(fs::exists(data / "ID.DB"));
  EXPECT_TRUE(fs::exists(root / "lhc" / "PHS" / "MAJETKY.DB"));
  EXPECT_TRUE(fs::exists(root / "lhc" / "PHS" / "phs.ini"));

  // A directory that holds tables is never overwritten.
  r = Lestra(home() + "vorg98 create " + data.string());
  EXPECT_EQ(r.status, 1) << r.out;

  // No terminal and no answer: the dialog is cancelled, the operation ends with 1.
  r = Lestra(home() + "vorg98 open");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("Neúspěšné otevření souboru s údaji."), std::string::npos) << r.out;

  r = Lestra(home() + "--dest " + data.string() + " vorg98 open");
  EXPECT_EQ(r.status, 0) << r.out;
  // Open prints two lines: the data folder, then the PHS folder beside it.
  EXPECT_EQ(r.out, data.string() + "\n" + (root / "lhc" / "PHS").string() + "\n");
}

TEST_F(Vorg98Command, CodeListsFromCsv) {
  const fs::path src = root / "src";
  fs::create_directories(src);
  FILE* f = std::fopen((src / "TVAR.csv").c_str(), "w");
  // The description holds a comma and doubled quotes, so it must stay quoted through the build and
  // the dump.
  std::fputs("Kod,POPIS\nV,\"vysoký, \"\"x\"\"\"\n", f);
  std::fclose(f);
  auto r = Lestra(home() + "vorg98 ciselnik " + (root / "cis").string() + " --from " + src.string());
  ASSERT_EQ(r.status, 0) << r.out;
  r = Lestra("table dump " + (root / "cis" / "TVAR.DB").string());
  // Table dump gives back the same CSV text with CRLF line ends.
  EXPECT_EQ(r.out, "Kod,POPIS\r\nV,\"vysoký, \"\"x\"\"\"\r\n");
  EXPECT_TRUE(fs::exists(root / "cis" / "CIS_DREV.DB"));

  f = std::fopen((src / "TVAR.csv").c_str(), "w");
  std::fputs("Kod,POPIS\nVV,too long\n", f);
  std::fclose(f);
  r = Lestra(home() + "vorg98 ciselnik " + (root / "cis").string() + " --from " + src.string());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("TVAR.csv:2"), std::string::npos) << r.out;
}

}  // namespace
