// SQL text on Paradox and dBASE tables through the table layer's queries.
#include "formats/db/sql_table_binding.h"

#include <gtest/gtest.h>

#include "db_test_util.h"
#include "formats/db/connection.h"
#include "sql_test_support.h"
#include "formats/db/query.h"
#include "formats/db/table.h"
#include "platform/home.h"

namespace lestra::formats::db {
namespace {

// Builds a Paradox ETAZ.DB in a temporary folder with a key over VAZBA and ID. The rows are
// appended in the order (2,5), (1,3), (1,4), but rows() lists them in key order.
class SqlOnTables : public ::testing::Test {
 protected:
  void SetUp() override {
    registerSqlBackends();
    Table t(dir.str(), "ETAZ.DB");
    t.addDefinition("VAZBA", FieldType::Integer);
    t.addDefinition("ID", FieldType::Integer);
    t.addDefinition("PSK", FieldType::String, 5);
    t.addDefinition("PLOCHA", FieldType::Float);
    t.addDefinition("DATUM", FieldType::Date);
    t.createTable();
    t.setExclusive(true);
    t.open();
    t.addIndex("", "VAZBA;ID", true);
    for (auto [vazba, id, psk, plocha] : {std::tuple{2, 5, "1a", 1.5}, {1, 3, "2", 0.25}, {1, 4, "3b", 2.0}}) {
      t.append();
      t.fieldByName("VAZBA").setAsInteger(vazba);
      t.fieldByName("ID").setAsInteger(id);
      t.fieldByName("PSK").setAsString(psk);
      t.fieldByName("PLOCHA").setAsFloat(plocha);
      // The day of DATUM equals ID, so ID 5 is dated 5.3.2001.
      t.fieldByName("DATUM").setAsDate({2001, 3, id});
      t.post();
    }
    t.close();
  }

  // A fresh Query on the folder for each call, with named parameters set before execSql returns
  // the affected row count.
  std::int64_t exec(const std::string& sql, std::vector<std::pair<std::string, Value>> params = {}) {
    Query q(dir.str());
    q.addSql(sql);
    for (auto& [name, value] : params) q.setParam(name, value);
    return q.execSql();
  }

  // "VAZBA,ID,PSK,..." per row in key order.
  std::string rows() {
    // Opens the table anew on each call, so it reads what the statements actually stored; dates
    // print as d.m.yyyy.
    Table t(dir.str(), "ETAZ.DB");
    t.open();
    std::string out;
    for (t.first(); !t.eof(); t.next()) {
      if (!out.empty()) out += ';';
      for (std::size_t f = 0; f < t.fieldCount(); ++f) {
        if (f) out += ',';
        out += t.field(f).asString();
      }
    }
    return out;
  }

  dbtest::TempDir dir;
};

TEST_F(SqlOnTables, UpdateDeleteInsertWriteTheTableFile) {
  const std::string path = "'" + dir.str() + "/ETAZ.DB'";
  // The two VAZBA 1 rows double their PLOCHA (0.25 to 0.5, 2 to 4) and take a d.m.yyyy date.
  EXPECT_EQ(exec("UPDATE " + path + " SET PLOCHA = PLOCHA * 2, DATUM = '24.12.2020' WHERE VAZBA = :v", {{"v", 1}}), 2);
  EXPECT_EQ(rows(), "1,3,2,0.5,24.12.2020;1,4,3b,4,24.12.2020;2,5,1a,1.5,5.3.2001");
  // VAZBA 0 sorts ahead of all existing keys, and the ISO date reads back as 31.1.2002.
  EXPECT_EQ(exec("INSERT into ETAZ VALUES (0, 9, 'x', 1, '2002-01-31')"), 1);
  EXPECT_EQ(exec("DELETE FROM \"ETAZ.DB\" WHERE PSK = '3b'"), 1);
  EXPECT_EQ(rows(), "0,9,x,1,31.1.2002;1,3,2,0.5,24.12.2020;2,5,1a,1.5,5.3.2001");

  Query q(dir.str());
  // Lines added by addSql form one statement; VAZBA > 0 leaves the rows with VAZBA 1 and 2.
  q.addSql("Select count(*) from ETAZ");
  q.addSql("where VAZBA > 0");
  q.open();
  EXPECT_EQ(q.field(0).asInteger(), 2);
}

TEST_F(SqlOnTables, TableOpenElsewhereSeesTheChange) {
  // Opened before the UPDATE, this table sees the new value after first() and still has 3 records.
  Table open(dir.str(), "ETAZ.DB");
  open.open();
  EXPECT_EQ(exec("UPDATE ETAZ SET PSK = 'z' WHERE ID = 3"), 1);
  open.first();
  EXPECT_EQ(open.fieldByName("PSK").asString(), "z");
  EXPECT_EQ(open.recordCount(), 3u);
}

TEST_F(SqlOnTables, KeyViolationLeavesTheTableAsItWas) {
  const std::string before = rows();
  try {
    // Setting every row to (1,3) repeats the key, so the engine reports KeyViolation.
    exec("UPDATE ETAZ SET ID = 3, VAZBA = 1");
    FAIL() << "no error";
  } catch (const EngineError& e) {
    EXPECT_EQ(e.code(), EngineErrorCode::KeyViolation);
  }
  // 'too long' is 8 characters for the 5-wide PSK. A missing table raises EngineError here, not
  // SqlError.
  EXPECT_THROW(exec("UPDATE ETAZ SET PSK = 'too long'"), EngineError);
  EXPECT_THROW(exec("select * from NOTHERE"), EngineError);
  // Neither failed statement changed any row.
  EXPECT_EQ(rows(), before);
}

TEST_F(SqlOnTables, AlterTableKeepsKeyAndValues) {
  exec("ALTER TABLE '" + dir.str() + "/ETAZ.DB' ADD PSK_br INTEGER, DROP COLUMN PLOCHA");
  // PLOCHA is gone and the new PSK_br is empty, which shows as a trailing comma.
  EXPECT_EQ(rows(), "1,3,2,3.3.2001,;1,4,3b,4.3.2001,;2,5,1a,5.3.2001,");
  // Key (1,3) already exists, so the table is still keyed after ALTER.
  EXPECT_THROW(exec("INSERT into ETAZ (VAZBA, ID) VALUES (1, 3)"), EngineError);  // still keyed
  EXPECT_THROW(exec("ALTER TABLE ETAZ DROP ID"), EngineError);
  exec("update ETAZ set PSK_br = 2");
  EXPECT_EQ(rows(), "1,3,2,3.3.2001,2;1,4,3b,4.3.2001,2;2,5,1a,5.3.2001,2");
}

TEST_F(SqlOnTables, DbaseTableGroupBy) {
  // A dBASE table with no key, filled with two (5,'1') rows.
  Table t(dir.str(), "P0110.DBF");
  t.addDefinition("ODDELENI", FieldType::Integer);
  t.addDefinition("POROST", FieldType::String, 2);
  t.addDefinition("PLOCHA", FieldType::Float);
  t.createTable();
  t.open();
  for (auto [odd, por, plocha] : {std::tuple{5, "1", 1.5}, {5, "1", 2.25}, {5, "2", 1.0}, {6, "1", 9.0}}) {
    t.append();
    t.fieldByName("ODDELENI").setAsInteger(odd);
    t.fieldByName("POROST").setAsString(por);
    t.fieldByName("PLOCHA").setAsFloat(plocha);
    t.post();
  }
  t.close();
  Query q(dir.str());
  q.addSql("select ODDELENI, POROST, sum(plocha) as Pl");
  // A backslash joins the folder to the file name, mixing separators with the forward slashes in
  // dir.
  q.addSql("from '" + dir.str() + "\\P0110.dbf'");  // as the GIS locator builds it
  q.addSql("where (ODDELENI=5)");
  q.addSql("group by ODDELENI, POROST");
  q.addSql("order by ODDELENI, PL desc");
  q.open();
  EXPECT_EQ(q.recordCount(), 2u);
  EXPECT_EQ(q.fieldByName("POROST").asString(), "1");
  // Group (5,'1') sums 1.5 + 2.25 = 3.75 and sorts before (5,'2') at 1.0 because of PL desc.
  EXPECT_DOUBLE_EQ(q.fieldByName("Pl").asFloat(), 3.75);
}

// Tables and queries on an SQL connection (driver "SQL"), on SQLite and PostgreSQL.
class SqlConnectionTables : public ::testing::TestWithParam<SqlBackend> {
 protected:
  // The connection is registered as "IDC_TEST", the name the tests give Table and Query in place
  // of a folder. NOAUTOCOMMIT leaves changes pending until commit(). A sandbox that is not ready,
  // for example with no PostgreSQL server configured, fails the test here.
  void SetUp() override {
    registerSqlBackends();
    sandbox_ = std::make_unique<testing::SqlSandbox>(GetParam());
    ASSERT_TRUE(sandbox_->ready());
    conn_ = std::make_unique<Connection>("IDC_TEST");
    conn_->setDriverName("SQL");
    conn_->params() = {"CONNECT=" + sandbox_->connection(), "SQLPASSTHRU MODE=SHARED NOAUTOCOMMIT",
                       "USER NAME=LCR", "PASSWORD=XQJ"};
    conn_->connect();
  }
  // Closes the connection before the sandbox removes its schema or folder.
  void TearDown() override { conn_.reset(); }

  std::unique_ptr<testing::SqlSandbox> sandbox_;
  std::unique_ptr<Connection> conn_;
};

// Non-ASCII names test text encoding. The first row is edited and the last removed; commit()
// precedes close(), so reopening must show one row with its 30-character width kept.
TEST_P(SqlConnectionTables, CreateWriteReadAndQuery) {
  Table t("IDC_TEST", "LHC");
  t.addDefinition("LHC_KOD", FieldType::Integer);
  t.addDefinition("LHC_NAZ", FieldType::String, 30);
  t.addDefinition("PLOCHA", FieldType::Float);
  t.addDefinition("KU_DATUM", FieldType::Date);
  t.createTable();
  t.open();
  for (auto [kod, naz] : {std::pair{5, "Žďár"}, {7, "Kři"}}) {
    t.append();
    t.fieldByName("LHC_KOD").setAsInteger(kod);
    t.fieldByName("LHC_NAZ").setAsString(naz);
    t.fieldByName("PLOCHA").setAsFloat(kod * 1.5);
    t.fieldByName("KU_DATUM").setAsDate({2001, 3, kod});
    t.post();
  }
  t.first();
  t.edit();
  t.fieldByName("LHC_NAZ").setAsString("Žďár nad Sázavou");
  t.post();
  t.last();
  t.remove();
  conn_->commit();
  t.close();

  t.open();
  ASSERT_EQ(t.recordCount(), 1u);
  EXPECT_EQ(t.fieldByName("LHC_KOD").asInteger(), 5);
  EXPECT_EQ(t.fieldByName("LHC_NAZ").asString(), "Žďár nad Sázavou");
  EXPECT_EQ(t.fieldByName("LHC_NAZ").size(), 30);
  EXPECT_EQ(t.fieldByName("KU_DATUM").asDate(), (Date{2001, 3, 5}));
  t.close();

  Query q("IDC_TEST");
  q.addSql("Select count(*) from LHC");
  q.addSql("where (LHC_KOD = :kod)");
  q.setParam("kod", std::int64_t{5});
  q.open();
  EXPECT_EQ(q.field(0).asInteger(), 1);
}

TEST_P(SqlConnectionTables, RollbackDiscardsAndMissingTableIsTableNotFound) {
  Query q("IDC_TEST");
  q.addSql("CREATE TABLE MAJETEK (MAJ_KOD INTEGER, MAJ_NAZ VARCHAR(40))");
  q.execSql();
  conn_->commit();
  q.clearSql();
  // The insert stays uncommitted, so the rollback leaves the committed but empty table.
  q.addSql("INSERT INTO MAJETEK VALUES (1, 'nevyplněn')");
  EXPECT_EQ(q.execSql(), 1);
  EXPECT_TRUE(conn_->inTransaction());
  conn_->rollback();
  Table t("IDC_TEST", "MAJETEK");
  t.open();
  EXPECT_EQ(t.recordCount(), 0u);
  // A missing table raises the TableNotFound code on open.
  Table missing("IDC_TEST", "NOTHERE");
  try {
    missing.open();
    FAIL() << "no error";
  } catch (const EngineError& e) {
    EXPECT_EQ(e.code(), EngineErrorCode::TableNotFound);
  }
}

TEST(SqlAliasConnection, LhpIsASqliteFileInTheHomeByDefault) {
  registerSqlBackends();
  dbtest::TempDir home;
  dbtest::TempDir data;
  ::setenv("LESTRA_DATA_DIR", data.str().c_str(), 1);
  platform::resetHomeForTests();
  platform::setHomeOverride(home.path());
  {
    // The inner scope closes this connection before the file check. With the LHP alias and no
    // CONNECT parameter, connect() creates LHP.sqlite in the home override.
    Connection c("LHP_ORAC");
    c.setAliasName("LHP");
    c.params() = {"SQLPASSTHRU MODE=SHARED NOAUTOCOMMIT", "USER NAME=x", "PASSWORD=y"};
    c.connect();
    Query q("LHP_ORAC");
    q.addSql("CREATE TABLE LHC (LHC_KOD INTEGER)");
    q.execSql();
    c.commit();
  }
  EXPECT_TRUE(std::filesystem::exists(home.path() / "LHP.sqlite"));
  Connection unknown("X");
  unknown.setAliasName("NOWHERE");
  EXPECT_THROW(unknown.connect(), EngineError);
  // Clears the home override so later tests start without it.
  platform::resetHomeForTests();
  ::unsetenv("LESTRA_DATA_DIR");
}

// Suffixes each test name with Sqlite or Postgres.
INSTANTIATE_TEST_SUITE_P(Backends, SqlConnectionTables, ::testing::Values(SqlBackend::Sqlite, SqlBackend::Postgres),
                         [](const auto& info) { return info.param == SqlBackend::Sqlite ? "Sqlite" : "Postgres"; });

}  // namespace
}  // namespace lestra::formats::db
