// A conversion into a Vorg 98 or Vorg 97 directory replaces it whole or not
// at all: killed, failing on a full disk or meeting another run, it leaves
// the old directory as it was. Real processes of the built program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "formats/ishul_test_files.h"
#include "formats/unit_tables.h"
#include "formats/vorg98/vorg98_layout.h"
#include "platform/file_system.h"
#include "run_lestra.h"
#include "support/child_process.h"
#include "synthetic_unit.h"

namespace {

namespace fs = std::filesystem;
using lestra::formats::unittest::files;
using lestra::formats::unittest::rowsOf;

constexpr const char* kSameDirectory = "Zdrojový adresář musí být různý od adresáře do kterého se bude ukládat.";

// Rows of the tables that both layouts hold.
std::map<std::string, std::size_t> rowCounts(const fs::path& dir) {
  std::map<std::string, std::size_t> out;
  for (const char* t : {"ODDELENI.DB", "DILEC.DB", "POROST.DB"}) out[t] = rowsOf(dir, t).size();
  return out;
}

// The entries of dir other than those listed: work copies left behind.
std::vector<std::string> strayEntries(const fs::path& dir, const std::vector<std::string>& expected) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (std::find(expected.begin(), expected.end(), name) == expected.end()) out.push_back(name);
  }
  return out;
}

class ConvertDestinationTest : public LestraScratch {
 protected:
  fs::path unit(const std::string& name, int compartments, std::uint64_t seed) {
    lestra::synthetic::UnitOptions o;
    o.compartments = compartments;
    o.seed = seed;
    const fs::path dir = root / name / "data";
    lestra::synthetic::writeUnit(dir, o);
    return dir;
  }
  std::vector<std::string> lestra(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{LESTRA_EXE, "--home", (root / "home").string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
  }

  // The destination's state after a run: its old bytes, or every row of the
  // source, and nothing in between.
  struct Destination {
    fs::path dir;
    std::map<std::string, std::string> oldBytes;
    std::map<std::string, std::size_t> complete;
    std::string state() const {
      if (files(dir) == oldBytes) return "old";
      if (rowCounts(dir) == complete) return "complete";
      std::string counts;
      for (const auto& [t, n] : rowCounts(dir)) counts += " " + t + "=" + std::to_string(n);
      return "in between:" + counts;
    }
  };

  // Runs the conversion and kills it once each mark has been printed; after
  // each kill the destination is old or complete. A run afterwards completes
  // and leaves no work copy beside the destination.
  void expectKilledRunsLeaveOldOrComplete(const std::string& operation, const std::vector<std::string>& options,
                                          const Destination& dest, const std::vector<std::string>& marks) {
    std::vector<std::string> arguments{"convert", operation};
    arguments.insert(arguments.end(), options.begin(), options.end());
    for (const std::string& mark : marks) {
      SCOPED_TRACE("killed after " + mark);
      lestra::test::ChildProcess run(lestra(arguments));
      const bool seen = run.readUntil(mark);
      run.kill();
      ASSERT_TRUE(seen) << run.output();
      const std::string state = dest.state();
      EXPECT_TRUE(state == "old" || state == "complete") << state;
    }
    lestra::test::ChildProcess rerun(lestra(arguments));
    EXPECT_EQ(rerun.wait(), 0) << rerun.output();
    EXPECT_EQ(dest.state(), "complete");
    EXPECT_EQ(strayEntries(dest.dir.parent_path(), {"data", "PHS"}), std::vector<std::string>{});
  }
};

// Killed at several moments, each conversion into Vorg 98 or Vorg 97 leaves
// its destination old or complete; the source and the shared PHS directory
// keep their bytes, and a run afterwards completes and leaves no work copy.
TEST_F(ConvertDestinationTest, KilledConversionLeavesTheDestinationOldOrComplete) {
  const int n = std::getenv("KILLN") ? 12 : 40;
  const fs::path source = unit("unit", n, 3);
  const fs::path phs = source.parent_path() / "PHS";
  const auto sourceBytes = files(source);
  const auto phsBytes = files(phs);

  // IS HÚL files of n compartments, written here.
  const fs::path ishul = root / "ishul";
  fs::create_directories(ishul);
  std::vector<std::vector<std::string>> rows;
  for (int odd = 1; odd <= n; ++odd)
    for (const char* dr : {"SM", "BK"}) rows.push_back({std::to_string(odd), "a", "1", "1", "1", dr, "50"});
  lestra::platform::writeFile(ishul / "PP.FST",
                              lestra::test::DatovySoubor({"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR", "ZAST"}, rows));
  lestra::platform::writeFile(ishul / "LHC.FST", lestra::test::DatovySoubor({"LHC_KOD"}, {{"7"}}));
  const auto compartments = static_cast<std::size_t>(n);
  const std::map<std::string, std::size_t> fromIshul{
      {"ODDELENI.DB", compartments}, {"DILEC.DB", compartments}, {"POROST.DB", compartments}};

  const fs::path v97 = root / "v97" / "data";
  ASSERT_EQ(Lestra(home() + "vorg97 create " + v97.string()).status, 0);
  const fs::path v98 = unit("old", 2, 11);  // an older unit that the runs replace

  const std::string last = std::to_string(n);
  struct Case {
    std::string operation;
    std::vector<std::string> arguments;
    fs::path dest;
    std::map<std::string, std::size_t> complete;
    std::vector<std::string> marks;
  } cases[] = {
      {"vorg98-vorg98", {"--source", source.string(), "--dest", v98.string(), "--yes"}, v98, rowCounts(source),
       {"Z vorgu 98 načteno oddělení 1\n", "Ukládám oddělení " + std::to_string(n / 2) + "\n",
        "Ukládám oddělení " + last + "\n"}},
      {"vorg98-vorg97", {"--source", source.string(), "--dest", v97.string(), "--yes"}, v97, rowCounts(source),
       {"Z vorgu 98 načteno oddělení 1\n", "Z vorgu 98 načteno oddělení " + last + "\n"}},
      {"ishul98-vorg98", {"--ishul", ishul.string(), "--dest", v98.string(), "--yes"}, v98, fromIshul,
       {"Ulozeno oddeleni 1\n", "Ulozeno oddeleni " + std::to_string(n / 2) + "\n",
        "Ulozeno oddeleni " + last + "\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    expectKilledRunsLeaveOldOrComplete(c.operation, c.arguments, Destination{c.dest, files(c.dest), c.complete},
                                       c.marks);
    EXPECT_EQ(files(source), sourceBytes);
    EXPECT_EQ(files(phs), phsBytes);
  }
}

// The same for a unit read from IDC (a local IDC database in the home).
TEST_F(ConvertDestinationTest, KilledIdcImportLeavesTheDestinationOldOrComplete) {
  const int n = std::getenv("KILLN") ? 12 : 40;
  const fs::path source = unit("unit", n, 3);
  ASSERT_EQ(Lestra(home() + "idc create").status, 0);
  CommandRun load = Lestra(home() + "--source " + source.string() + " idc load --as 512:1");
  ASSERT_EQ(load.status, 0) << load.out;
  const fs::path dest = unit("old", 2, 11);
  expectKilledRunsLeaveOldOrComplete("idc-vorg98", {"--lhc", "512:1", "--dest", dest.string(), "--yes"},
                                     Destination{dest, files(dest), rowCounts(source)},
                                     {"Z IDC načteno oddělení 1\n", "Z IDC načteno oddělení " + std::to_string(n / 2) + "\n"});
}

// The disk full from the first write of the run on, then after ever more
// writes (the first few, then doubling, so every part of the run is hit): the
// run ends with exit status 1 and the reason, the old destination keeps its
// bytes and no work copy stays; once the writes fit, the run completes.
TEST_F(ConvertDestinationTest, FullDiskLeavesTheOldDestinationAndEndsWithAMessage) {
  const fs::path source = unit("src", 3, 3);
  const fs::path dest = unit("dst", 2, 11);
  Destination d{dest, files(dest), rowCounts(source)};
  const std::string command = "convert vorg98-vorg98 --source " + source.string() + " --dest " + dest.string() +
                              " --yes";
  int writes = 0;
  for (;; writes = writes < 4 ? writes + 1 : writes * 2 - 1) {
    SCOPED_TRACE("full after " + std::to_string(writes) + " writes");
    CommandRun run = Shell("LC_ALL=C LESTRA_FULL_DISK_AFTER_WRITES=" + std::to_string(writes) + " " + LESTRA_EXE +
                           " " + home() + command + " 2>&1 </dev/null");
    if (run.status == 0) break;
    ASSERT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find(std::strerror(ENOSPC)), std::string::npos) << run.out;
    EXPECT_EQ(d.state(), "old");
    EXPECT_EQ(strayEntries(dest.parent_path(), {"data", "PHS"}), std::vector<std::string>{});
    ASSERT_LT(writes, 100000) << "the run never completes";
  }
  EXPECT_GT(writes, 0);
  EXPECT_EQ(d.state(), "complete");
}

// Two runs into one destination: the second is refused at once, naming the
// directory and the process of the first, which completes undisturbed; a run
// reading the destination of a running conversion is refused likewise.
TEST_F(ConvertDestinationTest, SecondRunIntoTheSameDirectoryIsRefused) {
  const int n = std::getenv("KILLN") ? 12 : 40;
  const fs::path source = unit("src", n, 3);
  const fs::path other = unit("other", 2, 5);
  const fs::path dest = unit("dst", 2, 11);
  Destination d{dest, files(dest), rowCounts(source)};
  lestra::test::ChildProcess first(
      lestra({"convert", "vorg98-vorg98", "--source", source.string(), "--dest", dest.string(), "--yes"}));
  ASSERT_TRUE(first.readUntil("Z vorgu 98 načteno oddělení 1\n")) << first.output();
  const std::string holder = "proces " + std::to_string(first.pid());
  struct {
    std::string source, dest;
  } seconds[] = {{other.string(), dest.string()}, {dest.string(), (root / "third" / "data").string()}};
  for (const auto& s : seconds) {
    CommandRun second = Lestra(home() + "convert vorg98-vorg98 --source " + s.source + " --dest " + s.dest + " --yes");
    EXPECT_EQ(second.status, 1) << second.out;
    EXPECT_NE(second.out.find("\"" + dest.string() + "\""), std::string::npos) << second.out;
    EXPECT_NE(second.out.find(holder), std::string::npos) << second.out;
  }
  EXPECT_EQ(first.wait(), 0) << first.output();
  EXPECT_EQ(d.state(), "complete");
}

// A destination inside the source, or holding it, is refused like the source
// itself; nothing is made inside either.
TEST_F(ConvertDestinationTest, DestinationInsideOrAroundTheSourceIsRefused) {
  const fs::path source = unit("src", 2, 3);
  const fs::path unitDir = source.parent_path();
  const auto before = files(source);
  const auto entriesBefore = strayEntries(source, {});
  for (const fs::path& dest : {source / "sub", source / "a" / "b", unitDir}) {
    SCOPED_TRACE(dest.string());
    CommandRun run = Lestra(home() + "convert vorg98-vorg98 --source " + source.string() + " --dest " + dest.string() +
                            " --yes");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find(kSameDirectory), std::string::npos) << run.out;
    EXPECT_EQ(files(source), before);
    EXPECT_EQ(strayEntries(source, {}), entriesBefore) << "no folder made inside the source";
    EXPECT_EQ(strayEntries(unitDir, {"data", "PHS"}), std::vector<std::string>{});
  }
}

}  // namespace
