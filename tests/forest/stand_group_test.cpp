// Stand groups: the group key and its refusal, the group sets' short names, the
// group's own values, its text parts, the P0135 slots, names and designations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "area_test_support.h"
#include "forest/porostni_skupina.h"
#include "forest/stand_group_key.h"
#include "framework/property.h"

namespace lestra::forest {
namespace {

using test::AreaTest;
using test::Strom;

// A group key as written and the form it is stored in after normalisation.
struct KeyCase {
  const char* written;
  const char* stored;
};

// The group key rule, shared by the PSK setter and the group sets.
const std::vector<KeyCase> kKeys = {
    {"1a/2", " 1a/ 2 "},
    {"32", "32 "},
    {"A", " a "},
    {"ab", " ab"},
    {"A1", "a1 "},
    {" 3 2 ", "32 "},
    {"1A\\b", " 1a/ b "},
    {"abcd", "abcd"},
    {"", ""},
    {"   ", ""},
    {"/", "/"},
    {"1//2\\\\", " 1 // 2 //"},
    {"Č", " č "},
    {"ŘÍ", " ří"},
    {"x23456789012345678901234567890/ 7 B", "x23456789012345678901234567890/ 7b"},
};

TEST(StandGroupKey, NormalisesEveryPart) {
  // The rule lowercases letters, Czech letters included, and turns backslashes into slashes. It
  // drops spaces written inside the key and pads short parts, so "32" becomes "32 " and "A"
  // becomes " a ". A part as long as "abcd" passes unchanged.
  for (const KeyCase& k : kKeys) EXPECT_EQ(NormalizovanyKlicSkupiny(k.written), k.stored) << k.written;
  // Many separators and long parts are taken in their stride.
  std::string many(5000, '/');
  EXPECT_EQ(NormalizovanyKlicSkupiny(many), many);
  std::string longPart(10000, 'Q');
  EXPECT_EQ(NormalizovanyKlicSkupiny(longPart), std::string(10000, 'q'));
}

TEST_F(AreaTest, GroupKeyRenamesInAndOutOfSets) {
  Strom<> t;
  TPorostniSkupinaMN* groups = t.por->PorostniSkupinaMN();
  for (const KeyCase& k : kKeys) {
    TPorostniSkupina alone;
    alone.SetPropertyText("PSK", k.written);
    EXPECT_EQ(alone.GetPSK(), k.stored) << k.written;
    // A group's element name is "SKUP " followed by the stored key.
    EXPECT_EQ(alone.Name(), std::string("SKUP ") + k.stored);
  }
  auto* g = new TPorostniSkupina();
  groups->SetNextElement(g);
  g->SetPropertyText("PSK", "1A");
  EXPECT_EQ(g->Name(), "SKUP  1a");
  // PSK_XML reads the key without padding, and writing it goes through the same normalisation: "2
  // B" becomes " 2b".
  EXPECT_EQ(g->GetPropertyText("PSK_XML"), "1a");
  g->SetPropertyText("PSK_XML", "2 B");
  EXPECT_EQ(g->GetPSK(), " 2b");
  EXPECT_EQ(g->Name(), "SKUP  2b");
  EXPECT_TRUE(port.messages().empty());
}

TEST_F(AreaTest, RenamingToAnotherGroupsKeyIsRefused) {
  Strom<> t;
  TPorostniSkupinaMN* groups = t.por->PorostniSkupinaMN();
  groups->SetNovyPrvek("1");
  auto* first = groups->GetAktualniPrvek()->As<TPorostniSkupina>();
  first->SetPSK("1");
  groups->SetNovyPrvek("2");
  auto* second = groups->GetAktualniPrvek()->As<TPorostniSkupina>();
  second->SetPSK("2");
  port.clearCalls();

  // " 1" normalises to " 1 ", the first group's key, so the rename is refused and the old key and
  // name stay.
  second->SetPropertyText("PSK", " 1");
  EXPECT_EQ(second->GetPSK(), " 2 ");
  EXPECT_EQ(second->Name(), "SKUP  2 ");
  ASSERT_EQ(port.messages().size(), 1u);
  EXPECT_EQ(port.messages()[0], "Porostní skupina \" 1 \" už existuje. Stávající skupina nebude přejmenována.");
  EXPECT_EQ(port.texts(platform::UiCall::Kind::Beep).size(), 32u);

  // Writing a group's own key again is no rename and no refusal.
  port.clearCalls();
  first->SetPropertyText("PSK", "1");
  EXPECT_TRUE(port.calls().empty());
  // A group of another stand may carry the same key.
  TPorost other;
  // The duplicate check covers only the groups of the same stand.
  other.PorostniSkupinaMN()->SetNovyPrvek("1");
  other.PorostniSkupinaMN()->GetAktualniPrvek()->SetPropertyText("PSK", "1");
  EXPECT_TRUE(port.calls().empty());
}

TEST_F(AreaTest, GroupSetsNormaliseShortNames) {
  TPorostniSkupinaMN groups;
  groups.SetNovyPrvek("1A");
  ASSERT_EQ(groups.GetPocetPrvku(), 1);
  EXPECT_EQ(groups.GetElement(0)->Name(), "SKUP  1a");
  // A key that normalises to an existing one adds nothing and leaves no current element.
  groups.SetNovyPrvek(" 1a");  // the same key: nothing new
  EXPECT_EQ(groups.GetPocetPrvku(), 1);
  EXPECT_EQ(groups.GetAktualniPrvek(), nullptr);
  // Lookup by name normalises the key first, so "1 A" finds " 1a".
  groups.SetJmenoAktualnihoPrvku("1 A");
  EXPECT_EQ(groups.GetAktualniPrvek(), groups.GetElement(0));
  EXPECT_EQ(groups.GetJmenoAktualnihoPrvku(), " 1a");
  groups.SetNovyNeboAktualniPrvek("2\\3");
  EXPECT_EQ(groups.GetPocetPrvku(), 2);
  EXPECT_EQ(groups.GetJmenoAktualnihoPrvku(), " 2 / 3 ");
  // "2/3" matches the existing " 2 / 3 ", so the element is selected instead of created.
  groups.SetNovyNeboAktualniPrvek("2/3");
  EXPECT_EQ(groups.GetPocetPrvku(), 2);
  for (const KeyCase& k : kKeys) {
    groups.SetNovyNeboAktualniPrvek(k.written);
    EXPECT_EQ(groups.GetJmenoAktualnihoPrvku(), k.stored) << k.written;
  }
}

TEST_F(AreaTest, GroupValues) {
  TPorostniSkupina g;
  g.SetPropertyText("LT", "3k ");
  g.SetPropertyText("DAN", "ab");
  // LT and DAN are stored in upper case.
  EXPECT_EQ(g.GetLT(), "3K ");
  EXPECT_EQ(g.GetDAN(), "AB");
  // PSK_P reads the area and ignores values of at most 0.001.
  g.SetPropertyText("PSK_P", "2,5");
  EXPECT_EQ(g.UlozenaPlocha(), 2.5);
  for (const char* small : {"0,001", "0", "-3"}) {
    g.SetPropertyText("PSK_P", small);
    EXPECT_EQ(g.UlozenaPlocha(), 2.5) << small;
  }
  g.SetPropertyText("PSK_P", "0,0011");
  EXPECT_EQ(g.UlozenaPlocha(), 0.0011);
  g.SetVymera(7);
  g.SetPouzivatPlochuJakoVymeru(true);
  // With this flag set, the PSK_P text reports Vymera (7) instead of the stored area.
  EXPECT_EQ(g.GetPropertyText("PSK_P"), "7");
  g.SetPropertyText("PSK_P0", "1,5");
  g.SetPropertyText("PSK_V", "1,75");
  EXPECT_EQ(g.GetPlocha0(), 1.5);
  EXPECT_EQ(g.GetVymera(), 1.75);
  EXPECT_EQ(g.GetPropertyText("LVS"), "0");
  EXPECT_EQ(g.GetPropertyText("Skup_PomRek_DomVyst"), "0");
  EXPECT_EQ(g.GetPropertyText("MAJ_KOD"), "0");  // no stand
  EXPECT_TRUE(port.messages().empty());
  g.SetPSK("4");
  // A non-zero value is refused with a message that names the group.
  g.SetPropertyText("Skup_PomRek_DomVyst", "1");
  ASSERT_EQ(port.messages().size(), 1u);
  EXPECT_EQ(port.messages()[0],
            " Ve skupině  Skup:  4  je pomístná rekonstrukce nebo domýcení výstavků. To neumím načíst.");
}

TEST_F(AreaTest, GroupTextParts) {
  struct Case {
    const char* text;
    const char* present;
    const char* poznamka;
    const char* nmd;
    const char* dto;
  };
  // Text is split at the uppercase markers "NMD:" and "DTO:" in either order. Spaces before the
  // next marker stay with the part before it, and a lowercase "nmd:" is not a marker.
  const std::vector<Case> cases = {
      {"jen poznámka", "False", "jen poznámka", "", ""},
      {"a NMD:b DTO:c", "True", "a ", "b ", "c"},
      {"a DTO:c NMD:b", "True", "a ", "b", "c "},
      {"NMD:x", "True", "", "x", ""},
      {"p DTO:", "True", "p ", "", ""},
      {"nmd:malými", "False", "nmd:malými", "", ""},
      {"", "False", "", "", ""},
  };
  TPorostniSkupina g;
  for (const Case& c : cases) {
    g.SetPropertyText("PSK_TEXT", c.text);
    EXPECT_EQ(g.GetPropertyText("JePritomenNMD_DTO"), c.present) << c.text;
    EXPECT_EQ(g.GetPropertyText("Poznamka_Text"), c.poznamka) << c.text;
    EXPECT_EQ(g.GetPropertyText("NMD_Text"), c.nmd) << c.text;
    EXPECT_EQ(g.GetPropertyText("DTO_Text"), c.dto) << c.text;
  }
}

TEST_F(AreaTest, InterventionAreaSlotBySrafa) {
  struct Case {
    std::int32_t srafa;
    int slot;
  };
  const std::vector<Case> cases = {
      {1, 1},     {31002, 1}, {31054, 1}, {31205, 1}, {31053, 1}, {31006, 2}, {31109, 2},
      {31004, 3}, {31110, 3}, {31046, 4}, {31108, 5}, {31350, 5}, {0, 0},     {31051, 0},
      {31001, 0}, {2, 0},
  };
  // SRAFA picks which of the P0135 slots receives the area; slot 0 means no slot keeps it.
  // TO_P_P0135 reads slot 1.
  for (const Case& c : cases) {
    TPorostniSkupina g;
    g.SetPropertyText("SRAFA", std::to_string(c.srafa));
    g.SetPropertyText("Pl_Zasahu_P0135", "1,5");
    for (int slot = 1; slot <= TPorostniSkupina::kPocetPlochZasahuP0135; ++slot)
      EXPECT_EQ(g.PlochaZasahuP0135(slot), slot == c.slot ? 1.5 : 0) << c.srafa << " " << slot;
    EXPECT_EQ(g.GetPropertyText("Pl_Zasahu_P0135"), c.slot ? "1,5" : "0") << c.srafa;
    EXPECT_EQ(g.GetPropertyText("TO_P_P0135"), c.slot == 1 ? "1,5" : "0") << c.srafa;
  }
  TPorostniSkupina g;
  // Writing TO_P_P0135 fills slot 1 directly.
  g.SetPropertyText("TO_P_P0135", "2");
  EXPECT_EQ(g.PlochaZasahuP0135(1), 2);
}

TEST_F(AreaTest, GroupNamesAndDesignations) {
  Strom<test::TPorostSVlastnikem> t;
  t.por->majKod = 45;
  t.por->majDruh = 2;
  auto* g = new TPorostniSkupina();
  t.por->PorostniSkupinaMN()->SetNextElement(g);
  g->SetPSK("1a/2");
  // The full designation joins the stand's and the group's keys, and the short form drops the
  // spaces and labels.
  EXPECT_EQ(g->GetPropertyText("CeleOznaceni"), "Porost: ODD 12a1 Skup:  1a/ 2 ");
  EXPECT_EQ(g->GetPropertyText("CeleOznaceniKratce"), "12a11a/2");
  // MAJ_KOD and MAJ_DRUH come from the owning stand.
  EXPECT_EQ(g->GetPropertyText("MAJ_KOD"), "45");
  EXPECT_EQ(g->GetPropertyText("MAJ_DRUH"), "2");

  // Names are empty without a code-list holder.
  for (const char* name :
       {"TER_TYP_Nazev", "HOSP_ZP_Nazev", "DAN_Nazev", "POT_VLAST_Nazev", "TypManag_Nazev"})
    EXPECT_EQ(g->GetPropertyText(name), "") << name;

  tciselnik& c = *Ciselnik(*t.por);
  Pridej(c, "tb_TeTy1", {"Kod", "POPIS"}, {{"S", "svah"}});
  Pridej(c, "tb_HZ", {"Kod", "POPIS"}, {{"3", "výběrný"}});
  Pridej(c, "tb_Dan", {"Kod", "POPIS"}, {{"A", "první"}});
  Pridej(c, "tb_Pot_vla", {"Kod", "POPIS"}, {{"2", "obecní"}});
  // Codes are matched regardless of case and padding: "s" finds "S", and " a " finds "A".
  g->SetTER_TYP("s");
  g->SetHOSP_ZP(3);
  g->SetPropertyText("DAN", " a ");
  g->SetKAT_PAR_KOD(2);
  g->SetTypManag("M");
  EXPECT_EQ(g->GetPropertyText("TER_TYP_Nazev"), "svah");
  EXPECT_EQ(g->GetPropertyText("HOSP_ZP_Nazev"), "výběrný");
  EXPECT_EQ(g->GetPropertyText("DAN_Nazev"), "první");
  EXPECT_EQ(g->GetPropertyText("POT_VLAST_Nazev"), "obecní");
  // A code with no table or no matching row gives the marker text shown, followed by the code.
  EXPECT_EQ(g->GetPropertyText("TypManag_Nazev"), "*zz1*M");
  g->SetHOSP_ZP(4);
  EXPECT_EQ(g->GetPropertyText("HOSP_ZP_Nazev"), "*zz2*4");
}

TEST_F(AreaTest, GroupHoldsItsSetsLiveBeforeDeleted) {
  TPorostniSkupina g;
  TEtazMN* deleted = g.SmazanyEtazMN();
  // Sets are made on demand: asking for the deleted set first still places the live EtazMN before
  // it.
  ASSERT_EQ(g.Count(), 2);
  EXPECT_EQ(g.GetElement(0)->Name(), "EtazMN");
  EXPECT_EQ(g.GetElement(1), deleted);
  EXPECT_EQ(g.CastParcelyMN()->GetPredponaName(), "CParc");
  EXPECT_EQ(g.EtazMN()->GetPredponaName(), "ETAZ");
  // The parcel-part set is created only when asked for, which raises the count to 3.
  EXPECT_EQ(g.Count(), 3);
  EXPECT_FALSE(g.MaSmazany());
}

}  // namespace
}  // namespace lestra::forest
