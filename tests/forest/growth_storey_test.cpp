// Recomputation of a storey on plain values: stocks by method, stocking and
// shares, thinning, regeneration felling and the area changes. Expected
// numbers come from growth_expected.py beside this file or are worked in the
// comments.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "forest/growth/storey_recompute.h"
#include "platform/scripted_port.h"

namespace lestra::forest::growth {
namespace {

using platform::ScopedUi;
using platform::ScriptedPort;
using Z = TZpZadZas;

// Spruce D 30, H 28 (HMOT 0.94) and beech D 30, H 27 (HMOT 0.9).
SpeciesRowValues spruce(Z method, int zasTabHa) {
  SpeciesRowValues r;
  r.celeOznaceni = "Odd: 1 Drev: SM ";
  r.group = SpeciesGroup::SM;
  r.diameter = 30;
  r.height = 28;
  // hmot multiplies the stem count in the DleKmenu row: 0.94 × 500 = 470.
  r.hmot = 0.94;
  r.zasTabHa = zasTabHa;
  r.method = method;
  return r;
}

// Only the label, group, height and hmot differ from the spruce row, so diameter 30 is shared.
SpeciesRowValues beech(Z method, int zasTabHa) {
  SpeciesRowValues r = spruce(method, zasTabHa);
  r.celeOznaceni = "Odd: 1 Drev: BK ";
  r.group = SpeciesGroup::BK;
  r.height = 27;
  r.hmot = 0.9;
  return r;
}

TEST(StoreyRecompute, RowsStatedPerHectareGiveStockingAndShares) {
  StoreyValues s;
  s.groupArea = 2;
  s.etazPP = 2;
  s.zakm = 9;
  s.rows = {spruce(Z::dleVsHA, 400), beech(Z::dleVsHA, 500)};
  s.rows[0].drZasHa = 200;
  s.rows[1].drZasHa = 100;
  s.rows[0].nProcentoTV = 10;
  ASSERT_TRUE(PrepocetEtaze(s));
  // growth_expected.py: S = 400/400 + 200/500 = 1.4
  EXPECT_EQ(s.zakm, 7);
  EXPECT_EQ(s.rows[0].zast, 71);
  EXPECT_EQ(s.rows[1].zast, 29);
  EXPECT_EQ(s.rows[0].drZasCel, 400);
  EXPECT_EQ(s.rows[1].drZasCel, 200);
  EXPECT_EQ(s.rows[0].pocetKmenu, 442);
  EXPECT_EQ(s.rows[1].pocetKmenu, 212);
  // Spruce basal area scales the table value 48.389 by stock over table stock: 48.389 × 200 / 400
  // = 24.2 → 24.
  EXPECT_EQ(s.rows[0].vycetniZakladna, 24);
  EXPECT_EQ(s.rows[1].vycetniZakladna, 7);
  // Step 6: thinning from the percentage (round(200 x 10 / 100) = 20, no area).
  EXPECT_EQ(s.rows[0].nObjemHaTV, 20);
  EXPECT_EQ(s.rows[0].drTv, 0);
  // Both rows count as edited because recomputation wrote new values into each.
  EXPECT_TRUE(s.rows[0].edited);
  EXPECT_TRUE(s.rows[1].edited);
}

// Each row takes its stock from a different input: the total (dleVsCel), the stem count
// (DleKmenu), the basal area (DleKrZak), or the per-hectare value with no table stock (dleNevim).
TEST(StoreyRecompute, EveryMethodGivesTheOtherValues) {
  StoreyValues s;
  s.groupArea = 2;
  s.etazPP = 2;
  s.zakm = 10;
  s.rows = {spruce(Z::dleVsCel, 400), spruce(Z::DleKmenu, 400), spruce(Z::DleKrZak, 619),
            spruce(Z::dleNevim, 0)};
  s.rows[0].drZasCel = 501;          // DR_ZAS_HA round(250.5) = 250
  s.rows[1].pocetKmenu = 500;        // DR_ZAS_CEL round(0.94 x 500) = 470, per hectare 235
  s.rows[2].vycetniZakladna = 24;    // 24 / 48.389349887441355 x 619 = 307.0 per hectare
  s.rows[3].drZasHa = 100;           // DR_ZAS_CEL 200; no table stock: basal area 0
  s.rows[3].vycetniZakladna = 5;
  // The row without table stock enters S through its share times the area, 25 / 100 × 2, which is
  // the last term of the sum below.
  for (auto& r : s.rows) r.zast = 25;
  ASSERT_TRUE(PrepocetEtaze(s));
  EXPECT_EQ(s.rows[0].drZasHa, 250);
  EXPECT_EQ(s.rows[0].pocetKmenu, 554);  // 501 / 0.9040030554890618 = 554.2
  EXPECT_EQ(s.rows[0].vycetniZakladna, 30);  // 48.389 x 250 / 400 = 30.24
  EXPECT_EQ(s.rows[1].drZasCel, 470);
  EXPECT_EQ(s.rows[1].drZasHa, 235);
  EXPECT_EQ(s.rows[1].pocetKmenu, 500);
  EXPECT_EQ(s.rows[2].drZasHa, 307);
  EXPECT_EQ(s.rows[2].drZasCel, 614);
  EXPECT_EQ(s.rows[2].vycetniZakladna, 24);
  EXPECT_EQ(s.rows[3].drZasCel, 200);
  EXPECT_EQ(s.rows[3].vycetniZakladna, 0);
  // S = 501/400 + 470/400 + 614/619 + 2 x 25/100 = 3.9194; ZAKM round(19.597) = 20
  EXPECT_EQ(s.zakm, 20);
  // After rounding, the recomputed shares must add up to exactly 100.
  int sum = 0;
  for (const auto& r : s.rows) sum += r.zast;
  EXPECT_EQ(sum, 100);
}

// With storey method 4 the share row is valued first (0.6 × 619 = 371.4 → 371). The stated row
// then gets its part of the sum, 0.5 / (371 / 619 + 0.5) = 45 %. The share row takes the remaining
// 55 %: 0.55 × 619 = 340.45 → 340.
TEST(StoreyRecompute, MixedRowsWithMethodFourShareTheRest) {
  StoreyValues s;
  s.groupArea = 1;
  s.etazPP = 1;
  s.zakm = 10;
  s.mZZasoby = 4;
  s.rows = {spruce(Z::dleZast, 619), beech(Z::dleVsHA, 400)};
  s.rows[0].zast = 60;
  s.rows[1].zast = 40;
  s.rows[1].drZasHa = 200;
  ScriptedPort port;
  ScopedUi scoped(port);
  ASSERT_TRUE(PrepocetEtaze(s));
  // growth_expected.py: A first 371; B ZAST 45; A takes up the rest: 55 and 340
  EXPECT_EQ(s.rows[1].zast, 45);
  EXPECT_EQ(s.rows[1].drZasCel, 200);
  EXPECT_EQ(s.rows[0].zast, 55);
  EXPECT_EQ(s.rows[0].drZasHa, 340);
  EXPECT_EQ(s.rows[0].drZasCel, 340);
  EXPECT_EQ(s.rows[0].pocetKmenu, 376);
  // Basal area 48.389 × 340 / 619 = 26.6 → 27.
  EXPECT_EQ(s.rows[0].vycetniZakladna, 27);
  EXPECT_EQ(s.zakm, 10);  // stocking stays
  // The table stocks are non-zero here, so none of the warnings of the next test appear.
  EXPECT_TRUE(port.messages().empty());
}

// All table stocks are 0, so each of the two beech rows with a stated method gets its own warning,
// in row order. The double space comes from the label's trailing space.
TEST(StoreyRecompute, MixedRowsWithoutStockReportEachRow) {
  StoreyValues s;
  s.groupArea = 1;
  s.etazPP = 0;
  s.mZZasoby = 4;
  s.rows = {spruce(Z::dleZast, 0), beech(Z::dleVsHA, 0), beech(Z::DleKmenu, 0)};
  s.rows[0].zast = 100;
  s.rows[1].zast = 30;
  s.rows[2].zast = 10;
  ScriptedPort port;
  ScopedUi scoped(port);
  ASSERT_TRUE(PrepocetEtaze(s));
  EXPECT_EQ(port.messages(),
            (std::vector<std::string>{
                "V etáži Odd: 1 Drev: BK  je zpusob zjištění zasob různý od 0, ale SumaZasoby =0",
                "V etáži Odd: 1 Drev: BK  je zpusob zjištění zasob různý od 0, ale SumaZasoby =0"}));
  EXPECT_EQ(s.rows[0].zast, 60);  // the share row takes up 100 - 140
  // The stated row keeps its own share of 30.
  EXPECT_EQ(s.rows[1].zast, 30);
}

// Storey methods 1, 2, 3, 5 and 6 overwrite the method of both rows, share row included: 1 gives
// dleVsCel, 2 and 6 give dleVsHA, 3 gives DleKrZak and 5 gives DleKmenu.
TEST(StoreyRecompute, MixedRowsTakeTheStoreyMethodUnlessItIsFour) {
  struct Case {
    int mZZasoby;
    Z expected;
  };
  const std::vector<Case> cases = {{1, Z::dleVsCel}, {2, Z::dleVsHA}, {6, Z::dleVsHA},
                                   {3, Z::DleKrZak}, {5, Z::DleKmenu}};
  for (const auto& c : cases) {
    StoreyValues s;
    s.groupArea = 1;
    s.mZZasoby = c.mZZasoby;
    s.rows = {spruce(Z::dleZast, 619), beech(Z::dleVsHA, 400)};
    ASSERT_TRUE(PrepocetEtaze(s));
    EXPECT_EQ(s.rows[0].method, c.expected) << c.mZZasoby;
    EXPECT_EQ(s.rows[1].method, c.expected) << c.mZZasoby;
  }
  StoreyValues s;  // an unknown storey method changes no row
  s.groupArea = 1;
  s.mZZasoby = 0;
  s.rows = {spruce(Z::dleZast, 619), beech(Z::dleVsHA, 400)};
  ASSERT_TRUE(PrepocetEtaze(s));
  EXPECT_EQ(s.rows[0].method, Z::dleZast);
  EXPECT_EQ(s.rows[1].method, Z::dleVsHA);
}

// With a group area below 0.001, zero, negative or NaN, PrepocetEtaze returns false and leaves the
// row's total at 0 and the row unedited.
TEST(StoreyRecompute, AGroupWithoutAreaIsNotRecomputed) {
  for (double area : {0.0009, 0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    StoreyValues s;
    s.groupArea = area;
    s.zakm = 9;
    s.rows = {spruce(Z::dleVsHA, 400)};
    s.rows[0].drZasHa = 200;
    s.rows[0].drTo = 5;
    s.toP = 1;
    EXPECT_FALSE(PrepocetEtaze(s)) << area;
    EXPECT_EQ(s.rows[0].drZasCel, 0);
    EXPECT_FALSE(s.rows[0].edited);
    PrepocetTezby(s);  // cannot share the felling either
    EXPECT_EQ(s.rows[0].drTo, 5);
  }
}

// The blue flag picks the source among percentage, per-hectare volume and total. With all three
// blue the total wins, and with none the percentage is used. Per hectare = percentage × stock /
// 100 and total = per hectare × tvP; from a total the per-hectare volume is total / tvP.
TEST(StoreyRecompute, ThinningByTheBlueValue) {
  struct Case {
    bool procBlue, haBlue, celBlue;
    int drZasHa, nProcento, nObjemHa, drTv;
    double tvP;
    TZpZadTV method;
    int procento, objemHa, tv;
    bool edited;
  };
  // The second case derives the same numbers that are already stored, so edited stays false. With
  // tvP 0.001 the total 90 stays while per hectare and percentage come out 0. A zero stock gives
  // percentage 0 rather than a division by zero.
  const std::vector<Case> cases = {
      {false, false, false, 250, 12, 0, 0, 1.5, TZpZadTV::TVDleProc, 12, 30, 45, true},
      {true, false, false, 250, 12, 30, 45, 1.5, TZpZadTV::TVDleProc, 12, 30, 45, false},
      {false, true, false, 250, 0, 40, 0, 1.5, TZpZadTV::TVDleHA, 16, 40, 60, true},
      {false, false, true, 250, 0, 0, 90, 1.5, TZpZadTV::TVDleCEL, 24, 60, 90, true},
      {true, true, true, 250, 0, 0, 90, 1.5, TZpZadTV::TVDleCEL, 24, 60, 90, true},
      {false, false, true, 250, 7, 7, 90, 0.001, TZpZadTV::TVDleCEL, 0, 0, 90, true},
      {false, true, false, 0, 7, 40, 0, 1.0, TZpZadTV::TVDleHA, 0, 40, 40, true},
      {false, false, false, 25, 10, 0, 0, 1.0, TZpZadTV::TVDleProc, 10, 2, 2, true},  // 2.5 ties to 2
  };
  for (const auto& c : cases) {
    SpeciesRowValues r;
    r.nProcentoTVBlue = c.procBlue;
    r.nObjemHaTVBlue = c.haBlue;
    r.drTvBlue = c.celBlue;
    r.drZasHa = c.drZasHa;
    r.nProcentoTV = c.nProcento;
    r.nObjemHaTV = c.nObjemHa;
    r.drTv = c.drTv;
    // PrepocetProbirky works on a single row and the thinning area, without a storey.
    PrepocetProbirky(r, c.tvP);
    EXPECT_EQ(r.zpZadTVT, c.method) << c.drTv;
    EXPECT_EQ(r.nProcentoTV, c.procento) << c.drTv;
    EXPECT_EQ(r.nObjemHaTV, c.objemHa) << c.drTv;
    EXPECT_EQ(r.drTv, c.tv) << c.drTv;
    EXPECT_EQ(r.edited, c.edited) << c.drTv;
  }
}

// Each row's felling is round(toP × drZasCel / groupArea). Blue rows keep their value. Rows with
// drToRecompute false also keep it, unless the trimmed zpZadTO is "1" or "3", which is why row 3
// with " 1" is recomputed.
TEST(StoreyRecompute, FellingVolumesFollowTheFellingArea) {
  auto storey = [](double toP, const char* zpusob) {
    StoreyValues s;
    s.groupArea = 2;
    s.toP = toP;
    s.toZpusob = zpusob;
    for (int i = 0; i < 4; ++i) {
      SpeciesRowValues r;
      r.drZasCel = 400;
      r.drTo = 7;
      s.rows.push_back(r);
    }
    s.rows[1].drToBlue = true;
    s.rows[1].drToRecompute = false;
    s.rows[2].drToRecompute = false;  // e.g. the initial colour
    s.rows[3].drToRecompute = false;
    s.rows[3].zpZadTO = " 1";
    return s;
  };
  StoreyValues s = storey(0.5, "");
  PrepocetTezby(s);  // round(0.5 x 400 / 2) = 100
  EXPECT_EQ(s.rows[0].drTo, 100);
  EXPECT_EQ(s.rows[1].drTo, 7);  // blue
  EXPECT_EQ(s.rows[2].drTo, 7);  // neither recomputable nor stated "1" or "3"
  EXPECT_EQ(s.rows[3].drTo, 100);
  EXPECT_TRUE(s.rows[0].edited);
  EXPECT_FALSE(s.rows[1].edited);

  s = storey(2.004, "0");  // the whole group at two decimals: the whole stock first
  PrepocetTezby(s);
  EXPECT_EQ(s.rows[0].drTo, 401);  // then round(2.004 x 400 / 2) = 400.8
  // Row 2 is not recomputable, so it keeps the whole stock of 400 written first, while row 0 is
  // then recomputed to 401.
  EXPECT_EQ(s.rows[2].drTo, 400);
  EXPECT_EQ(s.rows[1].drTo, 7);

  s = storey(0.004, "");  // too small to share
  PrepocetTezby(s);
  EXPECT_EQ(s.rows[0].drTo, 7);
  // toZpusob codes 4, 5 and 6, even with a leading space, leave the felling value as it was.
  for (const char* method : {"4", "5", " 6"}) {
    s = storey(0.5, method);
    PrepocetTezby(s);
    EXPECT_EQ(s.rows[0].drTo, 7) << method;
  }
}

// The setters scale row volumes to the new area. The thinning total becomes nObjemHaTV × new area
// (30 × 1.5 = 45). Felling becomes drTo × new / old area, and a non-recomputable row keeps its
// felling.
TEST(StoreyRecompute, AreaSettersOfThinningAndFelling) {
  StoreyValues s;
  s.groupArea = 2;
  s.tvP = 1;
  s.toP = 1;
  for (int i = 0; i < 2; ++i) {
    SpeciesRowValues r;
    r.drZasHa = 250;
    r.drZasCel = 500;
    r.nProcentoTV = 12;
    r.nObjemHaTV = 30;
    r.drTv = 30;
    r.drTo = 200;
    s.rows.push_back(r);
  }
  s.rows[1].drToRecompute = false;
  SetTV_P_VORG(s, 1);  // unchanged: nothing
  EXPECT_FALSE(s.rows[0].edited);
  SetTV_P_VORG(s, 1.5);
  EXPECT_EQ(s.tvP, 1.5);
  EXPECT_EQ(s.rows[0].drTv, 45);
  EXPECT_TRUE(s.rows[1].edited);

  SetTO_P_VORG(s, 0.5);  // round(200 x 0.5 / 1)
  EXPECT_EQ(s.toP, 0.5);
  EXPECT_EQ(s.rows[0].drTo, 100);
  EXPECT_EQ(s.rows[1].drTo, 200);
  SetTO_P_VORG(s, 2.0004);  // the group area at three decimals: the whole stock
  EXPECT_EQ(s.rows[0].drTo, 500);
  // An old area of 0.001 counts as no felling area, so scaling from it gives 0 instead of 200 × 1
  // / 0.001.
  s.toP = 0.001;
  SetTO_P_VORG(s, 1);  // from no felling area
  EXPECT_EQ(s.rows[0].drTo, 0);

  // In these cases the result is third × first / second at two decimals, e.g. 0.5 × 0.8 / 1.0 =
  // 0.4. A second argument of 0.004 returns the third unchanged, and a first of 0.004 comes back
  // as it is.
  EXPECT_DOUBLE_EQ(AfforestationAreaForFellingArea(0.8, 1.0, 0.5), 0.4);
  EXPECT_DOUBLE_EQ(AfforestationAreaForFellingArea(0.8, 0.004, 0.5), 0.5);
  EXPECT_DOUBLE_EQ(AfforestationAreaForFellingArea(0.004, 1.0, 0.5), 0.004);
  EXPECT_DOUBLE_EQ(AfforestationAreaForFellingArea(0.7, 0.3, 0.2), 0.47);  // 0.4666…
}

// SetPlochaZalesneni rounds the area to two decimals (1.237 → 1.24) and gives each row its share
// in hundredths, rounded. Any leftover hundredth goes to the first row with the greatest share, so
// the parts add up to the rounded area.
TEST(StoreyRecompute, AfforestationAreaSharedByPercentages) {
  struct Case {
    std::vector<int> shares;
    double x;
    std::vector<double> areas;
  };
  const std::vector<Case> plocha = {
      {{60, 40}, 1.237, {0.74, 0.5}},          // 1.24 x 60 = 74.4, x 40 = 49.6
      {{33, 33, 33}, 1, {0.34, 0.33, 0.33}},   // the first greatest share takes 0.01
      {{20, 50, 30}, 1, {0.2, 0.5, 0.3}},
      {{50, 50}, 0.125, {0.06, 0.06}},         // 12.5 hundredths tie to 12
  };
  for (const auto& c : plocha) {
    std::vector<AfforestationRowValues> rows;
    // Each row starts at area 9.0 and unedited, so edited being true below shows that every row
    // was rewritten.
    for (int p : c.shares) rows.push_back({p, 9.0, false});
    SetPlochaZalesneni(rows, c.x);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_NEAR(rows[i].zalP, c.areas[i], 1e-9) << c.x << " " << i;
      EXPECT_TRUE(rows[i].edited);
    }
  }
  std::vector<AfforestationRowValues> none;
  // An empty vector is accepted and left as it is.
  SetPlochaZalesneni(none, 1);  // an empty set: nothing

  std::vector<AfforestationRowValues> part = {{30, 0.6, false}, {20, 0.1, false}};
  DistributeAfforestationArea(part, 2);  // shares below 100: round(2 x 30) / 100, round(2 x 20) / 100
  EXPECT_DOUBLE_EQ(part[0].zalP, 0.6);
  EXPECT_FALSE(part[0].edited);  // the same at three decimals
  EXPECT_DOUBLE_EQ(part[1].zalP, 0.4);
  EXPECT_TRUE(part[1].edited);
  // With shares summing to 100, each row gets round(area × share) / 100, so the third row gets
  // 0.34 of 1.
  std::vector<AfforestationRowValues> whole = {{33, 0, false}, {33, 0, false}, {34, 0, false}};
  DistributeAfforestationArea(whole, 1);
  EXPECT_DOUBLE_EQ(whole[2].zalP, 0.34);
  for (const std::vector<int>& shares : {std::vector<int>{0, 0}, std::vector<int>{80, 40}}) {
    std::vector<AfforestationRowValues> rows;
    for (int p : shares) rows.push_back({p, 0.7, false});
    DistributeAfforestationArea(rows, 1);  // no shares, or more than 100: nothing
    EXPECT_DOUBLE_EQ(rows[0].zalP, 0.7);
    EXPECT_FALSE(rows[0].edited);
  }
}

}  // namespace
}  // namespace lestra::forest::growth
