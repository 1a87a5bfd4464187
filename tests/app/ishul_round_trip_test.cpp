// A Vorg 98 unit exported to IS HÚL files and imported again: the imported
// tree holds what the source tree holds, element by element and property by
// property, for every property that the files carry both ways.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/catalogue.h"
#include "app/workbench.h"
#include "app_test_support.h"
#include "formats/ishul_test_files.h"
#include "forest/drevina.h"
#include "forest/etaz.h"
#include "forest/lhc.h"
#include "forest/neporostni.h"
#include "forest/oddeleni.h"
#include "forest/porost.h"
#include "forest/porostni_skupina.h"
#include "formats/standard/export_standard_columns.h"
#include "formats/vorg98/vorg98_io.h"
#include "framework/property.h"
#include "platform/file_system.h"
#include "platform/home.h"

namespace lestra::app::testing {
namespace {

namespace v98 = formats::vorg98;
namespace zapis = formats::standard::zapis;
using formats::unittest::appendRows;
using formats::unittest::rowsOf;
using Part = zapis::Part;

// A unit as the Vorg 98 reader gives it: the header and every compartment.
struct Unit {
  std::unique_ptr<forest::TLHC> header = std::make_unique<forest::TLHC>();
  std::vector<std::unique_ptr<forest::TOddeleni>> compartments;
};

// Columns written to the files that the import does not read back, or that
// it derives from other values rather than reads.
const std::set<std::string> kNotReadBack = {
    "ETAT",        // the import keeps the unit's own felling total
    "MAJ_NAZ",     // a name looked up from the owner code
    "OLH_LIC",     // the manager's licence, held in the management-set tables
    "KU_NAZ",      // a name looked up from the cadastre code
    "PROC_HS",     // recomputed from the management sets
    "DR_KOD",      // follows DR_ZKR
    "HMOT",        // computed from the growth tables
    "DR_ZAS_TAB",  // table stocks are recomputed by the import
};

// The sets the files carry, under the element that holds them.
const char* const kSets[] = {"DilecMN",    "PorostMN",      "PorostniSkupinaMN", "EtazMN",
                             "DrevinaMN",  "PoskozeniMN",   "ZalesneniMN",       "BezlesiMN",
                             "JinyPozemekMN", "OstatniMN", "Kategorie1MN",      "Org_UrovenMN"};

// Properties of the members of the multi-valued sets.
const std::vector<std::string>& PieceProperties(const framework::TElement& e) {
  static const std::vector<std::string> none, kategorie{"KATEGORIE"}, org{"ORG_UROVEN"},
      zal{"ZAL_DR", "ZAL_DR_P", "ZAL_DRUH"}, posk{"POSKOZ_D", "POSKOZ_R10"};
  const std::string c(e.ClassType().Name());
  return c == "TKategorie1"   ? kategorie
         : c == "TOrg_Uroven" ? org
         : c == "TZalesneni"  ? zal
         : c == "TPoskozeni"  ? posk
                              : none;
}

// The row parts whose columns an element of this class carries.
std::vector<Part> PartsOf(framework::TElement& e) {
  if (e.As<forest::TLHC>()) return {Part::Unit};
  if (e.As<forest::TOddeleni>()) return {Part::Compartment};
  if (e.ClassType().Name() == "TDilec") return {Part::SubCompartment};
  if (e.As<forest::TPorost>()) return {Part::Stand, Part::StandText};
  if (e.As<forest::TPorostniSkupina>()) return {Part::StandGroup, Part::StandGroupText};
  if (e.As<forest::TEtaz>()) return {Part::Storey};
  if (e.As<forest::TDrevina>()) return {Part::Species};
  if (e.As<forest::TBezlesi>()) return {Part::NonForest};
  if (e.As<forest::TJinyPozemek>()) return {Part::OtherLand, Part::OtherLandJp};
  if (e.As<forest::TOstatni>()) return {Part::OtherArea};
  return {};
}

class TreeComparison {
 public:
  static std::string AfforestedArea(framework::TElement& storey) {
    double sum = 0;
    if (framework::TEntity* set = zapis::LiveSet(&storey, "ZalesneniMN"))
      for (int i = 0; i < set->Count(); ++i) {
        std::string area = framework::GetPropertyValueText(set->GetElement(i), "ZAL_P");
        for (char& c : area)
          if (c == ',') c = '.';
        sum += std::stod(area);
      }
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", sum);
    return text;
  }

  void Compare(framework::TElement& source, framework::TElement& imported, const std::string& path) {
    std::vector<std::string> properties = PieceProperties(source);
    for (Part part : PartsOf(source))
      for (const zapis::Column& column : zapis::ColumnsOf(part))
        if (column.special == zapis::Special::None && !kNotReadBack.count(std::string(column.name)))
          properties.emplace_back(column.property);
    for (const std::string& p : properties) {
      ++compared;
      const std::string a = framework::GetPropertyValueText(&source, p);
      const std::string b = framework::GetPropertyValueText(&imported, p);
      if (a != b) differences.push_back(path + " " + p + ": \"" + a + "\" became \"" + b + "\"");
    }
    // The files carry a storey's afforested area and each row's share of it,
    // not the rows' own areas: the sum is compared.
    if (source.As<forest::TEtaz>()) {
      ++compared;
      const std::string a = AfforestedArea(source), b = AfforestedArea(imported);
      if (a != b) differences.push_back(path + " ZAL_P of the rows: " + a + " became " + b);
    }
    for (const char* name : kSets) {
      framework::TEntity* a = zapis::LiveSet(&source, name);
      framework::TEntity* b = zapis::LiveSet(&imported, name);
      const int na = a ? a->Count() : 0, nb = b ? b->Count() : 0;
      if (na != nb) {
        differences.push_back(path + " " + name + ": " + std::to_string(na) + " members became " +
                              std::to_string(nb));
        continue;
      }
      for (int i = 0; i < na; ++i) {
        framework::TElement* x = a->GetElement(i);
        framework::TElement* y = b->GetElement(i);
        ++members[name];
        Compare(*x, *y, path + "/" + x->Name());
      }
    }
  }

  std::vector<std::string> differences;
  std::map<std::string, int> members;
  int compared = 0;
};

class IshulRoundTrip : public AppTest {
 protected:
  // Every column of every part is exported, each file listing them in row order.
  void SetUp() override {
    AppTest::SetUp();
    std::string list;
    std::set<std::string> seen;
    for (std::size_t p = 0; p < zapis::kPartCount; ++p)
      for (const zapis::Column& c : zapis::ColumnsOf(static_cast<Part>(p)))
        if (seen.insert(std::string(c.name)).second) list += std::string(c.name) + "=ANO\r\n";
    std::string ini = "[PolozkyStandardu_ExportDoStandardu]\r\n" + list;
    for (const char* f : {"PP", "BZL", "JP", "OST", "LHC"})
      ini += "[PolozkyStandardu" + std::string(f) + "_FST]\r\n" + list;
    platform::writeFile(platform::homeFile("vorg.ini"), ini);
    platform::writeFile(platform::homeFile("UnivExp.ini"), "[PolozkyStandardu_ExportDoStandardu]\r\n" + list);
  }

  // The bundled sample unit copied with its management sets.
  fs::path Sample() {
    const fs::path sample = fs::path(LESTRA_SOURCE_DIR) / "data" / "sample";
    const fs::path to = root.path() / "sample";
    fs::create_directories(to);
    fs::copy(sample / "zdroj", to / "zdroj", fs::copy_options::recursive);
    fs::copy(sample / "PHS", to / "PHS", fs::copy_options::recursive);
    return to / "zdroj";
  }

  // What an import into a new directory says: its PHS is made from the
  // template, then the end.
  static std::vector<std::string> NewUnitMessages(const fs::path& dest) {
    return {"Adresář PHS " + (dest.parent_path() / "PHS").string() + " byl založen z prázdné šablony " +
                (platform::homeFile("PRAZDDATA") / "PHS").string() + ".",
            "hotovo"};
  }

  Unit Load(const fs::path& dir) {
    iniSet("DataNacist", "PATH=" + dir.string());
    Unit unit;
    v98::TOvr98 from(v98::Ovr98Options{v98::Role::Source, false});
    v98::NactiLHC(*unit.header, from);
    from.table(v98::DataTable::ODDELENI).first();
    while (forest::TOddeleni* c = v98::NactiOddeleni(from, true)) unit.compartments.emplace_back(c);
    return unit;
  }

  // Export, import into a new directory; the imported directory.
  fs::path RoundTrip(const fs::path& source, const std::string& name = "imported") {
    port.queueDirectory(source.string());
    EXPECT_EQ(workbench.run(*findOperation("vorg98-ishul98")).status, RunStatus::Done)
        << ::testing::PrintToString(port.messages());
    const fs::path imported = root.path() / name / "zdroj";
    port.clearCalls();
    port.queueDirectory((source / "ISHUL").string());
    port.queueDirectory(imported.string());
    EXPECT_EQ(workbench.run(*findOperation("ishul98-vorg98")).status, RunStatus::Done)
        << ::testing::PrintToString(port.messages());
    EXPECT_EQ(port.messages(), NewUnitMessages(imported));
    return imported;
  }

  TreeComparison CompareUnits(const fs::path& source, const fs::path& imported) {
    Unit a = Load(source), b = Load(imported);
    TreeComparison t;
    t.Compare(*a.header, *b.header, "LHC");
    EXPECT_EQ(a.compartments.size(), b.compartments.size());
    for (std::size_t i = 0; i < a.compartments.size() && i < b.compartments.size(); ++i)
      t.Compare(*a.compartments[i], *b.compartments[i], a.compartments[i]->Name());
    EXPECT_EQ(t.differences, std::vector<std::string>{});
    return t;
  }

  Workbench workbench;
};

TEST_F(IshulRoundTrip, SampleComesBackAsItWas) {
  const fs::path source = Sample();
  const fs::path imported = RoundTrip(source);
  // The export writes CR LF line ends only.
  const std::string pp = platform::readFile(source / "ISHUL" / "PP.FST");
  for (std::size_t at = pp.find('\n'); at != std::string::npos; at = pp.find('\n', at + 1))
    ASSERT_TRUE(at > 0 && pp[at - 1] == '\r') << "a bare LF at byte " << at;
  const TreeComparison t = CompareUnits(source, imported);
  // The sample carries stands with several categories and organisation
  // levels, species rows with several damages, storeys with several
  // afforestation rows, and other areas.
  EXPECT_GT(t.compared, 1000);
  for (const char* set : {"Kategorie1MN", "Org_UrovenMN", "PoskozeniMN", "ZalesneniMN", "OstatniMN"})
    EXPECT_GT(t.members.count(set) ? t.members.at(set) : 0, 0) << set;
}

// The pieces of the values written by hand are one member each; the unit
// made of them comes back from a round trip as it was.
TEST_F(IshulRoundTrip, HandWrittenPiecesBecomeOneMemberEach) {
  const fs::path ishul = root.path() / "ishul";
  fs::create_directories(ishul);
  platform::writeFile(ishul / "LHC.FST", test::DatovySoubor({"LHC_KOD", "LHC_NAZ"}, {{"7", "Ukázka"}}));
  platform::writeFile(
      ishul / "PP.FST",
      test::DatovySoubor({"ODD", "DIL", "POR", "KATEGORIE", "ORG_UROVEN", "PSK", "PSK_P", "ETAZ", "ETAZ_PP",
                          "ZAL_DRUH", "ZAL_P", "ZAL_DR", "ZAL_DR_P", "DR_ZKR", "ZAST", "POSKOZ_D", "POSKOZ_R"},
                         {{"1", "a", "1", "31c&21b", "11&12", "1", "2.00", "1", "1.00", "1", "0.50", "SM&BK", "60&40",
                           "SM", "70", "1&3", "2&4"},
                          {"1", "a", "1", "31c&21b", "11&12", "1", "2.00", "1", "1.00", "1", "0.50", "SM&BK", "60&40",
                           "BK", "30", "", ""}}));
  platform::writeFile(ishul / "OST.FST",
                      test::DatovySoubor({"ODD", "DIL", "POR", "OST", "OST_P"}, {{"1", "a", "1", "1", "0.25"}}));
  const fs::path first = root.path() / "first" / "zdroj";
  port.queueDirectory(ishul.string());
  port.queueDirectory(first.string());
  ASSERT_EQ(workbench.run(*findOperation("ishul98-vorg98")).status, RunStatus::Done)
      << ::testing::PrintToString(port.messages());
  EXPECT_EQ(port.messages(), NewUnitMessages(first));
  port.clearCalls();

  Unit unit = Load(first);
  ASSERT_EQ(unit.compartments.size(), 1u);
  auto values = [](framework::TElement* owner, const char* set, const char* property) {
    std::vector<std::string> out;
    if (framework::TEntity* s = owner ? zapis::LiveSet(owner, set) : nullptr)
      for (int i = 0; i < s->Count(); ++i) out.push_back(framework::GetPropertyValueText(s->GetElement(i), property));
    return out;
  };
  auto first_of = [](framework::TElement* owner, const char* set) -> framework::TElement* {
    framework::TEntity* s = owner ? zapis::LiveSet(owner, set) : nullptr;
    return s && s->Count() > 0 ? s->GetElement(0) : nullptr;
  };
  framework::TElement* stand = first_of(first_of(unit.compartments[0].get(), "DilecMN"), "PorostMN");
  framework::TElement* storey = first_of(first_of(stand, "PorostniSkupinaMN"), "EtazMN");
  framework::TElement* spruce = first_of(storey, "DrevinaMN");
  using V = std::vector<std::string>;
  EXPECT_EQ(values(stand, "Kategorie1MN", "KATEGORIE"), (V{"31c", "21b"}));
  EXPECT_EQ(values(stand, "Org_UrovenMN", "ORG_UROVEN"), (V{"11", "12"}));
  EXPECT_EQ(values(storey, "DrevinaMN", "DR_ZKR"), (V{"SM", "BK"}));
  EXPECT_EQ(values(spruce, "PoskozeniMN", "POSKOZ_D"), (V{"1", "3"}));
  EXPECT_EQ(values(spruce, "PoskozeniMN", "POSKOZ_R10"), (V{"2", "4"}));
  EXPECT_EQ(values(storey, "ZalesneniMN", "ZAL_DR"), (V{"SM", "BK"}));
  EXPECT_EQ(values(storey, "ZalesneniMN", "ZAL_DR_P"), (V{"60", "40"}));
  ASSERT_NE(storey, nullptr);
  EXPECT_EQ(TreeComparison::AfforestedArea(*storey), "0.50");
  EXPECT_EQ(values(stand, "OstatniMN", "OST_P"), (V{"0.25"}));

  CompareUnits(first, RoundTrip(first, "second"));
}

}  // namespace
}  // namespace lestra::app::testing
