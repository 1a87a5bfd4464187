// The skeleton of the forest hierarchy: keys and names in and out of sets,
// designations, ownership of the sets and a compartment through a model file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "forest/dilec.h"
#include "forest/lhc.h"
#include "forest/model_file.h"
#include "forest/nasobny_vlastnik.h"
#include "forest/oddeleni.h"
#include "forest/ow_popis_text.h"
#include "forest/porost.h"
#include "forest/registration.h"
#include "platform/scripted_port.h"
#include "platform/temp_dir.h"

namespace lestra::forest {
namespace {

using platform::ScopedUi;
using platform::ScriptedPort;

// RegisterForestClasses runs before each test so that sets can create members by class name.
// ScopedUi routes user messages to the scripted port, which tests read through port.messages().
// port is declared before scoped, so it is built first and destroyed last.
class HierarchyTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterForestClasses(); }
  ScriptedPort port;
  ScopedUi scoped{port};
};

// Compartment 12, sub-compartment a, stand 1, made through the sets.
struct Tree {
  TLHC lhc;
  TOddeleni* odd = nullptr;
  TDilec* dil = nullptr;
  TPorost* por = nullptr;
  // Each set creates a member under the placeholder name "x". Setting the key afterwards renames
  // that member, for example to "ODD 12", so the key must be set after creation.
  Tree() {
    lhc.OddeleniMN()->SetNovyPrvek("x");
    odd = lhc.Oddeleni();
    odd->SetODD(12);
    odd->DilecMN()->SetNovyPrvek("x");
    dil = odd->Dilec();
    dil->SetDIL("a");
    dil->PorostMN()->SetNovyPrvek("x");
    // PorostMN has no typed accessor used here, so the stand is taken as the set's current element
    // cast with As<TPorost>.
    por = dil->PorostMN()->GetAktualniPrvek()->As<TPorost>();
    por->SetPOR("1");
  }
};

TEST_F(HierarchyTest, SetsCreateTheirMembersByClassName) {
  Tree t;
  ASSERT_NE(t.odd, nullptr);
  ASSERT_NE(t.dil, nullptr);
  ASSERT_NE(t.por, nullptr);
  EXPECT_EQ(t.odd->Name(), "ODD 12");
  EXPECT_EQ(t.dil->Name(), "DIL a");
  EXPECT_EQ(t.por->Name(), "POR 1");
  // Building the tree through the sets must raise no user message.
  EXPECT_TRUE(port.messages().empty());
}

TEST_F(HierarchyTest, KeySettersRenameInsideAndOutsideSets) {
  Tree t;
  t.odd->SetODD(7);
  t.dil->SetDIL("b");
  t.por->SetPOR("3");
  EXPECT_EQ(t.odd->Name(), "ODD 7");
  EXPECT_EQ(t.dil->Name(), "DIL b");
  EXPECT_EQ(t.por->Name(), "POR 3");
  // A renamed member is found under its new key.
  t.odd->DilecMN()->SetJmenoAktualnihoPrvku("b");
  EXPECT_EQ(t.odd->Dilec(), t.dil);

  // Outside a set: sub-compartments and stands name themselves, a compartment
  // and an owner number keep their names.
  TDilec dil;
  dil.SetDIL("c");
  EXPECT_EQ(dil.Name(), "DIL c");
  TPorost por;
  por.SetPOR("2");
  EXPECT_EQ(por.Name(), "POR 2");
  TOddeleni odd;
  // A compartment outside a set keeps the explicit name "volny" even after SetODD(5), though the
  // key itself changes.
  odd.SetName("volny");
  odd.SetODD(5);
  EXPECT_EQ(odd.Name(), "volny");
  EXPECT_EQ(odd.GetODD(), 5);

  TNasobny_VlastnikMN owners;
  owners.SetNovyPrvek("x");
  auto* owner = owners.GetAktualniPrvek()->As<TNasobny_Vlastnik>();
  ASSERT_NE(owner, nullptr);
  // Inside its set an owner is renamed to "NasVlast " plus the number, while the lone owner below
  // keeps "sam".
  owner->SetCISLO_TEL(42);
  EXPECT_EQ(owner->Name(), "NasVlast 42");
  TNasobny_Vlastnik alone;
  alone.SetName("sam");
  alone.SetCISLO_TEL(9);
  EXPECT_EQ(alone.Name(), "sam");
}

TEST_F(HierarchyTest, BlankStandKeyIsIgnored) {
  Tree t;
  for (const char* blank : {"", "   ", "\t"}) {
    // Blank, all-space or tab text through the property interface leaves the key "1" and the name
    // unchanged.
    t.por->SetPropertyText("POR", blank);
    EXPECT_EQ(t.por->GetPOR(), "1") << "'" << blank << "'";
    EXPECT_EQ(t.por->Name(), "POR 1");
  }
  // A key with blanks around it is kept as written.
  t.por->SetPOR(" 4");
  EXPECT_EQ(t.por->GetPOR(), " 4");
  // The name is the prefix, a space and the key as written, so " 4" gives two spaces.
  EXPECT_EQ(t.por->Name(), "POR  4");
}

TEST_F(HierarchyTest, Designations) {
  Tree t;
  // The full designation joins the compartment name with the sub-compartment key; the short form
  // drops "ODD ". Stands add their key and the "Porost: " prefix.
  EXPECT_EQ(t.dil->GetPropertyText("CeleOznaceni"), "ODD 12a");
  EXPECT_EQ(t.dil->GetPropertyText("CeleOznaceniKratce"), "12a");
  EXPECT_EQ(t.por->GetPropertyText("CeleOznaceni"), "Porost: ODD 12a1");
  EXPECT_EQ(t.por->GetPropertyText("CeleOznaceniKratce"), "12a1");

  // Without owners the chain is shorter.
  TDilec dil;
  dil.SetDIL("a");
  EXPECT_EQ(dil.CeleOznaceni(), "a");
  EXPECT_EQ(dil.CeleOznaceniKratce(), "a");
  // Without a compartment the short designation is only the sub-compartment and stand keys, "a5".
  dil.PorostMN()->SetNovyPrvek("5");
  auto* por = dil.PorostMN()->GetAktualniPrvek()->As<TPorost>();
  por->SetPOR("5");
  EXPECT_EQ(por->CeleOznaceniKratce(), "a5");
  TPorost alone;
  alone.SetPOR("9");
  EXPECT_EQ(alone.CeleOznaceni(), "Porost: 9");
  EXPECT_EQ(alone.CeleOznaceniKratce(), "9");
}

TEST(StoreyKey, CompartmentPaddedWithMinusToFour) {
  struct Case {
    int odd;
    const char* expected;
  } cases[] = {{12, "--12a11A1"}, {7, "---7a11A1"}, {1234, "1234a11A1"}, {12345, "12345a11A1"}};
  // The compartment is left-padded with '-' to four characters and then concatenated with the
  // other four keys. 7 becomes "---7", while 12345 is longer than four and is kept whole.
  for (const Case& c : cases) EXPECT_EQ(OddDilPorPskEtMinus(c.odd, "a", "1", "1A", "1"), c.expected);
}

TEST_F(HierarchyTest, ConstructorsMarkNewElements) {
  TLHC lhc;
  TDilec dil;
  TPorost por;
  for (TLesniPrvek* e : {static_cast<TLesniPrvek*>(&lhc), static_cast<TLesniPrvek*>(&dil),
                         static_cast<TLesniPrvek*>(&por)}) {
    // New unit, sub-compartment and stand objects have RId -1 and the kNovePuvodniOznaceni
    // original designation, and are marked newly created and fully loaded.
    EXPECT_EQ(e->GetRId(), -1);
    EXPECT_EQ(e->GetPuvodni_oznaceni(), kNovePuvodniOznaceni);
    EXPECT_TRUE(e->GetBylNoveVytvoren());
    EXPECT_TRUE(e->GetJeNactenCely());
  }
  // A compartment differs: its original designation is "-1" and it is not marked newly created.
  TOddeleni odd;
  EXPECT_EQ(odd.GetRId(), -1);
  EXPECT_EQ(odd.GetPuvodni_oznaceni(), "-1");
  EXPECT_FALSE(odd.GetBylNoveVytvoren());
  EXPECT_TRUE(odd.GetJeNactenCely());
  // Setting the ODD_ID property text sets the RId.
  odd.SetPropertyText("ODD_ID", "815");
  EXPECT_EQ(odd.GetRId(), 815);
}

TEST_F(HierarchyTest, SetsAreCreatedOnFirstUseAndOwned) {
  TOddeleni odd;
  // The sets are made on first call and added as children, so Count goes from 0 to 1, and repeated
  // calls return the same set.
  EXPECT_EQ(odd.Count(), 0);
  TDilecMN* live = odd.DilecMN();
  EXPECT_EQ(odd.DilecMN(), live);
  EXPECT_EQ(live->Name(), "DilecMN");
  EXPECT_EQ(live->GetPredponaName(), "DIL");
  EXPECT_EQ(odd.Count(), 1);

  // Deleted sets count only when they hold something.
  EXPECT_FALSE(odd.MaSmazany());
  // The deleted-items set is a separate child. MaSmazany stays false until that set holds a
  // member.
  TDilecMN* deleted = odd.SmazanyDilecMN();
  EXPECT_NE(deleted, live);
  EXPECT_FALSE(odd.MaSmazany());
  deleted->SetNovyPrvek("b");
  EXPECT_TRUE(odd.MaSmazany());

  // A child of another class under a set's name is passed over, once.
  TDilec dil;
  // An entity of another class named "PorostMN" is not taken as the stand set. A real set is added
  // beside it, so Count is 2, and the second PorostMN call must not add a third child.
  auto* stranger = new framework::TOwnerEntity();
  stranger->SetName("PorostMN");
  dil.SetNextElement(stranger);
  TPorostMN* stands = dil.PorostMN();
  EXPECT_NE(static_cast<TElement*>(stands), stranger);
  EXPECT_EQ(dil.PorostMN(), stands);
  EXPECT_EQ(dil.Count(), 2);

  TPorost por;
  EXPECT_FALSE(por.MaSmazany());
  por.SmazanyOstatniMN();
  por.SmazanyZvlStMN();
  EXPECT_FALSE(por.MaSmazany());
  // Both deleted sets count as children even though empty; four more sets bring the stand to 6
  // children.
  EXPECT_EQ(por.Count(), 2);
  EXPECT_EQ(por.PorostniSkupinaMN()->GetPredponaName(), "SKUP");
  EXPECT_EQ(por.Kategorie1MN()->GetPredponaName(), "KTG");
  EXPECT_EQ(por.Org_UrovenMN()->GetPredponaName(), "ORGU");
  EXPECT_EQ(por.JinyPozemekMN()->GetPredponaName(), "JINE");
  EXPECT_EQ(por.Count(), 6);
}

TEST_F(HierarchyTest, UnitKeepsOneCompartment) {
  TLHC lhc;
  TOddeleniMN* set = lhc.OddeleniMN();
  // The unit's compartment set keeps one member: each new member replaces the last, so after three
  // calls only "ODD 3" remains.
  EXPECT_TRUE(set->GetNechavatJenJedenPrvek());
  EXPECT_EQ(lhc.Oddeleni(), nullptr);
  set->SetNovyPrvek("1");
  set->SetNovyPrvek("2");
  set->SetNovyPrvek("3");
  EXPECT_EQ(set->GetPocetPrvku(), 1);
  ASSERT_NE(lhc.Oddeleni(), nullptr);
  EXPECT_EQ(lhc.Oddeleni()->Name(), "ODD 3");
}

TEST_F(HierarchyTest, AreaTableHasFortyRows) {
  TPorost por;
  TFPole* pole = por.Pole();
  EXPECT_EQ(por.Pole(), pole);
  for (int i : {1, 40}) EXPECT_NE(pole->Radek(i), nullptr) << i;
  // Rows are numbered 1 to 40; 0, 41 and -1 give nullptr, and Pole() returns the same table on
  // each call.
  for (int i : {0, 41, -1}) EXPECT_EQ(pole->Radek(i), nullptr) << i;
  EXPECT_NE(pole->Radek(1), pole->Radek(2));

  TRadekPole* row = pole->Radek(1);
  row->SetKlasifikator("123456");
  EXPECT_TRUE(port.messages().empty());
  // Thirty characters stay; a longer text (counted in characters) is cut.
  std::string thirty(30, 'x');
  // The limit is 30 characters, not bytes. The Czech text below is 30 two-byte letters plus 'x',
  // so only the 'x' is cut and exactly one warning is posted.
  row->SetKlasifikator(thirty);
  EXPECT_EQ(row->GetKlasifikator(), thirty);
  EXPECT_TRUE(port.messages().empty());
  row->SetKlasifikator("ěščřžýáíéůúťďňóĚŠČŘŽÝÁÍÉŮÚŤĎŇÓx");
  EXPECT_EQ(row->GetKlasifikator(), "ěščřžýáíéůúťďňóĚŠČŘŽÝÁÍÉŮÚŤĎŇÓ");
  ASSERT_EQ(port.messages().size(), 1u);
  EXPECT_EQ(port.messages()[0], "Pozor uřezávám Klasifikátor");
}

TEST_F(HierarchyTest, DescriptionRecordKeys) {
  TOwPopisTextMN set;
  EXPECT_EQ(set.GetPredponaName(), "PopTx");
  set.SetNovyPrvek("1");
  auto* text = set.GetAktualniPrvek()->As<TOwPopisText>();
  ASSERT_NE(text, nullptr);
  // With this header the compartment reads 42, and the PORDIL character is reported as text.
  text->SetHlavicka("12345678 42xyz");
  text->SetPORDIL('b');
  EXPECT_EQ(text->GetPropertyText("ODD"), "42");
  EXPECT_EQ(text->GetPropertyText("PORDIL"), "b");
  text->SetHlavicka("short");
  // A header too short to hold the compartment gives 0.
  EXPECT_EQ(text->GetODD(), 0);
  // The first byte of a stored line is its length: "\x03abcdef" keeps "abc". "\x09ab" asks for 9
  // but only "ab" is there, and that is what is kept.
  text->PridejUlozenyRadek(std::string("\x03" "abcdef"));
  text->PridejUlozenyRadek(std::string("\x09" "ab"));
  ASSERT_EQ(text->Radky().size(), 2u);
  EXPECT_EQ(text->Radky()[0], "abc");
  EXPECT_EQ(text->Radky()[1], "ab");
}

// A compartment built of the "Moje" classes is saved and read back equal.
TEST_F(HierarchyTest, CompartmentRoundTripsThroughAModelFile) {
  lestra::test::TempDir dir;
  std::string path = (dir / "Odd.NEM").string();
  TOddeleniMoje odd;
  odd.SetODD(12);
  odd.SetRId(3001);
  odd.SetKontrolaP0110(4);
  for (const char* letter : {"a", "b"}) {
    // Sub-compartments and stands are allocated with new and handed to their sets through
    // SetNextElement.
    auto* dil = new TDilecMoje();
    dil->SetDIL(letter);
    odd.DilecMN()->SetNextElement(dil);
    for (const char* number : {"1", "2"}) {
      auto* por = new TPorostMoje();
      por->SetPOR(number);
      dil->PorostMN()->SetNextElement(por);
    }
  }
  // A stand that has used its area table.
  auto* first = odd.Dilec()->PorostMN()->GetAktualniPrvek()->As<TPorost>();
  first->Pole()->Radek(1)->SetProPlocha(2.5);
  // The child count is taken after Pole() has created the area table, so the reload check can show
  // no second table appears.
  int standChildren = first->Count();
  UlozDoBloku(&odd, path, 0);
  // The message index is only evaluated when the assertion fails, that is, when at least one
  // message exists.
  ASSERT_TRUE(port.messages().empty()) << port.messages()[0];

  // The loaded root is held in a unique_ptr, so the whole read hierarchy is released when the test
  // ends.
  std::unique_ptr<framework::TOwnerEntity> root(NactiModelovySoubor(path, true));
  ASSERT_NE(root, nullptr);
  auto* loaded = root->As<TOddeleniMoje>();
  ASSERT_NE(loaded, nullptr) << root->ClassType().Name();
  EXPECT_EQ(loaded->GetODD(), 12);
  EXPECT_EQ(loaded->GetRId(), 3001);
  EXPECT_EQ(loaded->GetKontrolaP0110(), 4);
  // After reload the original designation is "-1", the same as for a freshly built compartment.
  EXPECT_EQ(loaded->GetPuvodni_oznaceni(), "-1");
  TDilecMN* dilce = loaded->DilecMN();
  ASSERT_EQ(dilce->GetPocetPrvku(), 2);
  EXPECT_EQ(loaded->Count(), 1);  // the set read back, not a second one
  for (int i = 0; i < 2; ++i) {
    auto* dil = dilce->GetElement(i)->As<TDilecMoje>();
    ASSERT_NE(dil, nullptr);
    EXPECT_EQ(dil->GetDIL(), i == 0 ? "a" : "b");
    EXPECT_EQ(dil->Name(), i == 0 ? "DIL a" : "DIL b");
    ASSERT_EQ(dil->PorostMN()->GetPocetPrvku(), 2);
    auto* por = dil->PorostMN()->GetElement(1)->As<TPorostMoje>();
    ASSERT_NE(por, nullptr);
    EXPECT_EQ(por->GetPOR(), "2");
    // The short designation is rebuilt from the loaded keys at every level, compartment 12 with
    // "a" or "b" and stand "2".
    EXPECT_EQ(por->CeleOznaceniKratce(), i == 0 ? "12a2" : "12b2");
  }
  // The area table comes back once, with its 40 rows and no more.
  auto* back = dilce->GetElement(1)->As<TDilec>()->PorostMN()->GetElement(1)->As<TPorost>();
  EXPECT_EQ(back->Count(), standChildren);
  // Pole() on the loaded stand must return the table read from the file; the child count before
  // and after shows no new one was created.
  TFPole* pole = back->Pole();
  EXPECT_EQ(back->Count(), standChildren);
  EXPECT_NE(pole->Radek(40), nullptr);
  EXPECT_EQ(pole->Radek(41), nullptr);
  EXPECT_TRUE(port.messages().empty());
}

// The unit header keeps its compartment set's rule through a model file.
TEST_F(HierarchyTest, UnitHeaderRoundTripsUnderItsModelName) {
  lestra::test::TempDir dir;
  std::string path = (dir / "Lhc.NEM").string();
  TLHCMoje lhc;
  auto* odd = new TOddeleniMoje();
  lhc.OddeleniMN()->SetNextElement(odd);
  odd->SetODD(3);
  UlozDoBloku(&lhc, path, 0);
  std::unique_ptr<framework::TOwnerEntity> root(NactiModelovySoubor(path, true));
  auto* loaded = root ? root->As<TLHCMoje>() : nullptr;
  ASSERT_NE(loaded, nullptr);
  // The keep-one-member rule of the unit's compartment set survives saving and loading.
  EXPECT_TRUE(loaded->OddeleniMN()->GetNechavatJenJedenPrvek());
  ASSERT_EQ(loaded->OddeleniMN()->GetPocetPrvku(), 1);
  auto* back = loaded->OddeleniMN()->GetElement(0)->As<TOddeleniMoje>();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Name(), "ODD 3");
  EXPECT_EQ(back->GetODD(), 3);
  EXPECT_TRUE(port.messages().empty());
}

}  // namespace
}  // namespace lestra::forest
