/*
 * Runs catalogue operations through a Workbench with a scripted port, checking the RunResult
 * status and final text, the bytes of source and destination directories, status lines, errors,
 * and that the session's modules are freed. Each test queues directories and answers in the order
 * the operation asks for them, and pendingAnswers shows how many went unused. directCopy builds a
 * reference destination by calling the Vorg 98 reader and writer directly, so the copy operation
 * can be compared with them file for file. The other tests cover refusals (same directory, empty
 * source, cancel), a round trip through Vorg 97, and a Vorg 97 import stopped by a simulated full
 * disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/catalogue.h"
#include "app/data_directory_dialog.h"
#include "app/driver.h"
#include "app/lesni_celek.h"
#include "app/workbench.h"
#include "app_test_support.h"
#include "forest/lhc.h"
#include "forest/objemy_bez_kury.h"
#include "forest/oddeleni.h"
#include "formats/vorg97/ovr.h"
#include "formats/vorg97/vorg97_layout.h"
#include "formats/vorg98/ovr98.h"
#include "formats/vorg98/vorg98_io.h"
#include "formats/vorg98/vorg98_layout.h"
#include "platform/file_system.h"

namespace lestra::app::testing {
namespace {

namespace v98 = formats::vorg98;
using formats::unittest::files;
using formats::unittest::rowsOf;
using formats::unittest::rowsPerCompartment;
using platform::UiCall;

class DriverTest : public AppTest {
 protected:
  RunResult run(const char* name) {
    const Operation* op = findOperation(name);
    EXPECT_NE(op, nullptr) << name;
    return workbench.run(*op);
  }
  // The status lines that start with prefix.
  std::vector<std::string> status(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& s : port.statusLines())
      if (s.rfind(prefix, 0) == 0) out.push_back(s);
    return out;
  }
  // What the module-level reader and writer make of source in a new directory.
  fs::path directCopy(const fs::path& source) {
    const fs::path dest = root.path() / "reference" / "data";
    v98::createDataDirectory(dest);
    // The two TOvr98 objects below get only a role and no path, so their directories come from
    // DataNacist and DATA in vvg.ini. MANAGER is set to NE for the copy and set back to ANO at the
    // end.
    iniSet("MANAGER", "NE");
    iniSet("DataNacist", "PATH=" + source.string());
    iniSet("DATA", "PATH=" + dest.string());
    {
      v98::TOvr98 from(v98::Ovr98Options{v98::Role::Source, false});
      v98::TOvr98 to(v98::Ovr98Options{v98::Role::Destination, false});
      forest::TLHC header;
      v98::NactiLHC(header, from);
      v98::UlozLHC(header, to);
      // Puts ODDELENI on its first row; the loop then reads compartments until NactiOddeleni
      // returns null, saving each one.
      from.table(v98::DataTable::ODDELENI).first();
      while (std::unique_ptr<forest::TOddeleni> c{v98::NactiOddeleni(from, false)}) v98::UlozOddeleni(*c, to, false);
    }
    iniSet("MANAGER", "ANO");
    return dest;
  }
  void expectNoModules() {
    EXPECT_EQ(workbench.session().Ovr98(), nullptr);
    EXPECT_EQ(workbench.session().Ovr(), nullptr);
    EXPECT_EQ(workbench.session().DtbLes(), nullptr);
  }
  Workbench workbench;
};

// The source has four compartments, so exactly four load lines numbered 1 to 4 and four save lines
// are expected, with the source bytes unchanged.
TEST_F(DriverTest, Vorg98CopyWritesWhatTheReaderAndWriterWriteAndReportsEachCompartment) {
  const fs::path source = unit("src", 4);
  const auto sourceBytes = files(source);
  const fs::path reference = directCopy(source);
  // This directory does not exist yet; the destination dialog creates it, and PHS beside it.
  const fs::path dest = root.path() / "dst" / "zdroj";  // made by the dialog
  // The first queued directory answers the source dialog and the second the destination dialog.
  port.queueDirectory(source.string());
  port.queueDirectory(dest.string());

  RunResult r = run("vorg98-vorg98");
  EXPECT_EQ(r.status, RunStatus::Done) << ::testing::PrintToString(port.errors());
  EXPECT_EQ(r.finalText, "Operace provedena");
  EXPECT_EQ(files(dest), files(reference));
  EXPECT_EQ(files(source), sourceBytes);
  EXPECT_TRUE(fs::exists(dest.parent_path() / "PHS"));
  EXPECT_EQ(status("Z vorgu 98 načteno oddělení "),
            (std::vector<std::string>{"Z vorgu 98 načteno oddělení 1", "Z vorgu 98 načteno oddělení 2",
                                      "Z vorgu 98 načteno oddělení 3", "Z vorgu 98 načteno oddělení 4"}));
  EXPECT_EQ(status("Ukládám oddělení ").size(), 4u);
  expectNoModules();
  // Every queued answer was consumed, so no question was skipped.
  EXPECT_EQ(port.pendingAnswers(), 0u);
}

TEST_F(DriverTest, SameDirectoryIsRefusedBeforeAnythingIsWritten) {
  const fs::path source = unit("src", 2);
  fs::create_directory_symlink(source, root.path() / "link");
  // Four spellings of the same directory: plain, with a trailing slash, through "..", and through
  // a symlink. Each must be refused with kSameDirectory before source or PHS change.
  const std::string cases[] = {
      source.string(),
      source.string() + "/",
      (source / ".." / "data").string(),
      (root.path() / "link").string(),
  };
  for (const std::string& dest : cases) {
    SCOPED_TRACE(dest);
    const auto before = files(source);
    const auto phsBefore = files(source.parent_path() / "PHS");
    // Clears the previous case's calls, so the errors compared are this case's only.
    port.clearCalls();
    port.queueDirectory(source.string());
    port.queueDirectory(dest);
    RunResult r = run("vorg98-vorg98");
    EXPECT_EQ(r.status, RunStatus::NotDone);
    EXPECT_TRUE(r.finalText.empty());
    EXPECT_EQ(port.errors(), std::vector<std::string>{kSameDirectory});
    EXPECT_EQ(files(source), before);
    EXPECT_EQ(files(source.parent_path() / "PHS"), phsBefore);
    expectNoModules();
  }
}

// A Vorg 97 directory chosen as the Vorg 98 destination of its own
// conversion is neither upgraded nor emptied.
TEST_F(DriverTest, Vorg97SourceIsRefusedAsItsOwnDestination) {
  // The Vorg 97 directory is first filled by a vorg98-vorg97 run from a one-compartment Vorg 98
  // unit set as DATA, then offered as both source and destination, the second time with a trailing
  // slash.
  const fs::path source = root.path() / "v97" / "data";
  formats::vorg97::createDataDirectory(source);
  iniSet("DATA", "PATH=" + unit("v98", 1).string());
  port.queueDirectory(source.string());
  ASSERT_EQ(run("vorg98-vorg97").status, RunStatus::Done) << ::testing::PrintToString(port.errors());
  const auto before = files(source);
  port.clearCalls();
  port.queueDirectory(source.string());
  port.queueDirectory(source.string() + "/");
  EXPECT_EQ(run("vorg97-vorg98").status, RunStatus::NotDone);
  EXPECT_EQ(port.errors(), std::vector<std::string>{kSameDirectory});
  EXPECT_EQ(files(source), before);
  expectNoModules();
}

// The source is an empty Vorg 98 data directory, and the single error must name its path.
TEST_F(DriverTest, SourceWithoutCompartmentsWritesNothing) {
  const fs::path source = root.path() / "empty" / "data";
  v98::createDataDirectory(source);
  const fs::path dest = unit("dst", 2);
  const auto before = files(dest);
  port.queueDirectory(source.string());
  port.queueDirectory(dest.string());
  RunResult r = run("vorg98-vorg98");
  EXPECT_EQ(r.status, RunStatus::NotDone);
  ASSERT_EQ(port.errors().size(), 1u);
  EXPECT_NE(port.errors()[0].find(source.string()), std::string::npos);
  EXPECT_EQ(files(dest), before);
  EXPECT_EQ(port.pendingAnswers(), 1u) << "the destination is not even asked for";
}

// A cancel at the first dialog reports the open failure and leaves no module open; the second run
// shows the workbench accepts another operation afterwards.
TEST_F(DriverTest, CancelledDialogEndsTheOperationOnly) {
  port.queueDirectory(std::nullopt);
  RunResult r = run("vorg98-vorg98");
  EXPECT_EQ(r.status, RunStatus::NotDone);
  EXPECT_EQ(port.errors(), std::vector<std::string>{"Neúspěšné otevření souboru s údaji."});
  expectNoModules();
  // The workbench takes the next operation.
  port.queueDirectory(std::nullopt);
  EXPECT_EQ(run("vorg98-vorg98").status, RunStatus::NotDone);
}

// Through Vorg 97 and back: every table both layouts hold keeps its rows
// under the same compartments, and the species rows their shared columns.
TEST_F(DriverTest, Vorg98ToVorg97AndBackKeepsWhatBothLayoutsHold) {
  const fs::path source = unit("src", 3);
  const fs::path v97dir = root.path() / "v97" / "data";
  formats::vorg97::createDataDirectory(v97dir);
  iniSet("DATA", "PATH=" + source.string());
  // Only the Vorg 97 destination is queued; the Vorg 98 source comes from DATA set just above.
  port.queueDirectory(v97dir.string());
  RunResult there = run("vorg98-vorg97");
  ASSERT_EQ(there.status, RunStatus::Done) << ::testing::PrintToString(port.errors());
  EXPECT_EQ(status("Z vorgu 98 načteno oddělení ").size(), 3u);
  expectNoModules();

  const fs::path back = root.path() / "back" / "zdroj";
  port.clearCalls();
  port.queueDirectory(v97dir.string());
  port.queueDirectory(back.string());
  port.queueAnswer(platform::Answer::No);  // the Vorg 97 volumes carry bark
  RunResult home = run("vorg97-vorg98");
  ASSERT_EQ(home.status, RunStatus::Done) << ::testing::PrintToString(port.errors());
  EXPECT_EQ(status("Pred z vorgu 97 načteno oddělení ").size(), 3u);
  EXPECT_EQ(status("Do vorgu 98 uloženo oddělení : ").size(), 3u);
  expectNoModules();

  // Shared tables are those whose file names match in both layouts ignoring case, with POR_POZN.DB
  // left out of the comparison.
  std::vector<v98::TableLayout> shared;
  for (const auto& t : v98::dataTables())
    for (const auto& old : formats::vorg97::dataTables())
      if (platform::utf8Upper(t.file) == platform::utf8Upper(old.file)  && t.file != "POR_POZN.DB")
        shared.push_back(t);
  auto a = rowsPerCompartment(source, shared);
  auto b = rowsPerCompartment(back, shared);
  EXPECT_EQ(a, b);
  // Species rows are compared by code, share and age only, sorted so row order does not matter.
  auto species = [](const fs::path& dir) {
    std::vector<std::string> out;
    for (auto& r : rowsOf(dir, "DREVINA.DB")) out.push_back(r["DR_ZKR"] + " " + r["DR_PODIL"] + " " + r["DR_VEK"]);
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(species(source), species(back));
}

// A Vorg 97 import stopped half-way by a full disk: the error leaves the
// frame, the volumes-without-bark switch the frame turned on is off again,
// and the old destination keeps its bytes.
TEST_F(DriverTest, Vorg97ImportStoppedByAnErrorLeavesNoSwitchOnAndTheOldDestination) {
  // A four-compartment Vorg 97 unit is imported over a two-compartment Vorg 98 unit with seed 11,
  // whose bytes must survive every failed try.
  synthetic::UnitOptions o;
  o.compartments = 4;
  o.seed = 7;
  o.layout = synthetic::Layout::Vorg97;
  const fs::path source = root.path() / "v97" / "data";
  synthetic::writeUnit(source, o);
  const fs::path dest = unit("dst", 2, 11);
  const auto before = files(dest);
  bool stoppedInLoop = false;
  // The write budget doubles from 16 until a run gets far enough to log a Vorg 97 load line before
  // failing; each try must throw, and 100000 bounds the search.
  for (std::uint64_t writes = 16; !stoppedInLoop && writes < 100000; writes *= 2) {
    SCOPED_TRACE("full after " + std::to_string(writes) + " writes");
    port.clearCalls();
    port.queueDirectory(source.string());
    port.queueDirectory(dest.string());
    port.queueAnswer(platform::Answer::Yes);  // empty the destination
    port.queueAnswerForAll(platform::AnswerForAll::Yes);  // the Vorg 97 volumes are bark-free
    TLesniCelek& s = workbench.session();
    platform::simulateFullDiskAfterWrites(writes);
    bool threw = false;
    try {
      s.GetOvr();
      // Called on the session directly rather than through workbench.run, so the thrown exception
      // reaches the catch below.
      ZVorg97DoVorg98(s);
    } catch (const std::exception&) {
      threw = true;
    }
    // Turns the simulation off before the checks, so the test's own file reads are not cut short.
    platform::simulateFullDiskAfterWrites(std::nullopt);
    ASSERT_TRUE(threw) << "the run never met the full disk";
    stoppedInLoop = !status("Z vorgu 97 načteno oddělení ").empty();
    EXPECT_FALSE(forest::ObjemyBezKury());
    EXPECT_TRUE(files(dest) == before) << "the old unit is kept byte for byte";
    // Each try starts with a new session, so state left by the failed run does not carry over.
    workbench.ResetSession();
  }
  EXPECT_TRUE(stoppedInLoop);
}

// "compare" is Unavailable, and its one message must say what it waits for.
TEST_F(DriverTest, UnavailableOperationSaysWhatItWaitsFor) {
  RunResult r = run("compare");
  EXPECT_EQ(r.status, RunStatus::Unavailable);
  ASSERT_EQ(port.messages().size(), 1u);
  EXPECT_NE(port.messages()[0].find("porovnání dvou zdrojů"), std::string::npos);
}

}  // namespace
}  // namespace lestra::app::testing
