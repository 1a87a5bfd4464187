/*
 * Tests the session object that the Workbench owns. Its members are created when first asked for.
 * The IS HÚL directory is derived from the ini file's name. The export-standard list comes from
 * the first ini that has the section, and the row counters agree with the source tables. A test
 * that needs a clean state calls ResetSession and then takes the session from the workbench again
 * instead of using s. Messages the session shows are read back from the AppTest port.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/lesni_celek.h"
#include "app/workbench.h"
#include "app_test_support.h"
#include "forest/lesni_string_list.h"
#include "forest/lhc.h"
#include "forest/phs_records.h"
#include "formats/vorg98/ovr98.h"
#include "platform/file_system.h"

namespace lestra::app::testing {
namespace {

using formats::unittest::rowsOf;

class SessionTest : public AppTest {
 protected:
  Workbench workbench;  // the world and the classes
  // The workbench is declared first, so it is initialised before this reference is bound to its
  // session; with the two fields swapped, s would be bound from a workbench not yet constructed.
  TLesniCelek& s = workbench.session();
};

TEST_F(SessionTest, MembersAreMadeOnFirstUseAndSourceNamesStartAsTheMarker) {
  // No TLHC element exists until LHC() is called. The later lookup returns exactly the pointer
  // LHC() gave, and a second LHC() call returns it again, so the first call creates and registers
  // the element and later calls reuse it.
  EXPECT_EQ(s.FindElementByName("TLHC"), nullptr);
  // Minus one means no compartment has been passed yet.
  EXPECT_EQ(s.GetstareOddeleni(), -1);
  // Until a source is set, the source name and its property text are both this marker string,
  // while the PHS name is empty.
  EXPECT_EQ(s.GetZdrojNazev(), "Pěkná blbost");
  EXPECT_EQ(s.GetPHSNazev(), "");
  EXPECT_EQ(s.GetPropertyText("ZdrojNazev"), "Pěkná blbost");
  forest::TLHC* header = s.LHC();
  EXPECT_EQ(s.FindElementByName("TLHC"), static_cast<framework::TElement*>(header));
  EXPECT_EQ(s.LHC(), header);
  EXPECT_EQ(s.Ciselnik(), s.GetCiselnik());
  EXPECT_EQ(s.GetstareOddeleni(), -1) << "no compartment replaced yet";
  // The owner transform set already exists here but holds no elements.
  EXPECT_EQ(s.GetTransforDleMajiteleMN()->GetPocetPrvku(), 0);
  EXPECT_EQ(s.GetAdresarTabulky_TBSepMaj(), "");
}

TEST_F(SessionTest, IshulDirectoryFollowsTheIniFileName) {
  s.SetAdresarStandardu("/data/lhc");
  struct Case {
    const char* ini;
    const char* expected;
  } cases[] = {
      {"/home/x/vorg.ini", "/data/lhc/ISHUL"},
      {"/home/x/LCR.INI", "/data/lhc/ISHULLCR"},
      {"/home/x/lcr.ini", "/data/lhc/ISHULLCR"},
      {"C:\\lestra\\LCR.INI", "/data/lhc/ISHULLCR"},
      {"/home/x/LCR.INI.old", "/data/lhc/ISHUL"},
  };
  // The ini path decides the suffix. With the standard directory "/data/lhc", a file named LCR.INI
  // in any case, even after a backslash, gives "/data/lhc/ISHULLCR". "LCR.INI.old" does not match
  // and falls back to "/data/lhc/ISHUL".
  for (const Case& c : cases) {
    s.SetAdrStandardIniFile(c.ini);
    EXPECT_EQ(s.GetAdresarIshulu(), c.expected) << c.ini;
    // Only the derived directory depends on the case-folded name; the ini path is returned exactly
    // as it was set.
    EXPECT_EQ(s.GetAdrStandardIniFile(), c.ini) << "the stored path keeps its case";
  }
}

TEST_F(SessionTest, MasterListComesFromUnivExpThenLcrIniThenPhsIni) {
  const fs::path lcr = root.path() / "LCR.INI";
  // The section is written with CRLF line ends: ODD is ANO and DIL is NE.
  platform::writeFile(lcr, "[PolozkyStandardu_ExportDoStandardu]\r\nODD=ANO\r\nDIL=NE\r\n");
  // The load kind is set before the list is first asked for; with no kind set, the next test shows
  // the list is null and a message is shown.
  s.SetJakBylNacten(kVorg98Paradox);
  s.SetAdrStandardIniFile(lcr.string());
  TLesniStringListElement* list = s.GetSeznamExportStandard();
  ASSERT_NE(list, nullptr);
  // Item names match without regard to case, so "odd" finds ODD. AktualniJeVSeznamu asks only that
  // the item is listed, while ...MaAno also needs the value ANO. DIL therefore passes the first
  // and fails the second, and POR, which is not listed, fails both.
  EXPECT_TRUE(s.AktualniJeVSeznamuAMaAno("odd"));
  EXPECT_FALSE(s.AktualniJeVSeznamuAMaAno("DIL"));
  EXPECT_TRUE(s.AktualniJeVSeznamu("DIL"));
  EXPECT_FALSE(s.AktualniJeVSeznamu("POR"));
  // The same pointer on a second call shows the list is built on first request and then kept.
  EXPECT_EQ(s.GetSeznamExportStandard(), list) << "built once";

  // A home with UnivExp.ini wins over the LČR ini.
  workbench.ResetSession();
  TLesniCelek& fresh = workbench.session();
  // UnivExp.ini in the home holds only POR. ODD from LCR.INI is then not listed, so the files are
  // not merged: the first file with the section supplies every item.
  platform::writeFile(platform::homeFile("UnivExp.ini"), "[PolozkyStandardu_ExportDoStandardu]\r\nPOR=ANO\r\n");
  fresh.SetJakBylNacten(kVorg98Paradox);
  fresh.SetAdrStandardIniFile(lcr.string());
  EXPECT_TRUE(fresh.AktualniJeVSeznamuAMaAno("POR"));
  EXPECT_FALSE(fresh.AktualniJeVSeznamu("ODD"));
  EXPECT_TRUE(port.messages().empty());
}

TEST_F(SessionTest, MissingSectionOrUnknownLoadKindIsToldAndNothingPasses) {
  // With no load kind, the export and PP lists each show kUnknownLoadKind once and return null.
  // The BZL list returns null without a message, so two messages are expected.
  EXPECT_EQ(s.GetSeznamExportStandard(), nullptr);
  EXPECT_EQ(s.GetSeznamStandardPP_FST(), nullptr);
  EXPECT_EQ(s.GetSeznamStandardBZL_FST(), nullptr);  // silently
  EXPECT_EQ(port.messages(), (std::vector<std::string>{kUnknownLoadKind, kUnknownLoadKind}));

  // Clearing the recorded calls leaves only the missing-section message to compare.
  port.clearCalls();
  s.SetJakBylNacten(kVorg97Paradox);
  s.SetAdrStandardIniFile((root.path() / "vorg.ini").string());
  // vorg.ini is never written, yet a named list still comes back. The message quotes the path and
  // the section, and no item passes afterwards.
  TLesniStringListElement* pp = s.GetSeznamStandardPP_FST();
  ASSERT_NE(pp, nullptr);
  EXPECT_EQ(pp->Name(), "SeznamStandardPP_FST");
  EXPECT_EQ(port.messages(), std::vector<std::string>{"Chybí soubor \"" + (root.path() / "vorg.ini").string() +
                                                      "\" nebo v něm sekce \"PolozkyStandarduPP_FST\"."});
  EXPECT_FALSE(s.AktualniJeVSeznamu("ODD"));
}

// The counters agree with the rows of the source's tables: a storey without
// species counts one PP row, every stand group, non-forest land and other
// land one parcel-part row.
TEST_F(SessionTest, CountersOverTheWholeSource) {
  const fs::path data = unit("u", 3, 5);
  // InicializujZVorg98 reads the data path from PATH in the ini's DATA section. It uses that path
  // as the source name and the standard directory, and names the PHS directory beside it.
  iniSet("DATA", "PATH=" + data.string());
  s.InicializujZVorg98();
  EXPECT_EQ(s.GetZdrojNazev(), data.string());
  EXPECT_EQ(s.GetAdresarStandardu(), data.string());
  EXPECT_EQ(s.GetPHSNazev(), (data.parent_path() / "PHS").string());

  // Expected PP count: one per row of DREVINA.DB, plus one per ETAZ.DB storey whose ID is no
  // species row's VAZBA. For example, 10 species rows spread over some storeys, with 2 storeys
  // left bare, give 12.
  std::set<std::string> storeysWithSpecies;
  for (auto& r : rowsOf(data, "DREVINA.DB")) storeysWithSpecies.insert(r["VAZBA"]);
  std::size_t bare = 0;
  for (auto& r : rowsOf(data, "ETAZ.DB")) bare += !storeysWithSpecies.count(r["ID"]);
  EXPECT_EQ(s.PocetRadkuPP(), static_cast<std::int32_t>(rowsOf(data, "DREVINA.DB").size() + bare));
  EXPECT_EQ(s.PocetRadkuBZL(), static_cast<std::int32_t>(rowsOf(data, "BEZLESI.DB").size()));
  EXPECT_EQ(s.PocetRadkuJP(), static_cast<std::int32_t>(rowsOf(data, "JINE_POZ.DB").size()));
  EXPECT_EQ(s.PocetRadkuOST(), static_cast<std::int32_t>(rowsOf(data, "OST_POZ.DB").size()));
  EXPECT_EQ(s.PocetRadkuCPP(), static_cast<std::int32_t>(rowsOf(data, "PS.DB").size()));
  // Each non-forest row and each other-land row gives exactly one parcel-part row.
  EXPECT_EQ(s.PocetRadkuCPB(), s.PocetRadkuBZL());
  EXPECT_EQ(s.PocetRadkuCPJ(), s.PocetRadkuJP());
  EXPECT_GT(s.PocetRadkuMAJ(), 0);
  // The counting pass leaves the last compartment it went through in GetstareOddeleni, so the
  // value is positive afterwards.
  EXPECT_GT(s.GetstareOddeleni(), 0) << "the last compartment of the pass";
}

TEST_F(SessionTest, OwnerGroupsNamedWithThreeUnderscoresGiveNoOwnerRows) {
  // With no source loaded the grouping starts empty, so only the groups built below are counted.
  framework::TOwnerEntity* grouping = s.GetKatDleMaj();  // no source: empty
  // Appends a new group with the given name under in and returns it, so nested calls build a tree.
  auto group = [](framework::TOwnerEntity* in, const char* name) {
    auto* g = new framework::TOwnerEntity();
    g->SetName(name);
    in->SetNextElement(g);
    return g;
  };
  // The tree built here has four leaf paths: 7/A/100, 7/A/___, 7/___/200 and ___/B/300. Two owner
  // rows are expected from it.
  auto* maj = group(grouping, "7");
  auto* druh = group(maj, "A");
  group(druh, "100");
  group(druh, "___");
  group(group(maj, "___"), "200");
  group(group(group(grouping, "___"), "B"), "300");
  EXPECT_EQ(s.PocetRadkuMAJ(), 2);
}

}  // namespace
}  // namespace lestra::app::testing
