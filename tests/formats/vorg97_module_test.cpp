// The Vorg 97 data module on directories made here: the opening sequence, the
// upgrade of old land tables on a copy, damaged tables, the vvg.ini keys.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <map>
#include <set>

#include "db_test_util.h"
#include "formats/db/session.h"
#include "formats/db/table.h"
#include "formats/vorg97/ovr.h"
#include "formats/vorg97/vorg97_layout.h"
#include "platform/file_system.h"
#include "platform/home.h"
#include "platform/ini_file.h"
#include "platform/operation_aborted.h"
#include "vorg98_home_test.h"

namespace lestra::formats::vorg97 {
namespace {

namespace fs = std::filesystem;
using platform::UiCall;

// Every regular file of dir with its bytes, for before-and-after comparisons.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) files[e.path().filename().string()] = platform::readFile(e.path());
  return files;
}

// Replaces a table of dir by one of the Vorg 97 layout without the columns
// named, holding one row.
void oldTable(const fs::path& dir, const std::string& file, const std::set<std::string>& dropped,
              const std::map<std::string, std::string>& row) {
  // file must be in the layout; findLayout gives the types, sizes and key order used below.
  const TableLayout* layout = findLayout(file);
  // Removes every file with the table's stem, the data and anything stored beside it.
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().stem() == fs::path(file).stem()) fs::remove(e.path());
  db::Table t(dir.string(), file);
  for (const auto& c : vorg98::storedColumns(*layout))
    if (!dropped.count(c.name)) t.addDefinition(c.name, vorg98::fieldTypeOf(c.type), c.size);
  t.createTable();
  std::string key;
  for (const auto& k : layout->keyOrder) key += (key.empty() ? "" : ";") + k;
  // The unnamed unique index over keyOrder joined by ";", so the table differs from a current one
  // only in the dropped columns.
  t.addIndex("", key, true);
  t.open();
  t.append();
  for (const auto& [k, v] : row) t.fieldByName(k).setAsString(v);
  t.post();
}

// Opened read-only so counting leaves the file as it was.
std::size_t rowCount(const fs::path& dir, const std::string& file) {
  db::Table t(dir.string(), file);
  t.setReadOnly(true);
  t.open();
  return t.recordCount();
}

// The unit directory is lhc with data and PHS beside each other; each test starts with a fresh
// data directory.
class Vorg97Module : public vorg98::Vorg98HomeTest {
 protected:
  void SetUp() override {
    Vorg98HomeTest::SetUp();
    createDataDirectory(data);
  }
  // Queues the directory answer for the chooser dialog, then opens a module of the given role with
  // the second option set.
  std::unique_ptr<TOvr> open(Role role = Role::Destination) {
    port.queueDirectory(data.string());
    return std::make_unique<TOvr>(OvrOptions{role, true});
  }
  bool hasColumn(const std::string& file, const std::string& column) {
    db::Table t(data.string(), file);
    t.setReadOnly(true);
    t.open();
    return t.findField(column) != nullptr;
  }
  fs::path data = root.path() / "lhc" / "data";
  fs::path phs = root.path() / "lhc" / "PHS";
};

TEST_F(Vorg97Module, FreshTemplateOpensWithItsOwnNamesAndTouchesNoFile) {
  const auto dataBefore = snapshot(data);
  const auto phsBefore = snapshot(phs);
  {
    auto m = open();
    // The dialog is the first UI call and carries kDialogTitle.
    ASSERT_FALSE(port.calls().empty());
    const UiCall& dialog = port.calls().front();
    EXPECT_EQ(dialog.kind, UiCall::Kind::ChooseDirectory);
    EXPECT_EQ(dialog.caption, kDialogTitle);
    EXPECT_NE(db::findConnection("DB_Vg"), nullptr);
    EXPECT_NE(db::findConnection("DB_PHS"), nullptr);
    EXPECT_NE(db::findConnection("DB_CIS"), nullptr);
    EXPECT_NE(db::findConnection("DB_TAB"), nullptr);
    EXPECT_EQ(m->phsDirectory(), phs.string());
    EXPECT_NE(m->codeList("TAB_HS.DB"), nullptr);
    EXPECT_FALSE(m->table(DataTable::ZvlSt).active());
    EXPECT_TRUE(m->upgradeFailures().empty());
    // The streamed text is evaluated only on failure, so front() is not reached with no errors.
    EXPECT_TRUE(port.errors().empty()) << port.errors().front();
    // The answer is stored for the next opening.
    EXPECT_EQ(platform::IniFile(platform::homeFile("vvg.ini").string()).readString("DATABASE", "DATA", ""),
              "PATH=" + data.string());
  }
  // The connections live only as long as the module; neither directory changed.
  EXPECT_EQ(db::findConnection("DB_Vg"), nullptr);
  EXPECT_EQ(db::findConnection("DB_TAB"), nullptr);
  EXPECT_EQ(dataBefore, snapshot(data));
  EXPECT_EQ(phsBefore, snapshot(phs));
}

TEST_F(Vorg97Module, CancelledDialogEndsTheOperation) {
  // Both no answer and this answer end the opening with OperationAborted, the single error
  // kCancelText and no connection left.
  for (std::optional<std::string> answer : {std::optional<std::string>(), std::optional<std::string>("NicSeNavybralo")}) {
    port.clearCalls();
    port.queueDirectory(answer);
    EXPECT_THROW(TOvr(OvrOptions{Role::Destination, true}), platform::OperationAborted);
    EXPECT_EQ(port.errors(), std::vector<std::string>{kCancelText});
    EXPECT_EQ(db::findConnection("DB_Vg"), nullptr);
  }
}

// With MANAGER=NE and both keys set, source and destination open at once without any UI call, each
// on its own directory under its own database name.
TEST_F(Vorg97Module, SourceAndDestinationOpenTogether) {
  platform::IniFile ini(platform::homeFile("vvg.ini").string());
  ini.writeString("DATABASE", "MANAGER", "NE");
  ini.writeString("DATABASE", "DataNacist", "PATH=" + data.string());
  const fs::path other = root.path() / "dest" / "data";
  createDataDirectory(other);
  ini.writeString("DATABASE", "DATA", "PATH=" + other.string());
  TOvr source(OvrOptions{Role::Source, true});
  TOvr dest(OvrOptions{Role::Destination, true});
  EXPECT_EQ(source.dataDirectory(), data.string());
  EXPECT_EQ(dest.dataDirectory(), other.string());
  EXPECT_NE(source.table(DataTable::LHC).databaseName(), dest.table(DataTable::LHC).databaseName());
  EXPECT_TRUE(port.calls().empty());
}

TEST_F(Vorg97Module, PristupPhsNeLeavesTheManagementSetsClosed) {
  // NE, ne and Ne turn access off; nE, ANO and an empty value leave it on.
  const std::pair<const char*, bool> cases[] = {{"NE", false}, {"ne", false}, {"Ne", false},
                                                {"nE", true},  {"ANO", true}, {"", true}};
  for (auto [value, open] : cases) {
    platform::IniFile(platform::homeFile("vvg.ini").string()).writeString("DATABASE", "PristupPHS", value);
    EXPECT_EQ(readVvgIni().phsAccess, open) << value;
  }
  platform::IniFile ini(platform::homeFile("vvg.ini").string());
  ini.writeString("DATABASE", "PristupPHS", "NE");
  ini.writeString("DATABASE", "GAVLIN", "x1");
  // Without access the PHS directory is neither needed nor made again, while GAVLIN is still read
  // from the ini.
  fs::remove_all(phs);  // not needed without access
  auto m = open();
  EXPECT_EQ(m->settings().gavlin, "x1");
  EXPECT_EQ(m->codeList("TAB_HS.DB"), nullptr);
  EXPECT_EQ(m->phsDirectory(), "");
  EXPECT_FALSE(fs::exists(phs));
}

// Removing every DREVINA file must fail the opening with one error naming the table, no connection
// left and data unchanged.
TEST_F(Vorg97Module, MissingOrDamagedTableIsNamedAndNothingStaysOpen) {
  for (const auto& e : fs::directory_iterator(data))
    if (e.path().stem() == "DREVINA") fs::remove(e.path());
  const auto before = snapshot(data);
  EXPECT_THROW(open(), platform::OperationAborted);
  ASSERT_EQ(port.errors().size(), 1u);
  EXPECT_NE(port.errors()[0].find("DREVINA.DB"), std::string::npos) << port.errors()[0];
  EXPECT_EQ(db::findConnection("DB_Vg"), nullptr);
  EXPECT_EQ(db::findConnection("DB_PHS"), nullptr);
  EXPECT_EQ(before, snapshot(data));
}

// An old directory whose land tables lack Vyuziti (JINE_POZ.DB also Kategorie)
// gets them, keeps its rows and the user is asked to fill them.
TEST_F(Vorg97Module, OldLandTablesGetTheirColumns) {
  // Each old table keeps one row, whose VAZBA need not point at anything for the upgrade.
  oldTable(data, "BEZLESI.DB", {"Vyuziti"}, {{"ID", "4"}, {"VAZBA", "3"}, {"BZL", "2"}});
  oldTable(data, "JINE_POZ.DB", {"Vyuziti", "Kategorie"}, {{"ID", "5"}, {"VAZBA", "1"}, {"JP", "1"}});
  oldTable(data, "OST_POZ.DB", {"Vyuziti"}, {{"ID", "6"}, {"VAZBA", "1"}, {"OST", "7"}});
  {
    auto m = open();
    // No failure is reported and the new column is visible while the module is open.
    EXPECT_TRUE(m->upgradeFailures().empty());
    EXPECT_NE(m->table(DataTable::JINE_POZ).findField("Kategorie"), nullptr);
  }
  EXPECT_EQ(rowCount(data, "JINE_POZ.DB"), 1u);
  for (const char* f : {"BEZLESI.DB", "JINE_POZ.DB", "OST_POZ.DB"}) EXPECT_TRUE(hasColumn(f, "Vyuziti")) << f;
  EXPECT_TRUE(hasColumn("JINE_POZ.DB", "Kategorie"));
  // One message per added column: Vyuziti in three tables plus Kategorie in JINE_POZ.DB gives
  // four.
  EXPECT_EQ(port.messages().size(), 4u);
  for (const auto& m : port.messages()) EXPECT_NE(m.find("Vyplňte"), std::string::npos) << m;
  // Opened again, nothing more is done.
  port.clearCalls();
  const auto before = snapshot(data);
  // Opening again finds the columns present: no message and no file touched.
  open();
  EXPECT_TRUE(port.messages().empty());
  EXPECT_EQ(before, snapshot(data));
}

// A table that another program holds is never altered: the failure is named,
// the table stays as it was and opens without the column.
TEST_F(Vorg97Module, FailingUpgradeLeavesTheTable) {
  oldTable(data, "BEZLESI.DB", {"Vyuziti"}, {{"ID", "4"}, {"VAZBA", "3"}, {"BZL", "2"}});
  const fs::path file = *platform::findInDirectory(data, "BEZLESI.DB");
  const std::string before = platform::readFile(file);
  // A shared lock through a separate descriptor keeps the upgrade from taking the table.
  const int holder = ::open(file.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(holder, LOCK_SH | LOCK_NB), 0);
  {
    auto m = open();
    ASSERT_EQ(m->upgradeFailures().size(), 1u);
    EXPECT_NE(m->upgradeFailures()[0].find("BEZLESI.DB"), std::string::npos) << m->upgradeFailures()[0];
    // The table still opens, without Vyuziti, and no fill-in message is shown.
    EXPECT_TRUE(m->table(DataTable::BEZLESI).active());
    EXPECT_TRUE(port.messages().empty());
  }
  EXPECT_EQ(rowCount(data, "BEZLESI.DB"), 1u);
  ::close(holder);
  EXPECT_EQ(before, platform::readFile(file));
}

// LHC gets its ID set by hand, ODDELENI the first ID from its counter, and OST_POZ its own counter
// and a VAZBA taken from the current compartment row.
TEST_F(Vorg97Module, IdCounterAndNewRowsFollowTheLayout) {
  auto m = open();
  m->novyRadek(DataTable::LHC);
  m->table(DataTable::LHC).fieldByName("ID").setAsInteger(1);
  m->table(DataTable::LHC).post();
  m->novyRadek(DataTable::ODDELENI);
  const auto odd = m->table(DataTable::ODDELENI).fieldByName("ID").asInteger();
  m->table(DataTable::ODDELENI).post();
  m->novyRadek(DataTable::OST_POZ);  // hangs on the compartment
  EXPECT_EQ(m->table(DataTable::OST_POZ).fieldByName("VAZBA").asInteger(), odd);
  m->table(DataTable::OST_POZ).post();
  // Closed before ID.DB is read, so the counters are seen as stored.
  m->close();
  db::Table ids(data.string(), "ID.DB");
  ids.open();
  std::map<std::string, double> counters;
  for (ids.first(); !ids.eof(); ids.next()) counters[ids.fieldByName("Tabulka").asString()] = ids.fieldByName("ID").asFloat();
  // Only the two tables given IDs by novyRadek have counters, each at 1; the LHC row adds none.
  EXPECT_EQ(counters, (std::map<std::string, double>{{"ODDELENI", 1}, {"OST_POZ", 1}}));
}

}  // namespace
}  // namespace lestra::formats::vorg97
