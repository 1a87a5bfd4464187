/*
 * Tests the forest sets through a set of TTestPrvek members, which the fixture builds with Add and
 * reads back with Names. The tests cover adding and refusing members, prefixed naming, the current
 * and old member, sums, joins and lookups by property, spreading text over members, sorting and
 * class registration. The ScriptedPort, active through ScopedUi, collects what the set reports, so
 * tests check messages as well as members. Integer sorting is checked against ExpectedOrder on
 * random sets.
 */
#include "forest/lesni_mnozina.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <ostream>
#include <random>
#include <stdexcept>

#include "forest/forest_sets.h"
#include "forest/registration.h"
#include "forest/vlastnosti.h"
#include "forest_test_support.h"
#include "framework/class_registry.h"
#include "framework/property.h"

namespace lestra::forest {
namespace {

using platform::ScopedUi;
using platform::ScriptedPort;
using test::TJinyPrvek;
using test::TTestPrvek;
using test::TTestPrvekMN;

// Members are built in declaration order, so the port exists before ScopedUi takes it, and the set
// lives wholly within the ScopedUi's lifetime.
class ForestSetTest : public ::testing::Test {
 protected:
  ScriptedPort port;
  ScopedUi scoped{port};
  TTestPrvekMN set;

  TTestPrvek* Add(const std::string& shortName, const std::string& klic = "", int cislo = 0,
                  double plocha = 0) {
    // NovyPrvekVzdy adds a member even when the short name repeats and makes it current, so the
    // next line gets the new member.
    set.SetNovyPrvekVzdy(shortName);
    auto* e = static_cast<TTestPrvek*>(set.GetAktualniPrvek());
    e->klic = klic;
    e->cislo = cislo;
    e->plocha = plocha;
    return e;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (auto* e : set.Elements()) names.push_back(e->Name());
    return names;
  }
};

TEST_F(ForestSetTest, AddingRefusesAnotherClassAndRenamesToThePrefix) {
  // TJinyPrvek is not the set's member class, so it is refused with a message and stays the test's
  // to delete.
  auto* other = new TJinyPrvek();
  other->SetName("X");
  set.SetNextElement(other);
  EXPECT_EQ(set.Count(), 0);
  EXPECT_EQ(port.messages(),
            std::vector<std::string>{"Prvek \"X\" neni typem pro mnozinu \"TTestPrvekMN\""});
  delete other;

  auto* twelve = new TTestPrvek();
  twelve->SetName("12");
  // A bare "12" gains the "TP " prefix, while "TP 13" already has it and keeps its name.
  set.SetNextElement(twelve);
  auto* named = new TTestPrvek();
  named->SetName("TP 13");
  // The NextElement property takes the element's identity as decimal text and adds it like
  // SetNextElement.
  set.SetPropertyText("NextElement", std::to_string(framework::ElementIdentity(named)));
  EXPECT_EQ(Names(), (std::vector<std::string>{"TP 12", "TP 13"}));
  EXPECT_EQ(set.GetAktualniPrvek(), named);
  EXPECT_EQ(set.GetJmenoAktualnihoPrvku(), "13");
  EXPECT_EQ(set.GetPocetPrvku(), 2);
}

TEST_F(ForestSetTest, KeepingOnlyOneMemberFreesThePreviousAndRemembersIt) {
  set.SetNechavatJenJedenPrvek(true);
  set.SetNovyPrvek("4");
  // ElementRef lets the test see that the first member is freed, because it reads null once the
  // second member replaces it.
  framework::ElementRef first(set.GetAktualniPrvek());
  set.SetNovyPrvek("5");
  EXPECT_EQ(Names(), std::vector<std::string>{"TP 5"});
  EXPECT_EQ(first.get(), nullptr);
  EXPECT_EQ(set.GetJmenoStarehoPrvku(), "4");
  EXPECT_EQ(set.GetJmenoAktualnihoPrvku(), "5");
}

TEST_F(ForestSetTest, NovyPrvekCreatesOnceNovyPrvekVzdyAlways) {
  set.SetPropertyText("NovyPrvek", "5");
  EXPECT_EQ(set.GetJmenoAktualnihoPrvku(), "5");
  // A second NovyPrvek with an existing name adds nothing: the current member becomes null and the
  // old name records "5".
  set.SetPropertyText("NovyPrvek", "5");
  EXPECT_EQ(set.GetAktualniPrvek(), nullptr);
  EXPECT_EQ(set.GetJmenoStarehoPrvku(), "5");
  EXPECT_EQ(set.Count(), 1);
  set.SetPropertyText("NovyPrvekVzdy", "5");
  EXPECT_EQ(Names(), (std::vector<std::string>{"TP 5", "TP 5"}));
  EXPECT_EQ(set.GetAktualniPrvek(), set.GetElement(1));
  // NovyNeboAktualniPrvek makes the first member named "5" current, while "6" is not found and so
  // is created.
  set.SetPropertyText("NovyNeboAktualniPrvek", "5");
  EXPECT_EQ(set.GetAktualniPrvek(), set.GetElement(0));
  set.SetPropertyText("NovyNeboAktualniPrvek", "6");
  EXPECT_EQ(set.Count(), 3);
  EXPECT_EQ(set.GetPropertyText("JmenoAktualnihoPrvku"), "6");
  // The third member reads "2", and with no current member the order reads "0".
  EXPECT_EQ(set.GetPropertyText("PoradiAktualnihoPrvku"), "2");
  // An unknown name leaves no current member, and the name reads "PrvekNeni".
  set.SetPropertyText("JmenoAktualnihoPrvku", "nic");
  EXPECT_EQ(set.GetAktualniPrvek(), nullptr);
  EXPECT_EQ(set.GetJmenoAktualnihoPrvku(), "PrvekNeni");
  EXPECT_EQ(set.GetPropertyText("PoradiAktualnihoPrvku"), "0");
}

TEST_F(ForestSetTest, CurrentMemberThatLeftTheSetIsNotNamed) {
  Add("1");
  TTestPrvek* two = Add("2");
  // Removing the current member keeps the pointer, but its name reads "PrvekNeni", and the test
  // deletes it afterwards.
  set.SetElementToRemove(two);
  EXPECT_EQ(set.GetAktualniPrvek(), two);  // a plain reference
  EXPECT_EQ(set.GetJmenoAktualnihoPrvku(), "PrvekNeni");
  set.SetJmenoAktualnihoPrvku("1");
  EXPECT_EQ(set.GetJmenoStarehoPrvku(), "PrvekNeni");
  delete two;
}

TEST_F(ForestSetTest, AlwaysCurrentVariants) {
  // Empty set.
  EXPECT_EQ(set.GetAktualniPrvekKdyzJe(), nullptr);
  // On an empty set the Vzdy variant creates a member named "TP Vzdy" and returns the same one on
  // the next call.
  TElement* created = set.GetAktualniPrvekVzdy();
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->Name(), "TP Vzdy");
  EXPECT_EQ(set.GetAktualniPrvekVzdy(), created);

  Add("2");
  Add("3");
  set.SetAktualniPrvek(nullptr);
  // With no current member, VzdyN picks the first member and KdyzJe the last, here "TP 3".
  EXPECT_EQ(set.GetAktualniPrvekVzdyN(), set.GetElement(0));
  set.SetAktualniPrvek(nullptr);
  EXPECT_EQ(set.GetAktualniPrvekKdyzJe(), set.GetElement(2));
  set.SetAktualniPrvek(nullptr);
  set.Vyprazdni();
  EXPECT_EQ(set.Count(), 0);
  EXPECT_EQ(set.GetAktualniPrvekVzdyN()->Name(), "TP Vzdy");

  set.SetAktualniPrvek(set.GetElement(0));
  Add("x");
  set.SetAktualniPrvek(set.GetElement(0));
  set.DalsiPrvek();
  EXPECT_EQ(set.GetAktualniPrvek(), set.GetElement(1));
  set.DalsiPrvek();  // at the end: stays
  EXPECT_EQ(set.GetAktualniPrvek(), set.GetElement(1));
}

TEST_F(ForestSetTest, SumsJoinsAndGreatest) {
  EXPECT_EQ(set.PrvekSNejvetsiHodnotou("PLOCHA"), nullptr);
  Add("1", "a", 1, 1.25);
  TTestPrvek* big = Add("2", " ", 2, 2.5);
  Add("3", "c", 3, 2.5);
  // 1.25 + 2.5 + 2.5 = 6.25, and a property no member has sums to 0.
  EXPECT_DOUBLE_EQ(set.SoucetProperty("PLOCHA"), 6.25);
  EXPECT_DOUBLE_EQ(set.SoucetProperty("NIC"), 0);
  EXPECT_EQ(set.PrvekSNejvetsiHodnotou("PLOCHA"), big);  // the first on ties
  // A text property such as KLIC cannot give a greatest value, so the call throws.
  EXPECT_THROW(set.PrvekSNejvetsiHodnotou("KLIC"), std::invalid_argument);
  // The key made of only a space is left out of the join, so "a" and "c" remain.
  EXPECT_EQ(set.SpojeneHodnotyProperty("KLIC", ", "), "a, c");
  EXPECT_EQ(set.SpojeneHodnotyProperty("CISLO", ";"), "1;2;3");
  // NastavPropertyVsem writes the same text to every member.
  set.NastavPropertyVsem("CISLO", "9");
  EXPECT_EQ(set.SpojeneHodnotyProperty("CISLO", ";"), "9;9;9");
}

TEST_F(ForestSetTest, RozepisDoPrvku) {
  struct Case {
    int members;
    const char* property;
    const char* text;
    const char* separator;
    std::vector<std::string> keys;   // KLIC of each member afterwards
    std::vector<std::string> names;  // their names
  };
  // Pieces go to the members in order, and the separator may be longer than one character. More
  // pieces than members add members named "TP Vzdy", and an empty middle piece still adds one with
  // an empty key. A trailing separator adds nothing, nor does an empty text. The property "name"
  // renames members with the prefix.
  const std::vector<Case> cases = {
      {0, "KLIC", "a;b;c", ";", {"a", "b", "c"}, {"TP Vzdy", "TP Vzdy", "TP Vzdy"}},
      {2, "KLIC", "a;b;", ";", {"a", "b"}, {"TP 0", "TP 1"}},
      {3, "KLIC", "a", ";", {"a", "", ""}, {"TP 0", "TP 1", "TP 2"}},
      {1, "KLIC", "a;;b", ";", {"a", "", "b"}, {"TP 0", "TP Vzdy", "TP Vzdy"}},
      {1, "KLIC", "x<>y", "<>", {"x", "y"}, {"TP 0", "TP Vzdy"}},
      {0, "KLIC", "", ";", {}, {}},
      {2, "name", "P;Q;R", ";", {"", "", ""}, {"TP P", "TP Q", "TP R"}},
  };
  for (const Case& c : cases) {
    set.Vyprazdni();
    for (int i = 0; i < c.members; ++i) Add(std::to_string(i));
    set.RozepisDoPrvku(c.property, c.text, c.separator);
    std::vector<std::string> keys;
    for (auto* e : set.Elements()) keys.push_back(static_cast<TTestPrvek*>(e)->klic);
    EXPECT_EQ(keys, c.keys) << c.text;
    EXPECT_EQ(Names(), c.names) << c.text;
  }
}

TEST_F(ForestSetTest, LookupsByValue) {
  // On an empty set the lookup gives "*0", while a missing key below gives "*".
  EXPECT_EQ(set.HodnotaPodleKlice("KLIC", "a", "CISLO"), "*0");
  TTestPrvek* a1 = Add("1", "a", 1);
  Add("2", "b", 2);
  // " A " matches "a", so values compare without regard to case or surrounding blanks.
  TTestPrvek* a3 = Add("3", " A ", 3);
  EXPECT_EQ(set.HodnotaPodleKlice("KLIC", "a", "CISLO"), "3");  // the last match
  EXPECT_EQ(set.HodnotaPodleKlice("KLIC", "z", "CISLO"), "*");
  EXPECT_EQ(set.PocetPrvkuSHodnotou("KLIC", "a "), 2);
  set.SetAktualniPrvek(a1);
  EXPECT_EQ(set.PrvekPodleHodnotyProperty("KLIC", "A"), a1);  // the current one first
  set.SetJmenoAktualnihoPrvku("2");
  // With a non-matching member current, the search returns a3.
  EXPECT_EQ(set.PrvekPodleHodnotyProperty("KLIC", "A"), a3);
  EXPECT_TRUE(set.ExistujePrvekSHodnotou("CISLO", "2"));
  EXPECT_FALSE(set.ExistujePrvekSHodnotou("CISLO", "4"));
}

struct SortCase {
  const char* name;
  std::vector<std::string> keys;
  bool ascending;
  std::vector<std::string> order;  // short names afterwards
};

// Lets gtest print the case name when a case fails.
std::ostream& operator<<(std::ostream& out, const SortCase& c) { return out << c.name; }

class SortTest : public ForestSetTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortTest, TextSortOrder) {
  const SortCase& c = GetParam();
  for (std::size_t i = 0; i < c.keys.size(); ++i) Add(std::to_string(i), c.keys[i]);
  set.SetridPodleProperty("KLIC", c.ascending);
  std::vector<std::string> order;
  for (auto* e : set.Elements()) order.push_back(e->Name().substr(3));
  EXPECT_EQ(order, c.order);
  EXPECT_TRUE(port.messages().empty());
}

// BlanksTrimmed sorts " Z" as "Z". ByteOrder puts "B" before "a" before "b", so case is not
// folded. "Ř" sorts between "Q" and "S" and equal to "R", where equal keys reverse.
INSTANTIATE_TEST_SUITE_P(
    Orders, SortTest,
    ::testing::Values(
        // Equal keys end in reverse order ascending, in their order descending.
        SortCase{"EqualKeysAscending", {"b", "a", "b"}, true, {"1", "2", "0"}},
        SortCase{"EqualKeysDescending", {"b", "a", "b"}, false, {"0", "2", "1"}},
        SortCase{"AccentedSortsAsBase", {"S", "Ř", "Q"}, true, {"2", "1", "0"}},
        SortCase{"AccentEqualsBase", {"R", "Ř"}, true, {"1", "0"}},
        SortCase{"BlanksTrimmed", {"A", " Z", "M "}, true, {"0", "2", "1"}},
        SortCase{"ByteOrder", {"b", "B", "a"}, true, {"1", "2", "0"}},
        SortCase{"Single", {"x"}, false, {"0"}},
        SortCase{"Empty", {}, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Ascending: by key, equal keys in reverse of their former order.
std::vector<int> ExpectedOrder(const std::vector<int>& keys, bool ascending) {
  std::vector<int> idx(keys.size());
  std::iota(idx.begin(), idx.end(), 0);
  // Ties put the larger index first, so keys {1, 0, 1} give {1, 2, 0} ascending.
  std::sort(idx.begin(), idx.end(), [&](int a, int b) {
    return keys[a] != keys[b] ? keys[a] < keys[b] : a > b;
  });
  // Descending is the exact reverse, {0, 2, 1} for those keys, so there equal keys keep their
  // former order.
  if (!ascending) std::reverse(idx.begin(), idx.end());
  return idx;
}

TEST_F(ForestSetTest, IntegerSortMatchesTheDefinedOrderOnRandomSets) {
  // The fixed seed keeps the 300 rounds the same from run to run.
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    set.Vyprazdni();
    int n = static_cast<int>(random() % 24);
    // Sets have 0 to 23 members with keys from -spread/2 up; for example, spread 5 gives -2 to 2,
    // so small spreads force many ties.
    int spread = 1 + static_cast<int>(random() % 12);
    std::vector<int> keys;
    for (int i = 0; i < n; ++i) {
      keys.push_back(static_cast<int>(random() % spread) - spread / 2);
      Add(std::to_string(i), "", keys.back());
    }
    bool ascending = round % 2 == 0;
    set.SetridPodleCiselneProperty("CISLO", ascending);
    std::vector<int> order;
    for (auto* e : set.Elements()) order.push_back(std::stoi(e->Name().substr(3)));
    ASSERT_EQ(order, ExpectedOrder(keys, ascending)) << "round " << round;
  }
}

TEST_F(ForestSetTest, SortWithoutThePropertyStops) {
  Add("1");
  Add("2");
  // A property the members lack stops the sort with a message and leaves the order unchanged.
  set.SetridPodleProperty("NIC", true);
  EXPECT_EQ(port.messages(),
            std::vector<std::string>{"V prvcích množiny TTestPrvekMN není properta \"NIC\""});
  EXPECT_EQ(Names(), (std::vector<std::string>{"TP 1", "TP 2"}));
}

TEST(ForestSets, EverySetClassIsRegisteredWithItsMemberClassAndPrefix) {
  RegisterForestClasses();
  RegisterForestClasses();  // once only
  struct Case {
    const char* set;
    const char* member;
    const char* prefix;
  };
  // Each set class is created from the registry and must be a TLesniMnozina naming its member
  // class and prefix, and each set name must equal its member name plus "MN".
  const std::vector<Case> cases = {
      {"TOddeleniMN", "TOddeleni", "ODD"},     {"TDilecMN", "TDilec", "DIL"},
      {"TPorostMN", "TPorost", "POR"},         {"TPorostniSkupinaMN", "TPorostniSkupina", "SKUP"},
      {"TEtazMN", "TEtaz", "ETAZ"},            {"TDrevinaMN", "TDrevina", "DREV"},
      {"TPoskozeniMN", "TPoskozeni", "POSK"},  {"TZalesneniMN", "TZalesneni", "ZAL"},
      {"TBezlesiMN", "TBezlesi", "BZL"},       {"TJinyPozemekMN", "TJinyPozemek", "JINE"},
      {"TOstatniMN", "TOstatni", "OST"},       {"TKategorie1MN", "TKategorie1", "KTG"},
      {"TZvlStMN", "TZvlSt", "ZVLST"},         {"TOrg_UrovenMN", "TOrg_Uroven", "ORGU"},
      {"TCastParcelyMN", "TCastParcely", "CParc"},
      {"TNasobny_VlastnikMN", "TNasobny_Vlastnik", "NasVlast"},
      {"TVlastnostiMN", "TVlastnosti", "VLAS"},
      {"TVlastnostiSloupcuMN", "TVlastnostiSloupcu", "SLOUP"},
  };
  auto& registry = framework::NemorClasses();
  for (const Case& c : cases) {
    const ClassInfo* info = registry.FindClass(c.set);
    ASSERT_NE(info, nullptr) << c.set;
    std::unique_ptr<TElement> e(info->Create());
    auto* s = e->As<TLesniMnozina>();
    ASSERT_NE(s, nullptr) << c.set;
    EXPECT_EQ(s->JmenoTridyPrvku(), c.member);
    EXPECT_EQ(s->GetPropertyText("PredponaName"), c.prefix);
    EXPECT_EQ(std::string(c.set), std::string(c.member) + "MN");
  }
  for (const char* name : {"TObecnyLesniPrvek", "TLesniMnozina", "TVlastnosti",
                           "TVlastnostiSloupcu"})
    EXPECT_NE(registry.FindClass(name), nullptr) << name;
}

TEST(ForestSets, StatusAndColumnSetsCreateTheirMembers) {
  TVlastnostiMN statuses;
  statuses.SetNovyPrvek("ODD");
  auto* status = statuses.GetAktualniPrvek()->As<TVlastnosti>();
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->Name(), "VLAS ODD");
  // New members start with these defaults, and the column below starts at width 80, position -1
  // and visible.
  EXPECT_EQ(status->Barva(), kBarvaInfoBk);
  EXPECT_EQ(status->Doplnek(), 0);
  TVlastnostiSloupcuMN columns;
  columns.SetNovyPrvek("1");
  auto* column = columns.GetAktualniPrvek()->As<TVlastnostiSloupcu>();
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->Name(), "SLOUP 1");
  EXPECT_EQ(column->sirka, 80);
  EXPECT_EQ(column->pozice, -1);
  EXPECT_TRUE(column->viditelny);
  EXPECT_FALSE(column->doplnek);
}

TEST(ForestSets, SetOfAnUnregisteredClassAcceptsNothing) {
  ScriptedPort port;
  ScopedUi scoped(port);
  // A member class nobody registers (the hierarchy's own classes are).
  TLesniMnozina set("TNeregistrovany", "NR");
  auto* e = new TTestPrvek();
  e->SetName("12");
  // Members of an unregistered class are refused whether handed in or created by name, and the two
  // attempts leave a single error entry.
  set.SetNextElement(e);
  EXPECT_EQ(set.Count(), 0);
  set.SetNovyPrvek("12");
  EXPECT_EQ(set.Count(), 0);
  EXPECT_EQ(port.errors(), std::vector<std::string>{"Neregistrovaný element: TNeregistrovany"});
  delete e;
}

}  // namespace
}  // namespace lestra::forest
