// `lestra convert ishul98-vorg98` end to end: what the exit status says and
// what gets written when the IS HÚL files cannot be used.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "formats/ishul_test_files.h"
#include "platform/file_system.h"
#include "run_lestra.h"

namespace {

namespace fs = std::filesystem;
using lestra::test::DatovySoubor;

// Fixture over the scratch home that builds IS HÚL source files under root/ishul and runs the
// conversion into a chosen destination.
class IshulConvertTest : public LestraScratch {
 protected:
  // IS HÚL files written here: LHC.FST, PP.FST with the given compartment
  // numbers, and any file replaced or added.
  fs::path ishul(const std::vector<std::string>& compartments,
                 const std::vector<std::pair<std::string, std::string>>& files = {}) {
    const fs::path dir = root / "ishul";
    fs::create_directories(dir);
    std::vector<std::vector<std::string>> rows;
    // Each compartment number gives one PP.FST row, and every row has the same other six values,
    // so only ODD differs: {"1", "2"} gives two rows for compartments 1 and 2.
    for (const std::string& odd : compartments) rows.push_back({odd, "a", "1", "1", "1", "SM", "100"});
    lestra::platform::writeFile(dir / "LHC.FST", DatovySoubor({"LHC_KOD", "LHC_NAZ"}, {{"7", "Ukazka"}}));
    lestra::platform::writeFile(dir / "PP.FST",
                                DatovySoubor({"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR", "ZAST"}, rows));
    // Extra files are written after the generated ones, so an entry named PP.FST or LHC.FST
    // overwrites it; the empty-file cases are made this way.
    for (const auto& [name, bytes] : files) lestra::platform::writeFile(dir / name, bytes);
    return dir;
  }
  CommandRun convert(const fs::path& from, const fs::path& to) {
    return Lestra(home() + "convert ishul98-vorg98 --ishul " + from.string() + " --dest " + to.string());
  }
};

TEST_F(IshulConvertTest, UsableFilesExitZeroAndUnusableOnesExitOneWithoutWriting) {
  const fs::path good = root / "good" / "zdroj";
  CommandRun ok = convert(ishul({"1", "2"}), good);
  EXPECT_EQ(ok.status, 0) << ok.out;
  EXPECT_TRUE(fs::exists(good / "ODDELENI.DB")) << ok.out;

  struct Case {
    const char* name;
    std::vector<std::string> compartments;
    std::vector<std::pair<std::string, std::string>> files;
    std::string says;
    // When true, the destination may exist after the failed run, so its absence is checked only
    // when this is false.
    bool destinationMade;  // the check comes after the destination is chosen
  } cases[] = {
      {"empty PP.FST", {"1"}, {{"PP.FST", ""}}, "PP.FST\" je prázdný; nic se nezapisuje.", false},
      {"empty LHC.FST", {"1"}, {{"LHC.FST", ""}}, "LHC.FST\" je prázdný; nic se nezapisuje.", false},
      {"negative compartment", {"-5"}, {}, "řádek 12, sloupec ODD", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the previous case's sources so that a file replaced by one case does not carry over
    // into the next.
    fs::remove_all(root / "ishul");
    // Each case gets its own destination named after it, e.g. "empty PP.FST" becomes
    // root/empty-PP.FST/zdroj, so a folder left by one case cannot affect another case's absence
    // check.
    std::string folder = c.name;
    for (char& ch : folder)
      if (ch == ' ') ch = '-';
    const fs::path dest = root / folder / "zdroj";
    CommandRun run = convert(ishul(c.compartments, c.files), dest);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    // A failed run reports no compartment as saved.
    EXPECT_EQ(run.out.find("Ulozeno oddeleni"), std::string::npos) << run.out;
    if (!c.destinationMade) {
      EXPECT_FALSE(fs::exists(dest)) << run.out;
    }
  }
}

}  // namespace
