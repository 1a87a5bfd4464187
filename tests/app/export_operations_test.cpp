/*
 * Runs the two ISHUL exports and the LČR export on generated Vorg 98 units. SetUp writes the same
 * item lists into vorg.ini and UnivExp.ini in the home, one [PolozkyStandardu…] section per list,
 * with each item marked ANO. The checks look at the files written under ISHUL in the data
 * directory, the final text, and that the workbench session is replaced with no Vorg 98 module and
 * the volumes-without-bark switch off.
 */
#include <gtest/gtest.h>

#include "app/catalogue.h"
#include "app/lesni_celek.h"
#include "app/workbench.h"
#include "app_test_support.h"
#include "forest/objemy_bez_kury.h"
#include "platform/file_system.h"

namespace lestra::app::testing {
namespace {

class ExportOperationsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The text uses CRLF line ends and is written as is to both ini files.
    const std::string lists =
        "[PolozkyStandardu_ExportDoStandardu]\r\nODD=ANO\r\nDIL=ANO\r\nPOR=ANO\r\nPSK=ANO\r\nETAZ=ANO\r\n"
        "DR_ZKR=ANO\r\nBZL=ANO\r\nJP=ANO\r\nOST=ANO\r\nLHC_KOD=ANO\r\n"
        "[PolozkyStandarduPP_FST]\r\nODD=ANO\r\nDIL=ANO\r\nPOR=ANO\r\nPSK=ANO\r\nETAZ=ANO\r\nDR_ZKR=ANO\r\n"
        "[PolozkyStandarduBZL_FST]\r\nODD=ANO\r\nBZL=ANO\r\n[PolozkyStandarduJP_FST]\r\nODD=ANO\r\nJP=ANO\r\n"
        "[PolozkyStandarduOST_FST]\r\nODD=ANO\r\nOST=ANO\r\n[PolozkyStandarduLHC_FST]\r\nLHC_KOD=ANO\r\n"
        "[PolozkyStandarduCPP_FST]\r\nODD=ANO\r\n[PolozkyStandarduCPB_FST]\r\nODD=ANO\r\n"
        "[PolozkyStandarduCPJ_FST]\r\nODD=ANO\r\n";
    platform::writeFile(platform::homeFile("vorg.ini"), lists);
    platform::writeFile(platform::homeFile("UnivExp.ini"), lists);
  }
  RunResult run(const char* name) { return workbench.run(*findOperation(name)); }
  Workbench workbench;
};

TEST_F(ExportOperationsTest, EachGenerationWritesItsFilesAndLeavesAFreshSession) {
  const fs::path data = unit("u", 2);
  // Each case names the operation, its expected final text and the .FST files it must leave under
  // ISHUL.
  struct Case {
    const char* operation;
    const char* done;
    std::vector<const char*> files;
  } cases[] = {
      {"vorg98-ishul98", "Standard 98 exportován", {"LHC.FST", "PP.FST", "BZL.FST", "JP.FST", "OST.FST", "MAJ.FST"}},
      {"vorg98-ishul2000", "Standard 2000 exportován", {"CPP.FST", "CPB.FST", "CPJ.FST", "PP.FST"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    // The session's address is kept to check that the export replaces the object, not just its
    // contents.
    const TLesniCelek* before = &workbench.session();
    port.clearCalls();
    // The one queued directory is the unit's data directory, under which the ISHUL folder is
    // expected.
    port.queueDirectory(data.string());
    RunResult r = run(c.operation);
    ASSERT_EQ(r.status, RunStatus::Done) << ::testing::PrintToString(port.messages())
                                         << ::testing::PrintToString(port.errors());
    EXPECT_EQ(r.finalText, c.done);
    for (const char* f : c.files) EXPECT_TRUE(platform::fileExists(data / "ISHUL" / f)) << f;
    // KATALOG.FST is expected from both generations besides their own files.
    EXPECT_TRUE(platform::fileExists(data / "ISHUL" / "KATALOG.FST"));
    EXPECT_NE(&workbench.session(), before) << "the session is replaced after an export";
    EXPECT_EQ(workbench.session().Ovr98(), nullptr);
    EXPECT_FALSE(forest::ObjemyBezKury());
  }
}

// The home has no LCR.INI, and the test queues no directory; the run must stop with one message
// naming the missing file.
TEST_F(ExportOperationsTest, TheLcrExportWithoutItsIniSaysSoAndWritesNothing) {
  const fs::path data = unit("u", 1);
  RunResult r = run("vorg98-ishul98-lcr");
  EXPECT_EQ(r.status, RunStatus::NotDone);
  const std::string text =
      "Standard 98 pro LČR nelze exportovat. Chybí soubor \"" + platform::homeFile("LCR.INI").string() + "\"";
  EXPECT_EQ(port.messages(), std::vector<std::string>{text});
  // The same text also ends up as the last status line.
  EXPECT_EQ(port.statusLines().back(), text);
  EXPECT_FALSE(fs::exists(data / "ISHULLCR"));
}

}  // namespace
}  // namespace lestra::app::testing
