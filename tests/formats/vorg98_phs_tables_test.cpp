// The management-set tables of a PHS directory read into the holder and
// written back: a round trip between two directories, rows the tables refuse,
// tables that cannot be written, an OLH table without its newer columns and a
// damaged thinning table.
#include "formats/vorg98/phs_tables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "db_test_util.h"
#include "formats/db/table.h"
#include "table_rows.h"
#include "vorg98_home_test.h"
#include "formats/vorg98/forest_types.h"
#include "formats/vorg98/ovr98.h"
#include "platform/home.h"
#include "platform/scripted_port.h"

namespace lestra::formats::vorg98 {
namespace {

namespace fs = std::filesystem;
using namespace lestra::forest;

using dbtest::addRows;
using dbtest::rowsOf;
using dbtest::Row;

// Each member of a set as "name: property values".
std::vector<std::string> membersOf(TLesniMnozina* set, std::vector<const char*> properties) {
  std::vector<std::string> out;
  // A set the holder never created gives an empty list, so a test expecting no members passes
  // whether the set is missing or just empty.
  if (set == nullptr) return out;
  for (framework::TElement* e : set->Elements()) {
    // Each line begins with the element's own name, and each property follows after one space, so
    // an empty property still leaves its separating space.
    std::string line = e->Name() + ":";
    for (const char* p : properties) line.append(" ").append(e->GetPropertyText(p));
    out.push_back(line);
  }
  return out;
}

// Two units, "a" and "b", each get a data directory under the temporary root; tests read PHS
// tables from a unit's PHS directory and write them to another's.
class Vorg98PhsTables : public Vorg98HomeTest {
 protected:
  void SetUp() override {
    Vorg98HomeTest::SetUp();
    createDataDirectory(root.path() / "a" / "data");
    createDataDirectory(root.path() / "b" / "data");
  }

  void read(const char* unit, TCiselNemor& holder) {
    // The unit's data directory is queued on the scripted port before the module is built as a
    // source, and the module and holder are then passed to NactiTabulkyPhs.
    port.queueDirectory((root.path() / unit / "data").string());
    TOvr98 module(Ovr98Options{Role::Source, true});
    NactiTabulkyPhs(module, holder);
  }
  fs::path phs(const char* unit) { return root.path() / unit / "PHS"; }

  // Fills unit a with one or two rows per table; the blank Mel_dr2, the spaced LT list and
  // ORGUR1's blank POPIS are the cases the round trip checks.
  void fillA() {
    const fs::path a = phs("a");
    addRows(a, "TAB_HS.DB", {{{"CISLO_HS", "21"}, {"NAZEV_HS", "exponovaná"}, {"OBMYTI", "110"},
                              {"OBN_DOBA", "30"}, {"POD_MEL_DR", "20"}},
                             {{"CISLO_HS", "23"}, {"NAZEV_HS", "kyselá"}, {"OBMYTI", "100"},
                              {"OBN_DOBA", "20"}, {"POD_MEL_DR", "10"}}});
    addRows(a, "OLH.DB", {{{"KOD", "5"}, {"POPIS", "Ing. Novák"}, {"CIS_LIC", "L-17"}},
                          {{"KOD", "7"}, {"POPIS", "Ing. Dvořák"}, {"CIS_LIC", "L-18"}}});
    addRows(a, "MEL_DREV.DB", {{{"Cislo_HS", "21"}, {"MZD", "25"}, {"Mel_dr1", "SM"}, {"Mel_dr2", " "},
                                {"Mel_dr3", "BK"}, {"LT", " 3B  3D X"}}});
    addRows(a, "ORGUR1.DB", {{{"KOD", "1"}, {"POPIS", "Správa Jih"}}, {{"KOD", "2"}, {"POPIS", " "}}});
    addRows(a, "ORGUR2.DB", {{{"KOD", "11"}, {"POPIS", "Revír Háj"}}});
    addRows(a, "Probir.DB", {{{"DREVINA", "SM"}, {"PODMINKA", "vse"}, {"ProcTV1", "12"}, {"ProcTV16", "3"}}});
  }

};

TEST_F(Vorg98PhsTables, ADirectoryReadWrittenToAnotherAndReadBackIsEqual) {
  fillA();
  TCiselNemor first;
  read("a", first);
  EXPECT_EQ(membersOf(first.Mnozina<TCisHsMN>(), {"CISLO_HS", "NAZEV_HS", "OBMYTI", "OBN_DOBA", "MZD"}),
            (std::vector<std::string>{"CiHS 21: 21 exponovaná 110 30 20", "CiHS 23: 23 kyselá 100 20 10"}));
  EXPECT_EQ(membersOf(first.Mnozina<TOLHMN>(), {"KOD", "JMENO", "CIS_LIC"}),
            (std::vector<std::string>{"CiOLH 5: 5 Ing. Novák L-17", "CiOLH 7: 7 Ing. Dvořák L-18"}));
  // One row of two species and two forest types becomes four.
  EXPECT_EQ(membersOf(first.Mnozina<TMZDHospSoubMN>(), {"CISLO_HS", "MZD", "DR_ZKR", "LT_SLT"}),
            (std::vector<std::string>{"MzdHS 21 - 25_SM_3B: 21 25 SM 3B", "MzdHS 21 - 25_SM_3D: 21 25 SM 3D",
                                      "MzdHS 21 - 25_BK_3B: 21 25 BK 3B", "MzdHS 21 - 25_BK_3D: 21 25 BK 3D"}));
  EXPECT_EQ(membersOf(first.OrgUrMN(2), {"Kod", "Popis"}),
            (std::vector<std::string>{"OrgUr 11 - Revír Háj: 11 Revír Háj"}));
  auto probirka = membersOf(first.Mnozina<TProbirkaPhsMN>(), {"Drevina", "ProcTV1", "ProcTV16"});
  EXPECT_EQ(probirka, (std::vector<std::string>{"ProbirkaPhs SM: SM 12 3"}));

  // An owner is added by hand after reading, so MAJETKY.DB in b gets exactly the one row checked
  // below.
  auto* owner = new Tmajetky();
  owner->MAJ_KOD_C = "412";
  owner->MAJ_DRUH_C = "3";
  owner->MAJ_NAZ_C = "Obec Lhota";
  first.Mnozina<TmajetkyMN>()->SetNextElement(owner);

  // An empty result means no table failed; the second write checks that writing over tables
  // already written neither fails nor duplicates rows.
  EXPECT_TRUE(ZapisTabulkyPhs(phs("b"), first).empty());
  EXPECT_TRUE(ZapisTabulkyPhs(phs("b"), first).empty()) << "written twice";
  EXPECT_EQ(port.errors(), std::vector<std::string>{});
  // A POPIS of a single space is written back as "-".
  EXPECT_EQ(rowsOf(phs("b"), "ORGUR1.DB", {"KOD", "POPIS"}),
            (std::vector<std::string>{"1|Správa Jih", "2|-"}));
  // OLH rows are renumbered from 0 in set order on writing, and the read code moves into ICO_RC:
  // Novák's code 5 becomes KOD 0 with ICO_RC 5.
  EXPECT_EQ(rowsOf(phs("b"), "OLH.DB", {"KOD", "POPIS", "ICO_RC", "CIS_LIC"}),
            (std::vector<std::string>{"0|Ing. Novák|5|L-17", "1|Ing. Dvořák|7|L-18"}));
  EXPECT_EQ(rowsOf(phs("b"), "MAJETKY.DB", {"MAJ_KOD", "MAJ_DRUH", "MAJ_NAZ"}),
            (std::vector<std::string>{"412|3|Obec Lhota"}))
      << "an owner already listed is not added again";

  TCiselNemor second;
  read("b", second);
  // Only the sets whose members keep their names are compared field by field; OLH is checked
  // separately because its codes change on writing.
  for (const auto& [set, properties] :
       std::vector<std::pair<TLesniMnozina*, std::vector<const char*>>>{
           {first.Mnozina<TCisHsMN>(), {"CISLO_HS", "NAZEV_HS", "OBMYTI", "OBN_DOBA", "MZD"}},
           {first.OrgUrMN(2), {"Kod", "Popis"}}}) {
    auto* again = second.MnozinaPodleJmena(set->Name());
    EXPECT_EQ(membersOf(again, properties), membersOf(set, properties)) << set->Name();
  }
  // Read back from b, the OLH members are named by the new codes 0 and 1, not by 5 and 7.
  EXPECT_EQ(membersOf(second.Mnozina<TOLHMN>(), {"JMENO", "CIS_LIC"}),
            (std::vector<std::string>{"CiOLH 0: Ing. Novák L-17", "CiOLH 1: Ing. Dvořák L-18"}));
}

TEST_F(Vorg98PhsTables, RefusedRowsAndUnwritableTablesAreReportedAndTheRestWritten) {
  TCiselNemor holder;
  for (const char* hs : {"21", "abc", "23"}) {
    // The set is asked for on each pass; the rows written at the end show that all three rows
    // landed in the one set.
    auto* set = holder.MnozinaVzdy<TCisHsMN>();
    auto* row = new TCisHs();
    row->SetName(hs);
    row->CISLO_HS = hs;
    row->NAZEV_HS = std::string("soubor ") + hs;
    set->SetNextElement(row);
  }
  auto* kat = new TKodPopis();
  kat->Kod = "600001";
  kat->Popis = "Lhota";
  holder.KatastryMN()->SetNextElement(kat);
  // The old row lets the test see that KATASTRY.DB stays as it was when it cannot be written.
  addRows(phs("b"), "KATASTRY.DB", {{{"Kod", "9"}, {"POPIS", "dřívější"}}});

  db::Table reader(phs("b").string(), "KATASTRY.DB");
  reader.open();  // held by another user: cannot be replaced
  // Writing carries on past the held table, so TAB_HS.DB is still written.
  const auto failed = ZapisTabulkyPhs(phs("b"), holder);
  reader.close();

  // Only the table that could not be written at all is returned; the refused row "abc" shows up as
  // an error, not a failed table.
  EXPECT_EQ(failed, std::vector<std::string>{"KATASTRY.DB"});
  const auto errors = port.errors();
  ASSERT_EQ(errors.size(), 2U);
  // Only the prefix naming the table, key column and key is fixed; the rest of the message is not
  // checked.
  EXPECT_EQ(errors[0].rfind("TAB_HS.DB: CISLO_HS abc: ", 0), 0U) << errors[0];
  EXPECT_EQ(errors[1], "Tabulku KATASTRY.DB nelze zapsat: tabulka je otevřena jiným programem, "
                       "výhradní přístup nebyl získán");
  EXPECT_EQ(rowsOf(phs("b"), "TAB_HS.DB", {"CISLO_HS", "NAZEV_HS"}),
            (std::vector<std::string>{"21|soubor 21", "23|soubor 23"}));
  EXPECT_EQ(rowsOf(phs("b"), "KATASTRY.DB", {"Kod", "POPIS"}), std::vector<std::string>{"9|dřívější"});
}

// A name longer than its column is reported with the row's key and the
// column and left out, not cut; letters the table's code page lacks are
// reported once per column, naming the first row.
TEST_F(Vorg98PhsTables, LongTextsAndLettersTheCodePageLacksAreReported) {
  TCiselNemor holder;
  const std::string tooLong = "hospodářský soubor na exponovaných stanovištích";  // 47 > 30
  for (const auto& [hs, name] : std::vector<std::pair<std::string, std::string>>{
           {"21", tooLong}, {"23", "森 kyselá"}, {"25", "林"}}) {
    auto* row = new TCisHs();
    row->SetName(hs);
    row->CISLO_HS = hs;
    row->NAZEV_HS = name;
    holder.MnozinaVzdy<TCisHsMN>()->SetNextElement(row);
  }
  for (const auto& [kod, popis] : std::vector<std::pair<std::string, std::string>>{{"1", "Správa 森"}, {"2", "林"}}) {
    auto* o = new TOrgUr();
    o->Kod = kod;
    o->Popis = popis;
    holder.OrgUrMN(1)->SetNextElement(o);
  }
  EXPECT_TRUE(ZapisTabulkyPhs(phs("b"), holder).empty());
  // The too-long name comes as a message, not a warning or error, and row 21 is still written with
  // an empty NAZEV_HS.
  EXPECT_EQ(port.messages(), (std::vector<std::string>{doesNotFitText("CISLO_HS 21", tooLong, "NAZEV_HS", "TAB_HS.DB")}));
  const std::string lost = ": znaky, které kódová stránka tabulky nemá, se zapisují jako \"?\" (poprvé u ";
  // Row 25 also has a letter the code page lacks, yet each column warns once and names only its
  // first such row, 23 or KOD 1.
  EXPECT_EQ(port.warnings(), (std::vector<std::string>{"Tabulka TAB_HS.DB, sloupec NAZEV_HS" + lost + "CISLO_HS 23).",
                                                       "Tabulka ORGUR1.DB, sloupec POPIS" + lost + "KOD 1)."}));
  // Each letter the code page lacks becomes one "?", so "森 kyselá" is stored as "? kyselá".
  EXPECT_EQ(rowsOf(phs("b"), "TAB_HS.DB", {"CISLO_HS", "NAZEV_HS"}),
            (std::vector<std::string>{"21|", "23|? kyselá", "25|?"}));
  EXPECT_EQ(rowsOf(phs("b"), "ORGUR1.DB", {"KOD", "POPIS"}), (std::vector<std::string>{"1|Správa ?", "2|?"}));
}

TEST_F(Vorg98PhsTables, AnOlhTableWithoutItsNewerColumnsIsExtendedOrWrittenAsItIs) {
  struct Case {
    std::vector<const char*> extra;  // columns after KOD, POPIS, OLH_LIC
    const char* message;
  } cases[] = {
      {{}, "Do tabulky OLH se přidávají kolonky ICO_RC,OKR_URAD,CIS_LIC."},
      // Two of the three columns are there already: their statements fail.
      {{"OKR_URAD", "CIS_LIC"}, "Nelze rozšířit tabulku OLH"},
  };
  TCiselNemor holder;
  for (const char* jmeno : {"Ing. Novák", "Ing. Dvořák"}) {
    auto* olh = new TOLH();
    // Index 5 is the first letter after "Ing. ", so Novák gets code 5 and Dvořák code 7.
    olh->KOD = jmeno[5] == 'N' ? "5" : "7";
    olh->JMENO = jmeno;
    olh->CIS_LIC = "L-17";
    holder.MnozinaVzdy<TOLHMN>()->SetNextElement(olh);
  }
  for (const Case& c : cases) {
    // Clearing the recorded calls lets each case's messages and errors be checked on their own.
    port.clearCalls();
    {
      // Each pass recreates OLH.DB in the old layout of KOD, POPIS and OLH_LIC plus the case's
      // extra columns, so the second pass does not start from the table the first pass extended.
      db::Table old(phs("b").string(), "OLH.DB");
      old.addDefinition("KOD", db::FieldType::Integer);
      old.addDefinition("POPIS", db::FieldType::String, 40);
      old.addDefinition("OLH_LIC", db::FieldType::String, 20);
      for (const char* column : c.extra) old.addDefinition(column, db::FieldType::String, 12);
      old.createTable();
    }
    EXPECT_TRUE(ZapisTabulkyPhs(phs("b"), holder).empty()) << c.message;
    EXPECT_EQ(port.messages(), std::vector<std::string>{c.message});
    // Even when extending the table fails, the rows still go in and carry ICO_RC and CIS_LIC.
    EXPECT_EQ(port.errors(), std::vector<std::string>{}) << "no failure per row";
    EXPECT_EQ(rowsOf(phs("b"), "OLH.DB", {"KOD", "POPIS", "ICO_RC", "CIS_LIC"}),
              (std::vector<std::string>{"0|Ing. Novák|5|L-17", "1|Ing. Dvořák|7|L-17"}))
        << c.message;
  }
}

TEST_F(Vorg98PhsTables, TheThirdLevelIsReadOnlyWhenTheHomesCodeListsHaveIt) {
  {
    // ORGUR3.DB is created and filled in unit a in both passes; only the home's code list decides
    // whether it is read.
    db::Table level3(phs("a").string(), "ORGUR3.DB");
    level3.addDefinition("KOD", db::FieldType::Integer);
    level3.addDefinition("POPIS", db::FieldType::String, 40);
    level3.createTable();
  }
  addRows(phs("a"), "ORGUR3.DB", {{{"KOD", "31"}, {"POPIS", "Polesí"}}});
  const fs::path listed = platform::homeDirectory() / "CISELNIK" / "orgur3.db";
  for (bool inHome : {false, true}) {
    // In the second pass the same table is copied into the home's CISELNIK directory under a
    // lower-case name.
    if (inHome) fs::copy_file(phs("a") / "ORGUR3.DB", listed);
    TCiselNemor holder;
    read("a", holder);
    EXPECT_EQ(membersOf(holder.OrgUrMN(3), {"Kod", "Popis"}),
              inHome ? std::vector<std::string>{"OrgUr 31 - Polesí: 31 Polesí"} : std::vector<std::string>{})
        << inHome;
  }
}

TEST_F(Vorg98PhsTables, AnOlderThinningTableGivesItsPercentagesByAgeRange) {
  {
    // The older layout has one integer column per five-year age range instead of ProcTV columns.
    db::Table old(phs("a").string(), "Probir.DB");
    old.addDefinition("DREVINA", db::FieldType::String, 3);
    old.addDefinition("PODMINKA", db::FieldType::String, 80);
    // From 6 to 96 in steps of 5 gives 19 columns: Proc06_10, with a leading zero below 10,
    // through Proc96_100.
    for (int from = 6; from <= 96; from += 5)
      old.addDefinition("Proc" + std::string(from < 10 ? "0" : "") + std::to_string(from) + "_" +
                            std::to_string(from + 4),
                        db::FieldType::Integer);
    old.createTable();
  }
  addRows(phs("a"), "Probir.DB",
          {{{"DREVINA", "BK"}, {"Proc06_10", "1"}, {"Proc11_15", "2"}, {"Proc96_100", "19"}}});
  TCiselNemor holder;
  read("a", holder);
  // The ranges map in order to ProcTV1 to ProcTV19: Proc06_10 is 1, Proc11_15 is 2 and Proc96_100
  // is 19, while the unset Proc91_95 reads as 0 in ProcTV18.
  EXPECT_EQ(membersOf(holder.Mnozina<TProbirkaPhsMN>(), {"Drevina", "ProcTV1", "ProcTV2", "ProcTV18", "ProcTV19"}),
            std::vector<std::string>{"ProbirkaPhs BK: BK 1 2 0 19"});
  EXPECT_EQ(port.errors(), std::vector<std::string>{});
}

TEST_F(Vorg98PhsTables, ADamagedThinningTableIsReportedOnceByName) {
  fillA();
  {
    // 3000 bytes of 0x7f overwrite the thinning table that fillA wrote, leaving the other tables
    // whole.
    std::ofstream damaged(phs("a") / "Probir.DB", std::ios::binary | std::ios::trunc);
    damaged << std::string(3000, '\x7f');
  }
  TCiselNemor holder;
  read("a", holder);
  const auto errors = port.errors();
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_NE(errors[0].find("Probir.DB"), std::string::npos) << errors[0];
  // TAB_HS.DB's two rows are still read after the damaged table is reported.
  EXPECT_EQ(holder.Mnozina<TCisHsMN>()->Count(), 2) << "the other tables are read";
}

TEST_F(Vorg98PhsTables, AnOlhTableWithoutCisLicGivesTheLicenceOfOlhLic) {
  const fs::path dir = root.path() / "old";
  fs::create_directories(dir);
  {
    db::Table old(dir.string(), "OLH.DB");
    old.addDefinition("KOD", db::FieldType::Integer);
    old.addDefinition("POPIS", db::FieldType::String, 40);
    old.addDefinition("OLH_LIC", db::FieldType::String, 20);
    old.createTable();
  }
  addRows(dir, "OLH.DB", {{{"KOD", "5"}, {"POPIS", "Ing. Novák"}, {"OLH_LIC", "L-9"}}});
  // The table is opened read-only here and handed to the reader through the lookup below, not
  // found by the module.
  db::Table olh(dir.string(), "OLH.DB");
  olh.setReadOnly(true);
  olh.open();
  TCiselNemor holder;
  // The lookup returns a table only for OLH.DB and null for every other name, and those tables are
  // skipped.
  NactiTabulkyPhs([&](const std::string& file) { return file == "OLH.DB" ? &olh : nullptr; },
                  dir, holder);
  // With no CIS_LIC column, the licence is taken from OLH_LIC, "L-9".
  EXPECT_EQ(membersOf(holder.Mnozina<TOLHMN>(), {"KOD", "JMENO", "CIS_LIC"}),
            std::vector<std::string>{"CiOLH 5: 5 Ing. Novák L-9"});
  EXPECT_EQ(port.errors(), std::vector<std::string>{}) << "missing tables are passed over";
}

TEST(Vorg98PhsTexts, SoilImprovingSpeciesAndForestTypes) {
  // Blank and empty species are dropped and the rest joined with "$".
  EXPECT_EQ(DrevinyMelDrev({"SM", "BK", " ", "", "JD", "", "", "", "", "MD"}), "SM$BK$JD$MD");
  struct Case {
    const char* lt;
    const char* expected;
  } cases[] = {
      {"", ""}, {"X", "X"}, {" 3B  3D,4A X", "3B$3D$4A"}, {"3B", "3B"}, {"3B 3D", "3B$3D"},
  };
  for (const Case& c : cases) EXPECT_EQ(LesniTypyMelDrev(c.lt), c.expected) << c.lt;
}

}  // namespace
}  // namespace lestra::formats::vorg98
