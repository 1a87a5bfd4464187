// Storeys, species rows, damage records and afforestation rows: keys, the
// bark-free presentation, the derived readings, the sets and a model-file
// round trip of a whole storey tree.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "forest/ciselnemor.h"
#include "forest/ciselnik.h"
#include "forest/drevina.h"
#include "forest/dilec.h"
#include "forest/etaz.h"
#include "forest/keyed_lists.h"
#include "forest/lhc.h"
#include "forest/oddeleni.h"
#include "forest/porost.h"
#include "forest/radek_lh_evidence.h"
#include "forest/model_file.h"
#include "forest/objemy_bez_kury.h"
#include "forest/porostni_skupina.h"
#include "forest/poskozeni.h"
#include "forest/registration.h"
#include "forest/vlastnosti.h"
#include "forest/zalesneni.h"
#include "framework/property.h"
#include "framework/text_helpers.h"
#include "memory_table.h"
#include "platform/scripted_port.h"
#include "platform/temp_dir.h"
#include "storey_test_support.h"

namespace lestra::forest {
namespace {

using platform::ScopedUi;
using platform::ScriptedPort;
using test::PridejDrevinu;
using test::PridejEtaz;
using test::PridejPoskozeni;
using test::PridejZalesneni;

// Fixture for every storey test: a scripted port that records the messages the code shows, a UI
// scope that sends those messages to that port, and one stand group that owns the storeys each
// test adds. The scope is declared after the port because it takes the port by reference when it
// is built.
class StoreyTest : public ::testing::Test {
 protected:
  // Registering the classes lets properties be found by name. Clearing the default code-list
  // holder makes code names come out empty unless a test attaches a holder. The bark switch is
  // program-wide, so it is switched off here so no earlier test can leave it on.
  void SetUp() override {
    RegisterForestClasses();
    SetDefaultCiselnik(nullptr);
    SetObjemyBezKury(false);
  }
  // Resets the program-wide bark switch even when a test stops early after turning it on.
  void TearDown() override { SetObjemyBezKury(false); }
  ScriptedPort port;
  ScopedUi scoped{port};
  TPorostniSkupina skupina;
};

// ---- keys ----

TEST_F(StoreyTest, StoreyKeysAreNormalised) {
  // in is the text given to the setter, key is the normalised stored key that Name is built from,
  // and xml is the key with every space removed.
  struct Case {
    const char* in;
    const char* key;
    const char* xml;
  };
  // The table shows the rules. A one-character key is centred in three places ("1" gives " 1 ").
  // Two characters are left-aligned ("12" gives "12 "). Letters go to lower case. An inner space
  // in a short key is dropped ("1 a" gives " 1a"). A longer key such as "A B C" keeps its spaces
  // in the key and loses them only in the XML form. Empty input stays empty.
  for (const Case& c : std::vector<Case>{{"1", " 1 ", "1"},
                                         {" A ", " a ", "a"},
                                         {"12", "12 ", "12"},
                                         {"1A", " 1a", "1a"},
                                         {"1 a", " 1a", "1a"},
                                         {"", "", ""},
                                         {"ABC1", "abc1", "abc1"},
                                         {"A B C", "a b c", "abc"}}) {
    TEtaz etaz;
    etaz.SetETAZ(c.in);
    EXPECT_EQ(etaz.GetETAZ(), c.key) << c.in;
    EXPECT_EQ(etaz.GetETAZ_XML(), c.xml) << c.in;
    // Name follows the stored key, so setting the key also renames the element.
    EXPECT_EQ(etaz.Name(), std::string("ETAZ ") + c.key) << c.in;
  }
  TEtaz etaz;
  // Writing the XML form goes through the same normalisation: " 2 b " is stored as " 2b".
  etaz.SetPropertyText("ETAZ_XML", " 2 b ");
  EXPECT_EQ(etaz.GetETAZ(), " 2b");
}

TEST_F(StoreyTest, SpeciesKeysArePaddedUpperCaseAndRename) {
  struct Case {
    const char* in;
    const char* stored;
    const char* read;
  };
  // A species abbreviation is stored in upper case with inner spaces removed, padded to three
  // characters ("sm" gives "SM "). It reads back trimmed. Four letters are stored unpadded. Empty
  // input is stored as three spaces and reads as "". Afforestation rows follow the same rule for
  // ZAL_DR.
  for (const Case& c : std::vector<Case>{{"sm", "SM ", "SM"},
                                         {" b k", "BK ", "BK"},
                                         {"", "   ", ""},
                                         {"jdo", "JDO", "JDO"},
                                         {"xyzw", "XYZW", "XYZW"}}) {
    TDrevina row;
    row.SetDR_ZKR(c.in);
    EXPECT_EQ(row.UlozenaDR_ZKR(), c.stored) << c.in;
    EXPECT_EQ(row.GetDR_ZKR(), c.read) << c.in;
    TZalesneni zal;
    zal.SetZAL_DR(c.in);
    EXPECT_EQ(zal.UlozenaZAL_DR(), c.stored) << c.in;
    EXPECT_EQ(zal.GetZAL_DR(), c.read) << c.in;
  }
  // An unknown or long abbreviation is broadleaved (group XXX), never a fault.
  TDrevina row;
  // Six letters are longer than any padded width, and the row still gets a conifer flag.
  row.SetDR_ZKR("QQQQQQ");
  EXPECT_FALSE(row.GetJehlicnaty());
}

// The keys here are set through the helpers, after the elements are inside their sets. Each
// element's Name still follows its key, and CeleOznaceni chains the owners' designations with the
// labels " Etáž: ", " Drev: ", " Posk: " and " Zal: ". The storey part keeps its padded key " 1 ".
// The species and afforestation parts use the trimmed abbreviation.
TEST_F(StoreyTest, KeySettersRenameInsideSetsAndDesignationsChain) {
  skupina.SetPSK("1");
  TEtaz* etaz = PridejEtaz(skupina, "1");
  TDrevina* row = PridejDrevinu(*etaz, "sm");
  TPoskozeni* posk = PridejPoskozeni(*row, 3, 20);
  TZalesneni* zal = PridejZalesneni(*etaz, "bk", 0.5, 40);
  EXPECT_EQ(etaz->Name(), "ETAZ  1 ");
  EXPECT_EQ(row->Name(), "DREV SM ");
  EXPECT_EQ(posk->Name(), "POSK 3");
  EXPECT_EQ(zal->Name(), "ZAL BK ");
  const std::string group = skupina.CeleOznaceni();
  EXPECT_EQ(etaz->CeleOznaceni(), group + " Etáž:  1 ");
  EXPECT_EQ(row->CeleOznaceni(), group + " Etáž:  1  Drev: SM");
  EXPECT_EQ(posk->CeleOznaceni(), group + " Etáž:  1  Drev: SM Posk: 3");
  EXPECT_EQ(zal->CeleOznaceni(), group + " Etáž:  1  Zal: BK");
  // Without owners only the label and the key.
  TDrevina loose;
  loose.SetDR_ZKR("bo");
  EXPECT_EQ(loose.CeleOznaceni(), " Drev: BO");
  // OwnerEtaz can also be reached through the generic property lookup, where it returns the same
  // pointer.
  EXPECT_EQ(row->OwnerEtaz(), etaz);
  EXPECT_EQ(framework::GetElementProperty(row, "OwnerEtaz"), etaz);
  // GetIEtaze is the storey's position within its group: 0 for the first storey and -1 for a
  // storey with no owner.
  EXPECT_EQ(etaz->GetIEtaze(), 0);
  EXPECT_EQ(loose.OwnerEtaz(), nullptr);
  TEtaz alone;
  EXPECT_EQ(alone.GetIEtaze(), -1);
}

TEST_F(StoreyTest, AStoreyMakesItsSpeciesSetAtConstructionAndIndexesRows) {
  // The constructor adds the species set as the storey's only child, so Count is 1 before any row
  // exists.
  TEtaz etaz;
  ASSERT_EQ(etaz.Count(), 1);
  EXPECT_EQ(etaz.GetElement(0)->Name(), "DrevinaMN");
  EXPECT_EQ(etaz.FindElementByClass(TDrevinaMN::StaticClass()), etaz.DrevinaMN());
  TDrevina* a = PridejDrevinu(etaz, "SM");
  TDrevina* b = PridejDrevinu(etaz, "BK");
  // Drevina(i) indexes species rows only, not the set element itself. An index past the end or a
  // negative index gives nullptr.
  EXPECT_EQ(etaz.Drevina(0), a);
  EXPECT_EQ(etaz.Drevina(1), b);
  EXPECT_EQ(etaz.Drevina(2), nullptr);
  EXPECT_EQ(etaz.Drevina(-1), nullptr);
  EXPECT_EQ(etaz.Zalesneni(0), nullptr);
  // Each storey also has a set for deleted species rows. Each species row has its own damage set
  // and its own set for deleted damage records.
  EXPECT_EQ(etaz.SmazanyDrevinaMN()->Name(), "SmazanyDrevinaMN");
  EXPECT_EQ(a->PoskozeniMN()->Name(), "PoskozeniMN");
  EXPECT_EQ(a->SmazanyPoskozeniMN()->Name(), "SmazanyPoskozeniMN");
}

// ---- bark ----

TEST_F(StoreyTest, BarkFreePresentationBothWays) {
  TDrevina sm, bk;
  sm.SetDR_ZKR("SM");
  bk.SetDR_ZKR("BK");
  // For each volume property, 300 is written with bark and read with the switch on. SM shows 273
  // and BK shows 261, so the factor depends on the species. Writing 273 in bark-free mode and
  // reading with bark again gives 300. The conversion therefore works in both directions and gives
  // whole numbers.
  for (const char* p : {"ZAS_TAB_HA", "DR_ZAS_TAB", "DR_ZAS_HA", "DR_ZAS_CEL", "DR_TO", "DR_TV", "N_ObjemHaTV"}) {
    SetObjemyBezKury(false);
    sm.SetPropertyText(p, "300");
    bk.SetPropertyText(p, "300");
    SetObjemyBezKury(true);
    EXPECT_EQ(sm.GetPropertyText(p), "273") << p;
    EXPECT_EQ(bk.GetPropertyText(p), "261") << p;
    sm.SetPropertyText(p, "273");
    SetObjemyBezKury(false);
    EXPECT_EQ(sm.GetPropertyText(p), "300") << p;
  }
  // The stored value stays the with-bark 300, whatever the switch was while it was written.
  EXPECT_EQ(sm.UlozenaDR_ZAS_HA(), 300);
  // The switch is one program-wide value, reachable as a property of any row,
  // neither saved nor copied.
  sm.SetPropertyText("ObjemyBezKury", "True");
  EXPECT_TRUE(ObjemyBezKury());
  EXPECT_EQ(bk.GetPropertyText("ObjemyBezKury"), "True");
  // The property metadata marks the switch as never stored, so the saved-tree comparison below
  // skips it.
  const auto* p = TDrevina::StaticClass().FindProperty("ObjemyBezKury");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->stored, framework::StoredMode::Never);
  sm.SetPropertyText("ObjemyBezKury", "False");
  EXPECT_FALSE(ObjemyBezKury());
}

// ObjemySKurou switches bark-free mode off for its own scope. It puts back the earlier value when
// the scope ends, whether the switch was on or off before.
TEST_F(StoreyTest, StoredVolumesGuardRestoresTheSwitchOnEveryPath) {
  for (bool before : {false, true}) {
    SetObjemyBezKury(before);
    {
      ObjemySKurou guard;
      EXPECT_FALSE(ObjemyBezKury());
    }
    EXPECT_EQ(ObjemyBezKury(), before);
    try {
      // The guard is still alive when the exception is thrown, so its destructor runs during
      // unwinding and restores the switch before the catch block.
      ObjemySKurou guard;
      throw std::runtime_error("computation failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(ObjemyBezKury(), before);
  }
}

// ---- species-row readings ----

TEST_F(StoreyTest, SpeciesRowReadings) {
  TEtaz* etaz = PridejEtaz(skupina, "1");
  TDrevina* r = PridejDrevinu(*etaz, "BK");
  // The slenderness reading divides height by diameter: 25 and 20 give 1.25. A zero diameter gives
  // 1 instead of a division by zero.
  r->SetVYSKA(25);
  r->SetTLOUSTKA(0);
  EXPECT_EQ(r->GetStihlKoef(), 1);
  r->SetTLOUSTKA(20);
  EXPECT_DOUBLE_EQ(r->GetStihlKoef(), 1.25);

  struct Vyb {
    const char* in;
    int out;
  };
  // VYB_STRInt reads "V" as 99, trims a number (" 12 " gives 12), and reads text that is not a
  // number, or empty text, as 0.
  for (const Vyb& v : std::vector<Vyb>{{"V", 99}, {"x", 0}, {" 12 ", 12}, {"", 0}}) {
    r->SetVYB_STR(v.in);
    EXPECT_EQ(r->GetPropertyText("VYB_STRInt"), std::to_string(v.out)) << v.in;
  }
  r->SetPropertyText("VYB_STR_XML", "7");
  EXPECT_EQ(r->GetVYB_STR(), "7");

  // Genetic class: stored A, B, D, S; else C above the species' age limit.
  etaz->SetVEK(70);
  // BK shows class C at age 70 and none at 50. Its limit therefore lies between those ages and is
  // higher than OL's (C already at 35) and DG's (C at 41 but not at 35).
  EXPECT_EQ(r->GetGEN_KLAS(), "C");
  etaz->SetVEK(50);
  EXPECT_EQ(r->GetGEN_KLAS(), "");
  // A stored class letter is upper-cased and takes priority over the age rule. "x" is not one of
  // the stored letters, so the class falls back to the age rule.
  r->SetGEN_KLAS("b");
  EXPECT_EQ(r->GetGEN_KLAS(), "B");
  r->SetGEN_KLAS("x");
  TDrevina* ol = PridejDrevinu(*etaz, "OL");
  TDrevina* dg = PridejDrevinu(*etaz, "DG");
  etaz->SetVEK(35);
  EXPECT_EQ(ol->GetGEN_KLAS(), "C");
  EXPECT_EQ(dg->GetGEN_KLAS(), "");
  etaz->SetVEK(41);
  EXPECT_EQ(dg->GetGEN_KLAS(), "C");
  EXPECT_EQ(r->GetGEN_KLAS(), "");

  // A zero site index writes as an empty XML form. XML text that is not a number reads back as 0.
  r->SetBON_A(0);
  EXPECT_EQ(r->GetBON_A_XML(), "");
  r->SetPropertyText("BON_A_XML", "abc");
  EXPECT_EQ(r->GetBON_A(), 0);
  r->SetPropertyText("BON_A_XML", "28");
  EXPECT_EQ(r->GetBON_A(), 28);
  r->SetPropertyText("BON_R_XML", "3");
  EXPECT_EQ(r->UlozenaBON_R(), 3);

  // The area's XML form is rounded to two decimals (1.235 gives "1.24"). Reading accepts a decimal
  // comma and surrounding spaces, and empty text gives 0.
  r->SetPLOCHA_DREVINY(1.235);
  EXPECT_EQ(r->GetPLOCHA_DREVINY_XML(), "1.24");
  r->SetPropertyText("PLOCHA_DREVINY_XML", " 2,5 ");
  EXPECT_EQ(r->GetPLOCHA_DREVINY(), 2.5);
  r->SetPropertyText("PLOCHA_DREVINY_XML", "");
  EXPECT_EQ(r->GetPLOCHA_DREVINY(), 0);
}

TEST_F(StoreyTest, EnumerationsOfTheWayValuesWereGiven) {
  TDrevina r;
  struct Case {
    const char* stored;
    const char* read;
  };
  // An empty code, "1", text that is not a number and an out-of-range code all read as TVDleProc.
  // " 2 " is trimmed and reads as TVDleHA, and "3" reads as TVDleCEL.
  for (const Case& c : std::vector<Case>{{"", "TVDleProc"}, {" 2 ", "TVDleHA"}, {"3", "TVDleCEL"},
                                         {"1", "TVDleProc"}, {"x", "TVDleProc"}, {"9", "TVDleProc"}}) {
    r.SetZpZadTV(c.stored);
    EXPECT_EQ(r.GetPropertyText("ZpZadTVT"), c.read) << c.stored;
  }
  // Writing the enumeration name stores its code, so "TVDleCEL" stores "3" and "DleKrZak" stores
  // "4".
  r.SetPropertyText("ZpZadTVT", "TVDleCEL");
  EXPECT_EQ(r.GetZpZadTV(), "3");
  r.SetPropertyText("ZpZadZasT", "DleKrZak");
  EXPECT_EQ(r.GetZPZADZAS(), "4");
}

TEST_F(StoreyTest, EmissionZoneReadingsAndDataKindSix) {
  TEtaz* etaz = PridejEtaz(skupina, "1");
  TDrevina* r = PridejDrevinu(*etaz, "SM");
  struct Case {
    const char* stored;
    const char* read;
    const char* readKind6;
  };
  // The emission zone is read with spaces removed. " 01" reads as "0/1", and empty reads as "0".
  // Under data kind 6 a letter suffix is dropped ("4a" gives "4"), and "hol" reads as "0".
  for (const Case& c : std::vector<Case>{{" 01", "0/1", "0/1"},
                                         {"", "0", "0"},
                                         {"4 a", "4a", "4"},
                                         {"4b", "4b", "4"},
                                         {"hol", "hol", "0"},
                                         {"2", "2", "2"}}) {
    r->SetPropertyText("IMISE", c.stored);
    // The data kind is set on the group, so every row below it reads it through its owners.
    skupina.SetDruhDat(kDruhDatNeurcen);
    EXPECT_EQ(r->GetIMISE(), c.read) << c.stored;
    skupina.SetDruhDat(6);
    EXPECT_EQ(r->GetIMISE(), c.readKind6) << c.stored;
  }
  // The setter removes the inner spaces, so "0 / 1" is stored in the form the reader expects.
  r->SetIMISE("0 / 1");
  skupina.SetDruhDat(kDruhDatNeurcen);
  EXPECT_EQ(r->GetIMISE(), "0/1");
  // Dead standing trees only: SOJ or SOL under data kind 6.
  TDrevina* bk = PridejDrevinu(*etaz, "BK");
  // Both rows are entirely dead standing wood. Only under data kind 6 does the reported
  // abbreviation change: SOJ for the SM row and SOL for the BK row.
  r->SetPROC_SOUS(100);
  bk->SetPROC_SOUS(100);
  EXPECT_EQ(r->GetDR_ZKR(), "SM");
  skupina.SetDruhDat(6);
  EXPECT_EQ(r->GetDR_ZKR(), "SOJ");
  EXPECT_EQ(bk->GetDR_ZKR(), "SOL");
  skupina.SetDruhDat(kDruhDatNeurcen);
}

TEST_F(StoreyTest, DeadStandingVolumeBothWays) {
  TDrevina r;
  r.SetDR_ZKR("SM");
  r.SetDR_ZAS_CEL(200);
  r.SetPROC_SOUS(15);
  // The dead standing volume is the total stock times the percentage: 200 × 15 % = 30. Writing 50
  // back gives 50 / 200 = 25 %.
  EXPECT_EQ(r.GetOBJ_SOUS(), 30);
  r.SetPropertyText("OBJ_SOUS", "50");
  EXPECT_EQ(r.GetPROC_SOUS(), 25);
  // Writing back what it reads keeps a percentage a whole volume cannot give.
  r.SetDR_ZAS_CEL(3);
  r.SetPROC_SOUS(10);
  // 3 × 10 % is 0.3, not a whole volume. Writing back the text just read must therefore leave the
  // stored 10 % in place rather than recompute it from a rounded volume.
  r.SetPropertyText("OBJ_SOUS", r.GetPropertyText("OBJ_SOUS"));
  EXPECT_EQ(r.GetPROC_SOUS(), 10);
  r.SetDR_ZAS_CEL(0);
  r.SetOBJ_SOUS(5);
  // With a zero total stock the percentage stays 0 instead of dividing by zero.
  EXPECT_EQ(r.GetPROC_SOUS(), 0);
}

TEST_F(StoreyTest, EditedFormsMarkTheRowOnlyOnChange) {
  TDrevina r;
  r.SetDR_ZKR("SM");
  r.SetDR_ZAS_HA(100);
  // The "ed" form marks the row as edited only when the value changes. Writing the same 100 leaves
  // the flag clear.
  r.SetPropertyText("DR_ZAS_HAed", "100");
  EXPECT_FALSE(r.GetBylEditovan());
  r.SetPropertyText("DR_ZAS_HAed", "120");
  EXPECT_TRUE(r.GetBylEditovan());
  EXPECT_EQ(r.GetDR_ZAS_HA(), 120);
  // The _VORG forms write the same stored values.
  r.SetPropertyText("DR_ZAS_HA_VORG", "130");
  EXPECT_EQ(r.GetDR_ZAS_HA(), 130);
  r.SetPropertyText("POCET_KMENU_VORG", "40");
  EXPECT_EQ(r.GetPOCET_KMENU(), 40);
}

TEST_F(StoreyTest, ThinningDiameterAndReducedAreas) {
  skupina.SetPlocha(2.0);
  TEtaz* etaz = PridejEtaz(skupina, "1");
  etaz->SetZAKM(8);
  etaz->SetETAZ_PP(1.5);
  TDrevina* r = PridejDrevinu(*etaz, "SM");
  r->SetZAST(60);
  r->SetTLOUSTKA(30);
  // The thinning diameter stays 0 until the row has a total stock and a thinning volume. After
  // that the worked 21.9 rounds to 22.
  EXPECT_EQ(r->GetPrumerTloustTV(), 0);
  r->SetDR_ZAS_CEL(400);
  r->SetDR_TV(40);
  EXPECT_EQ(r->GetPrumerTloustTV(), 22);  // (0.7 + 0.03) x 30 = 21.9
  // The reduced area is ZAKM/10 × storey area × share: 0.8 × 1.5 × 0.6 = 0.72.
  EXPECT_DOUBLE_EQ(r->GetRedukovanaPlocha(), 0.8 * 1.5 * 0.6);
  // Without a table stock, the stock-based reduced area falls back to storey area × share, 0.9.
  // Once the table stock is 500, the area becomes 400 / 500 = 0.8, and the tending area becomes
  // 100 / 500 = 0.2.
  EXPECT_DOUBLE_EQ(r->GetRedukovanaPlochaDrDleZasoby(), 1.5 * 0.6);
  EXPECT_EQ(r->GetRedukovanaPlochaDrevT0(), 0);
  r->SetZAS_TAB_HA(500);
  r->SetDR_TO(100);
  EXPECT_DOUBLE_EQ(r->GetRedukovanaPlochaDrDleZasoby(), 0.8);
  EXPECT_DOUBLE_EQ(r->GetRedukovanaPlochaDrevT0(), 0.2);
  EXPECT_EQ(r->GetZastoupenizRedukPl(), 50);  // 0.8 x 100 / (8 x 2 / 10)
  // This total uses the group's area of 2, not the storey area of 1.5.
  EXPECT_EQ(r->GetDR_ZAS_CELzeZASTaZAKM(), 480);  // 500 x 0.6 x 0.8 x 2
  EXPECT_DOUBLE_EQ(etaz->GetPocitaneZakmeneniFlo(), 4.0);
  EXPECT_EQ(etaz->GetPocitaneZakmeneniInt(), 4);
  // A tiny group area gives a computed stocking of 0 rather than a huge ratio. A zero ZAKM gives a
  // share of 0 rather than dividing by zero.
  skupina.SetPlocha(0.004);
  EXPECT_EQ(etaz->GetPocitaneZakmeneniFlo(), 0);
  etaz->SetZAKM(0);
  EXPECT_EQ(r->GetZastoupenizRedukPl(), 0);
}

TEST_F(StoreyTest, IncrementIsCappedWithAMessage) {
  TDrevina r;
  r.SetDR_ZKR("SM");
  r.SetDR_CBP(12);
  EXPECT_EQ(r.GetDR_CBP(), 12);
  // Any increment above the limit is stored as 999. One message names the row by its designation.
  r.SetDR_CBP(1500);
  EXPECT_EQ(r.GetPropertyText("DR_CBP"), "999");
  ASSERT_EQ(port.messages().size(), 1u);
  EXPECT_EQ(port.messages()[0], "Ve dřevině  Drev: SM příliš velký CBP.");
}

TEST_F(StoreyTest, BlueStatusReadings) {
  TDrevina r;
  r.SetDR_ZKR("SM");
  // Both readings are false until the row's tracked properties exist. VytvorVlastnosti must run
  // before a colour can be set.
  EXPECT_FALSE(r.GetMamodrouBarvuVZasobach());
  EXPECT_FALSE(r.GetMamodrouBarvuVProbirkach());
  r.VytvorVlastnosti();
  // A blue colour on DR_TV counts as a blue thinning value only. A blue colour on VYCETNI_ZAKLADNA
  // counts as a blue stock value.
  NastavBarvuVlastnosti(&r, "DR_TV", kBarvaModra);
  EXPECT_FALSE(r.GetMamodrouBarvuVZasobach());
  EXPECT_TRUE(r.GetMamodrouBarvuVProbirkach());
  NastavBarvuVlastnosti(&r, "VYCETNI_ZAKLADNA", kBarvaModra);
  EXPECT_TRUE(r.GetMamodrouBarvuVZasobach());
}

// ---- damage ----

TEST_F(StoreyTest, DamageReadings) {
  TPoskozeni p;
  struct Case {
    int r;
    int r10;
    const char* xml;
  };
  // R10 is the percentage in tenths. 45 gives 4 and 55 gives 6, so a half goes to the even tenth.
  // Both 3 and 0 give 1, so the least value is 1. The XML form of 0 is empty.
  for (const Case& c : std::vector<Case>{{3, 1, "1"}, {45, 4, "4"}, {55, 6, "6"}, {0, 1, ""}, {100, 10, "10"}}) {
    p.SetPOSKOZ_R(c.r);
    EXPECT_EQ(p.GetPOSKOZ_R10(), c.r10) << c.r;
    EXPECT_EQ(p.GetPOSKOZ_R_xml(), c.xml) << c.r;
  }
  // Writing the tenths form or the XML form stores ten times the value.
  p.SetPropertyText("POSKOZ_R10", "3");
  EXPECT_EQ(p.GetPOSKOZ_R(), 30);
  p.SetPropertyText("POSKOZ_R_xml", "5");
  EXPECT_EQ(p.GetPOSKOZ_R(), 50);
  EXPECT_EQ(p.GetPOSKOZ_D_xml(), "");
  p.SetPropertyText("POSKOZ_D_xml", "12");
  EXPECT_EQ(p.GetPOSKOZ_D(), 12);
  // The damage record's Name follows its kind code. The numeric form joins the code and the
  // percentage as "code-R%".
  EXPECT_EQ(p.Name(), "POSK 12");
  EXPECT_EQ(p.GetPOSKOZ_ciselne(), "12-50%");
  // Without a code-list holder the name is empty.
  EXPECT_EQ(p.GetPOSKOZ_Slovne(), " -50%");
}

TEST_F(StoreyTest, DamageJoinedOverTheRecordsOfARow) {
  TEtaz* etaz = PridejEtaz(skupina, "1");
  TDrevina* r = PridejDrevinu(*etaz, "SM");
  // Poskozeni() gives the last record added, or nullptr for a row with no records.
  EXPECT_EQ(r->Poskozeni(), nullptr);
  PridejPoskozeni(*r, 3, 20);
  TPoskozeni* last = PridejPoskozeni(*r, 5, 40);
  EXPECT_EQ(r->Poskozeni(), last);
  // The records' numeric forms are joined in order, with "@$&" between them.
  EXPECT_EQ(r->Poskozeni_Ciselne_Prelamane(), "3-20%@$&5-40%");
  TDrevina* other = PridejDrevinu(*etaz, "BK");
  PridejPoskozeni(*other, 1, 10);
  PridejDrevinu(*etaz, "BO");
  // Three records in the storey. The row count adds one line for each species row and one more
  // line for each record after a row's first: 3 rows + (2 - 1) = 4.
  EXPECT_EQ(etaz->GetPocetPoskozeniVEtazi(), 3);
  EXPECT_EQ(etaz->GetPocetRadkuDrevVcetnePoskozeni(), 4);  // 3 rows + (2 - 1)
}

// ---- code lists ----

class StoreyCodeListTest : public StoreyTest {
 protected:
  // Two in-memory tables are registered in a code-list holder under their source names. Putting
  // the holder into the group lets every storey, row and record below it find the lists.
  void SetUp() override {
    StoreyTest::SetUp();
    drevCis.columns = {"CKOD", "NKOD", "POPIS_CS", "POP_NEMEC", "KOD_NEM", "Cislo_SLHP"};
    // The BK row has a blank German abbreviation and an SLHP number that is not a number. The
    // lookups below use both to show their fallbacks.
    drevCis.rows = {{"SM", "1", "smrk ztepilý", "Fichte", "Fi", "11"},
                    {"BK", "20", "buk lesní", "Buche", " ", "x"}};
    nal.columns = {"Kod", "POPIS"};
    nal.rows = {{"1", "naléhavá"}, {"2", "odložitelná"}};
    holder = new tciselnik();
    holder->SetTable(tciselnik::SourceIndex("tb_DrevCis"), &drevCis);
    holder->SetTable(tciselnik::SourceIndex("tb_nal"), &nal);
    skupina.SetNextElement(holder);
  }
  TMemoryTable drevCis;
  TMemoryTable nal;
  tciselnik* holder = nullptr;
};

TEST_F(StoreyCodeListTest, SpeciesNamesFromTheCodeList) {
  TEtaz* etaz = PridejEtaz(skupina, "1");
  TDrevina* sm = PridejDrevinu(*etaz, "sm");
  TDrevina* bk = PridejDrevinu(*etaz, "BK");
  TDrevina* xx = PridejDrevinu(*etaz, "QQ");
  // The lookup goes through the stored upper-case key, so "sm" finds "SM". DR_KOD comes from the
  // NKOD column.
  EXPECT_EQ(sm->GetDR_KOD(), 1);
  EXPECT_EQ(sm->GetDR_NAZ(), "smrk ztepilý");
  EXPECT_EQ(sm->GetPropertyText("DR_ZKR_nazev"), "smrk ztepilý");
  EXPECT_EQ(sm->GetNazev_nemecky(), "Fichte");
  EXPECT_EQ(sm->GetZkratka_nebo_Nazev_nemecky(), "Fi");
  // A blank German abbreviation falls back to the German name.
  EXPECT_EQ(bk->GetZkratka_nebo_Nazev_nemecky(), "Buche");
  EXPECT_EQ(sm->GetCislo_SLHP(), 11);
  // An SLHP cell that is not a number reads as 0.
  EXPECT_EQ(bk->GetCislo_SLHP(), 0);
  EXPECT_TRUE(sm->GetDR_ZKRvPoradku());
  EXPECT_FALSE(xx->GetDR_ZKRvPoradku());
  // An abbreviation that is missing from a loaded list gives the "*zz2*" marker followed by the
  // code, and the code -1. A list that is not loaded at all gives "*zz1*" instead.
  EXPECT_EQ(xx->GetDR_NAZ(), "*zz2*QQ");
  EXPECT_EQ(xx->GetDR_KOD(), -1);
  TZalesneni* zal = PridejZalesneni(*etaz, "bk", 0.2, 50);
  EXPECT_TRUE(zal->GetZAL_DRvPoradku());
  EXPECT_EQ(zal->GetZAL_DR_zkratka_nebo_nazev_nemecky(), "Buche");
  // A missing list gives its marker.
  TPoskozeni* p = PridejPoskozeni(*sm, 3, 20);
  EXPECT_EQ(p->GetPOSKOZ_D_nazev(), "*zz1*3");
}

TEST_F(StoreyCodeListTest, UrgenciesAndFellingCodes) {
  TEtaz* etaz = PridejEtaz(skupina, "1");
  // Urgency codes are trimmed when stored. TO_NAL 2 writes its XML form as "0" and PRO_NAL 1 as
  // "1". TV_NAL 3 is not in the list, so its name is the marker.
  etaz->SetTO_NAL(" 2 ");
  etaz->SetPRO_NAL("1");
  etaz->SetTV_NAL(" 3");
  EXPECT_EQ(etaz->GetPropertyText("TO_NAL"), "2");
  EXPECT_EQ(etaz->GetPropertyText("TO_NAL_XML"), "0");
  EXPECT_EQ(etaz->GetPropertyText("PRO_NAL_XML"), "1");
  EXPECT_EQ(etaz->GetPropertyText("TV_NALi"), "3");
  EXPECT_EQ(etaz->GetPropertyText("TO_NAL_nazev"), "odložitelná");
  EXPECT_EQ(etaz->GetPropertyText("PRO_NAL_nazev"), "naléhavá");
  EXPECT_EQ(etaz->GetPropertyText("TV_NAL_nazev"), "*zz2*3");
  etaz->SetPropertyText("TO_NAL_XML", "1");
  EXPECT_EQ(etaz->GetTO_NAL(), "1");
  // The P0135 forms write the same stored codes.
  etaz->SetPropertyText("TO_NAL_P0135", "3");
  EXPECT_EQ(etaz->GetTO_NAL(), "3");
  // A felling method of "0" reads as empty. The P0135 form removes inner spaces, so " 1 2" gives
  // "12".
  etaz->SetTO_ZPUSOB(" 0 ");
  EXPECT_EQ(etaz->GetTO_ZPUSOB(), "");
  etaz->SetPropertyText("TO_ZPUSOB_P0135", " 1 2");
  EXPECT_EQ(etaz->GetTO_ZPUSOB(), "12");
  etaz->SetTO_DUVOD(" 4 ");
  EXPECT_EQ(etaz->GetTO_DUVOD(), "4");
  // With no CiselNemor element above the storey, this property reports that element's absence as
  // text.
  EXPECT_EQ(etaz->GetPropertyText("zasahDlePHS"), "neni CiselNemor");
}

TEST_F(StoreyCodeListTest, NamesOfCodesFromTheirLists) {
  // The tables are owned by this vector, so they stay alive while the lookups use them. The lambda
  // registers one two-column table under each source name.
  std::vector<std::unique_ptr<TMemoryTable>> lists;
  auto list = [&](const char* property, std::vector<std::vector<std::string>> rows) {
    lists.push_back(std::make_unique<TMemoryTable>());
    lists.back()->columns = {"KOD", "POPIS"};
    lists.back()->rows = std::move(rows);
    holder->SetTable(tciselnik::SourceIndex(property), lists.back().get());
  };
  list("tb_Druh_Zal", {{"2", "umělá"}});
  list("tb_Duv_tezb", {{"4", "kalamita"}});
  list("TB_Zp_TEZBY", {{"12", "holá seč"}});
  list("tb_ZJZ", {{"3", "odhad"}});
  list("tb_tvar", {{"V", "vysoký"}});
  list("tb_genKl", {{"C", "nejisté"}});
  // IMISE "01" reads back as "0/1", so its name comes from the "0/1" row and never from the "01"
  // row.
  list("tb_imise98", {{"0/1", "bez poškození"}, {"01", "nesmí se najít"}});
  list("Tb_puvod", {{"A", "autochtonní"}});
  list("tb_posk", {{"3", "zvěř"}});
  TEtaz* etaz = PridejEtaz(skupina, "1");
  etaz->SetZAL_DRUH("2");
  etaz->SetTO_DUVOD(" 4");
  etaz->SetTO_ZPUSOB("12");
  etaz->SetM_Z_ZASOBY(3);
  etaz->SetHOSP_TV(" V ");
  etaz->SetVEK(90);
  TDrevina* r = PridejDrevinu(*etaz, "BK");
  r->SetIMISE("01");
  r->SetDR_PUVOD(" A ");
  TPoskozeni* p = PridejPoskozeni(*r, 3, 20);
  struct Case {
    TElement* element;
    const char* property;
    const char* name;
  };
  for (const Case& c : std::vector<Case>{{etaz, "ZAL_DRUH_nazev", "umělá"},
                                         {etaz, "TO_DUVOD_nazev", "kalamita"},
                                         {etaz, "TO_ZPUSOB_nazev", "holá seč"},
                                         {etaz, "M_Z_ZASOBY_nazev", "odhad"},
                                         {etaz, "HOSP_TV_nazev", "vysoký"},
                                         {r, "GEN_KLAS_nazev", "nejisté"},
                                         {r, "IMISE_nazev", "bez poškození"},
                                         {r, "DR_PUVOD_nazev", "autochtonní"},
                                         {p, "POSKOZ_D_nazev", "zvěř"},
                                         {p, "POSKOZ_Slovne", "zvěř -20%"}})
    EXPECT_EQ(c.element->GetPropertyText(c.property), c.name) << c.property;
  // An empty origin gives an empty name, not a marker. A felling reason missing from its list
  // gives the "*zz2*" marker.
  r->SetDR_PUVOD("");
  EXPECT_EQ(r->GetDR_PUVOD_nazev(), "");
  etaz->SetTO_DUVOD("9");
  EXPECT_EQ(etaz->GetTO_DUVOD_nazev(), "*zz2*9");
  // Detaches the tb_posk table from the holder before the vector that owns it is destroyed.
  holder->SetTable(tciselnik::SourceIndex("tb_posk"), nullptr);
}

TEST_F(StoreyCodeListTest, ManagementSetNameFromTheHolderWhenLoaded) {
  TMemoryTable hs;
  hs.columns = {"CISLO_HS", "NAZEV_HS"};
  hs.rows = {{"41", "z kódů"}};
  holder->SetTable(tciselnik::SourceIndex("Tb_HS"), &hs);
  TEtaz* etaz = PridejEtaz(skupina, "1");
  etaz->SetHS(41);
  EXPECT_EQ(etaz->GetHS_nazev(), "z kódů");
  // A CiselNemor element whose HS set is still empty does not replace the holder's table. Once the
  // set has a matching row, the name comes from the set.
  auto* nemor = new TCiselNemor();
  nemor->SetName("CiselNemor");
  skupina.SetNextElement(nemor);
  EXPECT_EQ(etaz->GetHS_nazev(), "z kódů") << "an empty list is not loaded";
  auto* set = new TCisHs();
  set->CISLO_HS = "41";
  set->NAZEV_HS = "ze sad";
  nemor->Mnozina<TCisHsMN>()->SetNextElement(set);
  EXPECT_EQ(etaz->GetHS_nazev(), "ze sad");
  EXPECT_NE(etaz->GetzasahDlePHS(), "neni CiselNemor");
}

// ---- storey readings ----

TEST_F(StoreyTest, StoreyFieldForms) {
  TEtaz* etaz = PridejEtaz(skupina, "1");
  // -1 in the stored value marks it as unset.
  EXPECT_EQ(etaz->UlozeneM_TEZ_PROC(), -1);
  EXPECT_EQ(etaz->GetPropertyText("M_TEZ_PROC"), "0");  // PROC_HS while unset
  // MZD uses -1 as unset. That reads as 0 in the integer form and as empty text in the string
  // form. Writing a blank string stores -1 again.
  EXPECT_EQ(etaz->GetMZD(), -1);
  EXPECT_EQ(etaz->GetMZDi(), 0);
  EXPECT_EQ(etaz->GetMZDs(), "");
  etaz->SetPropertyText("MZDs", "25");
  EXPECT_EQ(etaz->GetMZD(), 25);
  etaz->SetPropertyText("MZDs", " ");
  EXPECT_EQ(etaz->GetMZD(), -1);
  // The area XML forms round to two decimals and accept a decimal comma. Text that is not a number
  // gives 0.
  etaz->SetETAZ_PP(1.006);
  EXPECT_EQ(etaz->GetETAZ_PP_XML(), "1.01");
  etaz->SetPropertyText("ETAZ_PS_XML", " 2,25");
  EXPECT_EQ(etaz->GetETAZ_PS(), 2.25);
  etaz->SetPropertyText("ETAZ_PS_XML", "abc");
  EXPECT_EQ(etaz->GetETAZ_PS(), 0);
  etaz->SetTV_P(1.234);
  EXPECT_EQ(etaz->GetPropertyText("TV_P_XML"), "1.23");
  etaz->SetPropertyText("TO_P_XML", "0,5");
  EXPECT_EQ(etaz->GetTO_P(), 0.5);
  EXPECT_EQ(etaz->GetPropertyText("TO_P_VORG"), etaz->GetPropertyText("TO_P"));
  // The age class is the age in tens, rounded up: 41 gives 5 and 40 gives 4.
  etaz->SetVEK(41);
  EXPECT_EQ(etaz->GetVekovyStupen(), 5);
  etaz->SetVEK(40);
  EXPECT_EQ(etaz->GetVekovyStupen(), 4);
  etaz->SetZAKM(7);
  EXPECT_EQ(etaz->GetPropertyText("ZAKM_XML"), "7");
  EXPECT_FALSE(etaz->GetJeIndex_vxyz());
  // The v-index flag becomes true once the storey key contains "v".
  etaz->SetETAZ("1v");
  EXPECT_TRUE(etaz->GetJeIndex_vxyz());
  // Without a code-list holder a name is empty.
  EXPECT_EQ(etaz->GetHS_nazev(), "");
}

TEST_F(StoreyTest, KindOfIntervention) {
  TEtaz* etaz = PridejEtaz(skupina, "1");
  TDrevina* r = PridejDrevinu(*etaz, "SM");
  struct Case {
    double tv, pro;
    int tvVol, toVol;
    int kind;
  };
  // The cases cover full intervention (12), no intervention (0), thinning only (11) and a small
  // thinning volume (10). The kind depends on both the storey's areas and the row volumes.
  for (const Case& c : std::vector<Case>{{1.0, 1.0, 10, 5, 12},
                                         {0, 0, 0, 0, 0},
                                         {1.0, 0, 10, 5, 11},
                                         {1.0, 1.0, 1, 5, 10}}) {
    etaz->SetTV_P(c.tv);
    etaz->SetPRO_P(c.pro);
    r->SetDR_TV(c.tvVol);
    r->SetDR_TO(c.toVol);
    EXPECT_EQ(etaz->GetDruhVykonu(), c.kind) << c.tv << " " << c.pro << " " << c.tvVol;
  }
}

TEST_F(StoreyTest, StoreySumsAndDescriptions) {
  skupina.SetPlocha(1.0);
  TEtaz* etaz = PridejEtaz(skupina, "1");
  // An empty storey gives 0 for the smallest table stock and "xxx" for the species with the
  // largest share.
  EXPECT_EQ(etaz->GetNejmensiTabulkovaZasoba(), 0);
  EXPECT_EQ(etaz->GetDrevinaSMaxZast(), "xxx");
  PridejZalesneni(*etaz, "dg", 0.25, 30);
  PridejZalesneni(*etaz, "BK", 0.5, 70);
  // With no species rows, the largest share comes from the afforestation rows, so BK at 70 wins.
  // Once species rows exist they decide.
  EXPECT_EQ(etaz->GetDrevinaSMaxZast(), "BK");
  etaz->SetZAKM(10);
  etaz->SetVEK(80);
  TDrevina* sm = PridejDrevinu(*etaz, "SM");
  TDrevina* bk = PridejDrevinu(*etaz, "BK");
  sm->SetZAST(70);
  bk->SetZAST(30);
  sm->SetDR_ZAS_CEL(301);
  bk->SetDR_ZAS_CEL(100);
  sm->SetDR_ZAS_HA(300);
  bk->SetDR_ZAS_HA(100);
  sm->SetZAS_TAB_HA(400);
  bk->SetZAS_TAB_HA(350);
  sm->SetDR_TV(30);
  bk->SetDR_TV(10);
  sm->SetDR_TO(5);
  bk->SetDR_TO(7);
  sm->SetPROC_SOUS(10);
  sm->SetBON_A(26);
  EXPECT_EQ(etaz->GetZastoupeniDrevin(), 100);
  EXPECT_EQ(etaz->GetZastoupeniDrevinZal(), 100);
  EXPECT_EQ(etaz->GetEtaz_ZAS_CELK(), 401);
  EXPECT_EQ(etaz->GetEtaz_ZAS_HA(), 400);
  EXPECT_EQ(etaz->GetEtaz_OBJ_SOUS(), 30);
  EXPECT_EQ(etaz->GetEtaz_TV(), 40);
  EXPECT_EQ(etaz->GetEtaz_TO(), 12);
  // Each row gives table stock × share × ZAKM/10 × area: 400 × 0.7 × 1 × 1 = 280 and 350 × 0.3 × 1
  // × 1 = 105.
  EXPECT_EQ(etaz->GetEtazZAS_CELzeZASTaZAKM(), 385);  // 280 + 105
  EXPECT_EQ(etaz->GetNejmensiTabulkovaZasoba(), 350);
  EXPECT_DOUBLE_EQ(etaz->GetRedukovanaPlochaT0(), 5.0 / 400 + 7.0 / 350);
  EXPECT_EQ(etaz->GetDrevinaSMaxZast(), "SM");
  EXPECT_EQ(etaz->GetPopisZast(), "SM 70, BK 30");
  // The first number in the description is the site index of the set's current row, so that row
  // must be chosen first.
  etaz->DrevinaMN()->SetAktualniPrvek(sm);
  EXPECT_EQ(etaz->GetPopisBonVekZakmZast(), "26 80 10 SM 70, BK 30");
  // The storey's afforestation area is the sum of its rows: 0.25 + 0.5 = 0.75.
  EXPECT_DOUBLE_EQ(etaz->GetZAL_P(), 0.75);
  EXPECT_EQ(etaz->GetPropertyText("ZAL_P_xml"), "0.75");
  EXPECT_EQ(etaz->ZalesneniMN()->GetPropertyText("PlochaZalesneni"), etaz->GetPropertyText("ZAL_P"));
  // The conifer and broadleaf sums of the species set, bark-aware.
  TDrevinaMN* set = etaz->DrevinaMN();
  EXPECT_EQ(set->GetTV_jehlicnata(), 30);
  EXPECT_EQ(set->GetTO_listnata(), 7);
  SetObjemyBezKury(true);
  // In bark-free mode the set's sums convert each row: SM's 30 reads as 27 and BK's 10 as 9, so
  // the storey total is 36.
  EXPECT_EQ(set->GetPropertyText("TV_jehlicnata"), "27");
  EXPECT_EQ(etaz->GetEtaz_TV(), 36);  // 27 + 9
  SetObjemyBezKury(false);
  TZalesneniMN* zal = etaz->ZalesneniMN();
  EXPECT_DOUBLE_EQ(zal->GetPl_Jehlicnata(), 0.25);
  EXPECT_DOUBLE_EQ(zal->GetPl_Listnata(), 0.5);
  EXPECT_EQ(zal->GetProcentoZalesneni(), 100);
}

TEST_F(StoreyTest, AfforestationKindAndAreas) {
  TEtaz* etaz = PridejEtaz(skupina, "1");
  // With no kind given, the storey reads "-", and its XML forms read empty.
  EXPECT_EQ(etaz->GetZAL_DRUH(), "-");
  EXPECT_EQ(etaz->GetZAL_DRUH_xml(), "");
  EXPECT_EQ(etaz->GetZAL_P_xml(), "");
  TZalesneni* a = PridejZalesneni(*etaz, "SM", 0.3, 60);
  TZalesneni* b = PridejZalesneni(*etaz, "BK", 0.2, 40);
  a->SetZAL_DRUH("2");
  // The storey's kind "-" is no positive number: the first row's kind.
  EXPECT_EQ(etaz->GetZAL_DRUH(), "2");
  // The Sumav letter follows the kind: 2 gives V, 3 gives HP, 5 gives P, and 4 gives none.
  EXPECT_EQ(etaz->GetZAL_DRUH_Sumav(), "V");
  etaz->SetPropertyText("ZAL_DRUH", "3");
  EXPECT_EQ(a->GetZAL_DRUH(), "3");
  EXPECT_EQ(b->GetZAL_DRUH(), "3");
  EXPECT_TRUE(a->GetBylEditovan());
  EXPECT_EQ(etaz->GetZAL_DRUH_Sumav(), "HP");
  // Blank XML text leaves the stored kind unchanged.
  etaz->SetPropertyText("ZAL_DRUH_xml", "  ");
  EXPECT_EQ(etaz->GetZAL_DRUH(), "3");
  etaz->SetPropertyText("ZAL_DRUH_xml", "5");
  EXPECT_EQ(etaz->GetZAL_DRUH_Sumav(), "P");
  etaz->SetPropertyText("ZAL_DRUH_xml", "4");
  EXPECT_EQ(etaz->GetZAL_DRUH_Sumav(), "");
  // Until a read value is set, ZAL_P_VORG is the sum of the row areas. After that it is the read
  // value.
  EXPECT_DOUBLE_EQ(etaz->GetZAL_P_VORG(), 0.5);
  etaz->SetZAL_P_nactena(0.7);
  EXPECT_DOUBLE_EQ(etaz->GetZAL_P_VORG(), 0.7);
  // The text form accepts a decimal comma and surrounding spaces. With spaces removed it reads
  // back four characters long.
  a->SetPropertyText("ZAL_P_st", " 1,5 ");
  EXPECT_DOUBLE_EQ(a->GetZAL_P(), 1.5);
  EXPECT_EQ(framework::RemoveSpaces(a->GetZAL_P_st()).size(), 4u);
  EXPECT_TRUE(a->GetJehlicnaty());
  EXPECT_FALSE(b->GetPropertyBoolean("Jehlicnaty_ZAL"));
}

TEST_F(StoreyTest, SoleRowClaimsAreReportedAndStillTrue) {
  TEtaz* etaz = PridejEtaz(skupina, "1");
  TDrevina* a = PridejDrevinu(*etaz, "SM");
  TDrevina* b = PridejDrevinu(*etaz, "BK");
  // One row claiming to be the only one with TO_P stays silent. When a second row also claims it,
  // one message names the storey, and the reading stays true. TV_P, claimed by a single row, adds
  // no message.
  EXPECT_FALSE(etaz->GetExistujeJedinaProTO_P());
  a->SetJedinaProTO_P(true);
  EXPECT_TRUE(etaz->GetExistujeJedinaProTO_P());
  EXPECT_TRUE(port.messages().empty());
  b->SetJedinaProTO_P(true);
  b->SetJedinaProTV_P(true);
  EXPECT_TRUE(etaz->GetExistujeJedinaProTO_P());
  EXPECT_TRUE(etaz->GetExistujeJedinaProTV_P());
  ASSERT_EQ(port.messages().size(), 1u);
  EXPECT_EQ(port.messages()[0], std::string("Pozor v etáži \"") + etaz->CeleOznaceni() +
                                    "\" je TO_P zapsána u dvou dřevin");
}

TEST_F(StoreyTest, ShareBalancingGivesOnePercentToEmptyRows) {
  TEtaz* etaz = PridejEtaz(skupina, "1");
  TDrevina* a = PridejDrevinu(*etaz, "SM");
  TDrevina* b = PridejDrevinu(*etaz, "BK");
  TDrevina* c = PridejDrevinu(*etaz, "BO");
  TDrevina* d = PridejDrevinu(*etaz, "JD");
  a->SetZAST(45);
  b->SetZAST(0);
  c->SetZAST(45);
  d->SetZAST(0);
  // Each row with a zero share gets 1 %, taken from the last row with the greatest share. The
  // total stays 90 here, since the balancing does not fill the shares up to 100.
  etaz->DrevinaMN()->VyrovnejZastoupeni();
  EXPECT_EQ(a->GetZAST(), 45);
  EXPECT_EQ(c->GetZAST(), 43) << "the last of the greatest gives";
  EXPECT_EQ(b->GetZAST(), 1);
  EXPECT_EQ(d->GetZAST(), 1);
  TZalesneni* x = PridejZalesneni(*etaz, "SM", 0.1, 100);
  TZalesneni* y = PridejZalesneni(*etaz, "BK", 0.1, 0);
  // The afforestation rows are balanced the same way: 100 and 0 become 99 and 1.
  etaz->ZalesneniMN()->VyrovnejZastoupeni();
  EXPECT_EQ(x->GetZAL_DR_P(), 99);
  EXPECT_EQ(y->GetZAL_DR_P(), 1);
}

TEST_F(StoreyTest, AllowableCutKindFromTheStandsStatuses) {
  TEtaz* etaz = PridejEtaz(skupina, "1");
  // Outside a stand the kind is D. Writing "I" stores it as given.
  EXPECT_EQ(etaz->GetODVOZ_TEZ(), "D") << "outside a stand";
  etaz->SetPropertyText("ODVOZ_TEZ", "I");
  EXPECT_EQ(etaz->UlozenyODVOZ_TEZ(), "I");
}

TEST_F(StoreyTest, ManagementFlagsFollowTheStatusColours) {
  TEtaz* etaz = PridejEtaz(skupina, "1");
  // Properties must exist before they can be coloured. ObnovPriznakyMenit then clears the change
  // flag of each field whose property is blue. A blue TO_P_VORG clears TO_PMenit, and fields that
  // were not coloured stay changeable.
  etaz->VytvorVlastnosti();
  NastavBarvuVlastnosti(etaz, "ETAZ_PS", kBarvaModra);
  NastavBarvuVlastnosti(etaz, "TO_P_VORG", kBarvaModra);
  etaz->ObnovPriznakyMenit();
  EXPECT_FALSE(etaz->GetETAZ_PSMenit());
  EXPECT_FALSE(etaz->GetTO_PMenit());
  EXPECT_TRUE(etaz->GetPRO_PMenit());
  EXPECT_TRUE(etaz->GetTV_PMenit());
  EXPECT_TRUE(etaz->GetPlochaZalesneniMenit());
}

// Compartment 12, sub-compartment a, stand 1, group 2, storey 1.
struct UnitTree {
  TLHC lhc;
  TPorost* por = nullptr;
  TPorostniSkupina* skupina = nullptr;
  TEtaz* etaz = nullptr;
  UnitTree() {
    // SetNovyPrvek adds an element and makes it the set's current one. The accessor on the next
    // line, like GetAktualniPrvek for the stand, reaches that element.
    lhc.OddeleniMN()->SetNovyPrvek("x");
    TOddeleni* odd = lhc.Oddeleni();
    odd->SetODD(12);
    odd->DilecMN()->SetNovyPrvek("x");
    TDilec* dil = odd->Dilec();
    dil->SetDIL("a");
    dil->PorostMN()->SetNovyPrvek("x");
    por = dil->PorostMN()->GetAktualniPrvek()->As<TPorost>();
    por->SetPOR("1");
    // A stand group is added directly, so its key is set after it is placed in its set.
    skupina = new TPorostniSkupina();
    por->PorostniSkupinaMN()->SetNextElement(skupina);
    skupina->SetPSK("2");
    etaz = PridejEtaz(*skupina, "1");
  }
};

TEST_F(StoreyTest, AllowableCutKindInsideAStand) {
  UnitTree t;
  EXPECT_EQ(t.etaz->GetODVOZ_TEZ(), "D");
  auto* z = new TZvlSt();
  t.por->ZvlStMN()->SetNextElement(z);
  z->SetZVL_STATUT("2");
  EXPECT_EQ(t.etaz->GetODVOZ_TEZ(), "I") << "status 2 without the Swiss-procedure version";
  z->SetZVL_STATUT("7");
  EXPECT_EQ(t.etaz->GetODVOZ_TEZ(), "D");
  z->SetZVL_STATUT("10");
  EXPECT_EQ(t.etaz->GetODVOZ_TEZ(), "I");
  z->SetZVL_STATUT("7");
  auto* k = new TKategorie1();
  t.por->Kategorie1MN()->SetNextElement(k);
  k->SetKATEGORIE("21b");
  EXPECT_EQ(t.etaz->GetODVOZ_TEZ(), "I");
}

TEST_F(StoreyTest, RecordRowsAreTakenFromTheUnitByTheStoreyKey) {
  UnitTree t;
  // The storey's unit key joins the compartment 12, sub-compartment "a", stand "1", the padded
  // group key and the padded storey key.
  EXPECT_EQ(t.etaz->OddDilPorPskEtMinus(), "--12a1 2  1 ");
  auto* list = new TRadekLHEvidenceMN();
  list->SetName("RadekLHEvidenceMN");
  t.lhc.SetNextElement(list);
  // Three unit rows, all for the same group. Two of them carry this storey's key " 1 ".
  for (const char* etaz : {" 1 ", " 2 ", " 1 "}) {
    auto* row = new TRadekLHEvidence();
    row->odd = 12;
    row->dil = "a";
    row->por = "1";
    row->psk = " 2 ";
    row->etaz = etaz;
    list->SetNextElement(row);
  }
  TRadekLHEvidenceMN* own = t.etaz->RadekLHEvidenceMN();
  // Only the matching rows are taken, in the unit's order. They are the same objects, and the
  // unit's list still holds all three.
  ASSERT_EQ(own->Count(), 2);
  EXPECT_EQ(own->GetElement(0), list->GetElement(0));
  EXPECT_EQ(own->GetElement(1), list->GetElement(2));
  // A second call returns the same set without searching the unit again.
  EXPECT_EQ(t.etaz->RadekLHEvidenceMN(), own) << "taken once";
  EXPECT_EQ(list->Count(), 3) << "the unit keeps its rows";
}

// The properties an element tracks, in order.
std::string Sledovane(TObecnyLesniPrvek& e) {
  e.VytvorVlastnosti();
  std::string names;
  for (TElement* v : e.Vlastnosti()->Elements()) names.append(v->Name().substr(5)).append(" ");
  return names;
}

TEST_F(StoreyTest, TrackedProperties) {
  TEtaz etaz;
  // The order is fixed by the class, so adding, removing or moving a tracked property changes this
  // string.
  EXPECT_EQ(Sledovane(etaz),
            "ETAZ ETAZ_PS MZDi ZAL_DRUH TO_DUVOD TO_ZPUSOB TO_NAL TV_NAL TV_POC PRO_NAL PRO_POC "
            "Rok_zjisteni_zasoby M_Z_ZASOBY KVAL_HS ZAKM VEK HS ETAZ_PP OBMYTI OBN_DOBA Etaz_ZAS_HA "
            "Etaz_ZAS_CELK PRO_P TV_P_VORG TO_P_VORG EtazN_ObjemHaTV Etaz_TV Etaz_TO ZAL_P HOSP_TV "
            "ZAL_P_VORG MZDs ");
  TDrevina row;
  EXPECT_EQ(Sledovane(row),
            "DR_ZKR ZAST TLOUSTKA VYSKA BON_A ZAS_TAB_HA DR_ZAS_HA DR_ZAS_CEL POCET_KMENU "
            "VYCETNI_ZAKLADNA GEN_KLAS DR_PUVOD IMISE PROC_SOUS DR_KVAL VYB_STR N_ProcentoTV "
            "N_ObjemHaTV DR_TV DR_TO Poskozeni_Ciselne_Prelamane ");
  TPoskozeni posk;
  EXPECT_EQ(Sledovane(posk), "POSKOZ_D POSKOZ_R ");
  TZalesneni zal;
  EXPECT_EQ(Sledovane(zal), "ZAL_DR ZAL_DR_P ZAL_P_st ");
}

// ---- model file ----

// Every saved property of two trees read as text, and their shapes, are equal.
void ExpectSameSavedTree(framework::TElement* a, framework::TElement* b, const std::string& path) {
  ASSERT_NE(b, nullptr) << path;
  ASSERT_EQ(a->ClassName(), b->ClassName()) << path;
  EXPECT_EQ(a->Name(), b->Name()) << path;
  const auto& c = a->ClassType();
  for (int i = 0; i < c.PropertyCount(); ++i) {
    const auto& p = c.Property(i);
    if (!p.hasGetter || !p.hasSetter || p.stored == framework::StoredMode::Never ||
        p.kind == framework::TypeKind::tkClass)
      continue;
    EXPECT_EQ(framework::PropertyText(*a, p), framework::PropertyText(*b, p)) << path << "." << p.name;
  }
  auto* ea = a->As<framework::TEntity>();
  auto* eb = b->As<framework::TEntity>();
  if (ea == nullptr) return;
  ASSERT_NE(eb, nullptr) << path;
  ASSERT_EQ(ea->Count(), eb->Count()) << path;
  for (int i = 0; i < ea->Count(); ++i)
    ExpectSameSavedTree(ea->GetElement(i), eb->GetElement(i), path + "/" + ea->GetElement(i)->Name());
}

TEST_F(StoreyTest, AWholeStoreyTreeRoundTripsThroughAModelFile) {
  lestra::test::TempDir dir;
  const std::string path = (dir / "Etaze.NEM").string();
  TEtazMN set;
  // Two filled storeys of the storey type that is used in model files are saved as one block. The
  // file is then loaded back as a new tree.
  for (int e = 0; e < 2; ++e) {
    auto* etaz = new TEtazMoje();
    set.SetNextElement(etaz);
    test::VyplnEtaz(*etaz, e);
  }
  UlozDoBloku(&set, path, 0);
  // The first message is only read for the failure text, when the list is not empty.
  ASSERT_TRUE(port.messages().empty()) << port.messages()[0];
  std::unique_ptr<framework::TOwnerEntity> root(NactiModelovySoubor(path, true));
  ASSERT_NE(root, nullptr);
  ExpectSameSavedTree(&set, root.get(), "EtazMN");
  auto* loaded = root->As<TEtazMN>();
  ASSERT_NE(loaded, nullptr);
  auto* etaz = loaded->GetElement(1)->As<TEtaz>();
  ASSERT_NE(etaz, nullptr);
  // The loaded storey holds the file's five species rows. The empty species set built by the
  // constructor does not remain beside them.
  EXPECT_EQ(etaz->PocetDrevin(), 5) << "the constructor's empty species set gave way";
  EXPECT_EQ(etaz->Drevina(0)->PocetPoskozeni(), 2);
  EXPECT_EQ(etaz->PocetZalesneni(), 2);
  // Loading links each row back to its own storey, so owner lookups work on the loaded tree.
  EXPECT_EQ(etaz->Drevina(0)->OwnerEtaz(), etaz);
  EXPECT_TRUE(port.messages().empty());
}

}  // namespace
}  // namespace lestra::forest
