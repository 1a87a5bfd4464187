// lestra vorg98 show: a source's header and compartments as element trees.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run_lestra.h"
#include "synthetic_unit.h"

namespace {

namespace fs = std::filesystem;

class Vorg98Show : public LestraScratch {};

TEST_F(Vorg98Show, PrintsTheHeaderAndTheCompartmentsAskedFor) {
  const fs::path data = root / "u" / "data";
  lestra::synthetic::UnitOptions o;
  o.compartments = 3;
  lestra::synthetic::writeUnit(data, o);

  auto r = Lestra(home() + "--source " + data.string() + " vorg98 show --odd 2");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("TLHC"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  TOddeleni \"ODD 2\""), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("TOddeleni \"ODD 1\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("TDilec \"DIL a\""), std::string::npos) << r.out;

  r = Lestra(home() + "--source " + data.string() + " vorg98 show");
  ASSERT_EQ(r.status, 0) << r.out;
  for (const char* odd : {"ODD 1", "ODD 2", "ODD 3"})
    EXPECT_NE(r.out.find(std::string("TOddeleni \"") + odd + "\""), std::string::npos) << odd;

  // A source that cannot be chosen ends with 1.
  r = Lestra(home() + "vorg98 show");
  EXPECT_EQ(r.status, 1) << r.out;
}

}  // namespace
