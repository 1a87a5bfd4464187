// The Vorg 98 commands when things go wrong: relative paths, a full disk, two
// processes on one PHS directory, kill -9 in the middle, bad code-list sources
// and a source that cannot be written. Each case runs lestra as a child.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "formats/db/table.h"
#include "formats/vorg98/ovr98.h"
#include "formats/vorg98/vorg98_layout.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "run_lestra.h"

namespace {

namespace fs = std::filesystem;
namespace db = lestra::formats::db;
namespace v98 = lestra::formats::vorg98;
using lestra::platform::readFile;
using lestra::platform::writeFile;

using Row = std::map<std::string, std::string>;

// A table of the template's layout without the columns named, holding rows.
void makeOldTable(const fs::path& dir, const std::string& file, const std::set<std::string>& dropped,
                  const std::vector<Row>& rows) {
  for (const char* ext : {".DB", ".PX"})
    if (auto old = lestra::platform::findInDirectory(dir, fs::path(file).stem().string() + ext)) fs::remove(*old);
  const v98::TableLayout* layout = v98::findLayout(file);
  db::Table t(dir.string(), file);
  for (const auto& c : v98::storedColumns(*layout)) {
    if (dropped.count(c.name)) continue;
    t.addDefinition(c.name, v98::fieldTypeOf(c.type), c.type == v98::ColumnType::Alpha ? c.size : 0);
  }
  t.createTable();
  std::string key;
  for (const auto& k : layout->keyOrder) key += (key.empty() ? "" : ";") + k;
  if (!key.empty()) t.addIndex("", key, true);
  t.open();
  for (const auto& row : rows) {
    t.append();
    for (const auto& [name, value] : row) t.fieldByName(name).setAsString(value);
    t.post();
  }
}

std::vector<Row> numbered(const std::string& key, int count) {
  std::vector<Row> rows;
  for (int i = 1; i <= count; ++i) rows.push_back({{key, std::to_string(i)}, {"POPIS", "katastr " + std::to_string(i)}});
  return rows;
}

struct TableState {
  std::size_t rows = 0;
  bool hasColumn = false;
};

TableState stateOf(const fs::path& dir, const std::string& file, const std::string& column) {
  db::Table t(dir.string(), file);
  t.setReadOnly(true);
  t.open();
  return {t.recordCount(), t.findField(column) != nullptr};
}

std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) files[e.path().filename().string()] = readFile(e.path());
  return files;
}

// Entries of dir whose names start with a dot: work directories left behind.
std::vector<std::string> dotEntries(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string()[0] == '.') out.push_back(e.path().filename().string());
  return out;
}

// lestra started in the background with its output thrown away.
pid_t spawnLestra(const std::string& arguments) {
  const std::string command = "exec " + std::string(LESTRA_EXE) + " " + arguments + " >/dev/null 2>&1 </dev/null";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

int waitStatus(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Vorg98Robustness : public LestraScratch {
 protected:
  void SetUp() override {
    LestraScratch::SetUp();
    ::chmod(root.c_str(), 0755);
    data = root / "lhc" / "data";
    phs = root / "lhc" / "PHS";
    auto r = Lestra(home() + "vorg98 create " + data.string());
    ASSERT_EQ(r.status, 0) << r.out;
  }
  // Root may write anything: commands that must meet the permissions of the
  // file system run as an unprivileged user then.
  static std::string unprivileged() {
    return ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  }
  CommandRun open(const fs::path& dir, const std::string& prefix = "") const {
    return Shell(prefix + LESTRA_EXE + " " + home() + "--dest " + dir.string() + " vorg98 open 2>&1 </dev/null");
  }

  fs::path data, phs;
};

TEST_F(Vorg98Robustness, RelativePathsMeanTheSamePlaceWhereverTheProgramRuns) {
  const std::string exe = LESTRA_EXE;
  makeOldTable(data, "ETAZ.DB", {"PROC_HS"}, {{{"ID", "7"}, {"VAZBA", "3"}, {"ETAZ", "01"}}});
  // A relative home, a relative answer: the upgrade of a data table goes through.
  auto r = Shell("cd " + (root / "lhc").string() + " && " + exe + " --home ../home --dest ./data/ vorg98 open 2>&1");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, data.string() + "\n" + phs.string() + "\n");
  EXPECT_TRUE(stateOf(data, "ETAZ.DB", "PROC_HS").hasColumn);
  EXPECT_EQ(stateOf(data, "ETAZ.DB", "PROC_HS").rows, 1u);
  // The answer is stored absolute and means the same from elsewhere.
  EXPECT_EQ(lestra::platform::IniFile((root / "home" / "vvg.ini").string()).readString("DATABASE", "DATA"),
            "PATH=" + data.string());
  r = Shell("cd / && LESTRA_HOME=" + (root / "home").string() + " " + exe + " vorg98 open --no-dialog 2>&1");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, data.string() + "\n" + phs.string() + "\n");

  // "create ." puts PHS beside the data directory, not inside it.
  fs::create_directories(root / "u2" / "data");
  r = Shell("cd " + (root / "u2" / "data").string() + " && LESTRA_HOME=../../home " + exe + " vorg98 create . 2>&1");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(fs::exists(root / "u2" / "PHS" / "KATASTRY.DB"));
  EXPECT_TRUE(fs::exists(root / "u2" / "data" / "ETAZ.DB"));
  EXPECT_FALSE(fs::exists(root / "u2" / "data" / "PHS"));
  // The root has no place beside it for PHS. Run unprivileged, so that a
  // fault could not write into the machine's root.
  fs::permissions(root / "home", fs::perms::all);
  r = Shell("ASAN_OPTIONS=detect_leaks=0 " + unprivileged() + exe + " " + home() + "vorg98 create / 2>&1");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("Adresář / nemůže být adresářem dat"), std::string::npos) << r.out;
}

// The management-set upgrades run on a copy: a full disk leaves the table
// whole and the command exits 1 naming it; the next run completes the upgrade.
TEST_F(Vorg98Robustness, PhsUpgradeOnAFullDiskKeepsTheTable) {
  struct Case {
    const char* file;
    std::set<std::string> dropped;
    const char* key;
  };
  const Case cases[] = {
      {"KATASTRY.DB", {"ORP"}, "Kod"},
      {"OLH.DB", {"ICO_RC", "OKR_URAD", "CIS_LIC"}, "KOD"},
  };
  for (const auto& c : cases) {
    makeOldTable(phs, c.file, c.dropped, numbered(c.key, 800));
    const std::string column = *c.dropped.begin();
    // 16 KiB per file, far less than the table.
    auto r = open(data, "bash -c 'ulimit -f 16; trap \"\" XFSZ; exec \"$0\" \"$@\"' ");
    EXPECT_EQ(r.status, 1) << c.file << ": " << r.out;
    EXPECT_NE(r.out.find("Úprava tabulky " + std::string(c.file) + " se nezdařila"), std::string::npos) << r.out;
    const TableState kept = stateOf(phs, c.file, column);
    EXPECT_EQ(kept.rows, 800u) << c.file;
    EXPECT_FALSE(kept.hasColumn) << c.file;
    EXPECT_EQ(dotEntries(root / "home"), std::vector<std::string>{}) << c.file;
    r = open(data);
    EXPECT_EQ(r.status, 0) << c.file << ": " << r.out;
    const TableState done = stateOf(phs, c.file, column);
    EXPECT_EQ(done.rows, 800u) << c.file;
    EXPECT_TRUE(done.hasColumn) << c.file;
  }
}

// Two units sharing one PHS directory, opened at the same moment: whichever
// upgrades KATASTRY, its rows survive; one that cannot lock it says so.
TEST_F(Vorg98Robustness, TwoUnitsOnOnePhsKeepItsRows) {
  const fs::path data2 = root / "lhc" / "data2";
  ASSERT_EQ(Lestra(home() + "vorg98 create " + data2.string()).status, 0);
  for (int trial = 0; trial < 6; ++trial) {
    makeOldTable(phs, "KATASTRY.DB", {"ORP"}, numbered("Kod", 400));
    const pid_t a = spawnLestra(home() + "--dest " + data.string() + " vorg98 open");
    const pid_t b = spawnLestra(home() + "--dest " + data2.string() + " vorg98 open");
    const int sa = waitStatus(a), sb = waitStatus(b);
    EXPECT_TRUE((sa == 0 || sa == 1) && (sb == 0 || sb == 1)) << trial << ": " << sa << " " << sb;
    const TableState s = stateOf(phs, "KATASTRY.DB", "ORP");
    EXPECT_EQ(s.rows, 400u) << "trial " << trial;
    if (sa == 0 || sb == 0) {
      EXPECT_TRUE(s.hasColumn) << "trial " << trial;
    }
  }
}

// kill -9 at several moments of "vorg98 create": a retry always succeeds and
// leaves a complete unit and no work directories.
TEST_F(Vorg98Robustness, KilledCreateLeavesNothingARetryRefuses) {
  const int delaysMs[] = {0, 10, 30, 60, 120, 250, 500, 1000};
  for (int delay : delaysMs) {
    const fs::path unit = root / std::string("k").append(std::to_string(delay));
    const pid_t pid = spawnLestra(home() + "vorg98 create " + (unit / "data").string());
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    ::kill(pid, SIGKILL);
    waitStatus(pid);
    // A unit made whole before the kill is refused like any unit with tables.
    const bool whole = fs::exists(unit / "data") &&
                       lestra::platform::listFiles(unit / "data", "*.DB").size() == v98::dataTables().size();
    auto r = Lestra(home() + "vorg98 create " + (unit / "data").string());
    EXPECT_EQ(r.status, whole ? 1 : 0) << delay << " ms: " << r.out;
    EXPECT_EQ(lestra::platform::listFiles(unit / "data", "*.DB").size(), v98::dataTables().size()) << delay;
    for (const auto& t : v98::dataTables()) EXPECT_EQ(stateOf(unit / "data", t.file, "ID").rows, 0u) << t.file;
    EXPECT_TRUE(fs::exists(unit / "PHS" / "phs.ini")) << delay;
    EXPECT_TRUE(fs::exists(unit / "PHS" / "ORGUR2.DB")) << delay;
    EXPECT_EQ(dotEntries(unit), std::vector<std::string>{}) << delay;
  }
}

// kill -9 in the middle of the upgrades of a data table and a management-set
// table: both keep their rows in one layout or the other, and the next opening
// finishes the upgrades and clears the killed process's work folder.
TEST_F(Vorg98Robustness, KilledUpgradeKeepsTheTables) {
  std::set<std::string> colours;  // ETAZ without its colour columns
  for (const auto& c : v98::findLayout("ETAZ.DB")->columns)
    if (c.name.size() > 3 && (c.name.substr(c.name.size() - 3) == "_br" || c.name.substr(c.name.size() - 3) == "_BR"))
      colours.insert(c.name);
  std::vector<Row> storeys;
  for (int i = 1; i <= 1500; ++i) storeys.push_back({{"ID", std::to_string(i)}, {"VAZBA", "1"}, {"ETAZ", std::to_string(i)}});
  const int delaysMs[] = {0, 25, 50, 100, 150, 200, 300, 400, 500, 700, 900, 1200};
  for (int delay : delaysMs) {
    makeOldTable(phs, "KATASTRY.DB", {"ORP"}, numbered("Kod", 3000));
    makeOldTable(data, "ETAZ.DB", colours, storeys);
    const pid_t pid = spawnLestra(home() + "--dest " + data.string() + " vorg98 open");
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    ::kill(pid, SIGKILL);
    waitStatus(pid);
    EXPECT_EQ(stateOf(phs, "KATASTRY.DB", "ORP").rows, 3000u) << delay << " ms";
    EXPECT_EQ(stateOf(data, "ETAZ.DB", "ETAZ_br").rows, 1500u) << delay << " ms";
    auto r = open(data);
    EXPECT_EQ(r.status, 0) << delay << " ms: " << r.out;
    const TableState katastry = stateOf(phs, "KATASTRY.DB", "ORP"), etaz = stateOf(data, "ETAZ.DB", "ETAZ_br");
    EXPECT_EQ(katastry.rows, 3000u) << delay;
    EXPECT_TRUE(katastry.hasColumn) << delay;
    EXPECT_EQ(etaz.rows, 1500u) << delay;
    EXPECT_TRUE(etaz.hasColumn) << delay;
    EXPECT_EQ(dotEntries(root / "home"), std::vector<std::string>{}) << delay;
    for (const fs::path& dir : {data, phs})
      for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().string().find(".lestra-new"), std::string::npos) << delay << " ms: " << e.path();
  }
}

// Code lists are built whole or not at all, from valid UTF-8 only, and the
// same sources give the same bytes.
TEST_F(Vorg98Robustness, CodeListsAreBuiltWholeOrNotAtAll) {
  const fs::path src = root / "src", cis = root / "cis";
  fs::copy(fs::path(LESTRA_SOURCE_DIR) / "data" / "ciselnik-src", src);
  const std::string build = home() + "vorg98 ciselnik " + cis.string() + " --from " + src.string();
  auto r = Lestra(build);
  ASSERT_EQ(r.status, 0) << r.out;
  ASSERT_EQ(stateOf(cis, "CIS_DREV.DB", "KOD").rows, 84u);
  const auto built = snapshot(cis);
  r = Lestra(home() + "vorg98 ciselnik " + (root / "cis2").string() + " --from " + src.string());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(snapshot(root / "cis2") == built) << "two builds differ";

  const fs::path drev = *lestra::platform::findInDirectory(src, "CIS_DREV.csv");
  const std::string good = readFile(drev);
  const std::size_t third = good.find('\n', good.find('\n') + 1) + 1;  // start of line 3
  struct Case {
    std::string text;
    std::string where;
  };
  const Case cases[] = {
      {good.substr(0, third) + "\"not closed\n" + good.substr(third), "CIS_DREV.csv:3:1: quoted field not closed"},
      {good.substr(0, third) + "x\xff" + good.substr(third), "CIS_DREV.csv:3:2: invalid UTF-8"},
      {good + "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20\n", "CIS_DREV.csv:"},
  };
  for (const auto& c : cases) {
    writeFile(drev, c.text);
    r = Lestra(build);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find(c.where), std::string::npos) << r.out;
    EXPECT_TRUE(snapshot(cis) == built) << c.where;
    EXPECT_EQ(dotEntries(root), std::vector<std::string>{}) << c.where;
  }
  writeFile(drev, good);

  // A line break inside quotes is part of the value.
  writeFile(src / "TVAR.csv", "Kod,POPIS\r\nV,\"dva\r\nřádky\"\r\n");
  r = Lestra(build);
  ASSERT_EQ(r.status, 0) << r.out;
  r = Lestra("table dump " + (cis / "TVAR.DB").string());
  EXPECT_EQ(r.out, "Kod,POPIS\r\nV,\"dva\r\nřádky\"\r\n");
}

// A source that cannot be written is read as it is, with a warning; a
// writable one is upgraded with a note of what changes.
TEST_F(Vorg98Robustness, ReadOnlySourceIsReadAsItIs) {
  makeOldTable(data, "ETAZ.DB", {"PROC_HS"}, {{{"ID", "7"}, {"VAZBA", "3"}, {"ETAZ", "01"}}});
  fs::remove(*lestra::platform::findInDirectory(data, "ZvlSt.DB"));
  fs::remove(*lestra::platform::findInDirectory(data, "ZvlSt.PX"));
  fs::create_directories(root / "home");
  fs::permissions(root / "home", fs::perms::all);
  for (const fs::path& dir : {data, phs}) {
    for (const auto& e : fs::directory_iterator(dir)) fs::permissions(e.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  }
  // The unprivileged user reads the bundled code lists from the test's own
  // tree: the clone may lie in a folder only its owner can enter.
  const fs::path bundled = root / "bundled";
  fs::create_directories(bundled);
  fs::copy(fs::path(LESTRA_SOURCE_DIR) / "data" / "CISELNIK", bundled / "CISELNIK", fs::copy_options::recursive);
  for (const auto& e : fs::recursive_directory_iterator(bundled))
    fs::permissions(e.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::add);
  for (const auto& e : fs::recursive_directory_iterator(bundled))
    if (e.is_directory()) fs::permissions(e.path(), fs::perms::all, fs::perm_options::add);
  fs::permissions(bundled, fs::perms::all, fs::perm_options::add);
  const auto dataBefore = snapshot(data), phsBefore = snapshot(phs);
  auto r = Shell("ASAN_OPTIONS=detect_leaks=0 LESTRA_DATA_DIR=" + bundled.string() + " " + unprivileged() + LESTRA_EXE +
                 " " + home() + "--source " + data.string() + " vorg98 open --role source 2>&1 </dev/null");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Zdroj " + data.string() + " je jen pro čtení"), std::string::npos) << r.out;
  EXPECT_TRUE(snapshot(data) == dataBefore);
  EXPECT_TRUE(snapshot(phs) == phsBefore);

  for (const fs::path& dir : {data, phs}) fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
  r = Shell(std::string(LESTRA_EXE) + " " + home() + "--source " + data.string() +
            " vorg98 open --role source 2>&1 </dev/null");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Zdroj se mění: tabulka ZvlSt.DB: vytváří se prázdná tabulka"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Zdroj se mění: tabulka ETAZ.DB: ALTER TABLE ADD PROC_HS INTEGER"), std::string::npos)
      << r.out;
}

// Bundled data that cannot be read: the run names it, with the system's
// reason, rather than a code-list directory missing from the home.
TEST_F(Vorg98Robustness, UnreadableBundledDataIsNamed) {
  const fs::path sealed = root / "sealed";
  fs::create_directories(sealed / "CISELNIK");
  fs::permissions(sealed, fs::perms::none);
  fs::create_directories(root / "home2");
  fs::permissions(root / "home2", fs::perms::all);
  auto r = Shell("ASAN_OPTIONS=detect_leaks=0 LESTRA_DATA_DIR=" + sealed.string() + " " + unprivileged() + LESTRA_EXE +
                 " --home " + (root / "home2").string() + " --source " + data.string() +
                 " vorg98 open --role source 2>&1 </dev/null");
  fs::permissions(sealed, fs::perms::owner_all);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("Cannot read the bundled data " + sealed.string() + ": Permission denied"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("chybí číselníky " + (root / "home2" / "CISELNIK").string()), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Directory does not exist"), std::string::npos) << r.out;
}

}  // namespace
