#include <gtest/gtest.h>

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
// a compartment only in BZL.FST is built and saved too.
TEST_F(IshulImportTest, RowsMergeByCompartment) {
  const fs::path ishul = root.path() / "ishul";
  fs::create_directories(ishul);
  platform::writeFile(ishul / "PP.FST", test::DatovySoubor({"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR", "ZAST"},
                                                           {{"1", "a", "1", "1", "1", "SM", "60"},
                                                            {"1", "a", "1", "1", "1", "BK", "40"},
                                                            {"2", "b", "1", "1", "1", "DB", "100"}}));
  platform::writeFile(ishul / "JP.FST", test::DatovySoubor({"ODD", "DIL", "POR", "JP", "JP_P"}, {{"1", "a", "1", "1", "0.5"}}));
  platform::writeFile(ishul / "BZL.FST", test::DatovySoubor({"ODD", "DIL", "POR", "BZL", "BZL_P"}, {{"3", "c", "1", "1", "0.2"}}));
  platform::writeFile(ishul / "LHC.FST", test::DatovySoubor({"LHC_KOD"}, {{"7"}}));
  const fs::path dest = root.path() / "dest" / "zdroj";
  port.queueDirectory(ishul.string());
  port.queueDirectory(dest.string());
  RunResult r = run("ishul98-vorg98");
  ASSERT_EQ(r.status, RunStatus::Done) << ::testing::PrintToString(port.messages());
  std::vector<std::string> saved;
  for (const auto& s : port.statusLines())
    if (s.rfind("Ulozeno oddeleni ", 0) == 0) saved.push_back(s);
  EXPECT_EQ(saved, (std::vector<std::string>{"Ulozeno oddeleni 1", "Ulozeno oddeleni 2", "Ulozeno oddeleni 3"}));
  const auto rows = rowsPerCompartment(dest, formats::vorg98::dataTables());
  EXPECT_EQ(rows.at("1").at("DREVINA.DB"), 2u);
  EXPECT_EQ(rows.at("1").at("JINE_POZ.DB"), 1u);
  EXPECT_EQ(rows.at("2").at("DREVINA.DB"), 1u);
  EXPECT_EQ(rows.at("3").at("BEZLESI.DB"), 1u);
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

}  // namespace
}  // namespace lestra::app::testing
