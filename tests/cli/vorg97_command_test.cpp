// lestra vorg97 create, open and show.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run_lestra.h"
#include "synthetic_unit.h"

namespace {

namespace fs = std::filesystem;

// Uses the scratch folder and home from LestraScratch without adding anything.
class Vorg97Command : public LestraScratch {};

TEST_F(Vorg97Command, CreateOpenAndShow) {
  const fs::path made = root / "new" / "data";
  // Create makes the data folder and a PHS folder beside it under "new", not inside the data
  // folder.
  auto r = Lestra(home() + "vorg97 create " + made.string());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(fs::exists(made / "KLIC.DB"));
  EXPECT_TRUE(fs::exists(root / "new" / "PHS" / "TAB_HS.DB"));
  // Creating again in a folder that already holds tables is refused with status 1.
  r = Lestra(home() + "vorg97 create " + made.string());
  EXPECT_EQ(r.status, 1) << r.out;

  // With --dest given, open succeeds and prints the chosen data folder.
  r = Lestra(home() + "--dest " + made.string() + " vorg97 open");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find(made.string()), std::string::npos) << r.out;
  // The directory stored by the dialog serves without it.
  r = Lestra(home() + "vorg97 open --no-dialog");
  ASSERT_EQ(r.status, 0) << r.out;

  const fs::path data = root / "u" / "data";
  // A synthetic unit with three compartments in the Vorg97 layout, used as the --source for show.
  lestra::synthetic::UnitOptions o;
  o.compartments = 3;
  o.layout = lestra::synthetic::Layout::Vorg97;
  lestra::synthetic::writeUnit(data, o);
  r = Lestra(home() + "--source " + data.string() + " vorg97 show --odd 2");
  // Show with --odd 2 prints only compartment "ODD 2" together with the unit above it and the tree
  // species below it.
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("TLHC"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("TOddeleni \"ODD 2\""), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("TOddeleni \"ODD 1\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("TDrevina"), std::string::npos) << r.out;

  // A source that cannot be chosen ends with 1.
  r = Lestra(home() + "vorg97 show");
  EXPECT_EQ(r.status, 1) << r.out;
}

}  // namespace
