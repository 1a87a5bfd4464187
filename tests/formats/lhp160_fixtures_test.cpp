// The sample files of tests/fixtures/lhp160 are what the test support makes
// from the field layout; LESTRA_WRITE_FIXTURES=1 writes them anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/lhp160/univ_stare_lhp.h"
#include "lhp160_test_support.h"
#include "platform/scripted_port.h"
#include "platform/temp_dir.h"

namespace lestra::formats::lhp160 {
namespace {

using test::Veta;
namespace fs = std::filesystem;

// Unit 123456 "Brdy": compartment 5 with sub-compartments a (storeys 1 and 2,
// storey 2 without trees) and b, compartment 6 on a line cut after D23 (in
// the dBASE form the fields after D23 are empty).
std::vector<Veta> SampleRecords() {
  Veta a1 = test::ZakladniVeta(), a2 = a1, a3 = a1, b1 = a1, c1 = a1;
  a2.Text(23, "BK").Num(24, 30).Num(25, 75).Num(32, 300).Text(33, "").Text(35, "");
  a3.Text(16, "2").Num(18, 0).Text(23, "").Num(24, 0).Num(32, 0).Raw(17, "0040");
  b1.Text(8, "b").Text(16, "1").Text(21, "5B2").Text(23, "DB").Num(24, 100);
  c1.Num(7, 6).Text(14, "B");
  for (int i = 24; i <= kFieldCount; ++i) c1.Text(i, "");  // what the short line leaves out
  return {a1, a2, a3, b1, c1};
}

std::string SampleText() {
  std::string text = test::SouborVet(SampleRecords());
  // The last line stops after D23.
  const std::size_t last = text.rfind("\r\n", text.size() - 3) + 2;
  return text.substr(0, last + 59) + "\r\n";
}

std::string SampleCompanion() {
  return test::ZaznamPopisu(5, 'a', {"Smrková kmenovina s bukem.", "", "", "Bez poškození.", "Výchovná probírka.",
                                     "", "Smíšený porost."}) +
         test::ZaznamPopisu(5, 'b', {"Dubová tyčovina."}) + test::ZaznamPopisu(6, 'a', {"Holina."});
}

fs::path FixtureDir() { return fs::path(LESTRA_TEST_FIXTURES) / "lhp160"; }

TEST(Lhp160Fixtures, SamplesAreWhatTheLayoutMakes) {
  if (const char* w = std::getenv("LESTRA_WRITE_FIXTURES"); w != nullptr && std::string(w) == "1") {
    test::Zapis(FixtureDir() / "UKAZKA.01v", SampleText());
    test::Zapis(FixtureDir() / "UKAZKA01.tlh", SampleCompanion());
    fs::remove(FixtureDir() / "UKAZKA.DBF");
    test::ZapisDbf(FixtureDir() / "UKAZKA.DBF", SampleRecords());
  }
  EXPECT_EQ(lestra::test::TempDir::read(FixtureDir() / "UKAZKA.01v"), SampleText());
  EXPECT_EQ(lestra::test::TempDir::read(FixtureDir() / "UKAZKA01.tlh"), SampleCompanion());

  // The dBASE form holds the same records (its header carries a date, so the
  // bytes are not compared).
  platform::ScriptedPort port;
  platform::ScopedUi scoped{port};
  TUnivStareLHP table;
  table.SetFileName((FixtureDir() / "UKAZKA.DBF").string());
  ASSERT_TRUE(table.Open());
  int rows = 0;
  for (const Veta& v : SampleRecords()) {
    ASSERT_FALSE(table.Eof());
    for (int i = 1; i <= kFieldCount; ++i) {
      std::string expected = v.Pole(i);
      expected.erase(expected.find_last_not_of(' ') + 1);
      expected.erase(0, expected.find_first_not_of(' '));
      EXPECT_EQ(table.Field(i), expected) << "row " << rows + 1 << " " << fieldName(i);
    }
    table.Next();
    ++rows;
  }
  EXPECT_TRUE(table.Eof());
}

}  // namespace
}  // namespace lestra::formats::lhp160
