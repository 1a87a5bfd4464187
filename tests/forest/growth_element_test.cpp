// The growth computations reached through storeys, species rows and
// afforestation rows: the readings, the recomputation of a storey, the area
// setters and the management set. Expected numbers come from
// growth_expected.py beside this file (print_element_cases) or are worked in
// the comments; code-list rows here are invented for the tests.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "forest/ciselnemor.h"
#include "forest/ciselnik.h"
#include "forest/growth/increments.h"
#include "forest/growth/management_set.h"
#include "forest/objemy_bez_kury.h"
#include "forest/porost.h"
#include "forest/registration.h"
#include "keyed_table.h"
#include "platform/scripted_port.h"
#include "storey_test_support.h"

namespace lestra::forest {
namespace {

using platform::ScopedUi;
using platform::ScriptedPort;
using test::PridejDrevinu;
using test::PridejEtaz;
using test::PridejZalesneni;

// Each test starts with group "1" of 2 ha holding one storey "1" of area 2, and every UI message
// is caught by the scripted port. The forest classes are registered first so that the elements can
// be built.
class GrowthElementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterForestClasses();
    // There is no default code list at the start, so readings that need the growth or
    // soil-improving tables fall back to 0 or to the built-in rows. Several expected values below
    // depend on that.
    SetDefaultCiselnik(nullptr);
    skupina.SetPSK("1");
    skupina.SetPlocha(2.0);
    etaz = PridejEtaz(skupina, "1");
    etaz->SetETAZ_PP(2.0);
  }
  // The bark switch and the default holder are process-wide. Both are reset here because tests
  // turn the switch on and point the holder at locals that die with the test.
  void TearDown() override {
    SetObjemyBezKury(false);
    SetDefaultCiselnik(nullptr);
  }
  // A spruce row D 30, H 28.
  TDrevina* Smrk(int zast = 100) {
    // PridejDrevinu adds the row to the fixture's storey. The stored table stock of 619 per
    // hectare is the full-stocking reference that many expected values below are worked from.
    TDrevina* r = PridejDrevinu(*etaz, "SM");
    r->SetZAST(zast);
    r->SetTLOUSTKA(30);
    r->SetVYSKA(28);
    r->SetUlozenaZAS_TAB_HA(619);
    return r;
  }

  // The port is declared before the ScopedUi, so it exists when the scope installs it and outlives
  // that scope, since members are destroyed in reverse order.
  ScriptedPort port;
  ScopedUi scoped{port};
  // The group owns the storey; etaz only points into it and is set in SetUp.
  TPorostniSkupina skupina;
  TEtaz* etaz = nullptr;
};

// ---- species-row readings ----

TEST_F(GrowthElementTest, SpeciesRowReadings) {
  // Storey age 80, stocking 8, rotation 100, regeneration period 30 and thinning area 0.5 are the
  // inputs the row readings below are computed from.
  etaz->SetVEK(80);
  etaz->SetZAKM(8);
  etaz->SetOBMYTI(100);
  etaz->SetOBN_DOBA(30);
  etaz->SetTV_P(0.5);
  TDrevina* r = Smrk(60);
  r->SetBON_A(28);
  r->SetUlozenaDR_ZAS_HA(300);
  r->SetUlozenaDR_ZAS_CEL(600);
  r->SetUlozenaDR_TV(40);
  r->SetZpZadTV("3");
  // growth_expected.py, print_element_cases (HMOT of coefficient row 11).
  EXPECT_DOUBLE_EQ(r->GetHMOT(), 1.39);
  // The XML text form gives the same coefficient as the numeric reading.
  EXPECT_EQ(r->GetPropertyText("HMOT_XML"), "1.39");
  EXPECT_DOUBLE_EQ(r->GetHMOT_vratTab(), 0.9040030554890618);
  EXPECT_DOUBLE_EQ(r->GetVYCETNI_ZAKLADNATabul(), 48.389349887441355);
  EXPECT_EQ(r->GetVypoctenaTabulkovaZasoba(), 619);
  EXPECT_EQ(r->GetPOCET_KMENUVypocteny(), 664);
  EXPECT_EQ(r->GetVypoctenaDR_ZAS_HAzTabulek(), 297);
  EXPECT_EQ(r->GetVypoctenaDR_ZAS_CELzTabulek(), 594);
  EXPECT_EQ(r->GetBON_AVypoctena(), 30);
  EXPECT_TRUE(r->GetVyskaAVekVPoradku());
  // Thinning table: SM with BON_A 28 is group 2; z 8, i 7, w 0: 3.
  EXPECT_EQ(r->GetSpocteneN_ProcentoTV(), 3);
  EXPECT_EQ(r->GetSpocteneN_ObjemHaTV(), 9);   // round(3 x 300 / 100)
  EXPECT_EQ(r->GetSpocteneDR_TV(), 18);        // round(3 x 600 / 100)
  EXPECT_EQ(r->GetPrumerTloustTVzeSpoctenehoProcentaTV(), 21);  // round(0.709 x 30)
  EXPECT_EQ(r->GetKontrolniN_ObjemHaTV(), 80);  // "3": round(40 / 0.5)
  // PROC_HS: column round(30 / 10) = 3, row (80 - 100 + 49) div 10 = 2: 4.
  EXPECT_EQ(etaz->GetPROC_HS(), 4);
  // Both texts show the computed percent while M_TEZ_PROC is unset; once it is set, M_TEZ_PROC
  // shows its stored 15.
  EXPECT_EQ(etaz->GetPropertyText("ProcentoTODleObmObn"), "4");
  EXPECT_EQ(etaz->GetPropertyText("M_TEZ_PROC"), "4");
  etaz->SetM_TEZ_PROC(15);
  EXPECT_EQ(etaz->GetPropertyText("M_TEZ_PROC"), "15");
  // The computed felling volume keeps using PROC_HS 4 even after M_TEZ_PROC has been set to 15.
  EXPECT_EQ(r->GetSpocteneDR_TO(), 24);  // round(4 x 600 / 100)
  // Site classes: B 36; (36 - 28) / 2 = 4; the relative-class table row 4
  // (SM, 61 to 80) column (28 - 8) div 2 = 10 holds 3.
  EXPECT_EQ(r->GetBON_RVyhl(), 4);
  EXPECT_EQ(r->GetBON_R(), 3);
  EXPECT_EQ(r->GetPropertyText("BON_R_XML"), "3");
  // A stored relative class is shown in place of the computed 3.
  r->SetBON_R(5);
  EXPECT_EQ(r->GetPropertyText("BON_R"), "5");
  // Setting the relative class 3 back-computes the absolute class from B 36: 36 - 2 x 3 = 30.
  r->SetPropertyText("BON_RVyhl", "3");
  EXPECT_EQ(r->GetBON_A(), 30);
  // The text 4 is taken as a relative class (36 - 2 x 4 = 28), while 26 below is stored as an
  // absolute class.
  r->SetPropertyText("BON_A", "4");
  EXPECT_EQ(r->GetBON_A(), 28);
  r->SetPropertyText("BON_A", "26");
  EXPECT_EQ(r->GetBON_A(), 26);
}

// The control stocks per hectare and in total depend on how the stock was stated; the group area
// is 2 ha.
TEST_F(GrowthElementTest, StockChecksByMethod) {
  etaz->SetZAKM(8);
  TDrevina* r = Smrk(60);
  r->SetUlozenaDR_ZAS_HA(300);
  r->SetUlozenaDR_ZAS_CEL(501);
  struct Case {
    const char* method;
    int ha, cel;
  };
  // Tables: 297 and 594; "2" per hectare round(501 / 2) = 250; "1" total 2 x 300.
  const std::vector<Case> cases = {{"", 297, 594}, {"0", 297, 594}, {"1", 300, 600},
                                   {"2", 250, 501}, {"3", 250, 501}, {"4", 300, 600}};
  // An empty method and "0" both take the tables' 297 and 594. Methods 2 and 3 keep the stored
  // total, and methods 1 and 4 keep the stored per-hectare value.
  for (const Case& c : cases) {
    r->SetZPZADZAS(c.method);
    EXPECT_EQ(r->GetKontrolniDR_ZAS_HA(), c.ha) << c.method;
    EXPECT_EQ(r->GetKontrolniDR_ZAS_CEL(), c.cel) << c.method;
  }
  EXPECT_TRUE(port.messages().empty());
  // The unknown method "6" keeps the stored per-hectare 300 but takes the total 594 from the
  // tables. It reports this once, prefixed with the row's full designation.
  r->SetZPZADZAS("6");
  EXPECT_EQ(r->GetKontrolniDR_ZAS_HA(), 300);
  EXPECT_EQ(r->GetKontrolniDR_ZAS_CEL(), 594);
  ASSERT_EQ(port.messages().size(), 1u);
  EXPECT_EQ(port.messages()[0], r->CeleOznaceni() + "Chybný zp.zad.zas.-Počítám DR_ZAS_CEL z tabulek.");
}

TEST_F(GrowthElementTest, HowTheStockWasStated) {
  TDrevina* r = Smrk();
  // Only "3" and "5" map to named methods here; an unknown letter, an empty text and "7" all read
  // as dleNevim.
  const std::vector<std::pair<const char*, TZpZadZas>> stored = {
      {"3", TZpZadZas::DleKmenu}, {"5", TZpZadZas::dleZastVolne}, {"x", TZpZadZas::dleNevim},
      {"", TZpZadZas::dleNevim}, {"7", TZpZadZas::dleNevim}};
  for (const auto& [text, method] : stored) {
    r->SetZPZADZAS(text);
    EXPECT_EQ(r->GetZpZadZasT(), method) << text;
  }
  // With colours the first blue of basal area, stems, total, per hectare, share.
  r->VytvorVlastnosti();
  EXPECT_EQ(r->GetZpZadZasT(), TZpZadZas::dleNevim);
  NastavBarvuVlastnosti(r, "ZAST", kBarvaModra);
  EXPECT_EQ(r->GetZpZadZasT(), TZpZadZas::dleZast);
  NastavBarvuVlastnosti(r, "DR_ZAS_CEL", kBarvaModra);
  EXPECT_EQ(r->GetZpZadZasT(), TZpZadZas::dleVsCel);
  NastavBarvuVlastnosti(r, "POCET_KMENU", kBarvaModra);
  EXPECT_EQ(r->GetPropertyText("ZpZadZasT"), "DleKmenu");
  // Writing the method by name stores its numeric code, so DleKrZak becomes "4".
  r->SetPropertyText("ZpZadZasT", "DleKrZak");
  EXPECT_EQ(r->GetZPZADZAS(), "4");
}

// Invented growth-table rows.
std::unique_ptr<TKeyedTable> RustTab() {
  auto t = std::make_unique<TKeyedTable>();
  t->name = "RustTab.db";
  t->columns = {"SKUPINA", "BON_A", "VEK", "OBMYTI", "BEZNPRIR", "Z_HR_H", "CELKPROD"};
  t->rows = {{"SM", "28", "40", "45", "12.5", "0", "0"}, {"SM", "28", "40", "100", "0", "1050", "1500"}};
  return t;
}

// Age 47 falls in age class 40, and rotation 100 picks the production row. Stocking 8, share 60
// and area 2 give the reduced area.
TEST_F(GrowthElementTest, IncrementsFromTheHoldersGrowthTable) {
  etaz->SetVEK(47);
  etaz->SetOBMYTI(100);
  etaz->SetZAKM(8);
  TDrevina* r = Smrk(60);
  r->SetBON_A(28);
  r->SetUlozenaDR_ZAS_CEL(600);
  // Without a holder every increment is 0, and so the fallback of DR_CBP.
  for (const char* name : {"BeznyPrirTab", "CPPTab", "PMPTab", "BeznyPrirSkut", "CPPSkut", "PMPSkut",
                           "DR_CPP", "DR_PMP", "DR_CBP"})
    EXPECT_EQ(r->GetPropertyText(name), "0") << name;
  auto table = RustTab();
  tciselnik holder;
  holder.SetTable(tciselnik::SourceIndex("Tb_RustTab"), table.get());
  // The holder is a local, so it is cleared again before the test ends.
  SetDefaultCiselnik(&holder);
  // 12.5 ties to 12; 1500 / 100 = 15; 1050 / 100 = 10.5 ties to 10. The reduced
  // area is 8 / 10 x 2 x 60 / 100 = 0.96: 11.52, 14.4 and 9.6.
  const std::vector<std::pair<const char*, int>> expected = {
      {"BeznyPrirTab", 12}, {"CPPTab", 15}, {"PMPTab", 10}, {"BeznyPrirSkut", 12}, {"CPPSkut", 14},
      {"PMPSkut", 10},      {"DR_CPP", 14}, {"DR_PMP", 10}, {"DR_CBP", 12}};
  // The reduced values round 11.52 to 12, 14.4 to 14 and 9.6 to 10. DR_CPP, DR_PMP and DR_CBP show
  // these reduced values.
  for (const auto& [name, value] : expected) EXPECT_EQ(r->GetPropertyText(name), std::to_string(value)) << name;
  // A stored current gross increment replaces the fallback.
  r->SetDR_CBP(5);
  EXPECT_EQ(r->GetDR_CBP(), 5);
  // While the switch is on the table values are bark-free, and it stays on.
  SetObjemyBezKury(true);
  growth::IncrementInput in{"SM", 28, 47, 100, true};
  EXPECT_EQ(r->GetBeznyPrirTab(), growth::BeznyPrirTab(&holder, in));
  // The bark-free value differs from the 12 that was read with bark.
  EXPECT_NE(r->GetBeznyPrirTab(), 12);
  EXPECT_TRUE(ObjemyBezKury());
  SetDefaultCiselnik(nullptr);
}

// ---- storey recomputation ----

struct MethodCase {
  const char* name;
  const char* zpzadzas;  // stated by number
  const char* blue;      // or by the blue colour of this value
  int ha, cel, stems;
  double basal;
  // Expected, growth_expected.py print_element_cases.
  int zakm, zast, eHa, eCel, eStems;
  double eBasal;
};

// Runs each MethodCase on the GrowthElementTest fixture, so each case gets a fresh group and
// storey.
class StoreyMethods : public GrowthElementTest, public ::testing::WithParamInterface<MethodCase> {};

// Only the value of the case's method is filled and the others stay 0, so each expected result
// comes from that value alone. The storey starts at stocking 10.
TEST_P(StoreyMethods, EveryMethodThroughTheStorey) {
  const MethodCase& c = GetParam();
  etaz->SetZAKM(10);
  TDrevina* r = Smrk();
  r->SetUlozenaDR_ZAS_HA(c.ha);
  r->SetUlozenaDR_ZAS_CEL(c.cel);
  r->SetPOCET_KMENU(c.stems);
  r->SetVYCETNI_ZAKLADNA(c.basal);
  // A null code selects the colour path, where the value named in blue is coloured.
  if (c.zpzadzas != nullptr) {
    r->SetZPZADZAS(c.zpzadzas);
  } else {
    r->SetZPZADZAS("0");  // the colours decide, not the number
    r->VytvorVlastnosti();
    NastavBarvuVlastnosti(r, c.blue, kBarvaModra);
  }
  // The recomputation runs with the bark switch on and must leave it on; the switch is turned off
  // again before the checks.
  SetObjemyBezKury(true);
  etaz->PrepocetEtaze();
  EXPECT_TRUE(ObjemyBezKury());
  SetObjemyBezKury(false);
  EXPECT_EQ(etaz->GetZAKM(), c.zakm);
  EXPECT_EQ(r->GetZAST(), c.zast);
  EXPECT_EQ(r->GetDR_ZAS_HA(), c.eHa);
  EXPECT_EQ(r->GetDR_ZAS_CEL(), c.eCel);
  EXPECT_EQ(r->GetPOCET_KMENU(), c.eStems);
  EXPECT_DOUBLE_EQ(r->GetVYCETNI_ZAKLADNA(), c.eBasal);
  // Recomputed rows are marked as edited.
  EXPECT_TRUE(r->GetBylEditovan());
}

// Each method appears twice, once by code and once by blue colour, with the same expectations. The
// expected stockings agree with round(10 x DR_ZAS_HA / 619): 300 gives 4.85, so 5; 250 gives 4;
// 619 gives 10.
INSTANTIATE_TEST_SUITE_P(
    Growth, StoreyMethods,
    ::testing::Values(MethodCase{"PerHectare", "1", nullptr, 300, 0, 0, 0, 5, 100, 300, 600, 664, 23},
                      MethodCase{"PerHectareBlue", nullptr, "DR_ZAS_HA", 300, 0, 0, 0, 5, 100, 300, 600, 664, 23},
                      MethodCase{"Total", "2", nullptr, 0, 501, 0, 0, 4, 100, 250, 501, 554, 20},
                      MethodCase{"TotalBlue", nullptr, "DR_ZAS_CEL", 0, 501, 0, 0, 4, 100, 250, 501, 554, 20},
                      MethodCase{"Stems", "3", nullptr, 0, 0, 500, 0, 6, 100, 348, 695, 500, 27},
                      MethodCase{"StemsBlue", nullptr, "POCET_KMENU", 0, 0, 500, 0, 6, 100, 348, 695, 500, 27},
                      MethodCase{"BasalArea", "4", nullptr, 0, 0, 0, 24, 5, 100, 307, 614, 679, 24},
                      MethodCase{"BasalAreaBlue", nullptr, "VYCETNI_ZAKLADNA", 0, 0, 0, 24, 5, 100, 307, 614, 679, 24},
                      MethodCase{"Share", "0", nullptr, 0, 0, 0, 0, 10, 100, 619, 1238, 1369, 48},
                      MethodCase{"ShareBlue", nullptr, "ZAST", 0, 0, 0, 0, 10, 100, 619, 1238, 1369, 48}),
    [](const ::testing::TestParamInfo<MethodCase>& info) { return std::string(info.param.name); });

TEST_F(GrowthElementTest, RowsStatedPerHectareGiveStockingAndShares) {
  // S = 400/400 + 200/500 = 1.4; ZAKM round(1.4 / 2 x 10) = 7; ZAST 71 and 29.
  TDrevina* a = Smrk(50);
  TDrevina* b = PridejDrevinu(*etaz, "BK");
  b->SetTLOUSTKA(30);
  b->SetVYSKA(27);
  a->SetUlozenaZAS_TAB_HA(400);
  b->SetUlozenaZAS_TAB_HA(500);
  a->SetUlozenaDR_ZAS_HA(200);
  b->SetUlozenaDR_ZAS_HA(100);
  a->SetZPZADZAS("1");
  b->SetZPZADZAS("1");
  etaz->PrepocetEtaze();
  EXPECT_EQ(etaz->GetZAKM(), 7);
  EXPECT_EQ(a->GetZAST(), 71);
  EXPECT_EQ(b->GetZAST(), 29);
}

TEST_F(GrowthElementTest, MixedRowsByTheStoreysMethod) {
  // A: SM 30/28 by share 60; B: BK 30/27 per hectare 200 with table stock 400;
  // group area 1, ZAKM 10. growth_expected.py: B's share 45, A takes up 55 and
  // gets DR_ZAS_HA = DR_ZAS_CEL 340, POCET_KMENU 376, VYCETNI_ZAKLADNA 27.
  skupina.SetPlocha(1.0);
  etaz->SetZAKM(10);
  // Storey method 4 lets the rows keep different methods: A by share and B per hectare.
  etaz->SetM_Z_ZASOBY(4);
  TDrevina* a = Smrk(60);
  a->SetZPZADZAS("0");
  TDrevina* b = PridejDrevinu(*etaz, "BK");
  b->SetTLOUSTKA(30);
  b->SetVYSKA(27);
  b->SetZAST(40);
  b->SetUlozenaZAS_TAB_HA(400);
  b->SetUlozenaDR_ZAS_HA(200);
  b->SetZPZADZAS("1");
  etaz->PrepocetEtaze();
  EXPECT_EQ(b->GetZAST(), 45);
  EXPECT_EQ(a->GetZAST(), 55);
  EXPECT_EQ(a->GetDR_ZAS_HA(), 340);
  EXPECT_EQ(a->GetDR_ZAS_CEL(), 340);
  EXPECT_EQ(a->GetPOCET_KMENU(), 376);
  EXPECT_DOUBLE_EQ(a->GetVYCETNI_ZAKLADNA(), 27);
  // The storey stocking of 10 is kept and no message is shown.
  EXPECT_EQ(etaz->GetZAKM(), 10);
  EXPECT_TRUE(port.messages().empty());

  // Another storey method takes every row to it: 2 means per hectare, stored.
  etaz->SetM_Z_ZASOBY(2);
  a->SetZPZADZAS("0");
  etaz->PrepocetEtaze();
  EXPECT_EQ(a->GetZPZADZAS(), "1");
  EXPECT_EQ(b->GetZPZADZAS(), "1");
  // The shares still sum to 100 after both rows are moved to method 1.
  EXPECT_EQ(a->GetZAST() + b->GetZAST(), 100);
}

// A group of 0.0005 ha counts as having no area: the per-hectare 300 does not become a total, and
// the row is not marked edited.
TEST_F(GrowthElementTest, AGroupWithoutAreaIsNotRecomputed) {
  skupina.SetPlocha(0.0005);
  TDrevina* r = Smrk();
  r->SetZPZADZAS("1");
  r->SetUlozenaDR_ZAS_HA(300);
  etaz->PrepocetEtaze();
  EXPECT_EQ(r->GetDR_ZAS_CEL(), 0);
  EXPECT_FALSE(r->GetBylEditovan());
}

// Changing the group area through PSK_P_VORG reaches its storeys: 300 per hectare over the new 3
// ha gives 900.
TEST_F(GrowthElementTest, TheGroupRecomputesItsStoreys) {
  TDrevina* r = Smrk();
  r->SetZPZADZAS("1");
  r->SetUlozenaDR_ZAS_HA(300);
  etaz->VytvorVlastnosti();
  skupina.SetPSK_P_VORG(3.0);  // from 2 ha to 3 ha
  EXPECT_EQ(r->GetDR_ZAS_CEL(), 900);
  // The group's thinning area recomputes the one storey's thinning.
  etaz->SetTV_P(0.5);
  r->SetN_ProcentoTV(10);
  // Thinning per hectare is round(300 x 10 / 100) = 30. DR_TV of 30 shows that the storey's
  // thinning area became the group's 1.0, not the earlier 0.5.
  skupina.SetSkup_TV_P(1.0);
  EXPECT_EQ(r->GetN_ObjemHaTV(), 30);
  EXPECT_EQ(r->GetDR_TV(), 30);
}

// ---- area setters ----

TEST_F(GrowthElementTest, ThinningAreaRecomputesTheThinning) {
  TDrevina* r = Smrk();
  r->SetUlozenaDR_ZAS_HA(300);
  r->SetN_ProcentoTV(10);
  etaz->SetPropertyText("TV_P_VORG", "0.5");
  EXPECT_DOUBLE_EQ(etaz->GetTV_P(), 0.5);
  EXPECT_EQ(r->GetN_ObjemHaTV(), 30);  // round(300 x 10 / 100)
  EXPECT_EQ(r->GetDR_TV(), 15);        // round(30 x 0.5)
  EXPECT_TRUE(r->GetBylEditovan());
  // A blue thinning volume is kept and the others follow it.
  r->VytvorVlastnosti();
  NastavBarvuVlastnosti(r, "DR_TV", kBarvaModra);
  r->SetUlozenaDR_TV(40);
  etaz->SetTV_P_VORG(0.25);
  EXPECT_EQ(r->GetDR_TV(), 40);
  EXPECT_EQ(r->GetN_ObjemHaTV(), 160);  // round(40 / 0.25)
  EXPECT_EQ(r->GetN_ProcentoTV(), 53);  // round(160 / 300 x 100)
  // Deriving the other values from the blue volume also sets the stated thinning method to "3".
  EXPECT_EQ(r->GetZpZadTV(), "3");
}

TEST_F(GrowthElementTest, FellingAreaMovesTheFellingVolumes) {
  struct Case {
    const char* what;
    bool colours;
    bool blue;
    double before, after;
    int drTo;
  };
  // DR_TO 100 of DR_ZAS_CEL 600 in a 2 ha group.
  const std::vector<Case> cases = {
      {"no colours: nothing permits recomputation", false, false, 0.5, 1.0, 100},
      {"round(100 x 1.0 / 0.5)", true, false, 0.5, 1.0, 200},
      {"the whole group area: all the stock", true, false, 0.5, 2.0, 600},
      {"no felling area before", true, false, 0.0, 1.0, 0},
      {"blue", true, true, 0.5, 1.0, 100}};
  // Each case adds a storey "2" with its own SM row, so the cases share only the group. TO_P sets
  // the area before, and the TO_P_VORG text triggers the move.
  for (const Case& c : cases) {
    TEtaz* e = PridejEtaz(skupina, "2");
    TDrevina* r = PridejDrevinu(*e, "SM");
    r->SetUlozenaDR_ZAS_CEL(600);
    r->SetUlozenaDR_TO(100);
    if (c.colours) r->VytvorVlastnosti();
    if (c.blue) NastavBarvuVlastnosti(r, "DR_TO", kBarvaModra);
    e->SetTO_P(c.before);
    e->SetPropertyText("TO_P_VORG", std::to_string(c.after));
    EXPECT_DOUBLE_EQ(e->GetTO_P(), c.after) << c.what;
    EXPECT_EQ(r->GetDR_TO(), c.drTo) << c.what;
  }
}

// Afforestation kind "3" ties the afforestation area to the felling area: the rows' 0.24 + 0.16 =
// 0.4 scale with the felling area's change from 0.5 to 1.0.
TEST_F(GrowthElementTest, FellingAreaMovesTheAfforestationOfKindThree) {
  etaz->VytvorVlastnosti();
  etaz->SetTO_P(0.5);
  PridejZalesneni(*etaz, "BK", 0.24, 60);
  PridejZalesneni(*etaz, "DB", 0.16, 40);
  etaz->SetZAL_DRUH("3");
  etaz->SetTO_P_VORG(1.0);
  // Z = round2(1.0 x 0.4 / 0.5) = 0.8, shared 60 : 40.
  EXPECT_DOUBLE_EQ(etaz->GetZAL_P_VORG(), 0.8);
  EXPECT_DOUBLE_EQ(etaz->Zalesneni(0)->GetZAL_P(), 0.48);
  EXPECT_DOUBLE_EQ(etaz->Zalesneni(1)->GetZAL_P(), 0.32);
  // A blue afforestation area stays.
  NastavBarvuVlastnosti(etaz, "ZAL_P_VORG", kBarvaModra);
  // With ZAL_P_VORG blue, doubling the felling area again leaves the afforestation at 0.8.
  etaz->SetTO_P_VORG(2.0);
  EXPECT_DOUBLE_EQ(etaz->GetZAL_P(), 0.8);
}

TEST_F(GrowthElementTest, AfforestationAreas) {
  // Shares summing to 100: the greatest share takes up the rounding.
  TZalesneni* a = PridejZalesneni(*etaz, "BK", 0, 33);
  TZalesneni* b = PridejZalesneni(*etaz, "DB", 0, 33);
  TZalesneni* c = PridejZalesneni(*etaz, "LP", 0, 34);
  etaz->SetPropertyText("ZAL_P", "0.1");  // 0.03 each, the 34 row 0.03 + 0.01
  EXPECT_DOUBLE_EQ(a->GetZAL_P(), 0.03);
  EXPECT_DOUBLE_EQ(b->GetZAL_P(), 0.03);
  EXPECT_NEAR(c->GetZAL_P(), 0.04, 1e-12);
  EXPECT_TRUE(a->GetBylEditovan());
  // The set's PlochaZalesneni spreads 1 ha the same way: 0.33, 0.33 and 0.34.
  etaz->ZalesneniMN()->SetPropertyText("PlochaZalesneni", "1");
  EXPECT_DOUBLE_EQ(a->GetZAL_P(), 0.33);
  EXPECT_NEAR(c->GetZAL_P(), 0.34, 1e-12);
  etaz->SetPropertyText("ZAL_P_VORG", "0.5");
  EXPECT_DOUBLE_EQ(etaz->GetZAL_P_VORG(), 0.5);
  EXPECT_NEAR(etaz->GetZAL_P(), 0.5, 1e-12);
  // Shares below 100: each row its share of the area.
  a->SetZAL_DR_P(30);
  b->SetZAL_DR_P(20);
  c->SetZAL_DR_P(0);
  // The XML text takes a comma as the decimal mark, so "1,0" is 1.0 ha and 30 % gives 0.3.
  etaz->SetPropertyText("ZAL_P_xml", "1,0");
  EXPECT_DOUBLE_EQ(a->GetZAL_P(), 0.3);
  EXPECT_DOUBLE_EQ(b->GetZAL_P(), 0.2);
  EXPECT_DOUBLE_EQ(c->GetZAL_P(), 0.0);
  // TO_P_ZAL moves the afforestation area only when it equals TO_P.
  etaz->SetTO_P(0.6);
  // TO_P 0.6 differs from the afforestation's 1.0, so only TO_P changes.
  etaz->SetPropertyText("TO_P_ZAL", "0.8");
  EXPECT_DOUBLE_EQ(etaz->GetTO_P(), 0.8);
  EXPECT_DOUBLE_EQ(a->GetZAL_P(), 0.3);
  a->SetZAL_DR_P(60);
  b->SetZAL_DR_P(40);
  // The rows' 0.3 + 0.2 sum to 0.5, which equals the new TO_P. So TO_P_ZAL 0.4 reaches the
  // afforestation and is shared 60 : 40.
  etaz->SetTO_P(0.5);
  etaz->SetPropertyText("TO_P_ZAL", "0.4");
  EXPECT_DOUBLE_EQ(a->GetZAL_P(), 0.24);
  EXPECT_DOUBLE_EQ(b->GetZAL_P(), 0.16);
}

// ---- the storey's duties ----

TEST_F(GrowthElementTest, MinimumShareAndRegenerationDuties) {
  // A minimum share is required above age 80, once regeneration has begun at or before the
  // storey's age, or with a felling area as small as 0.005. Regeneration felling is required with
  // a felling area at age 40 but not at 85, and with reason "6" but not "7".
  struct Case {
    const char* what;
    int vek, pocObnovy;
    double toP;
    const char* toDuvod;
    bool mzd, dto;
  };
  const std::vector<Case> cases = {
      {"young, nothing planned", 40, 0, 0, "", false, false},
      {"felling area", 40, 0, 0.005, "", true, true},
      {"old", 81, 0, 0, "", true, false},
      {"age 80", 80, 0, 0, "", false, false},
      {"regeneration started", 60, 60, 0, "", true, false},
      {"regeneration ahead", 50, 60, 0, "", false, false},
      {"felling reason 6", 40, 0, 0, "6", false, true},
      {"felling reason 7", 40, 0, 0, "7", false, false},
      {"felling area but old", 85, 0, 0.5, "", true, false}};
  // MZDi 20 is the stored minimum share; MZD_xml shows it only while the duty holds and is empty
  // otherwise.
  etaz->SetMZDi(20);
  for (const Case& c : cases) {
    etaz->SetVEK(c.vek);
    etaz->SetPOC_OBNOVY(c.pocObnovy);
    etaz->SetTO_P(c.toP);
    etaz->SetTO_DUVOD(c.toDuvod);
    EXPECT_EQ(etaz->GetMusiBytMZD(), c.mzd) << c.what;
    EXPECT_EQ(etaz->GetMusiBytDTO(), c.dto) << c.what;
    EXPECT_EQ(etaz->GetPropertyText("MZD_xml"), c.mzd ? "20" : "") << c.what;
  }
  // An empty minimum share reads "0" while it must be stated.
  etaz->SetPropertyText("MZD_xml", "");
  EXPECT_EQ(etaz->GetMZD(), -1);
  EXPECT_EQ(etaz->GetMZD_xml(), "0");
  // A storey of age 0 without species rows: by the afforestation kind.
  etaz->SetVEK(0);
  etaz->SetTO_P(0);
  etaz->SetZAL_DRUH("4");
  EXPECT_TRUE(etaz->GetMusiBytMZD());
  etaz->SetZAL_DRUH("2");
  EXPECT_FALSE(etaz->GetMusiBytMZD());
}

TEST_F(GrowthElementTest, SoilImprovingSpeciesFromTheForestTypeTable) {
  // No code list: the built-in forest-type table, row 2 (1M: 15 %,
  // ,DB,DBZ,BR,HB,LP,JD,DBC,).
  skupina.SetLT("1M");
  // With HS 13 and forest type 1M, LP is in the species list and SM is not, so the soil-improving
  // afforestation share is LP's 30. The list of all soil-improving species comes only from the
  // code list, so it is empty.
  etaz->SetHS(13);
  TZalesneni* lp = PridejZalesneni(*etaz, "LP", 0.3, 30);
  TZalesneni* sm = PridejZalesneni(*etaz, "SM", 0.7, 70);
  EXPECT_EQ(etaz->GetMZDDleHS(), 15);
  EXPECT_TRUE(lp->GetZAL_DRjeMelioracni());
  EXPECT_FALSE(sm->GetZAL_DRjeMelioracni());
  EXPECT_EQ(etaz->GetMZDzeZales(), 30);
  EXPECT_EQ(etaz->GetVsechnyMZDr(), "");
}

// ---- management set ----

// The decision tables as a function: the main and supporting species' sets.
growth::ManagementSetLookup Tables(std::map<std::string, int> mainSets, std::map<std::string, int> supporting) {
  // The first argument is ignored, and support selects the supporting table. The maps are copied
  // into the lambda so it can outlive the caller's arguments.
  return [mainSets, supporting](std::string_view, std::string_view species, bool support, std::string& error) {
    const auto& table = support ? supporting : mainSets;
    auto it = table.find(std::string(species));
    // A species without a row sets the error text and votes for set 0.
    if (it == table.end()) {
      error = "no row for " + std::string(species);
      return 0;
    }
    return it->second;
  };
}

TEST(ManagementSet, TheTwoExamples) {
  const std::vector<std::string> keys = {"10"};
  const std::vector<growth::ManagementSetRow> two = {{"SM", 70}, {"BK", 30}};
  // SM's 70 % decides set 45. In the second call, with SM at only 40 %, the result is 41: the
  // supporting set of all three rows, not SM's main set 45.
  EXPECT_EQ(growth::HSdleZarvinNas(two, keys, Tables({{"SM", 45}, {"BK", 41}}, {})).hs, 45);
  const std::vector<growth::ManagementSetRow> three = {{"SM", 40}, {"BK", 30}, {"JD", 30}};
  EXPECT_EQ(growth::HSdleZarvinNas(three, keys,
                                   Tables({{"SM", 45}, {"BK", 41}, {"JD", 47}}, {{"SM", 41}, {"BK", 41}, {"JD", 41}}))
                .hs,
            41);
}

TEST(ManagementSet, SlotsGrowBeyondTwentyOne) {
  // 22 sets of 2 % each, then two rows of one more set: it lands in slot 23
  // and wins with 60 %.
  std::vector<growth::ManagementSetRow> rows;
  std::map<std::string, int> sets;
  for (int i = 0; i < 22; ++i) {
    // Keys D0 to D21 each get their own set 100 + i at 2 %, 44 % in all, against the 60 % of X1
    // and X2 together.
    const std::string key = std::string(1, 'D').append(std::to_string(i));
    rows.push_back({key, 2});
    sets[key] = 100 + i;
  }
  rows.push_back({"X1", 30});
  rows.push_back({"X2", 30});
  sets["X1"] = sets["X2"] = 999;
  EXPECT_EQ(growth::VoteForKey(rows, "10", Tables(sets, {})).hs, 999);
}

TEST(ManagementSet, ErrorsAndKeys) {
  const std::vector<growth::ManagementSetRow> rows = {{"SM", 100}};
  const growth::ManagementSetVote vote = growth::HSdleZarvinNas(rows, std::vector<std::string>{"10", "20"}, Tables({}, {}));
  // With no row for the only species, the vote gives set 0 and that error, here ending in a blank.
  EXPECT_EQ(vote.hs, 0);
  EXPECT_EQ(vote.error, "no row for SM ");
  const std::vector<std::string> categories = {"10", "32a"};
  const std::vector<std::string> statuses = {"6", "2"};
  // The keys run from the joined categories with both statuses, each single status and none, then
  // each category with each status, then each category alone. Without statuses only the category
  // forms remain, with duplicates kept.
  EXPECT_EQ(growth::ManagementSetKeys(categories, statuses),
            (std::vector<std::string>{"10/32a:6/2", "10/32a:6", "10/32a:2", "10/32a", "10:6", "10:2", "10",
                                      "10:6", "10:2", "32a:6", "32a:2", "10", "32a"}));
  EXPECT_EQ(growth::ManagementSetKeys(categories, {}), (std::vector<std::string>{"10/32a", "10/32a", "10", "10", "32a"}));
}

TEST_F(GrowthElementTest, ManagementSetThroughTheStorey) {
  // Without a holder the reading is 0 and shows nothing.
  EXPECT_EQ(etaz->GetHSdleZarvinNas(), 0);  // no holder: 0, nothing shown
  EXPECT_TRUE(port.messages().empty());
  // A stand of category 10 whose holder's tables give set 1 for SM on 1A.
  TPorost por;
  por.Kategorie1MN()->SetNovyPrvekVzdy("10");
  por.Kategorie1MN()->GetAktualniPrvek()->SetPropertyText("KATEGORIE", "10");
  por.PorostniSkupinaMN()->SetNovyPrvekVzdy("1");
  auto* g = por.PorostniSkupinaMN()->GetAktualniPrvek()->As<TPorostniSkupina>();
  g->SetLT("1A");
  auto* nemor = new TCiselNemor();
  nemor->SetName("CiselNemor");
  por.SetNextElement(nemor);
  nemor->Mnozina<TLesTypPhsMN>()->SetNovyPrvek("1");
  nemor->Mnozina<TLesTypPhsMN>()->GetAktualniPrvek()->As<TLesTypPhs>()->SlLesTyp[0] = "1A";
  nemor->Mnozina<TDrKtgPhsMN>()->SetNovyPrvek("a");
  auto* row = nemor->Mnozina<TDrKtgPhsMN>()->GetAktualniPrvek()->As<TDrKtgPhs>();
  row->CisRadku = 3;
  row->Ktg_ZvlSt = "10";
  row->ZkrDrev = "SM";
  nemor->Mnozina<THospSoubPhsMN>()->SetNovyPrvek("3");
  auto* matrix = nemor->Mnozina<THospSoubPhsMN>()->GetAktualniPrvek()->As<THospSoubPhs>();
  matrix->CisRad1 = 3;
  matrix->SlHospSoub[0] = "1";
  TEtaz* e = PridejEtaz(*g, "1");
  PridejDrevinu(*e, "SM")->SetZAST(70);
  TDrevina* ol = PridejDrevinu(*e, "OL");
  ol->SetZAST(30);
  EXPECT_EQ(e->GetHSdleZarvinNas(), 1);  // SM's 70 % against OL's error
  EXPECT_TRUE(port.messages().empty());
  // OL with the greater share: no set, the first key's error text.
  ol->SetZAST(80);
  const std::string error = "Pro drevinu \"OL\" a kategorii \"10\" jsem v Zarvin nenašel odpovídající řádek. ";
  // The error is shown once, prefixed by the storey's full designation and " : ".
  EXPECT_EQ(e->GetHSdleZarvinNas(), 0);
  ASSERT_EQ(port.messages().size(), 1u);
  EXPECT_EQ(port.messages()[0], e->CeleOznaceni() + " : " + error);
  // A stored error is replaced by the computed one, and the repeated reading shows no second
  // message.
  e->SetChybaHSDlePhs("ZAPIS CHYBU");
  EXPECT_EQ(e->GetHSdleZarvinNas(), 0);
  EXPECT_EQ(e->GetChybaHSDlePhs(), error);
  EXPECT_EQ(port.messages().size(), 1u);
}

// ---- the bark switch ----

class ThrowingPort : public ScriptedPort {
 public:
  // Records each message like the scripted port and then throws, so a computation stops at its
  // first message.
  void message(const std::string& text) override {
    ScriptedPort::message(text);
    throw std::runtime_error("stop");
  }
};

TEST_F(GrowthElementTest, TheBarkSwitchIsRestoredWhenAComputationThrows) {
  ThrowingPort throwing;
  ScopedUi scopedThrowing{throwing};
  TDrevina* r = Smrk();
  r->SetZPZADZAS("9");
  // The switch is checked in both states: when on it stays on after each throw, and when off it
  // stays off.
  SetObjemyBezKury(true);
  EXPECT_THROW(r->GetKontrolniDR_ZAS_HA(), std::runtime_error);
  EXPECT_TRUE(ObjemyBezKury());
  // A mixed storey with a zero stock sum reports its row and throws.
  etaz->SetM_Z_ZASOBY(4);
  etaz->SetETAZ_PP(0);
  r->SetZPZADZAS("0");
  TDrevina* b = PridejDrevinu(*etaz, "BK");
  b->SetZPZADZAS("1");
  EXPECT_THROW(etaz->PrepocetEtaze(), std::runtime_error);
  EXPECT_TRUE(ObjemyBezKury());
  // The two recorded messages are the one for method "9" and the one for the zero stock sum.
  EXPECT_EQ(throwing.messages().size(), 2u);
  SetObjemyBezKury(false);
  r->SetZPZADZAS("9");
  EXPECT_THROW(r->GetKontrolniDR_ZAS_CEL(), std::runtime_error);
  EXPECT_FALSE(ObjemyBezKury());
}

}  // namespace
}  // namespace lestra::forest
