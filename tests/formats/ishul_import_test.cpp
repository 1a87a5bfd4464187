// The IS HÚL row importer on small files: the positioning pass in its fixed
// key order, storeys by their normalised key, the value pass with its
// conversions and special columns, the unit header, and the code-list and
// owner loaders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "formats/standard/import_standard.h"
#include "formats/standard/import_standard_ciselniky.h"
#include "formats/standard/ishul_reader_registration.h"
#include "formats/standard/prenasec_data.h"
#include "forest/child_set.h"
#include "forest/lhc.h"
#include "forest/majetky.h"
#include "forest/oddeleni.h"
#include "forest/phs_records.h"
#include "forest/registration.h"
#include "framework/number_text.h"
#include "framework/property.h"
#include "ishul_test_files.h"
#include "platform/decimal.h"
#include "platform/home.h"
#include "platform/scripted_port.h"
#include "platform/temp_dir.h"

namespace lestra::formats::standard {
namespace {

using framework::TElement;
using platform::ScopedUi;
using platform::ScriptedPort;
using test::DatovySoubor;

// Returns an empty list for a null owner, so chained lookups such as Clen(Clen(...)) give nullptr
// instead of failing when a level was never created.
std::vector<TElement*> Cleny(TElement* owner, const char* set) {
  return owner ? forest::membersOf(owner, set) : std::vector<TElement*>{};
}
// An index past the end gives nullptr rather than throwing, so assertions such as ASSERT_NE can
// report the missing member.
TElement* Clen(TElement* owner, const char* set, std::size_t i = 0) {
  auto m = Cleny(owner, set);
  return i < m.size() ? m[i] : nullptr;
}
std::string Text(TElement* e, const char* property) { return framework::GetPropertyValueText(e, property); }
// Reads the property through its text, so a value imported from "1,25" or "0.30" is compared as
// the number that text parses to.
double Cislo(TElement* e, const char* property) { return framework::ParseFloatText(Text(e, property)); }

class IshulImport_ : public ::testing::Test {
 protected:
  // Registration comes before any import so the reader and forest classes exist. The decimal
  // separator is pinned to '.' so number texts parse the same on every machine.
  void SetUp() override {
    forest::RegisterForestClasses();
    RegisterIshulReaderClasses();
    platform::setDecimalSeparator('.');
    ::setenv("LESTRA_DATA_DIR", (dir.path() / "nodata").c_str(), 1);
    platform::resetHomeForTests();
    platform::setHomeOverride(dir.path() / "home");
  }
  // Undoes the home override and the environment variable so later tests in the process see
  // neither.
  void TearDown() override {
    platform::resetHomeForTests();
    ::unsetenv("LESTRA_DATA_DIR");
  }

  // Both passes for every row, as the merge applies them.
  void Importuj(const std::string& soubor, const std::string& obsah, const std::string& puvod = "") {
    std::string path = dir.write(soubor, obsah).string();
    TPrenasecZeStandarduData reader(path);
    TImportStandardPP_FST importer;
    importer.SetLHC(&lhc);
    importer.SetJmenoTextFile(soubor);
    importer.SetPUVOD_DAT_PP(puvod);
    // The importer splits multi-value cells such as "10&32a" by the separator the file's header
    // declares, "&" in every file DatovySoubor writes.
    importer.SetOddelovac(reader.GetOddelovacMeziNasobnymiHodnotami());
    importer.SetInput(&reader);
    // For each row the positioning pass runs first, so the value pass finds the compartment, stand
    // and storey it writes into. A row the reader marks invalid is still handed to DoIt;
    // RowNotReadWholeIsNotApplied shows it has no effect.
    for (reader.NactiRadek(); !reader.GetKonec(); reader.NactiRadek()) {
      importer.SetNastavuj(true);
      importer.DoIt();
      importer.SetNastavuj(false);
      importer.DoIt();
    }
  }
  // The stand of the compartment in hand by its sub-compartment and stand order.
  TElement* Porost(std::size_t dil = 0, std::size_t por = 0) {
    // The indexes are positions within each set, not key values: Porost(1) is the first stand of
    // the second sub-compartment.
    return Clen(Clen(lhc.Oddeleni(), "DilecMN", dil), "PorostMN", por);
  }
  TElement* Etaz(TElement* porost, std::size_t psk = 0, std::size_t etaz = 0) {
    return Clen(Clen(porost, "PorostniSkupinaMN", psk), "EtazMN", etaz);
  }

  // Member order matters: scoped is built after port and destroyed before it, so the UI is never
  // left pointing at a destroyed port. lhc is the unit every import writes into.
  test::TempDir dir;
  ScriptedPort port;
  ScopedUi scoped{port};
  forest::TLHC lhc;
};

// The header lists the keys from species back to ODD, yet the rows still land under compartment 5,
// sub-compartments a and b, one species each, with no message.
TEST_F(IshulImport_, KeysArePlacedInTheirFixedOrderWhateverTheHeaderSays) {
  Importuj("PP.FST", DatovySoubor({"DR_ZKR", "ZAST", "ETAZ", "PSK", "POR", "DIL", "ODD"},
                                  {{"SM", "60", "1", "1a", "1", "a", "5"}, {"BK", "40", "2", "2b", "2", "b", "5"}}));
  ASSERT_NE(lhc.Oddeleni(), nullptr);
  EXPECT_EQ(lhc.Oddeleni()->GetODD(), 5);
  ASSERT_EQ(Cleny(lhc.Oddeleni(), "DilecMN").size(), 2u);
  EXPECT_EQ(Text(Clen(lhc.Oddeleni(), "DilecMN", 1), "DIL"), "b");
  TElement* sm = Clen(Etaz(Porost(0)), "DrevinaMN");
  TElement* bk = Clen(Etaz(Porost(1)), "DrevinaMN");
  EXPECT_EQ(Text(sm, "DR_ZKR"), "SM");
  EXPECT_EQ(Text(sm, "ZAST"), "60");
  EXPECT_EQ(Text(bk, "DR_ZKR"), "BK");
  EXPECT_EQ(Text(bk, "ZAST"), "40");
  EXPECT_EQ(Text(Porost(1), "POR"), "2");
  EXPECT_EQ(Cleny(Etaz(Porost(0)), "DrevinaMN").size(), 1u);
  EXPECT_TRUE(port.messages().empty());
}

// The second row's " 1 " is trimmed to the storey key "1", so both species join one storey instead
// of making a second.
TEST_F(IshulImport_, StoreyIsFoundByItsNormalisedKey) {
  Importuj("PP.FST", DatovySoubor({"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR"},
                                  {{"1", "a", "1", "1a", "1", "SM"}, {"1", "a", "1", "1a", " 1 ", "BK"}}));
  TElement* skupina = Clen(Porost(), "PorostniSkupinaMN");
  ASSERT_EQ(Cleny(skupina, "EtazMN").size(), 1u);
  EXPECT_EQ(Cleny(Etaz(Porost()), "DrevinaMN").size(), 2u);
}

// With DR_ZKR empty the storey is still built and takes VEK 30, but no species row is added.
TEST_F(IshulImport_, EmptySpeciesCreatesTheStoreyButNoSpeciesRow) {
  Importuj("PP.FST", DatovySoubor({"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR", "ZAST", "VEK"},
                                  {{"1", "a", "1", "1a", "1", "", "50", "30"}}));
  TElement* etaz = Etaz(Porost());
  ASSERT_NE(etaz, nullptr);
  EXPECT_EQ(Text(etaz, "VEK"), "30");
  EXPECT_TRUE(Cleny(etaz, "DrevinaMN").empty());
}

// "pozn" is taken once, then each storey's text once with its prefix. Storey 1 appears in two rows
// but "horní" is added once, followed by storey 2's "spodní".
TEST_F(IshulImport_, GroupTextTakesEachStoreysTextOnceInOrder) {
  Importuj("PP.FST", DatovySoubor({"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR", "PSK_TEXT", "ETAZ_TEXT"},
                                  {{"1", "a", "1", "1a", "1", "SM", "pozn", "horní"},
                                   {"1", "a", "1", "1a", "1", "BK", "pozn", "horní"},
                                   {"1", "a", "1", "1a", "2", "JD", "pozn", "spodní"}}));
  EXPECT_EQ(Text(Clen(Porost(), "PorostniSkupinaMN"), "PSK_TEXT"), "pozn ETÁŽ: horní ETÁŽ: spodní");
}

// One row covers each conversion: a comma decimal, a renamed column, digits-only integers,
// trimming, a multi-value column, an unknown column skipped silently, and a lenient number that
// turns bad text into 0 with a warning.
TEST_F(IshulImport_, ValuePassConvertsByColumn) {
  Importuj("PP.FST",
           DatovySoubor({"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR", "PSK_P", "DR_ZAS_TAB", "ZAST", "KATEGORIE",
                         "NEZNAMY", "VEK", "PSK_V"},
                        {{"1", "a", "1", "1a", "1", "SM", "1,25", "321", "-12", "10&32a", "cokoli", " 45 ", "x"}}));
  TElement* skupina = Clen(Porost(), "PorostniSkupinaMN");
  TElement* sm = Clen(Etaz(Porost()), "DrevinaMN");
  EXPECT_DOUBLE_EQ(Cislo(skupina, "PSK_P"), 1.25);
  // DR_ZAS_TAB from the file is stored under the property ZAS_TAB_HA.
  EXPECT_EQ(Text(sm, "ZAS_TAB_HA"), "321");
  EXPECT_EQ(Text(sm, "ZAST"), "12");  // digits only: the minus sign is dropped
  EXPECT_EQ(Text(Etaz(Porost()), "VEK"), "45");
  // "10&32a" is split at "&" into two Kategorie1MN members, kept in file order.
  auto kategorie = Cleny(Porost(), "Kategorie1MN");
  ASSERT_EQ(kategorie.size(), 2u);
  EXPECT_EQ(Text(kategorie[0], "KATEGORIE"), "10");
  EXPECT_EQ(Text(kategorie[1], "KATEGORIE"), "32a");
  EXPECT_DOUBLE_EQ(Cislo(skupina, "PSK_V"), 0);
  ASSERT_EQ(port.warnings().size(), 1u);
  EXPECT_NE(port.warnings()[0].find("\"x\""), std::string::npos) << port.warnings()[0];
  EXPECT_NE(port.warnings()[0].find("řádek 18, sloupec PSK_V"), std::string::npos) << port.warnings()[0];
}

TEST_F(IshulImport_, StrictIntegerHoldingNoNumberStopsWithItsPlace) {
  const std::string obsah = DatovySoubor({"ODD", "DIL", "POR", "PSK", "ETAZ", "VEK"}, {{"1", "a", "1", "1a", "1", "1x"}});
  try {
    Importuj("PP.FST", obsah);
    // An exception of any other type escapes the try and fails the test by itself.
    FAIL() << "no error";
  } catch (const ChybaImportuStandardu& e) {
    std::string text = e.what();
    EXPECT_NE(text.find("\"1x\""), std::string::npos) << text;
    EXPECT_NE(text.find("řádek 11, sloupec VEK"), std::string::npos) << text;
  }
}

TEST_F(IshulImport_, RowNotReadWholeIsNotApplied) {
  // The second row has a fourth value where the header declares three columns. The reader reports
  // it once, compartment 2 is never created, and ODD stays 1.
  Importuj("PP.FST", "@\r\n&\r\n3\r\nODD\r\nDIL\r\nPOR\r\n2\r\n1@a@1\r\n2@b@2@navic\r\n");
  ASSERT_NE(lhc.Oddeleni(), nullptr);
  EXPECT_EQ(lhc.Oddeleni()->GetODD(), 1);
  EXPECT_EQ(port.messages().size(), 1u);
}

// Both rows have empty DIL and POR, so they share one sub-compartment and one stand keyed "-",
// which hold two JinyPozemekMN rows in file order. KVAL_P "x3" keeps only its digits.
TEST_F(IshulImport_, OtherLandWithoutDesignationsGoesToOneDashStand) {
  Importuj("JP.FST", DatovySoubor({"ODD", "DIL", "POR", "JP", "JP_P", "MAJ_KOD", "KVAL_P"},
                                  {{"3", "", "", "1", "0.5", "12", "2"}, {"3", "", "", "2", "0.25", "13", "x3"}}));
  ASSERT_EQ(Cleny(lhc.Oddeleni(), "DilecMN").size(), 1u);
  EXPECT_EQ(Text(Clen(lhc.Oddeleni(), "DilecMN"), "DIL"), "-");
  ASSERT_EQ(Cleny(Clen(lhc.Oddeleni(), "DilecMN"), "PorostMN").size(), 1u);
  EXPECT_EQ(Text(Porost(), "POR"), "-");
  auto jine = Cleny(Porost(), "JinyPozemekMN");
  ASSERT_EQ(jine.size(), 2u);
  EXPECT_EQ(Text(jine[1], "JP"), "2");
  EXPECT_DOUBLE_EQ(Cislo(jine[0], "JP_P"), 0.5);
  EXPECT_EQ(Text(jine[0], "MAJ_KOD"), "12");
  EXPECT_EQ(Text(jine[1], "KVAL_P"), "3");
  EXPECT_EQ(Text(Porost(), "MAJ_KOD"), "0");  // kind of data other than 3
}

// The MAJ_KOD 7 of the non-forest row is written both to the BezlesiMN row and to the stand that
// holds it.
TEST_F(IshulImport_, NonForestLandTakesItsColumnsAndTheStandItsOwner) {
  Importuj("BZL.FST", DatovySoubor({"ODD", "DIL", "POR", "BZL", "BZL_P", "KVAL_P", "MAJ_KOD", "BZL_VYUZ"},
                                   {{"4", "a", "1", "1", "0.30", "2", "7", "cesta"}}));
  TElement* bzl = Clen(Porost(), "BezlesiMN");
  ASSERT_NE(bzl, nullptr);
  EXPECT_EQ(Text(bzl, "BZL"), "1");
  EXPECT_DOUBLE_EQ(Cislo(bzl, "BZL_P"), 0.3);
  EXPECT_EQ(Text(bzl, "KVAL_P"), "2");
  EXPECT_EQ(Text(bzl, "MAJ_KOD"), "7");
  EXPECT_EQ(Text(Porost(), "MAJ_KOD"), "7");
  EXPECT_EQ(Text(bzl, "BZL_VYUZ"), "cesta");
}

// Only unit-level properties change and no compartment is created. "12 345" keeps its digits as
// 12345, the origin comes from PUVOD_DAT_PP, and the file's ETAT 999 leaves the property at 0.
TEST_F(IshulImport_, UnitColumnsSetTheHeaderOnly) {
  Importuj("LHC.FST", DatovySoubor({"LHC_KOD", "LHC_NAZ", "ETAT", "TEZ_PROC", "MVYCH_DO40"},
                                   {{"12 345", "Křtiny", "999", "15", "1.5"}}),
           "IS 98");
  EXPECT_EQ(lhc.GetLHC_KOD(), 12345);
  EXPECT_EQ(lhc.GetLHC_NAZ(), "Křtiny");
  EXPECT_EQ(lhc.GetPUVOD_DAT(), "IS 98");
  EXPECT_EQ(Text(&lhc, "TEZ_PROC"), "15");
  EXPECT_EQ(Text(&lhc, "ETAT"), "0");
  EXPECT_DOUBLE_EQ(lhc.GetMVYCH_DO40(), 1.5);
  EXPECT_EQ(lhc.Oddeleni(), nullptr);
}

// "BK&JD" makes one ZalesneniMN per species; each takes the shared ZAL_DRUH and its own ZAL_DR_P.
// The test pins only that the parts of ZAL_P add up to 0.30 and that the 60 share gets more than
// the 40 share.
TEST_F(IshulImport_, AfforestationRowsTakeTheirPiecesAndShareTheArea) {
  Importuj("PP.FST", DatovySoubor({"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR", "ZAL_DR", "ZAL_DRUH", "ZAL_P", "ZAL_DR_P"},
                                  {{"1", "a", "1", "1a", "1", "SM", "BK&JD", "P", "0.30", "60&40"}}));
  auto zal = Cleny(Etaz(Porost()), "ZalesneniMN");
  ASSERT_EQ(zal.size(), 2u);
  EXPECT_EQ(Text(zal[0], "ZAL_DR"), "BK");
  EXPECT_EQ(Text(zal[1], "ZAL_DR"), "JD");
  EXPECT_EQ(Text(zal[0], "ZAL_DRUH"), "P");
  EXPECT_EQ(Text(zal[1], "ZAL_DRUH"), "P");
  EXPECT_EQ(Text(zal[1], "ZAL_DR_P"), "40");
  EXPECT_NEAR(Cislo(zal[0], "ZAL_P") + Cislo(zal[1], "ZAL_P"), 0.30, 1e-9);
  EXPECT_GT(Cislo(zal[0], "ZAL_P"), Cislo(zal[1], "ZAL_P"));
}

// The bad piece "x" in POSKOZ_R gives exactly one message, yet both damage rows from "1&2" are
// still created.
TEST_F(IshulImport_, DamageDegreeThatIsNoNumberIsReported) {
  Importuj("PP.FST", DatovySoubor({"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR", "POSKOZ_D", "POSKOZ_R"},
                                  {{"1", "a", "1", "1a", "1", "SM", "1&2", "3&x"}}));
  ASSERT_EQ(port.messages().size(), 1u);
  EXPECT_EQ(port.messages()[0].rfind("Chyba při načítání POSKOZ_R10.=\"3&x\"", 0), 0u) << port.messages()[0];
  EXPECT_EQ(Cleny(Clen(Etaz(Porost()), "DrevinaMN"), "PoskozeniMN").size(), 2u);
}

TEST_F(IshulImport_, CodeListRowsBecomeNumberedMembers) {
  dir.write("cis_051.FST", test::Cp852("HS\r\n3\r\nCISLO_HS\r\nNAZEV_HS\r\nNEZNAMY\r\n@\r\n2\r\n"
                                                          "1@Hospodářský soubor@x\r\n2@Druhý@y\r\n"));
  forest::TCisHsMN set;
  EXPECT_EQ(NactiCiselnikZeStandardu((dir / "Cis_051.FST").string(), set), 2);
  ASSERT_EQ(set.Count(), 2);
  // Each member is named by PlneJmeno of its code, here "1". The unknown NEZNAMY column raises no
  // message.
  EXPECT_EQ(set.GetElement(0)->Name(), set.PlneJmeno("1"));
  EXPECT_EQ(Text(set.GetElement(1), "CISLO_HS"), "2");
  EXPECT_EQ(Text(set.GetElement(0), "NAZEV_HS"), "Hospodářský soubor");
  EXPECT_TRUE(port.messages().empty());
}

// Owner columns are stored with a "_C" suffix, and the file name is again matched without regard
// to case.
TEST_F(IshulImport_, OwnersTakeTheirColumnsWithSuffix) {
  dir.write("MAJ.FST", DatovySoubor({"LHC_KOD", "MAJ_KOD", "KU_KOD", "MAJ_NAZ", "MAJ_DRUH"},
                                    {{"1", "101", "600", "Obec Řečany", "2"}}));
  forest::TmajetkyMN set;
  EXPECT_EQ(NactiMajiteleZeStandardu((dir / "Maj.FST").string(), set), 1);
  ASSERT_EQ(set.Count(), 1);
  EXPECT_EQ(Text(set.GetElement(0), "MAJ_KOD_C"), "101");
  EXPECT_EQ(Text(set.GetElement(0), "MAJ_NAZ_C"), "Obec Řečany");
  EXPECT_EQ(Text(set.GetElement(0), "MAJ_DRUH_C"), "2");
}

}  // namespace
}  // namespace lestra::formats::standard
