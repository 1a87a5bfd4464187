#include <gtest/gtest.h>

#include <algorithm>

#include "app/catalogue.h"
#include "app/ishul_import.h"
#include "app/lesni_celek.h"
#include "app/workbench.h"
#include "app_test_support.h"
#include "formats/ishul_test_files.h"
#include "platform/file_system.h"

namespace lestra::app::testing {
namespace {

using formats::unittest::files;
using formats::unittest::rowsOf;
using formats::unittest::rowsPerCompartment;

// The columns of the row parts of PP, BZL, JP and LHC.FST, listed for each
// file (names a file cannot carry are left out by the writer). DR_ZAS_TAB is
// not among them: the import recomputes table stocks from the growth model,
// and the generator's stored stocks are not the model's.
const char* kColumns[] = {
    "LHC_KOD", "LHC_NAZ", "LHP_OD", "LHP_DO", "ETAT_TV", "ETAT_TO", "ODD", "DIL", "POR", "SDR_POR", "MAJ_KOD",
    "MAJ_DRUH", "KATEGORIE", "LES_OBL", "ZVL_STATUT", "OLH", "PSK", "PSK_P0", "PSK_V", "PSK_P", "KU_KOD", "SLT",
    "LT", "ETAZ", "ETAZ_PS", "ETAZ_PP", "HS", "OBMYTI", "VEK", "ZAKM", "DR_ZKR", "DR_PUVOD", "ZAST", "VYSKA",
    "TLOUSTKA", "BON_R", "BZL", "BZL_P0", "BZL_P", "BZL_DRUH", "JP", "JP_P0", "JP_P", "DRUH_POZ",
};

class IshulImportTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    std::string master = "[PolozkyStandardu_ExportDoStandardu]\r\n", list;
    for (const char* c : kColumns) {
      master += std::string(c) + "=ANO\r\n";
      list += std::string(c) + "=ANO\r\n";
    }
    std::string ini = master;
    for (const char* f : {"PP", "BZL", "JP", "OST", "LHC"}) ini += "[PolozkyStandardu" + std::string(f) + "_FST]\r\n" + list;
    platform::writeFile(platform::homeFile("vorg.ini"), ini);
    platform::writeFile(platform::homeFile("UnivExp.ini"), master);
  }
  RunResult run(const char* name) { return workbench.run(*findOperation(name)); }
  // A directory of IS HÚL files written here, with an LHC.FST unless one is given.
  fs::path ishulFiles(const std::vector<std::pair<std::string, std::string>>& files) {
    const fs::path ishul = root.path() / "ishul";
    fs::create_directories(ishul);
    platform::writeFile(ishul / "LHC.FST", test::DatovySoubor({"LHC_KOD", "LHC_NAZ"}, {{"7", "Ukázka"}}));
    for (const auto& [name, bytes] : files) platform::writeFile(ishul / name, bytes);
    return ishul;
  }
  // The import of the directory into a new Vorg 98 directory.
  RunResult importInto(const fs::path& ishul, const fs::path& dest) {
    port.clearCalls();
    port.queueDirectory(ishul.string());
    port.queueDirectory(dest.string());
    return run("ishul98-vorg98");
  }
  Workbench workbench;
};

// A generated unit exported, imported into a new directory and exported
// again gives the same data files; the compartments keep their rows in every
// table the files carry.
TEST_F(IshulImportTest, ExportImportExportGivesTheSameFiles) {
  const fs::path source = unit("src", 3);
  port.queueDirectory(source.string());
  ASSERT_EQ(run("vorg98-ishul98").status, RunStatus::Done) << ::testing::PrintToString(port.errors());
  const fs::path ishul = source / "ISHUL";
  const fs::path imported = root.path() / "imp" / "zdroj";
  port.clearCalls();
  port.queueDirectory(ishul.string());
  port.queueDirectory(imported.string());
  RunResult r = run("ishul98-vorg98");
  ASSERT_EQ(r.status, RunStatus::Done) << ::testing::PrintToString(port.messages())
                                       << ::testing::PrintToString(port.errors());
  EXPECT_EQ(port.messages().back(), "hotovo");
  port.clearCalls();
  port.queueDirectory(imported.string());
  ASSERT_EQ(run("vorg98-ishul98").status, RunStatus::Done) << ::testing::PrintToString(port.errors());
  for (const char* f : {"PP.FST", "BZL.FST", "JP.FST"}) {
    const std::string a = platform::readFile(ishul / f), b = platform::readFile(imported / "ISHUL" / f);
    if (a == b) continue;
    // The first line that differs, not the whole file.
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const std::size_t from = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
    ADD_FAILURE() << f << " differs at line starting\n  " << a.substr(from, a.find('\r', from) - from) << "\n  "
                  << b.substr(from, b.find('\r', from) - from);
  }
  for (const char* t : {"ODDELENI.DB", "DILEC.DB", "POROST.DB", "ETAZ.DB", "DREVINA.DB", "BEZLESI.DB", "JINE_POZ.DB"})
    EXPECT_EQ(rowsOf(imported, t).size(), rowsOf(source, t).size()) << t;
}

// Rows of one compartment spread over the files end in one saved compartment;
// a compartment only in BZL.FST or only in OST.FST is built and saved too.
TEST_F(IshulImportTest, RowsMergeByCompartment) {
  const fs::path ishul = root.path() / "ishul";
  fs::create_directories(ishul);
  platform::writeFile(ishul / "PP.FST", test::DatovySoubor({"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR", "ZAST"},
                                                           {{"1", "a", "1", "1", "1", "SM", "60"},
                                                            {"1", "a", "1", "1", "1", "BK", "40"},
                                                            {"2", "b", "1", "1", "1", "DB", "100"}}));
  platform::writeFile(ishul / "JP.FST", test::DatovySoubor({"ODD", "DIL", "POR", "JP", "JP_P"}, {{"1", "a", "1", "1", "0.5"}}));
  platform::writeFile(ishul / "BZL.FST", test::DatovySoubor({"ODD", "DIL", "POR", "BZL", "BZL_P"}, {{"3", "c", "1", "1", "0.2"}}));
  platform::writeFile(ishul / "OST.FST", test::DatovySoubor({"ODD", "DIL", "POR", "OST", "OST_P"},
                                                            {{"1", "a", "1", "1", "0.3"}, {"4", "d", "1", "1", "0.1"}}));
  platform::writeFile(ishul / "LHC.FST", test::DatovySoubor({"LHC_KOD"}, {{"7"}}));
  const fs::path dest = root.path() / "dest" / "zdroj";
  port.queueDirectory(ishul.string());
  port.queueDirectory(dest.string());
  RunResult r = run("ishul98-vorg98");
  ASSERT_EQ(r.status, RunStatus::Done) << ::testing::PrintToString(port.messages());
  std::vector<std::string> saved;
  for (const auto& s : port.statusLines())
    if (s.rfind("Ulozeno oddeleni ", 0) == 0) saved.push_back(s);
  EXPECT_EQ(saved, (std::vector<std::string>{"Ulozeno oddeleni 1", "Ulozeno oddeleni 2", "Ulozeno oddeleni 3",
                                             "Ulozeno oddeleni 4"}));
  const auto rows = rowsPerCompartment(dest, formats::vorg98::dataTables());
  EXPECT_EQ(rows.at("1").at("DREVINA.DB"), 2u);
  EXPECT_EQ(rows.at("1").at("JINE_POZ.DB"), 1u);
  EXPECT_EQ(rows.at("2").at("DREVINA.DB"), 1u);
  EXPECT_EQ(rows.at("3").at("BEZLESI.DB"), 1u);
  EXPECT_EQ(rows.at("1").at("OST_POZ.DB"), 1u);
  EXPECT_EQ(rows.at("4").at("OST_POZ.DB"), 1u);
  EXPECT_EQ(rows.count("?"), 0u);
}

TEST_F(IshulImportTest, ADirectoryWithoutDataFilesChangesNothing) {
  port.queueDirectory((root.path() / "missing").string());
  EXPECT_EQ(run("ishul98-vorg98").status, RunStatus::NotDone);
  EXPECT_EQ(port.messages(),
            std::vector<std::string>{"Adresář ISHÚL \"" + (root.path() / "missing").string() + "\" neexistuje."});
  port.clearCalls();

  const fs::path ishul = root.path() / "empty";
  fs::create_directories(ishul);
  const fs::path dest = unit("dst", 1);
  const auto before = files(dest);
  port.queueDirectory(ishul.string());
  port.queueDirectory(dest.string());
  EXPECT_EQ(run("ishul98-vorg98").status, RunStatus::NotDone);
  ASSERT_EQ(port.messages().size(), 1u);
  EXPECT_NE(port.messages()[0].find(ishul.string()), std::string::npos);
  EXPECT_EQ(files(dest), before);
  EXPECT_EQ(port.pendingAnswers(), 1u) << "the destination is not asked for";
}

// An import that stops on a bad value half-way, after the user agreed to
// empty the destination, leaves the old unit there byte for byte and no work
// copy beside it; the same files put right import whole.
TEST_F(IshulImportTest, AStoppedImportLeavesTheOldDestination) {
  const fs::path ishul = root.path() / "ishul";
  fs::create_directories(ishul);
  std::vector<std::vector<std::string>> rows;
  for (int odd = 1; odd <= 20; ++odd)
    for (const char* dr : {"SM", "BK"}) rows.push_back({std::to_string(odd), "a", "1", "1", "1", dr, "50"});
  auto bad = rows;
  bad[29][0] = "15x";  // compartment 15
  const std::vector<std::string> columns{"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR", "ZAST"};
  platform::writeFile(ishul / "PP.FST", test::DatovySoubor(columns, bad));
  platform::writeFile(ishul / "LHC.FST", test::DatovySoubor({"LHC_KOD"}, {{"7"}}));
  const fs::path dest = unit("dst", 3);
  const auto before = files(dest);
  port.queueDirectory(ishul.string());
  port.queueDirectory(dest.string());
  port.queueAnswer(platform::Answer::Yes);  // empty the destination
  EXPECT_EQ(run("ishul98-vorg98").status, RunStatus::NotDone);
  ASSERT_FALSE(port.messages().empty());
  EXPECT_NE(port.messages().back().find("15x"), std::string::npos) << port.messages().back();
  EXPECT_TRUE(files(dest) == before) << "the old unit is kept byte for byte";
  std::vector<std::string> beside;
  for (const auto& e : fs::directory_iterator(dest.parent_path())) beside.push_back(e.path().filename().string());
  std::sort(beside.begin(), beside.end());
  EXPECT_EQ(beside, (std::vector<std::string>{"PHS", "data"}));

  platform::writeFile(ishul / "PP.FST", test::DatovySoubor(columns, rows));
  port.clearCalls();
  port.queueDirectory(ishul.string());
  port.queueDirectory(dest.string());
  port.queueAnswer(platform::Answer::Yes);
  ASSERT_EQ(run("ishul98-vorg98").status, RunStatus::Done) << ::testing::PrintToString(port.messages());
  EXPECT_EQ(rowsOf(dest, "ODDELENI.DB").size(), 20u);
  EXPECT_EQ(rowsOf(dest, "DREVINA.DB").size(), 40u);
}

// A file the import cannot do without that is missing, a directory, empty or
// without a readable header stops the import before the destination is asked
// for: the message names the file and the destination stays as it was.
TEST_F(IshulImportTest, UnusableMainFileStopsBeforeTheDestination) {
  const std::string pp = test::DatovySoubor({"ODD", "DIL", "POR"}, {{"1", "a", "1"}});
  const std::string lhc = test::DatovySoubor({"LHC_KOD"}, {{"7"}});
  const std::string bzl = test::DatovySoubor({"ODD", "DIL", "POR", "BZL"}, {{"1", "a", "1", "1"}});
  struct Case {
    const char* name;
    const char* file;  // the file made unusable
    int how;           // 0 missing, 1 a directory, 2 empty, 3 a header cut short
    std::string says;
  } cases[] = {
      {"PP.FST missing", "PP.FST", 0, "chybí soubor PP.FST; nic se nezapisuje."},
      {"PP.FST a directory", "PP.FST", 1, "PP.FST\" není soubor; nic se nezapisuje."},
      {"PP.FST empty", "PP.FST", 2, "PP.FST\" je prázdný; nic se nezapisuje."},
      {"PP.FST header cut", "PP.FST", 3, "PP.FST\" nelze přečíst; nic se nezapisuje."},
      {"LHC.FST missing", "LHC.FST", 0, "chybí soubor LHC.FST; nic se nezapisuje."},
      {"LHC.FST a directory", "LHC.FST", 1, "LHC.FST\" není soubor; nic se nezapisuje."},
      {"LHC.FST empty", "LHC.FST", 2, "LHC.FST\" je prázdný; nic se nezapisuje."},
  };
  const fs::path dest = unit("dst", 1);
  const auto before = files(dest);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path ishul = root.path() / "ishul" / c.name;
    fs::create_directories(ishul);
    for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"PP.FST", pp}, {"LHC.FST", lhc},
                                      {"BZL.FST", bzl}}) {
      if (name != c.file)
        platform::writeFile(ishul / name, bytes);
      else if (c.how == 1)
        fs::create_directories(ishul / name);
      else if (c.how == 2)
        platform::writeFile(ishul / name, "");
      else if (c.how == 3)
        platform::writeFile(ishul / name, "@\r\n&\r\n3\r\nODD\r\n");
    }
    port.clearCalls();
    port.queueDirectory(ishul.string());
    EXPECT_EQ(run("ishul98-vorg98").status, RunStatus::NotDone);
    ASSERT_FALSE(port.messages().empty());
    EXPECT_NE(port.messages().back().find(c.says), std::string::npos) << port.messages().back();
    const auto dialogs = std::count_if(port.calls().begin(), port.calls().end(), [](const platform::UiCall& call) {
      return call.kind == platform::UiCall::Kind::ChooseDirectory;
    });
    EXPECT_EQ(dialogs, 1) << "only the IS HÚL directory is asked for";
    EXPECT_EQ(port.pendingAnswers(), 0u);
    EXPECT_EQ(files(dest), before);
  }
}

// A compartment number that no unit has stops the import like one that is
// no number, naming the file, the line and the column.
TEST_F(IshulImportTest, InvalidCompartmentNumberStopsTheImport) {
  for (const char* odd : {"-5", "", "x", "32000"}) {
    SCOPED_TRACE(odd);
    const fs::path ishul = ishulFiles(
        {{"PP.FST", test::DatovySoubor({"ODD", "DIL", "POR"}, {{"1", "a", "1"}, {odd, "b", "1"}})}});
    const fs::path dest = root.path() / ("dest" + std::string(odd)) / "zdroj";
    EXPECT_EQ(importInto(ishul, dest).status, RunStatus::NotDone);
    ASSERT_FALSE(port.messages().empty());
    EXPECT_NE(port.messages().back().find("(soubor \"" + (ishul / "PP.FST").string() + "\", řádek 9, sloupec ODD)"),
              std::string::npos)
        << port.messages().back();
    EXPECT_NE(port.messages().back().find("import se zastavuje"), std::string::npos);
  }
}

// A unit name longer than its column is cut to the column with a warning,
// not stored empty.
TEST_F(IshulImportTest, OverLongUnitNameIsCutToItsColumnWithAWarning) {
  const std::string name = "Lesní celek Žďár " + std::string(2983, 'x');
  const fs::path ishul = ishulFiles({{"PP.FST", test::DatovySoubor({"ODD", "DIL", "POR"}, {{"1", "a", "1"}})},
                                     {"LHC.FST", test::DatovySoubor({"LHC_KOD", "LHC_NAZ"}, {{"7", name}})}});
  const fs::path dest = root.path() / "dest" / "zdroj";
  ASSERT_EQ(importInto(ishul, dest).status, RunStatus::Done) << ::testing::PrintToString(port.messages());
  const auto lhc = rowsOf(dest, "LHC.DB");
  ASSERT_EQ(lhc.size(), 1u);
  EXPECT_EQ(lhc[0].at("LHC_NAZ"), "Lesní celek Žďár " + std::string(23, 'x'));
  ASSERT_EQ(port.warnings().size(), 1u) << ::testing::PrintToString(port.warnings());
  EXPECT_NE(port.warnings()[0].find("Hodnota LHC_NAZ hlavičky LHC má 2000 znaků, sloupec LHC_NAZ tabulky LHC.DB "
                                    "jich pojme 40"),
            std::string::npos)
      << port.warnings()[0];
}

// Rows after the count the header declares are imported and reported; LF
// line ends read like CR LF.
TEST_F(IshulImportTest, RowsBeyondTheDeclaredCountAreImportedWithAWarning) {
  std::string pp = test::DatovySoubor({"ODD", "DIL", "POR"}, {{"1", "a", "1"}, {"2", "a", "1"}, {"3", "a", "1"}}, 1);
  pp.erase(std::remove(pp.begin(), pp.end(), '\r'), pp.end());
  const fs::path ishul = ishulFiles({{"PP.FST", pp}});
  const fs::path dest = root.path() / "dest" / "zdroj";
  ASSERT_EQ(importInto(ishul, dest).status, RunStatus::Done) << ::testing::PrintToString(port.messages());
  EXPECT_EQ(rowsOf(dest, "ODDELENI.DB").size(), 3u);
  ASSERT_EQ(port.warnings().size(), 1u) << ::testing::PrintToString(port.warnings());
  EXPECT_NE(port.warnings()[0].find("Hlavička uvádí 1 řádků dat, soubor jich má 3; 2 řádků za tímto počtem se čte "
                                    "také (soubor \"" + (ishul / "PP.FST").string() + "\", řádek 9)"),
            std::string::npos)
      << port.warnings()[0];
}

}  // namespace
}  // namespace lestra::app::testing
