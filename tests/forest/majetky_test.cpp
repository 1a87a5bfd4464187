// Owners: lookup, the manager of a stand, stand lists and stand names.
#include "forest/majetky.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forest/ciselnemor.h"
#include "forest/stand_group_key.h"
#include "platform/scripted_port.h"

namespace lestra::forest {
namespace {

using platform::ScopedUi;
using platform::ScriptedPort;

TEST(StandGroupKey, NormalisesEachPart) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a", " a "},     {"1A", " 1a"},   {"12", "12 "},    {" 1 a ", " 1a"},
      {"2B/3", " 2b/ 3 "}, {"1a\\12", " 1a/12 "}, {"abc", "abc"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizovanyKlicSkupiny(c.in), c.out) << c.in;
}

TEST(RozeberJmenoPorostu, PartsAndErrorTexts) {
  struct Case {
    const char* name;
    int odd;
    const char* dil;
    const char* por;
    const char* psk;
    const char* error;
  } cases[] = {
      {"12Ab", 12, "A", "b", "", ""},
      {"12A1a", 12, "A", "", " 1a", ""},
      {"3Č12", 3, "Č", "", "12 ", ""},
      {"3C1Č", 3, "C", "", " 1č", ""},
      {"12A1-", 12, "A", "", " 1-",
       "V \"12A1-\" je jméno porostní skupiny  \" 1-\" uvedeno chybně. "},
      {"A1", 0, "", "", "",
       "Jmeno porostu nebo porostni skupiny \"A1\" musí obsahovat císlo oddělení."},
      {"12", 12, "", "", "", "Jmeno porostu nebo porostni skupiny \"12\" musí obsahovat označení dílce."},
      {"12a1", 12, "", "", "",
       "Jmeno porostu nebo porostni skupiny \"12a1\" musí být označení dílce velkým písmenem."},
      {"12A", 12, "A", "", "", "V \"12A\" musí být jméno porostu nebo porostni skupiny."},
      {"12Ab1a", 12, "A", "b", "",
       "V \"12Ab1a\" je jméno porostu \"b\" a zaroveň jméno por.skupiny \"\" Může být uvedeno buď "
       "jedno nebo druhé."},
      {"12A123", 12, "A", "", "123",
       "V \"12A123\" je jméno porostní skupiny  \"123\" uvedeno chybně. "},
      {"99999999999A1", 0, "", "", "",
       "Jmeno porostu nebo porostni skupiny \"99999999999A1\" musí obsahovat císlo oddělení."},
  };
  for (const Case& c : cases) {
    JmenoPorostu r = RozeberJmenoPorostu(c.name);
    EXPECT_EQ(r.chyba, c.error) << c.name;
    if (*c.error != '\0' && r.psk.empty()) continue;
    EXPECT_EQ(r.odd, c.odd) << c.name;
    EXPECT_EQ(r.dil, c.dil) << c.name;
    EXPECT_EQ(r.por, c.por) << c.name;
    EXPECT_EQ(r.psk, c.psk) << c.name;
  }
}

TMajPoPorostech* AddStand(Tmajetky& owner, int odd, const char* dil, const char* por,
                          const char* psk = "") {
  TMajPoPorostechMN* all = owner.Porosty(0);
  auto* s = new TMajPoPorostech();
  s->ODD = odd;
  s->DIL = dil;
  s->POR = por;
  s->SetPSK(psk);
  s->SetName(std::to_string(odd) + dil + por + psk);
  all->SetNextElement(s);
  return s;
}

Tmajetky* AddOwner(TCiselNemor& h, const char* druh, const char* kod) {
  auto* owner = new Tmajetky();
  owner->MAJ_DRUH_C = druh;
  owner->MAJ_KOD_C = kod;
  h.Mnozina<TmajetkyMN>()->SetNextElement(owner);
  return owner;
}

TEST(Owners, NajdiMajiteleTakesTheLastTrimmedMatch) {
  TCiselNemor h;
  AddOwner(h, "1", " 7");
  Tmajetky* last = AddOwner(h, "1 ", "7 ");
  AddOwner(h, "2", "7");
  EXPECT_EQ(h.NajdiMajitele(" 1", "7"), last);
  EXPECT_EQ(h.NajdiMajitele("3", "7"), nullptr);
  h.UvolniPrvkyTridy(TmajetkyMN::StaticClass());
  EXPECT_EQ(h.NajdiMajitele("1", "7"), nullptr);
}

TEST(Owners, OLHPorostuTakesTheLastManagerHoldingTheStand) {
  TCiselNemor h;
  Tmajetky* owner = AddOwner(h, "1", "7");
  owner->OLH_C = "10";
  owner->OLH1_C = "11";
  owner->OLH2_C = "12";
  owner->OLH3_C = "13";
  TMajPoPorostech* a = AddStand(*owner, 12, "A", "1");
  TMajPoPorostech* b = AddStand(*owner, 12, "A", "", "1a");
  AddStand(*owner, 12, "A", "3");
  owner->Porosty(1)->SetNextElement(a);
  owner->Porosty(2)->SetNextElement(b);
  owner->Porosty(3)->SetNextElement(b);
  EXPECT_EQ(h.OLHPorostu("1", "7", 12, "A", "1", ""), "11");
  EXPECT_EQ(h.OLHPorostu("1", "7", 12, "A", "", " 1 a"), "13");
  EXPECT_EQ(h.OLHPorostu("1", "7", 12, "A", "3", ""), "10");
  EXPECT_EQ(h.OLHPorostu("1", "8", 12, "A", "1", ""), "");
}

TEST(Owners, StandListsReadAndStopAtAHundred) {
  Tmajetky owner;
  EXPECT_EQ(owner.GetNamePorostu(), " ");
  AddStand(owner, 12, "A", "1");
  TMajPoPorostech* b = AddStand(owner, 3, "B", "", "2");
  owner.Porosty(2)->SetNextElement(b);
  // Each stand is one word, its group key without blanks.
  EXPECT_EQ(owner.GetPropertyText("NamePorostu"), " 12A1 3B2");
  EXPECT_EQ(owner.GetPropertyText("NamePorostuOLH2"), " 3B2");
  EXPECT_EQ(owner.GetPropertyText("NamePorostuOLH1"), " ");
  for (int i = 0; i < 98; ++i) AddStand(owner, 20 + i, "A", "1");
  EXPECT_NE(owner.GetNamePorostu(), "příliš mnoho");
  AddStand(owner, 200, "A", "1");
  EXPECT_EQ(owner.GetNamePorostu(), "příliš mnoho");
}

class ManagerLists : public ::testing::Test {
 protected:
  void SetUp() override {
    a = AddStand(owner, 12, "A", "1");
    b = AddStand(owner, 12, "A", "2");
    c = AddStand(owner, 14, "B", "", "1a");
    owner.Porosty(1)->SetNextElement(a);
    owner.Porosty(2)->SetNextElement(b);
  }
  std::vector<TElement*> List(int n) {
    auto e = owner.Porosty(n)->Elements();
    return {e.begin(), e.end()};
  }
  ScriptedPort port;
  ScopedUi scoped{port};
  Tmajetky owner;
  TMajPoPorostech* a = nullptr;
  TMajPoPorostech* b = nullptr;
  TMajPoPorostech* c = nullptr;
};

TEST_F(ManagerLists, AStandMovesToTheManagerWrittenAndLeavesTheOthers) {
  owner.SetPropertyText("NamePorostuOLH1", " 12A1  12A2 14B1a ");
  EXPECT_TRUE(port.messages().empty());
  EXPECT_EQ(List(1), (std::vector<TElement*>{a, b, c}));
  EXPECT_TRUE(List(2).empty());
  EXPECT_EQ(owner.Porosty(0)->Count(), 3);
  EXPECT_EQ(b->OwnersCount(), 2);  // the owner's list and manager 1's
}

// A list read, with a stand of a group key, is written back with one stand more.
TEST_F(ManagerLists, AListReadCanBeWrittenBack) {
  owner.SetPropertyText("NamePorostuOLH2", owner.GetNamePorostuOLH2() + " 14B1a");
  owner.SetPropertyText("NamePorostuOLH2", owner.GetNamePorostuOLH2() + " 12A1");
  EXPECT_TRUE(port.messages().empty()) << port.messages()[0];
  EXPECT_EQ(List(2), (std::vector<TElement*>{b, c, a}));
  EXPECT_TRUE(List(1).empty());
}

TEST_F(ManagerLists, LeavingAStandOutIsRefused) {
  owner.SetPropertyText("NamePorostuOLH1", "12A2");
  EXPECT_EQ(port.messages(),
            std::vector<std::string>{"V porostech OLH nelze mazat, pokud chcete ubrat porost, "
                                     "zapište jej k novému OLH. Oddělujte mezerou."});
  EXPECT_EQ(List(1), std::vector<TElement*>{a});
  EXPECT_EQ(List(2), std::vector<TElement*>{b});
}

// A stand the owner does not have gets its message and nothing else; the
// other words still count.
TEST_F(ManagerLists, AForeignStandIsReportedAndTheRestAdded) {
  owner.SetPropertyText("NamePorostuOLH3", "14B1a 15C3");
  EXPECT_EQ(port.messages(), std::vector<std::string>{" Porost \"15C3\" nepatří majiteli."});
  EXPECT_EQ(List(3), std::vector<TElement*>{c});
  EXPECT_EQ(owner.Porosty(0)->Count(), 3);
}

TEST_F(ManagerLists, ABadNameStopsBeforeAnythingIsAdded) {
  owner.SetPropertyText("NamePorostuOLH2", "12A2 14B1a 15");
  EXPECT_EQ(port.messages(),
            std::vector<std::string>{"Chyba při vkládání porostu u OLH2:\"Jmeno porostu nebo "
                                     "porostni skupiny \"15\" musí obsahovat označení dílce.\""});
  EXPECT_EQ(List(2), std::vector<TElement*>{b});
  port.clearCalls();
  owner.SetPropertyText("NamePorostuOLH2", " 12A2 ");  // unchanged
  EXPECT_TRUE(port.messages().empty());
  EXPECT_EQ(List(2), std::vector<TElement*>{b});
}

}  // namespace
}  // namespace lestra::forest
