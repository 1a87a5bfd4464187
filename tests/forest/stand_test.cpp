// The published properties and rules of the unit header, compartments and
// stands: owners, natural forest areas, categories, statuses, levels, names,
// descriptions, areas, copies and the completion of a compartment.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../framework/separator_guard.h"
#include "forest/ciselnemor.h"
#include "forest/ciselnik.h"
#include "forest/dilec.h"
#include "forest/keyed_lists.h"
#include "forest/lhc.h"
#include "forest/majetky.h"
#include "forest/memory_table.h"
#include "forest/model_file.h"
#include "forest/neporostni.h"
#include "forest/oddeleni.h"
#include "forest/ow_popis_text.h"
#include "forest/porost.h"
#include "forest/porostni_skupina.h"
#include "forest/registration.h"
#include "forest/vlastnosti.h"
#include "framework/property.h"
#include "platform/home.h"
#include "platform/scripted_port.h"
#include "platform/temp_dir.h"

namespace lestra::forest {
namespace {

using platform::ScopedUi;
using platform::ScriptedPort;

// Fixture for most tests. Members are built in declaration order, so `port` exists before `scoped`
// routes the UI to it, and `scoped` is destroyed first; the tests then read every reported message
// from `port.messages()`.
class StandTest : public ::testing::Test {
 protected:
  // Runs before each test body, so the forest classes are registered before any `Tree` or model
  // file is built.
  void SetUp() override { RegisterForestClasses(); }
  ScriptedPort port;
  ScopedUi scoped{port};
};

// A unit with compartment 12, sub-compartment a and stand 1.
struct Tree {
  TLHC lhc;
  TOddeleni* odd = nullptr;
  TDilec* dil = nullptr;
  TPorost* por = nullptr;
  // `SetNovyPrvek` makes the new member current, which is why each level is read back through
  // `Oddeleni()`, `Dilec()` or `GetAktualniPrvek()` right after it is added. The numbers 12, "a"
  // and "1" make the stand read as "ODD 12a1" in messages.
  Tree() {
    lhc.OddeleniMN()->SetNovyPrvek("x");
    odd = lhc.Oddeleni();
    odd->SetODD(12);
    odd->DilecMN()->SetNovyPrvek("x");
    dil = odd->Dilec();
    dil->SetDIL("a");
    dil->PorostMN()->SetNovyPrvek("x");
    // `As<TPorost>()` views the current member as a stand; the other tests rely on this not being
    // null.
    por = dil->PorostMN()->GetAktualniPrvek()->As<TPorost>();
    por->SetPOR("1");
  }
  // A new stand group with the area, measured area and cadastre.
  TElement* Skupina(const std::string& psk, const char* plocha, const char* vymera = "0",
                    const char* ku = "0") {
    // `SetNovyPrvekVzdy` adds the group under the key `psk` and leaves it current, so the next
    // line picks it up.
    TPorostniSkupinaMN* set = por->PorostniSkupinaMN();
    set->SetNovyPrvekVzdy(psk);
    TElement* g = set->GetAktualniPrvek();
    // All values go in as text, the same way a file or dialog would write them. The defaults of
    // "0" leave the measured area and cadastre empty of meaning unless a test passes them.
    g->SetPropertyText("PSK", psk);
    g->SetPropertyText("Vymera", vymera);
    g->SetPropertyText("Plocha", plocha);
    g->SetPropertyText("KU_KOD", ku);
    // Returned so a caller can set further properties, such as `RId` in the copy test.
    return g;
  }
};

// Reads one property from every member in list order, so a whole list can be compared in a single
// `EXPECT_EQ`.
std::vector<std::string> Cleny(TLesniMnozina* set, const char* property) {
  std::vector<std::string> values;
  for (TElement* e : set->Elements()) values.push_back(e->GetPropertyText(property));
  return values;
}

// Same as `Cleny`, but with each member's `Name()`, which shows the prefix the list puts before
// the key.
std::vector<std::string> Jmena(TLesniMnozina* set) {
  std::vector<std::string> names;
  for (TElement* e : set->Elements()) names.push_back(e->Name());
  return names;
}

// VLASTNIK packs the owner kind and code into six digits. Kind 2 and code 45 read as "200045",
// with the code padded to five digits. Writing "312345" splits back into kind 3 and code 12345.
TEST_F(StandTest, OwnerNumberBothWays) {
  Tree t;
  t.por->SetMAJ_DRUH(2);
  t.por->SetMAJ_KOD(45);
  EXPECT_EQ(t.por->GetPropertyText("VLASTNIK"), "200045");
  t.por->SetPropertyText("VLASTNIK", "312345");
  EXPECT_EQ(t.por->GetMAJ_DRUH(), 3);
  EXPECT_EQ(t.por->GetMAJ_KOD(), 12345);
  EXPECT_TRUE(port.messages().empty());

  // Another length, or a letter among six characters, changes nothing.
  for (const char* bad : {"12345", "1234567", "", "12a456"}) {
    // Clears earlier calls so each rejected value must produce exactly one message.
    port.clearCalls();
    t.por->SetPropertyText("VLASTNIK", bad);
    EXPECT_EQ(t.por->GetVLASTNIK(), "312345") << bad;
    ASSERT_EQ(port.messages().size(), 1u) << bad;
    // The message names the stand as "Porost: ODD 12a1" and quotes the rejected text as written.
    EXPECT_EQ(port.messages()[0],
              std::string("U porostu Porost: ODD 12a1 není vlastník \"") + bad + "\" šestimístný.");
  }
}

// Each case pairs a written value with what is read back. "4 a", "4A" and "A" lose the blank, are
// lower-cased and get one leading blank. Letter-only text, "41", " 41 " and "" are kept as
// written. "41B" becomes "41b".
TEST_F(StandTest, NaturalForestAreaIsNormalised) {
  struct Case {
    const char* written;
    const char* stored;
  } cases[] = {{"4 a", " 4a"}, {"XXX", "XXX"}, {"xxx", "xxx"}, {"41", "41"}, {"4A", " 4a"},
               {"A", " a"},    {" 41 ", " 41 "}, {"41B", "41b"}, {"", ""}};
  Tree t;
  // The same cases run for LES_OBL and LES_PODOBL, so both properties normalise alike.
  for (const Case& c : cases) {
    t.por->SetPropertyText("LES_OBL", c.written);
    EXPECT_EQ(t.por->GetPropertyText("LES_OBL"), c.stored) << c.written;
    t.por->SetPropertyText("LES_PODOBL", c.written);
    EXPECT_EQ(t.por->GetPropertyText("LES_PODOBL"), c.stored) << c.written;
  }
  // The export form drops the padding blank: "4 a" reads "4a".
  t.por->SetPropertyText("LES_OBL_XML", "4 a");
  EXPECT_EQ(t.por->GetPropertyText("LES_OBL_XML"), "4a");
  // The IS HÚL 2000 export reads two characters and a blank.
  t.por->SetPropertyText("LES_OBL", "41b");
  // Only the unit's kind of data changes here. After it, the stored "41b" reads "41 " and its
  // export form "41".
  t.lhc.SetDruhDat(6);
  EXPECT_EQ(t.por->GetPropertyText("LES_OBL"), "41 ");
  EXPECT_EQ(t.por->GetPropertyText("LES_OBL_XML"), "41");
}

// The margin is stored without blanks and upper-cased. Its export form reads "D" while the value
// is empty or "-". Otherwise it is the stored text with blanks removed: "a b" gives "AB".
TEST_F(StandTest, MarginIsUpperCasedAndExportedAsD) {
  Tree t;
  EXPECT_EQ(t.por->GetPropertyText("PAS_OHR_XML"), "D");
  t.por->SetPropertyText("PAS_OHR", " - ");
  EXPECT_EQ(t.por->GetPropertyText("PAS_OHR"), "-");
  EXPECT_EQ(t.por->GetPropertyText("PAS_OHR_XML"), "D");
  t.por->SetPropertyText("PAS_OHR", "a b");
  EXPECT_EQ(t.por->GetPropertyText("PAS_OHR_XML"), "AB");
}

// The cases give a three-character number. Two digits are followed by 0 when there is no letter,
// or by the letter's place in the alphabet: "32a" gives "321" and " 31C " gives "313". "1", "" and
// "3211" give "", and "x1a" gives "1".
TEST(StandCategory, NumericForm) {
  struct Case {
    const char* main;
    const char* number;
  } cases[] = {{"10", "100"}, {"32a", "321"}, {" 31C ", "313"}, {"1", ""},
               {"", ""},      {"x1a", "1"},   {"3211", ""},     {"21", "210"}};
  for (const Case& c : cases) EXPECT_EQ(CiselnaKategorieText(c.main), c.number) << c.main;
}

// With no categories, both the main category and its number read empty. Members are keyed by the
// category text and named "KTG " plus that key.
TEST_F(StandTest, MainCategoryAndTheSwissVariant) {
  Tree t;
  EXPECT_EQ(t.por->GetPropertyText("HlavniKATEGORIE"), "");
  EXPECT_EQ(t.por->GetPropertyText("CisHlKATEG"), "");
  for (const char* k : {"31A", "32a", "31c"}) {
    t.por->Kategorie1MN()->SetNovyPrvekVzdy(k);
    t.por->Kategorie1MN()->GetAktualniPrvek()->SetPropertyText("KATEGORIE", k);
  }
  EXPECT_EQ(Jmena(t.por->Kategorie1MN()), (std::vector<std::string>{"KTG 31A", "KTG 32a", "KTG 31c"}));
  // Normally the first member is the main category; "31A" gives the number "311".
  EXPECT_EQ(t.por->GetPropertyText("HlavniKATEGORIE"), "31A");
  EXPECT_EQ(t.por->GetPropertyText("CisHlKATEG"), "311");
  // With this unit flag set, a "31c" member is taken ahead of the first one, which gives "313".
  t.lhc.SetVerzeProCesSvyc1(true);
  EXPECT_EQ(t.por->GetPropertyText("HlavniKATEGORIE"), "31c");
  EXPECT_EQ(t.por->GetPropertyText("CisHlKATEG"), "313");
  // Without a 31c among the categories the main one stays.
  t.por->Kategorie1MN()->GetElement(2)->SetPropertyText("KATEGORIE", "10");
  EXPECT_EQ(t.por->GetPropertyText("HlavniKATEGORIE"), "31A");
}

// Writing status 3 on an empty list first adds two "0" members, so the third slot exists. Names
// are "ZVLST " plus the value. `ZvlSt(1)` is zero-based, so it is the member written through
// ZVL_STATUT2.
TEST_F(StandTest, SpecialStatuses) {
  Tree t;
  t.por->SetPropertyText("ZVL_STATUT3", "17");
  EXPECT_EQ(Cleny(t.por->ZvlStMN(), "ZVL_STATUT"), (std::vector<std::string>{"0", "0", "17"}));
  EXPECT_EQ(Jmena(t.por->ZvlStMN()), (std::vector<std::string>{"ZVLST 0", "ZVLST 0", "ZVLST 17"}));
  EXPECT_EQ(t.por->GetPropertyText("ZVL_STATUT3"), "17");
  t.por->SetPropertyText("ZVL_STATUT2", "5");
  EXPECT_EQ(t.por->GetPropertyText("ZVL_STATUT2"), "5");
  EXPECT_EQ(t.por->ZvlSt(1)->Name(), "ZVLST 5");

  // A blank first status creates nothing.
  Tree u;
  // A blank first status is not stored, so the list stays empty rather than gaining a "0" member.
  u.por->SetPropertyText("ZVL_STATUT", "  ");
  EXPECT_EQ(u.por->ZvlStMN()->Count(), 0);
  u.por->SetPropertyText("ZVL_ST_Pridej", "12");
  // The repeated "12" adds nothing; only distinct values are appended.
  u.por->SetPropertyText("ZVL_ST_Pridej", "12");
  u.por->SetPropertyText("ZVL_ST_Pridej", "61");
  EXPECT_EQ(Cleny(u.por->ZvlStMN(), "ZVL_STATUT"), (std::vector<std::string>{"12", "61"}));
  // The export form replaces the whole list. Empty pieces between `$` signs are skipped, so
  // "3$$4$" gives two members, and ZVL_STATUT then reads the first one.
  u.por->SetPropertyText("ZVL_STATUT_XML", "3$$4$");
  EXPECT_EQ(Cleny(u.por->ZvlStMN(), "ZVL_STATUT"), (std::vector<std::string>{"3", "4"}));
  EXPECT_EQ(u.por->GetPropertyText("ZVL_STATUT"), "3");
  // The stand's export form joins the members' own export forms.
  EXPECT_EQ(u.por->GetPropertyText("ZVL_STATUT_XML"), "3$4");
}

// Writing level 2 on an empty list pads level 1 with "0", so ORG_UROVEN joins "0$7". A level that
// does not exist reads "".
TEST_F(StandTest, OrganisationalLevels) {
  Tree t;
  t.por->SetPropertyText("ORG_UROVEN2", "7");
  EXPECT_EQ(t.por->GetPropertyText("ORG_UROVEN"), "0$7");
  EXPECT_EQ(t.por->GetPropertyText("ORG_UROVEN3"), "");
  // Blanks around a level are trimmed, and an empty write leaves the old value, so level 1 stays
  // "12".
  t.por->SetPropertyText("ORG_UROVEN1", " 12 ");
  t.por->SetPropertyText("ORG_UROVEN1", "");  // ignored
  EXPECT_EQ(t.por->GetPropertyText("ORG_UROVEN1"), "12");
  EXPECT_EQ(t.por->Org_Uroven(0)->Name(), "ORGU 12");
  // Writing ORG_UROVEN sets all levels at once. A piece that is not a number ("x") is stored as
  // "0".
  t.por->SetPropertyText("ORG_UROVEN", "1$x$3");
  EXPECT_EQ(Cleny(t.por->Org_UrovenMN(), "ORG_UROVEN"), (std::vector<std::string>{"1", "0", "3"}));
  EXPECT_EQ(t.por->GetPropertyText("ORG_UROVEN3"), "3");
}

// The id comes from the first stand's levels. Here 12, 3 and 45 give 12·1000000 + 3·1000 + 45 =
// 12003045. A compartment with no stand, or with no levels, gives 0.
TEST_F(StandTest, CompartmentIdFromLevels) {
  Tree t;
  EXPECT_EQ(t.odd->Id_z_Orgur(), 0);
  t.por->SetPropertyText("ORG_UROVEN", "12$3$45");
  EXPECT_EQ(t.odd->Id_z_Orgur(), 12003045);
  // With this data origin only the first level is used, so the id becomes 12.
  t.lhc.SetPUVOD_DAT("LHP 160");
  EXPECT_EQ(t.odd->Id_z_Orgur(), 12);
  // Levels of a later stand do not count.
  TOddeleni empty;
  EXPECT_EQ(empty.Id_z_Orgur(), 0);
  // The new sub-compartment has no stand, so there are still no levels to read.
  empty.DilecMN()->SetNovyPrvek("a");
  EXPECT_EQ(empty.Id_z_Orgur(), 0);
}

TEST_F(StandTest, CompletingACompartment) {
  // A compartment with nothing in it is completed with one sub-compartment "-", named "DIL -",
  // which holds one stand "-", named "POR -".
  TOddeleni bare;
  bare.DoplnStrukturu();
  ASSERT_EQ(bare.DilecMN()->Count(), 1);
  TDilec* dil = bare.Dilec();
  ASSERT_NE(dil, nullptr);
  EXPECT_EQ(dil->GetDIL(), "-");
  EXPECT_EQ(dil->Name(), "DIL -");
  ASSERT_EQ(dil->PorostMN()->Count(), 1);
  EXPECT_EQ(dil->PorostNa(0)->GetPOR(), "-");
  EXPECT_EQ(dil->PorostNa(0)->Name(), "POR -");

  // Sub-compartments without stands get "-"; the first members become current.
  Tree t;
  // After this, "b" is the current sub-compartment and stand "2" is current in "a".
  // `DoplnStrukturu` must move both back to the first members.
  t.odd->DilecMN()->SetNovyPrvek("b");
  t.Skupina("1", "1");
  t.Skupina("2", "1");
  t.dil->PorostMN()->SetNovyPrvek("2");
  t.odd->DoplnStrukturu();
  EXPECT_EQ(t.odd->Dilec(), t.dil);
  EXPECT_EQ(t.dil->PorostMN()->GetAktualniPrvek(), t.por);
  EXPECT_EQ(t.por->PorostniSkupinaMN()->GetAktualniPrvek(), t.por->PorostniSkupina(0));
  TDilec* b = t.odd->DilecNa(1);
  // "b" had no stand and gains only the "-" one, while "a" keeps its two stands and gains none.
  // Completing the structure reports nothing.
  ASSERT_EQ(b->PorostMN()->Count(), 1);
  EXPECT_EQ(b->PorostNa(0)->GetPOR(), "-");
  EXPECT_EQ(t.dil->PorostMN()->Count(), 2);
  EXPECT_TRUE(port.messages().empty());
}

TEST_F(StandTest, SubCompartmentByNameRestoresTheCurrentOne) {
  Tree t;
  t.odd->DilecMN()->SetNovyPrvek("b");
  TDilec* b = t.odd->Dilec();
  // "a" is made current again, so the lookups below can show that they do not leave "b" or
  // anything else current.
  t.odd->DilecMN()->SetAktualniPrvek(t.dil);
  EXPECT_EQ(t.odd->DilecJmenem("b"), b);
  EXPECT_EQ(t.odd->Dilec(), t.dil);
  // An unknown name returns null and still leaves the current member as it was. A compartment with
  // no members has neither a match nor a current member.
  EXPECT_EQ(t.odd->DilecJmenem("z"), nullptr);
  EXPECT_EQ(t.odd->Dilec(), t.dil);
  TOddeleni empty;
  EXPECT_EQ(empty.DilecJmenem("a"), nullptr);
  EXPECT_EQ(empty.Dilec(), nullptr);
}

TEST_F(StandTest, DescriptionLines) {
  Tree t;
  // The four lines read back as "a b c@$&d". The first three are joined by blanks after " a " is
  // trimmed, then "@$&" comes before "d". POR_TEXT_1Radek gives the first line untrimmed. BezZavin
  // joins the trimmed lines with two blanks and no marker.
  for (const char* line : {" a ", "b", "c", "d"}) t.por->PridejRadekTextu(line);
  EXPECT_EQ(t.por->GetPropertyText("POR_TEXT_Vse"), "a b c@$&d");
  EXPECT_EQ(t.por->GetPropertyText("POR_TEXT_Xml"), "a b c@$&d");
  EXPECT_EQ(t.por->GetPropertyText("POR_TEXT_1Radek"), " a ");
  EXPECT_EQ(t.por->GetPropertyText("POR_TEXT_Vse_BezZavin"), "a  b  c  d");
  // With seven lines the grouping traced here is "a b c", "d", "e f", "g", each group separated by
  // "@$&".
  for (const char* line : {"e", "f", "g"}) t.por->PridejRadekTextu(line);
  EXPECT_EQ(t.por->GetPOR_TEXT_Vse(), "a b c@$&d@$&e f@$&g");

  // Writing splits at the marker and keeps the pieces as they are.
  t.por->SetPropertyText("POR_TEXT_Xml", " x @$&y@$&");
  // The same list object is read again after the empty write below, so writing clears it in place
  // rather than replacing it.
  framework::TStringListElement* lines = t.por->GetPOR_TEXT();
  ASSERT_EQ(lines->Count(), 3);
  EXPECT_EQ(lines->EntryValueAt(0), " x ");
  EXPECT_EQ(lines->EntryValueAt(1), "y");
  // A trailing marker leaves an empty last line, and " x " keeps its blanks.
  EXPECT_EQ(lines->EntryValueAt(2), "");
  t.por->SetPropertyText("POR_TEXT_Vse", "");
  EXPECT_EQ(lines->Count(), 0);
}

TEST_F(StandTest, DescriptionsFromOldRecords) {
  Tree t;
  t.dil->PorostMN()->SetNovyPrvek("2");
  TOwPopisTextMN records;
  // Each record gets the current count as its key, so keys never collide. A record holds a header,
  // the sub-compartment letter and lines "r1" to "rN".
  auto add = [&](const char* header, char pordil, int lines) {
    records.SetNovyPrvekVzdy(std::to_string(records.Count()));
    auto* r = records.GetAktualniPrvek()->As<TOwPopisText>();
    r->SetHlavicka(header);
    r->SetPORDIL(pordil);
    for (int i = 1; i <= lines; ++i) r->Radky().push_back("r" + std::to_string(i));
  };
  add("12345678 12", 'b', 10);  // another sub-compartment
  add("12345678 12", 'a', 10);
  add("12345678 13", 'a', 10);  // another compartment
  // Only the record whose header matches compartment 12 and whose letter is 'a' is used. From its
  // ten lines, eight are filled.
  t.odd->NaplnPopisyPorostu(records);
  framework::TStringListElement* lines = t.por->GetPOR_TEXT();
  ASSERT_EQ(lines->Count(), 8);
  // Continuation lines are indented by 22 blanks. Labelled lines start with a heading instead, and
  // the first one begins at "r2".
  const std::string blanks(22, ' ');
  EXPECT_EQ(lines->EntryValueAt(0), "Popis porostu: r2");
  EXPECT_EQ(lines->EntryValueAt(1), blanks + "r3");
  EXPECT_EQ(lines->EntryValueAt(3), "Zdravotní stav: r5");
  EXPECT_EQ(lines->EntryValueAt(4), "Plán hosp.opatření: r6");
  EXPECT_EQ(lines->EntryValueAt(6), "Perspektivní záměr: r8");
  EXPECT_EQ(lines->EntryValueAt(7), blanks + "r9");
  // Every stand of the sub-compartment receives the text, not just the current one.
  EXPECT_EQ(t.dil->PorostNa(1)->GetPOR_TEXT()->Count(), 8);
  EXPECT_TRUE(port.messages().empty());

  // A second record for the sub-compartment is reported; the first stays.
  Tree u;
  // `records` still holds the three earlier records. The new 'a' record gives compartment 12 two
  // texts for the same sub-compartment.
  add("12345678 12", 'a', 3);
  u.odd->NaplnPopisyPorostu(records);
  ASSERT_EQ(port.messages().size(), 1u);
  EXPECT_EQ(port.messages()[0], "Pro porost Porost: ODD 12a1 se vyskytuje více textů.");
  // The first record's eight lines remain; the three-line record is not applied.
  EXPECT_EQ(u.por->GetPOR_TEXT()->Count(), 8);
}

TEST_F(StandTest, StandAreaRoundsTheRunningSum) {
  Tree t;
  // The values fit a running sum that is rounded to two decimals before each new group is added.
  // One group reads 1.006. Adding 2.004 gives 1.01 + 2.004 = 3.014. The measured areas give 1.00 +
  // 2.004 = 3.004.
  t.Skupina("1", "1.006", "1.004");
  EXPECT_DOUBLE_EQ(t.por->GetPOR_P(), 1.006);
  t.Skupina("2", "2.004", "2.004");
  EXPECT_DOUBLE_EQ(t.por->GetPOR_P(), 3.014);
  EXPECT_DOUBLE_EQ(t.por->GetPOR_V(), 3.004);
  // Non-stand areas do not count in the stand area; land for forest functions
  // counts non-forest land and other land but not other areas.
  t.por->BezlesiMN()->SetNovyPrvek("1");
  t.por->Bezlesi(0)->SetPropertyText("Plocha", "0.5");
  t.por->OstatniMN()->SetNovyPrvek("1");
  t.por->Ostatni(0)->SetPropertyText("Plocha", "7");
  EXPECT_DOUBLE_EQ(t.por->GetPOR_P(), 3.014);
  // Traced with the same rounding: 3.01 + 0.5 = 3.51, and the 7 of the other area is left out.
  // With one stand, the compartment's value equals the stand's. The count 4 is two groups, one
  // non-forest member and one other-area member.
  EXPECT_NEAR(t.por->GetPlochaPUPFL(), 3.51, 1e-9);
  EXPECT_NEAR(t.odd->GetPlochaPUPFL(), 3.51, 1e-9);
  EXPECT_EQ(t.por->GetPropertyInteger("PocetSkupinBezlaJPaOst"), 4);
  // A removed group counts no more.
  t.por->SmazanyPorostniSkupinaMN()->SetNovyPrvek("9");
  t.por->SmazanyPorostniSkupinaMN()->GetAktualniPrvek()->SetPropertyText("Plocha", "4");
  EXPECT_DOUBLE_EQ(t.por->GetPOR_P(), 3.014);
}

TEST_F(StandTest, CadastreTableGrowsPastFortyRows) {
  Tree t;
  // Groups are added up per distinct KU_KOD. Rows are one-based and in first-seen order, so row 1
  // is 600001 with 1 + 0.5 = 1.5, and row 2 is 600002 with 2.
  t.Skupina("1", "1", "1", "600001");
  t.Skupina("2", "2", "2", "600002");
  t.Skupina("3", "0.5", "1", "600001");
  EXPECT_EQ(t.por->GetPropertyInteger("PocetKatastruZeSkupin"), 2);
  EXPECT_EQ(t.por->Pole()->Radek(1)->GetKlasifikator(), "600001");
  EXPECT_DOUBLE_EQ(t.por->Pole()->Radek(1)->GetProPlocha(), 1.5);
  EXPECT_DOUBLE_EQ(t.por->Pole()->Radek(2)->GetProPlocha(), 2);

  // Forty-five distinct cadastres give forty-five rows. Row 46 is null, showing that the table has
  // no row past the last one.
  Tree many;
  for (int i = 1; i <= 45; ++i)
    many.Skupina(std::to_string(i), "1", "1", std::to_string(700000 + i).c_str());
  EXPECT_EQ(many.por->PocetKatastruZeSkupin(), 45);
  ASSERT_NE(many.por->Pole()->Radek(45), nullptr);
  EXPECT_EQ(many.por->Pole()->Radek(45)->GetKlasifikator(), "700045");
  EXPECT_EQ(many.por->Pole()->Radek(46), nullptr);
}

TEST_F(StandTest, CopyAsNewHasEachListOnce) {
  Tree t;
  t.por->SetRId(77);
  t.por->SetPropertyText("ZVL_STATUT_XML", "5$17");
  t.por->Kategorie1MN()->SetNovyPrvekVzdy("32a");
  t.por->Kategorie1(0)->SetPropertyText("KATEGORIE", "32a");
  t.por->SetPropertyText("ORG_UROVEN", "1$2$3");
  t.por->SetPropertyText("POR_TEXT_Vse", "popis");
  TElement* g = t.Skupina("1", "1.5", "1.5");
  g->SetPropertyText("RId", "5");
  t.por->JinyPozemekMN()->SetNovyPrvek("4");
  t.por->SmazanyBezlesiMN()->SetNovyPrvek("8");

  // The caller holds the copy in a `unique_ptr`. `As<TPorost>` returns null if the copy is not a
  // stand, which the `ASSERT_NE` catches.
  std::unique_ptr<TObecnyLesniPrvek> kopie(t.por->KopieJakoNovy());
  auto* copy = kopie ? kopie->As<TPorost>() : nullptr;
  ASSERT_NE(copy, nullptr);
  // A copy made as new has `RId` -1 and is flagged as newly created; the stand number stays "1".
  EXPECT_EQ(copy->GetRId(), -1);
  EXPECT_TRUE(copy->GetBylNoveVytvoren());
  EXPECT_EQ(copy->GetPOR(), "1");
  // Each list appears exactly once in the copy, with the same values and names and no duplicated
  // members.
  EXPECT_EQ(Cleny(copy->ZvlStMN(), "ZVL_STATUT"), (std::vector<std::string>{"5", "17"}));
  EXPECT_EQ(Jmena(copy->ZvlStMN()), (std::vector<std::string>{"ZVLST 5", "ZVLST 17"}));
  EXPECT_EQ(Cleny(copy->Kategorie1MN(), "KATEGORIE"), (std::vector<std::string>{"32a"}));
  EXPECT_EQ(Cleny(copy->Org_UrovenMN(), "ORG_UROVEN"), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(copy->GetPOR_TEXT_Vse(), "popis");
  ASSERT_EQ(copy->PorostniSkupinaMN()->Count(), 1);
  TElement* gc = copy->PorostniSkupina(0);
  // The group is a separate object with the same key and name. Its `RId` is reset to -1, and its
  // area still gives 1.5.
  EXPECT_NE(gc, g);
  EXPECT_EQ(gc->GetPropertyText("PSK"), g->GetPropertyText("PSK"));
  EXPECT_EQ(gc->Name(), g->Name());
  EXPECT_EQ(gc->GetPropertyText("RId"), "-1");
  EXPECT_DOUBLE_EQ(copy->GetPOR_P(), 1.5);
  EXPECT_EQ(copy->JinyPozemekMN()->Count(), 1);
  // Other land is copied, but the removed non-forest member is not, so the copy has nothing
  // removed.
  EXPECT_FALSE(copy->MaSmazany());
  EXPECT_TRUE(port.messages().empty());
}

TEST_F(StandTest, TrackedPropertiesAndTheHolder) {
  Tree t;
  // A sub-compartment tracks one property, DIL, shown with the info background colour; a stand
  // tracks 19 properties.
  t.dil->VytvorVlastnosti();
  EXPECT_EQ(t.dil->Vlastnosti()->Count(), 1);
  EXPECT_EQ(BarvaVlastnosti(t.dil, "DIL"), kBarvaInfoBk);
  t.por->VytvorVlastnosti();
  EXPECT_EQ(t.por->Vlastnosti()->Count(), 19);
  NastavBarvuVlastnosti(t.por, "POR_TEXT_VSE", kBarvaModra);
  EXPECT_TRUE(MaModrePolicko(t.por));
  // A copy carries the colours.
  std::unique_ptr<TObecnyLesniPrvek> copy(t.por->KopieJakoNovy());
  EXPECT_EQ(BarvaVlastnosti(copy.get(), "POR_TEXT_VSE"), kBarvaModra);

  // The property is found only after a `TCiselNemor` named "CiselNemor" is attached to the unit.
  // The stand reaches it through its owners. With empty lists, TezbyCelkem reads 0.
  EXPECT_EQ(framework::GetElementProperty(t.por, "ciselNemor"), nullptr);
  auto* holder = new TCiselNemor();
  holder->SetName("CiselNemor");
  t.lhc.SetNextElement(holder);
  EXPECT_EQ(framework::GetElementProperty(t.por, "ciselNemor"), holder);
  EXPECT_EQ(t.por->GetPropertyInteger("TezbyCelkem"), 0);
}

// ---- Names behind codes ----

// A small code list.
std::unique_ptr<TMemoryTable> Seznam(std::vector<std::string> columns,
                                     std::vector<std::vector<std::string>> rows) {
  // Builds an in-memory table from column names and rows, which are moved in, so the tests need no
  // files.
  auto table = std::make_unique<TMemoryTable>();
  table->columns = std::move(columns);
  table->rows = std::move(rows);
  return table;
}

// Gives fixed, readable names so the test can see which lookup answered. Organisational levels
// answer only for code "5"; any other code gets an empty text.
class FakeLcr : public LcrNazvy {
 public:
  std::string NazevMajitele(std::int32_t druh, std::int32_t kod) override {
    return "LČR " + std::to_string(druh) + "/" + std::to_string(kod);
  }
  std::string NazevOLH(std::string_view kod) override { return "OLH " + std::string(kod); }
  std::string PopisOrgUrovne(std::string_view kod, int uroven) override {
    return kod == "5" ? "úroveň " + std::to_string(uroven) : "";
  }
};

// The base `Tree` is built first, so `lhc` and `por` exist when the body attaches the lists and
// holder. The five tables hold just the rows that the stand's codes point at.
struct NamedTree : Tree {
  tciselnik* lists = new tciselnik();
  TCiselNemor* holder = new TCiselNemor();
  std::unique_ptr<TMemoryTable> majetky = Seznam({"MAJ_KOD", "MAJ_NAZ", "OLH"}, {{"45", "Obec Les", "7"}});
  std::unique_ptr<TMemoryTable> olh =
      Seznam({"Kod", "POPIS", "OLH_LIC"}, {{"7", "Ing. Dub", "L-77"}, {"8", "Ing. Buk", "L-88"}});
  std::unique_ptr<TMemoryTable> org1 = Seznam({"Kod", "POPIS"}, {{"5", "Polesí Horní"}});
  std::unique_ptr<TMemoryTable> druhVla = Seznam({"KOD", "POPIS"}, {{"2", "obecní"}});
  std::unique_ptr<TMemoryTable> leob = Seznam({"Kod", "POPIS"}, {{"41", "Křivoklátsko"}});
  NamedTree() {
    holder->SetName("CiselNemor");
    lhc.SetNextElement(lists);
    lhc.SetNextElement(holder);
    // `SourceIndex` turns a source name into the slot index. `SetTable` receives raw pointers,
    // while the tables themselves stay owned by the `unique_ptr` members.
    lists->SetTable(tciselnik::SourceIndex("tb_Majetky"), majetky.get());
    lists->SetTable(tciselnik::SourceIndex("tb_OLH"), olh.get());
    lists->SetTable(tciselnik::SourceIndex("Tb_OrgUr1"), org1.get());
    lists->SetTable(tciselnik::SourceIndex("tb_Druh_vla"), druhVla.get());
    lists->SetTable(tciselnik::SourceIndex("tb_LeOb98"), leob.get());
    // These codes match the rows above: owner 2/45, manager 7 and level-1 code 5.
    por->SetMAJ_DRUH(2);
    por->SetMAJ_KOD(45);
    por->SetOLH_98("7");
    por->SetORG_UROVEN1("5");
  }
  // The destructor body runs before the member `unique_ptr`s free the tables. Clearing every slot
  // first means `lists` never holds a pointer to a freed table.
  ~NamedTree() {
    for (int i = 0; i < static_cast<int>(tciselnik::Sources().size()); ++i) lists->SetTable(i, nullptr);
  }
};

TEST_F(StandTest, NamesFromTheCodeLists) {
  NamedTree t;
  // Each name is looked up by the stand's code in its table. The owner row also supplies the
  // manager code 7, and the manager table supplies both the name and the licence.
  EXPECT_EQ(t.por->GetPropertyText("MAJ_NAZ"), "Obec Les");
  EXPECT_EQ(t.por->GetPropertyText("MAJ_DR_NAZ"), "obecní");
  EXPECT_EQ(t.por->GetPropertyText("OlH_DleTb_Majetky"), "7");
  EXPECT_EQ(t.por->GetPropertyText("OLH_nazev"), "Ing. Dub");
  EXPECT_EQ(t.por->GetPropertyText("OLH_99"), "Ing. Dub");
  EXPECT_EQ(t.por->GetPropertyText("OLH_LIC"), "L-77");
  EXPECT_EQ(t.por->GetPropertyText("OLH"), "7");
  EXPECT_EQ(t.por->GetPropertyText("ORG_UROVEN1_nazev"), "Polesí Horní");
  t.por->SetPropertyText("LES_OBL", "41");
  EXPECT_EQ(t.por->GetPropertyText("LES_OBL_nazev"), "Křivoklátsko");
  // A code the list lacks gives the list's marker.
  t.por->SetMAJ_KOD(46);
  EXPECT_EQ(t.por->GetPropertyText("MAJ_NAZ"), "*zz2*46");
  // With data kind 6, OLH reads the manager's name instead of the code.
  t.lhc.SetDruhDat(6);
  EXPECT_EQ(t.por->GetPropertyText("OLH"), "Ing. Dub");
}

TEST_F(StandTest, NamesWithoutACodeListHolder) {
  // With no default code list and no holder, the owner name falls back to a fixed text and the
  // other names read empty.
  SetDefaultCiselnik(nullptr);
  Tree t;
  EXPECT_EQ(t.por->GetPropertyText("MAJ_NAZ"), "Jak muze byt tady nil???");
  EXPECT_EQ(t.por->GetPropertyText("OLH_nazev"), "");
  EXPECT_EQ(t.por->GetPropertyText("ORG_UROVEN1_nazev"), "");
  EXPECT_EQ(t.por->GetPropertyText("SDR_POR_nazev"), "");
  EXPECT_EQ(t.por->GetPropertyText("KategorieVcetnePrekryvu_zTabulkyPorostu"), "");
}

TEST_F(StandTest, NamesFromTheHoldersLists) {
  NamedTree t;
  // Lists loaded in the holder answer before the code-list tables. The owner row names 8 as its
  // manager, so "Jan Buk" is read rather than tb_OLH's "Ing. Buk".
  TmajetkyMN* owners = t.holder->Mnozina<TmajetkyMN>();
  owners->SetNovyPrvekVzdy("1");
  auto* owner = owners->GetAktualniPrvek()->As<Tmajetky>();
  owner->MAJ_DRUH_C = "2";
  owner->MAJ_KOD_C = "45";
  owner->MAJ_NAZ_C = "Město Bor";
  owner->OLH_C = "8";
  TOLHMN* managers = t.holder->Mnozina<TOLHMN>();
  managers->SetNovyPrvekVzdy("8");
  auto* manager = managers->GetAktualniPrvek()->As<TOLH>();
  manager->KOD = "8";
  manager->JMENO = "Jan Buk";
  TOrgUrMN* level1 = t.holder->OrgUrMN(1);
  level1->SetNovyPrvekVzdy("5");
  auto* l1 = level1->GetAktualniPrvek()->As<TOrgUr>();
  l1->Kod = "5";
  l1->Popis = "Revír 5";

  EXPECT_EQ(t.por->GetPropertyText("MAJ_NAZ"), "Město Bor");
  // The owner's manager takes the place of the stored code.
  EXPECT_EQ(t.por->GetPropertyText("OLH_98"), "8");
  EXPECT_EQ(t.por->GetPropertyText("OLH_nazev"), "Jan Buk");
  EXPECT_EQ(t.por->GetPropertyText("OLH_99"), "Jan Buk");
  EXPECT_EQ(t.por->GetPropertyText("ORG_UROVEN1_nazev"), "Revír 5");
  // Level 2 comes from its list only once level 1's is loaded; level 3 needs
  // level 2's too, else the code lists answer.
  t.por->SetORG_UROVEN2("6");
  t.por->SetORG_UROVEN3("6");
  TOrgUrMN* level2 = t.holder->OrgUrMN(2);
  level2->SetNovyPrvekVzdy("6");
  auto* l2 = level2->GetAktualniPrvek()->As<TOrgUr>();
  l2->Kod = "6";
  l2->Popis = "Úsek 6";
  EXPECT_EQ(t.por->GetPropertyText("ORG_UROVEN2_nazev"), "Úsek 6");
  EXPECT_EQ(t.por->GetPropertyText("ORG_UROVEN3_nazev"), "*zz1*6");  // no Tb_OrgUr3 in this holder
  // Once level 1's list is empty, level 2's loaded list is no longer used, and its name falls back
  // to the code lists.
  level1->Vyprazdni();
  EXPECT_EQ(t.por->GetPropertyText("ORG_UROVEN2_nazev"), "*zz1*6");

  // Writing the export forms records the owner and the manager.
  t.por->SetMAJ_KOD(99);
  // Owner 2/99 is not in the holder, so writing the export name adds it. The second write renames
  // the same record, so the holder ends with two owners.
  t.por->SetPropertyText("MAJ_NAZ_xml", "Nový vlastník");
  Tmajetky* recorded = t.holder->NajdiMajitele("2", "99");
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->MAJ_NAZ_C, "Nový vlastník");
  EXPECT_EQ(t.por->GetPropertyText("MAJ_NAZ"), "Nový vlastník");
  t.por->SetPropertyText("MAJ_NAZ_xml", "Přejmenovaný");
  EXPECT_EQ(recorded->MAJ_NAZ_C, "Přejmenovaný");
  EXPECT_EQ(owners->Count(), 2);
  // The licence is written before the code. The manager added for code "9" then carries "L-99", so
  // this order matters.
  t.por->SetPropertyText("OLH_LIC", "L-99");
  t.por->SetPropertyText("OLH_XML", "9");
  ASSERT_EQ(managers->Count(), 2);
  auto* added = managers->GetElement(1)->As<TOLH>();
  EXPECT_EQ(added->KOD, "9");
  EXPECT_EQ(added->CIS_LIC, "L-99");
  EXPECT_TRUE(port.messages().empty());
}

TEST_F(StandTest, NamesFromTheLcrLink) {
  NamedTree t;
  FakeLcr lcr;
  // With a link set, names come from it ahead of the lists. Level 2 code 9, for which the link
  // returns "", reads as the code between dashes. Level 3 reads a fixed text.
  t.holder->SetLcr(&lcr);
  EXPECT_EQ(t.por->GetPropertyText("MAJ_NAZ"), "LČR 2/45");
  EXPECT_EQ(t.por->GetPropertyText("OLH_nazev"), "OLH 7");
  EXPECT_EQ(t.por->GetPropertyText("ORG_UROVEN1_nazev"), "úroveň 1");
  t.por->SetORG_UROVEN2("9");
  EXPECT_EQ(t.por->GetPropertyText("ORG_UROVEN2_nazev"), "-9-");
  EXPECT_EQ(t.por->GetPropertyText("ORG_UROVEN3_nazev"), "ORG_UROVEN3 neumím");
  // `lcr` is declared after `t` and so is destroyed first. Unsetting it keeps the holder from
  // pointing at a destroyed object.
  t.holder->SetLcr(nullptr);
}

// ---- Unit header ----

TEST_F(StandTest, UnitHeaderValues) {
  // A fresh unit's defaults are checked first. LHO_Z_VORG and LHP_Z_VORG share one value, and the
  // ETAT_TO export form writes ETAT_TO.
  TLHC lhc;
  EXPECT_TRUE(lhc.GetPropertyBoolean("VypMzdDleTirsaly1"));
  EXPECT_FALSE(lhc.GetPropertyBoolean("MzdNezavisleNaHS"));
  EXPECT_FALSE(lhc.GetPropertyBoolean("ExportProLCR"));
  EXPECT_EQ(lhc.GetPropertyText("UHUL_KOD"), "0");
  lhc.SetPropertyText("UHUL_KOD", "12");
  EXPECT_EQ(lhc.GetPropertyText("UHUL_KOD"), "12");
  lhc.SetPropertyText("LHO_Z_VORG", "Brandýs");
  EXPECT_EQ(lhc.GetPropertyText("LHP_Z_VORG"), "Brandýs");
  lhc.SetPropertyText("ETAT_TO_XML", "120");
  EXPECT_EQ(lhc.GetPropertyText("ETAT_TO"), "120");
  // LHO reads "A" for any spelling of "a" with or without blanks, and "N" for anything else,
  // including empty.
  for (const char* a : {"A", " a ", "a"}) {
    lhc.SetPropertyText("LHO", a);
    EXPECT_EQ(lhc.GetPropertyText("LHO"), "A") << a;
  }
  for (const char* n : {"", "AA", "x", "N"}) {
    lhc.SetPropertyText("LHO", n);
    EXPECT_EQ(lhc.GetPropertyText("LHO"), "N") << n;
  }
  // The export forms of the tending areas use a point whatever the separator.
  test::SeparatorGuard comma(',');
  struct Case {
    const char* written;
    const char* read;
  } cases[] = {{"1,5", "1.50"}, {" 2. 25", "2.25"}, {"", "0.00"}, {"abc", "0.00"}, {"3.456", "3.46"}};
  for (const Case& c : cases) {
    lhc.SetPropertyText("MVYCH_DO40_XML", c.written);
    EXPECT_EQ(lhc.GetPropertyText("MVYCH_DO40_XML"), c.read) << c.written;
    lhc.SetPropertyText("VYCH_DO40_XML", c.written);
    EXPECT_EQ(lhc.GetPropertyText("VYCH_DO40_XML"), c.read) << c.written;
  }
  // The plain property follows the comma separator, and its export form still prints a point.
  lhc.SetPropertyText("MVYCH_DO40", "1,25");
  EXPECT_EQ(lhc.GetPropertyText("MVYCH_DO40_XML"), "1.25");

  // A compartment outside a unit reads code "0" and an empty name. Inside the unit, it reads the
  // unit's values.
  TOddeleni odd;
  EXPECT_EQ(odd.GetPropertyText("OwnerLHC_KOD"), "0");
  EXPECT_EQ(odd.GetPropertyText("OwnerLHC_NAZ"), "");
  lhc.SetLHC_KOD(4711);
  lhc.SetLHC_NAZ("Lesy");
  lhc.OddeleniMN()->SetNovyPrvek("1");
  EXPECT_EQ(lhc.Oddeleni()->GetPropertyText("OwnerLHC_KOD"), "4711");
  EXPECT_EQ(lhc.Oddeleni()->GetPropertyText("OwnerLHC_NAZ"), "Lesy");
}

// A function-local static shared by `OpenTestTable` and the export test; `Restore` clears it at
// the end.
std::map<std::string, std::vector<std::vector<std::string>>>& g_tables() {
  static std::map<std::string, std::vector<std::vector<std::string>>> tables;
  return tables;
}

// Only the file name is matched, not the directory. An unknown name returns null, which the code
// under test handles like a missing table.
std::unique_ptr<TTable> OpenTestTable(const std::filesystem::path& file) {
  auto found = g_tables().find(file.filename().string());
  if (found == g_tables().end()) return nullptr;
  return Seznam({"LHC_KOD", "LHC_KOD_LCR"}, found->second);
}

TEST_F(StandTest, UnitCodeForTheExport) {
  // `Restore` runs at scope exit, even when an `ASSERT` returns early. It removes the opener, the
  // home override and the tables so later tests see none of them.
  struct Restore {
    ~Restore() {
      SetTableFileOpener(nullptr);
      platform::resetHomeForTests();
      g_tables().clear();
    }
  } restore;
  test::TempDir dir;
  platform::setHomeOverride(dir / "home");
  SetTableFileOpener(&OpenTestTable);
  g_tables()["LHC_LCR.DB"] = {{"10001", "345"}, {"10002", "x"}};
  g_tables()["LHC_SSL_LCR.DB"] = {{"10001", "345"}};
  const std::string message(kLhcKodXmlChyba);

  TLHC lhc;
  lhc.SetLHC_KOD(345);
  // Without the export flag, 345 reads as 10001, the LHC_KOD of the row whose LHC_KOD_LCR is 345.
  // With the flag, 10001 maps the other way to 345.
  EXPECT_EQ(lhc.GetPropertyInteger("LHC_KOD_XML"), 10001);
  lhc.SetExportProLCR(true);
  EXPECT_EQ(lhc.GetPropertyInteger("LHC_KOD_XML"), 345);  // below 10000: the code itself
  lhc.SetLHC_KOD(10001);
  EXPECT_EQ(lhc.GetPropertyInteger("LHC_KOD_XML"), 345);
  EXPECT_TRUE(port.messages().empty());

  // No such row, no number, no table: the message and the stored code.
  lhc.SetLHC_KOD(10002);
  EXPECT_EQ(lhc.GetPropertyInteger("LHC_KOD_XML"), 10002);
  lhc.SetLHC_KOD(10003);
  EXPECT_EQ(lhc.GetPropertyInteger("LHC_KOD_XML"), 10003);
  g_tables().erase("LHC_LCR.DB");
  EXPECT_EQ(lhc.GetPropertyInteger("LHC_KOD_XML"), 10003);
  EXPECT_EQ(port.messages(), (std::vector<std::string>{message, message, message}));
  EXPECT_EQ(message,
            "V tabulce \"\\ciselnik\\LHC_LCR.DB\" není uveden LHC_KOD A LHC_KOD_LCR exportovaného LHC. "
            "V XML bude uveden LHC_KOD pro státní správu.");
  // Writing the export form writes the code.
  lhc.SetPropertyText("LHC_KOD_XML", "17");
  EXPECT_EQ(lhc.GetLHC_KOD(), 17);
}

// ---- Model files ----

TEST_F(StandTest, WholeCompartmentRoundTripsUnderTheModelNames) {
  lestra::test::TempDir dir;
  std::string path = (dir / "Odd.NEM").string();
  // Only the "Moje" classes are used, so the check below can show that the loaded file recreates
  // those classes rather than the base ones. Stand "2" is left bare.
  TOddeleniMoje odd;
  odd.SetODD(12);
  auto* dil = new TDilecMoje();
  dil->SetDIL("a");
  odd.DilecMN()->SetNextElement(dil);
  auto* por = new TPorostMoje();
  por->SetPOR("1");
  dil->PorostMN()->SetNextElement(por);
  por->SetMAJ_DRUH(2);
  por->SetMAJ_KOD(45);
  por->SetPropertyText("LES_OBL", "41");
  por->SetPropertyText("PAS_OHR", "B");
  por->SetPropertyText("ORG_UROVEN", "12$3$45");
  por->SetPropertyText("ZVL_STATUT_XML", "5$17");
  por->SetPropertyText("POR_TEXT_Vse", "popis porostu");
  por->SetPropertyText("OLH_98", "7");
  por->SetPropertyText("ZONACE", "A");
  por->SetPropertyText("CISLO_ZONY", "3");
  auto* group = new TPorostniSkupinaMoje();
  por->PorostniSkupinaMN()->SetNextElement(group);
  group->SetPropertyText("PSK", "1");
  group->SetPropertyText("Plocha", "2.5");
  auto* bare = new TPorostMoje();
  bare->SetPOR("2");
  dil->PorostMN()->SetNextElement(bare);

  UlozDoBloku(&odd, path, 0);
  // The streamed `port.messages()[0]` is evaluated only when the assertion fails, that is, when
  // there is a message, so the index is in range.
  ASSERT_TRUE(port.messages().empty()) << port.messages()[0];
  // Reads the file just written. The root is held in a `unique_ptr`, and a null root or wrong
  // class fails the `ASSERT_NE`.
  std::unique_ptr<framework::TOwnerEntity> root(NactiModelovySoubor(path, true));
  auto* loaded = root ? root->As<TOddeleniMoje>() : nullptr;
  ASSERT_NE(loaded, nullptr);
  TDilec* back = loaded->DilecNa(0);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->Is<TDilecMoje>());
  ASSERT_EQ(back->PorostMN()->Count(), 2);
  TPorost* p = back->PorostNa(0);
  EXPECT_TRUE(p->Is<TPorostMoje>());
  // The list includes derived values such as the area, the short label and the group count, so
  // they must also come out equal after loading.
  for (const char* property : {"POR", "VLASTNIK", "LES_OBL", "PAS_OHR", "ORG_UROVEN", "ZVL_STATUT_XML",
                               "POR_TEXT_Vse", "OLH_98", "ZONACE", "CISLO_ZONY", "POR_P",
                               "CeleOznaceniKratce", "PocetSkupinBezlaJPaOst"})
    EXPECT_EQ(p->GetPropertyText(property), por->GetPropertyText(property)) << property;
  // The level and status lists are rebuilt with the same counts, not doubled, and the bare stand
  // gets no levels.
  EXPECT_EQ(p->Org_UrovenMN()->Count(), 3);
  EXPECT_EQ(p->ZvlStMN()->Count(), 2);
  // A stand without levels reads back without any.
  EXPECT_EQ(back->PorostNa(1)->Org_UrovenMN()->Count(), 0);
  EXPECT_TRUE(port.messages().empty());
}

}  // namespace
}  // namespace lestra::forest
