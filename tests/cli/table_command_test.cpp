#include <gtest/gtest.h>

#include "run_lestra.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

extern "C" {
#include <paradox.h>
}

namespace {

std::string fixture(const std::string& name) {
  return std::string(LESTRA_SHARED_FIXTURES) + "/paradox/" + name;
}

}  // namespace

TEST(TableCommand, DumpPrintsCsvWithQuoting) {
  auto r = Lestra("table dump " + fixture("TypSammlung.DB"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.rfind("Alpha,Numerisch,Währung,Integer kurz,", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("\r\nFünfter Datensatz,1.34,13.002,,,13.123457,"), std::string::npos) << r.out;
  auto bio = Lestra("--decimal-separator , table dump " + fixture("biolife.db"));
  ASSERT_EQ(bio.status, 0);
  // A memo with line breaks and quotes is one quoted field; a comma decimal is quoted too.
  EXPECT_NE(bio.out.find("\r\n90020,Triggerfish,Clown Triggerfish,Ballistoides conspicillum,50,\"19,68503937007874\",\"Also known"),
            std::string::npos);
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
  auto cp = Lestra("table dump --codepage 999 " + fixture("country.db"));
  EXPECT_EQ(cp.status, 2);
}

TEST(TableCommand, ProtectedTableNeedsItsPassword) {
  std::string dir = std::filesystem::temp_directory_path() / ("lestra-cli-px-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string file = dir + "/CHRAN.DB";
  pxdoc_t* doc = PX_new();
  auto* f = static_cast<pxfield_t*>(std::calloc(1, sizeof(pxfield_t)));
  f[0].px_fname = strdup("NAZEV");
  f[0].px_ftype = pxfAlpha;
  f[0].px_flen = 10;
  ASSERT_EQ(PX_create_file(doc, f, 1, file.c_str(), pxfFileTypNonIndexDB), 0);
  PX_set_parameter(doc, "password", "jw");
  char rec[10] = "tajne";
  PX_put_record(doc, rec);
  PX_delete(doc);
  auto refused = Lestra("table dump " + file);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find("password"), std::string::npos) << refused.out;
  auto ok = Lestra("table dump --password jw " + file);
  EXPECT_EQ(ok.status, 0) << ok.out;
  EXPECT_EQ(ok.out, "NAZEV\r\ntajne\r\n");
  std::filesystem::remove_all(dir);
}
