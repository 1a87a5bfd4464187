/*
 * Tests behaviour shared by forest elements through the test element, set and unit-header classes:
 * identity defaults, the data kind taken from owners, lookups climbing owners, freeing children,
 * subtree sums and the edited, new and deleted flags. It also covers the property-status sets made
 * by VytvorVlastnosti, the colours kept in them and their codes, copying an element as new,
 * upper-casing subtree names and the change-state texts. Owners are linked with plain entity adds
 * through Own; stack elements are unlinked with SetElementToRemove before they go out of scope. UI
 * messages are collected on a scripted port and compared as lists.
 */
#include "forest/obecny_lesni_prvek.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forest/ciselnik.h"
#include "forest/lesni_string_list.h"
#include "forest/vlastnosti.h"
#include "forest_test_support.h"
#include "framework/name_compare.h"
#include "framework/property.h"

namespace lestra::forest {
namespace {

using platform::ScopedUi;
using platform::ScriptedPort;
using test::TTestLhc;
using test::TTestPrvek;
using test::TTestPrvekMN;

class ForestElementTest : public ::testing::Test {
 protected:
  ScriptedPort port;
  ScopedUi scoped{port};
};

// owner <- child: plain entity adds, as the hierarchy does.
void Own(TObecnyLesniPrvek& owner, framework::TElement* child) {
  owner.framework::TEntity::SetNextElement(child);
}

// A fresh test element has RId and Vazba -1 and is not new; setting Puvodni_oznaceni to "+-=+-="
// is what makes it count as newly created.
TEST_F(ForestElementTest, FreshElementHasNoIdentityAndIsNotNew) {
  TTestPrvek e;
  EXPECT_EQ(e.GetRId(), -1);
  EXPECT_EQ(e.GetVazba(), -1);
  EXPECT_FALSE(e.GetBylNoveVytvoren());
  EXPECT_EQ(e.VlastniDruhDat(), 7);
  EXPECT_EQ(e.GridFlag(), 1);
  e.SetPropertyText("Puvodni_oznaceni", "+-=+-=");
  EXPECT_EQ(e.GetPropertyText("BylNoveVytvoren"), "True");
  TTestPrvekMN set;
  EXPECT_EQ(set.Historie(), "h");
}

// The kind comes from the nearest owner that has one, and an element's own value comes first.
TEST_F(ForestElementTest, DruhDatComesFromTheOwnersAndFollowsLaterAssignments) {
  TTestPrvek top, middle, other;
  auto* leaf = new TTestPrvek();
  Own(top, &middle);
  Own(middle, leaf);
  // No owner has a kind yet, so the answer is 7, the test element's own kind.
  EXPECT_EQ(leaf->DruhDat(), 7);
  top.SetDruhDat(6);
  EXPECT_EQ(leaf->DruhDat(), 6);  // through the middle's resolved answer
  top.SetDruhDat(3);
  // Changing the top's value is seen at once, so an answer kept along the way is not reused after
  // the change.
  EXPECT_EQ(leaf->DruhDat(), 3);  // a cached answer does not outlive the change
  // A direct owner's own code comes before an earlier owner's resolved one.
  Own(other, leaf);
  other.SetDruhDat(2);
  EXPECT_EQ(leaf->DruhDat(), 2);
  leaf->SetDruhDat(1);
  EXPECT_EQ(leaf->DruhDat(), 1);
  // The heap leaf is unlinked from both owners before it is deleted.
  other.SetElementToRemove(leaf);
  middle.SetElementToRemove(leaf);
  delete leaf;
}

// An answer that nobody knows is kept too, but a change of owners anywhere
// above ends it.
TEST_F(ForestElementTest, DruhDatFollowsOwnerChangesAbove) {
  TTestPrvek known, top, middle;
  known.SetDruhDat(4);
  auto* leaf = new TTestPrvek();
  Own(top, &middle);
  Own(middle, leaf);
  EXPECT_EQ(leaf->DruhDat(), 7);
  // Asked again, the unknown answer stays 7.
  EXPECT_EQ(leaf->DruhDat(), 7);
  // A kind appearing above the top reaches the leaf two levels down.
  Own(known, &top);
  EXPECT_EQ(leaf->DruhDat(), 4);
  // Unlinking the top ends the answer 4, and so does unlinking the leaf itself.
  known.SetElementToRemove(&top);
  EXPECT_EQ(leaf->DruhDat(), 7);
  middle.SetElementToRemove(leaf);
  EXPECT_EQ(leaf->DruhDat(), 7);
  Own(known, leaf);
  EXPECT_EQ(leaf->DruhDat(), 4);
  known.SetElementToRemove(leaf);
  delete leaf;
}

// Owners in a cycle: the climb stops where it came from and still finds the
// kind further up, from either end of the cycle.
TEST_F(ForestElementTest, DruhDatThroughAnOwnershipCycle) {
  TTestPrvek known, x, y;
  known.SetDruhDat(5);
  Own(x, &y);
  Own(y, &x);
  // With only each other as owners the climb stops at the start and gives the default 7.
  EXPECT_EQ(y.DruhDat(), 7);
  EXPECT_EQ(x.DruhDat(), 7);
  Own(known, &x);
  // y reaches the known kind through x, its owner in the cycle.
  EXPECT_EQ(y.DruhDat(), 5);
  EXPECT_EQ(x.DruhDat(), 5);
  // Every link is cut so no stack element is still held when the scope ends.
  known.SetElementToRemove(&x);
  x.SetElementToRemove(&y);
  y.SetElementToRemove(&x);
}

// A stand two levels below the unit finds the header, the holder named "CiselNemor" and the code
// list, all owned by the unit.
TEST_F(ForestElementTest, ContextLookupsClimbThroughForestOwners) {
  TTestPrvek unit, compartment;
  auto* header = new TTestLhc();
  header->SetName("TLHC");
  header->kod = 1234;
  Own(unit, header);
  auto* holder = new TOwnerEntity();
  holder->SetName("CiselNemor");
  Own(unit, holder);
  auto* codes = new tciselnik();
  Own(unit, codes);
  Own(unit, &compartment);
  auto* stand = new TTestPrvek();
  Own(compartment, stand);

  EXPECT_EQ(stand->LHCOwnEnt(), header);
  // LHC_KODOwnEnt reads the header's kod, and as property text it gives the same number.
  EXPECT_EQ(stand->LHC_KODOwnEnt(), 1234);
  EXPECT_EQ(stand->GetPropertyText("LHC_KODOwnEnt"), "1234");
  EXPECT_EQ(stand->ciselNemorOwnEnt(), holder);
  EXPECT_EQ(stand->Ciselnik(), codes);
  EXPECT_EQ(framework::GetElementProperty(stand, "Ciselnik"), codes);

  // Outside any unit: no header, code -1; the program-wide code lists.
  TTestPrvek alone;
  EXPECT_EQ(alone.LHCOwnEnt(), nullptr);
  EXPECT_EQ(alone.LHC_KODOwnEnt(), -1);
  EXPECT_EQ(alone.Ciselnik(), nullptr);
  tciselnik fallback;
  // The program-wide code list answers only for elements with none above them; the stand keeps its
  // own.
  SetDefaultCiselnik(&fallback);
  EXPECT_EQ(alone.Ciselnik(), &fallback);
  EXPECT_EQ(stand->Ciselnik(), codes);
  // Reset, as the fallback is a local that ends with the test.
  SetDefaultCiselnik(nullptr);
  unit.SetElementToRemove(&compartment);
}

// Lookups through a two-element cycle end with null or the default instead of climbing forever,
// while a class lookup still finds the other element.
TEST_F(ForestElementTest, OwnershipCycleEndsTheLookups) {
  TTestPrvek a;
  auto* b = new TTestPrvek();
  Own(a, b);
  Own(*b, &a);
  EXPECT_EQ(a.DruhDat(), 7);
  EXPECT_EQ(b->LHCOwnEnt(), nullptr);
  EXPECT_EQ(b->ciselNemorOwnEnt(), nullptr);
  EXPECT_EQ(a.VlastnikTridy<tciselnik>(), nullptr);
  EXPECT_EQ(b->VlastnikTridy<TTestPrvek>(), &a);
  b->SetDruhDat(6);
  // a's owner is b, so b's kind 6 reaches a.
  EXPECT_EQ(a.DruhDat(), 6);
  b->SetElementToRemove(&a);
}

// The export list is found by its name under the unit; a key is upper-cased and answers true only
// when its value is exactly "ANO".
TEST_F(ForestElementTest, ExportListAnswersOnlyForAno) {
  TTestPrvek unit;
  auto* list = new TLesniStringListElement(std::vector<std::string>{"ODD=ANO", "DIL=NE", "POR=ano"});
  list->SetName("SeznamExportStandard");
  Own(unit, list);
  auto* child = new TTestPrvek();
  Own(unit, child);
  EXPECT_EQ(child->SeznamExportStandard(), list);
  EXPECT_TRUE(child->ZapsanVSeznamuExportu("odd"));  // upper-cased first
  EXPECT_FALSE(child->ZapsanVSeznamuExportu("DIL"));
  EXPECT_TRUE(list->GetAktualniJeVSeznamu());
  EXPECT_FALSE(child->ZapsanVSeznamuExportu("POR"));  // exactly "ANO"
  EXPECT_FALSE(child->ZapsanVSeznamuExportu("PSK"));
  // The list's current item follows the last key asked, even when no entry has it.
  EXPECT_FALSE(list->GetAktualniJeVSeznamu());
  EXPECT_EQ(list->GetPropertyText("AktualniPolozka"), "PSK");
  TTestPrvek alone;
  // Without an export list above, every key answers false.
  EXPECT_FALSE(alone.ZapsanVSeznamuExportu("ODD"));
}

// The nearest owner of the class is found by climbing: the set two levels up, and for TTestPrvek
// the member itself rather than the top.
TEST_F(ForestElementTest, VlastnikTridyPrefersDirectOwnersThenClimbs) {
  TTestPrvekMN set;
  TTestPrvek top;
  Own(top, &set);
  set.SetNovyPrvek("1");
  auto* member = static_cast<TTestPrvek*>(set.GetAktualniPrvek());
  auto* inner = new TTestPrvek();
  Own(*member, inner);
  EXPECT_EQ(inner->VlastnikTridy<TTestPrvekMN>(), &set);
  EXPECT_EQ(inner->VlastnikTridy(TTestPrvek::StaticClass()), member);
  EXPECT_EQ(inner->VlastnikTridy<tciselnik>(), nullptr);
  // The set is a stack object, so it is unlinked from the top before the scope ends.
  top.SetElementToRemove(&set);
}

TEST_F(ForestElementTest, UvolniPrvkyTridyAndUvolniStromFreeChildren) {
  TTestPrvek root;
  Own(root, new tciselnik());
  auto* a = new TTestPrvek();
  Own(root, a);
  Own(*a, new TTestPrvek());
  Own(root, new tciselnik());
  // Frees only the children of the given class, here both code lists, and leaves a with its child.
  root.UvolniPrvkyTridy(tciselnik::StaticClass());
  ASSERT_EQ(root.Count(), 1);
  EXPECT_EQ(root.GetElement(0), a);
  root.UvolniStrom();
  EXPECT_EQ(root.Count(), 0);
}

// The property is summed over the whole subtree and the sum rounded to an integer with ties to
// even: 0.25 + 0.25 = 0.5 gives 0, 2.5 gives 2, 3.0 + 0.5 = 3.5 gives 4; an empty subtree or an
// unknown property gives 0.
TEST_F(ForestElementTest, SoucetVPodstromuRoundsTiesToEven) {
  struct Case {
    std::vector<double> areas;
    std::int32_t sum;
  };
  for (const Case& c : std::vector<Case>{{{0.25, 0.25}, 0}, {{1.25, 1.25}, 2}, {{1.5, 1.0}, 2},
                                         {{2.0, 0.5}, 2}, {{3.0, 0.5}, 4}, {{}, 0}}) {
    TTestPrvek root;
    TTestPrvek* parent = &root;
    for (double area : c.areas) {
      auto* e = new TTestPrvek();
      e->plocha = area;
      Own(*parent, e);
      // Each new element hangs under the previous one, so the sum must reach below direct
      // children.
      parent = e;  // a chain: the whole subtree counts
    }
    EXPECT_EQ(root.SoucetVPodstromu("PLOCHA"), c.sum) << c.areas.size();
    EXPECT_EQ(root.SoucetVPodstromu("NIC"), 0);
  }
}

// The recursive edited-or-new flag is true when any child is edited or new; deleted sets count
// only for children that are not new, and a new root answers false whatever its children hold.
TEST_F(ForestElementTest, EditedOrNewAndDeletedReportThroughChildren) {
  TTestPrvek root;
  root.SetPuvodni_oznaceni("1");
  auto* child = new TTestPrvek();
  child->SetPuvodni_oznaceni("2");
  Own(root, child);
  EXPECT_FALSE(root.GetBylEditovanNeboNoveVytvorenRekurz());
  child->SetBylEditovan(true);
  EXPECT_TRUE(root.GetBylEditovanNeboNoveVytvorenRekurz());
  child->SetBylEditovan(false);
  child->SetPuvodni_oznaceni("+-=+-=");
  EXPECT_TRUE(root.GetBylEditovanNeboNoveVytvorenRekurz());

  EXPECT_FALSE(root.MaSmazanyRekurz());
  child->maSmazany = true;
  EXPECT_FALSE(root.MaSmazanyRekurz());  // a new child's deleted sets do not count
  child->SetPuvodni_oznaceni("2");
  EXPECT_TRUE(root.MaSmazanyRekurz());
  root.SetPuvodni_oznaceni("+-=+-=");
  EXPECT_FALSE(root.MaSmazanyRekurz());
}

// Statuses are made only for the forest properties, named "VLAS " plus the property; framework
// properties and LastIndex itself get none.
TEST_F(ForestElementTest, VytvorVlastnostiTracksTheForestPropertiesAndWarnsOnRepeat) {
  TTestPrvek e;
  e.VytvorVlastnosti();
  TVlastnostiMN* set = e.Vlastnosti();
  ASSERT_NE(set, nullptr);
  EXPECT_NE(set->FindElementByName("VLAS RId"), nullptr);
  EXPECT_NE(set->FindElementByName("VLAS KLIC"), nullptr);
  EXPECT_EQ(set->FindElementByName("VLAS Name"), nullptr);       // framework property
  EXPECT_EQ(set->FindElementByName("VLAS LastIndex"), nullptr);  // the boundary itself
  EXPECT_TRUE(port.messages().empty());
  e.VytvorVlastnosti();
  EXPECT_EQ(port.messages(), std::vector<std::string>{"Pozor, Vlastnosti už jsou vytvořené"});
  // The repeated call warns and replaces the set with a new one.
  EXPECT_NE(e.Vlastnosti(), set);
  // A status set that left the element counts as absent.
  TVlastnostiMN* second = e.Vlastnosti();
  // Once the element frees its status set, Vlastnosti is null and colours fall back to
  // kBarva3DLight.
  e.FreeElement(second);
  EXPECT_EQ(e.Vlastnosti(), nullptr);
  EXPECT_EQ(BarvaVlastnosti(&e, "KLIC"), kBarva3DLight);
}

// Without a status set the colour is kBarva3DLight and setting one does nothing; with a set the
// default is kBarvaInfoBk, and property names match in any letter case.
TEST_F(ForestElementTest, StatusColoursOfProperties) {
  TTestPrvek e;
  EXPECT_EQ(BarvaVlastnosti(&e, "KLIC"), kBarva3DLight);
  NastavBarvuVlastnosti(&e, "KLIC", kBarvaModra);  // no set: nothing
  e.VytvorVlastnosti();
  EXPECT_EQ(BarvaVlastnosti(&e, "klic"), kBarvaInfoBk);
  EXPECT_FALSE(MaModrePolicko(&e));
  NastavBarvuVlastnosti(&e, "klic", kBarvaModra);
  EXPECT_EQ(BarvaVlastnosti(&e, "KLIC"), kBarvaModra);
  EXPECT_TRUE(MaModrePolicko(&e));
  EXPECT_EQ(BarvaVlastnosti(&e, "NEZNAMA"), kBarva3DLight);
  auto* status = e.Vlastnosti()->FindElementByName("VLAS KLIC");
  // The status stores the colour's code, 5 for blue, as in the code table of StatusColours.
  EXPECT_EQ(status->GetPropertyText("barva_cis"), "5");
}

TEST_F(ForestElementTest, StatusLookupByPlaceFallsBackToTheNameAndLeavesTheCurrentMember) {
  TTestPrvek e;
  e.VytvorVlastnosti();
  TVlastnostiMN* set = e.Vlastnosti();
  ASSERT_NE(set, nullptr);
  ASSERT_GE(set->Count(), 2);
  // Made as if member by member: the last is current, the one before it the previous.
  const std::string last = set->GetElement(set->Count() - 1)->Name();
  const std::string beforeLast = set->GetElement(set->Count() - 2)->Name();
  EXPECT_EQ("VLAS " + set->GetJmenoAktualnihoPrvku(), last);
  EXPECT_EQ("VLAS " + set->GetJmenoStarehoPrvku(), beforeLast);
  // A wrong place falls back to the name.
  const int klic = set->IndexOfElement(set->FindElementByName("VLAS KLIC"));
  ASSERT_GE(klic, 0);
  // The hint is chosen so it does not point at KLIC's place.
  std::size_t hint = klic == 0 ? 1 : 0;
  NastavBarvuVlastnosti(&e, "Klic", kBarvaZluta, hint);
  EXPECT_EQ(hint, static_cast<std::size_t>(klic)) << "a miss leaves the place found";
  // A hint past the last member also falls back to the name.
  std::size_t wrong = static_cast<std::size_t>(set->Count()) + 3;
  EXPECT_EQ(BarvaVlastnosti(&e, "KLIC", wrong), kBarvaZluta);
  std::size_t none = 0;
  EXPECT_EQ(BarvaVlastnosti(&e, "NEZNAMA", none), kBarva3DLight);
  EXPECT_EQ("VLAS " + set->GetJmenoAktualnihoPrvku(), last) << "lookups move no current member";
  // Only the full name counts: a prefix of a tracked name is no status.
  EXPECT_EQ(BarvaVlastnosti(&e, "KLI"), kBarva3DLight);
}

// A set made from a lasting list keeps its statuses (and a copy of their
// colours) by place; after anything that may change which member answers a
// name, it must answer exactly as a search of the members by name does.
constexpr std::string_view kSeznam[] = {"ZAST", "DR_ZAS_HA", "TLOUSTKA"};

// The first status named "VLAS " + property, letter case aside, by walking the members.
TVlastnosti* PrvniPodleJmena(TVlastnostiMN& set, std::string_view property) {
  // The reference answer: the first member, in order, that is a status with the set's current
  // prefix, a blank and the property, compared in any letter case.
  for (framework::TElement* member : set.Elements())
    if (auto* status = member ? member->As<TVlastnosti>() : nullptr)
      if (framework::SameTextIgnoringCase(status->Name(), set.GetPredponaName() + " " + std::string(property)))
        return status;
  return nullptr;
}

// After each change the set's answer by name, and with every hint 0 to 3, must match the reference
// walk, and colours by place must match the statuses they belong to.
TEST_F(ForestElementTest, StatusesKeptByPlaceAnswerAsTheMembersDo) {
  struct Case {
    const char* what;
    std::function<void(TVlastnostiMN&)> change;
  };
  auto status = [](std::string name, std::int32_t colour) {
    auto* s = new TVlastnosti();
    s->SetName(name);
    s->SetBarva(colour);
    return s;
  };
  const std::vector<Case> cases = {
      {"nothing", [](TVlastnostiMN&) {}},
      {"colour set on the status", [](TVlastnostiMN& set) { set.Status("ZAST")->SetBarva(kBarvaModra); }},
      {"status renamed", [](TVlastnostiMN& set) { set.Status("ZAST")->SetName("VLAS JINA"); }},
      {"status freed by the set", [](TVlastnostiMN& set) { set.FreeElement(set.Status("DR_ZAS_HA")); }},
      {"status destroyed", [](TVlastnostiMN& set) { delete set.Status("ZAST"); }},
      {"status taken out", [](TVlastnostiMN& set) { set.SetElementToRemove(set.Status("TLOUSTKA")); }},
      {"same name put in front",
       [&](TVlastnostiMN& set) { set.InsertElement(0, status("VLAS zast", kBarvaZluta)); }},
      {"prefix changed", [](TVlastnostiMN& set) { set.SetPredponaName("JINA"); }},
      {"status appended", [&](TVlastnostiMN& set) { set.SetNextElement(status("VLAS NOVA", kBarvaBila)); }},
      {"all freed", [](TVlastnostiMN& set) { set.FreeAll(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TVlastnostiMN set;
    set.PridejStatusy(kSeznam, true);
    // A colour set before the change, so any copy of it must follow what the change does.
    set.Status("DR_ZAS_HA")->SetBarva(kBarvaBila);
    c.change(set);
    // Besides the listed names: a lower-case name, the target of the rename, the appended status
    // and one that never exists.
    for (std::string_view property : {"ZAST", "zast", "DR_ZAS_HA", "TLOUSTKA", "NOVA", "JINA", "NEZNAMA"}) {
      SCOPED_TRACE(std::string(property));
      TVlastnosti* expected = PrvniPodleJmena(set, property);
      EXPECT_EQ(set.Status(property), expected);
      for (std::size_t hint = 0; hint < 4; ++hint) {
        // Status may move the hint, so each call gets its own copy.
        std::size_t h = hint;
        EXPECT_EQ(set.Status(property, h), expected);
      }
    }
    // A null result skips the check of colours by place.
    const std::int32_t* colours = set.BarvyZeSeznamu(kSeznam);
    for (std::size_t place = 0; colours != nullptr && place < std::size(kSeznam); ++place) {
      TVlastnosti* expected = PrvniPodleJmena(set, kSeznam[place]);
      ASSERT_NE(expected, nullptr) << "a colour by place needs a status";
      EXPECT_EQ(colours[place], expected->Barva());
    }
  }
}

// The kept status, owned also by holder, must keep its own colour after its set is gone.
TEST_F(ForestElementTest, StatusOutlivingItsSetKeepsItsColourToItself) {
  auto holder = std::make_unique<framework::TOwnerEntity>();
  TVlastnosti* kept = nullptr;
  {
    TVlastnostiMN set;
    set.PridejStatusy(kSeznam, true);
    kept = set.Status("ZAST");
    holder->SetNextElement(kept);  // a second owner: the set lets it live
  }
  kept->SetBarva(kBarvaModra);  // would write into the set's freed copy
  EXPECT_EQ(kept->Barva(), kBarvaModra);
}

TEST(StatusMemory, StatusesMadeAndFreedByTheThousandKeepTheirValues) {
  // More than one block of statuses, freed and made again from the freed ones.
  std::vector<TVlastnosti*> made;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 3000; ++i) made.push_back(new TVlastnosti());
    // Colours are set only once all statuses of the round exist, so two sharing storage would show
    // a wrong value.
    for (std::size_t i = 0; i < made.size(); ++i) made[i]->SetBarva(static_cast<std::int32_t>(i));
    for (std::size_t i = 0; i < made.size(); ++i) EXPECT_EQ(made[i]->Barva(), static_cast<std::int32_t>(i));
    for (TVlastnosti* s : made) delete s;
    made.clear();
  }
}

TEST(StatusColours, CodesBothWays) {
  struct Case {
    std::int32_t colour, code;
  };
  // Each listed colour and its code map to each other both ways.
  for (const Case& c : std::vector<Case>{{static_cast<std::int32_t>(0x80000018u), 0},
                                         {0x00FFFFFF, 1},
                                         {0x0000FFFF, 2},
                                         {0x00FFFF00, 5}}) {
    EXPECT_EQ(BarvaNaKod(c.colour), c.code);
    EXPECT_EQ(KodNaBarvu(c.code), c.colour);
  }
  // Colours with no code give -1, kBarva3DLight among them.
  EXPECT_EQ(BarvaNaKod(0x000000FF), -1);
  EXPECT_EQ(BarvaNaKod(kBarva3DLight), -1);
  // Code -1 gives 0x80000016; code 3, with no listed colour, gives 3.
  EXPECT_EQ(KodNaBarvu(-1), static_cast<std::int32_t>(0x80000016u));
  EXPECT_EQ(KodNaBarvu(3), 3);
}

TEST(StatusColours, BlueTests) {
  ScriptedPort port;
  ScopedUi scoped(port);
  struct Case {
    std::int32_t colour;
    bool je, neni;
  };
  // Only blue is blue; yellow, white and kBarvaInfoBk are not blue; kBarva3DLight is neither and
  // gives no message.
  for (const Case& c : std::vector<Case>{{kBarvaModra, true, false},
                                         {kBarvaZluta, false, true},
                                         {kBarvaBila, false, true},
                                         {kBarvaInfoBk, false, true},
                                         {kBarva3DLight, false, false}}) {
    EXPECT_EQ(JeModra(c.colour), c.je) << c.colour;
    EXPECT_EQ(NeniModra(c.colour), c.neni) << c.colour;
  }
  EXPECT_TRUE(port.messages().empty());
  // An unknown colour is neither blue nor not blue, and each test of it adds a message.
  EXPECT_FALSE(JeModra(0x000000FF));
  EXPECT_FALSE(NeniModra(0x000000FF));
  EXPECT_EQ(port.messages(), (std::vector<std::string>{"To je ale divná barva políčka.",
                                                       "To je ale divná barva políčka."}));
}

// The copy gets the fields and the status colours but loses RId and Vazba and is marked new.
TEST_F(ForestElementTest, KopieJakoNovyCopiesPropertiesAndColoursButNoChildren) {
  TTestPrvek e;
  e.klic = "A1";
  e.cislo = 7;
  e.plocha = 1.5;
  e.SetRId(10);
  e.SetVazba(3);
  e.SetPuvodni_oznaceni("A1");
  e.VytvorVlastnosti();
  NastavBarvuVlastnosti(&e, "CISLO", kBarvaZluta);
  Own(e, new TTestPrvek());
  std::unique_ptr<TObecnyLesniPrvek> copy(e.KopieJakoNovy());
  ASSERT_NE(copy, nullptr);
  auto* c = copy->As<TTestPrvek>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->klic, "A1");
  EXPECT_EQ(c->cislo, 7);
  EXPECT_EQ(c->plocha, 1.5);
  EXPECT_EQ(c->GetRId(), -1);
  EXPECT_EQ(c->GetVazba(), -1);
  EXPECT_TRUE(c->GetBylNoveVytvoren());
  EXPECT_EQ(BarvaVlastnosti(c, "CISLO"), kBarvaZluta);
  EXPECT_EQ(BarvaVlastnosti(c, "KLIC"), kBarvaInfoBk);
  EXPECT_EQ(c->Count(), 1);  // only its property-status set
}

// Names below the root are upper-cased, letters with accents too; the root's name is left as it
// is.
TEST_F(ForestElementTest, SubtreeNamesUpperCased) {
  TTestPrvek root;
  root.SetName("koren");
  auto* child = new TTestPrvek();
  child->SetName("dílec 1a");
  Own(root, child);
  auto* grandchild = new TTestPrvek();
  grandchild->SetName("vlas klic");
  Own(*child, grandchild);
  JmenaPodstromuNaVelka(&root);
  EXPECT_EQ(root.Name(), "koren");
  EXPECT_EQ(child->Name(), "DÍLEC 1A");
  EXPECT_EQ(grandchild->Name(), "VLAS KLIC");
}

// Codes 0 to 2 map to their texts and back; text matching ignores letter case.
TEST(ChangeStates, TextsBothWays) {
  ScriptedPort port;
  ScopedUi scoped(port);
  struct Case {
    std::uint8_t code;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{{0, "nezmenilse"}, {1, "bylNoveZaveden"}, {2, "BudeSmazan"}}) {
    EXPECT_EQ(TypZmenyNaText(c.code), c.text);
    EXPECT_EQ(TextNaTypZmeny(c.text), c.code);
  }
  // An unknown code gives an empty text without a message.
  EXPECT_EQ(TypZmenyNaText(3), "");
  EXPECT_EQ(TextNaTypZmeny("BUDESMAZAN"), 2);
  EXPECT_TRUE(port.messages().empty());
  // An unknown text gives 0 and a message naming it.
  EXPECT_EQ(TextNaTypZmeny("smazat"), 0);
  EXPECT_EQ(port.messages(), std::vector<std::string>{"Neznám typZmeny =\"smazat\""});
}

}  // namespace
}  // namespace lestra::forest
