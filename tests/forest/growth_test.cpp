// Species groups, mean-tree volume, the yield model, site classes and growth
// curves. Expected numbers come from growth_expected.py beside this file.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "forest/growth/rounding.h"
#include "forest/growth/site_class.h"
#include "forest/growth/species_groups.h"
#include "forest/growth/yield_model.h"
#include "platform/home.h"
#include "platform/temp_dir.h"

namespace lestra::forest::growth {
namespace {

using G = SpeciesGroup;

// Infinities and a quiet NaN are fed to nearly every function below, to check that non-finite
// input ends in 0 rather than in a non-finite result or an out-of-range int.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The tolerance is relative to the expected value but never below an absolute 1e-9. An expected
// 1437.56 allows about 1.4e-6, and an expected 0.0 (as in the OL and TP rows with V2 = 0) allows
// 1e-9.
void expectClose(double expected, double actual, const std::string& what) {
  EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::fabs(expected))) << what;
}

// ---- species groups ----

// Rounding agrees with nearbyint (ties to even) wherever the result is an
// int, and gives 0 for everything else.
TEST(Rounding, RoundToIntTiesToEvenAndZeroOutsideInt) {
  // The cases sit at the int edges. 2147483647.4 rounds to INT_MAX, but 2147483647.5 rounds to
  // 2147483648, which is outside int, so it gives 0. -2147483648.5 ties to the even INT_MIN and is
  // kept, while -2147483649 falls outside and gives 0.
  const struct {
    double x;
    int expected;
  } cases[] = {
      {0.5, 0},          {1.5, 2},          {2.5, 2},           {-0.5, 0},       {-1.5, -2},
      {-2.5, -2},        {12.5, 12},        {27.5, 28},         {-7.3, -7},      {1e-300, 0},
      {0.49999999999999994, 0},             {2147483647.0, 2147483647},          {2147483647.4, 2147483647},
      {2147483647.5, 0}, {-2147483648.0, std::numeric_limits<int>::min()},
      {-2147483648.5, std::numeric_limits<int>::min()},                      {-2147483649.0, 0},
      {0x1p51, 0},       {-0x1p60, 0},      {kInf, 0},          {-kInf, 0},      {kNaN, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(roundToInt(c.x), c.expected) << c.x;
  // Every quarter between -40 and 40 as nearbyint rounds it.
  for (int q = -160; q <= 160; ++q)
    EXPECT_EQ(roundToInt(q / 4.0), static_cast<int>(std::nearbyint(q / 4.0))) << q / 4.0;
  // round2 gives nearbyint's hundredths, the sign of a zero included.
  for (int m = -3000; m <= 3000; ++m) {
    // The expected value is built with the same floating steps as a hundredths rounding. For x =
    // -0.004 it is nearbyint(-0.4) / 100 = -0.0, so round2 must keep the negative zero and not
    // return +0.0.
    const double x = m / 1000.0, expected = std::nearbyint(100.0 * x) / 100.0;
    EXPECT_EQ(round2(x), expected) << x;
    EXPECT_EQ(std::signbit(round2(x)), std::signbit(expected)) << x;
  }
  // 100 * 1e307 overflows to infinity, so round2 gives 0 here. 2^50 * 100 is still exact, so 2^50
  // comes back unchanged.
  EXPECT_EQ(round2(1e307), 0.0);
  EXPECT_EQ(round2(0x1p50), 0x1p50);
}

TEST(SpeciesGroups, EveryListedAbbreviationHasItsGroupAndCoarseGroup) {
  struct Case {
    const char* abbreviations;
    G group;
  };
  // Each line maps a space-separated list of abbreviations to the group that speciesGroup must
  // return. isConifer is expected true exactly for the SM, BO, MD, JD and DG groups.
  const std::vector<Case> cases = {
      {"SM SMP SMC SMS SMO SME SMX JX SOU SOJ", G::SM},
      {"BO BOC BKS VJ LMB BOP BOX BL", G::BO},
      {"MD MDX", G::MD},
      {"JD JDO JDJ JDK JDV JDX", G::JD},
      {"DB DBS DBZ DBC DBP DBB DBX CER JL JLH JLV OR ORC PL SOL", G::DB},
      {"BK JV KL BB JVJ JVX TR STR HR JB LTX LP LPV LPS KS KJ", G::BK},
      {"JS JSA JSU", G::JS},
      {"BR BRP JR BRK MK", G::BR},
      {"OL OLS OLZ", G::OL},
      {"OS TP TPC TPX TPS JIV VR PJ LMX", G::TP},
      {"HB", G::HB},
      {"AK", G::AK},
      {"DG", G::DG},
      {"KOS TS JAL KR", G::KR},
  };
  // The coarse grouping does not follow the species groups everywhere. SOU and SOJ are in the SM
  // group and SOL is in the DB group, yet all three go to XXX together with the KR group and the
  // unknown QQ. DG joins the coarse SM group and HB joins the coarse BK group.
  const std::vector<std::pair<const char*, const char*>> coarse = {
      {"SM SMP SMC SMS SMO SME SMX JD JDO JDJ JDK JDV JDX DG JX", "SM"},
      {"BO BOC BKS VJ LMB BOP BOX BL MD MDX", "BO"},
      {"BK HB JV KL BB JVJ JVX JS JSA JSU AK BR BRP JR BRK MK TR STR HR JB LTX LP LPV LPS OL "
       "OLS OLZ OS TP TPC TPX TPS JIV VR KS KJ PJ LMX",
       "BK"},
      {"DB DBS DBZ DBC DBP DBB DBX CER JL JLH JLV OR ORC PL", "DB"},
      {"KOS TS JAL KR SOU SOL SOJ QQ", "XXX"},
  };
  int count = 0;
  for (const auto& c : cases) {
    std::istringstream words(c.abbreviations);
    for (std::string a; words >> a; ++count) {
      EXPECT_EQ(speciesGroup(a), c.group) << a;
      const bool conifer = c.group == G::SM || c.group == G::BO || c.group == G::MD ||
                           c.group == G::JD || c.group == G::DG;
      EXPECT_EQ(isConifer(a), conifer) << a;
    }
  }
  // The lists hold 84 words in total, so this count catches a word dropped from any list.
  EXPECT_EQ(count, 84);
  for (const auto& [list, text] : coarse) {
    std::istringstream words(list);
    for (std::string a; words >> a;) EXPECT_EQ(coarseGroupText(coarseGroup(a)), text) << a;
  }
}

TEST(SpeciesGroups, AbbreviationsArePaddedOrCutToThreeElseXXX) {
  struct Case {
    const char* abbreviation;
    int group;
    const char* groupText;
  };
  // Abbreviations are padded with spaces or cut to three characters before lookup. "SMPX" becomes
  // "SMP" and so SM, and "DBZ1" becomes "DBZ" and so group 4, DB. A leading blank gives " SM",
  // which is not listed, so it falls to 14 and XXX, as do "S", "" and "XY".
  const std::vector<Case> cases = {
      {"SM", 0, "SM"},  {"SM ", 0, "SM"},  {"SMPX", 0, "SM"},  {"DBZ1", 4, "DB"},
      {"HB", 10, "HB"}, {"DG", 12, "DG"},  {"KR", 13, "KR"},   {"S", 14, "XXX"},
      {"", 14, "XXX"},  {"XY", 14, "XXX"}, {" SM", 14, "XXX"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(speciesGroupNumber(c.abbreviation), c.group) << c.abbreviation;
    EXPECT_EQ(speciesGroupText(speciesGroup(c.abbreviation)), c.groupText) << c.abbreviation;
  }
  // The normalized form is always exactly three characters; an empty abbreviation becomes three
  // spaces.
  EXPECT_EQ(normalizedAbbreviation("SM"), "SM ");
  EXPECT_EQ(normalizedAbbreviation("SMPX"), "SMP");
  EXPECT_EQ(normalizedAbbreviation(""), "   ");
}

TEST(SpeciesGroups, ThinningTablePositionsAndClasses) {
  // This is the thinning-table order; each word's position is its 1-based index in this string.
  const char* order =
      "SM SMP SMC SMS SMO SME SMX JD JDO JDJ JDK JDV JDX DG BO BOC BKS VJ LMB BOP BOX KOS BL MD "
      "MDX TS JAL JX DB DBS DBZ DBC DBP DBB DBX CER BK HB JV KL BB JVJ JVX JS JSA JSU JL JLH JLV "
      "AK BR BRP JR BRK MK OR ORC PL TR STR HR JB LTX LP LPV LPS OL OLS OLZ OS TP TPC TPX TPS JIV "
      "VR KS KJ PJ LMX KR SOU";
  std::istringstream words(order);
  int position = 0;
  for (std::string a; words >> a;) {
    const ThinningEntry e = thinningEntry(a);
    EXPECT_EQ(e.position, ++position) << a;
    EXPECT_TRUE(e.found) << a;
    // Only JX and KJ carry their own class. Every listed abbreviation's thinning class equals its
    // species group.
    EXPECT_EQ(e.ownClass, a == "JX" || a == "KJ") << a;
    EXPECT_EQ(e.thinningClass, speciesGroup(a)) << a;
  }
  // 82 listed entries. Anything missing gets position 83, one past the end, with found false.
  EXPECT_EQ(position, 82);
  // SOL and SOJ do have species groups but are absent from the thinning order, so they get the
  // same fallback as unknown text.
  for (const char* missing : {"SOL", "SOJ", "XY", ""}) {
    EXPECT_EQ(thinningEntry(missing).position, 83) << missing;
    EXPECT_FALSE(thinningEntry(missing).found) << missing;
  }
}

// Worked values: SM gives 1000 * 0.90909 = 909.09, so 909, and 1000 / 0.90909 = 1100.001, so 1100.
// BK gives 869.56, so 870, and 1150.007, so 1150. KR and XXX take the 0.86956 factor: 870 *
// 0.86956 = 756.52, so 757, and 870 / 0.86956 = 1000.5, so 1001. NaN, and results too large for an
// int, give 0.
TEST(SpeciesGroups, BarkFactorsByConiferFlag) {
  struct Case {
    G group;
    double value;
    int withoutBark, withBark;
  };
  // round(v * f) and round(v / f), f = 0.90909 (conifers) or 0.86956
  const std::vector<Case> cases = {
      {G::SM, 1000, 909, 1100}, {G::DG, 909, 826, 1000}, {G::BK, 1000, 870, 1150},
      {G::KR, 870, 757, 1001},  {G::XXX, 11, 10, 13},    {G::MD, 55, 50, 61},
      {G::SM, kNaN, 0, 0},      {G::BK, 1e300, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(volumeWithoutBark(c.group, c.value), c.withoutBark) << c.value;
    EXPECT_EQ(volumeWithBark(c.group, c.value), c.withBark) << c.value;
  }
}

// ---- mean-tree volume ----

TEST(MeanTreeVolume, HMOTByCoefficientRow) {
  // For the same dimensions, codes 45, 61 and 71 give the same volume, 50 and 80 do too, and 19
  // and -1 agree with each other but differ from code 64. A diameter or height of 6.9 gives 0.0,
  // while 7 by 7 already gives 0.02.
  struct Case {
    int code;
    double d, h, expected;
  };
  // growth_expected.py
  const std::vector<Case> cases = {
      {1, 30, 28, 0.94},  {15, 24, 22, 0.54}, {25, 20, 18, 0.25}, {35, 40, 30, 1.7},
      {45, 32, 26, 1.06}, {61, 32, 26, 1.06}, {71, 32, 26, 1.06}, {50, 28, 24, 0.74},
      {80, 28, 24, 0.74}, {51, 36, 29, 1.38}, {55, 18, 16, 0.18}, {63, 22, 20, 0.32},
      {64, 30, 25, 0.81}, {19, 30, 25, 1.25}, {-1, 30, 25, 1.25}, {1, 6.9, 28, 0.0},
      {1, 30, 6.9, 0.0},  {1, 7, 7, 0.02},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(HMOT(c.code, c.d, c.h), c.expected) << c.code << " " << c.d << " " << c.h;
}

TEST(MeanTreeVolume, BadDimensionsGiveZero) {
  // A NaN, negative, zero or infinite diameter and a NaN or infinite height each give exactly 0.0.
  for (double d : {kNaN, -kInf, 0.0, -30.0}) EXPECT_EQ(HMOT(1, d, 28), 0.0) << d;
  EXPECT_EQ(HMOT(1, 30, kNaN), 0.0);
  EXPECT_EQ(HMOT(1, kInf, 28), 0.0);
  EXPECT_EQ(HMOT(1, 30, kInf), 0.0);
}

TEST(MeanTreeVolume, HMOT_XMLHasTwoDecimalsAndAPoint) {
  // The text always has two decimals and a point; NaN prints as "0.00".
  EXPECT_EQ(HMOT_XML(0.94), "0.94");
  EXPECT_EQ(HMOT_XML(1.7), "1.70");
  EXPECT_EQ(HMOT_XML(0), "0.00");
  EXPECT_EQ(HMOT_XML(kNaN), "0.00");
}

// ---- yield model ----

TEST(YieldModel, VolumesStockAndTableStockPerGroup) {
  // V1 and V2 are the two volumes and Z and R the two stocks per group. JD and DG share V1 and V2
  // for 34/30 but differ in Z and R. In the broadleaf rows V2 can exceed V1, as in DB, BK, JS, TP,
  // HB and AK.
  struct Case {
    G group;
    double d, h, v1, v2, z, r;
  };
  // growth_expected.py
  const std::vector<Case> cases = {
      {G::SM, 30, 28, 0.9095346892365522, 0.9040030554890618, 622.6400193282561, 618.8532296827229},
      {G::SM, 30, 50, 1.753420312285511, 1.744119898018188, 1437.5601585562501, 1429.9351157099377},
      {G::SM, 6, 6, 0.010570332490770933, 0.004220143005365178, 74.393512808192,
       29.701171935334138},
      {G::BO, 28, 24, 0.6555163120049796, 0.651102581724055, 414.82663742015995,
       412.03352173808736},
      {G::BO, 30, 45, 1.3739885251577542, 1.3649104893439508, 914.22769, 908.1873253536957},
      {G::MD, 26, 25, 0.6326989099745615, 0.6279636833247105, 474.0530415, 470.5051476121412},
      {G::JD, 34, 30, 1.339579882074915, 1.335950725667351, 729.0652388999997, 727.090073537567},
      {G::DG, 34, 30, 1.339579882074915, 1.335950725667351, 637.7625237200001, 636.0347133964549},
      {G::DB, 32, 26, 0.9974617910464196, 1.038459265137393, 402.8882931032, 419.4477267640391},
      {G::DB, 40, 44, 2.532370550294069, 2.582989211081654, 832.946194, 849.5956613709973},
      {G::BK, 30, 27, 0.9027288435592558, 0.9429176596486278, 422.86161629778013,
       441.68710066099317},
      {G::BK, 36, 42, 2.0311571242477813, 2.0845901519059935, 861.4142470999988, 884.0752075648462},
      {G::JS, 28, 26, 0.693633750891135, 0.7420693986200178, 306.63534190444807,
       328.04733545670587},
      {G::BR, 24, 22, 0.3895688048021711, 0.39760454892276215, 265.07081512130884,
       270.53850457152805},
      {G::OL, 22, 20, 0.333669960886322, 0.32807338420600474, 219.9615028, 216.2721343777781},
      {G::OL, 6, 6, 0.009221074804950607, 0, 25.57377528896, 0.0},
      {G::TP, 30, 28, 0.9806990075723596, 1.0342494140614347, 410.07870195024003,
       432.47077231269253},
      {G::TP, 6, 6, 0.00795260763821175, 0, 18.601726230079997, 0.0},
      {G::HB, 18, 17, 0.32425763960009335, 0.36289435722490526, 178.48826916248,
       199.75592800153538},
      {G::AK, 20, 16, 0.21667587734497434, 0.2302697380809279, 143.09900146521602,
       152.07677933882331},
      {G::JS, 6, 6, 0.008650097687454337, 0.004292487387180001, 39.360817395648,
       19.532243256045437},
      // Negative V2 and R are set to 0.
      {G::BO, 6, 6, 0.009434898122566215, 0.0, 56.31015734784, 0.0},
  };
  for (const auto& c : cases) {
    const YieldValues y = yieldModel(c.group, c.d, c.h);
    const std::string what = std::string(speciesGroupText(c.group)) + " " + std::to_string(c.d) +
                             " " + std::to_string(c.h);
    expectClose(c.v1, y.V1, what + " V1");
    expectClose(c.v2, y.V2, what + " V2");
    expectClose(c.z, y.Z, what + " Z");
    expectClose(c.r, y.R, what + " R");
    // HMOT_vratTab must return the same value as the model's V2 for every case.
    expectClose(c.v2, HMOT_vratTab(c.group, c.d, c.h), what + " HMOT_vratTab");
  }
}

TEST(YieldModel, OutsideTheModelEverythingIsZero) {
  struct Case {
    G group;
    double d, h;
  };
  // Diameter or height below 6 (here 5.9), the groups KR and XXX, and NaN or negative input lie
  // outside the model. The 1e300 and 1e200 rows only need to stay finite.
  const std::vector<Case> cases = {
      {G::SM, 5.9, 28},  {G::SM, 30, 5.9},      {G::KR, 30, 28},    {G::XXX, 30, 28},
      {G::SM, kNaN, 28}, {G::BK, 30, kNaN},     {G::SM, -30, 28},   {G::SM, kInf, 28},
      {G::SM, 30, kInf}, {G::DB, 1e300, 1e300}, {G::HB, 1e300, 30}, {G::JS, 1e200, 1e200},
  };
  for (const auto& c : cases) {
    const YieldValues y = yieldModel(c.group, c.d, c.h);
    EXPECT_TRUE(std::isfinite(y.V1) && std::isfinite(y.V2) && std::isfinite(y.Z) &&
                std::isfinite(y.R))
        << static_cast<int>(c.group) << " " << c.d << " " << c.h;
    // Under the sanitizers these also show that no non-finite value reaches an integer.
    EXPECT_GE(VypoctenaTabulkovaZasoba(c.group, c.d, c.h), 0);
    EXPECT_TRUE(std::isfinite(VYCETNI_ZAKLADNATabul(c.group, c.d, c.h)));
  }
  // This subset must give exact zeros in every output, not just finite values.
  for (const auto& c : std::vector<Case>{{G::SM, 5.9, 28},
                                         {G::SM, 30, 5.9},
                                         {G::KR, 30, 28},
                                         {G::XXX, 30, 28},
                                         {G::SM, kNaN, 28},
                                         {G::SM, -30, 28}}) {
    const YieldValues y = yieldModel(c.group, c.d, c.h);
    EXPECT_EQ(y.V1, 0.0);
    EXPECT_EQ(y.V2, 0.0);
    EXPECT_EQ(y.Z, 0.0);
    EXPECT_EQ(y.R, 0.0);
    EXPECT_EQ(VypoctenaTabulkovaZasoba(c.group, c.d, c.h), 0);
    EXPECT_EQ(VYCETNI_ZAKLADNATabul(c.group, c.d, c.h), 0.0);
  }
}

TEST(YieldModel, TableStockAndBasalArea) {
  struct Case {
    G group;
    double d, h;
    int tableStock;
    double basalArea;
  };
  // growth_expected.py
  const std::vector<Case> cases = {
      {G::SM, 30, 28, 619, 48.389349887441355},
      {G::BK, 30, 27, 442, 33.111051318478445},
      {G::DB, 32, 26, 419, 32.48462448260555},
      {G::TP, 30, 28, 432, 29.55721443024707},
      {G::OL, 6, 6, 0, 0.0},  // V2 = 0: no basal area
  };
  // The table stock is R rounded: 618.85 gives 619, 441.69 gives 442, 419.45 gives 419 and 432.47
  // gives 432.
  for (const auto& c : cases) {
    EXPECT_EQ(VypoctenaTabulkovaZasoba(c.group, c.d, c.h), c.tableStock);
    expectClose(c.basalArea, VYCETNI_ZAKLADNATabul(c.group, c.d, c.h), "basal area");
  }
}

TEST(YieldModel, StemsFromTheTotalStock) {
  struct Case {
    double hmot, drZasCel, hmotVratTab;
    int expected;
  };
  // Every nonzero row has HMOT 0.94. The expected count is drZasCel / hmotVratTab rounded with
  // ties to even: 1000 / 0.904 = 1106.19, so 1106, and 905 / 0.2 = 4525. HMOT at most 0.0001, a
  // zero table volume, non-finite input or a quotient outside int gives 0.
  const std::vector<Case> cases = {
      {0.94, 1000, 0.904, 1106},                          // 1106.19
      {0.94, 905, 0.5, 1810},    {0.94, 905, 0.2, 4525},  // 4525 exactly
      {0.94, 5, 2.0, 2},                                  // 2.5 ties to even
      {0.94, 7, 2.0, 4},                                  // 3.5 ties to even
      {0.0001, 1000, 0.9, 0},                             // HMOT at most 0.0001
      {0.0, 1000, 0.9, 0},       {kNaN, 1000, 0.9, 0},
      {0.94, 1000, 0.0, 0},      // a KR or XXX row: the table volume is 0
      {0.94, 1e300, 1e-300, 0},  // far outside int
      {0.94, kInf, 0.9, 0},      {0.94, kNaN, 0.9, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(POCET_KMENUVypocteny(c.hmot, c.drZasCel, c.hmotVratTab), c.expected)
        << c.hmot << " " << c.drZasCel << " " << c.hmotVratTab;
}

TEST(YieldModel, StockFromTablesByStockingShareAndArea) {
  struct Case {
    double area, zakm, zast, r;
    int perHectare, total;
  };
  // 9/10 * 50/100 * 618.8532296827229 = 278.48; * 2.5 = 696.21
  const std::vector<Case> cases = {
      {2.5, 9, 50, 618.8532296827229, 278, 696},
      {1.0, 10, 100, 0.5, 0, 0},  // 0.5 ties to even
      {3.0, 10, 100, 2.5, 2, 8},  // 7.5 ties to even
      {0.0, 10, 100, 400, 400, 0},
      {kNaN, 10, 100, 400, 400, 0},
      {1e300, 10, 100, 1e300, 0, 0},
  };
  // The per-hectare value is round(zakm / 10 * zast / 100 * r). The total rounds the unrounded
  // per-hectare value times the area: 278.48 * 2.5 = 696.21, so 696, not 278 * 2.5 = 695. Likewise
  // 2.5 * 3 = 7.5 ties to 8. A zero or NaN area, or an overflowing product, gives a total of 0.
  for (const auto& c : cases) {
    EXPECT_EQ(VypoctenaDR_ZAS_HAzTabulek(c.zakm, c.zast, c.r), c.perHectare) << c.r;
    EXPECT_EQ(VypoctenaDR_ZAS_CELzTabulek(c.area, c.zakm, c.zast, c.r), c.total) << c.area;
  }
}

// ---- site classes ----

TEST(SiteClasses, RelativeClassFromAbsoluteAndBack) {
  struct Case {
    const char* abbreviation;
    int bonA, relative;
  };
  // round(clamp((B - BON_A) / 2, 1, 9)), ties to even
  const std::vector<Case> cases = {
      {"SM", 28, 4}, {"SM", 27, 4}, {"SM", 25, 6}, {"SM", 36, 1}, {"SM", 10, 9},    {"SM", 50, 1},
      {"SM", 9, 0},  {"SM", 51, 0}, {"BO", 28, 2}, {"MD", 20, 7}, {"JD", 30, 4},    {"DB", 22, 5},
      {"BK", 30, 3}, {"JS", 24, 5}, {"BR", 20, 5}, {"OL", 26, 2}, {"TP", 28, 2},    {"HB", 18, 3},
      {"AK", 16, 5}, {"DG", 30, 5}, {"KR", 28, 0}, {"XY", 28, 0}, {"SMPXX", 28, 0}, {"SMPX", 28, 4},
  };
  // SM's base B is 36: 28 gives (36 - 28) / 2 = 4, and 27 gives 4.5, which ties to even 4. BON_A 9
  // and 51 give 0, not a clamped class, and BO's base is 32. The five-letter SMPXX gives 0, while
  // SMPX is cut to SMP and works.
  for (const auto& c : cases)
    EXPECT_EQ(BON_RVyhl(c.abbreviation, c.bonA), c.relative) << c.abbreviation << " " << c.bonA;

  struct Write {
    const char* abbreviation;
    int v, bonA;
  };
  // round(B - 2v); 0 outside 0 to 9, for long abbreviations and groups without a base
  const std::vector<Write> writes = {
      {"SM", 4, 28}, {"SM", 0, 36}, {"SM", 9, 18}, {"DG", 1, 38},   {"HB", 9, 6},
      {"SM", -1, 0}, {"SM", 10, 0}, {"KR", 4, 0},  {"SMPXX", 4, 0},
  };
  // The reverse of the above: SM with v = 9 gives 36 - 18 = 18. DG with v = 1 gives 38, so its
  // base is 40, and HB with v = 9 gives 6, so its base is 24.
  for (const auto& w : writes)
    EXPECT_EQ(BON_AFromBON_RVyhl(w.abbreviation, w.v), w.bonA) << w.abbreviation << " " << w.v;

  // Writing BON_A: 1 to 9 are relative classes, other values stay.
  EXPECT_EQ(BON_AToStore("SM", 4), 28);
  // BO's base 32 minus 2 * 1 gives 30.
  EXPECT_EQ(BON_AToStore("BO", 1), 30);
  EXPECT_EQ(BON_AToStore("SM", 0), 0);
  EXPECT_EQ(BON_AToStore("SM", 10), 10);
  EXPECT_EQ(BON_AToStore("SM", 28), 28);
  EXPECT_EQ(BON_AToStore("SM", -5), -5);
}

TEST(SiteClasses, RelativeClassTableRowByGroupAndAge) {
  struct Case {
    const char* abbreviation;
    int vek, row;
  };
  // Rows run 1 to 42 by group and age band; for example SM moves from row 1 to row 2 between ages
  // 20 and 21. A negative age takes the first row of its group, BR and OS share row 37, and KR or
  // unknown text gives row 0.
  const std::vector<Case> cases = {
      {"SM", 20, 1},   {"SM", 21, 2},   {"SM", 70, 4},  {"SM", 121, 7},  {"SM", -3, 1},
      {"BO", 80, 11},  {"BO", 200, 14}, {"BK", 0, 22},  {"BK", 110, 27}, {"DB", 40, 30},
      {"DB", 130, 35}, {"JD", 50, 15},  {"JD", 51, 16}, {"MD", 50, 17},  {"MD", 90, 18},
      {"MD", 91, 19},  {"DG", 10, 20},  {"JS", 60, 35}, {"BR", 60, 37},  {"OS", 60, 37},
      {"TP", 60, 40},  {"OL", 60, 36},  {"HB", 50, 41}, {"HB", 51, 42},  {"AK", 50, 38},
      {"AK", 51, 39},  {"KR", 60, 0},   {"XY", 60, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(relativeClassRow(c.abbreviation, c.vek), c.row) << c.abbreviation << " " << c.vek;
}

TEST(SiteClasses, BON_RFromTheStoredClassOrTheTable) {
  RelativeClassTable table;
  // rows[] is 0-based, so rows[3] is table row 4 (SM at age 70) and rows[10] is row 11 (BO at 61
  // or 80).
  table.rows[3] = {9, 9, 9, 8, 7, 6, 5, 5, 4, 3, 2, 1, 1, 1, 1, 1};
  table.rows[10] = {9, 9, 8, 7, 7, 6, 5, 3, 2, 1, 1, 1, 1, 1, 1, 1};
  struct Case {
    const char* abbreviation;
    int stored, bonA, vek, expected;
  };
  const std::vector<Case> cases = {
      {"SM", 0, 28, 70, 3},  // column (28 - 8) div 2 = 10
      {"SM", 0, 10, 70, 9},  // column 1
      {"SM", 0, 11, 70, 9},  // 3 div 2 = 1
      {"SM", 0, 40, 70, 1},  // column 16
      {"SM", 0, 9, 70, 0},   // column 0
      {"SM", 0, 42, 70, 0},  // column 17
      {"SM", 0, -2147483647 - 1, 70, 0},
      {"SM", 0, 2147483647, 70, 0},
      {"BO", 0, 24, 61, 3},  // column 8
      {"BO", 0, 26, 80, 2},
      {"SM", 7, 28, 70, 7},  // the stored class wins
      {"KR", 3, 28, 70, 0},
      {"XY", 0, 28, 70, 0},
  };
  // The column is (BON_A - 8) div 2 and is 1-based, so column 10 reads rows[3][9] = 3. Columns
  // outside 1 to 16, including those from INT_MIN and INT_MAX, give 0. A nonzero stored class is
  // returned as is, except for a group without a row such as KR.
  for (const auto& c : cases)
    EXPECT_EQ(BON_R(c.abbreviation, c.stored, c.bonA, c.vek, table), c.expected)
        << c.abbreviation << " " << c.bonA << " " << c.vek;
}

TEST(SiteClasses, RelativeClassTableParsing) {
  // '#' comment lines and blank lines are skipped; a valid table is exactly 42 rows of 16 values.
  std::string text = "# comment\n\n";
  for (int r = 0; r < 42; ++r) text += "1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6\n";
  const auto table = parseRelativeClassTable(text);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->rows[41][8], 9);
  std::string commas;
  for (int r = 0; r < 42; ++r) commas += "1,2,3,4,5,6,7,8,9,0,1,2,3,4,5,6\r\n";
  EXPECT_TRUE(parseRelativeClassTable(commas));
  std::string shortRow = text + "1 2\n";
  // Each of these must be rejected. They are an empty text, a last row cut to 15 values, 84 rows,
  // a 43rd short row, and a first row whose ninth value is 10, above 9.
  for (const std::string& bad : {std::string(), text.substr(0, text.size() - 2), text + text,
                                 shortRow, std::string(text).replace(text.find("9"), 1, "10")})
    EXPECT_FALSE(parseRelativeClassTable(bad));
}

TEST(SiteClasses, BundledTableHasThePublishedRowsAndTheHomeCopyWins) {
  // The guard's destructor restores the real home directory even when an ASSERT below returns
  // early.
  struct HomeGuard {
    ~HomeGuard() { platform::resetHomeForTests(); }
  } restore;
  test::TempDir dir;
  platform::setHomeOverride(dir / "home");
  const auto codeLists = platform::homeDirectory() / "CISELNIK";
  std::filesystem::create_directories(codeLists);
  // Any home copy of the table is removed first, so the next load must come from the bundled
  // table.
  std::filesystem::remove(codeLists / std::string(kRelativeClassFile));

  const auto bundled = loadRelativeClassTable();
  ASSERT_TRUE(bundled);
  // These are the same rows the hand-built table in BON_RFromTheStoredClassOrTheTable uses.
  const std::array<int, 16> row4 = {9, 9, 9, 8, 7, 6, 5, 5, 4, 3, 2, 1, 1, 1, 1, 1};
  const std::array<int, 16> row11 = {9, 9, 8, 7, 7, 6, 5, 3, 2, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(bundled->rows[3], row4);
  EXPECT_EQ(bundled->rows[10], row11);

  std::string own;
  for (int r = 0; r < 42; ++r) own += "2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2\n";
  // A readable home copy takes precedence over the bundled one.
  dir.write("home/CISELNIK/bonrtab.TXT", own);
  const auto home = loadRelativeClassTable();
  ASSERT_TRUE(home);
  EXPECT_EQ(home->rows[3][0], 2);

  dir.write("home/CISELNIK/bonrtab.TXT", "broken\n");  // unreadable: the bundled one
  const auto fallback = loadRelativeClassTable();
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback->rows[3], row4);
}

// ---- growth curves ----

TEST(GrowthCurves, NearestEvenClassAndHeightCheck) {
  struct Case {
    G group;
    int vek;
    double vyska;
    int bonA;
    bool inOrder;
  };
  // growth_expected.py
  const std::vector<Case> cases = {
      {G::SM, 100, 28, 28, true},
      {G::SM, 60, 20, 26, true},
      {G::SM, 80, 5, 14, false},
      {G::BO, 90, 25, 26, true},
      {G::BK, 120, 30, 28, true},
      {G::DB, 50, 15, 20, true},
      {G::HB, 40, 12, 18, true},
      {G::SM, 16, 4, 26, true},
      // Nothing is computed for ages below 16 and groups without a curve.
      {G::SM, 15, 4, 0, false},
      {G::KR, 100, 28, 0, false},
      {G::XXX, 100, 28, 0, false},
      // A height that is not a number never wins.
      {G::SM, 100, kNaN, 0, false},
  };
  // At age 100 the SM curve for class 28 passes through 28 m, so SM 100/28 gives 28. SM aged 80 at
  // 5 m gets class 14 and is reported out of order.
  for (const auto& c : cases) {
    EXPECT_EQ(BON_AVypoctena(c.group, c.vek, c.vyska), c.bonA)
        << speciesGroupText(c.group) << " " << c.vek << " " << c.vyska;
    EXPECT_EQ(VyskaAVekVPoradku(c.group, c.vek, c.vyska), c.inOrder)
        << speciesGroupText(c.group) << " " << c.vek << " " << c.vyska;
  }
}

TEST(GrowthCurves, TheCurvePassesThroughTheClassAtAgeHundred) {
  // Groups 0 to 12 are tried for every even class from 10 to 40. A class without a curve returns
  // no value and is skipped, so only existing curves must hit their class height at age 100.
  for (int g = 0; g <= 12; ++g)
    for (int c = 10; c <= 40; c += 2) {
      const auto h = growthCurveHeight(static_cast<G>(g), c, 100);
      if (h) {
        EXPECT_NEAR(*h, c, 1e-9) << g << " " << c;
      }
    }
  EXPECT_FALSE(growthCurveHeight(G::KR, 28, 100));
  EXPECT_FALSE(growthCurveHeight(G::XXX, 28, 100));
}

TEST(GrowthCurves, HugeAgesAndHeightsStayFinite) {
  // Even at INT_MAX ages and infinite or huge heights the result must be 0 or an even class from
  // 14 to 38.
  for (int vek : {16, 1000, 2147483647})
    for (double vyska : {-1e300, 0.0, 1e300, kInf}) {
      const int c = BON_AVypoctena(G::SM, vek, vyska);
      EXPECT_TRUE(c == 0 || (c >= 14 && c <= 38 && c % 2 == 0)) << vek << " " << vyska;
    }
}

}  // namespace
}  // namespace lestra::forest::growth
