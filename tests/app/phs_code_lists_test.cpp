// The code lists kept in a unit's management-set (PHS) directory, as a session
// that takes the unit sees them: every list names its codes, and the IS HÚL
// export writes owners and the management-set lists from their rows. The
// sample unit is copied and its PHS lists get rows written here through the
// table layer, never through Lestra's writers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/catalogue.h"
#include "app/driver.h"
#include "app/lesni_celek.h"
#include "app/workbench.h"
#include "app_test_support.h"
#include "forest/ciselnik.h"
#include "forest/lhc.h"
#include "forest/oddeleni.h"
#include "forest/registration.h"
#include "formats/db/table.h"
#include "formats/vorg97/ovr.h"
#include "formats/vorg98/ovr98.h"
#include "formats/vorg98/vorg98_io.h"
#include "framework/property.h"
#include "platform/codepage.h"
#include "platform/file_system.h"

namespace lestra::app::testing {
namespace {

using formats::unittest::appendRows;
using formats::unittest::Row;
using formats::unittest::rowsOf;

// A code as the tables hold it: "45" for "45.0" or "45".
std::string code(const std::string& text) { return text.substr(0, text.find_first_of(".,")); }

// Fixture for the code-list tests: each test gets its own copy of the sample unit's data and PHS
// directories, with the PHS lists rewritten to hold only the rows set out in fillPhsLists, so
// every expected name below follows from those rows.
class PhsCodeListsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    forest::RegisterForestClasses();
    // The export column lists pick only the key columns plus the owner code and name. The same
    // text serves both ini files, so either one gives the export the same selection.
    const std::string lists =
        "[PolozkyStandardu_ExportDoStandardu]\r\nODD=ANO\r\nDIL=ANO\r\nPOR=ANO\r\nPSK=ANO\r\nETAZ=ANO\r\n"
        "DR_ZKR=ANO\r\nBZL=ANO\r\nJP=ANO\r\nOST=ANO\r\nLHC_KOD=ANO\r\nMAJ_KOD=ANO\r\nMAJ_NAZ=ANO\r\n"
        "[PolozkyStandarduPP_FST]\r\nODD=ANO\r\n[PolozkyStandarduBZL_FST]\r\nODD=ANO\r\n"
        "[PolozkyStandarduJP_FST]\r\nODD=ANO\r\n[PolozkyStandarduOST_FST]\r\nODD=ANO\r\n"
        "[PolozkyStandarduLHC_FST]\r\nLHC_KOD=ANO\r\n";
    platform::writeFile(platform::homeFile("vorg.ini"), lists);
    platform::writeFile(platform::homeFile("UnivExp.ini"), lists);
    // The sample unit with its PHS directory beside it.
    const fs::path sample = fs::path(LESTRA_SOURCE_DIR) / "data" / "sample";
    // The data and PHS directories are siblings under one unit directory, the layout that the
    // session and the export are given here.
    data = root.path() / "unit" / "zdroj";
    phs = root.path() / "unit" / "PHS";
    fs::create_directories(data.parent_path());
    fs::copy(sample / "zdroj", data, fs::copy_options::recursive);
    fs::copy(sample / "PHS", phs, fs::copy_options::recursive);
    // fs::copy carries over the source permissions, so files copied from a read-only source would
    // refuse the rows written below; owner write is added to every copied file.
    for (const auto& e : fs::recursive_directory_iterator(data.parent_path()))
      fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add);
    // The lists can only be filled once both directories have been copied.
    fillPhsLists();
  }

  // The owners of every stand and non-stand area of the unit.
  std::set<std::string> ownerCodes() const {
    // Owners are gathered from all four area tables. They pass through code(), so "45.0" and "45"
    // count as one owner, and an empty MAJ_KOD adds none.
    std::set<std::string> out;
    for (const char* table : {"POROST.DB", "BEZLESI.DB", "JINE_POZ.DB", "OST_POZ.DB"})
      for (const Row& r : rowsOf(data, table))
        if (!r.at("MAJ_KOD").empty()) out.insert(code(r.at("MAJ_KOD")));
    return out;
  }
  // A name derived from the code lets each test check any owner's name without storing it.
  static std::string ownerName(const std::string& kod) { return "Vlastník lesa č. " + kod; }

  // The sample's own rows are dropped so that each list holds only the rows appended here, and no
  // sample code can answer a lookup.
  void emptied(const char* file) {
    formats::db::Table t(phs.string(), file);
    t.emptyTable();
  }

  void fillPhsLists() {
    std::vector<Row> owners;
    for (const std::string& k : ownerCodes())
      owners.push_back({{"MAJ_KOD", k}, {"MAJ_NAZ", ownerName(k)}, {"MAJ_DRUH", "1"}, {"OLH", "3"}});
    // Later tests take *ownerCodes().begin(), which needs at least one owner.
    ASSERT_FALSE(owners.empty());
    for (const char* file : {"MAJETKY.DB", "TAB_HS.DB", "KATASTRY.DB", "OLH.DB", "ORGUR1.DB", "ORGUR2.DB",
                             "MEL_DREV.DB", "KATEGPOR.DB"})
      emptied(file);
    appendRows(phs, "MAJETKY.DB", owners);
    appendRows(phs, "TAB_HS.DB",
               {{{"CISLO_HS", "21"}, {"NAZEV_HS", "exponovaná stanoviště"}, {"OBMYTI", "100"},
                 {"OBN_DOBA", "30"}, {"POC_OBNOVY", "81"}, {"POD_MEL_DR", "25"}, {"ODVOZ_TEZ", "2"}},
                {{"CISLO_HS", "43"}, {"NAZEV_HS", "kyselá stanoviště"}, {"OBMYTI", "110"},
                 {"OBN_DOBA", "40"}, {"POC_OBNOVY", "91"}, {"POD_MEL_DR", "20"}, {"ODVOZ_TEZ", "1"}}});
    appendRows(phs, "KATASTRY.DB", {{{"KOD", "654321"}, {"POPIS", "Horní Lipová"}, {"ORP", "3101"}}});
    appendRows(phs, "OLH.DB", {{{"KOD", "3"}, {"POPIS", "Ing. Jan Dvořák"}, {"OLH_LIC", "L-77"},
                                {"ICO_RC", "12345678"}, {"OKR_URAD", "JE"}, {"CIS_LIC", "L-77/1"}}});
    appendRows(phs, "ORGUR1.DB", {{{"KOD", "4"}, {"POPIS", "Lesní správa Jeseník"}}});
    appendRows(phs, "ORGUR2.DB", {{{"KOD", "17"}, {"POPIS", "Revír Bělá"}}});
    {
      formats::db::Table t(phs.string(), "ORGUR3.DB");
      t.addDefinition("KOD", formats::db::FieldType::Integer);
      t.addDefinition("POPIS", formats::db::FieldType::String, 40);
      t.createTable();
    }
    appendRows(phs, "ORGUR3.DB", {{{"KOD", "8"}, {"POPIS", "Úsek Malá Morávka"}}});
    // The column names keep this mixed case; the lookup test asks the list by Cislo_HS and
    // Mel_dr2.
    appendRows(phs, "MEL_DREV.DB", {{{"Cislo_HS", "43"}, {"Mel_dr1", "BK"}, {"Mel_dr2", "JD"}, {"MZD", "25"},
                                     {"LT", "5K 5S"}}});
    // A row for compartment 0 answers for every stand. The lookup for compartment 1,
    // subcompartment A, stand 1 later returns its 32a.
    appendRows(phs, "KATEGPOR.DB", {{{"ODD", "0"}, {"ID", "1"}, {"Kategorie", "32a"}, {"Poznamka", "celý LHC"},
                                     {"Org_Uroven2", "0"}}});
  }

  // The file's lines, decoded.
  std::vector<std::string> lines(const char* file) const {
    // A file the export did not write gives no lines, so callers assert that the result is not
    // empty. The bytes are decoded from code page 852 so that pieces with Czech letters compare as
    // UTF-8.
    auto found = platform::findInDirectory(data / "ISHUL", file);
    if (!found) return {};
    const std::string text = platform::toUtf8(platform::readFile(*found), platform::CodePage::Cp852);
    std::vector<std::string> out;
    std::size_t start = 0;
    // The text is split on CR LF. A last line without an ending is still kept, and a final CR LF
    // adds no empty line, because start then equals the size.
    while (start < text.size()) {
      std::size_t end = text.find("\r\n", start);
      if (end == std::string::npos) end = text.size();
      out.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    return out;
  }
  // A piece matches anywhere inside any single line, never across two lines.
  static bool holds(const std::vector<std::string>& lines, const std::string& piece) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(piece) != std::string::npos; });
  }

  fs::path data, phs;
};

// Every list of the PHS directory names its codes during the session, and
// only while the session holds the unit's module.
TEST_F(PhsCodeListsTest, EveryListOfThePhsDirectoryNamesItsCodes) {
  // The Vorg 98 session reads the unit from the DATA section's path.
  iniSet("MANAGER", "NE");
  iniSet("DATA", "PATH=" + data.string());
  TLesniCelek session;
  session.InicializujZVorg98();
  forest::tciselnik* lists = session.GetCiselnik();
  ASSERT_NE(lists, nullptr);
  const std::string owner = *ownerCodes().begin();
  struct Case {
    const char* list;
    const char* codeColumn;
    std::string code;
    const char* resultColumn;
    std::string name;
  } cases[] = {
      {"Tb_HS", "CISLO_HS", "43", "NAZEV_HS", "kyselá stanoviště"},
      {"tb_Majetky", "MAJ_KOD", owner, "MAJ_NAZ", ownerName(owner)},
      {"tb_Katastry", "Kod", "654321", "ORP", "3101"},
      {"tb_OLH", "Kod", "3", "OLH_LIC", "L-77"},
      {"Tb_OrgUr1", "Kod", "4", "POPIS", "Lesní správa Jeseník"},
      {"Tb_OrgUr2", "Kod", "17", "POPIS", "Revír Bělá"},
      {"Tb_OrgUr3", "Kod", "8", "POPIS", "Úsek Malá Morávka"},
      {"TB_Mel_Drev", "Cislo_HS", "43", "Mel_dr2", "JD"},
      {"Tb_PorKtg1", "ODD", "0", "Poznamka", "celý LHC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(forest::NazevZCiselniku(lists->Table(c.list), c.codeColumn, c.code, true, c.resultColumn), c.name);
    // A code missing from a loaded list yields this marker followed by the code. Once the list is
    // gone, the marker differs (see the last check of this test).
    EXPECT_EQ(forest::NazevZCiselniku(lists->Table(c.list), c.codeColumn, "999", true, c.resultColumn), "*zz2*999");
  }
  // This list exists for a Vorg 98 session; the Vorg 97 test expects it to be absent.
  EXPECT_NE(lists->Table("Tb_PorZvlSt"), nullptr);
  // A stand of the unit names its owner as a script reads it: MAJ_NAZ.
  session.Ovr98()->table(formats::vorg98::DataTable::ODDELENI).first();
  forest::TOddeleni* compartment = formats::vorg98::NactiOddeleni(*session.Ovr98(), true);
  ASSERT_NE(compartment, nullptr);
  // The compartment is placed under the session's header before its stands' names are read.
  VlozDoLHC(*session.LHC(), compartment);
  std::vector<framework::TElement*> stands;
  // The walk collects stands at any depth, recursing through every entity's children and skipping
  // null slots.
  std::function<void(framework::TElement*)> walk = [&](framework::TElement* e) {
    if (e->ClassName() == std::string_view("TPorost")) stands.push_back(e);
    if (auto* entity = e->As<framework::TEntity>())
      for (framework::TElement* child : entity->Elements())
        if (child != nullptr) walk(child);
  };
  walk(compartment);
  int named = 0;
  for (framework::TElement* stand : stands) {
    const std::string kod = framework::GetPropertyValueText(stand, "MAJ_KOD");
    // An empty code or 0 has no owner row, so no name is expected for it.
    if (kod.empty() || kod == "0") continue;
    EXPECT_EQ(framework::GetPropertyValueText(stand, "MAJ_NAZ"), ownerName(kod)) << stand->Name();
    ++named;
  }
  // This guards against the loop passing because it checked no stand at all.
  EXPECT_GT(named, 0);
  // The stand-category table answers for a stand of the unit.
  EXPECT_EQ(forest::KategorieZTabulkyPorostu(lists->Table("Tb_PorKtg1"), 1, "A", "1"), "32a");
  // The lists leave with the module.
  session.SetOvr98(nullptr);
  EXPECT_EQ(lists->Table("Tb_HS"), nullptr);
  EXPECT_EQ(forest::NazevZCiselniku(lists->Table("tb_Majetky"), "MAJ_KOD", owner, true, "MAJ_NAZ"), "*zz1*" + owner);
}

// The IS HÚL export writes each owner's name and the management-set lists
// with their rows.
TEST_F(PhsCodeListsTest, TheExportWritesOwnersAndManagementSetListsFromTheirRows) {
  Workbench workbench;
  port.queueDirectory(data.string());
  const RunResult r = workbench.run(*findOperation("vorg98-ishul98"));
  ASSERT_EQ(r.status, RunStatus::Done) << ::testing::PrintToString(port.messages())
                                       << ::testing::PrintToString(port.errors());
  const auto maj = lines("MAJ.FST");
  ASSERT_FALSE(maj.empty());
  for (const std::string& k : ownerCodes()) EXPECT_TRUE(holds(maj, ownerName(k))) << k;
  // No marker in MAJ.FST means every owner code was found in MAJETKY.DB.
  EXPECT_FALSE(holds(maj, "*zz")) << ::testing::PrintToString(maj);

  struct Case {
    const char* file;
    std::vector<std::string> pieces;
  } cases[] = {
      {"cis_051.FST", {"CISLO_HS", "NAZEV_HS", "OBMYTI", "OBN_DOBA", "MZD", "@43@kyselá stanoviště@110@40@20",
                       "@21@exponovaná stanoviště@100@30@25"}},
      {"cis_052.FST", {"@4@Lesní správa Jeseník"}},
      {"cis_053.FST", {"@17@Revír Bělá"}},
      {"cis_054.FST", {"12345678@Ing. Jan Dvořák@JE@L-77/1"}},
      {"cis_055.FST", {"654321@Horní Lipová"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto l = lines(c.file);
    for (const std::string& piece : c.pieces) EXPECT_TRUE(holds(l, piece)) << piece << "\n" << ::testing::PrintToString(l);
  }
}

// A Vorg 97 session names codes through its module's PHS lists too, the older
// owners' long names among them; the 1999 lists are the 1998 tables, and the
// lists that layout does not have stay the session's own.
TEST_F(PhsCodeListsTest, AVorg97SessionNamesCodesThroughItsPhsLists) {
  const fs::path unit97 = root.path() / "u97" / "data";
  // The PHS directory sits beside the new Vorg 97 data directory, and rows go straight into its
  // tables.
  formats::vorg97::createDataDirectory(unit97);
  const fs::path phs97 = unit97.parent_path() / "PHS";
  const std::string longName(75, 'x');
  appendRows(phs97, "MAJETKY.DB", {{{"MAJ_KOD", "12"}, {"MAJ_DRUH", "1"}, {"MAJ_NAZ", longName}}});
  appendRows(phs97, "TAB_HS.DB", {{{"CISLO_HS", "43"}, {"NAZEV_HS", "kyselá stanoviště"}, {"POC_PROR", "30"}}});
  appendRows(phs97, "ORGUR1.DB", {{{"KOD", "4"}, {"POPIS", "Lesní správa Jeseník"}}});
  iniSet("MANAGER", "NE");
  // The Vorg 97 session takes its path from DataNacist rather than DATA.
  iniSet("DataNacist", "PATH=" + unit97.string());
  TLesniCelek session;
  session.InicializujZVorg97();
  forest::tciselnik* lists = session.GetCiselnik();
  EXPECT_EQ(forest::NazevZCiselniku(lists->Table("tb_Majetky"), "MAJ_KOD", "12", true, "MAJ_NAZ"), longName);
  EXPECT_EQ(forest::NazevZCiselniku(lists->Table("Tb_HS"), "CISLO_HS", "43", true, "NAZEV_HS"), "kyselá stanoviště");
  EXPECT_EQ(forest::NazevZCiselniku(lists->Table("Tb_OrgUr1"), "Kod", "4", true, "POPIS"), "Lesní správa Jeseník");
  // The 1999 list names resolve to the Vorg 98 table files, opened through the module's code-list
  // connection.
  for (const auto& [list99, file] : {std::pair{"tb_LeOb99", "CIS_LEOB.DB"}, std::pair{"tb_imise99", "IMISE.DB"}}) {
    ASSERT_NE(lists->Table(list99), nullptr) << list99;
    EXPECT_TRUE(platform::equalsIgnoreCase(lists->Table(list99)->TableName(), file)) << list99;
    EXPECT_EQ(lists->Table(list99)->DatabaseName(), session.Ovr()->codeListConnection().databaseName()) << list99;
  }
  // The Vorg 97 layout has neither list, and the session does not supply them from PHS.
  EXPECT_EQ(lists->Table("Tb_PorZvlSt"), nullptr);
  EXPECT_EQ(lists->Table("Tb_OrgUr3"), nullptr);
  // As with Vorg 98, releasing the module removes the lists it provided.
  session.SetOvr(nullptr);
  EXPECT_EQ(lists->Table("Tb_HS"), nullptr);
}

}  // namespace
}  // namespace lestra::app::testing
