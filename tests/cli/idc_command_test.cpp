// lestra idc and lestra lcr on the default SQLite aliases of a scratch home: the
// table sets, a generated unit loaded, listed, shown, copied, parts copied and
// deleted, the unit deleted, and written into LČR.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run_lestra.h"
#include "synthetic_unit.h"

namespace {

namespace fs = std::filesystem;

class IdcCommand : public LestraScratch {
 protected:
  // A new IDC database holding a generated two-compartment unit as 512:1.
  void createWithUnit512() {
    ASSERT_EQ(Lestra(home() + "idc create").status, 0);
    const fs::path data = root / "u" / "data";
    lestra::synthetic::UnitOptions o;
    o.compartments = 2;
    lestra::synthetic::writeUnit(data, o);
    ASSERT_EQ(Lestra(home() + "--source " + data.string() + " idc load --as 512:1").status, 0);
  }
};

TEST_F(IdcCommand, CreateLoadListShowCopyDeleteAndLcr) {
  auto r = Lestra(home() + "idc create");
  ASSERT_EQ(r.status, 0) << r.out;
  r = Lestra(home() + "idc create");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("LHC"), std::string::npos) << r.out;
  ASSERT_EQ(Lestra(home() + "lcr create").status, 0);

  const fs::path data = root / "u" / "data";
  lestra::synthetic::UnitOptions o;
  o.compartments = 2;
  lestra::synthetic::writeUnit(data, o);
  r = Lestra(home() + "--source " + data.string() + " idc load --as 512:1");
  ASSERT_EQ(r.status, 0) << r.out;

  r = Lestra(home() + "idc list");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("LHC_KOD,LHC_KOD_ID,LHP_OD,LHP_DO,LHC_NAZ,UHUL_KOD,ETAT_TO,ETAT_TC,NAHRANO,PUVOD_DAT\r\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\r\n512,1,"), std::string::npos) << r.out;

  r = Lestra(home() + "idc show 512:1 --odd 2");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("  TOddeleni \"ODD 2\""), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("TOddeleni \"ODD 1\""), std::string::npos) << r.out;

  ASSERT_EQ(Lestra(home() + "idc copy 512:1 --to 512:2").status, 0);
  r = Lestra(home() + "idc copy 512:1 --to 512:2");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("již existuje"), std::string::npos) << r.out;
  r = Lestra(home() + "idc part copy 512:1 --part por --key 1,1,a,1 --to 512:2");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Nelze kopírovat, porost už existuje."), std::string::npos) << r.out;
  r = Lestra(home() + "idc part list 512:1 --part por");
  EXPECT_NE(r.out.find("ODD,ODD_ID,DIL,POR\r\n1,1,a,1\r\n"), std::string::npos) << r.out;

  // no terminal: the question answers no
  r = Lestra(home() + "idc delete 512:2");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("bude nenávratně smazán"), std::string::npos) << r.out;
  ASSERT_EQ(Lestra(home() + "--yes idc delete 512:2").status, 0);
  r = Lestra(home() + "idc list");
  EXPECT_EQ(r.out.find("\r\n512,2,"), std::string::npos) << r.out;

  r = Lestra(home() + "lcr write 512:1");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("2 compartments written to LCR as LHC_ID 512"), std::string::npos) << r.out;
  // again: the header and every row are refused, counted and logged
  r = Lestra(home() + "lcr write 512:1");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("ChybyORA.TXT"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(root / "home" / "ChybyORA.TXT"));

  ASSERT_EQ(Lestra(home() + "idc delete 512:1 --rows-only").status, 0);
  r = Lestra(home() + "idc list");
  EXPECT_NE(r.out.find("\r\n512,1,"), std::string::npos) << r.out;
  EXPECT_EQ(Lestra(home() + "idc show x:1").status, 1);
}

// The unit list answered on the command line: --lhc names a unit of the list,
// which is converted, or the operation fails naming the answer.
TEST_F(IdcCommand, UnitListAnsweredByLhc) {
  createWithUnit512();
  if (HasFatalFailure()) return;

  const fs::path dest = root / "v98" / "zdroj";
  ASSERT_EQ(Lestra(home() + "vorg98 create " + dest.string()).status, 0);
  auto r = Lestra(home() + "convert idc-vorg98 --lhc 512:1 --dest " + dest.string());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Z IDC načteno oddělení 2"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Operace provedena "), std::string::npos) << r.out;

  r = Lestra(home() + "convert idc-show --lhc 512:1");
  EXPECT_EQ(r.status, 0) << r.out;
  r = Lestra(home() + "convert idc-show --lhc 9:9");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("V databázi IDC není LHC \"9:9\""), std::string::npos) << r.out;
}

}  // namespace

// The number of data rows of `idc part list`.
std::size_t PartRows(const CommandRun& r) {
  std::size_t lines = 0;
  for (std::size_t at = r.out.find("\r\n"); at != std::string::npos; at = r.out.find("\r\n", at + 2)) ++lines;
  return lines == 0 ? 0 : lines - 1;
}

// A part copy or delete changes nothing unless it was answered and found
// something: no answer to the new ODD_ID is a cancel, and keys that match
// nothing are reported.
TEST_F(IdcCommand, PartCopyAndDeleteChangeNothingUnlessAnsweredAndFound) {
  createWithUnit512();
  if (HasFatalFailure()) return;
  auto before = Lestra(home() + "idc part list 512:1 --part por");
  ASSERT_EQ(before.status, 0) << before.out;
  ASSERT_GT(PartRows(before), 0u) << before.out;

  // The compartment exists in the target (the same unit): its new ODD_ID is asked.
  auto r = Lestra(home() + "idc part copy 512:1 --part odd --key 1,1 --to 512:1");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("Výběr ODD_ID"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("nové ODD_ID nebylo zadáno"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Hotovo"), std::string::npos) << r.out;
  EXPECT_EQ(Lestra(home() + "idc part list 512:1 --part por").out, before.out);

  struct Case {
    const char* part;
    const char* key;
  } cases[] = {{"odd", "99,99"}, {"por", "1,1,z,9"}, {"bzl", "99,99,a,1,1,1"}, {"psk", "1,1,a,9,9"}};
  for (const Case& c : cases) {
    r = Lestra(home() + "--yes idc part delete 512:1 --part " + c.part + " --key " + c.key);
    EXPECT_EQ(r.status, 1) << c.part << " " << c.key << "\n" << r.out;
    EXPECT_NE(r.out.find("nic nebylo smazáno"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Hotovo - Mazání"), std::string::npos) << r.out;
  }
  EXPECT_EQ(Lestra(home() + "idc part list 512:1 --part por").out, before.out);
}
