// lestra vorg98 show: a source's header and compartments as element trees.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/db/table.h"
#include "formats/unit_tables.h"
#include "run_lestra.h"
#include "synthetic_unit.h"

namespace {

namespace fs = std::filesystem;
using lestra::formats::unittest::appendRows;
using lestra::formats::unittest::Row;
using lestra::formats::unittest::rowsOf;

class Vorg98Show : public LestraScratch {};

TEST_F(Vorg98Show, PrintsTheHeaderAndTheCompartmentsAskedFor) {
  const fs::path data = root / "u" / "data";
  lestra::synthetic::UnitOptions o;
  o.compartments = 3;
  lestra::synthetic::writeUnit(data, o);

  auto r = Lestra(home() + "--source " + data.string() + " vorg98 show --odd 2");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("TLHC"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  TOddeleni \"ODD 2\""), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("TOddeleni \"ODD 1\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("TDilec \"DIL a\""), std::string::npos) << r.out;

  r = Lestra(home() + "--source " + data.string() + " vorg98 show");
  ASSERT_EQ(r.status, 0) << r.out;
  for (const char* odd : {"ODD 1", "ODD 2", "ODD 3"})
    EXPECT_NE(r.out.find(std::string("TOddeleni \"") + odd + "\""), std::string::npos) << odd;

  // A source that cannot be chosen ends with 1.
  r = Lestra(home() + "vorg98 show");
  EXPECT_EQ(r.status, 1) << r.out;
}

// One printed element: class, name, the names of the elements above it and
// the properties printed under it.
struct Shown {
  std::string className, name;
  std::vector<std::string> above;
  std::map<std::string, std::string> values;
};

// The elements of a tree print, in order; lines that are neither an element
// nor a property (messages) are passed over.
std::vector<Shown> shownElements(const std::string& out) {
  static const std::regex element(R"re(^( *)(T[A-Za-z0-9_]+)(?: "(.*)")?$)re");
  static const std::regex property(R"(^ *([A-Za-z][A-Za-z0-9_]*) = (.*)$)");
  std::vector<Shown> shown;
  std::vector<std::string> path;  // names by depth
  std::istringstream in(out);
  std::smatch m;
  for (std::string line; std::getline(in, line);) {
    if (std::regex_match(line, m, element)) {
      const std::size_t depth = m[1].length() / 2;
      path.resize(depth);
      shown.push_back({m[2], m[3], path, {}});
      path.push_back(m[3]);
    } else if (std::regex_match(line, m, property) && !shown.empty()) {
      shown.back().values[m[1]] = m[2];
    }
  }
  return shown;
}

// A code as the tables hold it: "45" for "45.0" or "45".
std::string code(const std::string& text) { return text.substr(0, text.find_first_of(".,")); }

class Vorg98ShowNames : public LestraScratch {
 protected:
  void SetUp() override {
    LestraScratch::SetUp();
    const fs::path sample = fs::path(LESTRA_SOURCE_DIR) / "data" / "sample";
    data = root / "unit" / "zdroj";
    phs = root / "unit" / "PHS";
    fs::create_directories(data.parent_path());
    fs::copy(sample / "zdroj", data, fs::copy_options::recursive);
    fs::copy(sample / "PHS", phs, fs::copy_options::recursive);
    for (const auto& e : fs::recursive_directory_iterator(data.parent_path()))
      fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add);
  }
  // The codes a column of a table of the unit holds.
  std::set<std::string> codes(const char* table, const char* column) const {
    std::set<std::string> out;
    for (const Row& r : rowsOf(data, table))
      if (!code(r.at(column)).empty()) out.insert(code(r.at(column)));
    return out;
  }

  fs::path data, phs;
};

std::string ownerName(const std::string& k) { return "Vlastník lesa č. " + k; }
std::string managerLicence(const std::string& k) { return "L-" + k; }
std::string levelName(int level, const std::string& k) {
  return "Úroveň " + std::to_string(level) + ", kód " + k;
}
std::string setName(const std::string& k) { return "Hosp. soubor " + k; }
std::string soilImproving(const std::string& hs) { return "M" + hs + ",JD"; }

// With --names the unit is taken by a session, and every element names its
// codes through the lists of the PHS directory: each name printed is the one
// written into that list for the element's code.
TEST_F(Vorg98ShowNames, ElementsNameTheirCodesThroughEveryListOfThePhsDirectory) {
  // Rows for every code the unit uses, written through the table layer.
  std::vector<Row> owners, managers, sets, soil;
  for (const std::string& k : codes("POROST.DB", "MAJ_KOD")) owners.push_back({{"MAJ_KOD", k}, {"MAJ_NAZ", ownerName(k)}});
  for (const std::string& k : codes("POROST.DB", "OLH"))
    managers.push_back({{"KOD", k}, {"POPIS", "Hajný " + k}, {"OLH_LIC", managerLicence(k)}});
  for (const std::string& k : codes("ETAZ.DB", "HS")) {
    sets.push_back({{"CISLO_HS", k}, {"NAZEV_HS", setName(k)}});
    soil.push_back({{"Cislo_HS", k}, {"Mel_dr1", "M" + k}, {"Mel_dr2", "JD"}});
  }
  appendRows(phs, "MAJETKY.DB", owners);
  appendRows(phs, "OLH.DB", managers);
  appendRows(phs, "TAB_HS.DB", sets);
  appendRows(phs, "MEL_DREV.DB", soil);
  {
    lestra::formats::db::Table t(phs.string(), "ORGUR3.DB");
    t.addDefinition("KOD", lestra::formats::db::FieldType::Integer);
    t.addDefinition("POPIS", lestra::formats::db::FieldType::String, 40);
    t.createTable();
  }
  for (int level = 1; level <= 3; ++level) {
    const std::string column = "ORG_UROVEN" + std::to_string(level);
    std::vector<Row> rows;
    for (const std::string& k : codes("POROST.DB", column.c_str()))
      rows.push_back({{"KOD", k}, {"POPIS", levelName(level, k)}});
    ASSERT_FALSE(rows.empty()) << column;
    appendRows(phs, "ORGUR" + std::to_string(level) + ".DB", rows);
  }
  // The whole unit's stand category, and one stand's own.
  appendRows(phs, "KATEGPOR.DB", {{{"ODD", "0"}, {"ID", "1"}, {"Kategorie", "32a"}},
                                  {{"ODD", "1"}, {"DIL", "a"}, {"POR", "1"}, {"ID", "2"}, {"Kategorie", "21b"}}});
  // A cadastre named through the list of the PHS directory: a code of eight
  // digits, given by hand to the first stand group.
  const std::string cadastre = "60594301";
  appendRows(phs, "KATASTRY.DB", {{{"Kod", cadastre}, {"POPIS", "Horní Lipová"}, {"ORP", "3101"}}});
  {
    lestra::formats::db::Table ps(data.string(), "PS.DB");
    ps.open();
    ps.first();
    ps.edit();
    ps.fieldByName("KU_KOD").setAsString(cadastre);
    ps.post();
  }

  // The stands as the tables hold them, by compartment, sub-compartment and stand.
  std::map<std::string, std::string> compartmentOf, subOf;  // ID → ODD / DIL
  for (const Row& r : rowsOf(data, "ODDELENI.DB")) compartmentOf[code(r.at("ID"))] = code(r.at("ODD"));
  std::map<std::string, std::pair<std::string, std::string>> sub;  // ID → ODD, DIL
  for (const Row& r : rowsOf(data, "DILEC.DB")) sub[code(r.at("ID"))] = {compartmentOf[code(r.at("VAZBA"))], r.at("DIL")};
  std::map<std::vector<std::string>, Row> stands;
  for (const Row& r : rowsOf(data, "POROST.DB")) {
    const auto& [odd, dil] = sub[code(r.at("VAZBA"))];
    stands[{"ODD " + odd, "DIL " + dil, "POR " + r.at("POR")}] = r;
  }

  const auto r = Lestra(home() + "--source " + data.string() + " vorg98 show --names");
  ASSERT_EQ(r.status, 0) << r.out;
  std::map<std::string, int> checked;  // list → names checked
  for (const Shown& e : shownElements(r.out)) {
    const auto& v = e.values;
    if (e.className == "TPorost") {
      ASSERT_GE(e.above.size(), 5u) << e.name;
      const std::vector<std::string> key = {e.above[1], e.above[3], e.name};
      ASSERT_TRUE(stands.count(key)) << e.above[1] << " " << e.above[3] << " " << e.name;
      const Row& row = stands.at(key);
      SCOPED_TRACE(e.above[1] + " " + e.above[3] + " " + e.name);
      EXPECT_EQ(v.count("MAJ_NAZ") ? v.at("MAJ_NAZ") : "", ownerName(code(row.at("MAJ_KOD"))));
      ++checked["MAJETKY"];
      EXPECT_EQ(v.count("OLH_LIC") ? v.at("OLH_LIC") : "", managerLicence(code(row.at("OLH"))));
      ++checked["OLH"];
      for (int level = 1; level <= 3; ++level) {
        const std::string k = code(row.at("ORG_UROVEN" + std::to_string(level)));
        if (k.empty()) continue;
        const std::string name = "ORG_UROVEN" + std::to_string(level) + "_nazev";
        EXPECT_EQ(v.count(name) ? v.at(name) : "", levelName(level, k)) << name;
        ++checked["ORGUR" + std::to_string(level)];
      }
      const bool own = key == std::vector<std::string>{"ODD 1", "DIL a", "POR 1"};
      EXPECT_EQ(v.count("KategorieVcetnePrekryvu_zTabulkyPorostu") ? v.at("KategorieVcetnePrekryvu_zTabulkyPorostu") : "",
                own ? "21b" : "32a");
      ++checked["KATEGPOR"];
    } else if (e.className == "TEtaz" && v.count("HS")) {
      SCOPED_TRACE(e.name);
      EXPECT_EQ(v.count("HS_nazev") ? v.at("HS_nazev") : "", setName(v.at("HS")));
      ++checked["TAB_HS"];
      EXPECT_EQ(v.count("VsechnyMZDr") ? v.at("VsechnyMZDr") : "", soilImproving(v.at("HS")));
      ++checked["MEL_DREV"];
    } else if (e.className == "TPorostniSkupina" && v.count("KU_KOD") && v.at("KU_KOD") == cadastre) {
      EXPECT_EQ(v.count("NazevKatastru") ? v.at("NazevKatastru") : "", "Horní Lipová");
      ++checked["KATASTRY"];
    }
  }
  for (const char* list : {"MAJETKY", "OLH", "ORGUR1", "ORGUR2", "ORGUR3", "KATEGPOR", "TAB_HS", "MEL_DREV", "KATASTRY"})
    EXPECT_GT(checked[list], 0) << list << " named no code\n" << r.out;

  // Without --names the print is the reader's alone: no name from a list.
  const auto plain = Lestra(home() + "--source " + data.string() + " vorg98 show");
  ASSERT_EQ(plain.status, 0) << plain.out;
  EXPECT_EQ(plain.out.find("MAJ_NAZ ="), std::string::npos);
  EXPECT_EQ(plain.out.find(ownerName(code(stands.begin()->second.at("MAJ_KOD")))), std::string::npos);
}

}  // namespace
