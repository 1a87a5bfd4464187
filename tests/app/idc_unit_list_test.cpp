// The IDC unit list "Seznam LHC" as the operations show it: a row chosen is
// the unit converted, and its buttons delete, copy and link units on the
// SQLite IDC database of the home.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "app/catalogue.h"
#include "app/lesni_celek.h"
#include "app/workbench.h"
#include "app_test_support.h"
#include "forest/lhc.h"
#include "forest/oddeleni.h"
#include "formats/db/sql_aliases.h"
#include "formats/idc/idc_module.h"
#include "formats/idc/idc_schema.h"
#include "formats/vorg98/ovr98.h"
#include "formats/vorg98/vorg98_io.h"
#include "framework/property.h"
#include "platform/home.h"

namespace lestra::app::testing {
namespace {

namespace v98 = formats::vorg98;
namespace idc = formats::idc;
using formats::unittest::files;
using formats::unittest::rowsOf;
using platform::ListStep;
using platform::UiCall;

// SetUp creates the IDC set, loads unit a (two compartments) under key 12:1 and unit b (three
// compartments) under 11:2, makes an empty Vorg 98 destination and sets DATA to it. The list is
// ordered by LHC_KOD, LHC_KOD_ID, so 11:2 is row 0 and 12:1 is row 1.
class IdcUnitListTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    idc::createIdcSet(*formats::db::connectSqlAlias(idc::kIdcAlias), platform::homeDirectory() / "CISELNIK");
    load(unit("a", 2, 7), {12, 1});
    load(unit("b", 3, 9), {11, 2});
    dest = root.path() / "dst" / "data";
    v98::createDataDirectory(dest);
    iniSet("DATA", "PATH=" + dest.string());
    // Drops the calls made while loading, so the tests see only their own run.
    port.clearCalls();
  }
  // A Vorg 98 unit written into IDC under key.
  void load(const fs::path& source, const idc::UnitKey& key) {
    // The source TOvr98 below takes its directory from this key.
    iniSet("DataNacist", "PATH=" + source.string());
    idc::TFU_DTB_LES m;
    // ASSERT in a void helper returns from load only; the test continues.
    ASSERT_TRUE(m.Connect());
    v98::TOvr98 from(v98::Ovr98Options{v98::Role::Source, false});
    forest::TLHC header;
    v98::NactiLHC(header, from);
    // Overwrites the key read from the unit's files, so each unit is stored under the key given.
    framework::SetPropertyValueText(&header, "LHC_KOD", std::to_string(key.kod));
    framework::SetPropertyValueText(&header, "LHC_KOD_ID", std::to_string(key.id));
    m.UlozLHCDoIDC(header);
    from.table(v98::DataTable::ODDELENI).first();
    while (std::unique_ptr<forest::TOddeleni> c{v98::NactiOddeleni(from, true)}) m.UlozOddeleniDoIDC(*c, key);
  }
  // Counts a table's rows of one unit; unitCondition gives the filter and unitParameters binds the
  // key to it.
  std::int64_t count(const std::string& table, const idc::UnitKey& key) {
    return formats::db::connectSqlAlias(idc::kIdcAlias)
        ->query("select count(*) from " + table + " where " + idc::unitCondition(), idc::unitParameters(key))
        .value(0)
        .asInteger();
  }
  RunResult run(const char* name) {
    const Operation* op = findOperation(name);
    EXPECT_NE(op, nullptr) << name;
    RunResult r = workbench.run(*op);
    // Every run must free the IDC module, whatever its outcome.
    EXPECT_EQ(workbench.session().DtbLes(), nullptr) << "the IDC module is freed";
    return r;
  }
  // The number of compartments converted into the destination: 3 means 11:2, 2 means 12:1.
  std::size_t converted() { return rowsOf(dest, "ODDELENI.DB").size(); }
  // Compares whole status lines, not prefixes.
  bool saw(const std::string& status) const {
    const auto lines = port.statusLines();
    return std::find(lines.begin(), lines.end(), status) != lines.end();
  }

  fs::path dest;
  Workbench workbench;
};

TEST_F(IdcUnitListTest, ChosenRowIsTheUnitConverted) {
  port.queueIdcUnitList({ListStep::choose(0)});
  const RunResult r = run("idc-vorg98");
  ASSERT_EQ(r.status, RunStatus::Done) << ::testing::PrintToString(port.errors());
  EXPECT_EQ(r.finalText, "Operace provedena ");
  EXPECT_EQ(converted(), 3u);  // 11:2, the first row by LHC_KOD, LHC_KOD_ID

  const auto& list = port.lastIdcUnitList();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->caption, "Seznam LHC");
  ASSERT_FALSE(list->columns.empty());
  EXPECT_EQ(list->columns.size(), idc::idcTable("LHC").columns.size());
  EXPECT_EQ(list->columns[0], "LHC_KOD");
  // Keys are "LHC_KOD:LHC_KOD_ID" in list order.
  EXPECT_EQ(list->keys, (std::vector<std::string>{"11:2", "12:1"}));
  EXPECT_EQ(list->rows[1][0], "12");
  EXPECT_EQ(list->rows[1][1], "1");
  std::vector<std::string> captions;
  for (const auto& b : list->buttons) captions.push_back(b.caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"LHC výběry", "Zrus LHC", "Zobraz jen LHC", "Kopíruj LHC"}));
}

TEST_F(IdcUnitListTest, CancelEndsTheOperationOnly) {
  const auto before = files(dest);
  port.queueIdcUnitList({ListStep::cancel()});
  const RunResult r = run("idc-vorg98");
  EXPECT_EQ(r.status, RunStatus::NotDone);
  EXPECT_EQ(r.finalText, "");
  EXPECT_TRUE(port.errors().empty()) << ::testing::PrintToString(port.errors());
  EXPECT_EQ(files(dest), before);
  // The next run logs in again and takes the other row.
  port.queueIdcUnitList({ListStep::choose(1)});
  ASSERT_EQ(run("idc-vorg98").status, RunStatus::Done) << ::testing::PrintToString(port.errors());
  EXPECT_EQ(converted(), 2u);
}

// Declined first, then confirmed: the unit goes with all its rows, the list
// is read again, and its first row is then the other unit.
TEST_F(IdcUnitListTest, DeleteInTheList) {
  // Answers are consumed in order: the first delete press is declined, the second confirmed.
  port.queueAnswer(platform::Answer::No);
  port.queueAnswer(platform::Answer::Yes);
  // After the second press deletes 11:2, row 0 is 12:1, so choose(0) converts two compartments.
  port.queueIdcUnitList({ListStep::press("Zrus LHC", 0), ListStep::press("Zrus LHC", 0),
                         ListStep::choose(0)});
  ASSERT_EQ(run("idc-vorg98").status, RunStatus::Done) << ::testing::PrintToString(port.errors());
  EXPECT_EQ(converted(), 2u);

  const auto& list = *port.lastIdcUnitList();
  const std::string name = list.rows[0][static_cast<std::size_t>(idc::idcTable("LHC").indexOf("LHC_NAZ"))];
  const std::string question = "LHC_KOD:11 ID:2  " + name +
                               "\nbude nenávratně smazán (bez možnosti rollbacku). Mám to opravdu učinit ?";
  // Both presses asked the same question naming 11:2.
  EXPECT_EQ(port.texts(UiCall::Kind::Question), (std::vector<std::string>{question, question}));
  EXPECT_TRUE(saw("obnovuji seznam lhc"));
  EXPECT_TRUE(saw("LHC smazáno"));
  // All rows of 11:2 are gone from the four tables, while 12:1 keeps its rows.
  for (const char* table : {"LHC", "POROST", "ETAZ", "DREVINA"}) {
    EXPECT_EQ(count(table, {11, 2}), 0) << table;
    EXPECT_GT(count(table, {12, 1}), 0) << table;
  }
}

// The new key is asked until it is a pair of numbers that no unit has; the
// copy is a new row of the list, chosen and converted.
TEST_F(IdcUnitListTest, CopyInTheList) {
  // Three forms: "x" is not a number and gets the input error, 11:2 already exists, and 13:1 is
  // accepted.
  port.queueForm(std::map<std::string, std::string>{{"LHC_KOD", "x"}, {"LHC_KOD_ID", "1"}});
  port.queueForm(std::map<std::string, std::string>{{"LHC_KOD", "11"}, {"LHC_KOD_ID", "2"}});
  port.queueForm(std::map<std::string, std::string>{{"LHC_KOD", "13"}, {"LHC_KOD_ID", "1"}});
  // Copies row 1 (12:1); the copy 13:1 sorts third, so choose(2) converts it, giving 12:1's two
  // compartments.
  port.queueIdcUnitList({ListStep::press("Kopíruj LHC", 1), ListStep::choose(2)});
  ASSERT_EQ(run("idc-vorg98").status, RunStatus::Done) << ::testing::PrintToString(port.errors());
  EXPECT_EQ(converted(), 2u);
  std::vector<std::string> forms;
  for (const UiCall& call : port.calls())
    if (call.kind == UiCall::Kind::FillForm) forms.push_back(call.caption);
  EXPECT_EQ(forms, (std::vector<std::string>(3, "Zadej LHC")));
  EXPECT_EQ(port.errors(), (std::vector<std::string>{
                               "Zadání není v pořádku.",
                               "Nelze zkopírovat. LHC_KOD \"11\", LHC_KOD_ID \"2\" již existuje. Zadej znovu."}));
  EXPECT_TRUE(saw("Hotovo - zkopírováno LHC"));
  // The copy holds as many rows as 12:1 in each table.
  for (const char* table : {"POROST", "ETAZ", "DREVINA", "SKODY"})
    EXPECT_EQ(count(table, {13, 1}), count(table, {12, 1})) << table;
}

// "LHC výběry" of the second unit: its first compartment copied into the
// first unit under the ODD_ID asked for, its first stand deleted, and the
// deletion committed when the window closes.
TEST_F(IdcUnitListTest, PartsOfAUnitCopiedAndDeleted) {
  auto db = formats::db::connectSqlAlias(idc::kIdcAlias);
  auto number = [&](const std::string& sql) { return db->query(sql).value(0).asInteger(); };
  // odd is the smallest ODD of 12:1, and oddStands its number of stands.
  const std::int64_t odd = number("select min(ODD) from POROST where LHC_KOD = 12 and LHC_KOD_ID = 1");
  const std::int64_t oddStands =
      number("select count(*) from POROST where LHC_KOD = 12 and LHC_KOD_ID = 1 and ODD = " + std::to_string(odd));
  const std::int64_t stands11 = count("POROST", {11, 2}), stands12 = count("POROST", {12, 1});
  // 11:2 already has a compartment with that ODD, so the copy asks for an ODD_ID, which
  // queueText("7") answers.
  ASSERT_GT(
      number("select count(*) from POROST where LHC_KOD = 11 and LHC_KOD_ID = 2 and ODD = " + std::to_string(odd)), 0)
      << "the target has the compartment, so its ODD_ID is asked";

  // The form gives the unit copied into, 11:2.
  port.queueForm(std::map<std::string, std::string>{{"LHC_KOD", "11"}, {"LHC_KOD_ID", "2"}});
  port.queueText("7");
  port.queueAnswer(platform::Answer::Yes);  // the stand is deleted
  port.queueAnswer(platform::Answer::Yes);  // and the deletion committed
  // Switch to compartments, copy row 0 into another unit, switch to stands, delete row 0.
  port.queueIdcPartSelection({ListStep::press("Výběr ODD"), ListStep::press("Kopíruj do jiného LHC", 0),
                              ListStep::press("Výběr POR"), ListStep::press("Smaž", 0)});
  // LHC výběry on row 1 opens 12:1; the cancel then closes the list.
  port.queueIdcUnitList({ListStep::press("LHC výběry", 1), ListStep::cancel()});
  ASSERT_EQ(run("idc-show").status, RunStatus::Done) << ::testing::PrintToString(port.errors());
  EXPECT_TRUE(port.errors().empty()) << ::testing::PrintToString(port.errors());
  EXPECT_EQ(port.pendingAnswers(), 0u);
  const auto messages = port.messages();
  for (const char* text : {"Hotovo - Kopírování oddělění proběhlo.", "Hotovo - Mazání porostu proběhlo.",
                           "provedeno definitvní zapsání změn z poslední transakce."})
    EXPECT_NE(std::find(messages.begin(), messages.end(), text), messages.end()) << text;

  // The copied stands carry ODD_ID 7 from the text answer.
  EXPECT_EQ(number("select count(*) from POROST where LHC_KOD = 11 and LHC_KOD_ID = 2 and ODD_ID = 7"), oddStands);
  EXPECT_EQ(count("POROST", {11, 2}), stands11 + oddStands);
  // 12:1 lost exactly the one deleted stand.
  EXPECT_EQ(count("POROST", {12, 1}), stands12 - 1);
}

// "Zobraz data IDC": the list with its buttons, then the module freed
// however the list was closed.
TEST_F(IdcUnitListTest, ShowLinksAndUnlinksThenFreesTheModule) {
  // Pressed twice on row 1: the first press sets the links, the second removes them, as the status
  // lines then show in that order.
  port.queueIdcUnitList({ListStep::press("Zobraz jen LHC", 1), ListStep::press("Zobraz jen LHC", 1),
                         ListStep::cancel()});
  const RunResult r = run("idc-show");
  EXPECT_EQ(r.status, RunStatus::Done) << ::testing::PrintToString(port.errors());
  EXPECT_EQ(r.finalText, "");
  std::vector<std::string> links;
  for (const auto& s : port.statusLines())
    if (s.find("vaz") != std::string::npos || s.find("Vaz") != std::string::npos) links.push_back(s);
  EXPECT_EQ(links, (std::vector<std::string>{"Probíhá nastavení vazeb pro LHC", "Vazby pro LHC nastaveny",
                                             "Probíhá rušení vazeb", "Vazby zruseny"}));
  // "Tabulky zavřeny" is the last status line, and nothing is converted into the destination.
  EXPECT_EQ(port.statusLines().back(), "Tabulky zavřeny");
  EXPECT_EQ(converted(), 0u);
}

}  // namespace
}  // namespace lestra::app::testing
