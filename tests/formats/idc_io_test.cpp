// The IDC adapter on SQLite and on PostgreSQL: the table sets, a generated unit
// carried Vorg 98 → IDC → Vorg 98, the value rules, deleting and copying, a
// refused statement, hostile texts.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "forest/lhc.h"
#include "forest/oddeleni.h"
#include "forest/registration.h"
#include "formats/idc/idc_module.h"
#include "formats/idc/dtb_vyb.h"
#include "formats/idc/idc_schema.h"
#include "formats/idc/lcr_module.h"
#include "platform/file_system.h"
#include "formats/vorg98/ovr98.h"
#include "formats/vorg98/vorg98_io.h"
#include "framework/class_registry.h"
#include "framework/property.h"
#include "platform/ini_file.h"
#include "sql_test_support.h"
#include "synthetic_unit.h"
#include "vorg98_home_test.h"
#include "vorg98_standin_classes.h"

namespace lestra::formats::idc {
namespace {

namespace fs = std::filesystem;
namespace v98 = formats::vorg98;
using db::SqlBackend;

using Rows = std::vector<std::vector<std::string>>;

// Runs each test once per SQL backend, each in its own sandbox database that already holds the IDC
// table set. The helpers move a unit between Vorg 98 directories and IDC and read its rows back as
// text, so two units can be compared table by table.
class IdcTest : public v98::Vorg98HomeTest, public ::testing::WithParamInterface<SqlBackend> {
 protected:
  void SetUp() override {
    Vorg98HomeTest::SetUp();
    forest::RegisterForestClasses();
    v98::standin::registerMissingStoreyClasses();
    // the LČR owner is a fixed schema, so each test has a database of its own
    sandbox = std::make_unique<db::testing::SqlSandbox>(GetParam(), true);
    ASSERT_TRUE(sandbox->ready());
    auto conn = sandbox->connect();
    // The IDC set, with its code tables read from the CISELNIK home directory, exists before every
    // test. A test that creates it again therefore expects a refusal.
    createIdcSet(*conn, platform::homeDirectory() / "CISELNIK");
  }
  void TearDown() override {
    sandbox.reset();
    Vorg98HomeTest::TearDown();
  }
  // The module is named "LHP" and shares the sandbox connection. A failed Connect is recorded, but
  // the module is still returned.
  std::unique_ptr<TFU_DTB_LES> module() {
    auto m = std::make_unique<TFU_DTB_LES>("LHP", sandbox->connection());
    EXPECT_TRUE(m->Connect());
    return m;
  }
  // A generated unit of that size and seed, written as the source directory.
  fs::path generated(int compartments, std::uint64_t seed, synthetic::RowCounts* counts = nullptr) {
    synthetic::UnitOptions o;
    o.compartments = compartments;
    o.seed = seed;
    const fs::path source = root.path() / "s" / "data";
    const synthetic::RowCounts written = synthetic::writeUnit(source, o);
    if (counts != nullptr) *counts = written;
    return source;
  }
  // Sets MANAGER=NE in vvg.ini and points the given key at the directory. Each helper calls it
  // before building the TOvr98 that reads or writes there, with "DataNacist" for a source and
  // "DATA" for a destination.
  void pointAt(const char* key, const fs::path& data) {
    platform::IniFile ini(platform::homeFile("vvg.ini").string());
    ini.writeString("DATABASE", "MANAGER", "NE");
    ini.writeString("DATABASE", key, "PATH=" + data.string());
  }
  // Every compartment of a Vorg 98 source, read without status colours.
  std::vector<std::unique_ptr<forest::TOddeleni>> compartmentsOf(const fs::path& source) {
    // Compartments are read until NactiOddeleni returns null, starting from the first ODDELENI
    // row.
    pointAt("DataNacist", source);
    v98::TOvr98 from(v98::Ovr98Options{v98::Role::Source, true});
    from.table(v98::DataTable::ODDELENI).first();
    std::vector<std::unique_ptr<forest::TOddeleni>> read;
    while (std::unique_ptr<forest::TOddeleni> c{v98::NactiOddeleni(from, true)}) read.push_back(std::move(c));
    return read;
  }
  // A Vorg 98 source written into IDC under key.
  void vorgToIdc(const fs::path& source, TFU_DTB_LES& m, const UnitKey& key) {
    pointAt("DataNacist", source);
    v98::TOvr98 from(v98::Ovr98Options{v98::Role::Source, true});
    forest::TLHC header;
    v98::NactiLHC(header, from);
    framework::SetPropertyValueText(&header, "LHC_KOD", std::to_string(key.kod));
    framework::SetPropertyValueText(&header, "LHC_KOD_ID", std::to_string(key.id));
    m.UlozLHCDoIDC(header);
    from.table(v98::DataTable::ODDELENI).first();
    while (std::unique_ptr<forest::TOddeleni> c{v98::NactiOddeleni(from, true)}) m.UlozOddeleniDoIDC(*c, key);
  }
  // A unit of IDC written into a new Vorg 98 directory.
  void idcToVorg(TFU_DTB_LES& m, const UnitKey& key, const fs::path& dest) {
    // The destination directory is created first. The unit must exist in IDC, or the test stops
    // before any compartment is written.
    v98::createDataDirectory(dest);
    pointAt("DATA", dest);
    v98::TOvr98 to(v98::Ovr98Options{v98::Role::Destination, true});
    forest::TLHC header;
    ASSERT_TRUE(m.NactiLHCZIDC(key, header));
    v98::UlozLHC(header, to);
    to.table(v98::DataTable::LHC).first();
    m.OtevriOddeleni(key);
    while (std::unique_ptr<forest::TOddeleni> c{m.NactiOddeleniZIDC()}) v98::UlozOddeleni(*c, to, true);
  }
  // The rows of a unit in a table, as texts, without the unit key and the load time.
  Rows rows(TFU_DTB_LES& m, const std::string& table, const UnitKey& key, const std::string& leaveOut = {}) {
    // Only columns of the IDC table definition are selected, minus the unit key, the load time
    // NAHRANO and an optional leaveOut column. That way rows of two units, or of two loads of one
    // unit, compare equal.
    const TableDef& t = idcTable(table);
    std::string cols;
    for (const auto& c : t.columns)
      if (c.name != "LHC_KOD" && c.name != "LHC_KOD_ID" && c.name != "NAHRANO" && c.name != leaveOut)
        cols += (cols.empty() ? "" : ", ") + c.name;
    std::string order;
    // Ordering by the table key lines rows of two units up one to one.
    for (const auto& k : t.key) order += (order.empty() ? "" : ", ") + k;
    Rows out;
    const db::SqlResult result = m.database().query(
        "select " + cols + " from " + table + " where " + unitCondition() + " order by " + order, unitParameters(key));
    for (const auto& r : result.rows()) {
      std::vector<std::string> texts;
      // Null becomes "<null>" so it is never mistaken for empty text.
      for (const auto& v : r) texts.push_back(v.isNull() ? "<null>" : v.asText());
      out.push_back(texts);
    }
    return out;
  }
  std::int64_t count(TFU_DTB_LES& m, const std::string& table, const UnitKey& key) {
    return m.database()
        .query("select count(*) from " + table + " where " + unitCondition(), unitParameters(key))
        .value(0)
        .asInteger();
  }

  std::unique_ptr<db::testing::SqlSandbox> sandbox;
};

// The twelve tables of a unit that the round-trip and copy tests compare, the unit row LHC
// included.
const std::vector<std::string> kUnitTables = {"LHC",         "MAJETEK", "POROST",  "PREKRYV",    "PS_V_KU",
                                              "POROST_SKUP", "ETAZ",    "DREVINA", "DREV_ZALES", "SKODY",
                                              "BEZLESI",     "JINE_POZ"};

// A second createIdcSet fails with an error naming LHC. A second createLcrSet fails too, and
// missingPart returns empty text when every LČR table is present.
TEST_P(IdcTest, CreateRefusesAnAliasHoldingATableOfTheSet) {
  auto conn = sandbox->connect();
  try {
    createIdcSet(*conn, platform::homeDirectory() / "CISELNIK");
    FAIL() << "a second set was created";
  } catch (const db::SqlError& e) {
    EXPECT_NE(std::string(e.what()).find("LHC"), std::string::npos) << e.what();
  }
  createLcrSet(*conn);
  EXPECT_THROW(createLcrSet(*conn), db::SqlError);
  EXPECT_EQ(missingPart(*conn, lcrTables()), "");
  // the code table comes from CIS_TETY.DB
  EXPECT_GT(conn->query("select count(*) from TER_TYPY").value(0).asInteger(), 0);
}

// Uses three generated compartments with seed 11. The tree read from IDC is written back under id
// 3 and must match unit 1 in every column. The unit then goes out to Vorg 98 and back as id 2 and
// must match except for the stand note.
TEST_P(IdcTest, GeneratedUnitGoesVorgIdcVorgAndBackUnchanged) {
  synthetic::RowCounts counts;
  const fs::path source = generated(3, 11, &counts);
  auto m = module();
  const UnitKey first{501, 1}, second{501, 2};
  vorgToIdc(source, *m, first);
  // Row counts in IDC match what the generator wrote into the Vorg 98 files.
  EXPECT_EQ(static_cast<std::size_t>(count(*m, "POROST", first)), counts.at("POROST.DB"));
  EXPECT_EQ(static_cast<std::size_t>(count(*m, "DREVINA", first)), counts.at("DREVINA.DB"));
  EXPECT_EQ(static_cast<std::size_t>(count(*m, "ETAZ", first)), counts.at("ETAZ.DB"));
  EXPECT_GT(count(*m, "SKODY", first), 0);

  // IDC → tree → IDC keeps every column.
  const UnitKey direct{501, 3};
  {
    forest::TLHC header;
    ASSERT_TRUE(m->NactiLHCZIDC(first, header));
    // Only the id of the header read from unit 1 changes, so writing it creates the new unit {501,
    // 3}.
    framework::SetPropertyValueText(&header, "LHC_KOD_ID", "3");
    m->UlozLHCDoIDC(header);
    std::vector<std::unique_ptr<forest::TOddeleni>> read;
    m->OtevriOddeleni(first);
    while (std::unique_ptr<forest::TOddeleni> c{m->NactiOddeleniZIDC()}) read.push_back(std::move(c));
    ASSERT_EQ(read.size(), 3u);
    for (auto& c : read) m->UlozOddeleniDoIDC(*c, direct);
  }
  for (const std::string& t : kUnitTables) EXPECT_EQ(rows(*m, t, direct), rows(*m, t, first)) << t;

  // Through Vorg 98 and back: the stand note is one text in IDC and comes back
  // as Vorg 98 note lines hold it.
  const fs::path back = root.path() / "b" / "data";
  idcToVorg(*m, first, back);
  vorgToIdc(back, *m, second);
  for (const std::string& t : kUnitTables)
    EXPECT_EQ(rows(*m, t, second, "POR_TEXT"), rows(*m, t, first, "POR_TEXT")) << t;
  const auto units = m->SeznamLHC();
  // Three units exist: first, second and direct. The list starts with {501, 1}.
  ASSERT_EQ(units.size(), 3u);
  EXPECT_EQ(units[0].key, first);
}

TEST_P(IdcTest, HostileTextsRoundTrip) {
  auto m = module();
  // A text with a quote, a closing parenthesis, a statement separator and a comment marker. It
  // must come back byte for byte, and the unit list must still hold one unit with the LHC table in
  // place.
  const std::string hostile = "u 'Skály'); DROP TABLE LHC;--";
  forest::TLHC header;
  framework::SetPropertyValueText(&header, "LHC_KOD", "7");
  framework::SetPropertyValueText(&header, "LHC_KOD_ID", "1");
  framework::SetPropertyValueText(&header, "LHC_NAZ", hostile);
  m->UlozLHCDoIDC(header);
  forest::TLHC back;
  ASSERT_TRUE(m->NactiLHCZIDC({7, 1}, back));
  EXPECT_EQ(framework::GetPropertyValueText(&back, "LHC_NAZ"), hostile);
  EXPECT_EQ(m->SeznamLHC().size(), 1u);
}

// Compartment 2 is written once, and then every table but ETAZ is emptied, so only its storey rows
// remain. Writing it again must fail on ETAZ and undo all of compartment 2, while compartment 1,
// written before, stays whole.
TEST_P(IdcTest, ARefusedRowRollsBackItsCompartmentAndNamesIt) {
  const fs::path source = generated(2, 5);
  auto m = module();
  const UnitKey key{9, 1};
  // A storey row of compartment 2 already there: its insert is refused.
  const auto compartments = compartmentsOf(source);
  ASSERT_EQ(compartments.size(), 2u);
  forest::TOddeleni* c1 = compartments[0].get();
  forest::TOddeleni* c2 = compartments[1].get();
  m->UlozOddeleniDoIDC(*c2, key);
  const auto etaz = m->database().query("select * from ETAZ where " + unitCondition(), unitParameters(key));
  ASSERT_GT(etaz.rowCount(), 0u);
  // deleteOrder lists the tables a unit's rows are deleted from. Every one of them except ETAZ is
  // cleared here, for all units.
  for (const std::string& t : deleteOrder())
    if (t != "ETAZ") m->database().execute("delete from " + t);
  m->database().commit();
  m->UlozOddeleniDoIDC(*c1, key);
  try {
    m->UlozOddeleniDoIDC(*c2, key);
    FAIL() << "the duplicate storey was taken";
  } catch (const IdcWriteError& e) {
    // The error names the compartment as "Oddělení <ODD>" and the table whose insert was refused.
    const std::string what = e.what();
    EXPECT_NE(what.find("Oddělení " + std::to_string(c2->GetODD())), std::string::npos) << what;
    EXPECT_NE(what.find("ETAZ"), std::string::npos) << what;
  }
  // compartment 1 whole, nothing of compartment 2 but the planted storeys
  EXPECT_EQ(m->database()
                .query("select count(*) from POROST where ODD = ?", db::SqlParameters().add(c2->GetODD()))
                .value(0)
                .asInteger(),
            0);
  // Compartment 1 still has its stands, so only the failing compartment was rolled back.
  EXPECT_GT(m->database()
                .query("select count(*) from POROST where ODD = ?", db::SqlParameters().add(c1->GetODD()))
                .value(0)
                .asInteger(),
            0);
}

// Owners another connection puts into MAJETEK while a unit is being written:
// the next compartment is still written whole, and their rows stay as they are.
TEST_P(IdcTest, OwnersAddedByAnotherConnectionMidUnitAreKept) {
  // Unit {9, 1} holds both compartments as the reference. Unit {9, 2} gets compartment 1, then
  // owners from a second connection, then compartment 2.
  const auto compartments = compartmentsOf(generated(2, 5));
  ASSERT_EQ(compartments.size(), 2u);
  forest::TOddeleni* c1 = compartments[0].get();
  forest::TOddeleni* c2 = compartments[1].get();
  auto m = module();
  const UnitKey reference{9, 1}, key{9, 2};
  m->UlozOddeleniDoIDC(*c1, reference);
  m->UlozOddeleniDoIDC(*c2, reference);
  m->UlozOddeleniDoIDC(*c1, key);
  auto other = sandbox->connect();
  // Only owner codes that the reference has and {9, 2} still lacks are copied, with the name
  // 'jiný'. Those are the owners compartment 2 would add, and planted counts them.
  const std::int64_t planted = other->execute(
      "insert into MAJETEK (LHC_KOD, LHC_KOD_ID, MAJ_KOD, MAJ_DRUH, MAJ_NAZ) select LHC_KOD, 2, MAJ_KOD, MAJ_DRUH, "
      "'jiný' from MAJETEK r where LHC_KOD = 9 and LHC_KOD_ID = 1 and not exists (select 1 from MAJETEK k where "
      "k.LHC_KOD = 9 and k.LHC_KOD_ID = 2 and k.MAJ_KOD = r.MAJ_KOD)");
  ASSERT_GT(planted, 0);
  // Writing compartment 2 must neither fail on those owner rows nor replace them.
  m->UlozOddeleniDoIDC(*c2, key);
  for (const std::string& t : kUnitTables)
    if (t != "MAJETEK") {
      EXPECT_EQ(rows(*m, t, key), rows(*m, t, reference)) << t;
    }
  // The owner count matches the reference because the planted rows stand in for those compartment
  // 2 brings.
  EXPECT_EQ(count(*m, "MAJETEK", key), count(*m, "MAJETEK", reference));
  // All planted rows keep their name 'jiný'.
  EXPECT_EQ(m->database()
                .query("select count(*) from MAJETEK where LHC_KOD = 9 and LHC_KOD_ID = 2 and MAJ_NAZ = 'jiný'")
                .value(0)
                .asInteger(),
            planted);
}

// Two units a and b come from one source. The test then checks a copy of b, the row delete of a,
// which keeps its LHC and PARC_PL_JP rows, and the full removal of b, which leaves the copy alone.
TEST_P(IdcTest, DeletingRowsKeepsTheUnitRowZrusLhcTakesEverythingCopyMakesASecondUnit) {
  const fs::path source = generated(2, 3);
  auto m = module();
  const UnitKey a{1, 1}, b{2, 1}, copy{3, 5};
  vorgToIdc(source, *m, a);
  vorgToIdc(source, *m, b);
  // PARC_PL_JP is not among the tables SmazRadkyLHC empties, which the count after the delete
  // shows.
  m->database().execute("insert into PARC_PL_JP (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, JP_ID, PARC_ID) "
                        "values (1, 1, 1, 1, 'a', '1', 1, 1)");
  m->database().commit();
  m->SeznamLHC();
  // Each NastavLHC in this test follows a fresh SeznamLHC.
  ASSERT_TRUE(m->NastavLHC(b));
  auto nova = std::make_unique<TFU_DTB_LES>("LHP", sandbox->connection());
  EXPECT_FALSE(nova->Connect());  // the same database twice
  // Copying into a key that does not exist yet succeeds. A second copy to the same key is refused.
  EXPECT_TRUE(m->KopirujLHC(*m, copy));
  for (const std::string& t : kUnitTables) EXPECT_EQ(rows(*m, t, copy), rows(*m, t, b)) << t;
  EXPECT_FALSE(m->KopirujLHC(*m, copy));  // exists

  ASSERT_TRUE(m->NastavLHC(a));
  // Every table in deleteOrder loses unit a's rows, while its LHC row stays.
  m->SmazRadkyLHC();
  EXPECT_EQ(count(*m, "LHC", a), 1);
  EXPECT_EQ(count(*m, "PARC_PL_JP", a), 1);
  for (const std::string& t : deleteOrder()) EXPECT_EQ(count(*m, t, a), 0) << t;

  m->SeznamLHC();
  ASSERT_TRUE(m->NastavLHC(b));
  // ZrusLHC asks for confirmation, and the queued Yes answers it.
  port.queueAnswer(platform::Answer::Yes);
  EXPECT_TRUE(m->ZrusLHC());
  for (const std::string& t : kUnitTables) EXPECT_EQ(count(*m, t, b), 0) << t;
  EXPECT_GT(count(*m, "POROST", copy), 0);
}

// Damages whose value equals their stage are stored as 98 and 99 in POSKOZ_D, and POSKOZ_R 250 is
// stored as 99. A terrain type missing from TER_TYPY is stored as null and reported once.
TEST_P(IdcTest, DamageOfItsOwnStageIs98Then99AndUnknownTerrainTypeIsNull) {
  const auto compartments = compartmentsOf(generated(1, 8));
  ASSERT_EQ(compartments.size(), 1u);
  forest::TOddeleni* c = compartments[0].get();
  // the first species with damage gets two damages equal to their stage; every
  // stand group gets a terrain type that TER_TYPY lacks
  framework::TElement* species = nullptr;
  std::vector<framework::TElement*> groups;
  // A depth-first walk over the compartment tree collects every stand group and the first species
  // found.
  std::function<void(framework::TElement*)> walk = [&](framework::TElement* e) {
    if (e->ClassName() == std::string_view("TPorostniSkupina")) groups.push_back(e);
    if (!species && e->ClassName() == std::string_view("TDrevina")) species = e;
    if (auto* ent = e->As<framework::TEntity>())
      for (auto* ch : ent->Elements())
        if (ch) walk(ch);
  };
  walk(c);
  ASSERT_TRUE(species);
  ASSERT_FALSE(groups.empty());
  for (auto* g : groups) framework::SetPropertyValueText(g, "TER_TYP", "987");
  auto* set = framework::GetElementProperty(species, "PoskozeniMN");
  ASSERT_TRUE(set);
  auto* ent = set->As<framework::TEntity>();
  // Two damages, X0 and X1, with type and stage 40 and 41, are appended to the species' damage
  // set.
  for (int i = 0; i < 2; ++i) {
    const framework::ClassInfo* pc = framework::NemorClasses().FindClass("TPoskozeni");
    ASSERT_TRUE(pc);
    framework::TElement* p = pc->Create();
    p->SetName("X" + std::to_string(i));
    framework::SetPropertyValueText(p, "POSKOZ_D", std::to_string(40 + i));
    framework::SetPropertyValueText(p, "POSKOZ_ST", std::to_string(40 + i));
    framework::SetPropertyValueText(p, "POSKOZ_R", "250");
    ent->SetNextElement(p);
  }
  auto m = module();
  m->UlozOddeleniDoIDC(*c, {4, 4});
  // The query expects exactly the two planted damages at 98 and above.
  auto r = m->database().query("select POSKOZ_D, POSKOZ_R from SKODY where POSKOZ_D >= 98 order by POSKOZ_D");
  ASSERT_EQ(r.rowCount(), 2u);
  EXPECT_EQ(r.rows()[0][0].asInteger(), 98);
  EXPECT_EQ(r.rows()[1][0].asInteger(), 99);
  // The range of 250 comes back as 99.
  EXPECT_EQ(r.rows()[0][1].asInteger(), 99);
  EXPECT_EQ(m->database().query("select count(*) from POROST_SKUP where TER_TYP is not null").value(0).asInteger(), 0);
  int reports = 0;
  // Every group carries 987, yet only one message names it.
  for (const auto& msg : port.messages()) reports += msg.find("987") != std::string::npos;
  EXPECT_EQ(reports, 1);
}

// Writes unit 77 and one compartment into LČR. A compartment row planted first makes that one
// insert fail. The failure must be counted and logged, and the rest of the compartment must still
// be written.
TEST_P(IdcTest, LcrTakesACompartmentLooksCodesUpAndLogsRefusedStatements) {
  {
    auto conn = sandbox->connect();
    createLcrSet(*conn);
  }
  synthetic::RowCounts counts;
  const fs::path source = generated(1, 4, &counts);
  pointAt("DataNacist", source);
  v98::TOvr98 from(v98::Ovr98Options{v98::Role::Source, true});
  forest::TLHC header;
  v98::NactiLHC(header, from);
  from.table(v98::DataTable::ODDELENI).first();
  std::unique_ptr<forest::TOddeleni> c{v98::NactiOddeleni(from, true)};
  ASSERT_TRUE(c);
  // The connection is opened after the LČR tables exist.
  TFOraLCR lcr("LCR", sandbox->connection());
  ASSERT_TRUE(lcr.Connect());
  lcr.UlozLHCDoLCR(header, 77);
  // the compartment row is there already: that one statement is refused and logged
  const std::string odd = std::to_string(c->GetODD());
  // The table name goes through lcrTable and sqlName, as the adapter's own statements spell it.
  lcr.database().execute("insert into " + sqlName(lcr.database(), lcrTable("T_ODD")) + " (LHC_ID, ODD) values (77, " + odd + ")");
  lcr.database().commit();
  lcr.UlozOddeleniDoLCR(*c, 77);
  EXPECT_EQ(lcr.refused(), 1);
  const std::string log = platform::readFile(lcr.logPath());
  // Each logged statement follows a line of four asterisks.
  EXPECT_NE(log.find("\n****\nINSERT INTO"), std::string::npos) << log;
  // Every stand of POROST.DB reaches T_POR despite the refused compartment row.
  EXPECT_EQ(static_cast<std::size_t>(lcr.database()
                                         .query("select count(*) from " + sqlName(lcr.database(), lcrTable("T_POR")))
                                         .value(0)
                                         .asInteger()),
            counts.at("POROST.DB"));
  // In the first species row, ZDR_REP holds empty text, DR_CBP is null and HK is 0.
  auto drev = lcr.database().query("select ZDR_REP, DR_CBP, HK from " + sqlName(lcr.database(), lcrTable("T_DREVIN")));
  ASSERT_GT(drev.rowCount(), 0u);
  EXPECT_EQ(drev.value(0).asText(), "");
  EXPECT_TRUE(drev.value(1).isNull());
  EXPECT_EQ(drev.value(2).asInteger(), 0);
  // An unknown district code reads as the code between dashes.
  EXPECT_EQ(lcr.KuNazev(5), "-5-");
  lcr.database().execute("insert into " + sqlName(lcr.database(), lcrTable("C_KU")) + " (KOD, POPIS) values (5, ?)",
                         db::SqlParameters().add("u 'Skály'); DROP TABLE LHC;--"));
  // Once the hostile name is stored, it is returned unchanged.
  EXPECT_EQ(lcr.KuNazev(5), "u 'Skály'); DROP TABLE LHC;--");
  EXPECT_EQ(lcr.C054(77, 3), "-3-");
}

TEST_P(IdcTest, LcrConnectionFailureAsksAndGivesUpOnNo) {
  // Nothing listens on port 1, so the connection fails within the two-second timeout.
  TFOraLCR lcr("LCR", "postgresql:host=127.0.0.1 port=1 connect_timeout=2");
  // The failure asks whether to try again, and the queued No ends the attempt with Connect
  // returning false.
  port.queueAnswer(platform::Answer::No);
  EXPECT_FALSE(lcr.Connect());
  ASSERT_FALSE(port.errors().empty());
  EXPECT_NE(port.errors().front().find("Databázi nelze připojit. Zkuste to znovu."), std::string::npos);
}

// Rows per compartment and table of a unit.
using CompartmentRows = std::map<std::int64_t, std::map<std::string, std::int64_t>>;

// Writes six compartments in a child process and kills it at three moments. Every compartment the
// child reported done must be whole, any other must be whole or absent, and the unit row must
// exist.
TEST_P(IdcTest, KilledWriterLeavesCommittedCompartmentsWholeAndNothingOfTheNext) {
  const fs::path source = generated(6, 21);
  const UnitKey reference{1, 1};
  // Counts rows per compartment and table for one unit, leaving MAJETEK out.
  auto perCompartment = [&](TFU_DTB_LES& m, const UnitKey& key) {
    CompartmentRows out;
    for (const std::string& t : deleteOrder()) {
      if (t == "MAJETEK") continue;
      const auto r = m.database().query("select ODD, count(*) from " + t + " where " + unitCondition() + " group by ODD",
                                        unitParameters(key));
      for (const auto& row : r.rows()) out[row[0].asInteger()][t] = row[1].asInteger();
    }
    return out;
  };
  CompartmentRows expected;
  {
    auto m = module();
    vorgToIdc(source, *m, reference);
    expected = perCompartment(*m, reference);
  }
  ASSERT_EQ(expected.size(), 6u);
  // Each pair is the number of compartments reported before the kill and the delay in ms after
  // that report. For example, {3, 5} kills 5 ms after the third report.
  const std::pair<int, int> moments[] = {{1, 0}, {3, 5}, {4, 30}};
  std::int64_t id = 10;
  for (auto [finished, delayMs] : moments) {
    // Each run writes a fresh unit id, starting at 11.
    const UnitKey key{1, ++id};
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child gets its own ScriptedPort and module. _exit skips destructors and atexit handlers,
    // so the child never runs the parent's test teardown. Exit code 3 means Connect failed, and 2
    // means the pipe write failed.
    if (child == 0) {
      close(fds[0]);
      platform::ScriptedPort quiet;
      platform::setUi(&quiet);
      TFU_DTB_LES m("LHP", sandbox->connection());
      if (!m.Connect()) _exit(3);
      pointAt("DataNacist", source);
      v98::TOvr98 from(v98::Ovr98Options{v98::Role::Source, true});
      forest::TLHC header;
      v98::NactiLHC(header, from);
      framework::SetPropertyValueText(&header, "LHC_KOD", "1");
      framework::SetPropertyValueText(&header, "LHC_KOD_ID", std::to_string(key.id));
      m.UlozLHCDoIDC(header);
      from.table(v98::DataTable::ODDELENI).first();
      while (std::unique_ptr<forest::TOddeleni> c{v98::NactiOddeleni(from, true)}) {
        m.UlozOddeleniDoIDC(*c, key);
        // The number is sent only after UlozOddeleniDoIDC returns, so a reported compartment has
        // been fully written.
        const int odd = c->GetODD();
        if (write(fds[1], &odd, sizeof odd) != static_cast<ssize_t>(sizeof odd)) _exit(2);
      }
      _exit(0);
    }
    close(fds[1]);
    int odd = 0, got = 0;
    std::vector<int> committed;
    // If the child ends before sending enough numbers, read falls short and the assert on got
    // fails.
    while (got < finished && read(fds[0], &odd, sizeof odd) == static_cast<ssize_t>(sizeof odd)) {
      committed.push_back(odd);
      ++got;
    }
    // The delay lets the child get into the next compartment, so the kill lands mid-write.
    usleep(static_cast<useconds_t>(delayMs) * 1000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(fds[0]);
    ASSERT_EQ(got, finished);
    auto m = module();
    const CompartmentRows rows = perCompartment(*m, key);
    for (int c : committed) {
      ASSERT_TRUE(rows.count(c)) << "compartment " << c;
      EXPECT_EQ(rows.at(c), expected.at(c)) << "compartment " << c;
    }
    // any other compartment is there whole or not at all
    for (const auto& [c, tables] : rows) EXPECT_EQ(tables, expected.at(c)) << "compartment " << c << " after " << finished;
    // The unit row is written before any compartment, so it exists after every kill.
    EXPECT_EQ(count(*m, "LHC", key), 1);
  }
}

// A unit copy commits after every 100 rows of a table and at its end; a row
// the target refuses ends the copy, and what was committed before it stays.
TEST_P(IdcTest, UnitCopyCommitsEvery100RowsAndARefusedRowKeepsTheCommittedOnes) {
  auto m = module();
  db::SqlDatabase& d = m->database();
  d.execute("insert into LHC (LHC_KOD, LHC_KOD_ID) values (1, 1)");
  // Stand numbers run 1001 to 1250, so row i carries POR 1000+i.
  for (int i = 1; i <= 250; ++i)
    d.execute("insert into POROST (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, MAJ_KOD) values (1, 1, 7, 3, 'a', ?, 1)",
              db::SqlParameters().add(std::to_string(1000 + i)));
  d.commit();
  m->SeznamLHC();
  ASSERT_TRUE(m->NastavLHC({1, 1}));
  ASSERT_TRUE(m->KopirujLHC(*m, {2, 1}));
  std::vector<int> porost;
  // kopieCommits pairs a table with the rows committed so far at each commit. For POROST, 250 rows
  // give 100, 200 and 250.
  for (const auto& [t, n] : m->kopieCommits())
    if (t == "POROST") porost.push_back(n);
  EXPECT_EQ(porost, (std::vector<int>{100, 200, 250}));
  EXPECT_EQ(count(*m, "POROST", {2, 1}), 250);
  EXPECT_EQ(port.statusLines().back(), "Hotovo - zkopírováno LHC");

  // The target already holds the 151st stand under the new key: the copy
  // stops there with the first 100 rows committed.
  d.execute("insert into POROST (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, MAJ_KOD) values (3, 1, 7, 3, 'a', '1151', 1)");
  d.commit();
  ASSERT_TRUE(m->NastavLHC({1, 1}));
  EXPECT_FALSE(m->KopirujLHC(*m, {3, 1}));
  EXPECT_NE(port.errors().back().find("tabulka POROST, řádek 151"), std::string::npos) << port.errors().back();
  // The unit row of {3, 1}, written by the copy, survives the failure.
  EXPECT_EQ(count(*m, "LHC", {3, 1}), 1);
  EXPECT_EQ(count(*m, "POROST", {3, 1}), 101);  // 100 copied and the one in the way
}

// Tests part operations: listing compartments of unit 1, asking for a target unit, copying a
// compartment of 250 stands to unit 2, refusing a stand the target has, a refused move that keeps
// its source, and deletes rolled back or committed by the answer that closes the transaction.
TEST_P(IdcTest, PartCopyCommitsEvery100RowsMoveKeepsTheSourceAfterARefusalDeleteWaitsForTheAnswer) {
  auto m = module();
  db::SqlDatabase& d = m->database();
  for (std::int64_t u : {1, 2}) d.execute("insert into LHC (LHC_KOD, LHC_KOD_ID) values (?, 1)", db::SqlParameters().add(u));
  for (int i = 1; i <= 250; ++i)
    d.execute("insert into POROST (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, MAJ_KOD) values (1, 1, 7, 3, 'a', ?, 1)",
              db::SqlParameters().add(std::to_string(i)));
  d.execute("insert into BEZLESI (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, BZL, BZL_ID) values (1, 1, 7, 3, 'a', '1', 5, 1)");
  d.commit();
  m->SeznamLHC();
  ASSERT_TRUE(m->NastavLHC({1, 1}));
  TFDtbVyb vyb(*m);
  const PartList odd = vyb.Vyber(PartKind::Oddeleni);
  ASSERT_EQ(odd.rows.size(), 1u);
  // An empty selection returns no rows and says "Nic není vybráno.".
  EXPECT_TRUE(vyb.Vyber(PartKind::JinyPozemek).rows.empty());
  EXPECT_EQ(port.messages().back(), "Nic není vybráno.");

  // the target key: not numbers, then a unit that is not there, then unit 2
  port.queueForm(std::map<std::string, std::string>{{"LHC_KOD", "x"}, {"LHC_KOD_ID", "1"}});
  port.queueForm(std::map<std::string, std::string>{{"LHC_KOD", "9"}, {"LHC_KOD_ID", "9"}});
  port.queueForm(std::map<std::string, std::string>{{"LHC_KOD", "2"}, {"LHC_KOD_ID", "1"}});
  const auto target = vyb.ZadejLHC();
  ASSERT_TRUE(target);
  EXPECT_EQ(*target, (UnitKey{2, 1}));
  ASSERT_GE(port.errors().size(), 2u);
  EXPECT_EQ(port.errors()[0], "Zadání není v pořádku.");
  EXPECT_NE(port.errors()[1].find("neexistuje"), std::string::npos);

  EXPECT_TRUE(vyb.Kopiruj(PartKind::Oddeleni, odd.rows[0], *target, 3));
  std::vector<int> porostCommits;
  // The compartment copy commits per 100 rows of a table and at its end, like the unit copy.
  for (const auto& [t, n] : vyb.commits())
    if (t == "POROST") porostCommits.push_back(n);
  EXPECT_EQ(porostCommits, (std::vector<int>{100, 200, 250}));
  EXPECT_EQ(count(*m, "POROST", {2, 1}), 250);
  EXPECT_EQ(port.messages().back(), "Hotovo - Kopírování oddělění proběhlo.");
  // the same stand again: the target has it
  const std::vector<db::SqlValue> stand = {std::int64_t{7}, std::int64_t{3}, "a", "1"};
  EXPECT_FALSE(vyb.Kopiruj(PartKind::Porost, stand, *target, 3));
  EXPECT_EQ(port.errors().back(), "Nelze kopírovat, porost už existuje.");

  // a move whose copy is refused keeps the source
  d.execute("insert into LHC (LHC_KOD, LHC_KOD_ID) values (3, 1)");
  // Stand 2 has a PREKRYV row in both the source and the target {3, 1}, so the move's copy is
  // refused.
  d.execute("insert into PREKRYV (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, KATEGORIE) values (3, 1, 7, 3, 'a', '2', '10')");
  d.execute("insert into PREKRYV (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, KATEGORIE) values (1, 1, 7, 3, 'a', '2', '10')");
  d.commit();
  EXPECT_FALSE(vyb.Presun(PartKind::Porost, {std::int64_t{7}, std::int64_t{3}, "a", "2"}, {3, 1}, 3));
  // All 250 source stands remain, so the refused move deleted nothing.
  EXPECT_EQ(count(*m, "POROST", {1, 1}), 250);
  bool shownRefusal = false;
  // The refusal message starts with the failing statement.
  for (const auto& msg : port.messages()) shownRefusal |= msg.rfind("Nelze provést 'INSERT into PREKRYV", 0) == 0;
  EXPECT_TRUE(shownRefusal);

  // stand land only refuses non-forest land; a stand delete waits for the closing answer
  const std::vector<db::SqlValue> bzl = {std::int64_t{7}, std::int64_t{3}, "a", "1", std::int64_t{5}, std::int64_t{1}};
  EXPECT_FALSE(vyb.Smaz(PartKind::Bezlesi, bzl, true));
  EXPECT_EQ(port.errors().back(), "Bezlesí není porostní půda.");
  // The Yes answers the question the stand delete asks.
  port.queueAnswer(platform::Answer::Yes);
  EXPECT_TRUE(vyb.Smaz(PartKind::Porost, {std::int64_t{7}, std::int64_t{3}, "a", "3"}));
  EXPECT_EQ(count(*m, "POROST", {1, 1}), 249);
  port.queueAnswer(platform::Answer::No);
  // No to the closing question rolls the delete back, and stand 3 returns.
  vyb.UkonciTransakci();
  EXPECT_EQ(port.messages().back(), "Změny z poslední transakce byly opět smazány.");
  EXPECT_EQ(count(*m, "POROST", {1, 1}), 250);
  // Without the flag the non-forest delete goes ahead, and the Yes at the closing question commits
  // it.
  EXPECT_TRUE(vyb.Smaz(PartKind::Bezlesi, bzl));
  port.queueAnswer(platform::Answer::Yes);
  vyb.UkonciTransakci();
  EXPECT_EQ(count(*m, "BEZLESI", {1, 1}), 0);
}

TEST_P(IdcTest, AMissingColumnIsNamedAtConnectAndNothingIsOpened) {
  {
    auto conn = sandbox->connect();
    // The column is dropped over a separate connection before the module connects.
    conn->execute("ALTER TABLE POROST DROP COLUMN HIST_LHC");
  }
  TFU_DTB_LES m("LHP", sandbox->connection());
  EXPECT_FALSE(m.Connect());
  EXPECT_FALSE(m.connected());
  ASSERT_FALSE(port.errors().empty());
  const std::string e = port.errors().back();
  // The error starts with the fixed text and names the missing column and the module "LHP". The
  // module stays unconnected.
  EXPECT_EQ(e.rfind("V datbázi LHC nebudou tabulky otevřeny.", 0), 0u) << e;
  EXPECT_NE(e.find("HIST_LHC"), std::string::npos) << e;
  EXPECT_NE(e.find("LHP"), std::string::npos) << e;
}

TEST_P(IdcTest, ATextThatIsNoNumberReadsAsZeroAndIsNamed) {
  // Only SQLite lets the text 'xx' into the numeric OLH column, so the other backend is skipped.
  if (GetParam() != SqlBackend::Sqlite) GTEST_SKIP() << "typed columns hold no such text";
  auto m = module();
  db::SqlDatabase& d = m->database();
  d.execute("insert into LHC (LHC_KOD, LHC_KOD_ID) values (1, 1)");
  d.execute("insert into POROST (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, OLH) values (1, 1, 2, 2, 'a', '1', 'xx')");
  d.commit();
  m->OtevriOddeleni({1, 1});
  std::unique_ptr<forest::TOddeleni> c{m->NactiOddeleniZIDC()};
  ASSERT_TRUE(c);
  bool named = false;
  // The compartment is still read, and a message names the table, the column and the stand as
  // POR=1.
  for (const auto& msg : port.messages())
    named |= msg.find("POROST") != std::string::npos && msg.find("OLH") != std::string::npos &&
             msg.find("POR=1") != std::string::npos;
  EXPECT_TRUE(named);
}

// Every test runs on SQLite and on PostgreSQL, named by backend.
INSTANTIATE_TEST_SUITE_P(Backends, IdcTest, ::testing::Values(SqlBackend::Sqlite, SqlBackend::Postgres),
                         [](const auto& info) { return info.param == SqlBackend::Sqlite ? "Sqlite" : "Postgres"; });

}  // namespace
}  // namespace lestra::formats::idc
