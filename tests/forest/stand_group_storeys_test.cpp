// The rules of a stand group that walk its storeys: sums, distributing group
// totals, and the recomputation after an area change with its two questions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forest/objemy_bez_kury.h"
#include "forest/prepocet_skupiny.h"
#include "forest/registration.h"
#include "framework/text_helpers.h"
#include "platform/scripted_port.h"
#include "storey_test_support.h"

namespace lestra::forest {
namespace {

using platform::AnswerForAll;
using platform::ScopedUi;
using platform::ScriptedPort;
using test::PridejDrevinu;
using test::PridejEtaz;

class GroupStoreysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The answers given "for all" outlive a single recomputation, so they are cleared before and
    // after each test to keep them from leaking into the next one.
    RegisterForestClasses();
    ZapomenOdpovediVsem();
    skupina.SetPSK("1");
  }
  void TearDown() override { ZapomenOdpovediVsem(); }

  // Adds a storey with stocking zakm and partial area pp. The blue colour on ETAZ_PP is set only
  // after VytvorVlastnosti has created the storey's properties.
  TEtaz* Etaz(const std::string& key, int zakm, double pp, bool blue = false) {
    TEtaz* etaz = PridejEtaz(skupina, key);
    etaz->SetZAKM(zakm);
    etaz->SetETAZ_PP(pp);
    etaz->VytvorVlastnosti();
    if (blue) NastavBarvuVlastnosti(etaz, "ETAZ_PP", kBarvaModra);
    return etaz;
  }
  // A new area P for a group of the former area S.
  void Prepocti(double S, double P) {
    // The former area is set first; setting PSK_P_VORG afterwards is what triggers the
    // recomputation.
    skupina.SetPlocha(S);
    skupina.SetPSK_P_VORG(P);
  }
  // Partial areas are returned in set order, which is the order the storeys were added.
  std::vector<double> PP() {
    std::vector<double> v;
    for (TElement* e : skupina.EtazMN()->Elements()) v.push_back(e->As<TEtaz>()->GetETAZ_PP());
    return v;
  }
  std::vector<std::string> Questions() const { return port.texts(platform::UiCall::Kind::Question); }

  ScriptedPort port;
  ScopedUi scoped{port};
  TPorostniSkupina skupina;
};

void ExpectAreas(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << i;
}

TEST_F(GroupStoreysTest, StoreySums) {
  Etaz("1", 6, 0.5);
  Etaz("2", 3, 0.25);
  Etaz("1a", 0, 0.125);
  Etaz("A", 1, 0);
  // Keys are normalised ("A" becomes " a") and listed last-added first. ZAKM sums to 6+3+0+1 = 10,
  // and partial areas to 0.5+0.25+0.125+0 = 0.875.
  EXPECT_EQ(skupina.PSKzEtaziProKont1(), " a/ 1a/ 2/ 1");
  EXPECT_EQ(skupina.PSKzEtazi3(), " a / 2 / 1a/ 1 ");
  EXPECT_EQ(skupina.CelZakmZEtazi(), 10);
  EXPECT_DOUBLE_EQ(skupina.PSK_PzEtaz_PP(), 0.875);
}

TEST_F(GroupStoreysTest, PartialAreasByStockingWithoutBlue) {
  Etaz("1", 6, 1.0);
  Etaz("2", 4, 1.0);
  Prepocti(2.0, 2.0);
  // The area of 2.0 is split by stocking 6:4, giving 1.2 and 0.8.
  ExpectAreas(PP(), {1.2, 0.8});
  // Storeys without stocking keep their areas; the others share the rest.
  skupina.EtazMN()->GetElement(1)->As<TEtaz>()->SetZAKM(0);
  Etaz("3", 2, 0.0);
  Prepocti(2.0, 3.0);
  // Storey 2, now without stocking, keeps 0.8. The rest, 3.0 - 0.8 = 2.2, is shared 6:2, giving
  // 1.65 and 0.55.
  ExpectAreas(PP(), {1.65, 0.8, 0.55});
}

TEST_F(GroupStoreysTest, PartialAreasAroundABlueStorey) {
  Etaz("1", 7, 0.5, true);
  Etaz("2", 5, 1.0);
  Etaz("3", 5, 0.2);
  Prepocti(2.0, 2.0);
  // The blue storey keeps 0.5 and the remaining 1.5 is split 5:5. Since 0.5 does not exceed 2.0,
  // no question is asked.
  ExpectAreas(PP(), {0.5, 0.75, 0.75});
  EXPECT_TRUE(Questions().empty());
}

TEST_F(GroupStoreysTest, WithoutWeightsTheRestIsSharedEqually) {
  Etaz("1", 5, 0.5, true);
  Etaz("2", 0, 0.0);
  Etaz("3", 0, 0.0);
  Prepocti(2.0, 2.0);
  // The other storeys have no stocking weight, so the remaining 1.5 is halved.
  ExpectAreas(PP(), {0.5, 0.75, 0.75});
}

TEST_F(GroupStoreysTest, AllBlueStoreysKeepTheirAreas) {
  Etaz("1", 5, 0.5, true);
  Etaz("2", 5, 0.7, true);
  Prepocti(2.0, 2.0);
  // Blue areas are kept even though they sum to 1.2 rather than the group's 2.0.
  ExpectAreas(PP(), {0.5, 0.7});
}

TEST_F(GroupStoreysTest, WithoutStockingEveryStoreyGetsAnEqualPart) {
  Etaz("1", 0, 0.5, true);
  Etaz("2", 0, 0.2);
  Etaz("3", 0, 0.2);
  Prepocti(1.0, 1.0);
  // With no stocking anywhere, the blue mark does not protect storey 1. The 1.0 is split into
  // thirds rounded to hundredths, and the spare hundredth goes to the first storey.
  ExpectAreas(PP(), {0.34, 0.33, 0.33});
}

TEST_F(GroupStoreysTest, MoreThanTwentyStoreys) {
  // 25 storeys of equal stocking each get 2.0/25 = 0.08, and the sum stays exactly 2.0.
  for (int i = 0; i < 25; ++i) Etaz(std::to_string(i + 10), 1, 0.1);
  Prepocti(2.0, 2.0);
  std::vector<double> pp = PP();
  ASSERT_EQ(pp.size(), 25u);
  double sum = 0;
  for (double v : pp) sum += v;
  EXPECT_NEAR(sum, 2.0, 1e-9);
  EXPECT_NEAR(pp[1], 0.08, 1e-9);
}

TEST_F(GroupStoreysTest, BlueAreasAboveTheGroupAreaAsk) {
  // The areas are printed padded to a fixed width with three decimals. The decimal mark may be a
  // comma or a point, which is why both are accepted below.
  const std::string question = std::string("Ve skupině ") + skupina.CeleOznaceni() +
                               " je suma ručně zadanych parciálních ploch    2,500 vyšší než PSK_P =   2,000\n" +
                               "Mám změnit parciální plochu?";
  Etaz("1", 5, 2.5, true);
  Etaz("2", 5, 0.4);
  // No: nothing changes, not even the balancing.
  port.queueAnswerForAll(AnswerForAll::No);
  Prepocti(2.0, 2.0);
  ExpectAreas(PP(), {2.5, 0.4});
  ASSERT_EQ(Questions().size(), 1u);
  const std::string asked = Questions()[0];
  EXPECT_TRUE(asked == question ||
              asked == framework::ReplaceAllText(question, ",", "."))
      << asked;
  EXPECT_EQ(port.calls().back().caption, "Dotaz na změnu těž.plochy.");
  // Yes: the rest (negative here) goes to the others, then the balancing.
  port.queueAnswerForAll(AnswerForAll::Yes);
  Prepocti(2.0, 2.0);
  // On Yes, the rest 2.0 - 2.5 = -0.5 goes to storey 2, and a negative partial area is allowed.
  ExpectAreas(PP(), {2.5, -0.5});
  EXPECT_EQ(Questions().size(), 2u);
  // "Ne všem" answers every later case without asking.
  port.queueAnswerForAll(AnswerForAll::NoToAll);
  skupina.EtazMN()->GetElement(1)->As<TEtaz>()->SetETAZ_PP(0.4);
  // The first recomputation asks and receives NoToAll; the second applies that answer without
  // asking. Resetting storey 2 to 0.4 makes the No visible.
  Prepocti(2.0, 2.0);
  Prepocti(2.0, 2.0);
  ExpectAreas(PP(), {2.5, 0.4});
  EXPECT_EQ(Questions().size(), 3u);
  EXPECT_EQ(OdpovedVsemZmenaParcialniPlochy(), false);
  // Forgetting the answers lets the next case ask again.
  ZapomenOdpovediVsem();
  port.queueAnswerForAll(AnswerForAll::YesToAll);
  Prepocti(2.0, 2.0);
  skupina.EtazMN()->GetElement(1)->As<TEtaz>()->SetETAZ_PP(0.4);
  // YesToAll, given at the fourth question, is applied silently on the next recomputation, so
  // storey 2 returns to -0.5.
  Prepocti(2.0, 2.0);
  ExpectAreas(PP(), {2.5, -0.5});
  EXPECT_EQ(Questions().size(), 4u);
  // Every queued answer has been used.
  EXPECT_EQ(port.pendingAnswers(), 0u);
}

class BlueFellingAreaTest : public GroupStoreysTest {
 protected:
  void SetUp() override {
    GroupStoreysTest::SetUp();
    // A storey with stocking 10 and area 2.0 has a blue TO_P of 0.5 and two species whose zpZadTO
    // are "3" and "1".
    etaz = Etaz("1", 10, 2.0);
    etaz->SetTO_P(0.5);
    NastavBarvuVlastnosti(etaz, "TO_P_VORG", kBarvaModra);
    a = PridejDrevinu(*etaz, "SM");
    b = PridejDrevinu(*etaz, "BK");
    a->VytvorVlastnosti();
    b->VytvorVlastnosti();
    a->SetZpZadTO("3");
    b->SetZpZadTO("1");
  }
  std::string Question() {
    return std::string("V etáži ") + etaz->CeleOznaceni() +
           " je plocha TO modrá, ale zpZadTO je 3.\nMá se plocha to změnit?";
  }
  TEtaz* etaz = nullptr;
  TDrevina* a = nullptr;
  TDrevina* b = nullptr;
};

TEST_F(BlueFellingAreaTest, YesLetsTheAreaChange) {
  port.queueAnswerForAll(AnswerForAll::Yes);
  // The area doubles from 2.0 to 4.0, so an unprotected TO_P would double too.
  Prepocti(2.0, 4.0);
  ASSERT_EQ(Questions().size(), 1u);
  EXPECT_EQ(Questions()[0], Question());
  EXPECT_EQ(port.calls()[0].caption, "Dotaz na změnu těž.plochy.");
  // Yes turns the colour from blue to yellow and sets both species to "3". TO_P scales from 0.5 to
  // 1.0, and its share is 1.0/4.0 = 0.25.
  EXPECT_EQ(BarvaVlastnosti(etaz, "TO_P_VORG"), kBarvaZluta);
  EXPECT_EQ(a->GetZpZadTO(), "3");
  EXPECT_EQ(b->GetZpZadTO(), "3");
  EXPECT_TRUE(etaz->GetTO_PMenit());
  EXPECT_DOUBLE_EQ(etaz->GetPodil_TO_P(), 0.25);
  EXPECT_DOUBLE_EQ(etaz->GetTO_P(), 1.0);
}

TEST_F(BlueFellingAreaTest, NoKeepsItAndMarksTheVolumesBlue) {
  port.queueAnswerForAll(AnswerForAll::No);
  Prepocti(2.0, 4.0);
  EXPECT_EQ(Questions().size(), 1u);
  // No sets both species to "2", marks their DR_TO blue and keeps TO_P at 0.5.
  EXPECT_EQ(a->GetZpZadTO(), "2");
  EXPECT_EQ(b->GetZpZadTO(), "2");
  EXPECT_TRUE(JeModra(BarvaVlastnosti(a, "DR_TO")));
  EXPECT_TRUE(JeModra(BarvaVlastnosti(b, "DR_TO")));
  EXPECT_FALSE(etaz->GetTO_PMenit());
  EXPECT_DOUBLE_EQ(etaz->GetTO_P(), 0.5);
}

TEST_F(BlueFellingAreaTest, AnswersForAllAreRemembered) {
  for (AnswerForAll all : {AnswerForAll::YesToAll, AnswerForAll::NoToAll}) {
    ZapomenOdpovediVsem();
    port.clearCalls();
    port.queueAnswerForAll(all);
    Prepocti(2.0, 4.0);
    // The blue colour, the white DR_TO and "3" are restored, so without the remembered answer the
    // second recomputation would ask again.
    NastavBarvuVlastnosti(etaz, "TO_P_VORG", kBarvaModra);
    NastavBarvuVlastnosti(a, "DR_TO", kBarvaBila);
    a->SetZpZadTO("3");
    Prepocti(2.0, 4.0);
    EXPECT_EQ(Questions().size(), 1u) << "asked once";
    // The remembered answer is applied: YesToAll keeps "3", NoToAll sets "2".
    EXPECT_EQ(a->GetZpZadTO(), all == AnswerForAll::YesToAll ? "3" : "2");
    EXPECT_EQ(OdpovedVsemZmenaPlochyTO(), all == AnswerForAll::YesToAll);
  }
  // A blue felling volume alone makes the row's way "2" without a question.
  ZapomenOdpovediVsem();
  port.clearCalls();
  NastavBarvuVlastnosti(etaz, "TO_P_VORG", kBarvaBila);
  NastavBarvuVlastnosti(a, "DR_TO", kBarvaModra);
  a->SetZpZadTO("3");
  Prepocti(2.0, 4.0);
  EXPECT_EQ(a->GetZpZadTO(), "2");
  EXPECT_TRUE(Questions().empty());
}

TEST_F(GroupStoreysTest, RescalingFollowsTheChangeFlags) {
  TEtaz* e1 = Etaz("1", 5, 1.0);
  TEtaz* e2 = Etaz("2", 5, 1.0);
  e1->SetETAZ_PS(1.5);
  e2->SetETAZ_PS(0.5);
  e1->SetPRO_P(0.3);
  e1->SetTV_P(0.7);
  e2->SetPRO_P(0.3);
  NastavBarvuVlastnosti(e2, "ETAZ_PS", kBarvaModra);
  NastavBarvuVlastnosti(e2, "PRO_P", kBarvaModra);
  // Blue values in e2 stay as they are, while e1's values scale by 3.0/2.0 = 1.5: 1.5 becomes
  // 2.25, 0.3 becomes 0.45 and 0.7 becomes 1.05.
  Prepocti(2.0, 3.0);
  EXPECT_DOUBLE_EQ(e1->GetETAZ_PS(), 2.25);
  EXPECT_DOUBLE_EQ(e2->GetETAZ_PS(), 0.5);
  EXPECT_DOUBLE_EQ(e1->GetPRO_P(), 0.45);
  EXPECT_DOUBLE_EQ(e1->GetTV_P(), 1.05);
  EXPECT_DOUBLE_EQ(e2->GetPRO_P(), 0.3);
  // One storey takes the whole area.
  skupina.EtazMN()->FreeElement(e2);
  Prepocti(3.0, 2.5);
  // A lone storey takes the full new area of 2.5 instead of being scaled (2.25 × 2.5/3.0 would be
  // 1.875).
  EXPECT_DOUBLE_EQ(e1->GetETAZ_PS(), 2.5);
}

TEST_F(GroupStoreysTest, AfforestationAreaFollowsTheFelling) {
  TEtaz* e = Etaz("1", 5, 2.0);
  e->SetTO_P(0.5);
  test::PridejZalesneni(*e, "SM", 0.5, 100);
  Prepocti(2.0, 4.0);
  // TO_P follows the area ratio 4.0/2.0, going from 0.5 to 1.0.
  EXPECT_DOUBLE_EQ(e->GetTO_P(), 1.0);
  // Z equals T: kept as the storey's area as read.
  EXPECT_DOUBLE_EQ(e->GetZAL_P_VORG(), 0.5);
  TEtaz* f = Etaz("2", 5, 0.0);
  f->SetTO_P(0.5);
  test::PridejZalesneni(*f, "SM", 0.25, 100);
  Prepocti(2.0, 4.0);
  EXPECT_DOUBLE_EQ(f->GetZAL_P_VORG(), 0.5) << "0.25 / 0.5 x 1.0";
}

TEST_F(GroupStoreysTest, ZeroFormerAreaStops) {
  TEtaz* e = Etaz("1", 5, 0.7);
  // A former area of zero shows a message and stops before any storey changes.
  Prepocti(0.0, 2.0);
  ASSERT_EQ(port.messages().size(), 1u);
  EXPECT_EQ(port.messages()[0], std::string("U skupiny ") + skupina.CeleOznaceni() +
                                    " je plocha skupiny rovna 0. Pravděpodobně chyba v P0110.");
  EXPECT_DOUBLE_EQ(e->GetETAZ_PP(), 0.7);
}

// The recomputation, its early stop and the group TO setter each have to leave the global switch
// on afterwards. The blue DR_TO keeps its stored 300 throughout.
TEST_F(GroupStoreysTest, TheRecomputationWorksOnStoredVolumesAndRestoresTheSwitch) {
  TEtaz* e = Etaz("1", 5, 1.0);
  TDrevina* r = PridejDrevinu(*e, "SM");
  r->VytvorVlastnosti();
  NastavBarvuVlastnosti(r, "DR_TO", kBarvaModra);
  r->SetDR_TO(300);
  SetObjemyBezKury(true);
  Prepocti(1.0, 2.0);
  EXPECT_TRUE(ObjemyBezKury());
  Prepocti(0.0, 2.0);  // stops early with its message
  EXPECT_TRUE(ObjemyBezKury());
  skupina.SetSkup_TO_P(0.5);
  EXPECT_TRUE(ObjemyBezKury());
  EXPECT_EQ(r->UlozenaDR_TO(), 300);
  SetObjemyBezKury(false);
}

TEST_F(GroupStoreysTest, AreaFromQualityWithoutRecomputingStoreys) {
  Etaz("1", 6, 1.0);
  Etaz("2", 4, 1.0);
  skupina.SetPlocha(2.0);
  skupina.SetPlocha0(1.0);
  // Quality 2 makes the group area equal Plocha0 (1.0), and the storeys read 0.6 and 0.4, the 6:4
  // stocking split.
  skupina.SetPSK_KVAL_BezVypoctu(2);
  EXPECT_EQ(skupina.GetKVAL_P(), 2);
  EXPECT_DOUBLE_EQ(skupina.GetPlocha(), 1.0);
  ExpectAreas(PP(), {0.6, 0.4});
  skupina.SetVymera(3.0);
  skupina.SetPSK_KVAL_Vypocet(1);
  // With quality 1 and Vymera 3.0, the storeys read 1.8 and 1.2, the 6:4 split of 3.0.
  ExpectAreas(PP(), {1.8, 1.2});
}

TEST_F(GroupStoreysTest, GroupTotalsAreDistributed) {
  const std::string group = skupina.CeleOznaceni();
  TEtaz* young = Etaz("1", 5, 1.0);
  TEtaz* old = Etaz("2", 5, 1.0);
  young->SetVEK(30);
  old->SetVEK(90);
  skupina.SetSkup_TO_P(0.6);
  // Only the older storey gets the group TO area while the younger one has none.
  EXPECT_DOUBLE_EQ(old->GetTO_P(), 0.6);
  EXPECT_DOUBLE_EQ(young->GetTO_P(), 0);
  young->SetTO_P(0.2);
  skupina.SetSkup_TO_P(0.8);
  // Both storeys now have a non-zero TO area, so each receives the whole 0.8; the group sum reads
  // 1.6 and a message warns about this.
  EXPECT_DOUBLE_EQ(young->GetTO_P(), 0.8);
  EXPECT_DOUBLE_EQ(old->GetTO_P(), 0.8);
  EXPECT_DOUBLE_EQ(skupina.GetSkup_TO_P(), 1.6);
  ASSERT_EQ(port.messages().size(), 1u);
  EXPECT_EQ(port.messages()[0], " Ve skupině " + group +
                                    " je mytní těžba ve více etážích. Bude načtena do všech etáží, "
                                    "kde je nenulová plocha TO.");
  port.clearCalls();

  skupina.SetSkup_TV_P(0.4);
  skupina.SetSkup_PRO_P(0.4);
  // No storey has a non-zero TV or PRO area, so each value is reported and loaded nowhere.
  EXPECT_EQ(port.messages(),
            (std::vector<std::string>{" Ve skupině " + group + " neni v Vorgu předmýtní těžba. Ale v těžební mapě je.",
                                      " Ve skupině " + group + " neni v Vorgu prořezávka. Ale v těžební mapě je."}));
  young->SetTV_P(0.1);
  young->SetPRO_P(0.1);
  skupina.SetSkup_TV_P(0.4);
  skupina.SetSkup_PRO_P(0.3);
  // Only the young storey has these areas, so it takes the group values whole; their sum reads
  // 0.7.
  EXPECT_DOUBLE_EQ(young->GetTV_P(), 0.4);
  EXPECT_DOUBLE_EQ(young->GetPRO_P(), 0.3);
  EXPECT_DOUBLE_EQ(skupina.GetSkup_TV_PRO_P(), 0.7);
  port.clearCalls();
  old->SetTV_P(0.1);
  old->SetPRO_P(0.1);
  skupina.SetSkup_TV_P(0.9);
  skupina.SetSkup_PRO_P(0.9);
  skupina.SetSkup_TV_PRO_P(1.0);
  EXPECT_EQ(port.messages(),
            (std::vector<std::string>{
                " Ve skupině " + group + " je předmýtní těžba ve více etážích. To neumím načíst.",
                " Ve skupině " + group + " je prořezávka ve více etážích. To neumím načíst.",
                " Ve skupině " + group + " je kombinovaný zásah prořezávka - probírka. To neumím načíst."}));
  // Once both storeys have TV and PRO, the group setters, the combined one included, are refused
  // with messages and storey values stay as they were.
  EXPECT_DOUBLE_EQ(young->GetTV_P(), 0.4);
  EXPECT_DOUBLE_EQ(old->GetPRO_P(), 0.1);
}

}  // namespace
}  // namespace lestra::forest
