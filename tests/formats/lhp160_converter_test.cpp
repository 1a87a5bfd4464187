// The forest model built from LHP 160 records: the unit header, the structure
// of compartments, what every used field becomes, the stand texts and bad input.
// Cases that need forest classes or properties this build does not have yet
// skip, naming what is missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "forest/lhc.h"
#include "forest/oddeleni.h"
#include "forest/registration.h"
#include "formats/db/table.h"
#include "formats/lhp160/converter.h"
#include "formats/lhp160/forest_access.h"
#include "formats/lhp160/registration.h"
#include "framework/class_registry.h"
#include "framework/property.h"
#include "framework/string_list.h"
#include "lhp160_test_support.h"
#include "platform/decimal.h"
#include "platform/home.h"
#include "platform/scripted_port.h"
#include "platform/temp_dir.h"

namespace lestra::formats::lhp160 {
namespace {

using framework::TElement;
using platform::ScopedUi;
using platform::ScriptedPort;
using test::Veta;

namespace fs = std::filesystem;

// Skips the test unless the class is registered and publishes the properties.
#define REQUIRE_FOREST(cls, ...)                                                        \
  do {                                                                                  \
    std::string missing_ = MissingForest(cls, {__VA_ARGS__});                           \
    if (!missing_.empty()) GTEST_SKIP() << "not in this build yet: " << missing_;       \
  } while (0)

// Returns an empty string when the class is in the global NemorClasses registry and publishes
// every listed property. If the class is absent it returns just the class name. Otherwise it joins
// the absent ones as "cls.p". For example, missing Y and Z on TEtaz gives "TEtaz.Y, TEtaz.Z",
// which the skip message then shows.
std::string MissingForest(const std::string& cls, const std::vector<std::string>& properties) {
  const framework::ClassInfo* c = framework::NemorClasses().FindClass(cls);
  if (c == nullptr) return cls;
  std::string missing;
  for (const auto& p : properties)
    if (c->FindProperty(p) == nullptr) missing += (missing.empty() ? "" : ", ") + cls + "." + p;
  return missing;
}

// The first element of the class (or a descendant) in the tree, depth first.
TElement* Find(TElement* root, const std::string& cls) {
  const framework::ClassInfo* c = framework::NemorClasses().FindClass(cls);
  // An unknown class name yields nullptr rather than a match, so a case for an unregistered class
  // finds no element.
  if (root == nullptr || c == nullptr) return nullptr;
  // InheritsFrom makes descendants match too. The root is tested before its children, so the walk
  // is preorder and returns the first match in record order.
  if (root->InheritsFrom(*c)) return root;
  if (auto* entity = root->As<framework::TEntity>())
    for (TElement* child : entity->Elements())
      if (TElement* found = Find(child, cls)) return found;
  return nullptr;
}

// Collects every match in preorder. A matching element's children are still walked, so matches
// nested inside matches are kept. The walker is a std::function because a lambda cannot otherwise
// call itself.
std::vector<TElement*> FindAll(TElement* root, const std::string& cls) {
  std::vector<TElement*> out;
  const framework::ClassInfo* c = framework::NemorClasses().FindClass(cls);
  std::function<void(TElement*)> walk = [&](TElement* e) {
    // Null children are skipped. An unknown class gives an empty result, not an error.
    if (e == nullptr || c == nullptr) return;
    if (e->InheritsFrom(*c)) out.push_back(e);
    if (auto* entity = e->As<framework::TEntity>())
      for (TElement* child : entity->Elements()) walk(child);
  };
  walk(root);
  return out;
}

// Classes, names and stored properties of a tree, one line each.
std::string Describe(TElement* e, int depth = 0) {
  // Each element gets one line, indented two spaces per depth level. Its properties are indented
  // two spaces more.
  std::string out = std::string(static_cast<std::size_t>(depth) * 2, ' ') + std::string(e->ClassName()) + " \"" +
                    e->Name() + "\"\n";
  const framework::ClassInfo& c = e->ClassType();
  for (int i = 0; i < c.PropertyCount(); ++i) {
    const framework::PropertyInfo& p = c.Property(i);
    // Only properties with both getter and setter, not of class kind, and stored on this element
    // are listed. The output therefore shows read data rather than links or computed values, and
    // two trees can be compared as plain strings.
    if (!p.hasGetter || !p.hasSetter || p.kind == framework::TypeKind::tkClass || !p.IsStoredOn(*e)) continue;
    out += std::string(static_cast<std::size_t>(depth) * 2 + 2, ' ') + p.name + "=" + framework::PropertyText(*e, p) + "\n";
  }
  if (auto* entity = e->As<framework::TEntity>())
    for (TElement* child : entity->Elements())
      if (child != nullptr) out += Describe(child, depth + 1);
  return out;
}

class Lhp160Converter_ : public ::testing::Test {
 protected:
  // Registers both class sets and fixes the decimal separator to '.', so areas compare as "2.5".
  // LESTRA_DATA_DIR points into a subdirectory the fixture does not create, and home is redirected
  // into the temporary directory. As a result, no code list of units is found unless a test writes
  // one under home.
  void SetUp() override {
    forest::RegisterForestClasses();
    RegisterLhp160Classes();
    platform::setDecimalSeparator('.');
    ::setenv("LESTRA_DATA_DIR", (dir.path() / "nodata").c_str(), 1);
    // Clears any home override left by an earlier test before setting this one; TearDown clears it
    // again.
    platform::resetHomeForTests();
    platform::setHomeOverride(dir.path() / "home");
  }
  void TearDown() override {
    platform::resetHomeForTests();
    ::unsetenv("LESTRA_DATA_DIR");
  }

  // Converts the file; calls inspect with each compartment while it is the
  // one in memory.
  void Convert(const fs::path& file, const std::function<void(forest::TOddeleni&)>& inspect = {}) {
    // ReadHeader must run before the compartment loop, which ends when ReadCompartment returns
    // null. The options fix the plan start to "1.2.2026", which the PlanFrom case expects.
    // ASSERT_TRUE here returns only from Convert, leaving the counters at zero.
    TUnivStareLHP reader;
    reader.SetFileName(file.string());
    ASSERT_TRUE(reader.Open());
    Lhp160Converter converter(reader, ConverterOptions{"1.2.2026"});
    converter.ReadHeader(lhc);
    while (forest::TOddeleni* odd = converter.ReadCompartment(lhc)) {
      ++compartments;
      if (inspect) inspect(*odd);
    }
    // Read after the loop, so it covers every record, including those merged into earlier
    // elements.
    records = converter.RecordCount();
  }
  // Writes the records as one text file in the temporary directory. The stand-text test places
  // UNIT01.tlh beside the default name.
  fs::path Records(const std::vector<Veta>& vety, const std::string& name = "UNIT.01v") {
    fs::path f = dir / name;
    test::Zapis(f, test::SouborVet(vety));
    return f;
  }
  // Messages about the data: without the one about an absent code list of
  // units and without those about forest classes and properties that this
  // build does not have yet.
  std::vector<std::string> Messages(bool withCodeList = false) const {
    std::vector<std::string> out;
    for (const auto& m : port.messages()) {
      if (!withCodeList && m == "Nebudou načteny položky LHP_OD,LHP_DO,LHC_NAZ z číselníku LHC") continue;
      // rfind with position 0 is a prefix test. These prefixes start the missing-class and
      // read-only messages that PropertyAccess emits, as the last test shows.
      if (m.rfind("Třída ", 0) == 0 || m.rfind("Vlastnost \"", 0) == 0) continue;
      out.push_back(m);
    }
    return out;
  }

  lestra::test::TempDir dir;
  // Collects both messages and status lines. It is declared before scoped, so it is built before
  // scoped and destroyed after it.
  ScriptedPort port;
  ScopedUi scoped{port};
  // Filled by ReadHeader and passed to ReadCompartment as the parent of each compartment.
  forest::TLHC lhc;
  int compartments = 0;
  std::size_t records = 0;
};

// ------------------------------------------------------------ the Use rules

struct UseCase {
  // Used as the gtest parameter name and by PrintTo. It must be unique and contain only letters,
  // digits and underscores.
  const char* name;
  // Fields changed in the sample record; a second list makes a second record
  // of the same storey.
  std::vector<std::pair<int, std::string>> first;
  // When non-empty, the second record starts as a copy of the already changed first record, then
  // takes these changes.
  std::vector<std::pair<int, std::string>> second;
  const char* cls;
  const char* property;
  const char* expected;
};
// Makes gtest print a case by its name alone instead of dumping its bytes.
void PrintTo(const UseCase& c, std::ostream* out) { *out << c.name; }

// Worked examples of the rules: D3 " 5" keeps its width, so the code becomes 105456. D10 312
// yields 3 for MAJ_DRUH, and with D31 7 yields MAJ_KOD 712 (7·100 + 12). D17 1234 is 12.34 ha.
// With D17 1000 (10 ha), D32 125 gives 12.5 per hectare, rounded to even as 12, while 135 gives
// 14. The second record's D39 80 adds 0.80 to TO_P 1.2, giving 2. D16 "01" and "1A" give " 1 " and
// " 1a", while PSK_Nactene keeps "01".
const UseCase kUseCases[] = {
    {"UnitCode", {}, {}, "TLHC", "LHC_KOD", "123456"},
    {"UnitCodeDigitsKeepTheirWidth", {{3, " 5"}}, {}, "TLHC", "LHC_KOD", "105456"},
    {"UnitName", {}, {}, "TLHC", "LHC_NAZ", "Ze staré věty :123456  Brdy"},
    {"UnitNameOfLeadingZeros", {{2, "0"}, {3, " 7"}}, {}, "TLHC", "LHC_NAZ", "Ze staré věty :007456  Brdy"},
    {"PlanFrom", {}, {}, "TLHC", "LHP_OD", "1.2.2026"},
    {"PlanTo", {}, {}, "TLHC", "LHP_DO", ""},
    {"Origin", {}, {}, "TLHC", "PUVOD_DAT", "LHP 160"},
    {"Compartment", {}, {}, "TOddeleni", "ODD", "5"},
    {"SubCompartment", {}, {}, "TDilec", "DIL", "a"},
    {"SubCompartmentBlank", {{8, " "}}, {}, "TDilec", "DIL", "-"},
    {"Stand", {}, {}, "TPorost", "POR", "a"},
    {"OrgLevel1", {}, {}, "TPorost", "ORG_UROVEN1", "12"},
    {"OrgLevel2", {}, {}, "TPorost", "ORG_UROVEN2", "7"},
    {"StandCategory", {}, {}, "TPorost", "KATEG_ST", "10"},
    {"CategoryMember", {}, {}, "TKategorie1", "KATEGORIE", "10"},
    {"OwnerKindDiv100", {{10, "312"}}, {}, "TPorost", "MAJ_DRUH", "3"},
    {"UseKindDiv100", {{10, "312"}}, {}, "TPorost", "DRUH_UZIV_ST", "3"},
    {"OwnerCode", {{10, "312"}, {31, "7"}}, {}, "TPorost", "MAJ_KOD", "712"},
    {"OwnerCodeSample", {}, {}, "TPorost", "MAJ_KOD", "4523"},
    {"TerrainGroup", {}, {}, "TPorost", "TER_SK_POR_ST", "2"},
    {"MarginType", {{14, "b"}}, {}, "TPorost", "PAS_OHR", "B"},
    {"GroupKey", {}, {}, "TPorostniSkupina", "PSK", " 1 "},
    {"GroupKeyLeadingZero", {{16, "01"}}, {}, "TPorostniSkupina", "PSK", " 1 "},
    {"GroupKeyTwoCharacters", {{16, "1A"}}, {}, "TPorostniSkupina", "PSK", " 1a"},
    {"GroupKeyAsRead", {{16, "01"}}, {}, "TPorostniSkupina", "PSK_Nactene", "01"},
    {"ForestType", {}, {}, "TPorostniSkupina", "LT", "3K1"},
    {"ForestTypeGroup", {}, {}, "TPorostniSkupina", "SLT", "3K"},
    {"TerrainType", {}, {}, "TPorostniSkupina", "TER_TYP", "11"},
    {"ApproachDistance", {}, {}, "TPorostniSkupina", "PRIB_VZD", "3"},
    {"GroupArea", {}, {}, "TPorostniSkupina", "Plocha", "2.5"},
    {"GroupAreaAsRead", {}, {}, "TPorostniSkupina", "Plocha0", "2.5"},
    {"StoreyKey", {{16, "2"}}, {}, "TEtaz", "ETAZ", " 2 "},
    {"StoreyKeyAsRead", {{16, "02"}}, {}, "TEtaz", "ETAZ_nactene", "02"},
    {"PartialArea", {}, {}, "TEtaz", "ETAZ_PP", "2.5"},
    {"RealArea", {{17, "1234"}}, {}, "TEtaz", "ETAZ_PS", "12.34"},
    {"Age", {}, {}, "TEtaz", "VEK", "85"},
    {"Stocking", {}, {}, "TEtaz", "ZAKM", "9"},
    {"ManagementSet", {}, {}, "TEtaz", "HS", "1245"},
    {"ManagementSetWithoutThousands", {{59, " "}}, {}, "TEtaz", "HS", "245"},
    {"Rotation", {}, {}, "TEtaz", "OBMYTI", "110"},
    {"RegenerationPeriod", {}, {}, "TEtaz", "OBN_DOBA", "20"},
    {"FellingMethod", {}, {}, "TEtaz", "ZP_TEZ_ST", "1"},
    {"StoreyTerrainType", {}, {}, "TEtaz", "TER_TYP_ST", "11"},
    {"Urgency", {}, {}, "TEtaz", "NALEH_ST", "1"},
    {"StockMethod", {}, {}, "TEtaz", "M_Z_ZASOBY", "2"},
    {"RegenerationFellingArea", {}, {}, "TEtaz", "TO_P", "1.2"},
    {"RegenerationFellingAreaSummed", {}, {{23, "BK"}, {39, "80"}}, "TEtaz", "TO_P", "2"},
    {"ThinningAreaSummed", {}, {{23, "BK"}, {42, "125"}}, "TEtaz", "TV_P", "1.75"},
    {"TendingAreaSummed", {}, {{23, "BK"}, {47, " "}}, "TEtaz", "PRO_P", "0.3"},
    {"ProposalUrgency", {{46, "2"}}, {}, "TEtaz", "TO_NAL", "2"},
    {"NoProposalNoUrgency", {{39, " "}}, {}, "TEtaz", "TO_NAL", ""},
    {"ThinningUrgency", {{46, "3"}}, {}, "TEtaz", "TV_NAL", "3"},
    {"TendingUrgency", {{46, "3"}}, {}, "TEtaz", "PRO_NAL", "3"},
    {"Species", {{23, " SM"}}, {}, "TDrevina", "DR_ZKR", "SM"},
    {"Share", {}, {}, "TDrevina", "ZAST", "70"},
    {"SpeciesArea", {}, {}, "TDrevina", "PLOCHA_DREVINY", "1.75"},
    {"Height", {}, {}, "TDrevina", "VYSKA", "28"},
    {"Diameter", {}, {}, "TDrevina", "TLOUSTKA", "32"},
    {"SiteIndex", {}, {}, "TDrevina", "BON_A", "30"},
    {"TableStock", {}, {}, "TDrevina", "ZAS_TAB_HA", "450"},
    {"TotalStock", {}, {}, "TDrevina", "DR_ZAS_CEL", "788"},
    {"StockPerHectare", {}, {}, "TDrevina", "DR_ZAS_HA", "315"},
    {"StockPerHectareTieToEven", {{17, "1000"}, {32, "125"}}, {}, "TDrevina", "DR_ZAS_HA", "12"},
    {"StockPerHectareTieUp", {{17, "1000"}, {32, "135"}}, {}, "TDrevina", "DR_ZAS_HA", "14"},
    {"StockPerHectareWithoutArea", {{17, " "}}, {}, "TDrevina", "DR_ZAS_HA", "0"},
    {"RegenerationFellingVolume", {}, {}, "TDrevina", "DR_TO", "150"},
    {"ThinningVolume", {}, {}, "TDrevina", "DR_TV", "20"},
    {"Quality", {}, {}, "TDrevina", "DR_KVAL", "B"},
    {"ImmissionZone", {}, {}, "TDrevina", "IMISE", "2"},
    {"DamageKind", {}, {}, "TPoskozeni", "POSKOZ_D", "4"},
    {"DamageDegreeInTens", {}, {}, "TPoskozeni", "POSKOZ_R", "30"},
    {"AfforestationSpecies", {}, {}, "TZalesneni", "ZAL_DR", "BK"},
    {"AfforestationKind", {}, {}, "TZalesneni", "ZAL_DRUH", "1"},
    {"AfforestationArea", {}, {}, "TZalesneni", "ZAL_P", "0.4"},
};

class Lhp160Use : public Lhp160Converter_, public ::testing::WithParamInterface<UseCase> {};

// REQUIRE_FOREST skips the case when its class or property is absent. The value stays "(no
// element)" if no matching element is found, so such a failure shows that text. TLHC is read from
// the fixture's unit, anything else from the first element of that class in the compartment.
TEST_P(Lhp160Use, FieldBecomesTheProperty) {
  const UseCase& c = GetParam();
  REQUIRE_FOREST(c.cls, c.property);
  Veta first = test::ZakladniVeta();
  for (const auto& [field, value] : c.first) first.Text(field, value);
  std::vector<Veta> vety = {first};
  if (!c.second.empty()) {
    Veta second = first;
    for (const auto& [field, value] : c.second) second.Text(field, value);
    vety.push_back(second);
  }
  std::string value = "(no element)";
  Convert(Records(vety), [&](forest::TOddeleni& odd) {
    // The cast gives both branches of the conditional the same type.
    if (TElement* e = std::string(c.cls) == "TLHC" ? static_cast<TElement*>(&lhc) : Find(&odd, c.cls))
      value = e->GetPropertyText(c.property);
  });
  EXPECT_EQ(value, c.expected);
  // The value is overwritten for each compartment, so exactly one compartment keeps it
  // unambiguous.
  EXPECT_EQ(compartments, 1);
}

INSTANTIATE_TEST_SUITE_P(Fields, Lhp160Use, ::testing::ValuesIn(kUseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- structure

TEST_F(Lhp160Converter_, CompartmentsSubCompartmentsAndGroupsFollowTheRecords) {
  // From the base record a1: a2 changes only the species, a3 opens storey 2 through D16, b1 opens
  // sub-compartment b through D8, and c1 opens compartment 6 through D7. All five records are
  // counted, though a2 adds no group.
  Veta a1 = test::ZakladniVeta(), a2 = a1, a3 = a1, b1 = a1, c1 = a1;
  a2.Text(23, "BK");               // second species of storey 1
  a3.Text(16, "2").Text(23, "DB");  // storey 2
  b1.Text(8, "b");
  c1.Num(7, 6);
  std::vector<std::string> trees;
  Convert(Records({a1, a2, a3, b1, c1}), [&](forest::TOddeleni& odd) {
    std::string tree = odd.Name() + ":";
    for (TElement* d : FindAll(&odd, "TDilec")) {
      tree += " " + d->Name() + "[";
      for (TElement* p : FindAll(d, "TPorost")) {
        tree += p->Name();
        for (TElement* g : FindAll(p, "TPorostniSkupina")) tree += " <" + g->Name() + ">";
      }
      tree += "]";
    }
    trees.push_back(tree);
  });
  EXPECT_EQ(trees, (std::vector<std::string>{"ODD 5: DIL a[POR a <SKUP  1 > <SKUP  2 >] DIL b[POR a <SKUP  1 >]",
                                             "ODD 6: DIL a[POR a <SKUP  1 >]"}));
  EXPECT_EQ(records, 5u);
  // The stand label "ODD 5aa" joins compartment 5, sub-compartment a and stand a from the tree
  // above.
  const auto status = port.statusLines();
  EXPECT_EQ(status.front(), "Z lhp načítám oddělení   5");
  EXPECT_NE(std::find(status.begin(), status.end(), "Z lhp načítám oddělení   6"), status.end());
  EXPECT_NE(std::find(status.begin(), status.end(), "Z lhp načítám porost   Porost: ODD 5aa"), status.end());
  // gtest streams the message only on failure, so front() is called only when the list is
  // non-empty.
  EXPECT_TRUE(Messages().empty()) << Messages().front();
}

// The third record is storey 2 with D18 0 and a blank species. It must still create a storey, but
// one without any TDrevina, which gives the counts 2 and 0.
TEST_F(Lhp160Converter_, SpeciesRowsOfAStorey) {
  REQUIRE_FOREST("TDrevina", "DR_ZKR");
  REQUIRE_FOREST("TEtaz", "ETAZ");
  Veta sm = test::ZakladniVeta(), bk = sm, holina = sm;
  bk.Text(23, "BK");
  holina.Text(16, "2").Num(18, 0).Text(23, "");  // a storey without trees
  std::vector<std::string> species;
  std::vector<std::size_t> perStorey;
  Convert(Records({sm, bk, holina}), [&](forest::TOddeleni& odd) {
    for (TElement* etaz : FindAll(&odd, "TEtaz")) perStorey.push_back(FindAll(etaz, "TDrevina").size());
    for (TElement* d : FindAll(&odd, "TDrevina")) species.push_back(d->GetPropertyText("DR_ZKR"));
  });
  EXPECT_EQ(perStorey, (std::vector<std::size_t>{2, 0}));
  EXPECT_EQ(species, (std::vector<std::string>{"SM", "BK"}));
}

// Afforestation entries gather per storey across records. Record b repeats BK as "bk", blanks the
// entry at D51, and adds DG with D56 5, read as 0.05. The JD/0.15 row comes from the base record.
TEST_F(Lhp160Converter_, StoreyAfforestationOnceAndOnlyNamedEntries) {
  REQUIRE_FOREST("TZalesneni", "ZAL_DR", "ZAL_P");
  REQUIRE_FOREST("TEtaz", "ETAZ");
  Veta a = test::ZakladniVeta(), b = a;
  b.Text(23, "BK").Text(48, "bk").Text(51, "").Text(54, "DG").Text(55, "3").Num(56, 5);
  std::vector<std::string> rows;
  Convert(Records({a, b}), [&](forest::TOddeleni& odd) {
    for (TElement* z : FindAll(&odd, "TZalesneni"))
      rows.push_back(z->GetPropertyText("ZAL_DR") + "/" + z->GetPropertyText("ZAL_P"));
  });
  // BK again (any case) is not added twice; a blank entry adds nothing.
  EXPECT_EQ(rows, (std::vector<std::string>{"BK/0.4", "JD/0.15", "DG/0.05"}));
}

// The base record carries two damages. Setting D35 to "0" drops the second one, and blanking both
// D33 and D35 leaves the species row without any TPoskozeni.
TEST_F(Lhp160Converter_, DamagesOfASpeciesRow) {
  REQUIRE_FOREST("TPoskozeni", "POSKOZ_D", "POSKOZ_R");
  REQUIRE_FOREST("TDrevina", "DR_ZKR");
  Veta dva = test::ZakladniVeta(), jedno = dva, zadne = dva;
  jedno.Text(23, "BK").Text(35, "0");
  zadne.Text(23, "JD").Text(33, "").Text(35, "");
  std::vector<std::string> found;
  Convert(Records({dva, jedno, zadne}), [&](forest::TOddeleni& odd) {
    for (TElement* d : FindAll(&odd, "TDrevina")) {
      std::string row = d->GetPropertyText("DR_ZKR") + ":";
      for (TElement* p : FindAll(d, "TPoskozeni"))
        row += " " + p->GetPropertyText("POSKOZ_D") + "/" + p->GetPropertyText("POSKOZ_R");
      found.push_back(row);
    }
  });
  EXPECT_EQ(found, (std::vector<std::string>{"SM: 4/30 12/10", "BK: 4/30", "JD:"}));
}

// Each label, including its trailing spaces, must begin at least one status line. The base record
// is enough to reach every level, from compartment down to afforestation.
TEST_F(Lhp160Converter_, EveryProgressLine) {
  REQUIRE_FOREST("TPoskozeni", "POSKOZ_D");
  REQUIRE_FOREST("TZalesneni", "ZAL_DR");
  Convert(Records({test::ZakladniVeta()}));
  const std::vector<std::string> labels = {
      "Z lhp načítám oddělení ",   "Z lhp načítám porost   ",     "Z lhp načítám porSkup    ",
      "Z lhp načítám etáž      ",  "Z lhp načítám drevinu  ",     "Z lhp načítám 1.poskozeni  ",
      "Z lhp načítám 2.poskozeni  ", "Z lhp načítám zalesnění  "};
  for (const auto& label : labels) {
    bool seen = false;
    for (const auto& s : port.statusLines()) seen = seen || s.rfind(label, 0) == 0;
    EXPECT_TRUE(seen) << label;
  }
}

// ----------------------------------------------------------------- the header

TEST_F(Lhp160Converter_, UnitFromTheCodeListOfUnits) {
  // Home is redirected in SetUp, so the code list lands in the temporary directory. Of the rows,
  // the one with code 123456 and A "x" and the one with code 123455 must both be passed over. Only
  // the third row, with matching code and blank A, supplies name and dates.
  fs::path cis = platform::homeDirectory() / "ciselnik";
  fs::create_directories(cis);
  {
    db::Table t(cis.string(), "SEZLHC00.DB");
    t.addDefinition("LHC_KOD", db::FieldType::Integer);
    t.addDefinition("A", db::FieldType::String, 1);
    t.addDefinition("LHC_NAZ", db::FieldType::String, 40);
    t.addDefinition("LHP_OD", db::FieldType::Date);
    t.addDefinition("LHP_DO", db::FieldType::Date);
    t.createTable();
    t.open();
    // Appends and posts one row. The block closes the table before Convert opens it.
    auto row = [&](int kod, const char* a, const char* naz, const char* od, const char* doDne) {
      t.append();
      t.fieldByName("LHC_KOD").setAsInteger(kod);
      t.fieldByName("A").setAsString(a);
      t.fieldByName("LHC_NAZ").setAsString(naz);
      t.fieldByName("LHP_OD").setAsString(od);
      t.fieldByName("LHP_DO").setAsString(doDne);
      t.post();
    };
    row(123456, "x", "Jiný záznam", "1.1.1990", "31.12.1999");
    row(123455, "", "Soused", "1.1.1991", "31.12.2000");
    row(123456, "", "Brdy - Třemšín", "1.1.2001", "31.12.2010");
    t.close();
  }
  Convert(Records({test::ZakladniVeta()}));
  EXPECT_EQ(lhc.GetPropertyText("LHC_NAZ"), "Brdy - Třemšín");
  EXPECT_EQ(lhc.GetPropertyText("LHP_OD"), "1.1.2001");
  EXPECT_EQ(lhc.GetPropertyText("LHP_DO"), "31.12.2010");
  EXPECT_EQ(lhc.GetPropertyText("LHC_KOD"), "123456");
  EXPECT_TRUE(Messages(true).empty()) << Messages(true).front();
}

// With no code list there is one message, and the unit name is built from the records.
TEST_F(Lhp160Converter_, WithoutTheCodeListOfUnitsTheRecordsStand) {
  Convert(Records({test::ZakladniVeta()}));
  EXPECT_EQ(Messages(true), std::vector<std::string>{"Nebudou načteny položky LHP_OD,LHP_DO,LHC_NAZ z číselníku LHC"});
  EXPECT_EQ(lhc.GetPropertyText("LHC_NAZ"), "Ze staré věty :123456  Brdy");
}

// Without ConverterOptions, LHP_OD is today's local date written as d.m.yyyy without leading
// zeros.
TEST_F(Lhp160Converter_, PlanStartsTodayByDefault) {
  TUnivStareLHP reader;
  reader.SetFileName(Records({test::ZakladniVeta()}).string());
  ASSERT_TRUE(reader.Open());
  Lhp160Converter converter(reader);
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  converter.ReadHeader(lhc);
  EXPECT_EQ(lhc.GetPropertyText("LHP_OD"), std::to_string(t.tm_mday) + "." + std::to_string(t.tm_mon + 1) + "." +
                                               std::to_string(t.tm_year + 1900));
}

// -------------------------------------------------------------- stand texts

TEST_F(Lhp160Converter_, StandTextFromTheCompanionBehindItsCaptions) {
  Veta a = test::ZakladniVeta(), a2 = a, b = a;
  a2.Text(16, "2");
  b.Text(8, "b");
  fs::path f = Records({a, a2, b});
  test::Zapis(dir / "UNIT01.tlh",
              test::ZaznamPopisu(5, 'a', {"smrková tyčovina", "pokračování", "", "bez poškození", "probírka",
                                          "", "smíšený porost", "konec"}) +
                  test::ZaznamPopisu(5, 'b', {"druhý"}));
  std::vector<std::vector<std::string>> texts;
  Convert(f, [&](forest::TOddeleni& odd) {
    for (TElement* p : FindAll(&odd, "TPorost")) {
      // POR_TEXT is taken to be a string-list element; the result is used without a null check.
      auto* list = framework::GetElementProperty(p, "POR_TEXT")->As<framework::TStringListElement>();
      std::vector<std::string> lines;
      for (int i = 0; i < list->Count(); ++i) lines.push_back(list->EntryValueAt(i));
      texts.push_back(lines);
    }
  });
  const std::string blank(22, ' ');
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], (std::vector<std::string>{"Popis porostu: smrková tyčovina", blank + "pokračování", blank,
                                                "Zdravotní stav: bez poškození", "Plán hosp.opatření: probírka",
                                                blank, "Perspektivní záměr: smíšený porost", blank + "konec"}));
  EXPECT_EQ(texts[1].front(), "Popis porostu: druhý");
  EXPECT_EQ(texts[1].size(), 8u);
  EXPECT_TRUE(Messages().empty()) << Messages().front();
}

// A missing companion file leaves POR_TEXT_Vse empty and produces no message.
TEST_F(Lhp160Converter_, MissingCompanionLeavesStandsWithoutText) {
  std::string text = "(not read)";
  Convert(Records({test::ZakladniVeta()}), [&](forest::TOddeleni& odd) {
    text = Find(&odd, "TPorost")->GetPropertyText("POR_TEXT_Vse");
  });
  EXPECT_EQ(text, "");
  EXPECT_TRUE(Messages().empty());
}

// ---------------------------------------------------------------- bad input

TEST_F(Lhp160Converter_, FieldThatIsNoNumberIsNamedAndCountsZero) {
  Veta a = test::ZakladniVeta(), b = a;
  a.Text(10, "1x3");
  b.Text(23, "BK").Raw(31, "0-5");
  fs::path f = Records({a, b});
  std::string druh, kod;
  Convert(f, [&](forest::TOddeleni& odd) {
    druh = Find(&odd, "TPorost")->GetPropertyText("MAJ_DRUH");
    kod = Find(&odd, "TPorost")->GetPropertyText("MAJ_KOD");
  });
  // The second record's owner code is not used (the stand takes the first
  // record's), so only D10 is reported.
  EXPECT_EQ(Messages(), std::vector<std::string>{"Soubor \"" + f.string() +
                                                 "\", řádek 1, pole D10: \"1x3\" není číslo; počítá se 0."});
  EXPECT_EQ(druh, "0");
  EXPECT_EQ(kod, "4500");
  EXPECT_EQ(records, 2u);  // reading went on
}

TEST_F(Lhp160Converter_, BadNumberInASpeciesRecordIsReportedOnce) {
  REQUIRE_FOREST("TDrevina", "VYSKA");
  Veta a = test::ZakladniVeta(), b = a;
  b.Text(23, "BK").Text(26, "2a");
  fs::path f = Records({a, b});
  std::vector<std::string> heights;
  Convert(f, [&](forest::TOddeleni& odd) {
    for (TElement* d : FindAll(&odd, "TDrevina")) heights.push_back(d->GetPropertyText("VYSKA"));
  });
  EXPECT_EQ(heights, (std::vector<std::string>{"28", "0"}));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Soubor \"" + f.string() +
                                                 "\", řádek 2, pole D26: \"2a\" není číslo; počítá se 0."});
}

TEST_F(Lhp160Converter_, CompartmentThatComesBackIsReportedWithFileAndLine) {
  Veta a = test::ZakladniVeta(), b = a, c = a;
  b.Num(7, 6);
  fs::path f = Records({a, b, c});
  std::vector<std::string> names;
  Convert(f, [&](forest::TOddeleni& odd) { names.push_back(odd.Name()); });
  EXPECT_EQ(names, (std::vector<std::string>{"ODD 5", "ODD 6", "ODD 5"}));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Soubor \"" + f.string() +
                                                 "\", řádek 3: oddělení 5 se vrací po jiném oddělení; věty nejsou "
                                                 "seřazeny podle oddělení."});
}

// Record a2 returns to sub-compartment a after b. Its group goes into the existing a, which ends
// with two groups, and the duplicate is reported.
TEST_F(Lhp160Converter_, SubCompartmentAgainGoesOnInTheFirst) {
  Veta a = test::ZakladniVeta(), b = a, a2 = a;
  b.Text(8, "b");
  a2.Text(16, "2");
  std::vector<std::string> groups;
  Convert(Records({a, b, a2}), [&](forest::TOddeleni& odd) {
    for (TElement* d : FindAll(&odd, "TDilec"))
      groups.push_back(d->Name() + " " + std::to_string(FindAll(d, "TPorostniSkupina").size()));
  });
  EXPECT_EQ(groups, (std::vector<std::string>{"DIL a 2", "DIL b 1"}));
  EXPECT_EQ(Messages(), std::vector<std::string>{"nelze přidat stejný dílec"});
}

// a2 is storey 1 again after storey 2. It is reported as a duplicate group designation, and no
// third group is made.
TEST_F(Lhp160Converter_, StoreyDesignationAgainIsReported) {
  Veta a = test::ZakladniVeta(), b = a, a2 = a;
  b.Text(16, "2");
  a2.Text(23, "BK");
  std::size_t groups = 0;
  Convert(Records({a, b, a2}), [&](forest::TOddeleni& odd) { groups = FindAll(&odd, "TPorostniSkupina").size(); });
  EXPECT_EQ(groups, 2u);
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "Porost: ODD 5aa vyskytuje se duplicitní označení porostní skupiny.1  "});
}

// ------------------------------------------------------- the two stored forms

TEST_F(Lhp160Converter_, DbaseAndTextFormsBuildTheSameUnit) {
  // D3 "05" on every record gives code 105456. The table stores D3, D7, D17, D18 and D32 as
  // numbers, so "05" is read back as 5 and must still give the same code. Header and compartments
  // (5 and 12) are compared as Describe strings.
  Veta a = test::ZakladniVeta(), b = a, c = a, d = a;
  a.Raw(3, "05").Text(1, "Žďár");
  b.Raw(3, "05").Text(23, "BK").Text(16, "02");
  c.Raw(3, "05").Text(8, "b").Num(18, 0);
  d.Raw(3, "05").Num(7, 12);
  std::vector<Veta> vety = {a, b, c, d};
  fs::path text = Records(vety);
  fs::path dbf = dir / "UNIT.DBF";
  test::ZapisDbf(dbf, vety, {3, 7, 17, 18, 32});  // some number columns: "05" comes back as 5

  std::vector<std::string> fromText, fromTable;
  std::string headerText, headerTable;
  // Each tuple holds a path and two output pointers. An ASSERT inside the loop ends the whole
  // test.
  for (auto [file, out, header] : {std::tuple{text, &fromText, &headerText}, std::tuple{dbf, &fromTable, &headerTable}}) {
    forest::TLHC unit;
    TUnivStareLHP reader;
    reader.SetFileName(file.string());
    ASSERT_TRUE(reader.Open());
    Lhp160Converter converter(reader, ConverterOptions{"1.2.2026"});
    converter.ReadHeader(unit);
    *header = Describe(&unit);
    while (forest::TOddeleni* odd = converter.ReadCompartment(unit)) out->push_back(Describe(odd));
  }
  EXPECT_EQ(headerTable, headerText);
  EXPECT_NE(headerText.find("LHC_KOD=105456"), std::string::npos) << headerText;
  EXPECT_NE(headerText.find("Ze staré věty :105456  Žďár"), std::string::npos) << headerText;
  ASSERT_EQ(fromText.size(), 2u);
  EXPECT_EQ(fromTable, fromText);
}

// ------------------------------------------------------- reaching the forest

class TPokusnyPrvek : public framework::TOwnerEntity {
  // A test class with one writable field, CISLO, and one computed, read-only value, JEN, that
  // always returns 7.
  LESTRA_CLASS(TPokusnyPrvek, framework::TOwnerEntity)
  std::int32_t cislo = 0;
  std::int32_t Jen() const { return 7; }
};
LESTRA_PROPERTIES(TPokusnyPrvek) {
  c.Field<&TPokusnyPrvek::cislo>("CISLO");
  c.Computed<&TPokusnyPrvek::Jen>("JEN");
}

// The indices follow the name list: 0 is CISLO, 1 is the absent CHYBI and 2 is the read-only JEN.
// Set accepts a number or text, so "13" is stored as 13. Each problem must be told exactly once,
// even when repeated on other objects.
TEST(Lhp160PropertyAccess, MissingOrReadOnlyPropertyIsToldOnceByClassAndName) {
  ScriptedPort port;
  ScopedUi scoped{port};
  PropertyAccess props({"CISLO", "CHYBI", "JEN"});
  TPokusnyPrvek a, b;
  props.Set(a, 0, 12);
  props.Set(b, 0, std::string_view("13"));
  props.Set(a, 1, 1);
  props.Set(b, 1, std::string_view("x"));
  props.Set(a, 2, 1);
  props.Set(a, 2, 1);
  EXPECT_EQ(a.cislo, 12);
  EXPECT_EQ(b.cislo, 13);
  const auto messages = port.messages();
  ASSERT_GE(messages.size(), 2u);
  EXPECT_NE(std::find(messages.begin(), messages.end(),
                      "Třída TPokusnyPrvek nemá vlastnost \"CHYBI\"; z věty LHP 160 se nenačte."),
            messages.end());
  EXPECT_NE(std::find(messages.begin(), messages.end(),
                      "Vlastnost \"JEN\" třídy TPokusnyPrvek nelze zapsat; z věty LHP 160 se nenačte."),
            messages.end());
  EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                          [](const std::string& m) { return m.find("CHYBI") != std::string::npos; }),
            1);
  EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                          [](const std::string& m) { return m.find("JEN") != std::string::npos; }),
            1);
}

}  // namespace
}  // namespace lestra::formats::lhp160
