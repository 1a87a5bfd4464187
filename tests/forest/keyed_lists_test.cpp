// The keyed lists of a stand: categories, special statuses and organisational
// levels, with their sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "area_test_support.h"
#include "forest/keyed_lists.h"
#include "framework/property.h"

namespace lestra::forest {
namespace {

using test::AreaTest;
using test::Strom;

// Lists each member's name in set order, so the expectations check both the names and their order.
std::vector<std::string> Jmena(TLesniMnozina& set) {
  std::vector<std::string> names;
  for (TElement* e : set.Elements()) names.push_back(e->Name());
  return names;
}

TEST(CiselnaKategorie, TwoDigitsTimesTenPlusTheLetter) {
  struct Case {
    const char* kategorie;
    std::int32_t value;
  };
  // The cases trace the rule in the test's name. "32a" gives 32 × 10 + 1 = 321 and "31C" gives
  // 313, so the letter is read without regard to case. "3" gives 30, while "" and "x" give 0.
  // "xya" still counts its third-place letter as 1, and "32ab" drops the letter, giving 320.
  for (const Case& c : std::vector<Case>{{"10", 100}, {"32a", 321}, {"31C", 313}, {"21b", 212},
                                         {"", 0}, {"x", 0}, {"3", 30}, {"xya", 1}, {"32ab", 320}})
    EXPECT_EQ(CiselnaKategorie(c.kategorie), c.value) << c.kategorie;
}

TEST_F(AreaTest, CategoriesSplitJoinAndNumber) {
  Strom<test::TPorostSVlastnikem> t;
  TKategorie1MN* set = t.por->Kategorie1MN();
  // An empty set reads as 0 before any category is set.
  EXPECT_EQ(set->GetPropertyText("KATEGORIEint"), "0");
  // The text is split at each slash, and each piece becomes a member named with the KTG prefix.
  set->SetPropertyText("NovaKategorieVcetnePrekryvu", "10/32a");
  EXPECT_EQ(Jmena(*set), (std::vector<std::string>{"KTG 10", "KTG 32a"}));
  EXPECT_EQ(set->GetPropertyText("KategorieVcetnePrekryvu"), "10/32a");
  EXPECT_EQ(set->GetPropertyText("KategorieVcetnePrekryvuSMezerama"), "10 32a");
  // The set's number is that of the stand's main category.
  t.por->hlavniKategorie = "32a";
  EXPECT_EQ(set->GetPropertyText("KATEGORIEint"), "321");
  // Setting the text again replaces the earlier members, and the trailing slash adds no empty
  // member.
  set->SetPropertyText("NovaKategorieVcetnePrekryvu", "21b/");
  EXPECT_EQ(Jmena(*set), (std::vector<std::string>{"KTG 21b"}));
  // The Kategorie1 element property is the first member.
  EXPECT_EQ(framework::GetElementProperty(set, "Kategorie1"), set->GetElement(0));

  auto* k = set->GetElement(0)->As<TKategorie1>();
  t.por->katSpec = 7;
  EXPECT_EQ(k->GetPropertyText("KAT_SPEC"), "7");
  // Under the fixture's stand the designation starts with 12a1, while the standalone member below
  // starts with nothing.
  EXPECT_EQ(k->GetPropertyText("CeleOznaceni"), "12a1 Ktg: 21b");
  // Changing the code renames the member with the prefix.
  k->SetPropertyText("KATEGORIE", "10");
  EXPECT_EQ(k->Name(), "KTG 10");

  // A stand that does not publish a main category: the first member's.
  TKategorie1MN alone;
  alone.SetNovaKategorieVcetnePrekryvu("31c/10");
  // No stand exists here, so the number comes from the first member: "31c" gives 313.
  EXPECT_EQ(alone.GetKATEGORIEint(), 313);
  EXPECT_EQ(alone.GetElement(0)->GetPropertyText("CeleOznaceni"), " Ktg: 31c");
  // Without a stand KAT_SPEC falls back to 0, where under the stand it read the stand's katSpec.
  EXPECT_EQ(alone.GetElement(0)->GetPropertyText("KAT_SPEC"), "0");
  EXPECT_TRUE(port.messages().empty());
}

TEST_F(AreaTest, SpecialStatuses) {
  Strom<> t;
  TZvlStMN* set = t.por->ZvlStMN();
  // Repeated codes are kept, so "29" becomes two members, in text order.
  set->SetPropertyText("NovaZvlStVcetnePrekryvu", "29/10/29/4");
  EXPECT_EQ(Jmena(*set),
            (std::vector<std::string>{"ZVLST 29", "ZVLST 10", "ZVLST 29", "ZVLST 4"}));
  EXPECT_EQ(set->GetPropertyText("ZvlStVcetnePrekryvu"), "29/10/29/4");
  std::vector<std::string> p, xml, number, designation;
  for (TElement* e : set->Elements()) {
    p.push_back(e->GetPropertyText("ZVL_STATUT_P"));
    xml.push_back(e->GetPropertyText("ZVL_STATUT_XML"));
    number.push_back(e->GetPropertyText("CisloZvlStInduktDopredu"));
    designation.push_back(e->GetPropertyText("CeleOznaceni"));
  }
  // Without a unit exporting for LČR, 29 reads 53; a repeated code is empty.
  EXPECT_EQ(p, (std::vector<std::string>{"53", "10", "53", "4"}));
  EXPECT_EQ(xml, (std::vector<std::string>{"53", "10", "", "4"}));
  // The forward number keeps "29" and "4" but turns "10" into -40; the standalone "6" below gives
  // -44.
  EXPECT_EQ(number, (std::vector<std::string>{"29", "-40", "29", "4"}));
  EXPECT_EQ(designation[1], "12a1 zvl.st.: 10");

  auto* unit = new test::TJednotkaProLcr();
  unit->SetName("TLHC");
  unit->exportProLcr = true;
  // A unit with exportProLcr set under the stand makes the first "29" read as itself, while the
  // repeated one still has an empty XML code.
  t.por->SetNextElement(unit);
  EXPECT_EQ(set->GetElement(0)->GetPropertyText("ZVL_STATUT_P"), "29");
  EXPECT_EQ(set->GetElement(2)->GetPropertyText("ZVL_STATUT_XML"), "");

  // Added without clearing: the new statuses first, the old ones after them.
  set->SetPropertyText("NovaZvlStVcetnePrekryvu", "5");
  set->SetPropertyText("ZvlStVcetnePrekryvuBezMazani", "1/2");
  EXPECT_EQ(Jmena(*set), (std::vector<std::string>{"ZVLST 1", "ZVLST 2", "ZVLST 5"}));
  // ZvlSt yields the member at index 2, the last one here, whereas Kategorie1 gave the first.
  EXPECT_EQ(framework::GetElementProperty(set, "ZvlSt"), set->GetElement(2));

  // Without a stand the designation carries the category label; names are
  // empty without a code-list holder.
  TZvlSt alone;
  alone.SetZVL_STATUT("6");
  EXPECT_EQ(alone.GetPropertyText("CeleOznaceni"), " Ktg: 6");
  EXPECT_EQ(alone.GetPropertyText("CisloZvlStInduktDopredu"), "-44");
  EXPECT_EQ(alone.GetPropertyText("ZVL_STATUT_nazev"), "");
  EXPECT_EQ(alone.GetPropertyText("ZVL_STATUT_XML"), "6");

  tciselnik& c = *Ciselnik(*t.por);
  Pridej(c, "tb_ZVL_Stat", {"Kod", "POPIS"}, {{"1", "Přírodní rezervace"}});
  Pridej(c, "tb_ZVL_StatZkr", {"Kod", "POPIS"}, {{"1", "PR"}});
  EXPECT_EQ(set->GetElement(0)->GetPropertyText("ZVL_STATUT_nazev"), "Přírodní rezervace");
  EXPECT_EQ(set->GetElement(0)->GetPropertyText("ZVL_STATUT_nazevZkr"), "PR");
  // Code 2 has no row in the abbreviation table, so it reads the marker text instead of a name.
  EXPECT_EQ(set->GetElement(1)->GetPropertyText("ZVL_STATUT_nazevZkr"), "*zz2*2");
  EXPECT_TRUE(port.messages().empty());
}

TEST_F(AreaTest, OrganisationalLevels) {
  Strom<> t;
  TOrg_UrovenMN* set = t.por->Org_UrovenMN();
  set->SetNovyPrvek("3");
  // This set adds a second member for a repeated name, and the newer one becomes current.
  set->SetNovyPrvek("3");
  ASSERT_EQ(set->GetPocetPrvku(), 2);
  auto* level = set->GetAktualniPrvek()->As<TOrg_Uroven>();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level, set->GetElement(1));
  level->SetPropertyText("ORG_UROVEN", "45");
  EXPECT_EQ(level->Name(), "ORGU 45");
  EXPECT_EQ(level->GetPropertyText("CeleOznaceni"), "12a1 Org_U: 45");
  EXPECT_EQ(framework::GetElementProperty(level, "OwnerPorost"), t.por);
  TOrg_Uroven alone;
  // Without a stand the level code defaults to 0 and the designation has no stand part.
  EXPECT_EQ(alone.GetPropertyText("CeleOznaceni"), " Org_U: 0");
}

}  // namespace
}  // namespace lestra::forest
