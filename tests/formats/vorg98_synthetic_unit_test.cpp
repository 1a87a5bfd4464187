// The synthetic-unit generator: the same seed gives the same table files, the
// unit opens through the data module, and its fan-out is that of real units.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "formats/db/table.h"
#include "formats/vorg98/ovr98.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "synthetic_unit.h"
#include "vorg98_home_test.h"

namespace lestra::formats::vorg98 {
namespace {

namespace fs = std::filesystem;

// Maps each regular file name directly in dir to its contents without recursing, so comparing two
// maps checks both the names and the bytes.
std::map<std::string, std::string> files(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) out[e.path().filename().string()] = platform::readFile(e.path());
  return out;
}

class SyntheticUnitTest : public Vorg98HomeTest {
 protected:
  // Each name gets its own data directory under the test root, so units written with the same
  // options never overwrite each other. The row counts are copied out only when a pointer is
  // passed.
  fs::path unit(const std::string& name, const synthetic::UnitOptions& o, synthetic::RowCounts* counts = nullptr) {
    fs::path data = root.path() / name / "data";
    auto c = synthetic::writeUnit(data, o);
    if (counts) *counts = c;
    return data;
  }
  // Writes the DATABASE MANAGER and DATA keys into the home vvg.ini. A module constructed
  // afterwards then takes this directory as its data path.
  void pointDestinationAt(const fs::path& data) {
    platform::IniFile ini(platform::homeFile("vvg.ini").string());
    ini.writeString("DATABASE", "MANAGER", "NE");
    ini.writeString("DATABASE", "DATA", "PATH=" + data.string());
  }
};

TEST_F(SyntheticUnitTest, SameSeedGivesTheSameBytesAnotherSeedOthers) {
  synthetic::UnitOptions o;
  o.compartments = 4;
  o.seed = 42;
  const auto a = files(unit("a", o));
  const auto b = files(unit("b", o));
  // Guards against a vacuous match: two empty directories would compare equal.
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  o.seed = 43;
  EXPECT_NE(a, files(unit("c", o)));
}

TEST_F(SyntheticUnitTest, OpensThroughTheModuleWithPlausibleRowCounts) {
  synthetic::UnitOptions o;
  o.compartments = 12;
  o.seed = 7;
  synthetic::RowCounts counts;
  const fs::path data = unit("u", o, &counts);
  pointDestinationAt(data);
  TOvr98 m(Ovr98Options{Role::Destination, false});
  EXPECT_TRUE(m.upgradeFailures().empty());
  // One ODDELENI row per requested compartment, here 12.
  EXPECT_EQ(m.table(DataTable::ODDELENI).recordCount(), 12u);
  for (auto [t, file] : {std::pair{DataTable::DILEC, "DILEC.DB"}, {DataTable::POROST, "POROST.DB"},
                         {DataTable::PS, "PS.DB"}, {DataTable::ETAZ, "ETAZ.DB"}, {DataTable::DREVINA, "DREVINA.DB"},
                         {DataTable::NAVRH, "NAVRH.DB"}, {DataTable::POSKOZ, "POSKOZ.DB"}}) {
    db::Table& tb = m.table(t);
    // Clears the table's master link before counting, so the count covers every row and can match
    // what the generator reports writing.
    tb.setMasterSource(nullptr, "");
    EXPECT_EQ(tb.recordCount(), counts.at(file)) << file;
  }
  const double n = 12;
  auto between = [&](const char* file, double lo, double hi) {
    const double c = static_cast<double>(counts.at(file));
    EXPECT_GE(c, lo) << file;
    EXPECT_LE(c, hi) << file;
  };
  // Each table's count must lie between its parent's count and a multiple of it. With 12
  // compartments, for example, DILEC must hold 24 to 72 rows.
  between("DILEC.DB", 2 * n, 6 * n);
  between("POROST.DB", counts.at("DILEC.DB"), 3.0 * counts.at("DILEC.DB"));
  between("PS.DB", counts.at("POROST.DB"), 4.0 * counts.at("POROST.DB"));
  between("ETAZ.DB", counts.at("PS.DB"), 3.0 * counts.at("PS.DB"));
  between("DREVINA.DB", counts.at("ETAZ.DB"), 6.0 * counts.at("ETAZ.DB"));
  between("PREKRYV.DB", counts.at("POROST.DB"), 2.0 * counts.at("POROST.DB"));
  // Damage on about one species row in ten, proposals on about half the storeys.
  EXPECT_GT(counts.at("POSKOZ.DB"), 0u);
  // Both bounds are integer divisions of the parent counts, so they truncate.
  EXPECT_LT(counts.at("POSKOZ.DB"), counts.at("DREVINA.DB") / 2);
  EXPECT_GT(counts.at("NAVRH.DB"), counts.at("ETAZ.DB") / 4);

  // IDs drawn afterwards continue the counters of the unit.
  db::Table& odd = m.table(DataTable::ODDELENI);
  // Positions LHC on its first row before a new ODDELENI row is drawn. The new ID must be 13,
  // which is one past the 12 compartments written.
  m.table(DataTable::LHC).first();
  m.novyRadek(DataTable::ODDELENI);
  EXPECT_EQ(odd.fieldByName("ID").asInteger(), 13);
}

// The first module lives in its own block, so it is destroyed before the ini file is pointed at
// the second unit.
TEST_F(SyntheticUnitTest, VariantsCarryTheirColumnsAndSwitch) {
  synthetic::UnitOptions o;
  o.compartments = 2;
  o.variant = Variant::NationalPark;
  const fs::path np = unit("np", o);
  pointDestinationAt(np);
  {
    TOvr98 m(Ovr98Options{Role::Destination, false});
    EXPECT_TRUE(m.switches().narodniPark);
    EXPECT_NE(m.table(DataTable::ETAZ).findField("STR_VRS"), nullptr);
    EXPECT_NE(m.table(DataTable::POROST).findField("ZONACE"), nullptr);
    EXPECT_TRUE(m.upgradeFailures().empty());
  }
  o.variant = Variant::CeskeSvycarsko;
  const fs::path cs = unit("cs", o);
  pointDestinationAt(cs);
  TOvr98 m(Ovr98Options{Role::Destination, false});
  EXPECT_TRUE(m.switches().ceskeSvycarsko);
  EXPECT_NE(m.table(DataTable::PS).findField("TYPMANAG"), nullptr);
}

}  // namespace
}  // namespace lestra::formats::vorg98
