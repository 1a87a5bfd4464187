/*
 * Tests saving a model file with numbered backups and loading it again, with a test format
 * installed for each test in the fixture. A save takes the root's name as the version text; before
 * writing, the file and its backups shift one number up, and the oldest beyond the backup count is
 * dropped. JmenoZalohy gives the name of backup k, and Versions reads the file and its backups in
 * that order. Save failures are reported as messages numbered by the step that failed, and loading
 * reports a missing file, unreadable content and a root of the wrong class. Forked processes check
 * that saves running side by side, or killed midway, leave every version whole.
 */
#include "forest/model_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <thread>

#include "forest_test_support.h"
#include "platform/temp_dir.h"

namespace lestra::forest {
namespace {

namespace fs = std::filesystem;
using platform::ScopedUi;
using platform::ScriptedPort;
using test::ScopedModelFormat;
using test::TestModelFormat;

// Members are built in declaration order: the UI scope after its port, the format installed before
// any test saves.
class ModelFileTest : public ::testing::Test {
 protected:
  ScriptedPort port;
  ScopedUi scoped{port};
  TestModelFormat format;
  ScopedModelFormat installed{format};
  lestra::test::TempDir dir;
  fs::path model = dir / "Sady.NEM";

  // The root's name is the version text that Version reads back.
  void Save(const std::string& version, int backups, const fs::path& path) {
    framework::TOwnerEntity root;
    root.SetName(version);
    UlozDoBloku(&root, path.string(), backups);
  }
  void Save(const std::string& version, int backups) { Save(version, backups, model); }
  // The version in a file; "-" when missing, "CUT" when not whole.
  static std::string Version(const fs::path& file) {
    if (!fs::exists(file)) return "-";
    std::string name;
    // ReadWhole returning false means the file ends too early.
    return TestModelFormat::ReadWhole(file, name) ? name : "CUT";
  }
  // Entry 0 is the file itself, entries 1 to backups its numbered backups.
  std::vector<std::string> Versions(int backups) const {
    std::vector<std::string> v;
    for (int k = 0; k <= backups; ++k) v.push_back(Version(JmenoZalohy(model, k)));
    return v;
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename());
    // Sorted, since directory iteration order is unspecified.
    std::sort(names.begin(), names.end());
    return names;
  }
};

// The number goes before the last extension of the file name; k = 0 is the file itself, a dot in a
// directory name is not an extension, and a name without an extension gets the number appended.
TEST(BackupNames, NumberGoesBeforeTheExtension) {
  struct Case {
    const char* path;
    int k;
    const char* name;
  };
  for (const Case& c : std::vector<Case>{{"/d/X.NEM", 0, "/d/X.NEM"},
                                         {"/d/X.NEM", 1, "/d/X1.NEM"},
                                         {"/d/X.NEM", 12, "/d/X12.NEM"},
                                         {"/d/a.b.nem", 2, "/d/a.b2.nem"},
                                         {"/d.x/bez", 1, "/d.x/bez1"}})
    EXPECT_EQ(JmenoZalohy(c.path, c.k).string(), c.name);
}

// With two backups the fourth save leaves v4, v3 and v2; v1 is dropped and no third backup is ever
// made.
TEST_F(ModelFileTest, RotationKeepsTheGivenNumberOfVersions) {
  Save("v1", 2);
  EXPECT_EQ(Versions(2), (std::vector<std::string>{"v1", "-", "-"}));
  Save("v2", 2);
  EXPECT_EQ(Versions(2), (std::vector<std::string>{"v2", "v1", "-"}));
  Save("v3", 2);
  Save("v4", 2);
  EXPECT_EQ(Versions(3), (std::vector<std::string>{"v4", "v3", "v2", "-"}));
  EXPECT_EQ(Files(), (std::vector<std::string>{"Sady.NEM", "Sady1.NEM", "Sady2.NEM"}));
  EXPECT_TRUE(port.messages().empty());
}

// With no backups each save overwrites the file; a first save under a new path creates its
// directories and, having nothing to rename, makes one file.
TEST_F(ModelFileTest, NoBackupsOnlyWritesAndFirstSaveRenamesNothing) {
  Save("v1", 0);
  Save("v2", 0);
  EXPECT_EQ(Files(), std::vector<std::string>{"Sady.NEM"});
  EXPECT_EQ(Version(model), "v2");
  fs::path other = dir / "sub" / "deeper" / "Jine.nem";  // directories are created
  Save("w1", 3, other);
  EXPECT_EQ(Version(other), "w1");
  EXPECT_EQ(std::distance(fs::directory_iterator(other.parent_path()), fs::directory_iterator()), 1);
  EXPECT_TRUE(port.messages().empty());
}

// Backup 1 renamed to other letter case is replaced: after the next save only Sady1.NEM exists,
// holding v2.
TEST_F(ModelFileTest, BackupsOfAnotherLetterCaseAreReplaced) {
  Save("v1", 1);
  Save("v2", 1);
  fs::rename(dir / "Sady1.NEM", dir / "sady1.nem");
  Save("v3", 1);
  EXPECT_EQ(Files(), (std::vector<std::string>{"Sady.NEM", "Sady1.NEM"}));
  EXPECT_EQ(Versions(1), (std::vector<std::string>{"v3", "v2"}));
  EXPECT_TRUE(port.messages().empty());
}

// Step 1 is reported when the directory cannot be made (its parent is a regular file), step 3 for
// a null root, step 5 when the format's Save throws.
TEST_F(ModelFileTest, SaveFailuresAreReportedWithTheirStep) {
  fs::path file = dir.write("soubor", "x");
  Save("v1", 1, file / "Sady.NEM");  // the directory cannot be created
  // The missing directory "nic" is created, and this save succeeds.
  Save("v1", 1, dir / "nic" / "Sady.NEM");
  UlozDoBloku(nullptr, model.string(), 1);
  // Writes half a file at the path it is given, then throws.
  struct FailingFormat : TestModelFormat {
    void Save(framework::TElement&, const fs::path& path) override {
      std::ofstream(path) << "half";
      throw std::runtime_error("disk full");
    }
  } failing;
  // Replaces the fixture's format for the remaining save.
  SetModelFileFormat(&failing);
  Save("v1", 1);
  EXPECT_EQ(port.messages(),
            (std::vector<std::string>{
                "Chyba při ukládání do bloku \"" + (file / "Sady.NEM").string() + "\"  č.1",
                "Chyba při ukládání do bloku \"" + model.string() + "\"  č.3",
                "Chyba při ukládání do bloku \"" + model.string() + "\"  č.5"}));
  EXPECT_EQ(Version(dir / "nic" / "Sady.NEM"), "v1");
  // Sady.NEM is missing, so the half-written output of the failed save did not end up under the
  // model's name.
  EXPECT_EQ(Files(), (std::vector<std::string>{"nic", "soubor"}));  // no temporary left
}

// With false a missing file gives null silently; with true each failure gives one message.
TEST_F(ModelFileTest, LoadingReportsMissingUnreadableAndWrongRoot) {
  EXPECT_EQ(NactiModelovySoubor(model.string(), false), nullptr);
  EXPECT_TRUE(port.messages().empty());
  EXPECT_EQ(NactiModelovySoubor(model.string(), true), nullptr);
  dir.write("Vadny.NEM", "TESTNEM\nkus");
  // The file was written as Vadny.NEM and is asked for in lower case; the message expected is the
  // unreadable one, not the missing one, and it quotes the path as asked.
  EXPECT_EQ(NactiModelovySoubor((dir / "vadny.nem").string(), true), nullptr);
  // This save is expected to load as a root that is not a TOwnerEntity, giving the third message.
  Save("ELEMENT", 0);
  EXPECT_EQ(NactiModelovySoubor(model.string(), true), nullptr);
  std::string m = model.string(), v = (dir / "vadny.nem").string();
  EXPECT_EQ(port.messages(),
            (std::vector<std::string>{"Soubor \"" + m + "\" neexistuje.",
                                      "Soubor \"" + v + "\" nejde načíst jako Nem.",
                                      "Soubor \"" + m + "\" neobsahuje TOwnerEntity."}));
  Save("Koren", 0);
  std::unique_ptr<framework::TOwnerEntity> root(NactiModelovySoubor(m, true));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Name(), "Koren");
}

// Lines of a text file, empty when it cannot be opened.
std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Two processes save the same file with backups: each save is whole, and the
// file and its backups are exactly the last three saves in the order made.
TEST_F(ModelFileTest, TwoProcessesSavingTheSameFileLoseNothing) {
  // Sets the test format's payload and journal; the journal gets one line per save, 50 for two
  // children of 25 saves each.
  format.payload = 64 * 1024;
  format.journal = dir / "journal.txt";
  std::vector<pid_t> children;
  for (char who : {'A', 'B'}) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child saves A0 to A24 or B0 to B24 and exits 1 if any save reported a message; _exit
    // skips atexit handlers and stdio flushing in the copy of the test process.
    if (pid == 0) {
      // Appended, not joined with +: a GCC 12 -Wrestrict false alarm in release builds.
      for (int i = 0; i < 25; ++i) Save(std::string(1, who).append(std::to_string(i)), 2);
      ::_exit(port.messages().empty() ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::vector<std::string> journal = Lines(format.journal);
  ASSERT_EQ(journal.size(), 50u);
  // The last three journal lines, newest first, in the order Versions lists file, backup 1, backup
  // 2.
  std::vector<std::string> last(journal.rbegin(), journal.rbegin() + 3);
  EXPECT_EQ(Versions(2), last);
  // No temporary or extra file remains beside the journal.
  EXPECT_EQ(Files(), (std::vector<std::string>{"Sady.NEM", "Sady1.NEM", "Sady2.NEM", "journal.txt"}));
}

// A saver killed at any moment leaves every version whole under some name, and
// the next save continues the rotation as if the killed one had not started or
// had finished.
TEST_F(ModelFileTest, KilledSaverLeavesThePreviousVersionsReadable) {
  // Two seed saves leave a file and backup 1 before the first kill.
  format.payload = 256 * 1024;
  Save("0000001", 2);
  Save("0000002", 2);
  for (int trial = 1; trial <= 12; ++trial) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Endless saves, stopped only by SIGKILL; versions are two trial digits then five counter
      // digits, so trial 3, save 12 is "0300012", and text order is save order.
      for (int i = 1;; ++i) {
        char version[16];
        std::snprintf(version, sizeof version, "%02d%05d", trial, i);
        Save(version, 2);
      }
    }
    // Kill delay of 1 to 23 ms varying by trial: trial 4 waits 1 + 28 % 23 = 6 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(1 + (trial * 7) % 23));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);

    std::vector<std::string> before = Versions(2);
    // No name may hold a truncated file, and the file and backup 1 must exist.
    for (const std::string& v : before) ASSERT_NE(v, "CUT") << "trial " << trial;
    ASSERT_NE(before[0], "-");
    ASSERT_NE(before[1], "-");
    // The file is the newest, its backups older; two neighbours are one version
    // only when the kill came inside or after the rotation.
    EXPECT_GE(before[0], before[1]);
    EXPECT_GE(before[1], before[2]);
    EXPECT_NE(before[0], before[2]);

    char version[16];
    // Sorts after the child's versions, its counter part being the largest five-digit number.
    std::snprintf(version, sizeof version, "%02d99999", trial);
    Save(version, 2);
    std::vector<std::string> after = Versions(2);
    // When the kill left the file and backup 1 equal, the next save keeps only one copy of that
    // version and backup 2 keeps before[2].
    std::vector<std::string> expected = {version, before[0],
                                         before[0] == before[1] ? before[2] : before[1]};
    EXPECT_EQ(after, expected) << "trial " << trial;
    EXPECT_EQ(Files(), (std::vector<std::string>{"Sady.NEM", "Sady1.NEM", "Sady2.NEM"}));
  }
}

}  // namespace
}  // namespace lestra::forest
